// The bank reconciliation's report: the summary page and the detail of the
// items still to reconcile (cheques, deposits, bank notes). A company whose
// disbursement format is 777 gets the text file "\VEKTORA\VEKTXT\BANCOS.TXT"
// handed to the text-printing program; any other goes to the user's printer
// (condensed, section heads in double strike), whatever destination an
// earlier report chose.
#pragma once
#include "documents/bank_reconciliation.h"

namespace vek::documents::bank {

void print_report(const Reconciliation& r, const Summary& t);

}  // namespace vek::documents::bank
