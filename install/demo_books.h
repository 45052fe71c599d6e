// The demo company's first quarter of posted vouchers (install/demo_books.cpp).
#pragma once
#include <string>

#include "install/installer.h"

namespace vek::install {

// Posts the vouchers of January to March of the demo company's year through
// the posting service, after adding the catalogue they need (sub-accounts,
// third parties, cost centres), each voucher as one unit. Uses the
// program-wide work areas.
void demo_books(const Settings& s);

// Where the year-end close cancels a row of the demo's chart (its
// HMAJUST2): a result sub-account (classes 4-7) into profit and loss
// 590505, one of group 59 into the year's profit 360505; any other row
// keeps `given`.
std::string closing_destination(const std::string& code, const std::string& given);

}  // namespace vek::install
