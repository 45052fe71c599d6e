// V96CAT2, "CATALOGO DE COSTOS": the cost centres of the company-year on
// the screen kit's browse, each row with its balance at the end of the
// current period, and a key a command:
//
//   F2   a centre of one or two characters created (CREAR2)
//   F3   a two-digit centre's name ("Modificar")
//   F4   a row's thirteen periods, then the month's movement on it (CATCONSCTO)
//   F5   a row and everything below it deleted, when nothing ever moved,
//        without a confirmation; F6 a marked row back
//   F7   the posting rows that never moved removed
//   F10  leave; F12 the calculator
//
// The dialogs read into copies; the services of catalog/centres.h then
// lock, write and unlock at once.
#include <string>
#include <vector>

#include "catalog/catalogue_screen.h"
#include "catalog/catalogues.h"
#include "catalog/centres.h"
#include "catalog/chart.h"
#include "catalog/codes.h"
#include "catalog/movement_view.h"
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

Table& centres() { return db().at("HCTO"); }

void key_bar() {
  kit::key_bar("", {{0, "F2", "=Crea"},
                    {8, "F3", "=Modifica"},
                    {20, "F4", "=Consulta"},
                    {32, "F5", "=Borra"},
                    {41, "F6", "=Activa"},
                    {51, "F7", "=Auto"},
                    {59, "F10", "=Salir"}});
}

// Positions 13-22 of a posting row: its third party.
std::string third_party_part(const std::string& code) { return code.size() > 12 ? code.substr(12, 10) : ""; }

std::string identification(const kit::RowSource& r) {
  if (r.deleted()) return "  Borrar  ";
  const std::string code = r.c("HSCODIGO");
  return catalog::is_centre_posting_row(code) ? third_party_part(code) : std::string();
}

// A number kept as text; 0 when it holds anything but digits.
Amount number_in(std::string_view text) {
  const std::string t = trim(text);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return Amount();
  return Amount::parse(t);
}

// ---- F2 -------------------------------------------------------------------------------

After create() {
  st().CURS3 = static_cast<int>(centres().recno());
  kit::key_bar("", {});
  CREAR2();
  key_bar();
  return After::Redraw;
}

// ---- F3 -------------------------------------------------------------------------------

After modify() {
  Table& t = centres();
  if (t.eof()) return After::Stay;
  const std::string code = t.c("HSCODIGO");
  const uint32_t row = t.recno();
  {
    kit::Dialog box({5, 4, 16, 75});
    con().set_colour(st().COLOD);
    kit::say_centred(5, "Modificar");
    label(7, 7, "Código ");
    value(7, 14, code.substr(0, 2));
    if (catalog::centre_marker(code) == 3) {
      std::string name = t.c("HSCUENTA");
      kit::Form f;
      f.text(9, 7, "Nombre ", 14, name);
      f.read_until([&name] { return !name.empty() && name[0] != ' '; }, [] { kit::blank_name_warning(); });
      if (name != t.c("HSCUENTA")) catalog::told(catalog::rename_centre(t, code, name));
      t.go_to(row);
    } else {
      label(9, 7, "Nombre");
      value(9, 14, rtrim(t.c("HSCUENTA")));
    }
    catalog::show_period_figures(t, 11, 7);
    MUSI();
  }
  db().commit_all();
  return After::Redraw;
}

// ---- F4 -------------------------------------------------------------------------------

After query() {
  Table& t = centres();
  const State& s = st();
  const std::string current = t.eof() ? std::string() : t.c("HSCODIGO");
  std::string typed = padr(catalog::centre_row_digits(current), 10);
  Amount third = catalog::is_centre_posting_row(current) ? number_in(third_party_part(current)) : Amount();
  std::string code;
  {
    kit::Saved under({3, 0, 24, kCols - 1});
    kit::clear({3, 0, 23, kCols - 1}, s.COLOA);
    con().set_colour(s.COLOD);
    kit::say_centred(3, "Consultar");
    kit::Form f;
    f.text(5, 1, L("Código "), 8, typed, "@K!!!!!!!!!!");
    f.number(5, 21, "Terce.", 28, third, "9999999999");
    f.read();
    code = catalog::centre_query_code(typed, third.whole());
    if (trim(typed).empty() || third.negative() || !t.seek_exact(code)) {
      catalog::not_found(5, 41);
      return After::Return;
    }
    label(6, 1, "Nombre ");
    value(6, 8, rtrim(t.c("HSCUENTA")));
    catalog::show_year_table(
        t, 7, {"ENE.", "FEB.", "MAR.", "ABR.", "MAY.", "JUN.", "JUL.", "AGO.", "SEP.", "OCT.", "NOV.", "DIC.", "CIE."},
        {"MES", "  SALDO ANTERIOR  ", "     DEBITOS     ", "    CREDITOS     ", "   NUEVO SALDO    "});
    con().tone(800, 1);
    con().set_colour(s.COLOD);
    const uint32_t found = t.recno();
    if (kit::ask(22, 20, "Consultar el movimiento del mes", {{22, 52, "No"}, {22, 55, "Si"}}) == 2) {
      CATCONSCTO(code);
      t.go_to(found);
    }
  }
  key_bar();
  return After::Redraw;
}

// ---- F5, F6 ----------------------------------------------------------------------------

// Without a confirmation: a centre's rows are made again by posting.
After remove() {
  Table& t = centres();
  if (t.eof()) return After::Stay;
  const std::string key = catalog::centre_deletion_key(t.c("HSCODIGO"));
  const catalog::YearMovement year = catalog::this_year();
  return catalog::delete_checked(
      t, false, [&] { return catalog::check_centre_deletion(t, key, year); },
      [&] { return catalog::delete_centre_rows(t, key, year); });
}

After recall() {
  Table& t = centres();
  if (t.eof()) return After::Stay;
  const uint32_t row = t.recno();
  value(st().CURS1, 69, std::string(10, ' '));
  catalog::told(catalog::recall_row(t, row));
  t.go_to(row);
  return After::Redraw;
}

// ---- F7 -------------------------------------------------------------------------------

After remove_idle() {
  return catalog::remove_idle_confirmed(
      centres(), [] { return catalog::remove_idle_centre_rows(centres(), catalog::this_year()); });
}

// ---- the browse -----------------------------------------------------------------------

void browse() {
  kit::TableRows rows(centres(), 1);
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.caption_row = 3;
  b.columns = {
      {1, "CLASIFICACIO", [](const kit::RowSource& r) { return catalog::centre_classification(r.c("HSCODIGO")); },
       [](const kit::RowSource& r) {
         return catalog::is_centre_posting_row(r.c("HSCODIGO")) ? std::string(kit::kCreditColour) : std::string();
       }},
      {14, "        NOMBRE DE LA CUENTA        ", kit::text("HSCUENTA", 34)},
      kit::balance(49, "SALDOS  ACUMULADOS"),
      {69, "IDENTIFICA", identification},
  };
  b.keys = {{key::F2, create}, {key::F3, modify},  {key::F4, query},
            {key::F5, remove}, {key::F6, recall}, {key::F7, remove_idle}};
  catalog::catalogue_keys(b);
  key_bar();
  b.run();
}

}  // namespace

void V96CAT2() {
  using catalog::year_table;
  catalog::run_catalogue("CATALOGO DE COSTOS",
                         {year_table("HCTO"), year_table("HMOV"), year_table("HTER"), year_table("HMAE")}, browse);
}

namespace {
const RoutineRegistrar reg_v96cat2("V96CAT2", V96CAT2);
}  // namespace

}  // namespace vek
