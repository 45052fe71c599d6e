// V96CAT1, "CATALOGO DE TERCEROS": the third parties of the company-year
// on the screen kit's browse, in code order, and a key a command:
//
//   F2   a new third party (CREAR1: NIT with its check digit, identity
//        card or internal code)
//   F3   its name, address, phone, city and group; a new name reaches its
//        posting rows in the accounts master ("Modificar")
//   F4   its lines per period ("Consultar")
//   F5   deleted, when nothing ever moved for it; F6 a marked row back
//   F7   a small menu whose "Crear" creates
//   F10  leave; F12 the calculator
//
// The dialogs read into copies; the services of catalog/third_party.h
// then lock, write and unlock at once.
#include <string>
#include <vector>

#include "catalog/catalogue_screen.h"
#include "catalog/catalogues.h"
#include "catalog/codes.h"
#include "catalog/third_party.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/crear.h"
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

// Puts HTER on a browse whose function keys run handlers; a handler works on the row the table
// stands on and answers with an After that tells the browse how to go on. The table's position is
// shared by the browse, the handlers and the catalog services, so a handler that must come back to
// its row notes the record number first. Changes are made by the services, and told() turns their
// outcome into a yes or no. Both tables are looked up by alias at each use, so V96CAT1 names them
// to run_catalogue together with browse.
Table& thirds() { return db().at("HTER"); }
Table& master() { return db().at("HMAE"); }

void key_bar() {
  kit::key_bar("", {{0, "F2", "=Crear"}, {9, "F3", "=Modificar"}, {22, "F4", "=Consultar"}, {35, "F5", "=Borrar"},
                    {45, "F10", "=Salir"}});
}

// Only "C" and "N" are tested; whatever else the row holds, a blank included, counts as a NIT.
// kind_long follows the same rule, so the two must change together.
std::string kind_short(const std::string& kind) {
  if (kind == "C") return L("Cód");
  if (kind == "N") return L("Céd");
  return "Nit";
}

std::string kind_long(const std::string& kind) {
  if (kind == "C") return L("Código Interno");
  if (kind == "N") return L("Número de Cédula");
  return L("Identificación Tributaria NIT");
}

// The deletion mark wins over the data. The phone is cut to 10 characters, the width of the word
// shown for a marked row and of the caption over this column.
std::string last_column(const kit::RowSource& r) {
  if (r.deleted()) return "  Borrar  ";
  return r.c("HTCLASES") == "C" ? r.c("HTIDENTI") : r.c("HTTELEFO").substr(0, 10);
}

// ---- F2 and F7 ---------------------------------------------------------------------------

After create() {
  // CREAR1 takes no arguments, so the current record number and the selected area are set in
  // shared state before the call.
  st().CURS3 = static_cast<int>(thirds().recno());
  db().select("HTER");
  kit::key_bar("", {});
  CREAR1();
  key_bar();
  return After::Redraw;
}

// The inner block ends the dialog's life before create() runs, so CREAR1 does not start with the
// menu box still open.
After small_menu() {
  int k;
  {
    kit::Dialog box({6, 33, 14, 47});
    con().set_colour(st().COLOD);
    k = kit::choose({{7, 35, "Crear      "},
                     {8, 35, "Modificar  "},
                     {9, 35, L("Estadística")},
                     {10, 35, "Borrar     "},
                     {11, 35, "Activar    "},
                     {12, 35, "Imprimir   "},
                     {13, 35, "Salir      "}});
  }
  return k == 1 ? create() : After::Stay;
}

// ---- F3 ----------------------------------------------------------------------------------

