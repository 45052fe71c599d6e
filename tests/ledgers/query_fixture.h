// The demo company's March 2026 (tests/entry/screens_fixture.h) with a few
// posted vouchers, for the tests of the queries and the balance checks.
//
//   rec  account   third      type num pf  debit/credit  date
//   1    110505    800123456  08   1       D   100.00     10
//   2    220505    800123456  08   1       C   100.00     10
//   3    110505    12         01   7   FV  D   250.50     12
//   4    240801    12         01   7   FV  C   250.50     12
//   5    11100501  800123456  02   3       D   300.00     10   cheque 0045
//   6    220505    800123456  02   3       C   300.00     10   cheque 0045
//
// In the month's index order (type, prefix, number): 3 4 5 6 1 2; by
// value: 1 2 3 4 5 6.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/posting.h"
#include "ledgers/query.h"
#include "shell/registry.h"
#include "tests/entry/screens_fixture.h"
#include "tests/support/run_keys.h"

namespace vek::test {

struct Posted {
  std::string account, third, side, value, type;
  int number;
  std::string prefix = "  ";
  int day = 10;
  std::string document = "Dcto";
  std::string detail = "DETALLE";
};

inline entry::JournalLine journal_line(const Posted& p, const std::string& period = "03") {
  entry::JournalLine j;
  j.code = padr(p.account, 10) + padl(p.third, 10);
  j.class_letter = "N";
  j.document = p.document;
  j.number = padl(std::to_string(p.number), 5);
  j.prefix = p.prefix;
  j.detail = p.detail;
  j.date = Date::ymd(2026, std::atoi(period.c_str()) > 12 ? 12 : std::atoi(period.c_str()), p.day);
  j.type = p.type;
  j.period = period;
  (p.side == "D" ? j.debit : j.credit) = Amount::parse(p.value);
  return j;
}

class QueryTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    st().USUAAUT = "1";  // may enter vouchers
    post({{"110505", "800123456", "D", "100.00", "08", 1, "  ", 10, "Dcto", "PAGO UNO"},
          {"220505", "800123456", "C", "100.00", "08", 1, "  ", 10, "Dcto", "PAGO UNO"}});
    post({{"110505", "12", "D", "250.50", "01", 7, "FV", 12, "FRA.", "VENTA"},
          {"240801", "12", "C", "250.50", "01", 7, "FV", 12, "FRA.", "VENTA"}});
    post({{"11100501", "800123456", "D", "300.00", "02", 3, "  ", 10, "0045", "RECIBO"},
          {"220505", "800123456", "C", "300.00", "02", 3, "  ", 10, "0045", "RECIBO"}});
  }

  // Posts lines of the current month as one unit through the query tables.
  void post(const std::vector<Posted>& lines) {
    std::vector<entry::JournalLine> typed;
    for (const Posted& p : lines) typed.push_back(journal_line(p));
    ASSERT_TRUE(ledgers::open_query_tables()) << mc.dump();
    const entry::PostOutcome r = entry::post(typed);
    db().close_all();
    ASSERT_TRUE(r) << r.message;
  }

  // Runs a routine by name until it waits for a key past the script: the
  // screen is then looked at, and the tables closed.
  void query_to_wait(const char* routine, std::string_view keys) {
    vek::testing::run_routine_to_wait(mc, routine, keys);
  }
  // Runs a routine by name to its end; every key must be used.
  void query(const char* routine, std::string_view keys) { vek::testing::run_routine_keys(mc, routine, keys); }

  // The browse rows 4-22 as "account third type", blank rows left out.
  std::vector<std::string> page() const {
    std::vector<std::string> out;
    for (int r = 4; r <= 22; ++r) {
      std::string row = mc.row_text(r);
      for (const char* marker : {"►", "◄"})
        for (size_t at; (at = row.find(marker)) != std::string::npos;) row.replace(at, std::string(marker).size(), " ");
      if (rtrim(row).empty() || row.size() < 58) continue;
      out.push_back(trim(row.substr(1, 8)) + " " + trim(row.substr(10, 10)) + " " + row.substr(56, 2));
    }
    return out;
  }
  std::string row(int r) const { return rtrim(mc.row_text(r)); }
};

}  // namespace vek::test
