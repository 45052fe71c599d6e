// Grid documents: the text rendering exactly, and the PDF file as poppler
// reads it back (text at its columns, pages, title, the Spanish letters).
#include "platform/pdf/pdf.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/output/output.h"
#include "platform/text/text.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using pdf::Align;

// "1.50" ending on column 5 fills columns 2 to 5, leaving one blank before it; "ABC" centred there
// fills 4 to 6, leaving three.
TEST(PdfText, OneCharacterAColumn) {
  struct Case {
    const char* what;
    std::function<void(pdf::Document&)> draw;
    std::string text;
  } cases[] = {
      {"left from the column", [](pdf::Document& d) { d.text(1, 3, "ABC"); }, "  ABC\r\n"},
      {"right, ending on the column", [](pdf::Document& d) { d.text(1, 5, "1.50", Align::Right); }, " 1.50\r\n"},
      {"centred on the column", [](pdf::Document& d) { d.text(1, 5, "ABC", Align::Centre); }, "   ABC\r\n"},
      {"rows below, fractional rows on their line", [](pdf::Document& d) {
         d.text(3, 1, "C");
         d.text(1.5, 1, "A");
       },
       "A\r\n\r\nC\r\n"},
      {"a rule under text keeps the text", [](pdf::Document& d) {
         d.text(2, 3, "XY");
         d.rule(2.5, 1, 6, 1);
       },
       "\r\n--XY--\r\n"},
      {"what the fonts lack prints as ?", [](pdf::Document& d) { d.text(1, 1, L("Pág Céd ñ ¿¡ ▄█ ┼")); },
       L("Pág Céd ñ ¿¡ ?? ?") + "\r\n"},
      {"pages parted by a form feed", [](pdf::Document& d) {
         d.text(1, 1, "uno");
         d.new_page();
         d.text(2, 1, "dos");
       },
       "uno\r\n\f\r\ndos\r\n"},
  };
  for (const Case& c : cases) {
    // A fresh document for each case, since text and pages add up in it.
    pdf::Document d("t");
    c.draw(d);
    EXPECT_EQ(to_utf8(d.text()), to_utf8(c.text)) << c.what;
  }
}

class PdfFile : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "vekpdfXXXXXX").string();
    dir = ::mkdtemp(t.data());
  }
  void TearDown() override {
    // The folder must be writable again before the removal, or the file inside it could not be
    // deleted.
    undo_unwritable(dir + "/cerrada");
    fs::remove_all(dir);
  }
};

// A balance-sheet-like page: a heading in 12 points, captions, amounts
// right-aligned on two columns, rules; forty rows a page, two pages.
pdf::Document two_pages() {
  pdf::Document d(L("Balance Prueba Año"));
  for (int page = 1; page <= 2; ++page) {
    // A document begins with its first page open, so only the second needs a call.
    if (page > 1) d.new_page();
    d.font({.bold = true, .size = 12});
    d.text(1, 2, "15/03/2026");
    d.text(1, 71, L("Pág: ") + std::to_string(page));
    d.text(1, 39, "EMPRESA DEMO", Align::Centre);
    d.text(3, 39, L("BALANCE DE CUENTAS"), Align::Centre);
    d.rule(4.25, 1, 81, 0.5);
    d.font({.bold = true, .size = 8});
    d.text(5, 2, "CODIGO");
    d.text(5, 10, "N O M B R E  D E  L A  C U E N T A");
    d.rule(6.5, 1, 81, 1);
    d.font({.size = 8});
    for (int i = 0; i < 40; ++i) {
      const int row = 7 + i;
      d.text(row, 2, std::to_string(1105 + i));
      d.text(row, 10, i == 3 ? L("CÉDULAS Y AÑOS") : "CUENTA " + std::to_string(i));
      // The row picks both width and column: row 0 puts "1,234.50" at column 78, row 3 puts
      // "1000,234.53" at column 65. Varied widths show whether the right edge holds.
      d.text(row, i % 2 ? 65 : 78, "1" + std::string(i % 4, '0') + ",234.5" + std::to_string(i % 10), Align::Right);
    }
  }
  return d;
}

// Where a column of the grid begins on the page, in points.
double column_x(double col) { return (612 - 81 * 4.8) / 2 + (col - 1) * 4.8; }

