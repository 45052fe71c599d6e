// Boxes, messages and the standard prompts.
#include "shell/helpers.h"

#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers_internal.h"
#include "shell/state.h"

namespace vek {
namespace helpers {

// Leaves the colour at `shadow_colour`, so a caller sets its own before writing inside the box.
// The top-left and bottom-left corners keep the frame colour, since the shadow goes only over the
// right column and the bottom line after it.
void shadow_box(int top, int left, int bottom, int right, std::string_view frame_colour,
                std::string_view shadow_colour) {
  Console& c = con();
  c.set_colour(frame_colour);
  c.clear(top, left, bottom, right);
  c.frame(top, left, bottom, right);
  c.set_colour(shadow_colour);
  c.say(top, right, L("┐"));
  for (int r = top + 1; r < bottom; ++r) c.say(r, right, L("│"));
  c.say(bottom, right, L("┘"));
  // The guard keeps the count from going negative on a box one column wide, which as an unsigned
  // length would make the string constructor throw.
  if (right - left > 1) c.say(bottom, left + 1, std::string(right - left - 1, L("─")[0]));
}

// Bytes are counted as columns, which holds for CP850 but would shift UTF-8 text left. A text of
// 29 characters starts at (80 - 29) / 2 = column 25; one wider than the screen starts at column 0.
void say_centred(int row, std::string_view cp850) {
  int col = (kCols - static_cast<int>(cp850.size())) / 2;
  con().say(row, col < 0 ? 0 : col, cp850);
}

int choose(const std::vector<Prompt>& prompts) {
  for (;;) {
    int k = con().menu(prompts);
    if (k > 0) return k;
  }
}

void back_to_caseo() { con().set_colour(st().CASEO); }

bool titled_screen(std::string_view cp850_title) {
  Console& c = con();
  const State& s = st();
  c.set_colour(s.COLOD);
  c.clear(0, 0, 0, kCols - 1);
  say_centred(0, cp850_title);
  c.say(2, 0, std::string(kCols, L("▒")[0]));
  c.set_colour(s.COLOA);
  c.clear(3, 0, 24, kCols - 1);
  SINO();
  // `s` refers to the shared state, so this reads the answer SINO has just stored.
  return s.OPCION != "N";
}

}  // namespace helpers

using helpers::back_to_caseo;
using helpers::choose;

namespace {

// A labelled two-answer prompt on one row; returns the answer's letter.
std::string ask_pair(int row, int label_col, std::string_view label, int col1,
                     std::string_view first, int col2, std::string_view second) {
  con().say(row, label_col, label);
  int k = choose({{row, static_cast<double>(col1), std::string(first)},
                  {row, static_cast<double>(col2), std::string(second)}});
  // The letter comes from the answer's text, not its position: "Si" gives "S" whether it is listed
  // first or second. Both answers must therefore be non-empty and begin with different letters.
  return std::string(1, (k == 1 ? first : second)[0]);
}

}  // namespace

void PANTALLA() {
  Console& c = con();
  c.set_colour(st().COLOA);
  c.clear(3, 0, 24, kCols - 1);
  c.set_colour(st().COLOB);
}

void ASEO() {
  const State& s = st();
  con().clear(s.FIL1, s.COL1, s.FIL2, s.COL2);
}

void ASEO1() {
  con().set_colour(st().COLOA);
  ASEO();
  back_to_caseo();
}

void NCUADRO() {
  const State& s = st();
  helpers::shadow_box(s.FIL1, s.COL1, s.FIL2, s.COL2, s.COLOS, s.COLAA);
  back_to_caseo();
}

void NCUADRO1() {
  const State& s = st();
  helpers::shadow_box(s.FIL1, s.COL1, s.FIL2, s.COL2, s.COLOD, s.COLAB);
  back_to_caseo();
}

void CUADRO() { NCUADRO1(); }

void MUSI() {
  Console& c = con();
  const State& s = st();
  c.set_cursor(false);
  for (int hz : {90, 80, 70, 60}) c.tone(hz, 1.0 / 18);
  // Exactly the box's rectangle is saved, before it is drawn; whatever message the caller shows
  // elsewhere stays on the screen.
  ScreenArea under = c.save(2, 66, 4, 78);
  helpers::shadow_box(2, 66, 4, 78, s.COLOS, s.COLAA);
  c.set_colour(s.COLOS);
  c.say(3, 67, "Pulse Enter");
  // A menu of one empty prompt serves as the wait: `choose` returns only once it is taken.
  choose({{3, 76, ""}});
  c.set_cursor(true);
  c.restore(under);
  back_to_caseo();
}

void SINO() {
  Console& c = con();
  State& s = st();
  helpers::shadow_box(4, 30, 8, 48, s.COLOD, s.COLAB);
  s.OPCION = " ";
  c.set_colour(s.COLOD);
  s.OPCION = ask_pair(6, 32, "Continuar", 42, "No", 45, "Si");
  c.set_colour(s.COLOA);
  // The box is wiped to COLOA, not restored, so anything the caller had in rows 4-8, columns 30-48
  // is lost.
  c.clear(4, 30, 8, 48);
  back_to_caseo();
}

void BLOQUEO() {
  const State& s = st();
  helpers::shadow_box(10, 10, 14, 70, s.COLOD, s.COLAB);
  con().set_colour(s.COLOS);
  helpers::say_centred(12, s.BLOQ);
  back_to_caseo();
  MUSI();
}

void PROCESO1() {
  Console& c = con();
  const State& s = st();
  helpers::shadow_box(11, 15, 14, 28, s.COLOD, s.COLAB);
  c.set_colour(s.COLOD);
  c.clear(11, 16, 13, 27);
  c.say(12, 16, "Procesando..");
  back_to_caseo();
}

void CONTINUAR() {
  st().IMP = ask_pair(19, 60, "Continuar", 70, "Si", 73, "No");
  back_to_caseo();
}

void REPORDE() {
  State& s = st();
  s.ORDE = ask_pair(17, 31, "Cuentas de Orden", 48, "No", 51, "Si");
  // With any other NDEVICE, V_COMPARA keeps the value it had before.
  if (s.NDEVICE == 4) s.V_COMPARA = ask_pair(19, 31, "Comparativo", 44, "No", 47, "Si");
  back_to_caseo();
}

void REPCERO() {
  st().CERO = ask_pair(18, 31, "Saldos en Cero", 46, "No", 49, "Si");
  back_to_caseo();
}

void REPALFA() {
  st().ALFA = ask_pair(19, 31, L("Orden Alfabético"), 48, "Si", 51, "No");
  back_to_caseo();
}

void INTERRUMPIR() {
  Console& c = con();
  c.set_colour(st().COLOD);
  c.say(19, 60, "    Interrumpir");
  c.set_colour(st().COLOW);
  c.say(19, 64, "I");
  back_to_caseo();
}

void SIBORRA() {
  Console& c = con();
  State& s = st();
  // The area is kept in PLUS because the box is still up on return; putting it back is left to the
  // code that reads BORRASN.
  s.PLUS = std::make_shared<ScreenArea>(c.save(7, 23, 13, 55));
  helpers::shadow_box(7, 23, 13, 55, s.COLOS, s.COLAA);
  c.set_colour(s.COLOI);
  helpers::say_centred(7, "! A T E N C I O N!");
  c.set_colour(s.COLOD);
  helpers::say_centred(9, "Confirma Borrado de Registros");
  c.set_colour(s.COLOS);
  s.BORRASN = choose({{11, 31, "Cancelar"}, {11, 41, "Aceptar"}});
  back_to_caseo();
}

void MALO() {
  Console& c = con();
  State& s = st();
  s.OPCION = " ";
  c.set_colour(s.COLOA);
  c.clear(16, 53, 19, 70);
  c.say(16, 53, L("  ¡ A V I S O !   "));
  c.say(17, 53, L("Verifique error de"));
  c.say(18, 53, L("digitación.       "));
  c.say(19, 53, L("           VEK    "));
  MUSI();
  // MUSI has left the colour at CASEO, so it is set again before the dialog area, warning
  // included, is cleared.
  c.set_colour(s.COLOD);
  c.clear(7, 26, 19, 70);
  if (db().has_current()) db().current().go_to(static_cast<uint32_t>(s.CURS3));
  back_to_caseo();
}

std::string cause_text(const std::exception& e) {
  if (const auto* t = dynamic_cast<const table::TableError*>(&e)) {
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept; "x/HMAE.DBF" becomes "HMAE.DBF".
    const std::string& f = t->file();
    return from_utf8(f.substr(f.find_last_of('/') + 1) + ": " + t->reason());
  }
  return from_utf8(e.what());
}

}  // namespace vek
