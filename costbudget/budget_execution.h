// The budget against its execution, concept by concept: V96PRE4 prints the
// concepts of levels 1-4, V96PRE5 the concepts and their execution rows
// (one per third party). Each row shows
//
//   ANUAL        the budgeted amount of the year
//   MENSUAL      the budget of the months asked: ANUAL x months / 12
//   EJECUTADO    the executed amount (debits minus credits)
//   DIFERENCIAS  MENSUAL - EJECUTADO
//
// MENSUAL and DIFERENCIAS are exact fractions, each rounded (halves away
// from zero) only when it is printed: 1,200.00 over 3 months is 300.00,
// and with 250.00 executed the difference is 50.00.
//
// The rows are copied to the workstation's VEKPRES (the budget read
// shared), a level is chosen, and the report goes through the report
// pipeline's text page to the destination chosen (printer, or the file
// \VEKTORA\VEKTXT\PRES.TXT shown in the viewer). The unmatched rows
// ("ZZZZZZ") are never printed.
#pragma once
#include "costbudget/budget_levels.h"
#include "platform/text/text.h"

namespace vek::costbudget {

struct ExecutionFigures {
  Amount annual, monthly, executed, difference;  // monthly and difference to the cent
};
// `months` from 1 to 12.
ExecutionFigures execution_figures(const Amount& budgeted, const Amount& executed, int months);

struct ExecutionReport {
  bool detailed = false;  // V96PRE5: execution rows too
  const char* title;      // DETA
};
const ExecutionReport& general_report();   // V96PRE4
const ExecutionReport& detailed_report();  // V96PRE5

// The menu target: "Continuar", the output dialog, the level menu until
// "S. Salir".
void run_execution_report(const ExecutionReport& r);

// The rows of `choice` from the work table open as PRES, with MENSUAL
// over `months`, to the destination in force. False when cancelled or
// refused.
bool print_execution(const ExecutionReport& r, const LevelChoice& choice, int months);

}  // namespace vek::costbudget
