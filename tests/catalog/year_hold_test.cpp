// The hold of a company-year: all tables or none, exclusive or as a
// snapshot, missing files listed, refusals naming the table in use.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/fileset.h"
#include "catalog/year_hold.h"
#include "platform/table/table.h"
#include "tests/support/fixture.h"

namespace vek::test {
namespace {

using catalog::HoldIndexes;
using catalog::HoldKind;
using catalog::YearHold;
using table::OpenMode;
using table::Table;

class YearHoldTest : public vek::testing::DataTreeTest {
 protected:
  void SetUp() override {
    // The base set-up runs first because the next line reads the year and company folder from the
    // tree.
    DataTreeTest::SetUp();
    set = {"01", tree.year(), tree.company_folder()};
  }
  std::string data(const std::string& kind, const std::string& period = "") const {
    // Yearly tables leave the period empty; for kind HO, period 07 and year 26 the file is
    // HO012607.DBF.
    return tree.path(tree.company_folder()) + "/" + kind + "01" + tree.year() + period + ".DBF";
  }
  catalog::YearSet set;
};

TEST_F(YearHoldTest, HoldsEveryTableOfTheYearInTheFixedOrder) {
  auto hold = YearHold::take(set, HoldKind::Exclusive);
  ASSERT_TRUE(hold);
  auto held = hold->held();
  // Twelve yearly tables plus four kinds with thirteen periods each make 64.
  ASSERT_EQ(held.size(), 12u + 4 * 13);
  EXPECT_EQ(held.front(), "HN01" + tree.year());
  // With only seven tables ahead of the first HO period, some of the twelve yearly tables must
  // come after it in the order.
  EXPECT_EQ(held[7], "HO01" + tree.year() + "01");
  EXPECT_TRUE(hold->missing().empty());
  EXPECT_NE(hold->find("HO", "13"), nullptr);
  EXPECT_NE(hold->find("HM"), nullptr);
  // Nobody else opens any of them, not even to read.
  EXPECT_EQ(Table::open(data("HO", "13"), OpenMode::Shared), nullptr);
  EXPECT_EQ(Table::open(data("HE"), OpenMode::Shared), nullptr);
  // Destroying the hold is what releases the tables, so the same open that failed above now
  // succeeds.
  hold.reset();
  EXPECT_NE(Table::open(data("HO", "13"), OpenMode::Shared), nullptr);
}

TEST_F(YearHoldTest, ARefusalHoldsNothingAndNamesTheTable) {
  for (HoldKind kind : {HoldKind::Exclusive, HoldKind::Snapshot}) {
    // For the exclusive hold this shared open is enough to cause the refusal. A snapshot tolerates
    // other readers, so that case needs the file lock as well.
    auto other = Table::open(data("HO", "07"), OpenMode::Shared);
    ASSERT_TRUE(other);
    if (kind == HoldKind::Snapshot) {
      ASSERT_TRUE(other->lock_file());  // a writer at work
    }
    std::string busy;
    EXPECT_EQ(YearHold::take(set, kind, &busy), nullptr);
    // The table is named without folder or extension, in the same form as held() and missing().
    EXPECT_EQ(busy, "HO01" + tree.year() + "07");
    // The tables before it in the order were let go again.
    auto first = Table::open(data("HN"), OpenMode::Exclusive);
    // HN is the first table taken, so an exclusive open of it succeeds only if the failed attempt
    // released it.
    EXPECT_NE(first, nullptr);
  }
}

TEST_F(YearHoldTest, ASnapshotLetsOthersReadButNotWrite) {
  // This handle is open before the snapshot is taken, which shows that a snapshot does not need to
  // be alone on a table.
  auto reader = Table::open(data("HM"), OpenMode::Shared);
  auto hold = YearHold::take(set, HoldKind::Snapshot);
  ASSERT_TRUE(hold);
  auto second = Table::open(data("HV"), OpenMode::Shared);
  ASSERT_TRUE(second);
  EXPECT_GT(second->count(), 0);
  EXPECT_FALSE(second->lock_file());
  EXPECT_FALSE(reader->append_blank());
  EXPECT_EQ(Table::open(data("HM"), OpenMode::Exclusive), nullptr);
  // Two snapshots exclude each other: a table has one file lock.
  EXPECT_EQ(YearHold::take(set, HoldKind::Snapshot), nullptr);
  hold.reset();
  // The handle refused earlier was never closed; it can lock as soon as the snapshot is gone.
  EXPECT_TRUE(second->lock_file());
}

TEST_F(YearHoldTest, MissingTablesAreListedAndIndexesAttachedWhenAsked) {
  // The file is removed before the hold is taken: an absent table is reported by missing() and
  // does not make take fail, unlike one in use.
  std::filesystem::remove(data("HY"));
  auto hold = YearHold::take(set, HoldKind::Exclusive, nullptr, HoldIndexes::Attach);
  ASSERT_TRUE(hold);
  EXPECT_EQ(hold->missing(), std::vector<std::string>{"HY01" + tree.year()});
  EXPECT_EQ(hold->find("HY"), nullptr);
  // The plain pointer is used only while the hold is alive.
  Table* ht = hold->find("HT");
  ASSERT_NE(ht, nullptr);
  EXPECT_EQ(ht->index_key(1), "HTCODIGO");
  EXPECT_EQ(ht->index_key(2), "HTNOMBRE");
  // Period tables get their indexes too, not just the yearly ones.
  EXPECT_EQ(hold->find("HO", "03")->index_key(1), "HOCOMPR+HOC31+HOC3");
}

TEST_F(YearHoldTest, CodesAreCheckedBeforeAnyPath) {
  // Each call has one malformed code and is otherwise valid, so the exception can be put down to
  // that code. A bad code throws, whereas a table in use returns null.
  EXPECT_THROW(YearHold::take({"0/", "26", tree.company_folder()}, HoldKind::Exclusive), catalog::FileSetError);
  EXPECT_THROW(YearHold::take({"01", "2a", tree.company_folder()}, HoldKind::Exclusive), catalog::FileSetError);
}

}  // namespace
}  // namespace vek::test
