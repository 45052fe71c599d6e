// The listing of the budget's concepts (F3 of the catalogue): the concepts
// copied to the workstation's VEKTRAB, a level chosen, and its rows
// printed through the report pipeline's text page with each fourth-level
// concept's first eight accounts.
//
// It has no output dialog: it goes to the printer when the destination in
// force is the printer (the program starts so), otherwise to the file
// \VEKTORA\VEKTXT\PRESCAT.TXT, then shown in the viewer. Printer codes
// (condensed, expanded, double strike) reach the printer only.
#pragma once
#include "costbudget/budget_levels.h"

namespace vek::costbudget {

// The dialog from the catalogue (the budget open as HPRE).
void budget_listing();

// The rows of `choice` from the work table open as TRAB to the
// destination in force. False when it was cancelled or refused.
bool print_concepts(const LevelChoice& choice);

}  // namespace vek::costbudget
