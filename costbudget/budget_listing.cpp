/*
 * Runs the listing dialog: concept rows are copied to the work table TRAB, a level is asked for in
 * a loop and its rows are printed through a text sink. print_concepts sets the destination, the
 * printer strings and level_shown before the sink opens, because the heading callback reads them
 * from shared state. Each row then passes through level_layout and listing_row, which have to
 * agree on their keys. HPRE must be open on entry.
 */
#include "costbudget/budget_listing.h"

#include "catalog/catalogue_screen.h"
#include "costbudget/budget_concepts.h"
#include "costbudget/budget_screen.h"
#include "shell/ayuda.h"
#include "platform/console/console.h"
#include "reports/report.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/vekedi.h"

namespace vek::costbudget {
namespace {

using reports::Column;
using reports::Layout;
using reports::Row;

const char* kListingFile = "\\VEKTORA\\VEKTXT\\PRESCAT.TXT";
// Nine columns apart, which leaves a blank after each eight-character underline.
const int kSlotCols[] = {50, 59, 68, 77, 86, 95, 104, 113};

std::string level_shown;  // NIVEL of the heading


void heading(int page) {
  State& s = st();
  Console& c = con();
  heading_titles("VEK");
  c.say(3, 117, level_shown);
  c.say(4, 83, "Fecha Reporte ");
  c.say(4, 98, s.FECHA.dmy());
  c.say(5, 1, "C O D I G O");
  c.say(5, 21, "NOMBRE DE LA CUENTA");
  for (int i = 0; i < 8; ++i) c.say(5, kSlotCols[i], L("Código ") + std::to_string(i + 1));
  c.say(5, 123, "PAGINA " + transform(static_cast<int64_t>(page), "999"));
  if (to_printer()) {  // underlined by printing over the row
    c.say(5, 1, std::string(11, '_'));
    c.say(5, 13, std::string(35, '_'));
    for (int col : kSlotCols) c.say(5, col, std::string(8, '_'));
  }
  s.CL = 6;
}

// The keys are those listing_row fills. A name has at most 35 characters, so on level 1 it ends by
// column 40, before the OFF code at 42, and on level 4 by column 47, before the first account at
// 50.
Layout level_layout(int level) {
  switch (level) {
    case 1: return {{.key = "CODE", .col = 0}, {.key = "NAME", .col = 6}, {.key = "OFF", .col = 42}};
    case 2:
    case 3: return {{.key = "CODE", .col = 0}, {.key = "NAME", .col = 13}, {.key = "OFF", .col = 60}};
    default: {
      Layout l{{.key = "CODE", .col = 1}, {.key = "NAME", .col = 13}};
      for (int i = 0; i < 8; ++i) l.push_back({.key = "S" + std::to_string(i + 1), .col = kSlotCols[i]});
      return l;
    }
  }
}

// One row as the listing prints it: the code in pairs, the name, the
// double strike around titles, a fourth level's accounts.
Row listing_row(const table::Table& t, int level) {
  const State& s = st();
  const std::string c = t.c("HPCODIGO"), name = rtrim(t.c("HPNOMBRE")).substr(0, 35);
  Row r;
  switch (level) {
    case 1: r.set("CODE", printer_code(s.L14 + s.L71) + c.substr(0, 1)); break;
    // Levels 2 and 3 start at column 0 with the printer code and a blank, so their digits line up
    // with those of a fourth level, which starts at column 1.
    case 2: r.set("CODE", printer_code(s.L71) + " " + c.substr(0, 2)); break;
    case 3: r.set("CODE", printer_code(s.L71) + " " + c.substr(0, 2) + " " + c.substr(2, 2)); break;
    // "120505" is printed as "12 05 05".
    default: r.set("CODE", c.substr(0, 2) + " " + c.substr(2, 2) + " " + c.substr(4, 2));
  }
  r.set("NAME", name);
  if (level < 4) {
    // L72 is a plain blank away from the printer, so a file row gets no OFF text at all. Level 4
    // never turns the double strike on and needs none.
    if (to_printer()) r.set("OFF", s.L72);
  } else {
    for (int i = 1; i <= 8; ++i) r.set("S" + std::to_string(i), rtrim(t.c("HPCODIG" + std::to_string(i))));
  }
  return r;
}

// "Continuar" with "Si" and "No" at the columns given: true on "Si".
bool go_on(int row, int col) { return yes_at(row, col, "Continuar", col + 10, col + 13); }

}  // namespace

bool print_concepts(const LevelChoice& choice) {
  State& s = st();
  table::Table& trab = db().at("TRAB");
  s.NOMARC = "PRESCAT";
  if (!to_printer()) s.ARCH = s.CFILE = kListingFile;
  printer_strings_in_force();
  level_shown = level_text(choice);
  const reports::Report report{.name = "PRESCAT", .title = s.DETA, .heading = heading, .last_line = 59,
                               .cancel_column = 10};
  auto out = reports::make_sink(reports::Destination::Text, report);
  if (!out->open()) return false;
  // The scan needs every row in code order. An asterisk sorts before the digits, so the title
  // "12*" comes out ahead of "1205*" below it.
  trab.set_filter(nullptr);
  trab.set_order(1);
  // The scan only steps and filters, handing over empty rows. The loop reads the fields from trab
  // itself, which stands on the row just taken.
  reports::TableScan scan(trab, [](const table::Table&) { return Row(); },
                          [&choice](const table::Table& t) { return in_choice(choice, t.c("HPCODIGO")); });
  bool cancelled = false;
  for (Row ignored; scan.next(ignored);) {
    if (out->cancelled()) {
      cancelled = true;
      break;
    }
    const int level = concept_level(row_kind(trab.c("HPCODIGO")));
    if (!level) continue;
    out->line(level_layout(level), listing_row(trab, level));
  }
  // A cancelled report skips the eject, the close and the viewer.
  if (cancelled) return false;
  out->eject();
  if (!out->close()) return false;
  if (!to_printer()) PE(s.CFILE);
  return true;
}

void budget_listing() {
  State& s = st();
  const uint32_t here = budget_table().recno();
  kit::Dialog box({8, 22, 17, 56});
  CUADRO1(8, 22, 17, 56, kShade, s.COLOD, true);
  con().set_colour(s.COLOD);
  kit::say_centred(17, "Imprimir");
  if (!budget_work_table("TRAB", "VEKTRAB",
                         [](const table::Table& t) { return concept_level(row_kind(t.c("HPCODIGO"))) > 0; })) {
    db().select("HPRE");
    return;
  }
  s.FECHA = con().today();
  s.DETA = "CATALOGO DE PRESUPUESTO";
  s.DETA1 = L("AÑO ") + s.VEKA;
  {
    con().set_colour(s.COLOD);
    kit::say_centred(9, "Fecha del Reporte  01/12/74");
    Fields f;
    f.add(9, 45, s.FECHA);
    con().read(f);
  }
  const std::vector<Prompt> levels{{10, 23, "A. Nivel 1  "}, {11, 23, "B. Nivel 2  "}, {12, 23, "C. Nivel 3  "},
                                   {13, 23, "D. Nivel 4  "}, {14, 23, "E. Total    "}, {15, 23, "S. Salir    "}};
  for (;;) {
    con().set_colour(s.COLOV);
    const int chosen = kit::choose(levels);
    if (chosen == 6) break;
    // The menu positions are the levels themselves: 1 to 4 for a concept, 5 for the whole budget,
    // which is the value total() tests.
    LevelChoice choice{chosen, ""};
    // A level's code is asked in a cleared corner; the total asks only
    // "Continuar", on the box as it stands. Both given back after.
    kit::Saved area({11, 30, 19, 78});
    bool print = false;
    if (choice.total()) {
      print = go_on(16, 40);
    } else {
      kit::clear({11, 30, 19, 75}, s.COLOD);
      print = ask_level_code(db().at("TRAB"), choice) && go_on(19, 60);
    }
    if (print) {
      kit::Saved screen({0, 0, 24, 79});
      print_concepts(choice);
    }
  }
  db().close("TRAB");
  // The copy made TRAB the current area and walked HPRE away from its row. Both are put back for
  // the catalogue's browse.
  db().select("HPRE");
  budget_table().go_to(here);
}

}  // namespace vek::costbudget