TEST_F(PdfFile, TwoPagesReadBackAtTheirColumns) {
  if (!have_tool("pdftotext") || !have_tool("pdfinfo")) GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) not installed";
  pdf::Document d = two_pages();
  ASSERT_TRUE(d.save(dir + "/Balactas1.pdf")) << d.error();
  EXPECT_EQ(pdf_info(dir + "/Balactas1.pdf", "Pages", dir), "2");
  EXPECT_EQ(pdf_info(dir + "/Balactas1.pdf", "Title", dir), "Balance Prueba Año");
  EXPECT_NE(pdf_info(dir + "/Balactas1.pdf", "Page size", dir).find("612 x 792"), std::string::npos);

  // The text as a reader lays it out: each page's lines, the letters intact.
  const std::string text = pdf_as_text(dir + "/Balactas1.pdf", dir);
  // pdftotext ends each page with a form feed, the last one too, so two pages give two.
  ASSERT_EQ(std::count(text.begin(), text.end(), '\f'), 2) << text;
  const std::string page2 = text.substr(text.find('\f') + 1);
  for (const std::string& page : {text.substr(0, text.find('\f')), page2}) {
    EXPECT_NE(page.find("CÉDULAS Y AÑOS"), std::string::npos) << page;
    EXPECT_NE(page.find("1105     CUENTA 0"), std::string::npos) << page;
  }
  EXPECT_NE(text.find("Pág: 1"), std::string::npos);
  EXPECT_NE(page2.find("Pág: 2"), std::string::npos);

  // Where each word stands, to the point.
  const std::vector<PdfWord> words = pdf_words(dir + "/Balactas1.pdf", dir);
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    std::vector<const PdfWord*> on;
    for (const PdfWord& w : words)
      if (w.page == page) on.push_back(&w);
    // Finds the nth word with this text on the page, counting from 0. nth goes down only on a
    // match, because && skips the decrement otherwise.
    auto word = [&](const std::string& t, int nth = 0) -> const PdfWord& {
      for (const PdfWord* w : on)
        if (w->text == t && nth-- == 0) return *w;
      // Records the failure and returns a zeroed word, so the caller still has a valid reference
      // and the remaining checks run.
      ADD_FAILURE() << "no word " << t;
      static const PdfWord none{};
      return none;
    };
    // Left-aligned texts begin at their column's left edge.
    EXPECT_NEAR(word("15/03/2026").x_min, column_x(2), 0.05);
    // 81 columns of 4.8 points centred on a 612-point page put column 1 at 111.6 and column 2 at
    // 116.4. The 12-point date above starts at the same place, so font size does not move a
    // column.
    EXPECT_NEAR(word("CODIGO").x_min, column_x(2), 0.05);
    EXPECT_NEAR(word("CÉDULAS").x_min, column_x(10), 0.05);
    for (int i = 0; i < 40; ++i) {
      const PdfWord& code = word(std::to_string(1105 + i));
      EXPECT_NEAR(code.x_min, column_x(2), 0.05);
      // Amounts of every width end on the right edge of their column.
      const std::string amount = "1" + std::string(i % 4, '0') + ",234.5" + std::to_string(i % 10);
      // The same amount comes back every 20 rows (rows 0 and 20 both show "1,234.50"), so the text
      // alone is not enough. The match must also lie within a point of this row's code, and rows
      // are 12 points apart.
      const PdfWord* a = nullptr;
      for (const PdfWord* w : on)
        if (w->text == amount && std::abs(w->y_min - code.y_min) < 1) a = w;
      // Fatal, because the next check reads through the pointer.
      ASSERT_NE(a, nullptr) << amount;
      EXPECT_NEAR(a->x_max, column_x(i % 2 ? 65 : 78) + 4.8, 0.05) << amount;
      // One row is twelve points.
      EXPECT_NEAR(code.y_min - word("1105").y_min, 12.0 * i, 0.05);
    }
    // Titles in 12 points are centred on column 39, whatever their length.
    const double centre = column_x(39) + 2.4;
    // The reader reports single words, so the heading's middle comes from the left edge of its
    // first word and the right edge of its last.
    EXPECT_NEAR((word("EMPRESA").x_min + word("DEMO").x_max) / 2, centre, 0.05);
    EXPECT_NEAR((word("BALANCE").x_min + word("CUENTAS").x_max) / 2, centre, 0.05);
    // "EMPRESA DEMO" is 12 characters with its blank, each 7.2 points wide at this size, 86.4 in
    // all.
    EXPECT_NEAR(word("DEMO").x_max - word("EMPRESA").x_min, 12 * 7.2, 0.05);  // Courier at 12 points
  }
}

TEST_F(PdfFile, AFailedSaveLeavesTheOldFileAndSaysWhy) {
  pdf::Document d = two_pages();
  const std::string locked = dir + "/cerrada";
  fs::create_directories(locked);
  // The old file has to go in before the folder is locked.
  ASSERT_TRUE(output::replace_file(locked + "/Balactas1.pdf", "old bytes"));
  ASSERT_TRUE(make_unwritable(locked)) << "no folder could be made unwritable here";
  EXPECT_FALSE(d.save(locked + "/Balactas1.pdf"));
  EXPECT_EQ(d.error(), "permiso denegado");
  std::string bytes;
  ASSERT_TRUE(output::read_file(locked + "/Balactas1.pdf", bytes));
  EXPECT_EQ(bytes, "old bytes");
  // One entry means the failed save left no temporary file beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vek::test
