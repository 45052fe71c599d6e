// V96FUN1, "ACTUALIZAR SALDOS INICIALES": the accounts master's opening
// balances in a browse, entered by hand (F2, on the line entry's pieces in
// opening-balance mode), consulted by period (F4), unified on one third
// party (F5) or carried from last year (F6). Every change goes through
// yearend/opening_balances.h after the operator has said "Si": nothing is
// held while anyone types, and a refused lock changes nothing and says so.
#include "yearend/v96fun1.h"

#include <filesystem>
#include <vector>

#include "catalog/account_rows.h"
#include "catalog/catalogue_screen.h"
#include "catalog/codes.h"
#include "entry/account_panel.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "yearend/exclusive.h"
#include "yearend/opening_balances.h"

namespace vek {
namespace {

using catalog::Outcome;
using kit::After;
using table::OpenMode;
using table::Table;

// Looks the table up by alias at each call, so it works only between a successful open_books and
// the close_all in V96FUN1. The browse, F4 and F5 all share this one table and its row position.
Table& master() { return db().at("HMAE"); }

// Drawn one entry to a row from row 5, so the twelve entries end on row 16, just above the dialog
// that starts on row 17. A longer text would run under that box.
const char* const kWarning[] = {
    "               ¡ A D V E R T E N C I A !                  ",
    "",
    "Los Saldos Iniciales se actualizan solamente en el Periodo",
    "Inicial  correspondiente  al  año  gravable en  el cual va",
    "a trabajar con el Sistema Contable VEK TORA.              ",
    "",
    "VEK no posee cierre entre periodos por lo tanto los saldos",
    "iniciales  corresponden  a  los  saldos  finales  del  año",
    "gravable inmediatamente anterior.                         ",
    "",
    "Los saldos iniciales quedan  automáticamente  actualizados",
    "para todo el año gravable.                                ",
};

// The alias list is opened as one request and the result is passed straight on; V96FUN1 goes back
// at once when it is false. HMAE serves master() and HTER serves third_name().
bool open_books() {
  std::vector<catalog::TableToOpen> tables;
  for (const char* alias : {"HMAE", "HTER", "HCTO", "HMOV", "HVRF"}) tables.push_back(catalog::year_table(alias));
  // The chart template of chart types 0 to 2; types 3 and 4 have none here.
  if (st().PUCA != "3" && st().PUCA != "4") tables.push_back(catalog::chart_template_table());
  return catalog::open_tables(tables);
}

// `automatic` must be the same value that browse() receives: there it binds F6, here it shows the
// label, so the bar never offers a key that does nothing.
void key_bar(bool automatic) {
  std::vector<kit::KeyLabel> keys{{0, "F2", "=Actualizar"}, {15, "F4", "=Consulta"}, {28, "F5", "=Unificar Saldos"}};
  if (automatic) keys.push_back({48, "F6", L("=Automático")});
  keys.push_back({63, "F10", "=Salir"});
  kit::key_bar("", keys);
}

bool warned_and_confirmed() {
  Console& c = con();
  c.set_colour(st().COLOD);
  int row = 5;
  for (const char* line : kWarning) c.say(row++, 10, L(line));
  c.set_colour(st().CASEO);
  kit::Dialog box({17, 30, 21, 48});
  // kit::ask answers with the position of the prompt in the list, counted from 1. "No" stands
  // first, so only 2 means "Si".
  return kit::ask(19, 32, "Continuar", {{19, 42, "No"}, {19, 45, "Si"}}) == 2;
}

// ---- F2 ------------------------------------------------------------------------------

void show_difference() {
  // Reads the control figures afresh at each call. one_amount calls it first, so the figure
  // already includes the line written just before. It is signed: debits of 1,000 and credits of
  // 1,200 give -200.
  Console& c = con();
  const yearend::OpeningControl k = yearend::opening_control();
  c.set_colour(st().COLOD);
  c.say(3, 1, "Cuadre Saldos Iniciales ");
  c.say(3, 25, k.debits - k.credits, st().DIGS);
  c.set_colour(st().CASEO);
}

// The code typed: "F" to finish, "" to ask again, else six characters.
std::string ask_code() {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOA);
  c.clear(23, 1, 23, kCols - 2);
  c.say(23, 70, "Finalizar");
  c.set_colour(s.COLOB);
  c.say(23, 70, "F");
  c.set_colour(s.COLOA);
  c.say(23, 2, L("Código"));
  // Blanked at each turn so the previous code is not offered again, and kept six wide to match the
  // field.
  s.CODI6 = std::string(6, ' ');
  Fields f;
  f.add(23, 9, s.CODI6, entry::kCodePicture);
  c.read(f);
  // Tested before the length, because a lone "F" has one non-blank character and would otherwise
  // count as an incomplete code and be asked again.
  if (s.CODI6[0] == 'F') return "F";
  return entry::non_blank(s.CODI6) < 6 ? "" : s.CODI6;
}

// The third party's name for the posting row a line may create.
std::string third_name(const std::string& number10) {
  // An unknown number gives an empty name. unify() takes that as a refusal, while one_amount
  // passes the name on as it is.
  Table* thirds = db().find("HTER");
  KeptOrders keep{thirds};
  thirds->set_order(1);
  return thirds->seek_exact(number10) ? thirds->c("HTNOMBRE") : std::string();
}

// One amount, from its code to its write; false when the operator finished.
bool one_amount() {
  // True means "ask for another line", and it covers an incomplete code, a declined account and a
  // written amount alike. Only "F" gives false and ends the loop in by_hand.
  State& s = st();
  show_difference();
  const std::string code = ask_code();
  if (code == "F") return false;
  if (code.empty()) return true;
  entry::ask_auxiliary(23);
  // The lookup is found by its registered name when it is needed; if no such routine is
  // registered, nothing happens.
  entry::ask_third_party(23, [] {
    if (auto lookup = find_routine("CONSTERC")) lookup();
  });
  if (s.CTOS == "S" && !entry::ask_centre(23)) return true;  // the centre is asked, not stored
  // The flag is "S" only while MOSTRAR runs. It goes back to "N" before SEGUIR is tested, so
  // neither way out leaves it set for later callers.
  s.MOSDOINI = "S";
  MOSTRAR();
  s.MOSDOINI = "N";
  if (s.SEGUIR != "S") {
    entry::clear_account_panel();
    return true;
  }
  // Pending work is committed before DATOS30 waits for the operator, in keeping with the rule that
  // nothing is held while anyone types.
  db().commit_all();
  Amount amount;
  std::string side;
  const bool given = DATOS30(s.CODI6[0], amount, side);
  // OPADICION is asked only when there is an amount. The test of `given` comes first below, so an
  // OPADI left by an earlier line is not taken as the answer for this one.
  if (given) OPADICION();
  entry::clear_account_panel();
  if (!given || s.OPADI != "S") return true;
  // The outcome is shown but not acted on: after a refused or failed write the loop simply asks
  // for the next code, and the operator has to enter the line again.
  catalog::told(yearend::enter_opening({s.CODIGO, third_name(s.TERC1), amount, side == "D"}));
  return true;
}

After by_hand() {
  kit::Saved screen({0, 0, kRows - 1, kCols - 1});
  kit::key_bar("Actualizar", {});
  // The body is empty because one_amount does all the work and its result decides whether to go
  // on.
  while (one_amount()) {
  }
  // Only a warning: the operator can leave with the opening balances out of balance.
  CUADRESDO();
  return After::Redraw;
}

// ---- F4 ------------------------------------------------------------------------------

// The row of a code of up to eight digits and a third party (zero: the
// title row).
std::string wanted_code(const std::string& digits, const Amount& third) {
  // "110505" with no third party gives "110505*", the key of the title row; with a third party the
  // key is that of a posting row.
  if (third.is_zero()) return digits + "*";
  return catalog::posting_code(digits, std::to_string(third.whole()));
}

After consult() {
  Console& c = con();
  kit::Dialog box({4, 0, 22, 79});
  c.set_colour(st().COLOD);
  c.say(22, 30, " Consultar ");
  std::string digits(8, ' ');
  Amount third;
  kit::Form f;
  f.text(5, 2, L("Código "), 9, digits, "@K 99999999");
  f.number(5, 20, "Terce.", 27, third, "9999999999");
  f.read();
  Table& m = master();
  // The browse underneath reads this same table, so the order in use is noted before order 1 is
  // set for the search.
  KeptOrders keep{&m};
  m.set_order(1);
  // Empty digits are refused before the search, which would otherwise look for a bare "*".
  if (trim(digits).empty() || !m.seek_exact(wanted_code(trim(digits), third))) {
    catalog::not_found(21, 70);
    return After::Redraw;
  }
  catalog::label(5, 2, "Nombre ");
  catalog::value(5, 9, m.c("HMCUENTA"));
  // Thirteen rows, the twelve months and "CI". Starting at row 9 they end on row 21, the last one
  // inside the box, whose border is on row 22.
  catalog::show_year_table(m, 7,
                           {"EN", "FE", "MA", "AB", "MA", "JU", "JL", "AG", "SE", "OC", "NO", "DI", "CI"},
                           {"ME", "  SALDO ANTERIOR  ", "     DEBITOS      ", "    CREDITOS      ",
                            "   NUEVO SALDO    "},
                           1);  // the periods from row 9, a blank row under the heads
  MUSI();
  return After::Redraw;
}

// ---- F5 ------------------------------------------------------------------------------

After unify() {
  Console& c = con();
  const State& s = st();
  kit::Dialog box({4, 0, 22, 79});
  catalog::label(5, 2, "Subcuenta a Unificar");
  std::string sub(6, ' ');
  kit::Form code;
  code.text(6, 2, L("Código "), 9, sub, "@K 999999");
  code.read();
  Table& m = master();
  KeptOrders keep{&m};
  m.set_order(1);
  // Unification starts from the title row of a full six-digit subaccount: "110505" is sought as
  // "110505*". Shorter codes stop here.
  if (entry::non_blank(sub) < 6 || !m.seek_exact(sub + "*")) {
    catalog::not_found(21, 70);
    return After::Redraw;
  }
  // The balance and the auxiliary flag are read now, while the title row is current; the search
  // for `account` further down moves the table off it.
  const Amount v = m.n("HMSALDOS");
  const bool auxiliaries = m.c("HMN") == "S";
  catalog::value(6, 20, m.c("HMCUENTA").substr(0, 35));
  std::string auxiliary(2, ' ');
  Amount third;
  kit::Form rest;
  if (auxiliaries) rest.text(7, 2, "Auxiliar", 11, auxiliary, "99");
  rest.number(8, 2, "Terce.", 9, third, "9999999999");
  rest.read();
  // With auxiliaries the code has eight digits, "110505" and "01" giving "11050501"; without them
  // it stays at six.
  const std::string account = auxiliaries ? sub + auxiliary : sub;
  if (!m.seek(account)) {
    c.set_colour(s.COLOI);
    c.say(21, 60, "No existe Subcuenta");
    c.set_colour(s.CASEO);
    MUSI();
    return After::Redraw;
  }
  // A zero third party becomes an empty number and then an empty name, so one refusal below serves
  // both for no number given and for a number that is not in the catalogue.
  const std::string number = third.is_zero() ? "" : std::to_string(third.whole());
  const std::string name = number.empty() ? "" : third_name(catalog::third_party_key(number));
  if (name.empty()) {
    c.set_colour(s.COLOI);
    c.say(20, 40, "No existe el Tercero destino ");
    c.set_colour(s.CASEO);
    MUSI();
    return After::Redraw;
  }
  catalog::label(10, 2, "Nombre ");
  catalog::value(10, 9, name.substr(0, 50));
  catalog::label(12, 2, "Valor a Unificar $");
  c.say(12, 21, v, s.DIGS);
  // The last question before anything is written; up to here the routine has only read.
  if (kit::ask(14, 2, L("Desea realizar la unificación"), {{14, 33, "No"}, {14, 36, "Si"}}) != 2) return After::Redraw;
  c.set_colour(s.COLOD);
  kit::say_centred(16, L("Por favor espere, procesando unificación de subcuentas"));
  c.set_colour(s.CASEO);
  // An account without auxiliaries is passed with an empty auxiliary, not with the two blanks the
  // field started with.
  catalog::told(yearend::unify_opening({sub, auxiliaries ? auxiliary : "", number, name}));
  return After::Redraw;
}

// ---- F6 ------------------------------------------------------------------------------

std::unique_ptr<Table> open_last(const std::string& base) {
  // A failure to open becomes a null pointer, and the lock notice has been shown by then, so
  // callers only test for null and go back. The file is opened shared.
  std::unique_ptr<Table> t;
  try {
    t = Table::open(resolve(base + ".DBF"), OpenMode::Shared);
  } catch (const table::TableError&) {
    t = nullptr;
  }
  if (!t) kit::lock_notice();
  return t;
}

void list_missing_accounts(const std::vector<std::string>& codes) {
  // Tables::Keep is passed because the browse goes on using its tables once the listing has been
  // shown.
  yearend::error_listing(
      [&](Console& c) {
        // Each account takes five rows: the first writes on rows 1, 3 and 5, and the second starts
        // on row 6.
        int row = 1;
        for (const std::string& code : codes) {
          c.say(row, 0, "Cuenta= " + code);
          c.say(row + 2, 0, "Se detecto un ERROR");
          c.say(row + 4, 0, L("Debe CREAR  la CUENTA en el presente AñO, en el CATALOGO DE CUENTAS"));
          row += 5;
        }
      },
      yearend::Tables::Keep);
}

void list_thirds(const std::vector<yearend::CarryCheck::Third>& thirds) {
  // One row for each third party. Unlike the missing accounts, this list does not stop the run.
  yearend::error_listing(
      [&](Console& c) {
        int row = 1;
        for (const auto& t : thirds)
          c.say(row++, 1, "Tercero= " + t.number + "...........Cuenta=" + t.code + L("  Tercero Actualizado en el año ") +
                              st().ANO);
      },
      yearend::Tables::Keep);
}

After carry_from_last_year() {
  Console& c = con();
  const State& s = st();
  kit::Dialog box({4, 5, 22, 74});
  c.set_colour(s.COLOD);
  c.say(22, 25, L(" Actualizar Saldos Automáticos "));
  c.say(6, 12, "VEK TORA  verifica  que  las CUENTAS del  PUC  y  los");
  c.say(7, 12, L("terceros existan en los dos años gravables, cualquier"));
  c.say(8, 12, "inconsistencia VEK TORA las reportara.               ");
  c.say(11, 12, "Comparando el plan de Cuentas");
  c.set_colour(s.CASEO);
  // Both of last year's tables are owned by this function and close on every way out, refusals
  // included.
  auto last_master = open_last(s.HMAA);
  if (!last_master) return After::Redraw;
  auto last_thirds = open_last(s.HTEA);
  if (!last_thirds) return After::Redraw;
  // The comparison comes before any change. A missing account ends the run here, so the operator
  // can create it and press F6 again.
  const yearend::CarryCheck check = yearend::compare_years(*last_master, *last_thirds);
  if (!check.missing_accounts.empty()) {
    list_missing_accounts(check.missing_accounts);
    return After::Redraw;
  }
  c.say(12, 12, "Comparando el plan de Terceros");
  if (!check.thirds_to_copy.empty()) list_thirds(check.thirds_to_copy);
  if (kit::ask(14, 22, "Continuar", {{14, 32, "No"}, {14, 35, "Si"}}) != 2) return After::Redraw;
  c.say(16, 12, L("Verificando Cuentas de Resultado año ") + s.ANOA);
  // Unlike the other refusals, which redraw the browse, this one leaves it, and V96FUN1 then
  // closes the tables.
  if (!PYGCERO(*last_master)) return After::Leave;
  c.say(17, 12, L("Borrando Saldos Iniciales año ") + s.ANO);
  if (catalog::told(yearend::carry_opening(*last_master, *last_thirds))) MUSI();
  return After::Redraw;
}

// ---- the browse ----------------------------------------------------------------------

void browse(bool automatic) {
  Table& m = master();
  kit::TableRows rows(m, 1);
  rows.go_top();
  kit::Browse b(rows, {4, 0, 23, 79});
  b.caption_row = 3;
  // The column positions match the headings V96FUN1 draws on row 3: 0, 4, 14, 49 and 69. Change
  // both together.
  b.columns = catalog::account_columns(0, 4, 69);
  b.columns[0].caption = "NIV";
  b.columns.push_back({14, "       NOMBRE DE LA CUENTA        ", kit::text("HMCUENTA", 34)});
  b.columns.push_back({49, " SALDOS INICIALES  ", kit::number("HMSALDOS", "9999,999,999,999.99")});
  b.markers.right = {0};
  b.markers.left = 79;
  b.keys = {{key::F2, by_hand}, {key::F4, consult}, {key::F5, unify}};
  // Bound only when both of last year's files were found, so carry_from_last_year does not test
  // for them itself.
  if (automatic) b.keys[key::F6] = carry_from_last_year;
  b.keys[key::F10] = [] {
    CUADRESDO();
    db().commit_all();
    return After::Leave;
  };
  key_bar(automatic);
  b.run();
}

}  // namespace

