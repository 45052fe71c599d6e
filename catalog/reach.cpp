/*
 * Turns one journal line into an ordered list of the rows it touches in the accounts, third-party
 * and cost-centre books, writing nothing itself. The accounts master is consulted through the
 * lookup passed in; find_in builds one over an open table. The account levels found first decide
 * which centre levels follow.
 */
#include "catalog/reach.h"

#include <algorithm>

#include "catalog/codes.h"
#include "platform/text/text.h"

namespace vek::catalog {
namespace {

bool digits_only(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The centre's auxiliary-level row: as the line says, or the sub-account's flag.
bool auxiliary_centre(const LineAccount& line, const FindAccount& find) {
  // A caller's explicit false wins too; with nothing said, a missing sub-account row counts as
  // having no auxiliaries.
  if (line.auxiliary_centre) return *line.auxiliary_centre;
  const std::optional<AccountRow> sub = find(padr(line.code.substr(0, 6) + "*", kCodeWidth));
  return sub && sub->auxiliaries;
}

}  // namespace

bool is_auxiliary_posting(std::string_view code) { return code.size() > 8 && code[8] == '*'; }

std::vector<std::string> level_codes(std::string_view code) {
  std::vector<std::string> out;
  const int levels = is_auxiliary_posting(code) ? kLevels : kLevels - 1;
  for (int lev = 1; lev <= levels; ++lev)
    out.push_back(padr(std::string(code.substr(0, level_digits(lev))) + "*", kCodeWidth));
  return out;
}

std::string to_posting_form(std::string_view given) {
  const std::string code = padr(given, kCodeWidth);
  const std::string p78 = code.substr(6, 2);
  // "11050501" has "01" in positions 7-8 and keeps eight digits; a short "1105" is padded with
  // blanks, fails the digit test and gives "".
  const std::string digits = code.substr(0, (p78 == "  " || p78 == "*-") ? 6 : 8);
  if (!digits_only(digits)) return "";
  return padr(digits + "*-", kAccountPart) + code.substr(kAccountPart, kThirdPartyWidth);
}

std::vector<ReachedRow> rows_reached(const LineAccount& line, const FindAccount& find) {
  using Kind = ReachedRow::Kind;
  std::vector<ReachedRow> rows;
  std::vector<ReachedRow> levels;
  int lev = 0;
  for (const std::string& code : level_codes(line.code)) {
    // Counted before the lookup, so a missing "11*" still leaves "1105*" as level 3.
    ++lev;
    if (std::optional<AccountRow> row = find(code))
      levels.push_back({Book::Accounts, Kind::Level, code, false, row->name, lev});
  }
  rows = levels;
  rows.push_back({Book::Accounts, Kind::Posting, line.code, true, line.third_name});
  rows.push_back({Book::ThirdParties, Kind::ThirdParty, third_party_of(line.code), false, ""});
  const std::string centre = padr(line.centre.substr(0, std::min<size_t>(line.centre.size(), 2)), 2);
  if (centre == "  ") return rows;
  rows.push_back({Book::Centres, Kind::CentreOwn, centre_level_code(centre), false, ""});
  const bool auxiliary = auxiliary_centre(line, find);
  for (const ReachedRow& l : levels) {
    // For 11050501 this drops just the centre's level row; its posting row is still added below.
    if (l.level == kLevels && !auxiliary) continue;
    rows.push_back({Book::Centres, Kind::CentreLevel, centre_row_code(centre, l.code), true, l.name, l.level});
  }
  rows.push_back({Book::Centres, Kind::CentrePosting, centre_row_code(centre, line.code), true, line.third_name});
  return rows;
}

FindAccount find_in(table::Table& master) {
  // Holds `master` by reference, so the table must outlive the lookup; a call moves its current
  // record and leaves order 1 selected.
  return [&master](const std::string& code) -> std::optional<AccountRow> {
    if (master.order() != 1) master.set_order(1);
    if (!master.seek_exact(code)) return std::nullopt;
    return AccountRow{master.c("HMCUENTA"), master.c("HMN") == "S"};
  };
}

}  // namespace vek::catalog
