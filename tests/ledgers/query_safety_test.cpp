// What the queries must not do and where they must go: the closing period
// refuses a date, the detail windows write only where they may, the
// third party's year keeps its work table to this workstation, and each
// print key reaches its listing by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/console/keys.h"
#include "shell/month_locks.h"
#include "shell/paths.h"
#include "ledgers/gather.h"
#include "shell/period.h"

#include "query_fixture.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

class QuerySafetyTest : public QueryTest {
 protected:
  void march_open_for_entry(bool yes) {
    auto flags = table::Table::open(tree.path(st().HCII + ".DBF"), table::OpenMode::Shared);
    month_locks::Answers open;
    open.fill(true);
    open[3] = yes;
    ASSERT_TRUE(month_locks::write(*flags, open));
  }
  // Number and detail of every posted line of March, by record.
  std::map<uint32_t, std::string> posted() {
    std::map<uint32_t, std::string> out;
    auto m = movement();
    for (uint32_t n = 1; n <= m->reccount(); ++n) {
      m->go_to(n);
      out[n] = m->c("HOC3") + "|" + rtrim(m->c("HOC4"));
    }
    return out;
  }
};

// ---- the date in the closing period -----------------------------------------------------------

TEST_F(QuerySafetyTest, TheClosingPeriodRefusesADateWithAMessage) {
  set_period("13", 26);
  build_file_names();
  st().VEKM = st().MES;
  {
    auto closing = open("HO012613", {"HO012613"});
    add(*closing, {{"HOCODIGO", "110505*-   800123456"}, {"HOCOMPR", "0813"}, {"HOC3", "    1"},
                   {"HODEBIT", "5.00"}});
    add(*closing, {{"HOCODIGO", "220505*-   800123456"}, {"HOCOMPR", "0813"}, {"HOC3", "    1"},
                   {"HOCREDI", "5.00"}});
  }
  query_to_wait("V96CON06", "S");
  const Rows whole = page();
  ASSERT_EQ(whole.size(), 2u) << mc.dump();

  query_to_wait("V96CON06", "S{F7}");
  EXPECT_TRUE(shows("El periodo de cierre no tiene fechas")) << mc.dump();
  // Acknowledged: no date was asked and the browse keeps every line.
  query_to_wait("V96CON06", "S{F7}{Enter}");
  EXPECT_FALSE(shows("Fecha:")) << mc.dump();
  EXPECT_EQ(page(), whole) << mc.dump();
  EXPECT_EQ(mc.row_text(24).substr(43, 7), "Ninguna") << mc.dump();
  query("V96CON06", "S{F7}{Enter}{F10}");
}

// ---- the detail windows ----------------------------------------------------------------------

// From the first line of the whole month down to record 1 (08, number 1).
const std::string kToRecordOne = "{Down}{Down}{Down}{Down}";
// Keys that correct the number and detail of a line where that is allowed.
const std::string kEdit = "{F2}5{Enter}NUEVO DETALLE{Enter}";

TEST_F(QuerySafetyTest, TheDetailWindowWritesNothingWithoutTheRight) {
  struct Case {
    const char* what;
    bool open;
    const char* level;
    bool written;
  };
  const std::map<uint32_t, std::string> before = posted();
  std::map<uint32_t, std::string> corrected = before;
  corrected[1] = "    5|NUEVO DETALLE";
  // The window shows the line; without the right it leaves on the first
  // key, and the rest fall on the browse, which has no use for them.
  for (const Case& c : {Case{"closed month", false, "1", false}, Case{"level that only queries", true, "5", false},
                        Case{"closed month, query level", false, "5", false},
                        Case{"open month, a level that enters vouchers", true, "1", true}}) {
    SCOPED_TRACE(c.what);
    march_open_for_entry(c.open);
    st().USUAAUT = c.level;
    query_to_wait("V96CON01", "S" + kToRecordOne + "{F2}");
    EXPECT_NE(row(13).find("Código.....►110505"), std::string::npos) << mc.dump();
    query("V96CON01", "S" + kToRecordOne + kEdit + "{F10}");
    EXPECT_EQ(posted(), c.written ? corrected : before);
  }
}

TEST_F(QuerySafetyTest, TheYearsWindowsOnlyShowTheirWorkTablesLine) {
  struct Case {
    const char* what;
    const char* routine;
    std::string keys;  // to the browse of the work table
    std::string record;  // "Registro Nº." of the first line of the browse
  };
  const Case cases[] = {
      {"a third party's year", "V96CON10", "S", "    1"},
      {"a sequence check", "V96CON11", "S", "    3"},
  };
  const std::map<uint32_t, std::string> before = posted();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    query_to_wait(c.routine, c.keys + "{F2}");
    EXPECT_NE(row(22).find("Registro Nº." + c.record), std::string::npos) << mc.dump();
    query(c.routine, c.keys + kEdit + "{F10}");
    // Neither the work table nor the posted month took the edit.
    auto work = table::Table::open(work_path("MOVTERC.DBF"), table::OpenMode::Shared);
    ASSERT_TRUE(work);
    ASSERT_GT(work->reccount(), 0u);
    for (uint32_t n = 1; n <= work->reccount(); ++n) {
      work->go_to(n);
      EXPECT_NE(rtrim(work->c("HOC4")), "NUEVO DETALLE") << "work line " << n;
      EXPECT_NE(work->c("HOC3"), "    5") << "work line " << n;
    }
    work.reset();
    EXPECT_EQ(posted(), before);
  }
}

