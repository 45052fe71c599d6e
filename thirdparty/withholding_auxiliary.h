// The withholding auxiliaries: the lines of the withholding accounts with
// the base and rate they were posted with, and the check of the value
// withheld against them (entry/withholding.h holds the arithmetic).
//
// V96RET1 is the balance of auxiliaries by code (V96BALD) over the
// withholding accounts, run by V96BALD's own routines (UNIRARD for its
// lines, CONSTRUYE for their order and the titles without movement,
// CTATITULO for each group's heading); its workbook (REPRTEDEXCEL) adds
// base, rate and the check of each line:
//
//   line 2365, credit 35,000, base 1,000,000, rate "03.50"  -> no error
//   line 2365, credit 34,000, same base and rate            -> -1,000 " E R R O R "
//   line 2365, debit 35,000 (a reversal)                    -> base -1,000,000
//
// V96RET5 lists one account or sub-account month by month with the running
// balance withheld; a difference of a peso or more is an error there.
#pragma once
#include <memory>

#include "ledgers/balance_auxiliaries.h"

namespace vek::thirdparty {

// The workbook of V96RET1 for one run.
std::unique_ptr<ledgers::AuxiliaryOutput> REPRTEDEXCEL(const ledgers::AuxiliaryRun& run);

}  // namespace vek::thirdparty

namespace vek {

void V96RET1();
void V96RET5();
void PROIMP();  // V96RET5's listing, once the code and the months are known

}  // namespace vek
