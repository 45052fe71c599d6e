// The rule of which rows a journal line reaches, and the families of
// accounts known by their first digits.
#include "catalog/reach.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "catalog/accounts.h"
#include "catalog/codes.h"
#include "platform/text/text.h"

namespace vek::catalog {
namespace {

// An accounts master of level rows: code -> HMN.
FindAccount chart(std::map<std::string, bool> rows) {
  // The lambda captures the map by value, so the returned finder stays valid after chart returns
  // and its parameter is gone.
  return [rows](const std::string& code) -> std::optional<AccountRow> {
    // Padding is trimmed from the right before the lookup, so a code padded to its column width
    // still finds its key. The match is exact: a missing level gives nullopt and never the next
    // row in order.
    auto it = rows.find(rtrim(code));
    if (it == rows.end()) return std::nullopt;
    // The name is built from the key, so an expected "cen 071* + NAME 1*" shows which account row
    // the centre row took its name from.
    return AccountRow{"NAME " + it->first, it->second};
  };
}

// The rows as "book code [+] name" lines: "+" for a row the line creates.
std::string show(const std::vector<ReachedRow>& rows) {
  std::ostringstream out;
  for (const ReachedRow& r : rows) {
    // Blanks inside a code are kept and only the ends are trimmed, so a right-aligned third party
    // key such as "        12" prints as "ter 12".
    out << (r.book == Book::Accounts ? "acc " : r.book == Book::Centres ? "cen " : "ter ") << trim(r.code);
    // The name is printed only for a created row, so the name carried by an existing row is not
    // checked here.
    if (r.create) out << " + " << rtrim(r.name);
    out << "\n";
  }
  return out.str();
}

TEST(RowsReached, EachLineReachesItsLevelsPostingRowThirdPartyAndCentreRows) {
  const FindAccount all = chart({{"1*", false},
                                 {"11*", false},
                                 {"1105*", false},
                                 {"110505*", true},
                                 {"11050501*", false},
                                 {"12*", false},
                                 {"1205*", false}});
  struct Case {
    const char* what;
    // The fields are the posting code, the centre, the name for new rows and an optional answer
    // about auxiliaries. A blank centre yields no "cen" rows. With nullopt the flag in the chart
    // decides: 110505* is true there, so centre row 0711050501* is created. An explicit false
    // overrides the flag and that row is left out.
    LineAccount line;
    const char* rows;
  } cases[] = {
      {"a sub-account without centre",
       {"110505*-   800123456", "  ", "EXITO", std::nullopt},
       "acc 1*\nacc 11*\nacc 1105*\nacc 110505*\nacc 110505*-   800123456 + EXITO\nter 800123456\n"},
      {"a sub-account with centre 07",
       {"110505*-   800123456", "07", "EXITO", std::nullopt},
       "acc 1*\nacc 11*\nacc 1105*\nacc 110505*\nacc 110505*-   800123456 + EXITO\nter 800123456\n"
       "cen 07*\ncen 071* + NAME 1*\ncen 0711* + NAME 11*\ncen 071105* + NAME 1105*\n"
       "cen 07110505* + NAME 110505*\ncen 07110505*-   800123456 + EXITO\n"},
      {"an auxiliary under a sub-account with auxiliaries: its centre row too",
       {"11050501*-        12", "07", "DOCE", std::nullopt},
       "acc 1*\nacc 11*\nacc 1105*\nacc 110505*\nacc 11050501*\nacc 11050501*-        12 + DOCE\nter 12\n"
       "cen 07*\ncen 071* + NAME 1*\ncen 0711* + NAME 11*\ncen 071105* + NAME 1105*\n"
       "cen 07110505* + NAME 110505*\ncen 0711050501* + NAME 11050501*\ncen 0711050501*-        12 + DOCE\n"},
      {"the screen says the sub-account has none",
       {"11050501*-        12", "07", "DOCE", false},
       "acc 1*\nacc 11*\nacc 1105*\nacc 110505*\nacc 11050501*\nacc 11050501*-        12 + DOCE\nter 12\n"
       "cen 07*\ncen 071* + NAME 1*\ncen 0711* + NAME 11*\ncen 071105* + NAME 1105*\n"
       "cen 07110505* + NAME 110505*\ncen 0711050501*-        12 + DOCE\n"},
      {"a missing level and its centre row are skipped, never found by a neighbour",
       {"120505*-   800123456", "07", "EXITO", std::nullopt},
       "acc 1*\nacc 12*\nacc 1205*\nacc 120505*-   800123456 + EXITO\nter 800123456\n"
       "cen 07*\ncen 071* + NAME 1*\ncen 0712* + NAME 12*\ncen 071205* + NAME 1205*\n"
       "cen 07120505*-   800123456 + EXITO\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole text is compared, so an extra row, a missing one or a changed order fails:
    // accounts from the top level down, then the third party, then the centre.
    EXPECT_EQ(show(rows_reached(c.line, all)), c.rows);
  }
}

TEST(RowsReached, CodesComeToPostingFormAndToTheirLevels) {
  struct Case {
    const char* given;
    const char* posting;  // "" refused
    // A code of six digits has four levels and one of eight has five, its own included.
    const char* levels;
  } cases[] = {
      {"110505    800123456", "110505*-   800123456", "1* 11* 1105* 110505*"},
      {"110505*-  800123456", "110505*-   800123456", "1* 11* 1105* 110505*"},
      {"11050501  800123456", "11050501*- 800123456", "1* 11* 1105* 110505* 11050501*"},
      {"11050501*-800123456", "11050501*- 800123456", "1* 11* 1105* 110505* 11050501*"},
      {"1105", "", ""},
      {"11A505", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::string given = c.given;
    // The third party part is right-aligned in ten columns, giving twenty in all:
    // "11050501*-800123456" becomes "11050501*- 800123456". Codes of ten characters or fewer go in
    // as written.
    if (given.size() > 10) given = padr(given.substr(0, 10), 10) + padl(trim(given.substr(10)), 10);
    const std::string posting = to_posting_form(given);
    EXPECT_EQ(posting, c.posting);
    // A refused code stops here: it has no levels to compare, and posting[8] below would read past
    // the end of an empty string.
    if (posting.empty()) continue;
    std::string levels;
    for (const std::string& l : level_codes(posting)) levels += (levels.empty() ? "" : " ") + rtrim(l);
    EXPECT_EQ(levels, c.levels);
    // Position 8 tells the two forms apart: "11050501*-" has its star there, while "110505*-  "
    // has it at position 6 and a blank at 8.
    EXPECT_EQ(is_auxiliary_posting(posting), posting[8] == '*');
  }
}

TEST(AccountFamilies, KnownByTheirFirstDigits) {
  struct Case {
    const char* code;
    // The two withholding columns differ: 2365, 2367 and 2368 are both kept and shown, while 2436,
    // 2437 and 2448 are kept but not shown. Four digits are enough to decide, as "2365" shows, and
    // "236" belongs to no family.
    bool bank, crosses, keeps, shows;
  } cases[] = {
      {"111005*-   860000001", true, false, false, false},
      {"112005", true, false, false, false},
      {"1115", false, false, false, false},
      {"130505", false, true, false, false},
      {"134505", false, true, false, false},
      {"918505", false, true, false, false},
      {"236540", false, false, true, true},
      {"236701", false, false, true, true},
      {"236801", false, false, true, true},
      {"243627", false, false, true, false},
      {"243705", false, false, true, false},
      {"244805", false, false, true, false},
      {"240805", false, false, false, false},
      {"2365", false, false, true, true},
      {"236", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(is_bank(c.code), c.bank);
    EXPECT_EQ(crosses_open_invoices(c.code), c.crosses);
    EXPECT_EQ(keeps_withholding(c.code), c.keeps);
    EXPECT_EQ(shows_withholding(c.code), c.shows);
  }
}

}  // namespace
}  // namespace vek::catalog
