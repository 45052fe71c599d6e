// The balance checks of the chart (V96CON1 opening balances, V96CON2 the
// period, V96CON3 the year period by period) and the third parties in name
// order (V96CON4). They only read and report.
//
// Balances are debit-positive, so each level of the chart sums to zero in
// balanced books: the class rows hold every amount once, the group rows
// once again, and so on down to the sub-accounts' title rows.
#include <string>

#include "catalog/codes.h"
#include "ledgers/checks.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/small_screens.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::ledgers {
namespace {

using table::Table;

// ---- rows of the chart by kind ---------------------------------------------------------

enum class Kind { Class, Group, Account, SubAccount, ThirdParty };

// Each kind is told by the position of the first "*" in the code: "1*" is a class, "11*" a group,
// "1105*" an account and "110505* " a sub-account. The size is tested before the character, so a
// code too short for a level is simply not of that level.
bool is_kind(const std::string& code, Kind k) {
  switch (k) {
    case Kind::Class: return code.size() > 1 && code[1] == '*';
    case Kind::Group: return code.size() > 2 && code[2] == '*';
    case Kind::Account: return code.size() > 4 && code[4] == '*';
    // The blank after the star is part of the test: a code that carries on right behind the star,
    // or ends with it, is not counted as a sub-account.
    case Kind::SubAccount: return code.size() > 7 && code[6] == '*' && code[7] == ' ';
    // A third party has something written in positions 10 to 19. With only blanks from 10 on, the
    // search gives npos, which is not below 20; text that begins at 20 or later does not count
    // either.
    case Kind::ThirdParty: return code.size() >= 20 && code.find_first_not_of(' ', 10) < 20;
  }
  return false;
}

// From the top of the chart down. V96CON2 prints the levels in this order on rows 9 to 12 and
// keeps the totals of the last entry, so the sub-accounts must stay at the end.
constexpr Kind kLevelKinds[] = {Kind::Class, Kind::Group, Kind::Account, Kind::SubAccount};

// The sum over the rows of `kind` of a column, each row's amount rounded to
// cents before it is added (a no-op on amounts kept in cents).
Amount column_sum(Table& master, Kind kind, const std::string& field) {
  Amount sum = Amount::of(0, 2);
  master.for_each({}, [&](Table& r) {
    if (is_kind(r.c("HMCODIGO"), kind)) sum = sum + r.n(field).round(2);
  });
  return sum;
}

// ---- screen pieces ---------------------------------------------------------------------------

bool start(const char* title, bool movement) {
  // The state is held by reference, so the OPCION tested below is the one in force after SINO. On
  // false the caller just returns: either no table was opened, or all were closed again here.
  const State& s = st();
  PANTALLA();
  kit::screen_title(L(title));
  SINO();
  if (s.OPCION == "N") return false;
  // The movement table is tried only if the master opened and the caller asked for it. If it
  // fails, the master is already open, hence the close_all below.
  const bool opened =
      db().use("HMAE", resolve(s.HMAE + ".DBF"), table::OpenMode::Shared, {resolve(s.HMAE + ".NTX")}) &&
      (!movement || db().use("HMOV", resolve(s.HMOV + ".DBF"), table::OpenMode::Shared, {resolve(s.HMOV + ".NTX")}));
  if (!opened) {
    BLOQUEO();
    db().close_all();
  }
  return opened;
}

// The colour is set at each call, so a text written after warning_marker does not inherit the
// colour left there.
void say(int row, int col, const std::string& text) {
  con().set_colour(st().COLOB);
  con().say(row, col, text);
}

void amount(int row, int col, const Amount& a, const std::string& picture) {
  con().set_colour(st().COLOB);
  con().say(row, col, a, picture);
}

// "!AVISO¡" on row 20 with only its two marks blinking.
void warning_marker() {
  const State& s = st();
  Console& c = con();
  c.set_colour("W*+/B");
  // The seven characters fill columns 2 to 8. The word is then written again over columns 3 to 7
  // in the plain colour, which leaves the marks at 2 and 8; the callers' message starts at column
  // 10.
  c.say(20, 2, L("!AVISO¡"));
  c.set_colour(s.COLOD);
  c.say(20, 3, "AVISO");
}

void finish() {
  MUSI();
  db().close_all();
}

// The order counts: V96CON2 shows all three when the chart is out of balance, but only the last
// two, which concern the movement, when the chart agrees and the movement does not.
const char* const kHints[] = {
    "- Saldo Anterior # 0 verifique saldos iniciales.             ",
    "- Cuadre Movimiento = 0  elija Cruce Catálogo con movimiento;",
    "- Cuadre Movimiento # 0  elija Modificar o Corregir.         ",
};

}  // namespace
}  // namespace vek::ledgers

