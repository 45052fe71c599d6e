// The audit log VEKBUSUA in \VEKTORA\ARC\: one record per sign-in ("E") and
// per entry screen left ("S"), with the user, date, time, the caption MODU
// and the company code. The company key is never logged.
#pragma once

namespace vek {

// Appends one record from USUACOD, MODU, CODEMP and ENSA (the caller sets
// ENSA). The log stays open under the alias HUSU; the caller closes all.
void CONTROL();

}  // namespace vek
