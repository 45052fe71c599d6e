/*
 * Keeps a year's opening balances, held in HMSALDOS of the accounts master HMAE, in step with the
 * control row of HVRF. Each writing function first looks up what it needs and refuses if that is
 * missing, then makes its changes inside one catalog::locked_write call. Entering adds an amount
 * at several levels of the chart, unifying gathers a sub-account's balance on one row, and
 * carrying rebuilds the opening balances from last year's tables. compare_years supplies the
 * checks and the third parties that carry_opening works from. The reset and the carry both use
 * set_control_from_chart, which must run once the class rows are final.
 */
#include "yearend/opening_balances.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "catalog/codes.h"
#include "catalog/reach.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/state.h"
#include "yearend/year_close.h"

namespace vek::yearend {
namespace {

using catalog::Outcome;
using table::Table;

constexpr const char* kControlRow = "00";

Table& area(const char* alias) { return db().at(alias); }

// The star must come right after a single character: "1*" is a class row, "11*" and "110505*" are
// not.
bool class_row(const std::string& code) { return code.size() > 1 && code[1] == '*'; }

// Adds class rows only, because the same balance is repeated at the levels below: 1,000.00 on
// 110505 also stands in 1*, 11* and 1105*, and adding every row would count it several times.
Amount class_rows_sum(Table& master) {
  Amount s;
  KeptOrders keep{&master};
  master.set_order(0);
  for (master.go_top(); !master.eof(); master.skip())
    if (class_row(master.c("HMCODIGO"))) s += master.n("HMSALDOS");
  return s;
}

// The control row, current; false when the table has none.
bool seek_control(Table& v) {
  v.set_order(0);
  return v.locate([](const Table& r) { return r.c("HMES") == kControlRow; });
}

Outcome missing_control(const Table& v) {
  return Outcome::refused(L("No existe el registro 00 en ") + std::filesystem::path(v.path()).filename().string());
}

// Under the group: the control row set from the class rows.
Outcome set_control_from_chart() {
  // The net goes to one side and the other is cleared: a sum of 500.00 gives debits 500.00 and
  // credits zero, a sum of -500.00 gives debits zero and credits 500.00. A zero sum clears both.
  Table& v = area("HVRF");
  if (!seek_control(v)) return missing_control(v);
  const Amount s = class_rows_sum(area("HMAE"));
  v.put("HDEBITO", s > Amount() ? s : Amount());
  v.put("HCREDIT", s > Amount() ? Amount() : -s);
  return {};
}

void append(Table& t) {
  if (!t.append_blank()) throw table::TableError(t.path(), "no se pudo agregar un registro");
}

// The row of a whole code, appended with `name` when missing.
void row_of(Table& master, const std::string& code, const std::string& name) {
  if (master.seek_exact(code)) return;
  append(master);
  master.put("HMCODIGO", code);
  master.put("HMCUENTA", name);
}

// Opening balance plus debits less credits of periods 1 to 13: an opening of 1,000.00, debits of
// 300.00 in period 03 and credits of 200.00 in period 13 close at 1,100.00.
Amount closing_balance(const Table& t) {
  Amount b = t.n("HMSALDOS");
  for (int p = 1; p <= 13; ++p) {
    const std::string mes = catalog::period_text(p);
    b += t.n(catalog::debit_column(mes)) - t.n(catalog::credit_column(mes));
  }
  return b;
}

bool carried_class(char k) { return k == '1' || k == '2' || k == '3' || k == '8' || k == '9'; }
bool compared_class(char k) { return k == '1' || k == '2' || k == '3'; }

// Last year's rows in code order: (code, record number).
std::vector<std::pair<std::string, uint32_t>> rows_in_order(Table& t) {
  // Read in record order and sorted in memory, so last year's table needs no index attached. Equal
  // codes stay together, lowest record number first.
  std::vector<std::pair<std::string, uint32_t>> out;
  t.set_order(0);
  for (t.go_top(); !t.eof(); t.skip()) out.emplace_back(t.c("HMCODIGO"), t.recno());
  std::sort(out.begin(), out.end());
  return out;
}

// When a number occurs twice, emplace keeps the first record, so that is the one later copied.
std::map<std::string, uint32_t> thirds_by_number(Table& t) {
  std::map<std::string, uint32_t> out;
  t.set_order(0);
  for (t.go_top(); !t.eof(); t.skip()) out.emplace(t.c("HTCODIGO"), t.recno());
  return out;
}

}  // namespace

OpeningControl opening_control() {
  Table& v = area("HVRF");
  KeptOrders keep{&v};
  if (!seek_control(v)) return {};
  return {v.n("HDEBITO"), v.n("HCREDIT")};
}

Outcome reset_opening_control() {
  Table& v = area("HVRF");
  KeptOrders keep{&v};
  if (!seek_control(v)) return missing_control(v);
  return catalog::locked_write({&v}, set_control_from_chart);
}

Outcome enter_opening(const OpeningEntry& e) {
  Table& master = area("HMAE");
  Table& v = area("HVRF");
  KeptOrders keep{&master, &v};
  if (!seek_control(v)) return missing_control(v);
  // The control row takes the plain amount in the column of its side, while the balances take it
  // signed: a credit of 200.00 adds 200.00 to HCREDIT and lowers each HMSALDOS by 200.00.
  const Amount signed_amount = e.debit ? e.amount : -e.amount;
  return catalog::locked_write({&v, &master}, [&]() -> Outcome {
    // The puts act on the current record, so the control row is located again inside the group.
    if (!seek_control(v)) return missing_control(v);
    v.put(e.debit ? "HDEBITO" : "HCREDIT", v.n(e.debit ? "HDEBITO" : "HCREDIT") + e.amount);
    const catalog::LineAccount line{e.code, "  ", e.third_name, std::nullopt};
    for (const catalog::ReachedRow& r : catalog::rows_reached(line, catalog::find_in(master))) {
      if (r.book != catalog::Book::Accounts) continue;  // no counter: no journal line was made
      master.set_order(1);
      if (!master.seek_exact(r.code)) {
        // A reached row that is missing and not marked for creation is passed over; the other rows
        // still take the amount.
        if (!r.create) continue;
        row_of(master, r.code, r.name);
      }
      master.put("HMSALDOS", master.n("HMSALDOS") + signed_amount);
    }
    return {};
  });
}

Outcome unify_opening(const Unification& u) {
  Table& master = area("HMAE");
  KeptOrders keep{&master};
  master.set_order(1);
  const std::string title = u.sub_account + "*";
  if (!master.seek_exact(title)) return Outcome::refused(L("No existe ") + title);
  // Read before the zeroing below, which clears the title row as well.
  const Amount v = master.n("HMSALDOS");
  const std::string account = u.auxiliary.empty() ? u.sub_account : u.sub_account + u.auxiliary;
  const std::string destination = catalog::posting_code(account, u.third);
  return catalog::locked_write({&master}, [&]() -> Outcome {
    master.set_order(1);
    // The destination has to exist before the final loop, where a code that is not found is
    // skipped without a message. The auxiliary's title is not created here, so it receives the
    // balance only if it already exists.
    row_of(master, destination, u.third_name);
    // The title and the destination share the six digits being cleared, so the zeros must go in
    // before the balance. With 5,000.00 on "110505*", all rows from 110505 drop to zero, then the
    // title and the destination get 5,000.00 each.
    for (master.seek(u.sub_account); !master.eof() && master.c("HMCODIGO").compare(0, 6, u.sub_account) == 0;
         master.skip())
      master.put("HMSALDOS", Amount());
    std::vector<std::string> given{title, destination};
    if (!u.auxiliary.empty()) given.push_back(account + "*");
    for (const std::string& code : given)
      if (master.seek_exact(code)) master.put("HMSALDOS", v);
    return {};
  });
}

CarryCheck compare_years(Table& last_master, Table& last_thirds) {
  Table& master = area("HMAE");
  Table& thirds = area("HTER");
  KeptOrders keep{&master, &thirds};
  master.set_order(1);
  thirds.set_order(1);
  const std::map<std::string, uint32_t> last = thirds_by_number(last_thirds);
  CarryCheck out;
  std::set<std::string> seen;
  for (const auto& [code, recno] : rows_in_order(last_master)) {
    const char k = catalog::class_of(code);
    const std::string third = catalog::third_party_of(code);
    if (trim(third).empty()) {
      if (compared_class(k) && !master.seek_exact(code)) out.missing_accounts.push_back(rtrim(code));
      continue;
    }
    // A third party with several posting rows is listed once, with the code of its first row in
    // code order. One that last year's third-party table lacks too is left out of the list, as
    // there is no record to copy.
    if (!carried_class(k) || seen.count(third) || thirds.seek_exact(third)) continue;
    seen.insert(third);
    if (last.count(third)) out.thirds_to_copy.push_back({third, padr(code, 8).substr(0, 8)});
  }
  return out;
}

Amount last_year_results(Table& last_master) { return result_figure(last_master); }

Outcome carry_opening(Table& last_master, Table& last_thirds) {
  Table& master = area("HMAE");
  Table& thirds = area("HTER");
  Table& v = area("HVRF");
  KeptOrders keep{&master, &thirds, &v};
  if (!seek_control(v)) return missing_control(v);
  const CarryCheck check = compare_years(last_master, last_thirds);
  if (!check.missing_accounts.empty()) return Outcome::refused(L("Faltan cuentas del año anterior"));
  const std::map<std::string, uint32_t> last = thirds_by_number(last_thirds);
  const auto rows = rows_in_order(last_master);
  return catalog::locked_write({&thirds, &v, &master}, [&]() -> Outcome {
    for (const CarryCheck::Third& t : check.thirds_to_copy) {
      // at() finds every number, because compare_years lists only third parties present in this
      // same table.
      last_thirds.go_to(last.at(t.number));
      append(thirds);
      for (const char* f : {"HTCODIGO", "HTNOMBRE", "HTCLASES", "HTTELEFO", "HTGRUPOS", "HTDIRECC", "HTIDENTI"})
        thirds.put(f, last_thirds.c(f));
    }
    master.set_order(0);
    // Clearing everything first keeps old opening balances from surviving on rows that last year
    // does not have, or whose class is not carried.
    for (master.go_top(); !master.eof(); master.skip())
      if (!master.n("HMSALDOS").is_zero()) master.put("HMSALDOS", Amount());
    master.set_order(1);
    long carried = 0;
    for (const auto& [code, recno] : rows) {
      if (!carried_class(catalog::class_of(code))) continue;
      last_master.go_to(recno);
      // Posting rows, and accounts of classes 8 and 9, may still be missing here, since the check
      // covers only rows of classes 1 to 3 without a third party. They are appended under last
      // year's name.
      row_of(master, code, last_master.c("HMCUENTA"));
      master.put("HMSALDOS", closing_balance(last_master));
      ++carried;
    }
    // Must follow the loop: it sums the class rows that the loop has just written.
    Outcome r = set_control_from_chart();
    r.count = carried;
    return r;
  });
}

}  // namespace vek::yearend