After modify() {
  // The form edits only the copy in d; the row itself is left alone until update_third_party gets
  // the code and the finished copy. The master goes along because a changed name has to reach its
  // rows too.
  Table& t = thirds();
  if (t.eof()) return After::Stay;
  const std::string code = t.c("HTCODIGO");
  const std::string kind = t.c("HTCLASES");
  catalog::ThirdPartyData d = catalog::third_party_data(t);
  {
    kit::Dialog box({8, 8, 21, 71});
    con().set_colour(st().COLOD);
    kit::say_centred(8, "Modificar");
    label(10, 10, "Código ");
    value(10, 17, code + "  " + kind_long(kind));
    kit::Form f;
    f.text(12, 10, L("Nombre   "), 20, d.name);
    f.text(13, 10, L("Dirección"), 20, d.address);
    f.text(14, 10, L("Télefono "), 20, d.phone);
    f.text(15, 10, L("Ciudad   "), 20, d.city);
    f.text(16, 10, L("Grupo    "), 20, d.group);
    // Only an internal code has its identity number asked; for the other kinds d.identity goes
    // back as it was read.
    if (kind == "C") f.text(17, 10, L("Nit/Cédu."), 20, d.identity);
    f.read_until([&d] { return catalog::valid_third_party_name(d.name); }, [] { kit::blank_name_warning(); });
  }
  catalog::told(catalog::update_third_party(t, master(), code, d));
  db().commit_all();
  return After::Redraw;
}

// ---- F4 ----------------------------------------------------------------------------------

After statistics() {
  // Proposes the current row's code as the number to look up. A code that is empty or holds
  // anything but digits leaves the proposal at zero, so Amount::parse only sees digits.
  Table& t = thirds();
  const State& s = st();
  Amount number;
  if (!t.eof()) {
    const std::string current = trim(t.c("HTCODIGO"));
    if (!current.empty() && current.find_first_not_of("0123456789") == std::string::npos)
      number = Amount::parse(current);
  }
  kit::Dialog box({4, 8, 23, 71});
  con().set_colour(s.COLOD);
  kit::say_centred(4, "Consultar");
  kit::say_centred(5, "ASIENTOS TOTALES DE MOVIMIENTO");
  kit::Form f;
  f.number(6, 10, L("Nit/Céd/Cód"), 23, number, "9999999999");
  f.read();
  // Negative and zero are refused before the seek. The number is turned into text of the full code
  // width because seek_exact compares with the stored code; a successful seek also leaves the
  // browse's table on the row found.
  if (number.negative() || number.is_zero() || !t.seek_exact(str_int(number.whole(), catalog::kThirdPartyWidth))) {
    catalog::not_found(6, 40);
    return After::Return;
  }
  const std::string kind = t.c("HTCLASES");
  value(7, 10, kind_long(kind));
  label(8, 10, "Nombre.....");
  value(8, 22, rtrim(t.c("HTNOMBRE")).substr(0, 35));
  label(9, 10, "Dirección..");
  value(9, 22, rtrim(t.c("HTDIRECC")));
  if (kind == "C") {
    label(10, 10, "Identidad..");
    value(10, 22, t.c("HTIDENTI"));
  } else {
    label(10, 10, "Teléfono...");
    value(10, 22, t.c("HTTELEFO"));
  }
  const char* months[] = {"Enero.......", "Febrero.....", "Marzo.......", "Abril.......", "Mayo........",
                          "Junio.......", "Julio.......", "Agosto......", "Septiembre..", "Octubre.....",
                          "Noviembre...", "Diciembre...", "Dic.Cierre.."};
  Console& c = con();
  for (int m = 1; m <= 13; ++m) {
    // Seven periods go in the left column and six in the right. Period 7 lands on row 18, column
    // 10; period 9 gives 8 % 7 = 1, so row 13, column 40; period 13 gives row 17.
    const int row = 12 + (m - 1) % 7, col = m <= 7 ? 10 : 40;
    label(row, col, months[m - 1]);
    c.set_colour(s.COLOR);
    // The counter's column name is built from the period number, so the loop index must stay in
    // step with the order of the months array, where 13 is the closing.
    c.say(row, col + 13, t.n(catalog::counter_column(catalog::period_text(m))).whole(), "9999");
  }
  label(20, 40, "Total Asientos");
  c.set_colour(s.COLOR);
  c.say(20, 55, catalog::activity_of(t), "9999");
  c.tone(800, 1);
  MUSI();
  return After::Redraw;
}

