// V96FUN0 end to end on the small year: layouts upgraded, invalid rows and
// deleted ones gone, every index file rebuilt, the movement renumbered; a
// missing month named, a table held elsewhere refused, a value that does
// not fit refused, a rerun that changes nothing, and a kill at every step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "catalog/layouts.h"
#include "platform/table/os.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "tests/yearend/maintenance_fixture.h"
#include "yearend/reindex.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;

class Reindex : public testing::MaintenanceTest {
 protected:
  void reindex(const std::string& keys = "S{Enter}") { run_keys("V96FUN0", keys); }

  static yearend::ReindexOutcome service() {
    const State& s = st();
    return yearend::reindex_year({{s.CODEMP, s.ANO, s.DIRARCEMP}, s.MES, {}});
  }

  // Marks row `r` (0: the last) of a table deleted, as F5 leaves it.
  static void delete_row(const std::string& prefix, uint32_t r, const std::string& mes = "") {
    auto t = Table::open(resolve(base(prefix, mes) + ".DBF"), OpenMode::Exclusive);
    t->go_to(r ? r : t->reccount());
    t->delete_record();
  }
  // A movement line deleted by the entry screen: its amounts left the
  // totals (a zero line here, so the totals need no change).
  static void deleted_line(const std::string& mes) {
    add_row("HO", {{"HOCODIGO", "110505*-   800123456"}, {"HOCOMPR", "01" + mes}, {"HOC4", "ANULADA"}}, mes);
    delete_row("HO", 0, mes);
  }

  // The accounts master as an older release left it: no HMAJUST1/HMAJUST2.
  static void old_master_layout() {
    const std::string path = resolve(base("HM") + ".DBF");
    std::vector<std::string> fields;
    for (auto& f : catalog::accounts_master_fields())
      if (f.name != "HMAJUST1" && f.name != "HMAJUST2") fields.push_back(f.name);
    {
      auto t = Table::open(path, OpenMode::Exclusive);
      t->copy_to(path + ".OLD", {fields, {}});
    }
    fs::rename(path + ".OLD", path);
  }

