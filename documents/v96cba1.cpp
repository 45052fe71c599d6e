// The bank reconciliation screen: the bank account's dialog (BANCOS, with
// MOSTRAR2 for an account without third party), the summary as the ticks
// come, the report and the closing. The rows, ticks and closing are the
// service's (documents/bank_reconciliation.h); this file only asks and shows.
#include <memory>
#include <string>

#include "documents/bank_report.h"
#include "documents/bank_screens.h"
#include "entry/account_panel.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek {
namespace {

using documents::bank::CloseResult;
using documents::bank::Reconciliation;
using documents::bank::Summary;
using documents::bank::Tick;
using documents::bank::TickResult;
using table::OpenMode;

// Columns where the three amounts of a summary row start; the headings begin one column to the
// left.
constexpr int kBook = 24, kBank = 43, kRecon = 62;

// The index, when asked for, has the table's own base name; tables whose indexes are named
// otherwise, as HTER's are, must be opened directly.
bool open_shared(const char* alias, const std::string& base, bool indexed) {
  std::vector<std::string> ntx;
  if (indexed) ntx.push_back(resolve(base + ".NTX"));
  return db().use(alias, resolve(base + ".DBF"), OpenMode::Shared, ntx);
}

void draw_frame() {
  State& s = st();
  Console& c = con();
  PANTALLA();
  c.set_colour(s.COLOB);
  c.say(4, 1, L("Código: ") + trim(s.CODIGO));
  c.say(4, 34, "Nombre Banco: " + trim(s.BCONOM).substr(0, 31));
  c.say(6, 0, "   C O N C E P T O S   ");
  c.say(6, kBook - 1, "   CONTABILIDAD   ");
  c.say(6, kBank - 1, "     EXTRACTO     ");
  c.say(6, kRecon - 1, "   CONCILIACION   ");
  const std::string labels[] = {"SALDO ANTERIOR.........", "Cheques Pdtes de Cobro.",
                                "Consignaciones Pdtes...", "Cheques................",
                                "Consignaciones.........", L("Notas Débito..........."),
                                L("Notas Crédito.........."), "NUEVO SALDO............"};
  // Must match the rows used in show(), which prints the amounts beside these labels; row 11 stays
  // blank between the pending items and the month's movements.
  const int rows[] = {8, 9, 10, 12, 13, 14, 15, 16};
  for (int i = 0; i < 8; ++i) c.say(rows[i], 0, labels[i]);
  c.say(18, 1, ".....MENU.....");
  c.say(23, 24, "Ultimo Dato =");
}

// The three columns of the summary.
void show(const Summary& t) {
  const std::string pic = st().DIGM;
  Console& c = con();
  struct Line {
    int row;
    Amount book, bank, recon;
    // False only for the opening balance, whose third column is left untouched.
    bool recon_shown;
  } lines[] = {
      {8, t.SDOANT, t.statement_opening(), {}, false},
      {9, t.CHMA, t.CHAE, t.CHMA - t.CHAE, true},
      {10, t.COMA, t.COMAM, t.COMA - t.COMAM, true},
      {12, t.CHEM, t.CHEE, t.CHEM - t.CHEE, true},
      {13, t.CONS, t.CONE, t.CONS - t.CONE, true},
      {14, t.NODE, t.NODX, t.NODE - t.NODX, true},
      {15, t.NOCR, t.NOCE, t.NOCR - t.NOCE, true},
      {16, t.book_balance(), t.statement_balance(), t.reconciled(), true},
  };
  // Each amount is printed over the previous one, so the whole summary can be shown again after a
  // tick without redrawing the frame.
  for (const Line& l : lines) {
    c.say(l.row, kBook, l.book, pic);
    c.say(l.row, kBank, l.bank, pic);
    if (l.recon_shown) c.say(l.row, kRecon, l.recon, pic);
  }
}

// The statement amount of one menu letter; false when the operator left it
// blank.
bool ask_tick(Tick& t) {
  State& s = st();
  Console& c = con();
  kit::Dialog box({18, 24, 22, 60});
  c.set_colour(s.COLOD);
  Fields f;
  std::string cheque(4, ' ');
  Amount value;
  // Only a cheque has a number to type; for the other letters the tick carries four blanks.
  if (t.letter == "E") {
    c.say(19, 26, "Cheque #");
    f.add(19, 36, cheque, "XXXX");
  }
  c.say(20, 26, "Valor");
  f.add(20, 36, value, s.DIGS);
  c.read(f);
  // A zero or negative value counts as no answer, and the tick is left unchanged.
  if (value.is_zero() || value.negative()) return false;
  t.cheque = cheque;
  t.value = value;
  return true;
}

bool offer_add() {
  State& s = st();
  Console& c = con();
  c.tone(800, 3);
  kit::Dialog box({10, 28, 16, 48}, kit::BoxStyle::Alert);
  c.set_colour(s.COLOD);
  c.say(11, 30, L("   !ATENCION!  "));
  c.say(12, 30, "Ya Cruzado o no");
  c.say(13, 30, "Contabilizado..");
  c.say(14, 30, "Adicionar N/S");
  // "N" comes first and "S" second, so only position 2 agrees to add.
  return kit::choose({{15, 32, "N"}, {15, 36, "S"}}) == 2;
}

void show_last(const Tick& t) {
  Console& c = con();
  c.set_colour(st().COLOB);
  // Blanks columns 38 to 78 first, or a shorter entry would leave the tail of the last one on
  // screen.
  c.say(23, 38, std::string(41, ' '));
  const std::string head = t.letter == "E" ? t.letter + " " + t.cheque : t.letter;
  c.say(23, 38, head + " Valor");
  // Skips the head, the six characters of " Valor" and one blank: "E 1234" is 6 long, so the
  // amount starts at 38 + 6 + 7 = 51.
  c.say(23, 38 + static_cast<int>(head.size()) + 7, t.value, st().DIGM);
}

// Runs the menu until T: each letter's tick matched and stored by the
// service under the items' lock.
void tick_loop(Reconciliation& r, table::Table& items) {
  State& s = st();
  Console& c = con();
  // In the order of the menu below, so choice k is letters[k - 1]: 3 gives "D". The two must
  // change together.
  const char* letters = "ECDRT";
  for (;;) {
    c.set_colour(s.COLOB);
    const int k = kit::choose({{19, 1, "E=Cheque      "},
                               {20, 1, L("C=Consignación")},
                               {21, 1, L("D=Nota Débito ")},
                               {22, 1, L("R=Nota Crédito")},
                               {23, 1, "T=Terminar"}});
    // Both "T" (5) and a choice outside the menu end the loop.
    if (k < 1 || k > 4) return;
    Tick t{std::string(1, letters[k - 1]), "", Amount()};
    if (!ask_tick(t)) continue;
    TickResult done = r.tick(items, t, false);
    // The first try only looks for a match; the second, made only if the operator agrees, lets the
    // service add the item. Its result replaces the first, so a lock met while adding is also
    // announced below.
    if (done == TickResult::NotFound && offer_add()) done = r.tick(items, t, true);
    if (done == TickResult::Locked) kit::lock_notice();
    // Not found and declined, or locked: nothing was ticked, so the last entry and the summary
    // stay as they are.
    if (done != TickResult::Ticked) continue;
    show_last(t);
    show(r.summary(s.SDOANT));
  }
}

// A one-letter answer, S or N.
bool yes(int row, int col, const std::string& label) {
  State& s = st();
  Console& c = con();
  // Starts at "S", so accepting the field as it stands means yes; any other letter than S or N
  // asks again.
  std::string a = "S";
  for (;;) {
    c.set_colour(s.COLOD);
    c.say(row, col, label);
    Fields f;
    f.add(row, col + static_cast<double>(label.size()) + 1, a, "!");
    c.read(f);
    if (a == "S" || a == "N") return a == "S";
  }
}

void refuse_closing() {
  Console& c = con();
  kit::Dialog box({10, 16, 15, 64}, kit::BoxStyle::Alert);
  c.set_colour(st().COLOD);
  kit::say_centred(11, "! A V I S O !");
  c.say(12, 18, "Movimiento no contabilizado o no conciliado");
  c.say(13, 18, "                                   VEK TORA");
  c.tone(300, 5);
  MUSI();
}

bool confirm_closing(const Summary& t) {
  State& s = st();
  Console& c = con();
  kit::Dialog box({8, 14, 17, 66});
  c.set_colour(s.COLOD);
  c.say(9, 16, "    Resumen final del Periodo ");
  const std::pair<const char*, Amount> lines[] = {{"    Contabilidad (Libro)...", t.book_balance()},
                                                  {"(-) Cheques Pdtes de Cobro.", t.outstanding_cheques()},
                                                  {"(+) Consignaciones Pdtes...", t.outstanding_deposits()},
                                                  {"(=) Saldo final Extracto...", t.statement_balance()}};
  int row = 11;
  for (const auto& [label, v] : lines) {
    c.say(row, 16, label);
    // The row advances only after both label and amount are printed, so the four lines take rows
    // 11 to 14.
    c.say(row++, 44, v, s.DIGM);
  }
  return yes(16, 16, L("    Cerrar Conciliación S/N"));
}

bool open_month_tables() {
  const State& s = st();
  // Stops at the first table that does not open. The failure path closes everything, including
  // what SUBTERCBA opened, so the caller can simply return.
  if (open_shared("HMOV", s.HMOV, true) && open_shared("HCLA", s.HCLA, false) &&
      open_shared("HCLC", s.HCLC, false))
    return true;
  BLOQUEO();
  db().close_all();
  return false;
}

void V96CBA1() {
  State& s = st();
  BANCOS();
  // SUBTERCBA can return with its tables still open, so every way out from here on has to close
  // them.
  if (s.OPCION != "S") return db().close_all();
  if (!open_month_tables()) return;
  draw_frame();
  Reconciliation r(s.CODIGO, s.MES + s.ANO, work_path("VEKBANC.DBF"));
  {
    // The inner block ends this box before the summary is drawn.
    kit::Dialog box({19, 24, 22, 60});
    con().set_colour(s.COLOD);
    con().say(20, 26, "Procesando....");
    con().say(21, 26, "Movimiento del Periodo");
    r.build(db().at("HMOV"), db().at("HCLA"), db().at("HCLC"));
  }
  show(r.summary(s.SDOANT));
  // The ticks go to HCLC, the same table the rows were built from and the one closed at the end.
  tick_loop(r, db().at("HCLC"));
  // Answering no skips the closing as well as the report: a period is closed only after its report
  // was printed.
  if (!yes(19, 24, L("Imprimir Conciliación (S/N)"))) return db().close_all();
  // Taken after the last tick, so the report and the closing summary show the same figures.
  const Summary t = r.summary(s.SDOANT);
  documents::bank::print_report(r, t);
  if (!r.closable()) {
    refuse_closing();
    return db().close_all();
  }
  if (!confirm_closing(t)) return db().close_all();
  // close() is given the file's path, not the open table, so this program's own shared opens are
  // released first. A lock is then reported with nothing left to close.
  db().close_all();
  if (r.close(resolve(s.HCLC + ".DBF")) == CloseResult::Locked) BLOQUEO();
}

}  // namespace

