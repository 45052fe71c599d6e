// V96CAT0, "CATALOGO DE CUENTAS": the accounts master of the company-year
// on the screen kit's browse, every level and posting row with its balance
// at the end of the current period, and a key a command:
//
//   F2   codes created through the creation dialog (CREAR)
//   F3   a row's name, inflation counter-accounts, cost-centre requirement
//        and third-party detail ("Modificar")
//   F4   a code's thirteen periods, then the month's movement on it (CATCONS)
//   F5   a code and everything below it deleted, when nothing ever moved
//   F7   the posting rows of third parties that never moved removed
//   F10  leave; F12 the calculator
//
// Every dialog reads into copies; the services of catalog/chart.h then
// lock, write and unlock at once, so other workstations go on posting
// while the operator types.
#include <string>
#include <vector>

#include "catalog/account_rows.h"
#include "catalog/catalogue_screen.h"
#include "catalog/catalogues.h"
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
#include "shell/sumctas.h"

namespace vek {
namespace {

using catalog::AccountChange;
using catalog::label;
using catalog::value;
using kit::After;
using table::Table;

Table& master() { return db().at("HMAE"); }

void key_bar() {
  kit::key_bar("", {{0, "F2", "=Crea"},
                    {8, "F3", "=Modifica"},
                    {20, "F4", "=Consulta"},
                    {32, "F5", "=Borra"},
                    {41, "F7", "=Limpia Tercero"},
                    {59, "F10", "=Salir"}});
}

// A refusal of the inflation questions, on row 13 of the F3 box.
void refuse(const char* message) {
  con().set_colour(st().COLOI);
  con().say(13, 7, message);
  MUSI();
  kit::clear({13, 5, 13, 74}, st().COLOD);
}

// ---- F2 -------------------------------------------------------------------------------

After create() {
  State& s = st();
  s.CURS3 = static_cast<int>(master().recno());
  db().select("HMAE");
  kit::key_bar("", {});
  CREAR();
  key_bar();
  return After::Redraw;
}

// ---- F3 -------------------------------------------------------------------------------

// A sub-account and a third party typed on one row of the F3 box; false
// (after the message) when either does not exist.
struct CounterAnswer {
  std::string account;
  Amount party;
};
bool ask_counter(int row, const char* account_label, const char* party_label, CounterAnswer& a,
                 size_t width, const char* no_account, const char* no_party) {
  a.account = padr(a.account, width);
  kit::Form f;
  f.text(row, 7, account_label, 26, a.account, "@K!");
  f.read();
  if (!catalog::counter_sub_account_exists(master(), a.account)) {
    refuse(no_account);
    return false;
  }
  kit::Form g;
  g.number(row, 40, party_label, 59, a.party, "99999");
  g.read();
  Table* third = db().find("HTER");
  if (a.party.negative() || !third || !catalog::counter_third_party_exists(*third, str_int(a.party.whole(), 5))) {
    refuse(no_party);
    return false;
  }
  return true;
}

// A number kept as text (a counter-account's or a code's third party);
// 0 when it holds anything but digits.
Amount number_in(std::string_view text) {
  const std::string t = trim(text);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return Amount();
  return Amount::parse(t);
}

Amount party_of(const std::string& adjust) { return number_in(catalog::adjust_third_party(adjust)); }

std::string counter(const CounterAnswer& a) {
  return padr(trim(a.account), catalog::kAccountPart) + str_int(a.party.whole(), 5);
}

// The group's counter-account, which reaches its sub-accounts and auxiliaries.
void group_adjustment(const Table& row, AccountChange& change) {
  const std::string adjust1 = row.c("HMAJUST1"), adjust2 = row.c("HMAJUST2");
  change.adjust1 = adjust1.substr(0, 10) + str_int(party_of(adjust1).whole(), 5);
  CounterAnswer target{adjust2.substr(0, 6), party_of(adjust2)};
  if (!ask_counter(12, "Subcuenta destino:", "Tercero destino  :", target, 6, "No existe la Subcuenta destino",
                   "No existe el Tercero destino "))
    return;
  change.adjust2 = counter(target);
  change.group_adjust = padr(trim(target.account).substr(0, 6), 10) + str_int(target.party.whole(), 5);
  value(13, 7, "Por favor espere, configurando Subcuentas....");
}

// The account's two counter-accounts, all four answers checked before any
// is kept: a failed one keeps what was stored.
void account_adjustment(const Table& row, AccountChange& change) {
  std::string hmi = row.c("HMI");
  std::string adjust1 = row.c("HMAJUST1"), adjust2 = row.c("HMAJUST2");
  if (Table* chart = db().find("HPUC")) {
    const std::string code = rtrim(row.c("HMCODIGO").substr(0, 8));
    const bool found = chart->seek_exact(code);
    hmi = found ? chart->c("HMAJUSTE") : std::string(" ");
    if (trim(adjust2).empty()) adjust2 = found ? chart->c("HMAJUST1") : std::string();
    change.hmi = hmi;
    change.adjust2 = adjust2;
  }
  if (hmi != "S") return;
  const std::string digits = catalog::account_digits(row.c("HMCODIGO"));
  CounterAnswer origin{trim(adjust1.substr(0, 8)).empty() ? digits.substr(0, 4) + "99" : adjust1.substr(0, 8),
                       party_of(adjust1)};
  CounterAnswer target{adjust2.substr(0, 8), party_of(adjust2)};
  if (!ask_counter(11, "Subcuenta origen :", "Tercero origen   :", origin, 8, "No existe la Subcuenta origen",
                   "No existe el Tercero origen  "))
    return;
  if (!ask_counter(12, "Subcuenta destino:", "Tercero destino  :", target, 8, "No existe la Subcuenta destino",
                   "No existe el Tercero destino "))
    return;
  change.adjust1 = counter(origin);
  change.adjust2 = counter(target);
}

// The cost-centre requirement, only while the account has never moved.
void cost_centre(const Table& row, AccountChange& change) {
  if (!catalog::movement_of(row).is_zero()) {
    label(14, 7, "El Centro de Costo no está disponible para");
    label(15, 7, "su modificación; tiene movimiento o saldos");
    MUSI();
    return;
  }
  const bool on = row.c("HMC") == "S";
  label(14, 7, "Centro de Costo");
  label(15, 7, "Estado actual");
  value(15, 22, on ? "Costo Activado" : "Costo Desactivado");
  con().set_colour(st().COLOD);
  const int k = kit::ask(16, 7, on ? "Desea Desactivarlo" : "Desea Activarlo ", {{16, 27, "No"}, {16, 30, "Si"}});
  if (k == 2) change.hmc = on ? "N" : "S";
}

void third_party_detail(const Table& row, int level, AccountChange& change) {
  if (level == 4 && row.c("HMN") != "N") {
    label(17, 7, "Nivel Auxiliar Activado");
    return;
  }
  con().set_colour(st().COLOD);
  const int k = kit::ask(17, 7, "Detallar Tercero en Balance", {{17, 36, "No"}, {17, 39, "Si"}});
  change.hmd = k == 2 ? "S" : "N";
}

After modify() {
  Table& t = master();
  if (t.eof()) return After::Stay;
  const std::string code = t.c("HMCODIGO");
  const int level = catalog::level_of(code);
  AccountChange change;
  {
    kit::Dialog box({5, 4, 22, 75});
    con().set_colour(st().COLOD);
    kit::say_centred(5, "Modificar");
    label(7, 7, "Código ");
    value(7, 14, code.substr(0, 8));
    if (level == 0) {
      label(8, 7, "Tercero ");
      value(8, 15, catalog::third_party_of(code));
      value(9, 7, rtrim(t.c("HMCUENTA")));
    } else {
      std::string name = t.c("HMCUENTA");
      kit::Form f;
      f.text(8, 7, "Nombre ", 14, name);
      f.read_until([&name] { return !name.empty() && name[0] != ' '; }, [] { kit::blank_name_warning(); });
      if (name != t.c("HMCUENTA")) change.name = name;
    }
    if (level && catalog::asks_group_adjustment(code, t.c("HMN")))
      group_adjustment(t, change);
    else if (catalog::asks_account_adjustment(code))
      account_adjustment(t, change);
    if (level == 3) cost_centre(t, change);
    if (level == 4 || level == 5) third_party_detail(t, level, change);

    const uint32_t row = t.recno();
    if (catalog::told(catalog::change_account(t, code, change))) {
      t.go_to(row);
      catalog::show_period_figures(t, 18, 7);
      MUSI();
    }
    t.go_to(row);
  }
  db().commit_all();
  return After::Redraw;
}

// ---- F4 -------------------------------------------------------------------------------

After query() {
  Table& t = master();
  const State& s = st();
  const std::string current = t.eof() ? std::string() : t.c("HMCODIGO");
  std::string typed = padr(t.eof() ? std::string() : catalog::row_digits(current), 8);
  Amount third = number_in(catalog::third_party_of(current));
  std::string code;
  {
    kit::Saved under({3, 0, 24, kCols - 1});
    kit::clear({3, 0, 23, kCols - 1}, s.COLOA);
    con().set_colour(s.COLOD);
    kit::say_centred(3, "Consultar");
    kit::Form f;
    f.text(5, 1, L("Código "), 8, typed, "@K 99999999");
    f.number(5, 20, "Terce.", 27, third, "9999999999");
    f.read();
    code = catalog::query_code(typed, third.whole());
    if (third.negative() || !t.seek_exact(code)) {
      catalog::not_found(5, 40);
      return After::Return;
    }
    label(6, 1, "Nombre ");
    value(6, 8, rtrim(t.c("HMCUENTA")));
    catalog::show_year_table(t, 7, {"EN", "FE", "MA", "AB", "MA", "JN", "JL", "AG", "SE", "OC", "NO", "DI", "CI"},
                             {"ME", "  SALDO ANTERIOR  ", "     DEBITOS      ", "    CREDITOS      ",
                              "   NUEVO SALDO    "});
    con().tone(800, 1);
    con().set_colour(s.COLOD);
    if (kit::ask(22, 20, "Consultar el movimiento del mes", {{22, 52, "No"}, {22, 55, "Si"}}) == 2) {
      CATCONS(code);
      t.go_top();
    }
  }
  key_bar();
  return After::Redraw;
}

// ---- F5 -------------------------------------------------------------------------------

After remove() {
  Table& t = master();
  if (t.eof()) return After::Stay;
  const std::string key = catalog::deletion_key(t.c("HMCODIGO"));
  const catalog::YearMovement year = catalog::this_year();
  return catalog::delete_checked(
      t, true, [&] { return catalog::check_account_deletion(t, key, year); },
      [&] { return catalog::delete_accounts(t, key, year); });
}

// ---- F7 -------------------------------------------------------------------------------

After remove_idle() {
  return catalog::remove_idle_confirmed(
      master(), [] { return catalog::remove_idle_posting_rows(master(), catalog::this_year()); });
}

// ---- the browse -----------------------------------------------------------------------

void browse() {
  kit::TableRows rows(master(), 1);
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.counter = true;
  b.caption_row = 3;
  b.columns = catalog::account_columns(1, 5, 69);
  b.columns[0].caption = "NIV";
  b.columns.push_back({14, "       NOMBRE DE LA CUENTA        ", kit::text("HMCUENTA", 34)});
  b.columns.push_back(kit::balance(49, " SALDOS ACUMULADOS "));
  b.keys = {{key::F2, create}, {key::F3, modify}, {key::F4, query}, {key::F5, remove}, {key::F7, remove_idle}};
  catalog::catalogue_keys(b);
  key_bar();
  b.run();
}

}  // namespace

void V96CAT0() {
  using catalog::year_table;
  catalog::run_catalogue("CATALOGO DE CUENTAS",
                         {year_table("HMAE"), year_table("HTER"), year_table("HMOV"), catalog::chart_template_table()},
                         browse);
}

// The class summary: the balances at the end of the current period of
// assets, liabilities and equity, of the result classes 4 to 7, and their
// result, in a box; a class without its row counts 0. Nothing calls it
// from a menu or key: a caller with the accounts master selected (HMAE).
void BAL() {
  Table* t = db().find("HMAE");
  if (!t) return;
  const State& s = st();
  const int m = period_number(s.MES);
  const uint32_t here = t->recno();
  auto balance = [&](char cls) {
    if (m == 0 || !t->seek_exact(std::string(1, cls) + "*")) return Amount();
    return period_balance([&](std::string_view f) { return t->n(f); }, m).through;
  };
  struct Line {
    const char* label;
    char cls;
  };
  const Line first[] = {{"Activo............. ", '1'}, {"Pasivo............. ", '2'}, {"Patrimonio......... ", '3'}};
  const Line second[] = {{"Ingresos            ", '4'}, {"Gastos              ", '5'},
                         {"Costos de Ventas    ", '6'}, {"Costos de Operacion ", '7'}};
  kit::Dialog box({5, 18, 16, 61});
  Console& c = con();
  int row = 6;
  auto line = [&](const char* text, const Amount& v) {
    c.set_colour(s.COLOD);
    c.say(row, 20, text);
    c.set_colour(s.COLOR);
    c.say(row++, 40, v, s.DIGS);
  };
  Amount result;
  for (const Line& l : second) result += balance(l.cls);
  for (const Line& l : first) line(l.label, balance(l.cls));
  line("Resultado...........", result);
  ++row;
  for (const Line& l : second) line(l.label, balance(l.cls));
  line("Resultado...........", result);
  t->go_to(here);
  MUSI();
}

namespace {
const RoutineRegistrar reg_v96cat0("V96CAT0", V96CAT0);
}  // namespace

}  // namespace vek
