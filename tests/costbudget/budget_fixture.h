// The budget over the demo company (company 01, March 2026, a first quarter
// of vouchers posted): concepts written straight into HY as another
// workstation would, lines added to the movement alone, and the budget's
// live rows read back.
#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "costbudget/budget_concepts.h"
#include "tests/catalog/catalogue_fixture.h"
#include "tests/support/run_keys.h"

namespace vek::testing {

class BudgetTest : public CatalogueTest {
 protected:
  // The demo's own budget emptied, unless a test keeps it: each test lays
  // out the rows it needs.
  virtual bool keeps_demo_budget() const { return false; }
  void SetUp() override {
    CatalogueTest::SetUp();
    if (keeps_demo_budget()) return;
    auto hy = table::Table::open(resolve(base("HY") + ".DBF"), table::OpenMode::Exclusive);
    ASSERT_TRUE(hy);
    hy->set_index({resolve(base("HY") + ".NTX")});
    hy->zap();
  }

  // The routine run with the keys as they stand; a wait for a key the script
  // lacks fails the test with the screen; every key used, every table closed.
  void run_keys(const std::string& routine, const std::string& keys) {
    run_routine_keys(mc, routine, keys, Areas::Closed);
  }

  struct Figures {
    Amount budgeted, executed;
    std::string name;
    bool operator==(const Figures& o) const {
      return budgeted == o.budgeted && executed == o.executed && name == o.name;
    }
    friend void PrintTo(const Figures& f, std::ostream* os) {
      *os << "{" << f.budgeted.str() << ", " << f.executed.str() << ", " << f.name << "}";
    }
  };
  using Snapshot = std::map<std::string, Figures>;  // live rows by code

  // A concept row with its accounts bound (fourth level) and amounts.
  static void concept_row(const std::string& digits, const std::string& name,
                          const std::vector<std::string>& slots = {}, const std::string& budgeted = "0",
                          const std::string& executed = "0") {
    std::vector<std::pair<std::string, std::string>> f{{"HPCODIGO", costbudget::concept_key(digits)},
                                                       {"HPNOMBRE", name},
                                                       {"HPPRESUP", budgeted},
                                                       {"HPEJECUT", executed}};
    for (size_t i = 0; i < slots.size(); ++i) f.push_back({"HPCODIG" + std::to_string(i + 1), slots[i]});
    add_row("HY", f);
  }
  // Concepts 5, 51, 5195 and 519530 (bound to `slots`).
  static void expense_chain(const std::vector<std::string>& slots) {
    concept_row("5", "GASTOS");
    concept_row("51", "OPERACIONALES");
    concept_row("5195", "DIVERSOS");
    concept_row("519530", "UTILES Y PAPELERIA", slots);
  }
  static Snapshot budget() {
    Snapshot s;
    auto t = shared("HY");
    t->for_each({}, [&s](table::Table& r) {
      s[rtrim(r.c("HPCODIGO"))] = {r.n("HPPRESUP"), r.n("HPEJECUT"), rtrim(r.c("HPNOMBRE"))};
    });
    return s;
  }
  static Figures row_of(const std::string& code) {
    const Snapshot s = budget();
    auto it = s.find(rtrim(code));
    return it == s.end() ? Figures{Amount::parse("-999999"), Amount::parse("-999999"), "<none>"} : it->second;
  }
  static std::string third_name(const std::string& number) {
    auto t = third_party(number);
    return t ? rtrim(t->c("HTNOMBRE")) : "<none>";
  }
  // Debits minus credits of the lines of periods first..last whose code
  // begins with `prefix`.
  static Amount net(const std::string& prefix, int first, int last) {
    Amount n;
    for (int m = first; m <= last; ++m) {
      const Sums s = movement_sums(strzero(m, 2), begins(prefix));
      n += s.debits - s.credits;
    }
    return n;
  }
  // A line in the movement only (no total), with a credit when `credit`.
  static void line(const std::string& mes, const std::string& code, const std::string& debit,
                   const std::string& credit = "0") {
    add_row("HO", {{"HOCODIGO", code}, {"HOCOMPR", "09" + mes}, {"HODEBIT", debit}, {"HOCREDI", credit}}, mes);
  }
};

}  // namespace vek::testing
