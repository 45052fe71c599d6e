/*
 * Turns MES into a period number, adds up the current row's month columns through a reader
 * function and stores both balances in the shared state.
 */
#include "shell/sumctas.h"

#include "shell/areas.h"
#include "shell/state.h"

namespace vek {

int period_number(const std::string& mes) {
  if (mes.size() != 2 || mes[0] < '0' || mes[0] > '9' || mes[1] < '0' || mes[1] > '9') return 0;
  const int m = (mes[0] - '0') * 10 + (mes[1] - '0');
  return m >= 1 && m <= 13 ? m : 0;
}

// `before` is caught on entering round m, ahead of that month's columns: with m 1, opening 100,
// debits 30 and credits 10, the result is 100 and 120.
PeriodBalance period_balance(const std::function<Amount(std::string_view field)>& field, int m) {
  Amount balance = field("HMSALDOS");
  Amount before = balance;
  for (int k = 1; k <= m; ++k) {
    const std::string mm = strzero(k, 2);
    if (k == m) before = balance;
    balance = balance + field("HMDEBI" + mm) - field("HMCRED" + mm);
  }
  return {before, balance};
}

void SUMCTAS() {
  State& s = st();
  const int m = period_number(s.MES);
  if (m == 0 || !db().has_current()) return;
  const table::Table& t = db().current();
  const PeriodBalance b = period_balance([&t](std::string_view f) { return t.n(f); }, m);
  s.SUMA[m] = b.before;
  s.SUM[m] = b.through;
}

}  // namespace vek
