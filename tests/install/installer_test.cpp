// A fresh data tree from the installer: what it lays out and what it refuses.
#include "install/installer.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "install/menu_tree.h"
#include "install/year_templates.h"
#include "shell/paths.h"
#include "shell/secret.h"
#include "tests/support/fixture.h"

namespace vek::install {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;
using vek::testing::DataTree;

// A function that returns a value cannot use ASSERT, so a missing table is only recorded here and
// null is returned. The caller must stop by itself before using it.
std::unique_ptr<Table> open_dos(const std::string& dos, OpenMode mode = OpenMode::Shared) {
  auto t = Table::open(resolve(dos), mode);
  EXPECT_TRUE(t) << dos;
  return t;
}

std::string sys(const std::string& name) { return "\\VEKTORA\\SYS\\" + name; }

// These tests look at a demo tree that the base fixture provides as `tree`. They only open, seek
// and count, so none depends on what another did.
class InstalledTree : public vek::testing::DataTreeTest {};

TEST_F(InstalledTree, SystemTablesOpenWithTheirIndexes) {
  for (const catalog::SystemTable& st : catalog::system_tables()) {
    SCOPED_TRACE(st.name);
    auto t = open_dos(sys(st.name));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->structure(), st.fields());
    t->set_index({resolve(sys(st.index))});
    // The key expression stored in the index must be the catalogue's own, since a seek finds rows
    // only with a text built to that key.
    EXPECT_EQ(t->index_key(1), st.key);
  }
  auto users = open_dos(sys("VEKUSUA.VEK"));
  ASSERT_EQ(users->reccount(), 1u);
  users->go_top();
  EXPECT_EQ(rtrim(users->c("VEKCODI")), kAdminCode);
  EXPECT_EQ(users->c("VEKNIVE"), "1");
  EXPECT_EQ(users->d("VEKFECH"), Date::ymd(2026, 3, 15));
  EXPECT_TRUE(secret::verify_password(users->c("VEKCLAV"), DataTree::kAdminPassword));
  // The password is accepted in either case; the company key, further down, is not.
  EXPECT_TRUE(secret::verify_password(users->c("VEKCLAV"), "demo01"));
  EXPECT_FALSE(secret::verify_password(users->c("VEKCLAV"), "DEMO02"));
}

TEST_F(InstalledTree, MenuRowsAreWrittenInWindowOrder) {
  auto menu = open_dos(sys("VEKMENU.VEK"));
  menu->set_index({resolve(sys("VEKMENU.NTX"))});
  EXPECT_EQ(static_cast<size_t>(menu->count()), menu_rows().size());
  // The key is the window in three digits and the order in two. Stepping on from 00101 must
  // therefore land on window 001, order 02.
  ASSERT_TRUE(menu->seek_exact("00101"));
  EXPECT_EQ(menu->c("VEKSEGU"), "H");
  menu->skip();
  EXPECT_EQ(menu->c("VEKVENT"), "001");
  EXPECT_EQ(menu->c("VEKOR"), "02");
  ASSERT_TRUE(menu->seek_exact("00001"));
  EXPECT_NE(menu->c("VEKSEGU"), "H");  // the way out
}

