// V96PRE4, "EJECUCION PRESUPUESTAL": the budget's concepts of levels 1-4
// against their execution (costbudget/budget_execution.h).
#include "costbudget/budget_execution.h"
#include "shell/registry.h"

namespace vek {

void V96PRE4() { costbudget::run_execution_report(costbudget::general_report()); }

namespace {
const RoutineRegistrar reg_v96pre4("V96PRE4", V96PRE4);
}  // namespace

}  // namespace vek