// ---- F5 and F6 ---------------------------------------------------------------------------

After remove() {
  // Deletion goes through three gates: the check, the user's confirmation, and the service's own
  // answer. A refusal at any of them leaves the browse on the same row.
  Table& t = thirds();
  if (t.eof()) return After::Stay;
  const std::string code = t.c("HTCODIGO");
  const uint32_t row = t.recno();
  // Taken once and given to both the check and the deletion, so the two judge by the same
  // movement.
  const catalog::YearMovement year = catalog::this_year();
  catalog::Outcome check;
  {
    kit::Dialog box({10, 18, 12, 61});
    con().set_colour(st().COLOD);
    kit::say_centred(11, "Verificando Tercero detallado en Balance");
    check = catalog::check_third_party_deletion(t, master(), code, year);
  }
  // The check may move the table, so the row is restored before anything is told or asked about
  // it.
  t.go_to(row);
  if (!catalog::told(check)) return After::Stay;
  if (!catalog::deletion_confirmed()) return After::Stay;
  // Must be found while the row is still there to be counted from; after the deletion the browse
  // is placed on this neighbour.
  const uint32_t before = catalog::row_before(t);
  con().set_colour(st().COLOR);
  con().say(st().CURS1, 69, " Borrar ");
  // The service can still refuse after the check has passed. The word painted on the row is then
  // out of date, hence the redraw even though nothing was deleted.
  if (!catalog::told(catalog::delete_third_party(t, master(), code, year))) {
    t.go_to(row);
    return After::Redraw;
  }
  con().tone(800, 1);
  catalog::stand_on(t, before);
  return After::Redraw;
}

// The phone is padded to 10 so that it covers the whole deletion word on the screen line; the
// redraw then fills the cell by the rule of last_column.
After recall() {
  Table& t = thirds();
  if (t.eof()) return After::Stay;
  const uint32_t row = t.recno();
  value(st().CURS1, 69, padr(t.c("HTTELEFO"), 10));
  catalog::told(catalog::recall_third_party(t, row));
  t.go_to(row);
  return After::Redraw;
}

// ---- the browse ----------------------------------------------------------------------------

void browse() {
  kit::TableRows rows(thirds(), 1);
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.caption_row = 3;
  // The lengths given to kit::text keep a cell short of its neighbour: the name starts at 16 and
  // takes 35, so it ends at 50, and the group starts at 52.
  b.columns = {
      {1, "NIT/CED/CO", kit::text("HTCODIGO")},
      {12, "CLA", [](const kit::RowSource& r) { return kind_short(r.c("HTCLASES")); }},
      {16, "         NOMBRE DEL TERCERO        ", kit::text("HTNOMBRE", 35)},
      {52, "GR", kit::text("HTGRUPOS", 2)},
      {55, "DIRECCION    ", kit::text("HTDIRECC", 13)},
      {69, "TELE/IDENT", last_column},
  };
  b.keys = {{key::F2, create},    {key::F3, modify}, {key::F4, statistics},
            {key::F5, remove},    {key::F6, recall}, {key::F7, small_menu}};
  // Has to follow the assignment above, which replaces the whole key map and would drop anything
  // put there earlier.
  catalog::catalogue_keys(b);
  key_bar();
  b.run();
}

}  // namespace

void V96CAT1() {
  catalog::run_catalogue("CATALOGO DE TERCEROS", {catalog::year_table("HMAE"), catalog::year_table("HTER")}, browse);
}

namespace {
// Built during static initialisation, which ties the name to the function without a call from
// anywhere in this code.
const RoutineRegistrar reg_v96cat1("V96CAT1", V96CAT1);
}  // namespace

}  // namespace vek
