// The screen kit: the browse on tables of cases (keys in, rows shown, the
// cursor row, the markers and counter), its page rules after a command,
// hidden rows, filters, a source that is not a table; and the boxes that
// give back what they hid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "shell/kit.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;

// The page of the browses below: rows 4-8, columns 0-20; the code at 2.
constexpr kit::Rect kPage{4, 0, 8, 20};

class KitTest : public ScreenTest {
 protected:
  std::string dir;

  void SetUp() override {
    ScreenTest::SetUp();
    std::string tmpl = (fs::temp_directory_path() / "vek_kit_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl + "/";
  }
  void TearDown() override {
    ScreenTest::TearDown();
    fs::remove_all(dir);
  }

  // A table of `n` records R01.. (record k holds R<k>), in an index on the
  // code; the records in `deleted` marked.
  table::Table& records(int n, std::vector<int> deleted = {}) {
    table::Table::create(dir + "T.DBF", {{"CODE", 'C', 3}, {"AMT", 'N', 10, 2}});
    EXPECT_TRUE(db().use("T", dir + "T.DBF"));
    table::Table& t = db().current();
    for (int i = 1; i <= n; ++i) {
      EXPECT_TRUE(t.append_blank());
      t.put("CODE", "R" + strzero(i, 2));
      t.put("AMT", Amount::of(i * 100));
    }
    for (int k : deleted) {
      t.go_to(k);
      t.delete_record();
    }
    t.index_on("CODE", dir + "T.NTX");
    t.commit();
    t.go_top();
    return t;
  }

  // Twelve records afresh, record `start` current.
  table::Table& twelve_from(int start) {
    reset_db();
    table::Table& t = records(12);
    t.go_to(start);
    return t;
  }

  // The codes on the page's rows ("..." for a blank row), and the row of
  // the cursor's marker.
  std::string page() const {
    std::string rows;
    for (int r = kPage.top; r <= kPage.bottom; ++r) {
      const std::string code = at(r, 2, 3);
      rows += (code == "   " ? "..." : code) + (r < kPage.bottom ? " " : "");
    }
    return rows;
  }
  int marked_row() const {
    for (int r = kPage.top; r <= kPage.bottom; ++r)
      if (at(r, 1, 1) == "\x10") return r;
    return -1;
  }

  // A browse of the codes with a marker at column 1; F10 leaves.
  static void set_up(kit::Browse& b) {
    b.columns = {{2, "COD", kit::text("CODE")}};
    b.markers.right = {1};
    b.keys[key::F10] = [] { return kit::After::Leave; };
  }
};

struct PageCase {
  const char* name;
  kit::Paging paging;
  int start;  // the record current when the browse starts
  const char* keys;
  const char* rows;  // the page after the keys
  int cursor;        // the cursor's row
  int recno;         // the current record (26: the end of 25)
};

TEST_F(KitTest, KeysMoveTheCursorAndThePage) {
  const PageCase cases[] = {
      {"the first page", kit::Paging::Catalogue, 1, "", "R01 R02 R03 R04 R05", 4, 1},
      {"Down inside", kit::Paging::Catalogue, 1, "{Down}{Down}", "R01 R02 R03 R04 R05", 6, 3},
      {"Down past the bottom redraws from the current row", kit::Paging::Catalogue, 1,
       "{Down}{Down}{Down}{Down}{Down}", "R06 R07 R08 R09 R10", 4, 6},
      {"Up within two rows of the top redraws", kit::Paging::Catalogue, 1,
       "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Up}", "R07 R08 R09 R10 R11", 4, 7},
      {"PgDn by the step", kit::Paging::Catalogue, 1, "{PgDn}", "R04 R05 R06 R07 R08", 4, 4},
      {"Down off the last row on the bottom row: the end, on top", kit::Paging::Catalogue, 12, "{Down}",
       "... ... ... ... ...", 4, 13},
      {"Down at the end steps back to the last row", kit::Paging::Catalogue, 12, "{Down}{Down}",
       "R12 ... ... ... ...", 4, 12},
      {"a start near the end keeps the page full", kit::Paging::Catalogue, 11, "",
       "R08 R09 R10 R11 R12", 7, 11},
      {"Lookup: Down stops on the last row", kit::Paging::Lookup, 12, "{Down}{Down}", "R08 R09 R10 R11 R12",
       8, 12},
      {"Lookup: Up stops on the first row", kit::Paging::Lookup, 1, "{Up}", "R01 R02 R03 R04 R05", 4, 1},
      {"Lookup: PgDn redraws from the row it reaches", kit::Paging::Lookup, 1, "{PgDn}",
       "R04 R05 R06 R07 R08", 4, 4},
      {"Lookup: PgDn past the end takes the last row", kit::Paging::Lookup, 11, "{PgDn}",
       "R12 ... ... ... ...", 4, 12},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    table::Table& t = twelve_from(c.start);
    kit::TableRows rows(t);
    kit::Browse b(rows, kPage);
    set_up(b);
    b.paging = c.paging;
    b.step = 3;
    mc.keys(std::string(c.keys) + "{F10}");
    b.run();
    EXPECT_EQ(page(), c.rows) << screen();
    EXPECT_EQ(marked_row(), c.cursor) << screen();
    EXPECT_EQ(static_cast<int>(t.recno()), c.recno);
  }
}

// A forward move may stop on the end position, a blank row under the last.
TEST_F(KitTest, TheEndPositionIsABlankRowUnderTheLast) {
  table::Table& t = records(3);
  kit::TableRows rows(t);
  kit::Browse b(rows, kPage);
  set_up(b);
  b.counter = true;
  mc.keys("{Down}{Down}{Down}{F10}");
  b.run();
  EXPECT_TRUE(t.eof());
  EXPECT_EQ(page(), "R01 R02 R03 ... ...") << screen();
  EXPECT_EQ(marked_row(), 7) << screen();
  EXPECT_EQ(at(24, 69, 11), "    4/    3") << screen();
}

// What a command leaves current decides the page: the row it moved to, or,
// when that is not shown, the row the cursor stood on or the nearest one.
struct AfterCase {
  const char* name;
  int start;
  std::vector<int> deleted_by_command;
  int moves_to;  // 0: the end; -1: stays
  kit::After after;
  const char* rows;
  int cursor, recno;
};

TEST_F(KitTest, AfterACommandThePageIsFullAroundTheRightRow) {
  const AfterCase cases[] = {
      {"a search that found nothing returns to the row stood on", 6, {}, 0, kit::After::Redraw,
       "R06 R07 R08 R09 R10", 4, 6},
      {"a row found becomes current on the top row", 2, {}, 7, kit::After::Redraw, "R07 R08 R09 R10 R11", 4, 7},
      {"a row found near the end keeps the page full", 2, {}, 11, kit::After::Redraw, "R08 R09 R10 R11 R12",
       7, 11},
      {"the row deleted goes to the next one", 6, {6}, -1, kit::After::Redraw, "R07 R08 R09 R10 R11", 4, 7},
      {"the last row deleted goes to the one before", 12, {12}, 0, kit::After::Redraw, "R07 R08 R09 R10 R11",
       8, 11},
      {"Return comes back from wherever the command went", 5, {}, 11, kit::After::Return,
       "R05 R06 R07 R08 R09", 4, 5},
      {"Return to a row now deleted takes the nearest", 12, {12, 11}, 1, kit::After::Return,
       "R06 R07 R08 R09 R10", 8, 10},
  };
  for (const AfterCase& c : cases) {
    SCOPED_TRACE(c.name);
    table::Table& t = twelve_from(c.start);
    kit::TableRows rows(t);
    kit::Browse b(rows, kPage);
    set_up(b);
    b.keys[key::F2] = [&] {
      for (int k : c.deleted_by_command) {
        t.go_to(k);
        t.delete_record();
      }
      t.go_to(c.start);
      if (c.moves_to == 0) t.go_to(t.reccount() + 1);
      if (c.moves_to > 0) t.go_to(c.moves_to);
      return c.after;
    };
    mc.keys("{F2}{F10}");
    b.run();
    EXPECT_EQ(page(), c.rows) << screen();
    EXPECT_EQ(marked_row(), c.cursor) << screen();
    EXPECT_EQ(static_cast<int>(t.recno()), c.recno);
  }
}

TEST_F(KitTest, DeletedAndFilteredRowsAreHidden) {
  table::Table& t = records(12, {2, 3});
  {
    kit::TableRows rows(t);
    kit::Browse b(rows, kPage);
    set_up(b);
    mc.keys("{Down}{F10}");
    b.run();
    EXPECT_EQ(page(), "R01 R04 R05 R06 R07") << screen();
    EXPECT_EQ(t.recno(), 4u);
  }
  t.go_top();
  {
    kit::TableRows rows(t, -1, [](const table::Table& r) { return r.n("AMT") > Amount::of(800); });
    t.go_top();
    kit::Browse b(rows, kPage);
    set_up(b);
    b.keys[key::F7] = [&] {
      rows.set_filter(nullptr);
      rows.go_top();
      return kit::After::Redraw;
    };
    mc.keys("{F10}");
    b.run();
    EXPECT_EQ(page(), "R09 R10 R11 R12 ...") << screen();
    mc.keys("{F7}{F10}");
    b.run();
    EXPECT_EQ(page(), "R01 R04 R05 R06 R07") << screen();
  }
  // The filter set through the rows goes with them.
  t.go_top();
  EXPECT_EQ(t.c("CODE"), "R01");
}

TEST_F(KitTest, MarkersCountersCaptionsAndColumns) {
  table::Table& t = records(12);
  st().COLOI = "W+/R";
  st().COLOR = "N/BG";
  kit::TableRows rows(t);
  kit::Browse b(rows, kPage);
  b.caption_row = 3;
  b.columns = {{2, "COD", kit::text("CODE")},
               {6, "VALOR", kit::number("AMT", "9,999.99"),
                [](const kit::RowSource& r) { return r.n("AMT") > Amount::of(100) ? "R/BG" : ""; }}};
  b.markers.right = {1};
  b.markers.left = 15;
  b.counter = true;
  b.keys[key::F10] = [] { return kit::After::Leave; };
  mc.keys("{Down}{F10}");
  b.run();
  EXPECT_EQ(at(3, 2, 9), "COD VALOR") << screen();
  EXPECT_EQ(at(4, 1, 15), " R01   100.00  ") << "the markers left row 4\n" << screen();
  EXPECT_TRUE(coloured(4, 1, "N/BG"));
  EXPECT_EQ(at(5, 1, 15), "\x10R02   200.00 \x11") << screen();
  EXPECT_TRUE(coloured(5, 1, "W+/R"));
  EXPECT_TRUE(coloured(4, 7, "N/BG"));
  EXPECT_TRUE(coloured(5, 7, "R/BG"));
  EXPECT_EQ(at(24, 69, 11), "    2/   12") << screen();
}

// A box is drawn first and what it hid comes back; a marker on its border
// gives the border back when the cursor leaves the row.
TEST_F(KitTest, ABoxAndItsBorderMarkersGiveBackWhatTheyCovered) {
  table::Table& t = records(12);
  fill_screen();
  const std::string before = screen();
  kit::TableRows rows(t);
  kit::Browse b(rows, {4, 1, 8, 19});
  b.box = kit::Rect{3, 0, 9, 20};
  b.columns = {{2, "", kit::text("CODE")}};
  b.markers.right = {20};
  b.paging = kit::Paging::Lookup;
  std::string inside, marked, left;
  b.keys[key::F10] = [&] {
    inside = screen();
    marked = mc.text_at(5, 20, 1);
    left = mc.text_at(4, 20, 1);
    return kit::After::Leave;
  };
  mc.keys("{Down}{F10}");
  b.run();
  EXPECT_EQ(marked, "►") << inside;
  EXPECT_EQ(left, "│") << inside;
  EXPECT_EQ(screen(), before);
}

// A source of rows the screen computes, not a table.
class Squares : public kit::RowSource {
 public:
  explicit Squares(uint32_t n) : n_(n) {}
  void go_top() override { at_ = 1, bof_ = false; }
  void go_bottom() override { at_ = n_, bof_ = false; }
  void skip(long k) override {
    bof_ = false;
    long to = static_cast<long>(at_) + k;
    if (to < 1) {
      to = 1;
      bof_ = true;
    }
    at_ = static_cast<uint32_t>(std::min<long>(to, n_ + 1));
  }
  void go_to(uint32_t r) override { at_ = std::min(r, n_ + 1), bof_ = false; }
  bool bof() const override { return bof_; }
  bool eof() const override { return at_ > n_; }
  uint32_t recno() const override { return at_; }
  uint32_t reccount() const override { return n_; }
  bool deleted() const override { return false; }
  bool visible() const override { return !eof(); }
  std::string c(std::string_view) const override { return std::to_string(at_ * at_); }
  Amount n(std::string_view) const override { return Amount::of(at_ * at_); }
  Date d(std::string_view) const override { return Date(); }