namespace vek {

using ledgers::amount;
using ledgers::finish;
using ledgers::Kind;
using ledgers::say;
using ledgers::start;
using ledgers::warning_marker;
using table::Table;

// ---- V96CON1: the opening balances ----------------------------------------------------------

void V96CON1() {
  const State& s = st();
  if (!start("CONSULTA CUADRE SALDOS INICIALES", false)) return;
  Table& master = db().at("HMAE");
  say(5, 10, "NIVELES             ");
  say(5, 36, "V A L O R E S    ");
  const char* labels[] = {"Nivel Clase...........", "Nivel Grupo...........", "Nivel Cuenta..........",
                          "Nivel Subcuenta.......", "Nivel Terceros........"};
  // Parallel to the labels. The third parties must stay last, because the test in the loop leaves
  // out index 4.
  const Kind kinds[] = {Kind::Class, Kind::Group, Kind::Account, Kind::SubAccount, Kind::ThirdParty};
  bool balanced = true;
  for (int i = 0; i < 5; ++i) {
    // Every level is summed on its own, so a fault in one shows even if the others agree: classes
    // of 500.00 and -500.00 give zero, while groups of 500.00 and -400.00 leave 100.00 and raise
    // the warning.
    const Amount sum = ledgers::column_sum(master, kinds[i], "HMSALDOS");
    say(7 + i, 10, labels[i]);
    amount(7 + i, 35, sum, s.DIGS);
    // The rows with a third party are shown, not tested.
    if (i < 4 && !sum.round(2).is_zero()) balanced = false;
  }
  if (!balanced) {
    warning_marker();
    say(20, 10, L("Catálogo Contable descuadrado, Saldos Iniciales."));
  } else {
    say(14, 30, "Saldos Iniciales Correctos..");
  }
  finish();
}

// ---- V96CON2: the current period ---------------------------------------------------------------

void V96CON2() {
  const State& s = st();
  if (!start("CONSULTA CUADRE DEL PERIODO", true)) return;
  Table& master = db().at("HMAE");
  Table& movement = db().at("HMOV");
  say(5, 12, L("Catálogo Cuentas"));
  say(5, 36, L(" D é b i t o s  "));
  say(5, 56, L("C r é d i t o s "));
  const char* labels[] = {"Saldo Anterior........", "Nivel Clase...........", "Nivel Grupo...........",
                          "Nivel Cuenta..........", "Nivel Subcuenta.......", "Movimiento............",
                          "Cuadre Catálogo.......", "Cuadre Movimiento....."};
  const int rows[] = {7, 9, 10, 11, 12, 14, 16, 18};
  for (int i = 0; i < 8; ++i) say(rows[i], 10, L(labels[i]));

  // The opening balance is taken from the class rows alone; V96CON1 is the screen that compares it
  // level by level.
  const Amount opening = ledgers::column_sum(master, Kind::Class, "HMSALDOS");
  amount(7, 35, opening, s.DIGS);
  const std::string debits = catalog::debit_column(s.MES), credits = catalog::credit_column(s.MES);
  Amount sub_debits, sub_credits;
  for (int i = 0; i < 4; ++i) {
    const Amount d = ledgers::column_sum(master, ledgers::kLevelKinds[i], debits);
    const Amount c = ledgers::column_sum(master, ledgers::kLevelKinds[i], credits);
    amount(9 + i, 35, d, s.DIGS);
    amount(9 + i, 55, c, s.DIGS);
    sub_debits = d, sub_credits = c;  // the last level: the sub-accounts
  }
  Amount mov_debits = Amount::of(0, 2), mov_credits = Amount::of(0, 2);
  movement.for_each({}, [&](Table& l) {
    mov_debits = mov_debits + l.n("HODEBIT").round(2);
    mov_credits = mov_credits + l.n("HOCREDI").round(2);
  });
  amount(14, 36, mov_debits, s.DIGM);
  amount(14, 56, mov_credits, s.DIGM);
  // This figure can be zero in a chart that fails: an opening of 50.00 with debits of 100.00 and
  // credits of 150.00 gives 0.00. The verdict below therefore tests the opening and the period's
  // movement separately.
  amount(16, 36, opening + sub_debits - sub_credits, s.DIGM);
  const Amount mov_difference = mov_debits - mov_credits;
  amount(18, 36, mov_difference, s.DIGM);

  if (!(sub_debits.round(2) == sub_credits.round(2)) || !opening.round(2).is_zero()) {
    warning_marker();
    say(20, 10, L("Catálogo Contable descuadrado, posibles correcciones: "));
    for (int i = 0; i < 3; ++i) say(21 + i, 10, L(ledgers::kHints[i]));
  } else {
    say(20, 30, L("Catálogo Correcto....."));
    if (!mov_difference.round(2).is_zero()) {
      warning_marker();
      // Written from column 10 to 55, this covers the "Catálogo Correcto" already shown at columns
      // 30 to 51 of the same row.
      say(20, 10, "Movimiento descuadrado, posibles correcciones:");
      for (int i = 1; i < 3; ++i) say(20 + i, 10, L(ledgers::kHints[i]));
    } else {
      say(22, 30, "Movimiento Correcto...");
    }
  }
  finish();
}

// ---- V96CON3: the year period by period ------------------------------------------------------

void V96CON3() {
  State& s = st();
  if (!start("CONSULTA CUADRE CATALAGO CONTABLE", false)) return;
  say(7, 0, "MES");
  say(7, 3, "  SALDO ANTERIOR   ");
  say(7, 23, "     DEBITOS      ");
  say(7, 42, "    CREDITOS      ");
  say(7, 61, "   NUEVO SALDO     ");
  const char* months[] = {"EN", "FE", "MA", "AB", "MA", "JU", "JL", "AG", "SE", "OC", "NO", "DI", "CI"};
  // SUMCONS takes its period from the shared MES, so the loop has to change it; the user's period
  // is put back after the last row.
  const std::string kept = s.MES;
  Amount previous;
  for (int p = 1; p <= 13; ++p) {
    s.MES = catalog::period_text(p);
    SUMCONS();
    // SUMCONS works out the opening balance anew at each pass, but only the first is used. From
    // then on each row starts from the balance the row before ended with.
    if (p == 1) previous = s.SUMA[1];
    // An opening of 0.00 with debits of 500.00 and credits of 300.00 gives 200.00, which the next
    // row shows as its previous balance.
    const Amount after = previous + s.MD[p] - s.MC[p];
    const int row = 8 + p;
    say(row, 0, months[p - 1]);
    amount(row, 3, previous, s.DIGS);
    amount(row, 23, s.MD[p], s.DIGM);
    amount(row, 42, s.MC[p], s.DIGM);
    amount(row, 61, after, s.DIGS);
    previous = after;
  }
  s.MES = kept;
  finish();
}

// ---- V96CON4: third parties by name -------------------------------------------------------------

static void browse_by_name(Table& third);

void V96CON4() {
  const State& s = st();
  Console& c = con();
  PANTALLA();
  kit::screen_title("TERCEROS ORDEN ALFABETICO");
  SINO();
  if (s.OPCION == "N") return;
  // The F4 search seeks by name, so the index that governs the table must be the one in name
  // order.
  if (!db().use("HTER", resolve(s.HTER + ".DBF"), table::OpenMode::Shared,
                {resolve(s.HTE2 + ".NTX"), resolve(s.HTE1 + ".NTX")})) {
    BLOQUEO();
    return db().close_all();
  }
  Table& third = db().current();
  third.go_top();
  kit::key_bar("", {{9, "F4", "=Consultar"}, {60, "F10", "=Salir"}});
  c.set_colour(s.COLOB);
  c.say(3, 9, "NIT/CED/CO");
  c.say(3, 20, "CLA");
  c.say(3, 24, "         NOMBRE DEL TERCERO        ");
  c.say(3, 60, "TELE/IDENT");
  browse_by_name(third);
  // The browse (and its hold on the table) is gone before the tables close.
  db().close_all();
}

static void browse_by_name(Table& third) {
  const State& s = st();
  Console& c = con();
  // Declared before the browse that uses it, so it is destroyed after it.
  kit::TableRows rows(third);
  kit::Browse b(rows, {4, 0, 23, 79});
  auto kind = [](const kit::RowSource& r) {
    const std::string k = r.c("HTCLASES");
    return k == "C" ? L("Cód") : k == "N" ? L("Céd") : k == "I" ? std::string("Nit") : std::string();
  };
  b.columns = {{9, "", kit::text("HTCODIGO")},
               {20, "", kind},
               {24, "", kit::text("HTNOMBRE", 35)},
               {60, "", kit::text("HTTELEFO", 10)}};
  // Each marker stands one column to the left of a field: 9, 20, 24 and 60, the columns V96CON4
  // also uses for its headings.
  b.markers.right = {8, 19, 23, 59};
  b.markers.left = 70;
  b.counter = true;
  b.keys[key::F4] = [&] {
    // A failed seek moves the table off its row; this record number brings it back.
    const uint32_t here = third.recno();
    std::string name = third.c("HTNOMBRE");
    Fields f;
    c.set_colour(s.COLOB);
    f.add(24, 24, name, "@S35");
    c.read(f);
    // The name is trimmed so that its beginning is enough to find a row. An empty answer is
    // treated as not found. After a hit the table stays on the row found and the redraw shows it.
    if (trim(name).empty() || !third.seek(trim(name))) {
      third.go_to(here);
      c.set_colour(s.COLOB);
      c.say(24, 60, "No existe ");
      MUSI();
      return kit::After::Redraw;
    }
    return kit::After::Redraw;
  };
  b.keys[key::F12] = [] {
    CALCULA();
    return kit::After::Stay;
  };
  b.keys[key::F10] = [] { return kit::After::Leave; };
  b.run();
}

void SUMCONS() {
  State& s = st();
  const int m = period_number(s.MES);
  Table* master = db().find("HMAE");
  // Without an open master or a valid period the totals in the state keep their former values, so
  // a caller must have opened HMAE first.
  if (!master || m == 0) return;
  const std::string debits = catalog::debit_column(s.MES), credits = catalog::credit_column(s.MES);
  Amount opening, d, c;
  master->for_each({}, [&](Table& r) {
    // Class rows alone hold every amount once; adding other levels would count it again.
    if (!ledgers::is_kind(r.c("HMCODIGO"), ledgers::Kind::Class)) return;
    opening = opening + r.n("HMSALDOS");
    d = d + r.n(debits);
    c = c + r.n(credits);
  });
  // The opening balance goes to slot 1 whatever the period, the movement to the period's own slot:
  // period 3 fills SUMA[1], MD[3] and MC[3].
  s.SUMA[1] = opening;
  s.MD[m] = d;
  s.MC[m] = c;
}

namespace {

const RoutineRegistrar r1("V96CON1", V96CON1);
const RoutineRegistrar r2("V96CON2", V96CON2);
const RoutineRegistrar r3("V96CON3", V96CON3);
const RoutineRegistrar r4("V96CON4", V96CON4);

}  // namespace
}  // namespace vek
