// The document audit of a voucher type (F9 of the capture screens): every
// document of the type in the month's movement must balance, debits equal
// to credits to the cent.
//
// Asks the type, walks its lines in the movement's index order (type and
// month, prefix, number), adding up each document (number and prefix). The
// first document that does not balance is shown with its totals and the
// difference, and the movement is left on its last line; when all balance,
// the type's totals are shown and the movement is left on the type's last
// line (on the record it was on, when the type has no lines).
#pragma once

namespace vek {

// The month's movement is open under HMOV; it is selected on return, its
// filter cleared.
void AUDCUADRE();

}  // namespace vek
