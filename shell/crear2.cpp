// Cost-centre creation: the centre's own level rows. Level 1 is one
// character and "*" ("0*"); level 2 two characters, "*" and a blank
// ("07* "), and needs its level 1. The rows below a centre (centre and
// account code) are made by posting, not here.
#include "shell/areas.h"
#include "shell/crear.h"
#include "shell/crear_internal.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/state.h"

namespace vek {
namespace {

using table::Table;

constexpr int kShown = 37;      // columns 34-70 of the name, inside the frame
constexpr size_t kNameWidth = 50;  // HSCUENTA

// The dialog's work area inside its frame (columns 9 and 71).
void clear_work() { crear::clear_box(7, 26, 20, 70); }

void show_existing(const std::string& name) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOV);
  c.say(9, 26, "Nombre ");
  c.set_colour(s.COLOA);
  c.say(9, 34, name.substr(0, kShown));
  c.set_colour(s.COLOP);
  c.say(11, 47, "Ya existe");
  MUSI();
  clear_work();
}

// The centre's characters, asked again while any of them is blank.
std::string read_centre(int level) {
  const int row = 6 + level;
  Console& c = con();
  std::string centre(static_cast<size_t>(level), ' ');
  do {
    c.set_colour(st().COLOV);
    c.say(row, 26, L("Código "));
    Fields f;
    f.add(row, 34, centre);
    c.read(f);
  } while (centre.find(' ') != std::string::npos);
  return centre;
}

void create_level(Table& centres, int level) {
  const std::string centre = read_centre(level);
  const std::string code = level == 1 ? centre + "*" : centre + "* ";
  if (level == 2 && !centres.seek_exact(centre.substr(0, 1) + "*")) {
    crear::say_lines(8, 40,
                     {"El nivel 1 no Existe", "debe crearlo primero", "antes  de  crear  el",
                      "nivel 2.            "},
                     st().COLOA);
    MUSI();
    return clear_work();
  }
  if (centres.seek_exact(code)) return show_existing(centres.c("HSCUENTA"));
  std::string name(kNameWidth, ' ');
  con().set_colour(st().COLOV);
  con().say(9, 26, "Nombre ");
  Fields f;
  f.add(9, 34, name, "@S" + std::to_string(kShown));
  crear::read_until_named(f, name, crear::blank_name_notice());
  switch (crear::append_unique(centres, "HSCODIGO", code, [&name](Table& t) { t.put("HSCUENTA", name); })) {
    case crear::Append::Created: break;
    case crear::Append::Exists: return show_existing(centres.c("HSCUENTA"));
    case crear::Append::Refused: crear::lock_refused(); return clear_work();
  }
  clear_work();
  db().commit_all();
}

}  // namespace

void CREAR2() {
  State& s = st();
  Table* centres = db().find("HCTO");
  if (!centres) return;
  db().select("HCTO");
  Console& c = con();
  ScreenArea under = c.save(4, 9, 21, 71);
  s.FIL1 = 5, s.COL1 = 9, s.FIL2 = 21, s.COL2 = 71;
  CUADRO();
  c.set_colour(s.COLOD);
  helpers::say_centred(21, "Crear");
  c.say(6, 11, L("▓▓▓▓COSTO▓▓▓▓▓"));
  const std::vector<Prompt> levels{
      {7, 12, "A. Nivel 1  "}, {8, 12, "B. Nivel 2  "}, {9, 12, "S. Salir    "}};
  for (;;) {
    c.set_colour(s.COLOV);
    const int level = helpers::choose(levels);
    if (level == 3) break;
    create_level(*centres, level);
  }
  s.WOPA9 = 1;
  crear::leave(under, "HCTO");
}

}  // namespace vek
