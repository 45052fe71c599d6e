// The installed menu tree against the program that runs it: every ring
// closes, every target is a window, every routine an item names is one the
// program runs (or one whose module is still to come, which shows the
// not-available screen), and the rights of the levels nest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "catalog/layouts.h"
#include "install/menu_tree.h"
#include "platform/table/table.h"
#include "shell/registry.h"
#include "tests/support/fixture.h"

namespace vek {
namespace {

// Every entry routine of the program's modules: the names a menu row may
// run. Those whose module is built are also registered.
const std::set<std::string> kEntryRoutines = {
    "V96EMP1", "V96EMP2", "V96EMP3", "V96CAT0", "V96CAT1", "V96CAT2", "V96CAT3", "V96CAT4",
    "V96REPA", "V96REPB", "V96REPC", "REPORTEEE", "V96CAP1", "V96CAP2", "V96CAP3", "V96CAP4",
    "V96CAP5", "V96CAP6", "V96CAP9", "V96UTI2", "V96CON01", "V96CON02", "V96CON03", "V96CON04",
    "V96CON05", "V96CON06", "V96CON07", "V96CON08", "V96CON09", "V96CON10", "V96CON11", "V96CON1",
    "V96CON2", "V96CON3", "V96CON4", "V96AUX1", "V96AUX2", "V96AUX3", "V96AUX4", "V96BALD",
    "V96BALM", "V96OFI1", "V96OFI2", "V96OFI3", "V96OFI4", "V96COMP", "V96BALA", "V96BALC",
    "V96BALS", "V96BALT", "V96BACI", "V96BASI", "V96BATI", "V96GBAA", "V96GBAS", "V96BALP",
    "V96BARC", "V96BARS", "V96BARX", "V96BART", "V96BARA", "V96BARAC", "V96BARAS", "V96BARAX",
    "V96BARAT", "V96BARAA", "V96BARCO", "V96BAAC", "V96BAASA", "V96BAAS", "V96BAAA", "V96BAAT",
    "V96DOC1", "V96DOC2", "V96DOC3", "V96FOR1", "V96FOR2", "V96CBA1", "V96CBA2", "V96CBA3",
    "V96CBA4", "V96CS01", "V96CS02", "V96CS03", "V96CS04", "V96CS05", "V96CS06", "V96CS07",
    "V96CS08", "V96PRE1", "V96PRE2", "V96PRE3", "V96PRE4", "V96PRE5", "V96RES1", "V96RES2",
    "V96RET1", "V96RET2", "V96RET3", "V96RET4", "V96RET5", "V96FUN0", "V96FUN1", "V96FUN2",
    "V96FUN3", "V96FUN4", "V96FUN5", "V96FUN6", "V96FUN7", "V96FUN8", "V96FUN9", "V96CIE1",
    "V96CIE2", "V96CAP10", "V96CAP11", "V96COP1", "V96COP2", "V96USU1", "V96USU2", "V96USU3",
    "V96USU4", "V96UTI1", "V96ACERC", "CALCULA", "PROTECTOR", "PRINTDOSFORW", "BORRARU",
};

TEST(InstalledMenu, TreeIsSound) {
  for (const std::string& p : install::menu_problems(install::menu_rows())) ADD_FAILURE() << p;
}

TEST(InstalledMenu, EveryItemRunsAKnownRoutineAndEveryEntryRoutineIsReachable) {
  std::set<std::string> reached;
  for (const install::MenuRow& r : install::menu_rows()) {
    if (r.mark != "H" || r.order == "01" || r.target != r.window) continue;
    EXPECT_TRUE(is_registered(r.routine) || kEntryRoutines.count(r.routine))
        << r.window << r.order << " runs " << r.routine;
    reached.insert(r.routine);
  }
  for (const std::string& name : kEntryRoutines) EXPECT_TRUE(reached.count(name)) << name;
}

// The menu runs a row's routine by the name its table holds. A name longer
// than the routine field (12 characters) was stored cut: "PRUEBA DE
// IMPRESORA" named PRINTDOSFORWIN, the table kept "PRINTDOSFORW", and the
// item showed "MODULO NO DISPONIBLE". The rows are checked as stored, and
// the installer refuses a name its field cannot hold.
TEST(InstalledMenu, EveryRowRunsItsRoutineAsStored) {
  testing::DataTree tree;
  auto menu = table::Table::open(tree.path("\\VEKTORA\\SYS\\VEKMENU.VEK"), table::OpenMode::Shared);
  ASSERT_TRUE(menu);
  int printer_test = 0;
  menu->for_each({}, [&](table::Table& r) {
    if (r.c("VEKSEGU") != "H" || r.c("VEKOR") == "01" || r.c("VEKVEN2") != r.c("VEKVENT")) return;
    const std::string stored = trim(r.c("VEKMODU"));
    const std::string caption = trim(r.c("VEKMENU"));
    EXPECT_TRUE(is_registered(stored) || kEntryRoutines.count(stored)) << caption << " runs " << stored;
    if (caption == "PRUEBA DE IMPRESORA") {
      ++printer_test;
      EXPECT_TRUE(is_registered(stored)) << stored;
    }
  });
  EXPECT_EQ(printer_test, 1);

  std::vector<install::MenuRow> rows = install::menu_rows();
  for (install::MenuRow& r : rows)
    if (r.routine == "PRINTDOSFORW") r.routine = "PRINTDOSFORWIN";
  bool refused = false;
  for (const std::string& p : install::menu_problems(rows))
    refused = refused || p.find("routine PRINTDOSFORWIN longer than its field (12 characters)") != std::string::npos;
  EXPECT_TRUE(refused);
  const std::string scratch = tree.root() + "/MENU.DBF";
  table::Table::create(scratch, catalog::menu_fields());
  auto t = table::Table::open(scratch);
  ASSERT_TRUE(t);
  EXPECT_THROW(install::write_menu(rows, *t), table::TableError);
}

// The README lists the menu items that are not built yet, window by window,
// between its "not built" marks: "- WINDOW: ITEM; ITEM". Users, rights, the
// audit log and the month locks once showed "MODULO NO DISPONIBLE" without
// being on it. The list names exactly the items whose routine, as the menu
// table stores it, no module has registered.
TEST(InstalledMenu, TheReadmeNamesEveryItemNotBuilt) {
  std::set<std::string> listed;
  {
    std::ifstream readme(std::string(VEK_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme);
    bool inside = false;
    for (std::string line; std::getline(readme, line);) {
      if (line.find("<!-- not built -->") != std::string::npos) inside = true;
      else if (line.find("<!-- end not built -->") != std::string::npos) inside = false;
      else if (inside && line.rfind("- ", 0) == 0) {
        const size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        const std::string window = line.substr(2, colon - 2);
        std::stringstream items(line.substr(colon + 2));
        for (std::string item; std::getline(items, item, ';');) listed.insert(window + ": " + trim(item));
      }
    }
  }
  testing::DataTree tree;
  auto menu = table::Table::open(tree.path("\\VEKTORA\\SYS\\VEKMENU.VEK"), table::OpenMode::Shared);
  ASSERT_TRUE(menu);
  std::map<std::string, std::string> window_caption;
  std::set<std::string> not_built;
  std::vector<std::pair<std::string, std::string>> items;  // window code, item caption
  menu->for_each({}, [&](table::Table& r) {
    if (r.c("VEKSEGU") != "H") return;
    const std::string caption = to_utf8(trim(r.c("VEKMENU")));
    if (r.c("VEKOR") == "01") window_caption[r.c("VEKVENT")] = caption;
    else if (r.c("VEKVEN2") == r.c("VEKVENT") && !is_registered(trim(r.c("VEKMODU"))))
      items.emplace_back(r.c("VEKVENT"), caption);
  });
  for (const auto& [window, item] : items) not_built.insert(window_caption[window] + ": " + item);
  for (const std::string& item : not_built) EXPECT_TRUE(listed.count(item)) << "not in the README: " << item;
  for (const std::string& item : listed) EXPECT_TRUE(not_built.count(item)) << "built, or no menu item: " << item;
}

TEST(InstalledMenu, ShellRoutinesOfTheTreeAreRegistered) {
  for (const char* name : {"V96USU1", "V96USU2", "V96USU3", "V96USU4", "BORRARU", "V96UTI1", "V96ACERC",
                           "CALCULA", "PROTECTOR", "V96NO"})
    EXPECT_TRUE(is_registered(name)) << name;
}

// Level 1 may choose everything; whatever a level may choose, every level
// above it may too; an item reachable for a level sits in windows whose
// openers that level may choose.
TEST(InstalledMenu, RightsNestFromLevelOneDown) {
  const auto rows = install::menu_rows();
  std::map<std::string, std::string> opener_rights;  // window -> rights of its opener
  for (const install::MenuRow& r : rows)
    if (r.mark == "H" && r.order != "01" && r.target != r.window) opener_rights[r.target] = r.rights;
  for (const install::MenuRow& r : rows) {
    if (r.mark != "H" || r.order == "01") continue;
    const std::string at = r.window + r.order + " " + r.caption;
    EXPECT_EQ(r.rights[0], 'A') << at;
    for (int level = 1; level < 5; ++level) {
      if (r.rights[level] == 'A') {
        EXPECT_EQ(r.rights[level - 1], 'A') << at << " level " << level + 1;
      }
    }
    if (r.window == "001") continue;
    const std::string& window_rights = opener_rights[r.window];
    ASSERT_EQ(window_rights.size(), 5u) << at;
    for (int level = 0; level < 5; ++level) {
      if (r.rights[level] == 'A') {
        EXPECT_EQ(window_rights[level], 'A') << at << " level " << level + 1;
      }
    }
  }
}

TEST(InstalledMenu, EveryLevelCanChangeUserAndLeave) {
  for (const install::MenuRow& r : install::menu_rows()) {
    if (r.routine == "V96USU3" || (r.window == "001" && r.target == "000")) {
      EXPECT_EQ(r.rights, "AAAAA") << r.caption;
    }
  }
}

}  // namespace
}  // namespace vek
