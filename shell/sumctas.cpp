#include "shell/sumctas.h"

#include "shell/areas.h"
#include "shell/state.h"

namespace vek {
namespace {

// 1..13 for "01".."13", 0 for anything else.
int period_number(const std::string& mes) {
  if (mes.size() != 2 || mes[0] < '0' || mes[0] > '9' || mes[1] < '0' || mes[1] > '9') return 0;
  const int m = (mes[0] - '0') * 10 + (mes[1] - '0');
  return m >= 1 && m <= 13 ? m : 0;
}

}  // namespace

void SUMCTAS() {
  State& s = st();
  const int m = period_number(s.MES);
  if (m == 0 || !db().has_current()) return;
  const table::Table& t = db().current();
  Amount balance = t.n("HMSALDOS");
  Amount before = balance;
  for (int k = 1; k <= m; ++k) {
    const std::string mm = strzero(k, 2);
    if (k == m) before = balance;
    balance = balance + t.n("HMDEBI" + mm) - t.n("HMCRED" + mm);
  }
  s.SUMA[m] = before;
  s.SUM[m] = balance;
}

}  // namespace vek
