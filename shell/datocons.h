// F2 "Datos" of the movement views (the queries, the catalogues' month
// movement): the screen shaded with "Datos" on row 24, the detail window
// of the current line over it, then the screen as it was.
//
// The window, DATOCONS, belongs to the queries (ledgers/query.h): every
// field of the line with the names the catalogues give its codes, and its
// document number and detail corrected in place only in a period open for
// entry by a level that may enter vouchers. It is reached here by name.
#pragma once
#include <functional>

namespace vek {

// `window` (empty: the routine DATOCONS) over the shaded screen; then
// every table is committed.
void line_details(const std::function<void()>& window = {});

}  // namespace vek
