// The general ledger book (V96OFI1, "LIBRO MAYOR"): one line per account
// of the period with its previous balance, the period's debits and credits
// and its new balance, each balance as a debit/credit pair, from the totals
// posted into the accounts master.
//
//   CTAS NOMBRE DE LAS CUENTAS   <- SALDO ANTERIOR ->  <- MOVIMIENTO ->  <- NUEVO SALDO ->
//   1105 CAJA                    1,000.00               500.00  300.00   1,200.00
//
// The closing line reads "SUMAS IGUALES" only when the three pairs agree to
// the cent; otherwise "SUMAS", and under it "DIFERENCIA" with each pair's
// debit minus credit, so an unbalanced book never looks balanced.
#include <array>
#include <string>

#include "catalog/codes.h"
#include "ledgers/official_books.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::ledgers {
namespace {

using table::Table;

constexpr const char* kPicture = "999999999,999.99";
constexpr int kCols[6] = {34, 51, 68, 85, 102, 119};  // SA debit, credit; DB, CR; NS debit, credit

// The warning before the book: what to check on a draft first.
const char* const kAdvice[] = {
    "Se recomienda sacar primero un borrador del  Libro Mayor y",
    "verificar que:                                            ",
    "",
    "1. Las sumas de los débitos y créditos  sean  iguales  del",
    "   saldo  anterior, movimiento del periodo y nuevo saldo. ",
    "",
    "2. Los saldos  anteriores   del  periodo  a  imprimir sean",
    "   iguales  respecto  al periodo anterior,  de igual forma",
    "   para  el nuevo saldo.                                  ",
    "",
    "Nota: VEK  TORA  le  recomienda hacer un paralelo de todos",
    "      los periodos del año gravable a imprimir.           ",
    ""};

class Ledger {
 public:
  explicit Ledger(BookPage& page) : p_(page), win_(windows_destination()) {}

  void heading() {
    const State& s = st();
    if (win_) {
      p_.say(1, 0, "\x0F");
      p_.centred(1, 140, s.NOMEMP);
      p_.centred(2, 140, s.DETA);
      p_.centred(3, 140, s.DETA1);
    } else {
      p_.say(0, 0, s.L15);
      for (int r = 1; r <= 3; ++r) p_.say(r, 1, s.L14), p_.centred(r, 70, r == 1 ? s.NOMEMP : r == 2 ? s.DETA : s.DETA1);
    }
    const std::string d33(33, '-'), d16(16, '-');
    p_.say(4, 0, "---- " + std::string(28, '-') + " " + d33 + " " + d33 + " " + d33);
    p_.say(5, 0, "CTAS");
    p_.say(5, 8, "NOMBRE DE LAS CUENTAS");
    p_.say(5, 34, "<------- SALDO  ANTERIOR ------->");
    p_.say(5, 68, "<----- MOVIMIENTO  PERIODO ----->");
    p_.say(5, 102, "<--------- NUEVO SALDO --------->");
    const std::string dc = "     DEBITO           CREDITO    ";
    p_.say(6, 35, dc + " " + dc + " " + dc);
    p_.say(7, 0, "---- " + std::string(28, '-'));
    std::string runs = d16;
    for (int i = 1; i < 6; ++i) runs += " " + d16;
    p_.say(7, 34, runs);
    st().CL = 8;
  }

  // One account row of VEKB<mm>.
  void account(const Table& t) {
    State& s = st();
    if (s.CL > 59) heading();
    const int row = s.CL;
    SUMCTAS();
    const int m = period_number(s.MES);
    const Amount sa = s.SUMA[m], ns = s.SUM[m];
    const Amount db = t.n(catalog::debit_column(s.MES)), cr = t.n(catalog::credit_column(s.MES));
    const std::string code = t.c("HMCODIGO");
    p_.say(row, 0, code.substr(0, 4));
    p_.say(row, 5, t.c("HMCUENTA").substr(0, 28));
    pair(row, 0, sa);
    p_.amount(row, kCols[2], db, kPicture);
    totals_[2] += db;
    p_.amount(row, kCols[3], cr, kPicture);
    totals_[3] += cr;
    pair(row, 4, ns);
    s.CL = row + 1;
  }

  // The closing lines and the cancelling figure.
  void end() {
    State& s = st();
    const std::string eq(33, '=');
    const std::string bars = eq + " " + eq + " " + eq + " " + eq;
    int row = s.CL;
    p_.say(row, 0, bars);
    const bool equal = totals_[0] == totals_[1] && totals_[2] == totals_[3] && totals_[4] == totals_[5];
    const int sums_row = ++row;
    p_.say(sums_row, 14, equal ? "SUMAS IGUALES" : "SUMAS");
    for (int i = 0; i < 6; ++i) p_.amount(sums_row, kCols[i], totals_[i], kPicture);
    if (!equal) {
      ++row;
      p_.say(row, 14, "DIFERENCIA");
      for (int i = 0; i < 6; i += 2) p_.amount(row, kCols[i], totals_[i] - totals_[i + 1], kPicture);
    }
    p_.say(++row, 0, bars);
    if (win_) {
      if (sums_row < 60) p_.cancel_rest(row + 1, 58, row);
    } else if (row < 60) {
      p_.cancel_rest(row + 2, 58, row);
    }
  }

 private:
  // A balance as a debit/credit pair: above 0 under the debit, otherwise
  // (0 included) its absolute value under the credit.
  void pair(int row, int first, const Amount& balance) {
    if (balance > Amount()) {
      p_.amount(row, kCols[first], balance, kPicture);
      totals_[static_cast<size_t>(first)] += balance;
    } else {
      p_.amount(row, kCols[first + 1], balance.abs(), kPicture);
      totals_[static_cast<size_t>(first + 1)] += balance.abs();
    }
  }

  BookPage& p_;
  bool win_;
  std::array<Amount, 6> totals_{};
};

}  // namespace

void V96OFI1() {
  State& s = st();
  Console& c = con();
  if (!book_start(L("REPORTE LIBRO OFICIAL - MAYOR"), kAdvice, "LIBMAYOR")) return;
  s.DETA = padr("LIBRO MAYOR", 45);
  FORMAWIN();
  book_destination();
  c.set_colour(s.COLOB);
  c.say(15, 20, "Por favor, espere....... Procesando ");
  if (!book_accounts()) {
    BLOQUEO();
    db().close_all();
    return;
  }
  c.say(15, 20, "Imprimiendo....                     ");
  auto out = book_sink();
  if (!out->open()) {
    db().close_all();
    return;
  }
  BookPage page(*out);
  Ledger book(page);
  book.heading();
  Table& t = db().current();
  for (t.go_top(); !t.eof(); t.skip()) book.account(t);
  book.end();
  db().close_all();
  (void)finish_book(*out);
}

namespace {
const RoutineRegistrar reg("V96OFI1", V96OFI1);
}  // namespace

}  // namespace vek::ledgers
