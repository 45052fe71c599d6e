/*
 * Checks the rules a menu table must keep through menu_problems, which returns its findings as
 * texts and an empty list for a sound tree. The installed rows go through it first. After that a
 * six-row tree, built afresh for each case, is damaged by one lambda, and the findings are
 * searched for the wording that names the damage.
 */
#include "install/menu_tree.h"

#include <gtest/gtest.h>

#include <functional>

namespace vek::install {
namespace {

TEST(MenuTree, InstalledTreeIsSound) {
  auto problems = menu_problems(menu_rows());
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

// A small sound tree to break one way at a time.
std::vector<MenuRow> small_tree() {
  // The cases reach rows by position, so the order here matters: 1 heads window 001, 2 and 3 are
  // its items, 4 heads window 002. The last two digits of a heading's routine count its items:
  // 030102 goes with ABRE and CORRE.
  return {
      {"FIN", "000", "01", " ", "", "", "", "", "NNNNN", ""},
      {"MENU", "001", "01", "H", "030102", "000", "", "", "AAAAA", ""},
      {"ABRE", "001", "02", "H", "", "002", "03", "03", "AAAAA", ""},
      {"CORRE", "001", "03", "H", "V96EMP1", "001", "02", "02", "ANNNN", ""},
      {"SUB", "002", "01", "H", "050501", "001", "", "", "AAAAA", ""},
      {"SALE", "002", "02", "H", "", "000", "02", "02", "AAAAA", ""},
  };
}

TEST(MenuTree, EachKindOfBreakageIsReported) {
  // The untouched tree must give no findings, or a case could pass on a fault it did not cause.
  EXPECT_TRUE(menu_problems(small_tree()).empty());
  struct Case {
    const char* what;
    std::function<void(std::vector<MenuRow>&)> breakit;
    const char* says;
  } cases[] = {
      {"item count", [](auto& r) { r[1].routine = "030103"; }, "geometry names 3 items"},
      {"geometry", [](auto& r) { r[1].routine = "03A102"; }, "six digits"},
      {"off screen", [](auto& r) { r[1].routine = "225002"; }, "leaves the screen"},
      {"gap", [](auto& r) { r[3].order = "04"; r[2].next = r[2].prev = "04"; r[3].next = r[3].prev = "02"; },
       "without gaps"},
      {"down ring", [](auto& r) { r[2].next = "02"; }, "Down"},
      {"up/down disagree", [](auto& r) { r[3].prev = "03"; }, "does not lead back"},
      {"foreign order", [](auto& r) { r[2].next = "09"; }, "same window"},
      {"target", [](auto& r) { r[2].target = "009"; }, "target 009 is no window"},
      {"parent", [](auto& r) { r[4].target = "777"; }, "parent 777 is no window"},
      {"routine", [](auto& r) { r[3].routine = ""; }, "action item without a routine"},
      {"rights", [](auto& r) { r[3].rights = "AAXAA"; }, "rights"},
      {"caption", [](auto& r) { r[3].caption = std::string(31, 'X'); }, "longer than 30"},
      {"mark", [](auto& r) { r[3].mark = " "; }, "carries H"},
      {"repeat", [](auto& r) { r.push_back(r[3]); }, "repeated"},
      {"root", [](auto& r) { for (auto& row : r) if (row.window == "001") row.window = "003"; },
       "root window 001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rows = small_tree();
    c.breakit(rows);
    auto problems = menu_problems(rows);
    bool found = false;
    // One change may upset several rules, so a single matching text is enough.
    for (const std::string& p : problems) found = found || p.find(c.says) != std::string::npos;
    EXPECT_TRUE(found) << "problems: " << ::testing::PrintToString(problems);
  }
}

}  // namespace
}  // namespace vek::install
