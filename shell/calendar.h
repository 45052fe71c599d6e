// Spanish month and day names, as the runtime's date services gave them once
// the program set its texts to Spanish at start-up (CMONTH, CDOW). CP850.
//
//   month_name(3) == "Marzo";  day_name(Date::ymd(2026, 3, 1)) == "Domingo"
#pragma once
#include <string>

#include "platform/text/text.h"

namespace vek {

std::string month_name(int month);  // 1..12; "" otherwise
std::string month_name(const Date& d);
std::string day_name(int dow);      // 1 Sunday .. 7 Saturday; "" otherwise
std::string day_name(const Date& d);

}  // namespace vek
