/*
 * Turns a cost-centre row into what reports and ledgers need: its kind, its printed code, its
 * amounts for a span of months, and the keys and bounds used to find it. Everything about a code
 * starts from the place of its "*", so printing and the level tests rest on one reading of the
 * shape. Amounts and the activity test share one table of month column names, indexed by month
 * number.
 */
#include "costbudget/centre_rows.h"

#include <array>

#include "catalog/centres.h"
#include "catalog/codes.h"
#include "ledgers/auxiliary.h"

namespace vek::costbudget {

Kind kind_of(std::string_view code) {
  const int at = catalog::centre_marker(code);
  // The place counts from 1, so as an index it lands on the character after the "*". A code ending
  // at its "*" reads as followed by a blank, hence a title.
  const char next = static_cast<size_t>(at) < code.size() ? code[static_cast<size_t>(at)] : ' ';
  switch (at) {
    case 2: return Kind::Group;
    case 3: return Kind::Centre;
    case 4: return Kind::Class;
    case 5: return Kind::AccountGroup;
    case 7: return Kind::Account;
    case 9: return next == '-' ? Kind::SubAccountThird : next == ' ' ? Kind::SubAccount : Kind::Other;
    case 11: return next == '-' ? Kind::AuxiliaryThird : next == ' ' ? Kind::Auxiliary : Kind::Other;
    default: return Kind::Other;
  }
}

bool is_third_party(Kind k) { return k == Kind::SubAccountThird || k == Kind::AuxiliaryThird; }

bool is_level(Kind k) {
  return k == Kind::Group || k == Kind::Centre || k == Kind::Class || k == Kind::AccountGroup || k == Kind::Account;
}

std::string printed_code(std::string_view code) {
  const std::string part = catalog::centre_classification(code);
  switch (kind_of(code)) {
    case Kind::SubAccountThird: return part + "-  " + std::string(code.substr(12, 10));
    case Kind::AuxiliaryThird: return part + "-" + std::string(code.substr(12, 10));
    default: return part;
  }
}

namespace {

// The month columns' names, made once: a report reads them for every row.
struct Columns {
  // Fourteen slots let months 1 to 13 index directly; slot 0 stays empty.
  std::array<std::string, 14> debit, credit;
  Columns() {
    for (int m = 1; m <= 13; ++m) {
      debit[static_cast<size_t>(m)] = catalog::debit_column(catalog::period_text(m));
      credit[static_cast<size_t>(m)] = catalog::credit_column(catalog::period_text(m));
    }
  }
};
const Columns& columns() {
  static const Columns c;
  return c;
}

}  // namespace

Amounts amounts_of(const table::Table& row, int first, int last) {
  const Columns& c = columns();
  Amounts a;
  a.before = row.n("HMSALDOS");
  // With opening 100, a debit of 50 in month 1 and a credit of 30 in month 2, asking for 2..2
  // gives before 150, credits 30, after 120.
  for (int m = 1; m < first; ++m) a.before += row.n(c.debit[static_cast<size_t>(m)]) - row.n(c.credit[static_cast<size_t>(m)]);
  for (int m = first; m <= last; ++m) {
    a.debits += row.n(c.debit[static_cast<size_t>(m)]);
    a.credits += row.n(c.credit[static_cast<size_t>(m)]);
  }
  a.after = a.before + a.debits - a.credits;
  return a;
}

bool has_activity(const table::Table& row, int period) {
  const Columns& c = columns();
  Amount sum = row.n("HMSALDOS");
  // Without the sign change, an opening of -50 and a debit of 50 would cancel and the row would
  // drop out.
  if (sum < Amount()) sum = -sum;
  for (int m = 1; m <= period; ++m) sum += row.n(c.debit[static_cast<size_t>(m)]) + row.n(c.credit[static_cast<size_t>(m)]);
  return !sum.is_zero();
}

std::string posting_key(std::string_view code, std::string_view third) {
  // Both lengths fill 12 characters, so the number starts at index 12, where printed_code reads
  // it.
  const std::string digits = trim(code);
  const std::string number = trim(third).empty() ? std::string(10, ' ') : padl(trim(third), 10);
  return padr(digits + (digits.size() <= 8 ? "*-  " : "*-"), 12) + number;
}

bool at_least(std::string_view code, std::string_view bound) {
  // A code shorter than the bound is compared whole: "10*" falls below "1011" because "*" sorts
  // before digits.
  return code.substr(0, bound.size()) >= bound;
}

bool at_most(std::string_view code, std::string_view bound) {
  return code.substr(0, bound.size()) <= bound;
}

std::string month_name_of(int period) { return ledgers::period_name(period); }

}  // namespace vek::costbudget