  static std::vector<std::string> codes(const std::string& prefix, const char* field, const std::string& mes = "") {
    auto t = Table::open(resolve(base(prefix, mes) + ".DBF"), OpenMode::Shared);
    std::vector<std::string> out;
    for (t->go_top(); !t->eof(); t->skip()) out.push_back(t->c(field));
    return out;
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

TEST_F(Reindex, UpgradesRemovesInvalidRowsPacksAndRebuildsEveryIndex) {
  set_row("HM", "413505*", {{"HMAJUST2", "590505"}});
  const Amount sale = balance("413505*");
  old_master_layout();
  add_row("HM", {{"HMCODIGO", "*-BORRADA"}, {"HMCUENTA", "MARCADA"}});
  add_row("HM", {{"HMCODIGO", " 1105*"}, {"HMCUENTA", "CON BLANCO"}});
  add_row("HT", {{"HTCODIGO", ""}, {"HTNOMBRE", "SIN CODIGO"}});
  add_row("HS", {{"HSCODIGO", "09*"}, {"HSCUENTA", "BORRADO"}});
  delete_row("HS", 0);
  deleted_line("02");
  delete_row("HB", 2, "13");  // the cleared cheque

  reindex();

  auto hm = Table::open(resolve(base("HM") + ".DBF"), OpenMode::Shared);
  EXPECT_GE(hm->field_index("HMAJUST1"), 0);
  EXPECT_GE(hm->field_index("HMAJUST2"), 0);
  hm.reset();
  EXPECT_EQ(rtrim(field("413505*", "HMAJUST2")), "");  // the old file had none: starts empty
  EXPECT_EQ(balance("413505*"), sale);                     // every other value kept
  const auto accounts = codes("HM", "HMCODIGO");
  EXPECT_FALSE(has(accounts, padr("*-BORRADA", 20)));
  EXPECT_FALSE(has(accounts, padr(" 1105*", 20)));
  EXPECT_FALSE(has(codes("HT", "HTCODIGO"), std::string(10, ' ')));
  EXPECT_TRUE(has(codes("HT", "HTCODIGO"), catalog::third_party_key(kA)));
  EXPECT_FALSE(has(codes("HS", "HSCODIGO"), padr("09*", 22)));
  EXPECT_EQ(lines_of("02").size(), 2u);
  EXPECT_EQ(codes("HO", "HOREGI", "02"), (std::vector<std::string>{"    1", "    2"}));
  EXPECT_EQ(codes("HO", "HOREGI", "03"), (std::vector<std::string>{"    1", "    2", "    3", "    4"}));
  EXPECT_EQ(codes("HB", "HOC3", "13"), std::vector<std::string>{"  501"});
  // No deleted row is left anywhere in the year.
  for (const std::string& row : year_rows()) EXPECT_EQ(row.find(" deleted|"), std::string::npos) << row;
  EXPECT_EQ(index_faults(), std::vector<std::string>{});
  EXPECT_EQ(every_month_differences(), std::vector<std::string>{});
  // The end message counts what went, table by table.
  const std::string screen = mc.dump();
  EXPECT_NE(screen.find("HM0126 2"), std::string::npos) << screen;
  EXPECT_NE(screen.find("HT0126 1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("HO012602 1"), std::string::npos) << screen;
  // The safety copies are in the workstation's work folder.
  for (const char* copy : {"COPIAMAE.DBF", "COPIATER.DBF", "COPIABAN.DBF"})
    EXPECT_TRUE(fs::exists(work_path(copy))) << copy;
}

TEST_F(Reindex, TheOpeningItemsTakeTheirMaintenanceKey) {
  reindex();
  auto t = Table::open(resolve(base("HI") + ".DBF"), OpenMode::Shared);
  t->set_index({resolve(catalog::company_folder(testing::DataTree::kCompany) + "HI0126.NTX")});
  EXPECT_EQ(t->index_key(), yearend::kOpeningItemsKey);
}

TEST_F(Reindex, AYearWithoutBudgetGetsOneFromTheTemplate) {
  fs::remove(resolve(base("HY") + ".DBF"));
  fs::remove(resolve(base("HY") + ".NTX"));
  reindex();
  auto budget = Table::open(resolve(base("HY") + ".DBF"), OpenMode::Shared);
  auto shipped = Table::open(resolve(st().DIRSYS + "VEKPRES.ARC"), OpenMode::Shared);
  ASSERT_TRUE(budget && shipped);
  EXPECT_EQ(budget->structure(), shipped->structure());
  EXPECT_EQ(budget->count(), shipped->count());
  budget.reset();
  EXPECT_EQ(index_faults(), std::vector<std::string>{});
  EXPECT_EQ(mc.dump().find("HY0126"), std::string::npos) << "not named missing: " << mc.dump();
}

// A work area this workstation left open is its own, not another's: it is
// closed before the year is held.
TEST_F(Reindex, OurOwnOpenWorkAreasDoNotRefuseTheHold) {
  ASSERT_TRUE(db().use("HMAE", resolve(base("HM") + ".DBF"), OpenMode::Shared));
  deleted_line("02");
  reindex();
  EXPECT_EQ(mc.dump().find("Fichero Bloqueado"), std::string::npos) << mc.dump();
  EXPECT_EQ(codes("HO", "HOREGI", "02"), (std::vector<std::string>{"    1", "    2"}));
}

TEST_F(Reindex, AMissingMonthIsSkippedAndNamed) {
  fs::remove(resolve(base("HO", "05") + ".DBF"));
  deleted_line("02");
  reindex();
  EXPECT_EQ(lines_of("02").size(), 2u);
  EXPECT_EQ(codes("HO", "HOREGI", "02"), (std::vector<std::string>{"    1", "    2"}));
  EXPECT_NE(mc.dump().find("HO012605"), std::string::npos) << mc.dump();
}

TEST_F(Reindex, ATableHeldElsewhereShowsTheLockMessageAndChangesNothing) {
  deleted_line("02");
  for (auto [prefix, mes] : {std::pair{"HO", "07"}, {"HT", ""}, {"HC", "13"}}) {
    SCOPED_TRACE(prefix);
    const Files before = files();
    auto other = Table::open(resolve(base(prefix, mes) + ".DBF"), OpenMode::Shared);
    ASSERT_TRUE(other);
    reindex();  // the lock message acknowledged
    other.reset();
    EXPECT_NE(mc.dump().find("Fichero Bloqueado"), std::string::npos) << mc.dump();
    EXPECT_EQ(files(), before);
  }
}

TEST_F(Reindex, AValueThatDoesNotFitItsNewFieldRefusesTheRun) {
  // Third parties from a release whose names were wider.
  const std::string path = resolve(base("HT") + ".DBF");
  std::vector<table::FieldSpec> wide = catalog::third_party_fields();
  for (auto& f : wide)
    if (f.name == "HTNOMBRE") f.width = 60;
  Table::create(path + ".NEW", wide);
  {
    auto t = Table::open(path + ".NEW", OpenMode::Exclusive);
    t->append_from(path);
    t->go_to(2);
    t->put("HTNOMBRE", std::string(55, 'N'));
  }
  fs::rename(path + ".NEW", path);
  deleted_line("02");
  const Files before = files();
  reindex();
  EXPECT_EQ(files(), before);
  const std::string screen = mc.dump();
  EXPECT_NE(screen.find("HTNOMBRE"), std::string::npos) << screen;
  EXPECT_NE(screen.find("HT0126"), std::string::npos) << screen;
  EXPECT_NE(screen.find("registro 2"), std::string::npos) << screen;
}

// A disk that fills while the new files are written: the cause on the
// screen, the year as it was.
struct FullDisk : table::Os {
  ssize_t pwrite(int fd, const void* b, size_t n, off_t o) override {
    char link[64], path[1024] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (::readlink(link, path, sizeof path - 1) > 0 && std::strstr(path, "/VS") && std::strstr(path, "HO0126")) {
      errno = ENOSPC;
      return -1;
    }
    return Os::pwrite(fd, b, n, o);
  }
};

TEST_F(Reindex, AFullDiskChangesNothingAndShowsItsCause) {
  deleted_line("02");
  const Files before = files();
  {
    FullDisk full;
    table::OsOverride guard(&full);
    reindex();
  }
  EXPECT_EQ(files(), before);
  EXPECT_NE(mc.dump().find("espacio"), std::string::npos) << mc.dump();
}

TEST_F(Reindex, ARerunChangesNothing) {
  deleted_line("02");
  add_row("HM", {{"HMCODIGO", "*-BORRADA"}});
  reindex();
  const std::vector<std::string> once = year_rows();
  reindex();
  EXPECT_EQ(year_rows(), once);
  EXPECT_NE(mc.dump().find("ninguno"), std::string::npos) << mc.dump();
}

// The service killed at its calls that change the disk (around the swap,
// and a sample of the rest), then the year opened again: every table is as
// before the run or every one as after it.
TEST_F(Reindex, AKillAtAnyStepLeavesTheYearBeforeOrAfter) {
  deleted_line("02");
  add_row("HM", {{"HMCODIGO", "*-BORRADA"}});
  kills_leave_before_or_after([] { return bool(service()); });
  EXPECT_EQ(index_faults(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vek
