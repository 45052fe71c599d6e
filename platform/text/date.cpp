// Calendar dates as a day count (civil-from-days arithmetic), so a month's
// first day, day differences and weekday need no tables.
#include <cstdio>

#include "platform/text/text.h"

namespace vek {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int32_t days_from_civil(int y, int m, int d) {
  // Years are counted from March, so the leap day falls at the end and January and February belong
  // to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down; yoe then
  // stays within 0 to 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Month lengths from March follow a pattern of 153 days in five months: April gives (153 * 1 +
  // 2) / 5 = 31 days before its first.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int32_t>(doe) - 719468;
}

void civil_from_days(int32_t z, int& y, int& m, int& d) {
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. On the last day of an era, doe 146096, this
  // gives 145999 / 365 = 399; without the final term it would reach 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe) + era * 400 + (m <= 2);
}

// Offset that makes 0000-03-01 day 1, leaving 0 for the empty date.
constexpr int32_t kOffset = 719469;

bool digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

int Date::days_in_month(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

Date Date::ymd(int y, int m, int d) {
  Date r;
  // A month out of range needs no test of its own: days_in_month() returns 0 for it, so no day
  // passes. The earliest date accepted, 0001-01-01, is stored as 307, clear of the 0 that means
  // empty.
  if (y < 1 || y > 9999 || d < 1 || d > days_in_month(y, m)) return r;
  r.days_ = days_from_civil(y, m, d) + kOffset;
  return r;
}

Date Date::parse_mdy(std::string_view s) {
  int m, d, y;
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return Date();
  if (!digits(s, 0, 2, m) || !digits(s, 3, 2, d) || !digits(s, 6, 4, y)) return Date();
  return ymd(y, m, d);
}

Date Date::parse_dmy(std::string_view s) {
  int m, d, y;
  if (s.size() != 10 || s[2] != '/' || s[5] != '/') return Date();
  if (!digits(s, 0, 2, d) || !digits(s, 3, 2, m) || !digits(s, 6, 4, y)) return Date();
  return ymd(y, m, d);
}

Date Date::parse_dtos(std::string_view s) {
  int y, m, d;
  // digits() checks its own bounds, so short text fails there; the size test turns away longer
  // text.
  if (!digits(s, 0, 4, y) || !digits(s, 4, 2, m) || !digits(s, 6, 2, d) || s.size() != 8) return Date();
  return ymd(y, m, d);
}

int Date::year() const {
  int y, m, d;
  if (empty()) return 0;
  civil_from_days(days_ - kOffset, y, m, d);
  return y;
}

int Date::month() const {
  int y, m, d;
  if (empty()) return 0;
  civil_from_days(days_ - kOffset, y, m, d);
  return m;
}

int Date::day() const {
  int y, m, d;
  if (empty()) return 0;
  civil_from_days(days_ - kOffset, y, m, d);
  return d;
}

int Date::dow() const {
  if (empty()) return 0;
  int32_t z = days_ - kOffset;  // 1970-01-01 was a Thursday
  // The remainder is negative before 1970, hence the added 7. Day 0 gives 11 % 7 + 1 = 5,
  // Thursday, and day -1 gives 10 % 7 + 1 = 4, Wednesday.
  return ((z % 7) + 7 + 4) % 7 + 1;
}

Date Date::plus_days(int n) const {
  if (empty()) return *this;
  Date r;
  r.days_ = days_ + n;
  // A result before 0000-03-01 collapses to the empty date, so days_ is not left negative.
  if (r.days_ <= 0) r.days_ = 0;
  return r;
}

std::string Date::dmy() const {
  // Ten characters, as wide as a filled date; the parsers read it back as the empty date.
  if (empty()) return "  /  /    ";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day(), month(), year());
  return buf;
}

std::string Date::mdy() const {
  if (empty()) return "  /  /    ";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", month(), day(), year());
  return buf;
}

std::string Date::dtos() const {
  if (empty()) return "        ";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year(), month(), day());
  return buf;
}

}  // namespace vek
