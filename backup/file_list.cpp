/*
 * Builds and recognises the names of a company-year's files, and turns years between two and four
 * digits. The builders check their codes and throw before joining any text, so a bad code cannot
 * end up in a path. years_of() works the other way, from the names in a folder back to the years
 * they stand for.
 */
#include "backup/file_list.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/text/text.h"

namespace vek::backup {
namespace {

constexpr const char* kYearlyTables[] = {"HE", "HF", "HH", "HI", "HM", "HN", "HP", "HS", "HT", "HU", "HV", "HY"};
constexpr const char* kMonthlyTables[] = {"HA", "HB", "HC", "HO"};
constexpr const char* kMonthlyIndexes[] = {"HC", "HO"};
// H1 and H2 are index prefixes without a table of the same prefix, so an index cannot be paired
// with its table by prefix alone.
constexpr const char* kYearlyIndexes[] = {"H1", "H2", "HI", "HM", "HN", "HS", "HV", "HY"};

// True for an empty text as well; valid_year() tests the length first.
bool digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void check(std::string_view company, std::string_view year) {
  if (!valid_company(company)) throw std::invalid_argument("company code must be two letters or digits");
  if (!valid_year(year)) throw std::invalid_argument("year must be two digits");
}

}  // namespace

// Compares plain character ranges, independent of the locale. Lower case is refused, not
// converted: "a1" fails and "A1" passes.
bool valid_company(std::string_view code) {
  return code.size() == 2 &&
         std::all_of(code.begin(), code.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

bool valid_year(std::string_view yy) { return yy.size() == 2 && digits(yy); }

std::vector<std::string> ARCHIVO(std::string_view company, std::string_view year) {
  check(company, year);
  const std::string cy = std::string(company) + std::string(year);
  std::vector<std::string> names;
  names.reserve(kListSize);
  for (const char* p : kYearlyTables) names.push_back(p + cy + ".DBF");
  for (const char* p : kMonthlyTables)
    for (int m = 1; m <= 13; ++m) names.push_back(p + cy + strzero(m, 2) + ".DBF");
  for (const char* p : kMonthlyIndexes)
    for (int m = 1; m <= 13; ++m) names.push_back(p + cy + strzero(m, 2) + ".NTX");
  // The loops add 12, 52, 26 and 8 names, which must stay equal to kListSize when a prefix is
  // added or removed.
  for (const char* p : kYearlyIndexes) names.push_back(p + cy + ".NTX");
  return names;
}

std::string archive_name(std::string_view company, std::string_view year) {
  check(company, year);
  return "H" + std::string(company) + "ANO" + std::string(year) + ".ZIP";
}

std::string master_name(std::string_view company, std::string_view year) {
  check(company, year);
  return "HM" + std::string(company) + std::string(year) + ".DBF";
}

int four_digit_year(std::string_view yy) {
  if (!valid_year(yy)) throw std::invalid_argument("year must be two digits");
  int n = (yy[0] - '0') * 10 + (yy[1] - '0');
  return n >= 90 ? 1900 + n : 2000 + n;
}

// The second remainder keeps a negative number within 00..99: -1 gives 99.
std::string two_digit_year(int yyyy) { return strzero(((yyyy % 100) + 100) % 100, 2); }

// A bad company code or a folder that cannot be read gives an empty list, not an exception. The
// name is put in upper case before comparing, so ht0126.dbf counts for company 01 as 2026.
std::vector<int> years_of(const std::string& folder, std::string_view company) {
  std::vector<int> years;
  if (!valid_company(company)) return years;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = upper(e.path().filename().string());
    // HT + company + yy + ".DBF": exactly ten characters.
    if (name.size() != 10 || name.compare(0, 2, "HT") != 0 || name.compare(2, 2, company) != 0 ||
        name.compare(6, 4, ".DBF") != 0 || !valid_year(std::string_view(name).substr(4, 2)))
      continue;
    if (!e.is_regular_file(ec)) continue;
    years.push_back(four_digit_year(std::string_view(name).substr(4, 2)));
  }
  // Sorted as full years, since two digits would put 99 after 26 although 1999 comes before 2026.
  // Names that differ only in case can give the same year twice, hence the unique step.
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

std::string safety_name(int n) {
  if (n < 1 || n > 9999) throw std::invalid_argument("safety archive number outside 1..9999");
  return "ARCH" + strzero(n, 4) + ".ZIP";
}

}  // namespace vek::backup