// The row counts are those of the charts themselves: 55 is 9 classes and 46 groups, 61 is 9 and
// 52.
TEST_F(InstalledTree, ChartTemplatesHoldTheChartsInCp850) {
  struct Case {
    const char* file;
    long rows;
  } cases[] = {{"HMPUC01.VEK", 2503}, {"HMPUC02.VEK", 55}, {"HMPUC03.VEK", 2110}, {"HMPUC04.VEK", 61}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto t = open_dos(sys(c.file));
    EXPECT_EQ(t->count(), c.rows);
    // The predicate picks the rows that break the rule, so a count of 0 means that all of them
    // keep it.
    EXPECT_EQ(t->count([](const Table& r) { return !catalog::is_level_row(r.c("HMCODIGO")); }), 0);
    EXPECT_EQ(t->count([](const Table& r) { return r.c("HMAJUSTE") != "N"; }), 0);
  }
  auto chart = open_dos(sys("HMPUC01.VEK"));
  chart->set_index({resolve(sys("HMPUC01.NTX"))});
  ASSERT_TRUE(chart->seek_exact(catalog::level_code("2365")));
  EXPECT_EQ(rtrim(chart->c("HMCUENTA")), L("RETENCIÓN EN LA FUENTE"));
  // Control flag: set where the chart leaves codes free below a row.
  struct Flag {
    const char* code;
    const char* contro;
  } flags[] = {{"71", "S"}, {"2205", "S"}, {"3605", "S"}, {"11", " "}, {"1105", " "}, {"110505", " "}, {"1", " "}};
  for (const Flag& f : flags) {
    ASSERT_TRUE(chart->seek_exact(catalog::level_code(f.code))) << f.code;
    EXPECT_EQ(chart->c("HMCONTRO"), f.contro) << f.code;
  }
  // Names longer than the field are cut to its 50 characters.
  chart->go_top();
  // The size is tested first, so position 49 exists when it is read. A last character that is not
  // blank means the name fills the field.
  long full = chart->count([](const Table& r) { return r.c("HMCUENTA").size() == 50 && r.c("HMCUENTA")[49] != ' '; });
  EXPECT_GT(full, 100);
  auto pub = open_dos(sys("HMPUC02.VEK"));
  pub->set_index({resolve(sys("HMPUC02.NTX"))});
  // A star in third place marks a two-digit code, that is, a group. This chart has no accounts
  // below its groups, so each group must carry the flag.
  EXPECT_EQ(pub->count([](const Table& r) { return r.c("HMCODIGO")[2] == '*' && r.c("HMCONTRO") != "S"; }), 0);
  ASSERT_TRUE(pub->seek_exact(catalog::level_code("17")));
  EXPECT_EQ(rtrim(pub->c("HMCUENTA")), L("BIENES DE USO PÚBLICO E HISTÓRICOS Y CULTURALES"));
}

TEST_F(InstalledTree, TemplatesShipTheirRows) {
  for (const catalog::YearFile& yf : catalog::year_files()) {
    SCOPED_TRACE(yf.template_name);
    auto t = open_dos(sys(yf.template_name));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->structure(), yf.fields());
    // Only the templates declared empty are held to zero rows here; three of the templates have
    // their counts checked below.
    if (yf.shipped == catalog::Shipped::Empty) {
      EXPECT_EQ(t->reccount(), 0u);
    }
  }
  auto types = open_dos(sys("VEKCOMP.ARC"));
  types->go_top();
  EXPECT_EQ(types->c("HCCODIGO"), "01");
  EXPECT_EQ(types->count(), 8);
  EXPECT_EQ(open_dos(sys("VEKVERI.ARC"))->count(), 14);
  EXPECT_EQ(open_dos(sys("VEKCHEQ.ARC"))->count(), 0);
}

TEST_F(InstalledTree, WorkTablesAndFoldersExist) {
  for (const WorkTable& w : work_tables()) {
    SCOPED_TRACE(w.name);
    // Each table is closed at the end of its turn, so exclusive use is asked of one table at a
    // time.
    auto t = open_dos("\\VEKTORA\\ARC\\" + w.name + ".DBF", OpenMode::Exclusive);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->structure(), w.fields);
  }
  // What the sign-in's existence check looks for.
  for (const char* name : {"VEKB01", "VEKB13", "VEKBANC", "VEKBDIA", "VEKCTAS", "VEKBUSUA"})
    EXPECT_TRUE(fs::exists(resolve(std::string("\\VEKTORA\\ARC\\") + name + ".DBF"))) << name;
  EXPECT_TRUE(fs::is_directory(resolve("\\VEKTORA\\VEKTXT\\")));
}

