// V96CAT3, the chart template of the company's chart type (HMPUC01..04),
// shared by every company of that type: its class, group, account and
// sub-account rows on the screen kit's browse, and a key a command:
//
//   F2   rows created, each checked whole and appended at once ("Crear")
//   F3   a row's name, control flag, inflation flag and counter-account
//   F4   a code found ("Consultar")
//   F5   the row marked deleted, without a test (the rows below it stay);
//        F6 the mark removed
//   F10  leave; F12 the calculator
//
// Marked rows stay in the template, hidden, until the purge packs it.
#include <string>
#include <vector>

#include "catalog/account_rows.h"
#include "catalog/catalogue_screen.h"
#include "catalog/catalogues.h"
#include "catalog/chart.h"
#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "catalog/templates.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

using catalog::label;
using catalog::value;
using kit::After;
using table::Table;

// Browses one chart template under the fixed alias HPUC, so the handlers need not know which chart
// type is open; V96CAT3 picks the file from PUCA before the browse starts. Handlers read the
// current row, gather answers in a TemplateRow or TemplateChange, and pass that to a catalog
// service that does the writing. Lookups move the same table the browse stands on, so creating,
// modifying, marking and recalling return to the saved record number, while a successful query
// stays on the row it found.
Table& chart() { return db().at("HPUC"); }

void key_bar() {
  kit::key_bar("", {{0, "F2", "=Crea"},
                    {8, "F3", "=Modifica"},
                    {20, "F4", "=Consultar"},
                    {33, "F5", "=Borra"},
                    {42, "F6", "=Activa"},
                    {52, "F10", "=Salir"}});
}

// A "No"/"Si" answer after `label`: true on "Si".
bool yes(int row, int col, std::string_view label_utf8) {
  // The answers are placed by the length of the converted label, where an accented letter no
  // longer takes two bytes. "Activar Control" has 15 characters, so at column 12 "No" starts at 28
  // and "Si" at 31. "Si" is the second prompt, hence the test for 2; any other result counts as
  // no.
  con().set_colour(st().COLOD);
  const double at = col + static_cast<int>(L(label_utf8).size()) + 1;
  return kit::ask(row, col, L(label_utf8), {{row, at, "No"}, {row, at + 3, "Si"}}) == 2;
}

// ---- F2 -------------------------------------------------------------------------------

const char* const kLevelWhat[] = {"", "", "nivel   GRUPO  sin", "nivel  CUENTA  sin", "nivel  SUBCTA  sin"};
const char* const kLevelParent[] = {"", "", "el nivel CLASE.   ", "el nivel GRUPO.   ", "el nivel CUENTA.  "};

// The level indexes both text arrays directly, so it must be 2 to 4. Their first two entries are
// blank because levels count from 1 and a class has no parent.
void missing_parent(int level) {
  kit::tell({L("  ¡ A V I S O !   "), "No puede  crear el", kLevelWhat[level], "antes haber creado",
             kLevelParent[level], "Verifique  posible", L("error digitación. "), "               VEK"});
}

void allowed_classes() {
  kit::tell({" CUENTAS PERMITIDAS ", "1 = Activo", "2 = Pasivo", "3 = Patrimonio", "4 = Ingresos", "5 = Gastos",
             "6 = Costos de ventas", "7 = Ctos prod./oper.", "8 = Ctas orden deud.", "9 = Ctas orden acre."},
            6);
}

// One new row of `level` asked whole, then appended at once.
void create_level(int level) {
  // The blank string's length sets the width of the field, and below class level the mask has one
  // 9 for each position.
  const int width = catalog::level_digits(level);
  std::string code(width, ' ');
  for (;;) {
    kit::Form f;
    f.text(13, 12, L("Código "), 19, code, level == 1 ? "!" : std::string(width, '9'));
    f.read();
    // Only a class is asked again, with the list of classes shown in between; a blank is not in
    // the digit list, so it repeats too. The other levels leave the loop after one reading.
    if (level != 1 || std::string_view("1234567890").find(code[0]) != std::string_view::npos) break;
    allowed_classes();
  }
  // A code must fill its level exactly: with a width of 2, "1 " trims to one character and is
  // refused, so it cannot pass for a code of a higher level.
  if (code[0] == ' ' || trim(code).size() < static_cast<size_t>(width)) {
    MALO();
    return;
  }
  // The code is tested before the name and flags are asked, so a refusal costs the user nothing
  // more than the code. Each refusal returns to the level menu with nothing appended.
  switch (catalog::check_new_template_row(chart(), code)) {
    case catalog::TemplateRefusal::BadCode:
      MALO();
      return;
    case catalog::TemplateRefusal::MissingParent:
      missing_parent(level);
      return;
    case catalog::TemplateRefusal::Exists: {
      Table& t = chart();
      // The seek serves only to show the name of the row that is in the way; the notice below
      // appears even if it finds nothing.
      if (t.seek_exact(catalog::level_code(code))) {
        label(15, 12, "Nombre ");
        value(15, 19, rtrim(t.c("HMCUENTA")));
      }
      con().set_colour(st().COLOP);
      con().say(16, 12, "Ya existe");
      MUSI();
      return;
    }
    case catalog::TemplateRefusal::None:
      break;
  }
  // The 50 blanks set the width of the name field. The two flags are off to begin with but are
  // written differently, a blank for control and "N" for inflation; the questions below only turn
  // them on.
  catalog::TemplateRow row{code, std::string(50, ' '), " ", "N"};
  kit::Form f;
  f.text(15, 12, "Nombre ", 19, row.name);
  f.read_until([&row] { return !row.name.empty() && row.name[0] != ' '; }, [] { kit::blank_name_warning(); });
  if (yes(17, 12, "Activar Control")) row.control = "S";
  if (yes(18, 12, "Ajuste por Inflación")) row.adjusts = "S";
  catalog::told(catalog::create_template_row(chart(), row));
}

