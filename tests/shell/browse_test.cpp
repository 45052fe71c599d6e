// The browse cursor: movement over a real table with the screen row that
// follows it, the markers, the record counter and the third party's name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "screen_fixture.h"
#include "shell/helpers.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using table::FieldSpec;
using table::OpenMode;

// Gives each test its own temporary folder for table files. TearDown runs the base class first and
// deletes the folder last, after the fixture has finished with it.
class BrowseTest : public ScreenTest {
 protected:
  std::string dir;

  void SetUp() override {
    ScreenTest::SetUp();
    // mkdtemp overwrites the six X's in place with a unique suffix, so it needs the string's
    // writable buffer, and tmpl holds the real folder name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "vek_browse_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl + "/";
  }
  void TearDown() override {
    ScreenTest::TearDown();
    fs::remove_all(dir);
  }

  // A table of `n` records "R0001".. open under alias T.
  void open_records(int n) {
    table::Table::create(dir + "T.DBF", {{"CODE", 'C', 5}});
    ASSERT_TRUE(db().use("T", dir + "T.DBF"));
    table::Table& t = db().current();
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(t.append_blank());
      // The letter and four digits fill the five-character field exactly: record 3 holds "R0003".
      // With n = 0 the loop adds nothing and the table stays empty.
      t.put("CODE", "R" + strzero(i, 4));
    }
    t.commit();
  }
};

// Where the browse stands before the key: a record (0: the end-of-file
// position) on a screen row; and where it stands after.
struct MoveCase {
  const char* name;
  bool page5;  // CATACASE1 (page rows 5-22) instead of CATACASE (4-22)
  int recno, row, key;
  // The value expected in both WOPA1 and WOPA7: 1 where the whole page must be drawn again, 0
  // where moving the cursor row is enough.
  int new_recno, new_row, redraw;
};

TEST_F(BrowseTest, CursorMovesByTheTable) {
  // End of file counts as the record after the last, so with 25 records the expected recno there
  // is 26.
  const int kLast = 25, kEof = 26;
  // A page key moves 18 records. Page Up from record 20 on row 22 gives record 2 on row 4 (20 - 18
  // and 22 - 18), still on the page, so nothing is redrawn. From record 10 it would pass the first
  // record, so it stops at 1 on the top row and redraws. At the end of the file, Down and Page
  // Down both step back to record 25.
  const MoveCase cases[] = {
      {"Up inside the page", false, 5, 8, key::Up, 4, 7, 0},
      {"Up onto row 5 redraws", false, 5, 6, key::Up, 4, 4, 1},
      {"Up on the first record on the top row keeps it", false, 1, 4, key::Up, 1, 4, 1},
      {"Down inside the page", false, 3, 6, key::Down, 4, 7, 0},
      {"Down past row 22 redraws", false, 19, 22, key::Down, 20, 4, 1},
      {"Down off the last record stops at the end", false, kLast, 10, key::Down, kEof, 11, 0},
      {"Down at the end steps back", false, 0, 11, key::Down, kLast, 10, 0},
      {"Down at the end on the top row redraws", false, 0, 4, key::Down, kLast, 4, 1},
      {"Page Down redraws 18 on", false, 1, 4, key::PgDn, 19, 4, 1},
      {"Page Down past the end", false, 20, 4, key::PgDn, kEof, 4, 1},
      {"Page Down at the end steps back", false, 0, 4, key::PgDn, kLast, 4, 1},
      {"Page Down at the end inside the page", false, 0, 9, key::PgDn, kLast, 8, 0},
      {"Page Up inside", false, 20, 22, key::PgUp, 2, 4, 0},
      {"Page Up off the top redraws", false, 10, 6, key::PgUp, 1, 4, 1},
      {"another key moves nothing", false, 7, 9, 'x', 7, 9, 0},
      {"CATACASE1 Up onto row 6 redraws", true, 5, 7, key::Up, 4, 5, 1},
      {"CATACASE1 Up inside", true, 5, 8, key::Up, 4, 7, 0},
      {"CATACASE1 Down past row 22 redraws", true, 19, 22, key::Down, 20, 5, 1},
      {"CATACASE1 Page Up off the top", true, 10, 8, key::PgUp, 1, 5, 1},
      {"CATACASE1 at the end steps back to the top row", true, 0, 5, key::PgDn, kLast, 5, 1},
  };
  open_records(kLast);
  table::Table& t = db().current();
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.recno == 0) {
      // Case value 0 is not a record number; the end-of-file position is reached by stepping past
      // the last record.
      t.go_bottom();
      t.skip(1);
      ASSERT_TRUE(t.eof());
    } else {
      t.go_to(c.recno);
    }
    State& s = st();
    s.CURS1 = c.row;
    // Both flags are cleared because the state is shared by the cases: a 1 left by an earlier case
    // would otherwise pass for a redraw.
    s.WOPA1 = 0;
    s.WOPA7 = 0;
    s.HKEY = c.key;
    c.page5 ? CATACASE1() : CATACASE();
    EXPECT_EQ(static_cast<int>(t.recno()), c.new_recno);
    EXPECT_EQ(s.CURS1, c.new_row);
    EXPECT_EQ(s.WOPA1, c.redraw);
    EXPECT_EQ(s.WOPA7, c.redraw);
  }
}

struct MarkerCase {
  const char* name;
  int pcurni;
  bool markers;
};