TEST_F(InstalledTree, DemoCompanyHasItsYearAndChart) {
  auto companies = open_dos(sys("VEKEMPR.VEK"));
  companies->set_index({resolve(sys("VEKEMPR.NTX"))});
  ASSERT_TRUE(companies->seek_exact(kDemoCompany));
  EXPECT_EQ(rtrim(companies->c("VEKERAIZ")), "\\VEKTORA\\VEK01\\");
  EXPECT_TRUE(secret::verify_company_key(companies->c("VEKECLAV"), DataTree::kCompanyKey));
  EXPECT_FALSE(secret::verify_company_key(companies->c("VEKECLAV"), "emp001"));
  EXPECT_EQ(companies->n("VEKCAMP1"), Amount::of(1));

  for (const std::string& f : catalog::year_set_files("01", "26", tree.company_folder()))
    EXPECT_TRUE(fs::exists(resolve(f))) << f;
  auto master = open_dos(tree.company_folder() + "HM0126.DBF");
  master->set_index({resolve(tree.company_folder() + "HM0126.NTX")});
  // The commercial chart's 2,503 rows plus one.
  EXPECT_EQ(master->count(), 2504);  // the chart and the year's profit 360505
  ASSERT_TRUE(master->seek_exact(catalog::level_code("110505")));
  EXPECT_EQ(rtrim(master->c("HMCUENTA")), "CAJA GENERAL");
  EXPECT_TRUE(master->n("HMSALDOS").is_zero());
  EXPECT_EQ(rtrim(master->c("HMAJUST2")), "");
  // Where the year-end close cancels the result sub-accounts.
  for (auto [code, destination] : {std::pair{"510506", "590505"}, {"413502", "590505"}, {"610505", "590505"},
                                   {"590505", "360505"}, {"5105", ""}}) {
    // Closing goes in two steps: expenses (510506), income (413502) and costs (610505) point to
    // 590505, which points to 360505. A row above the sub-accounts, such as 5105, has no
    // destination, nor does the cash account.
    ASSERT_TRUE(master->seek_exact(catalog::level_code(code))) << code;
    EXPECT_EQ(rtrim(master->c("HMAJUST2")), destination) << code;
  }
  EXPECT_TRUE(master->seek_exact("360505*"));
}

TEST_F(InstalledTree, NoClearPasswordOrKeyAnywhereInTheTree) {
  // Both cases are searched for, as a password may be typed in either.
  std::vector<std::string> secrets{"DEMO01", "demo01", "EMP001", "emp001"};
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(tree.root())) {
    if (!e.is_regular_file()) continue;
    ++files;
    std::ifstream in(e.path(), std::ios::binary);
    // The file is read whole as bytes, zeros included. The extra parentheses keep the line from
    // being taken as the declaration of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& s : secrets) EXPECT_EQ(bytes.find(s), std::string::npos) << e.path() << " holds " << s;
  }
  // Guards against a walk that finds nothing, in which case the search above would pass without
  // having looked.
  EXPECT_GT(files, 100u);
}

// Installs straight into a fresh folder, outside the fixture's cache.
class FreshInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vek-install-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    root_ = pattern;
    // Stays set for the whole test, because both the installer and resolve() find the tree through
    // it.
    setenv("VEKTORA_RAIZ", root_.c_str(), 1);
    s.today = Date::ymd(2031, 1, 2);
    s.admin_password = "Qw3rty";
    s.cost = secret::Cost::Minimum;
  }
  void TearDown() override {
    unsetenv("VEKTORA_RAIZ");
    fs::remove_all(root_);
  }
  std::string root_;
  Settings s;
};

// Without the demo setting there is neither a company row nor a company folder, but the
// administrator is still created, with the password from the settings.
TEST_F(FreshInstall, WithoutDemoNoCompanyExists) {
  install(s);
  EXPECT_EQ(open_dos(sys("VEKEMPR.VEK"))->reccount(), 0u);
  EXPECT_FALSE(fs::exists(resolve("\\VEKTORA\\VEK01\\")));
  auto users = open_dos(sys("VEKUSUA.VEK"));
  users->go_top();
  EXPECT_TRUE(secret::verify_password(users->c("VEKCLAV"), "QW3RTY"));
}

TEST_F(FreshInstall, RefusesToOverwriteAnExistingTreeUnlessForced) {
  install(s);
  // Opens the table anew at each call, so every look reads what is on disk at that moment.
  auto users = [] { return open_dos(sys("VEKUSUA.VEK")); };
  std::string first = users()->c("VEKCLAV");
  s.admin_password = "OTRA01";
  EXPECT_THROW(install(s), InstallError);
  {
    // The block closes this handle before the forced install writes the table again. The unchanged
    // hash shows that the refused install did not touch the user.
    auto u = users();
    u->go_top();
    EXPECT_EQ(u->c("VEKCLAV"), first);
  }
  s.force = true;
  install(s);
  auto u = users();
  u->go_top();
  EXPECT_TRUE(secret::verify_password(u->c("VEKCLAV"), "OTRA01"));
}

