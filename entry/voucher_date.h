// The voucher date. A voucher is dated within the period it is entered in:
// the operator types only the day, and the month and year come from the
// current date OFECHA, which starts at the first day of the period and keeps
// the last voucher's date. February has 29 days in a year whose two digits
// are divisible by 4 (the two-digit years cover 1990 to 2089, where that is
// the Gregorian rule).
#pragma once
#include <string_view>

namespace vek::entry {

// Whether `day` is a day of period `mes` ("01".."12") in two-digit year
// `ano`. Period "13" and anything else has no days.
bool valid_day(std::string_view mes, std::string_view ano, int day);

}  // namespace vek::entry

namespace vek {

// Shows "Fecha:" and OFECHA at row 6, column 47, and asks the day at column
// 57 until it is a day of MES in ANO; leaves it in DIA.
void FECHAS();
// The same prompt on row 9.
void FECHASD();

}  // namespace vek
