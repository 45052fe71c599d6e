// Creating a company-year's files from the installed templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "tests/support/os_faults.h"
#include "shell/paths.h"
#include "tests/support/fixture.h"

namespace vek::catalog {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;

// Creates whole company-years in the test's data tree and checks what is on disk afterwards. Two
// entries are driven: create_year_files reports trouble by throwing FileSetError, while
// CREARCHIVOS returns an outcome that tests false and carries a message. The tests share one
// target folder and reopen results through the same helper. Those that expect nothing to be left
// behind check that the folder itself is absent, so they rely on it not existing at the start.
class CreateYearFiles : public vek::testing::DataTreeTest {
 protected:
  // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
  // value. A failed open therefore still returns null to the caller.
  std::unique_ptr<Table> open(const std::string& dos, OpenMode mode = OpenMode::Shared) {
    auto t = Table::open(resolve(dos), mode);
    EXPECT_TRUE(t) << dos;
    return t;
  }
  static constexpr const char* kFolder = "\\VEKTORA\\VEK07\\";
};

TEST_F(CreateYearFiles, MakesEveryFileWithItsIndexesAndShippedRows) {
  create_year_files("07", "27", kFolder);
  for (const std::string& f : year_set_files("07", "27", kFolder))
    EXPECT_TRUE(fs::exists(resolve(f))) << f;

  // Empty tables take the template's structure and no rows.
  for (const char* name : {"HN0727", "HT0727", "HS0727", "HM0727", "HO072701", "HO072713",
                           "HB072705", "HA072713"}) {
    // The first two letters are the kind, which is what find_year_file takes: HO072713 is kind HO,
    // company 07, year 27, period 13.
    SCOPED_TRACE(name);
    auto t = open(std::string(kFolder) + name + ".DBF");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->reccount(), 0u);
    EXPECT_EQ(t->structure(), find_year_file(std::string(name, 2))->fields());
  }

  // Copies bring the shipped rows: flags open, counters, "00".."13".
  auto flags = open(std::string(kFolder) + "HE0727.DBF");
  // One row holds all thirteen flags, a column per period, so the row must be there before the
  // loop reads it.
  ASSERT_EQ(flags->reccount(), 1u);
  flags->go_top();
  for (int m = 1; m <= 13; ++m) EXPECT_EQ(flags->c(flag_column(period_text(m))), "S");
  EXPECT_EQ(open(std::string(kFolder) + "HU0727.DBF")->reccount(), 1u);
  EXPECT_EQ(open(std::string(kFolder) + "HP0727.DBF")->reccount(), 1u);
  EXPECT_EQ(open(std::string(kFolder) + "HF0727.DBF")->reccount(), 1u);

  auto totals = open(std::string(kFolder) + "HV0727.DBF");
  // seek_exact needs an order to search, so the index is attached first. The count is 14 because
  // row "00" stands beside periods 01 to 13.
  totals->set_index({resolve(std::string(kFolder) + "HV0727.NTX")});
  EXPECT_EQ(totals->count(), 14);
  for (const char* mes : {"00", "01", "12", "13"}) {
    SCOPED_TRACE(mes);
    ASSERT_TRUE(totals->seek_exact(mes));
    EXPECT_TRUE(totals->n("HDEBITO").is_zero());
  }

  // Every period's voucher types, indexed on the code.
  for (int m = 1; m <= 13; ++m) {
    std::string base = std::string(kFolder) + table_base("HC", "07", "27", period_text(m));
    auto types = open(base + ".DBF");
    types->set_index({resolve(base + ".NTX")});
    // A lower bound, so a template may ship more types; the loop below pins the seven codes that
    // must exist.
    EXPECT_GE(types->count(), 7);
    for (const char* code : {"01", "02", "03", "04", "05", "06", "07"})
      EXPECT_TRUE(types->seek_exact(code)) << base << " " << code;
  }
}

TEST_F(CreateYearFiles, IndexesFollowTheirKeys) {
  create_year_files("07", "27", kFolder);
  auto third = open(std::string(kFolder) + "HT0727.DBF", OpenMode::Exclusive);
  // Both indexes are attached before the rows go in, so each put has to keep both of them up to
  // date.
  third->set_index({resolve(std::string(kFolder) + "H10727.NTX"),
                    resolve(std::string(kFolder) + "H20727.NTX")});
  // The rows go in backwards for both orders. Codes are right-aligned in ten characters, so "
  // 12" sorts before "       900" as text, and ALMACEN before ZAPATOS. Finding the second row on
  // top proves the index is used and not the record order.
  for (auto [code, name] : {std::pair{"       900", "ZAPATOS"}, std::pair{"        12", "ALMACEN"}}) {
    ASSERT_TRUE(third->append_blank());
    third->put("HTCODIGO", code);
    third->put("HTNOMBRE", name);
  }
  // Orders count from 1 in the sequence given to set_index: 1 is the code, 2 the name.
  third->set_order(1);
  third->go_top();
  EXPECT_EQ(third->c("HTCODIGO"), "        12");
  third->set_order(2);
  third->go_top();
  EXPECT_EQ(trim(third->c("HTNOMBRE")), "ALMACEN");
  EXPECT_TRUE(third->seek("ZAP"));
  EXPECT_EQ(third->index_key(2), "HTNOMBRE");

  auto moves = open(std::string(kFolder) + "HO072703.DBF");
  moves->set_index({resolve(std::string(kFolder) + "HO072703.NTX")});
  EXPECT_EQ(moves->index_key(1), "HOCOMPR+HOC31+HOC3");
}

