// The demo company's first quarter of posted vouchers (install/demo_books.cpp).
#pragma once
#include "install/installer.h"

namespace vek::install {

// Posts the vouchers of January to March of the demo company's year through
// the posting service, after adding the catalogue they need (sub-accounts,
// third parties, cost centres), each voucher as one unit. Uses the
// program-wide work areas.
void demo_books(const Settings& s);

}  // namespace vek::install