// The folder's name is compared without regard to case. Where the file system tells cases apart,
// an exact comparison would miss this one and a second tree would be laid beside it.
TEST_F(FreshInstall, AnyCaseOfTheFolderCountsAsATree) {
  fs::create_directory(fs::path(root_) / "vektora");
  EXPECT_TRUE(tree_exists());
  EXPECT_THROW(install(s), InstallError);
}

TEST_F(FreshInstall, RefusesPasswordsTheSignInCannotType) {
  // Empty, one character short, one too long, and two of the right length that are refused for
  // their characters.
  for (const char* bad : {"", "12345", "1234567", "zzzzzz", "ab\tcde"}) {
    SCOPED_TRACE(bad);
    s.admin_password = bad;
    EXPECT_THROW(install(s), InstallError);
  }
  // With the password now valid, the empty company key is the only thing left to refuse.
  s.admin_password = "GOOD01";
  s.demo = true;
  s.company_key = "";
  EXPECT_THROW(install(s), InstallError);
  EXPECT_FALSE(tree_exists());  // nothing was laid out
}

// The fixture's date is in 2031, so the files of the company's year carry 31 and not the year of
// the other tests.
TEST_F(FreshInstall, DemoYearFollowsToday) {
  s.demo = true;
  s.company_key = "KEY777";
  install(s);
  for (const std::string& f : catalog::year_set_files("01", "31", "\\VEKTORA\\VEK01\\"))
    EXPECT_TRUE(fs::exists(resolve(f))) << f;
}

TEST_F(FreshInstall, TheTreeBelongsToTheWorkstationsGroupAndNobodyElse) {
  // Files were made 0666 less the umask: the hashes of the passwords and
  // company keys, and the books, were readable by every account of the
  // machine. The tree is the group's: folders 02770, files 0660.
  const group* g = ::geteuid() == 0 ? ::getgrnam("users") : nullptr;  // root may give it to another group
  // Falls back to the process's own group, which it may use without being root.
  if (!g) g = ::getgrgid(::getegid());
  ASSERT_TRUE(g);
  s.group = g->gr_name;
  s.demo = true;
  s.company_key = "KEY777";
  ::umask(022);
  // The umask of 022 would take the group's write permission away, leaving 0640 of a file made
  // 0660. The modes checked below hold only if the installer does not depend on the umask.
  install(s);
  size_t files = 0, folders = 0;
  // A failed ASSERT leaves only this lambda, so the walk goes on with the next entry.
  auto check = [&](const fs::path& p) {
    struct stat st;
    ASSERT_EQ(::lstat(p.c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_gid, g->gr_gid) << p;
    if (S_ISDIR(st.st_mode)) {
      // The mask drops the file type and keeps the permissions with the set-group-ID bit, the
      // leading 2, which on Linux makes new entries take the folder's group.
      EXPECT_EQ(st.st_mode & 07777, 02770u) << p;
      ++folders;
    } else {
      EXPECT_EQ(st.st_mode & 07777, 0660u) << p;
      ++files;
    }
  };
  // The recursive walk does not return the folder it starts from, so that one is checked by
  // itself.
  check(resolve("\\VEKTORA\\"));
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(resolve("\\VEKTORA\\"))) check(e.path());
  EXPECT_GT(files, 100u);
  EXPECT_GE(folders, 5u);
}

TEST_F(FreshInstall, AnUnknownGroupIsRefusedBeforeAnythingIsWritten) {
  s.group = "no-such-group-vk";
  try {
    install(s);
    FAIL() << "installed";
  } catch (const InstallError& e) {
    // The message must name the group, so that whoever runs the installer can see which setting is
    // wrong.
    EXPECT_NE(std::string(e.what()).find("no-such-group-vk"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(tree_exists());
}

}  // namespace
}  // namespace vek::install