After create() {
  const State& s = st();
  // Checking and appending rows may move the table, so the starting record is kept and restored
  // once the menu is left.
  const uint32_t here = chart().recno();
  {
    kit::Dialog warning({8, 6, 15, 73});
    con().set_colour(s.COLOD);
    kit::say_centred(9, "!A D V E R T E N C I A!");
    con().say(11, 9, "Solamente adicione Cuentas al PUC MAESTRO,  si estas han sido");
    con().say(12, 9, "autorizadas por Decretos de Ley.");
    // Answering no leaves before the level menu opens, with nothing written or moved.
    if (!yes(14, 9, "Continuar")) return After::Stay;
  }
  {
    kit::Dialog box({4, 9, 21, 71});
    con().set_colour(s.COLOD);
    kit::say_centred(21, "Crear");
    con().say(6, 11, L("▓▓▓▓NIVEL▓▓▓▓▓"));
    const std::vector<Prompt> levels{{7, 12, "A. Clase    "}, {8, 12, "B. Grupo    "}, {9, 12, "C. Cuenta   "},
                                     {10, 12, "D. Subcuenta"}, {11, 12, "S. Salir    "}};
    for (;;) {
      con().set_colour(s.COLOV);
      const int level = kit::choose(levels);
      if (level == 5) break;
      create_level(level);
      // Wipes the area under the level menu, rows 12 to 20, so that the next code does not appear
      // among the previous answers; the menu on rows 7 to 11 and the title on row 21 stay.
      kit::clear({12, 10, 20, 70}, s.COLOD);
    }
  }
  db().commit_all();
  chart().go_to(here);
  return After::Redraw;
}

// ---- F3 -------------------------------------------------------------------------------

After modify() {
  Table& t = chart();
  if (t.eof()) return After::Stay;
  const std::string code = t.c("HMCODIGO");
  const uint32_t row = t.recno();
  // Starts with nothing set. A member is filled in only when the user changes that item, and an
  // unset one stands for the stored value, as the value_or below shows.
  catalog::TemplateChange change;
  {
    kit::Dialog box({6, 4, 20, 75});
    con().set_colour(st().COLOD);
    kit::say_centred(6, "Modificar");
    label(8, 7, "Código ");
    value(8, 14, code.substr(0, 6));
    std::string name = t.c("HMCUENTA");
    kit::Form f;
    f.text(10, 7, "Nombre ", 14, name);
    f.read_until([&name] { return !name.empty() && name[0] != ' '; }, [] { kit::blank_name_warning(); });
    if (name != t.c("HMCUENTA")) change.name = name;

    const bool control = t.c("HMCONTRO") == "S";
    // The question offers the opposite of the present state, so "Si" flips the flag and "No"
    // leaves it unset in change.
    if (yes(12, 7, control ? "Control Activado; desea Desactivarlo" : "Control Desactivado; desea Activarlo"))
      change.control = control ? " " : "S";
    const bool adjusts = t.c("HMAJUSTE") == "S";
    if (yes(13, 7, adjusts ? "Ajuste por Inflación Activado; Desactivarlo"
                           : "Ajuste por Inflación Desactivado; Activarlo"))
      change.adjusts = adjusts ? "N" : "S";
    // Looks at the flag as it will be after this change. Stored "N" with "Si" gives "S", and the
    // counter-account is asked; stored "S" with "Si" gives "N", and it is skipped.
    if (change.adjusts.value_or(t.c("HMAJUSTE")) == "S") {
      std::string counter = padr(t.c("HMAJUST1").substr(0, 8), 8);
      kit::Form g;
      g.text(15, 7, "Contrapartida Ajuste ", 28, counter, "99999999");
      g.read();
      // A counter-account that the template lacks is reported and left out, but the name and flags
      // already gathered are still written below.
      if (catalog::template_has(t, counter)) {
        change.counter = trim(counter);
      } else {
        con().set_colour(st().COLOI);
        con().say(17, 7, L("Código digitado no Existe en el PUC"));
        MUSI();
      }
    }
    catalog::told(catalog::change_template_row(t, code, change));
    // The counter-account lookup and the service both work on this table, so the browse's row is
    // put back.
    t.go_to(row);
  }
  db().commit_all();
  return After::Redraw;
}

