// The prompts the documents' screens share.
//
// Whom a document is for: the third party's number typed in a box ("0"
// opens the lookup of third parties), its name shown and confirmed
// ("Correcto Si No"); a number not among the third parties offers its
// creation, then the number is asked again. The sales invoice's customer
// and the cash documents' payer or payee are asked so.
#pragma once
#include <cstdint>
#include <string_view>

namespace vek::documents {

// `label` at (row, col), then the answers "No" "Si" (or "Si" "No" when
// `si_first`) after it: true on "Si".
bool yes(int row, int col, std::string_view label, bool si_first = false);

// The box from row `top` (rows top to top + 5, columns 1-78), the number
// proposed first; the number accepted. HTER is left on its row; the
// movement is selected again.
int64_t confirmed_third_party(int top, int64_t proposed);

}  // namespace vek::documents
