// The line's detail window (F2) of the queries and its one write, the
// month balance check on leaving, and a month held by another process.
#include <gtest/gtest.h>

#include <string>

#include "query_fixture.h"
#include "shell/month_locks.h"

namespace vek::test {
namespace {

// From the first line of the whole month down to record 1 (08, number 1).
const std::string kToRecordOne = "{Down}{Down}{Down}{Down}";

class LineWindowTest : public QueryTest {
 protected:
  void close_march() {
    auto flags = table::Table::open(tree.path(st().HCII + ".DBF"), table::OpenMode::Shared);
    month_locks::Answers open;
    open.fill(true);
    open[3] = false;
    ASSERT_TRUE(month_locks::write(*flags, open));
  }
  // The line of record `n` of the month, as another workstation reads it.
  std::string line(uint32_t n, const char* field) {
    auto m = movement();
    m->go_to(n);
    return m->c(field);
  }
};

TEST_F(LineWindowTest, ShowsTheLineWithTheNamesTheCataloguesGiveIt) {
  query_to_wait("V96CON01", "S" + kToRecordOne + "{F2}");
  EXPECT_NE(row(13).find("Código.....►110505      CAJA GENERAL"), std::string::npos) << mc.dump();
  EXPECT_NE(row(14).find("Tercero....► 800123456"), std::string::npos) << mc.dump();
  EXPECT_NE(row(16).find("N Dcto     1 PAGO UNO"), std::string::npos) << mc.dump();
  EXPECT_NE(row(19).find("100.00"), std::string::npos) << mc.dump();
  EXPECT_NE(row(22).find("Registro Nº.    1"), std::string::npos) << mc.dump();
}

TEST_F(LineWindowTest, CorrectsDocumentAndDetailInAnOpenMonth) {
  query("V96CON01", "S" + kToRecordOne + "{F2}5{Enter}NUEVO DETALLE{Enter}{F10}");
  EXPECT_EQ(line(1, "HOC3"), "    5");
  EXPECT_EQ(rtrim(line(1, "HOC4")), "NUEVO DETALLE");
  // The month's index follows the new number.
  auto m = movement();
  ASSERT_TRUE(m->seek_exact("0803      5"));
  EXPECT_EQ(m->recno(), 1u);
  EXPECT_TRUE(books_agree());
}

TEST_F(LineWindowTest, OnlyShowsInAClosedMonthOrForAQueryLevel) {
  struct Case {
    const char* what;
    bool close;
    const char* level;
  };
  for (const Case& c : {Case{"closed month", true, "1"}, Case{"level that only queries", false, "5"}}) {
    SCOPED_TRACE(c.what);
    if (c.close) close_march();
    st().USUAAUT = c.level;
    // Any key leaves the window; the typed digits change nothing.
    query("V96CON01", "S" + kToRecordOne + "{F2}{Enter}{F10}");
    EXPECT_EQ(line(1, "HOC3"), "    1");
    EXPECT_EQ(rtrim(line(1, "HOC4")), "PAGO UNO");
  }
}

TEST_F(LineWindowTest, AnInvoiceNumberMustBeRegistered) {
  // Record 3 is invoice 7 FV; 8 FV was never issued.
  query("V96CON01", "S{F2}8{Enter}{Enter}{Enter}{F10}");
  EXPECT_EQ(line(3, "HOC3"), "    7");
}

TEST_F(LineWindowTest, AnEmptyPageShowsABlankWindowAndF10Leaves) {
  query_to_wait("V96CON04", "S{F7}7{Enter}S{F2}");
  EXPECT_NE(row(13).find("Código.....►"), std::string::npos) << mc.dump();
  query("V96CON04", "S{F7}7{Enter}S{F2}{Enter}{F10}");
}

TEST_F(LineWindowTest, LeavingAnUnbalancedMonthInformsAndEnds) {
  auto totals_table = totals();
  change(*totals_table, "03", {{"HDEBITO", "999.00"}});
  totals_table.reset();
  query_to_wait("V96CON03", "S{F10}");
  EXPECT_TRUE(shows("Movimiento descuadrado")) << mc.dump();
  query("V96CON03", "S{F10}{Enter}");
}

TEST_F(LineWindowTest, AMonthHeldByAnotherProcessGivesTheLockMessage) {
  auto held = open("HO012603", {}, table::OpenMode::Exclusive);
  query_to_wait("V96CON01", "S");
  EXPECT_TRUE(shows("Fichero Bloqueado")) << mc.dump();
}

}  // namespace
}  // namespace vek::test
