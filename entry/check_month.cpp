/*
 * Rebuilds, from one pass over the month's journal lines, the amounts and line counts that the
 * stored tables should hold, and returns each disagreement as a Difference. Codes are first read
 * into memory, so the pass can ask which rows a line reaches without moving through the other
 * tables. Each line feeds the account and centre expectations, the third-party counts and the
 * month's sum. Only after the whole pass are those compared with the stored rows, because a total
 * is meaningless until its last line is added. Results come out in a fixed order: accounts,
 * centres, third parties, control totals.
 */
#include "entry/check_month.h"

#include <map>
#include <optional>
#include <set>

#include "catalog/codes.h"
#include "catalog/reach.h"

namespace vek::entry {

namespace {

using table::Table;

struct Pair {
  Amount debit, credit;
  void add(const Pair& o) {
    debit += o.debit;
    credit += o.credit;
  }
};

// Codes that must exist (posting rows) and codes whose totals count only
// when their row exists (level rows).
struct Expected {
  std::map<std::string, Pair> totals;
  std::set<std::string> required;
  // Amounts accumulate whether or not the row must exist. Once any line marks a code as required
  // it stays required, even if later lines reach it as optional.
  void add(const std::string& code, const Pair& p, bool must_exist) {
    totals[code].add(p);
    if (must_exist) required.insert(code);
  }
};

std::set<std::string> codes_of(Table& t, const char* field) {
  std::set<std::string> out;
  t.for_each({}, [&](Table& r) { out.insert(r.c(field)); });
  return out;
}

// The accounts master as the rule of catalog/reach.h reads it, read once.
std::map<std::string, catalog::AccountRow> accounts_of(Table& master) {
  std::map<std::string, catalog::AccountRow> out;
  master.for_each({}, [&](Table& r) { out[r.c("HMCODIGO")] = {r.c("HMCUENTA"), r.c("HMN") == "S"}; });
  return out;
}

// Walks the stored rows rather than the expected ones, so an expected total with no row is passed
// over unless its code is in e.required.
void compare_rows(Table& t, const char* alias, const char* code_field, const Expected& e, const std::string& mes,
                  std::vector<Difference>& out) {
  const std::string dcol = catalog::debit_column(mes), ccol = catalog::credit_column(mes);
  std::set<std::string> seen;
  t.for_each({}, [&](Table& r) {
    const std::string code = r.c(code_field);
    seen.insert(code);
    auto it = e.totals.find(code);
    // A row no line reached is expected to hold zero: with 500.00 stored and no movement, it is
    // reported as stored 500.00, expected 0.
    Pair want = it == e.totals.end() ? Pair{} : it->second;
    // Debit and credit are reported separately under their own column name, which
    // require_agreement in entry/correction.cpp uses to ignore columns a correction does not
    // touch.
    if (r.n(dcol) != want.debit) out.push_back({alias, code, dcol, r.n(dcol), want.debit});
    if (r.n(ccol) != want.credit) out.push_back({alias, code, ccol, r.n(ccol), want.credit});
  });
  // An empty field is the mark of a missing row. Required is a set, so the row is reported once
  // however many lines reached it.
  for (const std::string& code : e.required)
    if (!seen.count(code)) out.push_back({alias, code, "", Amount(), Amount()});
}

}  // namespace

std::vector<Difference> check_month(table::Workspace& ws, std::string_view mes_in) {
  const std::string mes(mes_in);
  // HMOV, HMAE, HTER and HVRF must be open before the call; only the centres table is tested for
  // absence.
  Table& mov = *ws.find("HMOV");
  Table& master = *ws.find("HMAE");
  Table* centres = ws.find("HCTO");
  Table& thirds = *ws.find("HTER");
  Table& totals = *ws.find("HVRF");

  const std::map<std::string, catalog::AccountRow> accounts = accounts_of(master);
  const catalog::FindAccount find = [&](const std::string& code) -> std::optional<catalog::AccountRow> {
    auto it = accounts.find(code);
    if (it == accounts.end()) return std::nullopt;
    return it->second;
  };
  const std::set<std::string> centre_rows = centres ? codes_of(*centres, "HSCODIGO") : std::set<std::string>{};
  const std::set<std::string> third_codes = codes_of(thirds, "HTCODIGO");

  // What the movement says each row holds: the rows a posting creates
  // must exist, the others count where they exist.
  Expected acc, cen;
  std::map<std::string, long> counts;
  Pair month;
  mov.for_each({}, [&](Table& m) {
    const Pair p{m.n("HODEBIT"), m.n("HOCREDI")};
    month.add(p);
    // Without a centres table each line is treated as having a blank centre, as reached_rows in
    // entry/correction.cpp does.
    const std::string centre = centres ? catalog::centre_of_movement(m.c("HOCTO")) : "  ";
    for (const catalog::ReachedRow& r : catalog::rows_reached({m.c("HOCODIGO"), centre, "", std::nullopt}, find)) {
      switch (r.book) {
        case catalog::Book::ThirdParties:
          if (third_codes.count(r.code)) ++counts[r.code];
          break;
        case catalog::Book::Accounts:
          acc.add(r.code, p, r.create);
          break;
        case catalog::Book::Centres:
          // An optional centre row that is not stored is dropped here. An optional account row
          // goes into the totals anyway, and compare_rows does not look it up when the row is
          // absent.
          if (r.create || centre_rows.count(r.code)) cen.add(r.code, p, r.create);
          break;
      }
    }
  });

  std::vector<Difference> out;
  compare_rows(master, "HMAE", "HMCODIGO", acc, mes, out);
  if (centres) compare_rows(*centres, "HCTO", "HSCODIGO", cen, mes, out);

  const std::string ncol = catalog::counter_column(mes);
  thirds.for_each({}, [&](Table& t) {
    const std::string code = t.c("HTCODIGO");
    auto it = counts.find(code);
    // A third party with no lines this month is expected to have a counter of zero, so a leftover
    // count is reported.
    Amount want = Amount::of(it == counts.end() ? 0 : it->second);
    if (t.n(ncol) != want) out.push_back({"HTER", code, ncol, t.n(ncol), want});
  });

  if (totals.order() != 1) totals.set_order(1);
  if (totals.seek_exact(mes)) {
    if (totals.n("HDEBITO") != month.debit) out.push_back({"HVRF", mes, "HDEBITO", totals.n("HDEBITO"), month.debit});
    if (totals.n("HCREDIT") != month.credit) out.push_back({"HVRF", mes, "HCREDIT", totals.n("HCREDIT"), month.credit});
  } else if (!month.debit.is_zero() || !month.credit.is_zero()) {
    out.push_back({"HVRF", mes, "", Amount(), Amount()});
  }
  return out;
}

std::string describe(const Difference& d) {
  // For example, table HVRF, code 03 and an empty field give "HVRF 03: row missing".
  if (d.field.empty()) return d.table + " " + rtrim(d.code) + ": row missing";
  return d.table + " " + rtrim(d.code) + " " + d.field + ": stored " + d.stored.str() + ", from the movement " +
         d.expected.str();
}

}  // namespace vek::entry