TEST_F(BrowseTest, Procurso1DrawsMarkersOnlyForSevenColumns) {
  const MarkerCase cases[] = {{"seven", 7, true}, {"none", 0, false}, {"six", 6, false}};
  open_records(25);
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilling wipes the markers of the previous case. The fill letter tells the row, 'g' on row
    // 6 and 'i' on row 8, so an untouched cell can be recognised.
    fill_screen();
    State& s = st();
    s.PCURNI = c.pcurni;
    // Columns are read from index 1 to 7; the 0 in front only fills index 0.
    s.PCURC = {0, 2, 10, 20, 30, 40, 50, 78};
    // CURS2 is the row the marker leaves and CURS1 the row it goes to. Afterwards CURS2 must have
    // caught up with CURS1, ready for the next move.
    s.CURS2 = 6;
    s.CURS1 = 8;
    db().current().go_to(3);
    PROCURSO1();
    EXPECT_EQ(s.CURS2, 8);
    EXPECT_EQ(at(24, 69, 11), "    3/   25") << screen();
    EXPECT_TRUE(coloured(24, 69, s.COLOB));
    EXPECT_TRUE(coloured(24, 74, s.COLOC));
    for (int i = 1; i <= 7; ++i) {
      int col = s.PCURC[i];
      if (c.markers) {
        EXPECT_EQ(at(8, col, 1), i < 7 ? "\x10" : "\x11") << col;
        EXPECT_TRUE(coloured(8, col, s.COLOI));
        EXPECT_EQ(at(6, col, 1), " ");
        EXPECT_TRUE(coloured(6, col, s.COLON));
      } else {
        EXPECT_EQ(at(8, col, 1), "i");
        EXPECT_EQ(at(6, col, 1), "g");
      }
    }
    // Column 3 lies between two marker columns, so its letter shows that the cells beside a marker
    // are left alone.
    EXPECT_EQ(at(8, 3, 1), "i");
  }
}

TEST_F(BrowseTest, CounterOfAnEmptyTableShowsTheEndAndZero) {
  open_records(0);
  PROCURSO1();
  // An empty table stands at end of file, record 0 + 1, hence 1 over a count of 0.
  EXPECT_EQ(at(24, 69, 11), "    1/    0") << screen();
}

TEST_F(BrowseTest, ProcursorShowsTheThirdPartyOfTheMovementLine) {
  table::Table::create(dir + "HT.DBF", {{"HTCODIGO", 'C', 10}, {"HTNOMBRE", 'C', 50}});
  ASSERT_TRUE(db().use("HTER", dir + "HT.DBF"));
  {
    table::Table& t = db().current();
    ASSERT_TRUE(t.append_blank());
    t.put("HTCODIGO", "800123456");
    t.put("HTNOMBRE", "COMERCIALIZADORA ANDINA DE REPUESTOS Y SERVICIOS SA");
    t.index_on("HTCODIGO", dir + "H1.NTX");
  }
  table::Table::create(dir + "HO.DBF", {{"HOCODIGO", 'C', 30}});
  ASSERT_TRUE(db().use("HMOV", dir + "HO.DBF"));
  table::Table& mov = db().current();
  ASSERT_TRUE(mov.append_blank());
  // After the first ten characters of HOCODIGO come "800123456 ", the third party's code just as
  // HTCODIGO stores it, blank included.
  mov.put("HOCODIGO", "11050501  800123456 0001");
  ASSERT_TRUE(mov.append_blank());
  mov.put("HOCODIGO", "11050501  999999999 0001");

  State& s = st();
  s.PCURNI = 7;
  s.PCURC = {0, 1, 12, 24, 36, 48, 60, 78};
  s.CURS1 = s.CURS2 = 5;
  fill_screen();
  mov.go_to(1);
  // Another table is selected on purpose: the call must find the movement by itself and leave HMOV
  // selected.
  db().select("HTER");
  PROCURSOR();
  EXPECT_EQ(at(23, 0, 37), "x" + std::string("COMERCIALIZADORA ANDINA DE REPUESTO") + "x") << screen();
  EXPECT_TRUE(coloured(23, 1, s.COLOA));
  EXPECT_EQ(db().current_alias(), "HMOV");
  EXPECT_EQ(at(24, 69, 11), "    1/    2");
  EXPECT_EQ(at(5, 1, 1), "\x10");

  // No third party has code 999999999, so the name of the previous line must give way to 35
  // blanks.
  mov.go_to(2);
  PROCURSOR();
  EXPECT_EQ(at(23, 1, 35), std::string(35, ' '));

  // Without the seven columns the name is not drawn and row 23 keeps its fill, yet the counter
  // still is.
  s.PCURNI = 0;
  fill_screen();
  mov.go_to(1);
  PROCURSOR();
  EXPECT_EQ(at(23, 1, 3), "xxx");
  EXPECT_EQ(at(24, 69, 11), "    1/    2");
}

TEST_F(BrowseTest, MaloReturnsTheTableToCurs3) {
  open_records(10);
  db().current().go_to(2);
  // The table stands on record 2, so ending on 7 can come only from CURS3. The Enter queued next
  // is there for MALO to read.
  st().CURS3 = 7;
  mc.keys("{Enter}");
  MALO();
  EXPECT_EQ(db().current().recno(), 7u);
}

}  // namespace
}  // namespace vek::test