 private:
  uint32_t n_, at_ = 1;
  bool bof_ = false;
};

TEST_F(KitTest, ARowSourceThatIsNotATable) {
  Squares rows(7);
  kit::Browse b(rows, kPage);
  b.columns = {{2, "", kit::text("N")}};
  b.paging = kit::Paging::Lookup;
  b.keys[key::F10] = [] { return kit::After::Leave; };
  mc.keys("{PgDn}{F10}");
  b.run();
  EXPECT_EQ(rows.recno(), 7u);
  EXPECT_EQ(mc.text_at(4, 2, 2), "49") << screen();
}

TEST_F(KitTest, ADialogGivesBackWhatItHid) {
  fill_screen();
  const std::string before = screen();
  {
    kit::Dialog box({5, 10, 9, 40});
    EXPECT_EQ(mc.text_at(5, 10, 1), "┌") << screen();
    EXPECT_EQ(mc.text_at(7, 11, 29), std::string(29, ' '));
  }
  EXPECT_EQ(screen(), before);
  {
    kit::Saved kept({0, 0, 2, 79});
    mc.say(1, 0, "changed");
    kept.restore();
    mc.say(2, 0, "after");
  }
  EXPECT_EQ(mc.text_at(1, 0, 7), "bbbbbbb");
  EXPECT_EQ(mc.text_at(2, 0, 5), "after") << "restored once, at restore()";
}

TEST_F(KitTest, AKeyBarLeavesTheRecordCounterAlone) {
  fill_screen();
  kit::key_bar("Utilitarios:", {{12, "F6", "=Borrar"}, {22, "F10", L("=Menú")}});
  EXPECT_EQ(mc.text_at(24, 0, 32), "Utilitarios:F6=Borrar F10=Menú  ") << screen();
  EXPECT_EQ(mc.text_at(24, 68, 2), " y") << screen();
}

}  // namespace
}  // namespace vek::test
