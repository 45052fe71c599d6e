// Byte-order strings. Upper-casing touches ASCII only: accented CP850
// letters keep their case, as the stored codes and sorted keys expect.
#include <algorithm>
#include <cstring>

#include "platform/text/text.h"

namespace vek {

// Plain byte ranges keep the result independent of the locale and leave bytes from 0x80 up alone.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string rtrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string ltrim(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string trim(std::string_view s) { return ltrim(rtrim(s)); }

// The result is exactly `width` bytes: the cut keeps the left end, and resize() fills what is
// short.
std::string padr(std::string_view s, size_t width, char fill) {
  std::string out(s.substr(0, width));
  out.resize(width, fill);
  return out;
}

std::string padl(std::string_view s, size_t width, char fill) {
  // Text that is too long keeps its left end, so "12345" in 3 gives "123". For numbers that would
  // be a wrong value, which is why str_int() and strzero() test the length first.
  if (s.size() >= width) return std::string(s.substr(0, width));
  return std::string(width - s.size(), fill) + std::string(s);
}

std::string padc(std::string_view s, size_t width, char fill) {
  if (s.size() >= width) return std::string(s.substr(0, width));
  // An odd blank goes to the right: "ab" in 5 gets one before and two after.
  size_t left = (width - s.size()) / 2;
  return std::string(left, fill) + std::string(s) + std::string(width - s.size() - left, fill);
}

std::string repl(char c, size_t n) { return std::string(n, c); }

std::vector<std::string> wrap(std::string_view s, size_t width) {
  std::vector<std::string> rows;
  // A zero width would take no bytes per row and the loop would not end.
  if (width == 0) return rows;
  while (!s.empty()) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    // Reached when only trailing blanks were left; they make no row of their own.
    if (s.empty()) break;
    // The search includes the byte just past the row, so "abc def" in 3 breaks after the full
    // "abc".
    size_t take = s.size() <= width ? s.size() : s.rfind(' ', width);
    if (take == std::string_view::npos || take == 0) take = std::min(width, s.size());
    rows.emplace_back(rtrim(s.substr(0, take)));
    s.remove_prefix(take);
  }
  return rows;
}

int compare_bytes(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  // memcmp compares unsigned bytes, so accented letters sort after ASCII. When the common part is
  // equal, the shorter string comes first.
  int r = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (r != 0) return r < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size();
}

bool eq_rhs(std::string_view a, std::string_view b) {
  return a.size() >= b.size() && a.compare(0, b.size(), b) == 0;
}

bool ge_rhs(std::string_view a, std::string_view b) {
  // Cutting a to the bound's length matters most for upper bounds: "1105" passes le_rhs() against
  // "11", so between_rhs() with "11" at both ends accepts codes that begin with 11.
  return compare_bytes(a.substr(0, b.size()), b) >= 0;
}

bool le_rhs(std::string_view a, std::string_view b) {
  return compare_bytes(a.substr(0, b.size()), b) <= 0;
}

bool between_rhs(std::string_view a, std::string_view lo, std::string_view hi) {
  return ge_rhs(a, lo) && le_rhs(a, hi);
}

bool is_alnum_code(std::string_view s, size_t width) {
  if (s.size() != width) return false;
  for (char c : s) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  }
  return true;
}

}  // namespace vek
