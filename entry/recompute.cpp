/*
 * Recomputes a month's account, cost-centre, third-party and control totals from its journal lines
 * and lists the stored figures that disagree. check_month gathers the codes that exist, sums the
 * lines into two Expected sets, one for the accounts and one for the centres, and has compare_rows
 * set each against its table. The third-party counters and the control row are compared in
 * check_month itself. A Difference with an empty field stands for a missing row, and describe
 * words it so.
 */
#include "entry/recompute.h"

#include <map>
#include <set>

#include "catalog/codes.h"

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
  // A code once required stays required, whatever later calls pass. Without must_exist the amounts
  // are still summed, but a missing row goes unreported.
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

std::string code20(std::string s) { return padr(s, catalog::kCodeWidth); }

// The level codes of a posting code whose rows exist; the auxiliary level
// of a sub-account's line never matches ("110505*-*").
std::vector<std::string> existing_levels(const std::string& code, const std::set<std::string>& accounts) {
  std::vector<std::string> out;
  for (int lev = 1; lev <= catalog::kLevels; ++lev) {
    // For a code starting "11050501*-" the candidates are 1*, 11*, 1105*, 110505* and 11050501*.
    // Padding to the full code width lets them equal the stored field; trimming first keeps blanks
    // from standing before the star.
    std::string c = code20(rtrim(code.substr(0, catalog::level_digits(lev))) + "*");
    if (accounts.count(c)) out.push_back(c);
  }
  return out;
}

// Leaves the master in order 1 with its cursor moved, so it must not run inside a scan of the
// master.
bool sub_account_has_auxiliaries(Table& master, const std::string& code) {
  if (master.order() != 1) master.set_order(1);
  return master.seek_exact(code.substr(0, 6) + "*") && master.c("HMN") == "S";
}

void compare_rows(Table& t, const char* alias, const char* code_field, const Expected& e, const std::string& mes,
                  std::vector<Difference>& out) {
  const std::string dcol = catalog::debit_column(mes), ccol = catalog::credit_column(mes);
  std::set<std::string> seen;
  t.for_each({}, [&](Table& r) {
    const std::string code = r.c(code_field);
    seen.insert(code);
    auto it = e.totals.find(code);
    // A row that no line reaches is expected at zero, so an amount left in it is reported.
    Pair want = it == e.totals.end() ? Pair{} : it->second;
    if (r.n(dcol) != want.debit) out.push_back({alias, code, dcol, r.n(dcol), want.debit});
    if (r.n(ccol) != want.credit) out.push_back({alias, code, ccol, r.n(ccol), want.credit});
  });
  // The scan meets only rows that exist, so required codes it never saw need this second pass.
  for (const std::string& code : e.required)
    if (!seen.count(code)) out.push_back({alias, code, "", Amount(), Amount()});
}

}  // namespace

std::vector<Difference> check_month(table::Workspace& ws, std::string_view mes_in) {
  const std::string mes(mes_in);
  // These areas are dereferenced untested and must be open; only the centres' pointer is tested.
  Table& mov = *ws.find("HMOV");
  Table& master = *ws.find("HMAE");
  Table* centres = ws.find("HCTO");
  Table& thirds = *ws.find("HTER");
  Table& totals = *ws.find("HVRF");

  const std::set<std::string> accounts = codes_of(master, "HMCODIGO");
  const std::set<std::string> centre_rows = centres ? codes_of(*centres, "HSCODIGO") : std::set<std::string>{};
  const std::set<std::string> third_codes = codes_of(thirds, "HTCODIGO");

  Expected acc, cen;
  std::map<std::string, long> counts;
  Pair month;
  std::map<std::string, bool> auxiliaries;  // sub-account -> HMN "S"
  std::vector<std::pair<std::string, std::pair<std::string, Pair>>> lines;  // code, centre, amounts
  mov.for_each({}, [&](Table& m) {
    const std::string code = m.c("HOCODIGO");
    const Pair p{m.n("HODEBIT"), m.n("HOCREDI")};
    month.add(p);
    lines.push_back({code, {m.c("HOCTO").substr(0, 2), p}});
  });
  for (auto& [code, rest] : lines) {
    const auto& [centre, p] = rest;
    const std::vector<std::string> levels = existing_levels(code, accounts);
    for (const std::string& lev : levels) acc.add(lev, p, false);
    acc.add(code, p, true);
    const std::string third = code.substr(catalog::kAccountPart, catalog::kThirdPartyWidth);
    // A third party outside the table has no counter to compare, so its lines are not counted.
    if (third_codes.count(third)) ++counts[third];
    if (centre == "  ") continue;
    std::string own = catalog::centre_level_code(centre);
    if (centre_rows.count(own)) cen.add(own, p, false);
    // The answer is kept for each six-digit sub-account, so the master is searched once for each,
    // not once a line.
    auto aux = auxiliaries.find(code.substr(0, 6));
    if (aux == auxiliaries.end())
      aux = auxiliaries.emplace(code.substr(0, 6), sub_account_has_auxiliaries(master, code)).first;
    for (const std::string& lev : levels) {
      // Nine characters are an auxiliary level: eight digits and the star. Under a sub-account not
      // marked "S", 11050501* is skipped for the centre while 110505* still counts.
      if (rtrim(lev).size() == 9 && !aux->second) continue;
      // The level exists among the accounts, but the centre's copy may not, so it is required:
      // centre "A1" with 1105* needs a row "A11105*".
      cen.add(centre + lev, p, true);
    }
    cen.add(centre + code, p, true);
  }

  std::vector<Difference> out;
  compare_rows(master, "HMAE", "HMCODIGO", acc, mes, out);
  if (centres) compare_rows(*centres, "HCTO", "HSCODIGO", cen, mes, out);

  const std::string ncol = catalog::counter_column(mes);
  thirds.for_each({}, [&](Table& t) {
    const std::string code = t.c("HTCODIGO");
    auto it = counts.find(code);
    Amount want = Amount::of(it == counts.end() ? 0 : it->second);
    if (t.n(ncol) != want) out.push_back({"HTER", code, ncol, t.n(ncol), want});
  });

  if (totals.order() != 1) totals.set_order(1);
  if (totals.seek_exact(mes)) {
    if (totals.n("HDEBITO") != month.debit) out.push_back({"HVRF", mes, "HDEBITO", totals.n("HDEBITO"), month.debit});
    if (totals.n("HCREDIT") != month.credit) out.push_back({"HVRF", mes, "HCREDIT", totals.n("HCREDIT"), month.credit});
  } else if (!month.debit.is_zero() || !month.credit.is_zero()) {
    // A missing control row matters only when the month's debit or credit is not zero; an empty
    // month agrees without one.
    out.push_back({"HVRF", mes, "", Amount(), Amount()});
  }
  return out;
}

std::string describe(const Difference& d) {
  if (d.field.empty()) return d.table + " " + rtrim(d.code) + ": row missing";
  return d.table + " " + rtrim(d.code) + " " + d.field + ": stored " + d.stored.str() + ", from the movement " +
         d.expected.str();
}

}  // namespace vek::entry