// ---- F4 -------------------------------------------------------------------------------

After query() {
  Table& t = chart();
  std::string typed = padr(t.eof() ? std::string() : catalog::row_digits(t.c("HMCODIGO")), 6);
  {
    kit::Dialog box({8, 10, 14, 69});
    con().set_colour(st().COLOD);
    kit::say_centred(8, "Consultar");
    kit::Form f;
    f.text(10, 13, L("Código "), 20, typed, "999999");
    f.read();
    // The typed digits are trimmed and turned into the stored form of a code by level_code before
    // the exact seek; a blank entry is refused first.
    if (trim(typed).empty() || !t.seek_exact(catalog::level_code(trim(typed)))) {
      catalog::not_found(10, 30);
      return After::Return;
    }
    label(12, 13, "Nombre ");
    value(12, 20, rtrim(t.c("HMCUENTA")).substr(0, 45));
    MUSI();
  }
  return After::Redraw;
}

// ---- F5, F6 ----------------------------------------------------------------------------

After mark() {
  // Paints the word into the row itself and answers Stay, so the mark shows without a redraw.
  Table& t = chart();
  if (t.eof()) return After::Stay;
  const uint32_t row = t.recno();
  value(st().CURS1, 69, "  Borrar  ");
  catalog::told(catalog::mark_template_row(t, row));
  t.go_to(row);
  return After::Stay;
}

// Ten blanks cover the ten-character deletion word; the redraw then brings back the row's own
// cells.
After recall() {
  Table& t = chart();
  if (t.eof()) return After::Stay;
  const uint32_t row = t.recno();
  value(st().CURS1, 69, std::string(10, ' '));
  catalog::told(catalog::recall_row(t, row));
  t.go_to(row);
  return After::Redraw;
}

// ---- the browse -----------------------------------------------------------------------

std::string control_cell(const kit::RowSource& r) {
  // A class row shows nothing here even when its flag is "S", since the column starts at level 2.
  const int level = catalog::level_of(r.c("HMCODIGO"));
  return level >= 2 && r.c("HMCONTRO") == "S" ? "Si" : "";
}

// What the cell holds depends on the level: an account shows that it is adjusted, a sub-account
// shows its counter-account. The deletion mark is tested first and hides both; the cell begins at
// column 54, so 15 blanks bring the word to 69.
std::string adjustment_cell(const kit::RowSource& r) {
  if (r.deleted()) return std::string(15, ' ') + "  Borrar  ";  // at column 69
  if (r.c("HMAJUSTE") != "S") return "";
  switch (catalog::level_of(r.c("HMCODIGO"))) {
    case 3: return "Si";
    case 4: return rtrim(r.c("HMAJUST1"));
    default: return "";
  }
}

void browse() {
  kit::TableRows rows(chart(), 1);
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.caption_row = 3;
  // The caption at column 50 is 29 characters long and runs over the last two columns, which is
  // why the column at 54 has none of its own.
  b.columns = {
      {1, "NIV", [](const kit::RowSource& r) { return catalog::row_label(r.c("HMCODIGO")); }},
      {5, "CUENTAS ", [](const kit::RowSource& r) { return catalog::row_digits(r.c("HMCODIGO")); }},
      {14, "        NOMBRE DE LA CUENTA        ", kit::text("HMCUENTA", 35)},
      {50, "CTR INFLACION RENTA          ", control_cell},
      {54, "", adjustment_cell},
  };
  b.keys = {{key::F2, create}, {key::F3, modify}, {key::F4, query}, {key::F5, mark}, {key::F6, recall}};
  catalog::catalogue_keys(b);
  key_bar();
  b.run();
}

}  // namespace

void V96CAT3() {
  // A PUCA that matches no chart type ends here, before any file name is built or table opened.
  const std::optional<int> type = catalog::chart_type(st().PUCA);
  if (!type) {
    kit::tell({"El tipo de plan de cuentas de la empresa", "no es valido (PUCA " + st().PUCA + ")."});
    return;
  }
  // Both names handed over for HPUC come from this one base, so they always belong to the same
  // template.
  const std::string base = st().DIRSYS + catalog::chart_template(*type);
  catalog::run_catalogue(catalog::template_title(*type), {{"HPUC", base + ".VEK", {base}}}, browse);
}

namespace {
const RoutineRegistrar reg_v96cat3("V96CAT3", V96CAT3);
}  // namespace

}  // namespace vek