// ---- the third party's year on this workstation ----------------------------------------------

// The files named `name` anywhere under `dir`, case aside.
std::vector<fs::path> files_named(const std::string& dir, const std::string& name) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it)
    if (upper(it->path().filename().string()) == name) out.push_back(fs::weakly_canonical(it->path()));
  return out;
}

TEST_F(QuerySafetyTest, TheThirdPartysYearIsAPrivateTableOfTheWorkFolder) {
  const fs::path own = fs::weakly_canonical(work_path("MOVTERC.DBF"));
  // Looked at while the browse stands at its print question.
  bool exists = false, second_refused = false;
  std::vector<fs::path> elsewhere;
  con().set_key(key::F12, [&] {
    exists = fs::exists(own);
    second_refused = table::Table::open(own.string(), table::OpenMode::Shared) == nullptr;
    elsewhere = files_named(tree.root(), "MOVTERC.DBF");
    std::erase(elsewhere, own);
  });
  query("V96CON10", "S{F3}{F12}N{F10}");
  con().set_key(key::F12, {});
  EXPECT_TRUE(exists);
  EXPECT_TRUE(second_refused) << "a second opener shares the work table";
  EXPECT_EQ(elsewhere, std::vector<fs::path>{}) << "a copy in the data tree";
  EXPECT_NE(own.string().find(fs::weakly_canonical(work_folder()).string()), std::string::npos);
}

TEST_F(QuerySafetyTest, AWorkTableHeldByAnotherRunIsLeftAsItIs) {
  // Another run of the query on this workstation holds its table.
  table::Table::create(work_path("MOVTERC.DBF"), ledgers::year_query_fields());
  auto held = table::Table::open(work_path("MOVTERC.DBF"), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  add(*held, {{"HOC4", "DE LA OTRA"}});
  held->commit();
  query_to_wait("V96CON10", "S");
  EXPECT_TRUE(shows("Fichero Bloqueado")) << mc.dump();
  ASSERT_EQ(held->reccount(), 1u);
  held->go_to(1);
  EXPECT_EQ(rtrim(held->c("HOC4")), "DE LA OTRA");
}

// ---- the print keys reach their listings by name ---------------------------------------------

// Routines of the listings replaced, for the test, by a log of their calls.
class PrintRoutes : public QuerySafetyTest {
 protected:
  static constexpr const char* kListings[] = {"CONSIMP03", "EXCREPC03", "IMPR", "FORMAIAP", "CONSIMPRC"};
  void SetUp() override {
    QuerySafetyTest::SetUp();
    for (const char* name : kListings) {
      saved_[name] = find_routine(name);
      register_routine(name, [this, name] { called_.push_back(name); });
    }
  }
  void TearDown() override {
    for (const auto& [name, routine] : saved_) register_routine(name, routine);
    QuerySafetyTest::TearDown();
  }
  std::map<std::string, std::function<void()>> saved_;
  std::vector<std::string> called_;
};

TEST_F(PrintRoutes, EachPrintKeyCallsItsListingByName) {
  struct Case {
    const char* what;
    const char* routine;
    std::string keys;  // after "Continuar" Si
    std::vector<std::string> called;
  };
  const Case cases[] = {
      {"voucher type, Matriz", "V96CON03", "{F7}01{Enter}S{F3}M", {"CONSIMP03"}},
      {"voucher type, Laser", "V96CON03", "{F7}01{Enter}S{F3}L", {"CONSIMP03"}},
      {"voucher type, Excell", "V96CON03", "{F7}01{Enter}S{F3}E", {"EXCREPC03"}},
      {"date, Si", "V96CON06", "{F7}12{Enter}S{F3}S", {"IMPR"}},
      {"date, No", "V96CON06", "{F7}12{Enter}S{F3}N", {}},
      {"whole month, Si", "V96CON09", "{F3}S", {"FORMAIAP", "CONSIMPRC"}},
      {"whole month, No", "V96CON09", "{F3}N", {"FORMAIAP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    called_.clear();
    query(c.routine, "S" + c.keys + "{F10}");
    EXPECT_EQ(called_, c.called);
  }
}

TEST_F(PrintRoutes, TheVoucherTypesPrintKeyAsksThePrintKindOverTheQuery) {
  query_to_wait("V96CON03", "S{F7}01{Enter}S{F3}");
  EXPECT_NE(row(9).find("Consulta Actual"), std::string::npos) << mc.dump();
  EXPECT_NE(row(11).find("Comp.Diario No.01"), std::string::npos) << mc.dump();
  for (const char* kind : {"Matriz", "Laser", "Excell"})
    EXPECT_NE(row(13).find(kind), std::string::npos) << kind << "\n" << mc.dump();
  EXPECT_TRUE(called_.empty());
}

}  // namespace
}  // namespace vek::test
