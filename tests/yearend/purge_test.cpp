// V96FUN7 end to end on the small year (signed in to period 13): deleted
// rows gone from the company's tables and the system tables, idle
// third-party rows dropped, the period renumbered and every index file
// rebuilt; a table held elsewhere refused, a rerun that changes nothing,
// and a kill at any step.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/layouts.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "tests/yearend/maintenance_fixture.h"
#include "yearend/purge.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;

// The warning's Aceptar is the second answer of its bar.
constexpr const char* kAccept = "S{Right}{Enter}{Enter}";

class Purge : public testing::MaintenanceTest {
 protected:
  void purge(const std::string& keys = kAccept) { run_keys("V96FUN7", keys); }

  static yearend::PurgeOutcome service() {
    const State& s = st();
    return yearend::purge({{s.CODEMP, s.ANO, s.DIRARCEMP}, s.MES, {}});
  }

  static std::string sys(const std::string& name) { return resolve(st().DIRSYS + name); }

  // Appends a row to a system table (with its index) and marks it deleted.
  static void deleted_row(const std::string& name, const std::vector<std::pair<std::string, std::string>>& fields) {
    auto t = Table::open(sys(name + ".VEK"), OpenMode::Exclusive);
    ASSERT_TRUE(t);
    t->set_index({sys(name + ".NTX")});
    ASSERT_TRUE(t->append_blank());
    put_fields(*t, fields);
    t->delete_record();
  }
  // The same in a table of the year, as a catalogue's F5 leaves it.
  static void deleted_row(const std::string& prefix, const std::string& mes,
                          const std::vector<std::pair<std::string, std::string>>& fields) {
    add_row(prefix, fields, mes);
    auto t = shared(prefix, mes);
    ASSERT_TRUE(t->lock_file());
    t->go_to(t->reccount());
    t->delete_record();
    t->commit();
    t->unlock();
  }
  static std::string year_table(const std::string& prefix, const std::string& mes = "") {
    return resolve(base(prefix, mes) + ".DBF");
  }

  // The system tables the purge packs, row by row.
  static std::vector<std::string> system_rows() {
    std::vector<std::string> out;
    for (const char* name : {"VEKUSUA.VEK", "HMPUC01.VEK", "HMPUC02.VEK", "HMPUC03.VEK", "HMPUC04.VEK"}) {
      auto t = Table::open(sys(name), OpenMode::Shared);
      if (!t) throw std::runtime_error(std::string(name) + " is held open");
      for (uint32_t r = 1; r <= t->reccount(); ++r) {
        t->go_to(r);
        std::string row = std::string(name) + " " + std::to_string(r) + (t->deleted() ? " deleted|" : " |");
        for (auto& f : t->structure()) row += t->c(f.name) + "|";
        out.push_back(row);
      }
    }
    return out;
  }
  static long live(const std::string& path) {
    auto t = Table::open(path, OpenMode::Shared);
    return t->count();
  }
  static long rows(const std::string& path) {
    auto t = Table::open(path, OpenMode::Shared);
    return long(t->reccount());
  }
  // The system tables' index files find every row without a rebuild.
  static void system_indexes_whole() {
    for (const char* name : {"VEKUSUA", "HMPUC01", "HMPUC04"}) {
      const std::string ntx = sys(std::string(name) + ".NTX");
      const std::string before = bytes_of(ntx);
      auto t = Table::open(sys(std::string(name) + ".VEK"), OpenMode::Shared);
      t->set_index({ntx});
      const long by_index = t->count();
      t->set_order(0);
      EXPECT_EQ(by_index, t->count()) << name;
      t.reset();
      EXPECT_EQ(bytes_of(ntx), before) << name << " was rebuilt when attached";
    }
  }

  // A deleted row in each table the purge packs, a deleted line in March
  // (another period: it stays) and an idle third-party row.
  void mark_rows() {
    deleted_row("HO", "13", {{"HOCODIGO", "110505*-   800123456"}, {"HOCOMPR", "0113"}});
    deleted_row("HO", "03", {{"HOCODIGO", "110505*-   800123456"}, {"HOCOMPR", "0103"}});
    deleted_row("HT", "", {{"HTCODIGO", "  77777777"}, {"HTNOMBRE", "BORRADO"}});
    deleted_row("HI", "", {{"HOCODIGO", "110505*-   800123456"}, {"HOCOMPR", "01"}});
    deleted_row("HB", "13", {{"HOC3", "  999"}});
    deleted_row("HA", "13", {{"HOC3", "  998"}});
    deleted_row("HC", "13", {{"HCCODIGO", "99"}});
    deleted_row("HS", "", {{"HSCODIGO", "98*"}});
    deleted_row("VEKUSUA", {{"VEKCODI", "ZZ"}, {"VEKUSUA", "USUARIO RETIRADO"}, {"VEKNIVE", "3"}});
    deleted_row("HMPUC01", {{"HMCODIGO", "999999*"}});
    add_row("HM", {{"HMCODIGO", "110505*-   555555555"}, {"HMCUENTA", "OCIOSO"}});
  }
};