void V96FUN1() {
  State& s = st();
  yearend::title("ACTUALIZAR SALDOS INICIALES");
  SINO();
  if (s.OPCION == "N") return;
  // Two separate calls, not joined with &&, so that each missing file gets its own notice.
  const bool last_master = ARCHI(s.HMAA);
  const bool last_thirds = ARCHI(s.HTEA);
  if (!open_books()) return;
  key_bar(last_master && last_thirds);
  Console& c = con();
  c.set_colour(s.COLOB);
  c.say(3, 0, "NIV");
  c.say(3, 4, "CUENTAS ");
  c.say(3, 14, "       NOMBRE DE LA CUENTA        ");
  c.say(3, 49, " SALDOS INICIALES  ");
  c.say(3, 69, "IDENTIFICA");
  c.set_colour(s.CASEO);
  if (!warned_and_confirmed()) {
    db().close_all();
    return;
  }
  // A control row left stale would mislead every figure after it: a
  // refused lock says so and goes back.
  const Outcome reset = yearend::reset_opening_control();
  // Only a refused lock ends the routine. Another failure is told to the operator below, and the
  // browse still opens.
  if (reset.status == catalog::Status::LockRefused) {
    kit::lock_notice();
    db().close_all();
    return;
  }
  if (!reset) kit::tell({reset.message});
  browse(last_master && last_thirds);
  db().close_all();
  s.CURS1 = 4;
}

