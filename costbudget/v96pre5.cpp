// V96PRE5, "EJECUCION PRESUPUESTAL DETALLADO": the concepts and, below each
// fourth-level concept, its execution by third party
// (costbudget/budget_execution.h).
#include "costbudget/budget_execution.h"
#include "shell/registry.h"

namespace vek {

void V96PRE5() { costbudget::run_execution_report(costbudget::detailed_report()); }

namespace {
const RoutineRegistrar reg_v96pre5("V96PRE5", V96PRE5);
}  // namespace

}  // namespace vek