// The account levels without third party and, for an account with
// auxiliaries (or a sub-account without them), its balance: SDOANT and
// BCONOM from its title row.
void MOSTRAR2() {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOA);
  c.clear(5, 1, 10, kCols - 2);
  s.CREADO = entry::show_account_levels() ? "S" : "N";
  // Cleared before the search: when the account is missing or has no title row, no balance or name
  // of an earlier account remains.
  s.SDOANT = Amount::of(0, 2);
  s.BCONOM = "";
  table::Table& master = db().at("HMAE");
  // The title row's key is the digits and an asterisk: 111005 with auxiliary 01 is sought as
  // "11100501*", without one as "111005*".
  const std::string digits = s.NISBAUXI == "S" ? s.CODI6 + s.CODAUX : s.CODI6;
  if (s.CREADO == "S" && master.seek_exact(digits + "*")) {
    // Runs with HMAE on the title row just found; SUMA is read only afterwards.
    SUMCTAS();
    const int m = period_number(s.MES);
    s.SDOANT = s.SUMA[m];
    s.BCONOM = master.c("HMCUENTA");
    if (s.NISBAUXI == "S") {
      c.say(5, 49, L("▒▒▒▒▒▒Auxiliar en Balance▒▒▒▒▒"));
      const std::string labels[] = {"Sdo Anterior", L("Débitos....+"), L("Créditos...-"), "Nvo Saldo..="};
      const PeriodBalance b = period_balance([&](std::string_view f) { return master.n(f); }, m);
      // The month is part of the field name: with MES "03" these are HMDEBI03 and HMCRED03.
      const Amount debits = master.n("HMDEBI" + s.MES), credits = master.n("HMCRED" + s.MES);
      const Amount shown[] = {b.before, debits, credits, b.through};
      for (int i = 0; i < 4; ++i) {
        c.say(6 + i, 49, labels[i]);
        c.say(6 + i, 61, shown[i], s.DIGS);
      }
    }
  }
  c.set_colour(s.CASEO);
}

