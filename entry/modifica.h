// The corrections screen of the capture browse (F3): the routines that ask
// what a correction changes; entry/correction.h makes the changes.
#pragma once

namespace vek {

// Key bar "Modificar:" and one correction of the browse's current line:
// F2 the account (MODICODIGO), F3 the data, F4 the debit, F5 the credit.
// Registered as "MODIFICA", which the capture frame runs on F3.
void MODIFICA();
// The current line in a box (rows 10-23); sets DEBI, CRED, COSTOS,
// CODICTA, CODITER and OFECHA (the period's month, the line's day).
void DATO();
// The change of account, third party and cost centre.
void MODICODIGO();
// The old account's flags into CTOS and NISBAUXI; the old auxiliary level
// code on row 24 when the sub-account has auxiliaries.
void CTASCONTROL();

}  // namespace vek