TEST_F(Purge, RemovesDeletedRowsEverywhereAndRenumbersThePeriod) {
  mark_rows();
  const long march = rows(year_table("HO", "03"));
  purge();
  for (auto [what, path] : std::vector<std::pair<std::string, std::string>>{
           {"movement 13", year_table("HO", "13")}, {"third parties", year_table("HT")},
           {"opening items", year_table("HI")},     {"B items", year_table("HB", "13")},
           {"A items", year_table("HA", "13")},     {"voucher types", year_table("HC", "13")},
           {"centres", year_table("HS")},           {"users", sys("VEKUSUA.VEK")},
           {"template", sys("HMPUC01.VEK")}})
    EXPECT_EQ(rows(path), live(path)) << what << " keeps a deleted row";
  EXPECT_EQ(rows(year_table("HO", "03")), march);  // another period: not purged
  EXPECT_FALSE(account("110505*-   555555555"));
  EXPECT_TRUE(account("110510*"));  // a level row stays, all its figures zero
  auto users = Table::open(sys("VEKUSUA.VEK"), OpenMode::Shared);
  EXPECT_EQ(users->structure(), catalog::user_fields());
  users.reset();
  {
    auto mov = Table::open(year_table("HO", "13"), OpenMode::Shared);
    uint32_t n = 0;
    for (mov->go_top(); !mov->eof(); mov->skip()) EXPECT_EQ(mov->n("HOREGI").units(), ++n);
  }
  EXPECT_EQ(index_faults(), std::vector<std::string>{});
  system_indexes_whole();
  EXPECT_EQ(every_month_differences(), std::vector<std::string>{});
}

// Which rows of the accounts master are idle: a third party, and the
// opening balance and each month column zero.
TEST_F(Purge, IdleRowsAreThoseWithEveryFigureZero) {
  const struct Case {
    const char* code;
    std::vector<std::pair<std::string, std::string>> figures;
    bool stays;
  } cases[] = {
      {"110505*-   111111111", {}, false},
      {"110505*-   222222222", {{"HMDEBI07", "10.00"}}, true},
      {"110505*-   333333333", {{"HMSALDOS", "-100.00"}, {"HMDEBI03", "100.00"}}, true},  // balance nought
      {"110505*-   444444444", {{"HMCRED13", "0.01"}}, true},
      {"110505*-   666666666", {{"HMSALDOS", "5.00"}}, true},
      {"999905*", {}, true},  // a level row
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> f{{"HMCODIGO", c.code}, {"HMCUENTA", "CASO"}};
    f.insert(f.end(), c.figures.begin(), c.figures.end());
    add_row("HM", f);
  }
  ASSERT_TRUE(service());
  for (const Case& c : cases) EXPECT_EQ(account(c.code) != nullptr, c.stays) << c.code;
}

TEST_F(Purge, ATableHeldElsewhereShowsTheLockMessageAndChangesNothing) {
  mark_rows();
  for (const std::string& path : {year_table("HO", "07"), sys("VEKUSUA.VEK"), sys("HMPUC03.VEK")}) {
    SCOPED_TRACE(path);
    const Files before = files();
    const std::vector<std::string> system = system_rows();
    auto other = Table::open(path, OpenMode::Shared);
    ASSERT_TRUE(other);
    purge();
    other.reset();
    EXPECT_NE(mc.dump().find("Fichero Bloqueado"), std::string::npos) << mc.dump();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(system_rows(), system);
  }
}

TEST_F(Purge, CancelAndNoChangeNothing) {
  mark_rows();
  const Files before = files();
  for (const char* keys : {"N", "S{Enter}"}) {  // No; Cancelar
    purge(keys);
    EXPECT_EQ(files(), before) << keys;
  }
}

TEST_F(Purge, ARerunChangesNothing) {
  mark_rows();
  purge();
  const std::vector<std::string> year = year_rows(), system = system_rows();
  purge();
  EXPECT_EQ(year_rows(), year);
  EXPECT_EQ(system_rows(), system);
}

// Killed around each swap and at a sample of its other calls, then opened again: the company's tables
// are all as before or all as after, and so are the system tables; the
// system tables never go first.
TEST_F(Purge, AKillAtAnyStepLeavesEachSetBeforeOrAfter) {
  mark_rows();
  const Files start = files();
  const std::string sys_folder = resolve(st().DIRSYS);
  Files sys_start;
  for (auto& e : fs::directory_iterator(sys_folder))
    if (e.is_regular_file()) sys_start[e.path().filename().string()] = bytes_of(e.path().string());
  auto put_back_all = [&] {
    put_back(start);
    for (auto& e : fs::directory_iterator(sys_folder))
      if (e.is_regular_file()) fs::remove(e.path());
    for (auto& [n, b] : sys_start) std::ofstream(sys_folder + "/" + n, std::ios::binary) << b;
  };
  const std::vector<std::string> year0 = year_rows(), sys0 = system_rows();
  const std::vector<long> at = kill_points([] { ASSERT_TRUE(service()); });
  const std::vector<std::string> year1 = year_rows(), sys1 = system_rows();
  ASSERT_NE(year0, year1);
  ASSERT_NE(sys0, sys1);
  int seen[2][2] = {};
  for (long n : at) {
    put_back_all();
    ASSERT_TRUE(killed_at(n, [] { (void)service(); })) << n;
    const std::vector<std::string> year = year_rows(), system = system_rows();
    ASSERT_TRUE(year == year0 || year == year1) << "killed at call " << n;
    ASSERT_TRUE(system == sys0 || system == sys1) << "killed at call " << n;
    ++seen[year == year1][system == sys1];
  }
  EXPECT_GT(seen[0][0], 0);
  EXPECT_GT(seen[1][1], 0);
  EXPECT_EQ(seen[0][1], 0);
  put_back_all();
}

}  // namespace
}  // namespace vek