void BANCOS() {
  // Set before the opening, so that leaving there already reads as "do not go on".
  st().OPCION = "N";
  if (!kit::opening("CONCILIACION BANCARIA")) return;
  SUBTERCBA();
}

// The bank account: CODIGO the filter code, SDOANT and BCONOM, OPCION "S"
// to go on.
void SUBTERCBA() {
  State& s = st();
  Console& c = con();
  // Stays "N" through every early return; only the last question can make it "S", which is what
  // the callers test.
  s.OPCION = "N";
  if (!open_shared("HMAE", s.HMAE, true) || !open_shared("HCTO", s.HCTO, true) ||
      !db().use("HTER", resolve(s.HTER + ".DBF"), OpenMode::Shared,
                {resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")})) {
    BLOQUEO();
    return db().close_all();
  }
  std::string code = "111005";
  {
    kit::Dialog box({13, 21, 18, 58});
    c.set_colour(s.COLOD);
    c.say(14, 23, "Banco:");
    c.say(16, 23, L("Código"));
    Fields f;
    f.add(16, 30, code, "!!!!!!");
    c.read(f);
  }
  // A code shorter than six characters cancels. The tables stay open here, and the caller closes
  // them on seeing OPCION "N".
  if (trim(code).size() < 6) return;
  s.CODI6 = code;
  // Blanked so that an auxiliary typed for an earlier account is not proposed for this one.
  s.CODAUX = "  ";
  // Comes between the two dialogs because the second depends on NISBAUXI to decide whether to ask
  // for an auxiliary.
  CTASMOSTRAR();
  Amount third;
  {
    kit::Dialog box({13, 21, 18, 58});
    c.set_colour(s.COLOD);
    c.say(14, 23, "Banco:");
    c.say(16, 23, L("Código ") + code);
    Fields f;
    if (s.NISBAUXI == "S") f.add(16, 36, s.CODAUX, "99");
    c.say(16, 39, "Tercero");
    f.add(16, 47, third, "9999999999");
    c.read(f);
  }
  const std::string digits = s.NISBAUXI == "S" ? s.CODI6 + s.CODAUX : s.CODI6;
  if (third.is_zero()) {
    // Both forms are ten characters long, "11100501*-" and "111005*-  ", so a third party's number
    // starts at the same place in either. V96CBA2 compares this code with the start of HOCODIGO,
    // so without a third party it takes in every item of the account.
    s.CODIGO = s.NISBAUXI == "S" ? digits + "*-" : digits + "*-  ";
    MOSTRAR2();
  } else {
    s.TERC1 = str_int(third.whole(), 10);
    s.CODI = digits;
    s.CODIGO = digits + (s.NISBAUXI == "S" ? "*-" : "*-  ") + s.TERC1;
    MOSTRAR1();
  }
  // An account that was not found ends here with a tone, before the question, so OPCION is still
  // "N".
  if (s.CREADO == "N") {
    c.tone(300, 3);
    return;
  }
  kit::Dialog box({18, 30, 22, 48});
  c.set_colour(s.COLOD);
  s.OPCION = kit::ask(20, 32, "Continuar", {{20, 42, "No"}, {20, 45, "Si"}}) == 2 ? "S" : "N";
}

namespace {
// Built when the program starts, these tie each name to its routine; V96CBA1 is local to this
// file, so other code reaches it by its registered name.
const RoutineRegistrar reg1("V96CBA1", V96CBA1);
const RoutineRegistrar reg2("BANCOS", BANCOS);
const RoutineRegistrar reg3("MOSTRAR2", MOSTRAR2);
const RoutineRegistrar reg4("SUBTERCBA", SUBTERCBA);
}  // namespace

}  // namespace vek