// The order of the prompts depends on the class, while their places on the screen do not: the side
// in debit_first's favour is simply listed first.
bool DATOS30(char account_class, Amount& amount, std::string& side) {
  Console& c = con();
  const State& s = st();
  kit::Dialog box({12, 15, 20, 61});
  c.set_colour(s.COLOD);
  kit::say_centred(13, "SALDO INICIAL");
  c.set_colour(s.CASEO);
  amount = Amount();
  kit::Form f;
  f.number(15, 17, "Valor  ", 25, amount, s.DIGM);
  f.read();
  // Zero and negative amounts count as none given; `side` is then left untouched.
  if (amount <= Amount()) return false;
  const bool debit_first = std::string("156790").find(account_class) != std::string::npos;
  const std::vector<Prompt> debit_credit{{17, 25, L("Déb")}, {17, 33, L("Cré")}};
  const std::vector<Prompt> credit_debit{{17, 33, L("Cré")}, {17, 25, L("Déb")}};
  catalog::label(17, 17, "Débito  Crédito");
  const int chosen = kit::choose(debit_first ? debit_credit : credit_debit);
  // The choice is a position in a list whose order varies. For class 1 the first prompt is the
  // debit, so 1 gives "D"; for class 2 it is the credit, so 1 gives "C" and 2 gives "D".
  side = (chosen == 1) == debit_first ? "D" : "C";
  return true;
}