// The set used to be created over an existing one, emptying a year's
// books without a word; now any existing file of the set refuses it all.
TEST_F(CreateYearFiles, NeverOverwritesAnExistingFile) {
  create_year_files("07", "27", kFolder);
  {
    // The added row is the witness: a recreated table would count 0. The block closes the
    // exclusive handle before the set is asked for again.
    auto master = open(std::string(kFolder) + "HM0727.DBF", OpenMode::Exclusive);
    ASSERT_TRUE(master->append_blank());
    master->put("HMCODIGO", level_code("1"));
  }
  YearSetOutcome r = CREARCHIVOS(kFolder, "07", "27");
  EXPECT_FALSE(r);
  // HN is the first kind of the set, so its file is the one named, although the row went into HM.
  EXPECT_NE(r.message.find("HN0727.DBF"), std::string::npos) << to_utf8(r.message);
  EXPECT_EQ(open(std::string(kFolder) + "HM0727.DBF")->reccount(), 1u);

  // One file of another year's name is enough, whatever its case; and
  // nothing of the new year is made beside it.
  std::ofstream(resolve(std::string(kFolder) + "ho072807.dbf")) << "x";
  // The stray name reads as kind HO, company 07, year 28, period 07, so it blocks year 28 only;
  // year 29 is still created in the same folder below.
  EXPECT_THROW(create_year_files("07", "28", kFolder), FileSetError);
  EXPECT_FALSE(fs::exists(resolve(std::string(kFolder) + "HM0728.DBF")));
  EXPECT_TRUE(CREARCHIVOS(kFolder, "07", "29"));
}

// Dies (as a full disk would) at the Nth file the set writes: whatever
// was made is removed again, the folder too when the set made it.
TEST_F(CreateYearFiles, AFailurePartWayLeavesNothing) {
  using FailAtWrite = vek::testing::FailingWrites;
  long writes = 0;
  {
    // A dry run with a budget too large to exhaust; what is missing from it afterwards is the
    // number of writes a full set takes.
    FailAtWrite count(1L << 40);
    {
      table::OsOverride guard(&count);
      ASSERT_TRUE(CREARCHIVOS(kFolder, "07", "27"));
    }
    writes = (1L << 40) - count.left;
    // Without this the next attempt would be refused for its existing files and never reach the
    // failing write.
    fs::remove_all(resolve(kFolder));
  }
  // Above 50, a third of the writes is at least 17, so the failure points below stay distinct and
  // in rising order.
  ASSERT_GT(writes, 50);
  // With 300 writes the failures would fall after 0, 5, 100, 200 and 299 good ones, from the very
  // first write to the very last.
  for (long n : {0L, 5L, writes / 3, 2 * writes / 3, writes - 1}) {
    SCOPED_TRACE(n);
    YearSetOutcome r;
    {
      FailAtWrite fail(n);
      table::OsOverride guard(&fail);
      r = CREARCHIVOS(kFolder, "07", "27");
    }
    ASSERT_FALSE(r);
    EXPECT_NE(r.message.find(L("se retiró lo creado")), std::string::npos) << to_utf8(r.message);
    EXPECT_FALSE(fs::exists(resolve(kFolder)));
  }
  // Into a folder that holds other years: only the new year's files go.
  create_year_files("07", "26", kFolder);
  const auto before = std::distance(fs::directory_iterator(resolve(kFolder)), fs::directory_iterator());
  {
    FailAtWrite fail(writes / 2);
    table::OsOverride guard(&fail);
    EXPECT_FALSE(CREARCHIVOS(kFolder, "07", "27"));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(resolve(kFolder)), fs::directory_iterator()), before);
  // Succeeds only if the rollback left no file of year 27, since one leftover would refuse the
  // set.
  EXPECT_TRUE(CREARCHIVOS(kFolder, "07", "27"));
}

TEST_F(CreateYearFiles, BadCodesAreRefusedBeforeAnyPathIsBuilt) {
  for (auto [company, year] : {std::pair{"0", "27"}, std::pair{"..", "27"}, std::pair{"07", "2/"},
                               std::pair{"07", "A7"}, std::pair{"07", "270"}}) {
    SCOPED_TRACE(std::string(company) + "/" + year);
    EXPECT_THROW(create_year_files(company, year, kFolder), FileSetError);
  }
  EXPECT_THROW(create_year_files("07", "27", "\\VEKTORA\\..\\VEK07"), FileSetError);
  EXPECT_FALSE(fs::exists(resolve(kFolder)));
}

TEST_F(CreateYearFiles, AMissingOrBusyTemplateCreatesNothing) {
  {
    auto held = Table::open(resolve("\\VEKTORA\\SYS\\VEKFACT.ARC"), OpenMode::Exclusive);
    ASSERT_TRUE(held);
    // Caught by hand because the message must also name the template.
    try {
      create_year_files("07", "27", kFolder);
      ADD_FAILURE() << "a busy template was not reported";
    } catch (const FileSetError& e) {
      EXPECT_NE(std::string(e.what()).find("VEKFACT.ARC"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(resolve(kFolder)));
  }
  // The exclusive handle went with the block above, so the missing template is now the only
  // obstacle.
  fs::remove(resolve("\\VEKTORA\\SYS\\VEKMOVI.ARC"));
  EXPECT_THROW(create_year_files("07", "27", kFolder), FileSetError);
  EXPECT_FALSE(fs::exists(resolve(kFolder)));
}

}  // namespace
}  // namespace vek::catalog
