/*
 * Checks a voucher's day against the working month and year and asks the operator for it. FECHAS
 * and FECHASD differ only in the screen row; both store the accepted day in DIA and leave OFECHA
 * unchanged.
 */
#include "entry/voucher_date.h"

#include <string>

#include "platform/console/console.h"
#include "shell/calendar.h"
#include "shell/state.h"

namespace vek::entry {

bool valid_day(std::string_view mes, std::string_view ano, int day) {
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mes.size() != 2 || ano.size() != 2) return false;
  const int month = (mes[0] - '0') * 10 + (mes[1] - '0');
  const int year = (ano[0] - '0') * 10 + (ano[1] - '0');
  if (month < 1 || month > 12 || year < 0 || year > 99) return false;
  int last = kDays[month];
  // Two-digit years carry no century, so every fourth one is leap: 24 gives February 29 days, 23
  // gives 28, and 00 counts as leap.
  if (month == 2 && year % 4 == 0) last = 29;
  return day >= 1 && day <= last;
}

}  // namespace vek::entry

namespace vek {
namespace {

// "Mar 15/2026": the month's three letters, the day under the day prompt.
std::string shown_date(const Date& d) {
  // Eleven blanks match the width of a shown date.
  if (d.empty()) return std::string(11, ' ');
  return month_name(d.month()).substr(0, 3) + " " + strzero(d.day(), 2) + "/" +
         strzero(d.year(), 4);
}

void ask_day(int row) {
  State& s = st();
  Console& c = con();
  c.say(row, 47, "Fecha:");
  c.say(row, 53, shown_date(s.OFECHA));
  // With no date yet the proposal is 0, which valid_day refuses, so a day must be typed.
  Amount day = Amount::of(s.OFECHA.empty() ? 0 : s.OFECHA.day());
  Fields f;
  f.add(row, 57, day, "99").valid([&] {
    return entry::valid_day(s.MES, s.ANO, static_cast<int>(day.whole()));
  });
  // The proposed day is checked too: a field left unchanged passes its check.
  do c.read(f);
  while (!entry::valid_day(s.MES, s.ANO, static_cast<int>(day.whole())));
  s.DIA = static_cast<int>(day.whole());
}

}  // namespace

void FECHAS() { ask_day(6); }

void FECHASD() { ask_day(9); }

}  // namespace vek
