// V96PRE3, "GENERAR PRESUPUESTO": the range of months asked first, then
// the execution rebuilt from their journal lines (budget_generation.h),
// the month files and third parties read shared and the budget held alone
// only while it is rewritten, all or nothing.
#include "catalog/catalogue_screen.h"
#include "catalog/codes.h"
#include "costbudget/budget_generation.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

// "Periodo Inicial" and "Periodo Final", 1 to 12, until the first is not
// after the last.
std::pair<int, int> ask_range() {
  const State& s = st();
  kit::Dialog box({18, 28, 24, 50});
  Amount first = Amount::of(1), last = Amount::of(std::clamp(std::atoi(s.MES.c_str()) - 1, 0, 12));
  for (;;) {
    kit::Form f;
    f.number(20, 30, "Periodo Inicial ", 46, first, "99").valid([&first] {
      return first.whole() >= 1 && first.whole() <= 12;
    });
    f.number(22, 30, "Periodo Final   ", 46, last, "99").valid([&last] {
      return last.whole() >= 1 && last.whole() <= 12;
    });
    f.read();
    if (first.whole() >= 1 && last.whole() <= 12 && first <= last) break;
  }
  return {static_cast<int>(first.whole()), static_cast<int>(last.whole())};
}

}  // namespace

void V96PRE3() {
  State& s = st();
  if (!kit::opening("GENERAR PRESUPUESTO")) return;
  const auto [first, last] = ask_range();
  Console& c = con();
  costbudget::GenerationProgress progress;
  progress.month = [&c, &s](int period) {
    c.set_colour(s.COLOA);
    c.say(10, 30, "Archivo de Movimiento " + catalog::period_text(period));
  };
  progress.crossing = [&c, &s] {
    c.set_colour(s.COLOA);
    kit::say_centred(5, L("Verificando Catálogos UNO"));
    kit::say_centred(13, "Por favor espere, Cruzando Presupuesto");
  };
  costbudget::GenerationTotals totals;
  const catalog::Outcome r = costbudget::generate_execution(first, last, &totals, progress);
  if (!catalog::told(r)) return;
  c.set_colour(s.COLOA);
  c.say(15, 5, L("Débitos  "));
  c.say(15, 17, transform(totals.debits, s.DIGS));
  c.say(16, 5, L("Créditos "));
  c.say(16, 17, transform(totals.credits, s.DIGS));
  c.say(18, 5, "Cuadre");
  c.say(18, 17, transform(totals.debits - totals.credits, s.DIGS));
  MUSI();
}

namespace {
const RoutineRegistrar reg_v96pre3("V96PRE3", V96PRE3);
}  // namespace

}  // namespace vek