void CUADRESDO() {
  const yearend::OpeningControl k = yearend::opening_control();
  // Each side is rounded before the subtraction. Debits of 100.60 and credits of 101.40 both
  // become 101 and raise no warning; 100.40 and 100.60 become 100 and 101 and do.
  const Amount difference = k.debits.round(0) - k.credits.round(0);
  if (difference.is_zero()) return;
  kit::attention({12, 27, 20, 52}, 13, [&] {
    Console& c = con();
    c.set_colour(st().COLOD);
    c.say(15, 29, "Sdos Inic.Descuadrados");
    c.say(17, 29, "$");
    c.say(17, 31, difference, st().DIGM);
    c.set_colour(st().CASEO);
  });
}

bool ARCHI(std::string_view base) {
  const std::string file = resolve(std::string(base) + ".DBF");
  std::error_code ec;
  // The error-code form does not throw; a path that cannot be examined is treated as a missing
  // file.
  if (std::filesystem::exists(file, ec)) return true;
  Console& c = con();
  kit::Dialog box({9, 20, 15, 59});
  c.set_colour(st().COLOD);
  const std::string name = std::filesystem::path(file).filename().string();
  kit::say_centred(10, name);
  kit::say_centred(11, "El archivo de Trabajo no existe");
  c.say(13, 22, L("La opción F6=Automático queda sin "));
  c.say(14, 22, L("uso por falta del año anterior.   "));
  c.set_colour(st().CASEO);
  MUSI();
  return false;
}

bool PYGCERO(Table& last_master) {
  const Amount results = yearend::last_year_results(last_master);
  // Rounded to cents for the test only: 0.004 passes as zero, 0.01 stops the carry. The amount
  // shown is the unrounded one.
  if (results.round(2).is_zero()) return true;
  Console& c = con();
  c.set_colour(st().COLOI);
  c.say(21, 21, "Cuentas de Resultado no estan en cero");
  c.say(22, 21, results, st().DIGS);
  c.set_colour(st().CASEO);
  MUSI();
  return false;
}

namespace {
// Built at program start, it makes the routine available under its name.
const RoutineRegistrar reg_v96fun1("V96FUN1", V96FUN1);
}  // namespace

}  // namespace vek
