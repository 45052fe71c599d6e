// Workbooks another program saved, read back as typed cells: each type a
// cell can hold, dates told from numbers by their format alone, formulas
// by the value saved with them, the used range wherever it lies, and files
// that are not workbooks.
#include "platform/sheet/reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/support/xlsx_maker.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using Kind = sheet::Value::Kind;

class ReaderTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "vekreaderXXXXXX").string();
    dir = ::mkdtemp(t.data());
  }
  void TearDown() override { fs::remove_all(dir); }

  sheet::Grid read(const std::string& name) {
    sheet::Grid g;
    std::string why;
    EXPECT_TRUE(sheet::read_first_sheet(dir + "/" + name, g, &why)) << why;
    return g;
  }
};

TEST(CellName, LettersThenTheRow) {
  const struct {
    int row, col;
    const char* name;
  } cases[] = {{1, 1, "A1"}, {5, 2, "B5"}, {9, 26, "Z9"}, {10, 27, "AA10"}, {3, 52, "AZ3"}, {1, 703, "AAA1"}};
  for (const auto& c : cases) EXPECT_EQ(sheet::cell_name(c.row, c.col), c.name);
}

// One row of every kind: the reader must take the kind from the cell and
// its format, never from how the value looks.
TEST_F(ReaderTest, EachKindOfCell) {
  {
    XlsxMaker b(dir + "/TIPOS.XLSX");
    b.text(1, 1, "ÁRBOL Ñandú");
    b.number(1, 2, 1234.5);
    b.logical(1, 3, true);
    b.logical(1, 4, false);
    b.number(1, 5, 46082, "dd/mm/yyyy");   // 2026-03-01
    b.number(1, 6, 46082.75, "#14");       // built-in m/d/yyyy, with a time of day
    b.number(1, 7, 0.5, "hh:mm");          // a time of day alone is a number
    b.number(1, 8, 46082, "#,##0.00");
    b.formula(1, 9, "=2+3", 5);
    b.formula_text(1, 10, "=\"A\"&\"B\"", "AB");
    b.text(1, 11, "12345");                // digits as text stay text
    ASSERT_TRUE(b.save());
  }
  const sheet::Grid g = read("TIPOS.XLSX");
  ASSERT_EQ(g.rows, 1);
  ASSERT_EQ(g.cols, 11);
  EXPECT_EQ(g.at(0, 0).kind, Kind::Text);
  EXPECT_EQ(g.at(0, 0).text, L("ÁRBOL Ñandú"));
  EXPECT_EQ(g.at(0, 1).kind, Kind::Number);
  EXPECT_DOUBLE_EQ(g.at(0, 1).number, 1234.5);
  EXPECT_EQ(g.at(0, 2).kind, Kind::Logical);
  EXPECT_TRUE(g.at(0, 2).logical);
  EXPECT_EQ(g.at(0, 3).kind, Kind::Logical);
  EXPECT_FALSE(g.at(0, 3).logical);
  EXPECT_EQ(g.at(0, 4).kind, Kind::Date);
  EXPECT_EQ(g.at(0, 4).date, Date::ymd(2026, 3, 1));
  EXPECT_EQ(g.at(0, 5).kind, Kind::Date);
  EXPECT_EQ(g.at(0, 5).date, Date::ymd(2026, 3, 1));
  EXPECT_EQ(g.at(0, 6).kind, Kind::Number);
  EXPECT_EQ(g.at(0, 7).kind, Kind::Number);
  EXPECT_EQ(g.at(0, 8).kind, Kind::Number);
  EXPECT_DOUBLE_EQ(g.at(0, 8).number, 5);
  EXPECT_EQ(g.at(0, 9).kind, Kind::Text);
  EXPECT_EQ(g.at(0, 9).text, "AB");
  EXPECT_EQ(g.at(0, 10).kind, Kind::Text);
  EXPECT_EQ(g.at(0, 10).text, "12345");
}

// The used range starts at the first cell holding a value, not at A1; a
// cell inside it with nothing (or a style alone) is empty; only the first
// sheet is read.
TEST_F(ReaderTest, TheFirstSheetsUsedRange) {
  {
    XlsxMaker b(dir + "/RANGO.XLSX");
    b.text(3, 2, "CODIGO");
    b.text(3, 4, "VALOR");
    b.blank(4, 3);
    b.number(5, 4, 7);
    b.next_sheet("Otra");
    b.text(20, 20, "NO");
    ASSERT_TRUE(b.save());
  }
  const sheet::Grid g = read("RANGO.XLSX");
  EXPECT_EQ(g.first_row, 3);
  EXPECT_EQ(g.first_col, 2);
  ASSERT_EQ(g.rows, 3);
  ASSERT_EQ(g.cols, 3);
  EXPECT_EQ(g.at(0, 0).text, "CODIGO");
  EXPECT_EQ(g.at(0, 1).kind, Kind::Empty);
  EXPECT_EQ(g.at(1, 1).kind, Kind::Empty);
  EXPECT_EQ(g.at(2, 2).kind, Kind::Number);
}

// A date is a number whose format shows a day, a month or a year; letters
// inside quotes or brackets, and the minutes of a time, do not count.
TEST_F(ReaderTest, DatesByTheirFormatCode) {
  const struct {
    const char* format;
    bool date;
  } cases[] = {{"yyyy-mm-dd", true},  {"d/m/yy", true},      {"mmm-yy", true},   {"[$-409]mmmm d", true},
               {"mm:ss", false},       {"h:mm:ss", false},    {"[h]:mm", false},  {"0.00\"d\"", false},
               {"#,##0.00", false},   {"General", false},    {"#18", false},     {"#22", true},
               {"0.00E+00", false},   {"\\d0", false}};
  {
    XlsxMaker b(dir + "/FORMATOS.XLSX");
    int row = 1;
    for (const auto& c : cases) b.number(row++, 1, 46082, c.format);
    ASSERT_TRUE(b.save());
  }
  const sheet::Grid g = read("FORMATOS.XLSX");
  ASSERT_EQ(g.rows, static_cast<int>(std::size(cases)));
  for (int r = 0; r < g.rows; ++r)
    EXPECT_EQ(g.at(r, 0).kind, cases[r].date ? Kind::Date : Kind::Number) << cases[r].format;
}

// A1 and the sheet's last cell make a range of seventeen billion cells:
// refused, not held.
TEST_F(ReaderTest, ARangeTooWideIsRefused) {
  {
    XlsxMaker b(dir + "/ANCHO.XLSX");
    b.text(1, 1, "CODIGO");
    b.number(1048576, 16384, 1);
    ASSERT_TRUE(b.save());
  }
  sheet::Grid g;
  std::string why;
  EXPECT_FALSE(sheet::read_first_sheet(dir + "/ANCHO.XLSX", g, &why));
  EXPECT_EQ(why, "la hoja pasa de 20000000 celdas");
  EXPECT_TRUE(g.cells.empty());
}

// A formula saved with an error value is neither a number nor a text.
TEST_F(ReaderTest, AFormulaSavedWithAnErrorIsAnError) {
  {
    XlsxMaker b(dir + "/ERROR.XLSX");
    b.formula_text(1, 1, "=1/0", "#DIV/0!");
    b.formula(1, 2, "=1+1", 2);
    ASSERT_TRUE(b.save());
  }
  mark_errors(dir + "/ERROR.XLSX");
  const sheet::Grid g = read("ERROR.XLSX");
  ASSERT_EQ(g.cols, 2);
  EXPECT_EQ(g.at(0, 0).kind, Kind::Error);
  EXPECT_EQ(g.at(0, 1).kind, Kind::Number);
}

TEST_F(ReaderTest, AnEmptySheetHasNoRows) {
  {
    XlsxMaker b(dir + "/VACIO.XLSX");
    ASSERT_TRUE(b.save());
  }
  const sheet::Grid g = read("VACIO.XLSX");
  EXPECT_EQ(g.rows, 0);
  EXPECT_EQ(g.cols, 0);
}

TEST_F(ReaderTest, WhatIsNotAWorkbookIsRefusedWithItsReason) {
  std::ofstream(dir + "/TEXTO.XLSX") << "CODIGO;NOMBRE\n1;UNO\n";
  std::ofstream(dir + "/CORTO.XLSX") << "PK\x03\x04";
  for (const char* name : {"TEXTO.XLSX", "CORTO.XLSX", "FALTA.XLSX"}) {
    sheet::Grid g;
    std::string why;
    EXPECT_FALSE(sheet::read_first_sheet(dir + "/" + name, g, &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
    EXPECT_EQ(g.rows, 0) << name;
  }
}

// Damaged workbooks (cut short, bytes changed) come from outside: each is
// read or refused with a reason, never a crash or a hang.
TEST_F(ReaderTest, DamagedWorkbooksAreReadOrRefused) {
  {
    XlsxMaker b(dir + "/BUENO.XLSX");
    b.text(1, 1, "CODIGO");
    b.number(2, 1, 12.5, "dd/mm/yyyy");
    b.formula(3, 1, "=A2*2", 25);
    ASSERT_TRUE(b.save());
  }
  std::ifstream in(dir + "/BUENO.XLSX", std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(good.size(), 1000u);
  std::vector<std::string> damaged;
  for (size_t cut : {size_t{4}, size_t{30}, good.size() / 3, good.size() / 2, good.size() - 22, good.size() - 1})
    damaged.push_back(good.substr(0, cut));
  uint64_t seed = 88172645463325252ull;  // xorshift: the same bytes every run
  for (int i = 0; i < 60; ++i) {
    std::string bad = good;
    for (int k = 0; k < 1 + i % 4; ++k) {
      seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
      bad[seed % bad.size()] = static_cast<char>(seed >> 32);
    }
    damaged.push_back(bad);
  }
  int refused = 0;
  for (size_t i = 0; i < damaged.size(); ++i) {
    std::ofstream(dir + "/MALO.XLSX", std::ios::binary | std::ios::trunc) << damaged[i];
    sheet::Grid g;
    std::string why;
    if (!sheet::read_first_sheet(dir + "/MALO.XLSX", g, &why)) {
      ++refused;
      EXPECT_FALSE(why.empty()) << i;
    } else {
      EXPECT_EQ(g.cells.size(), static_cast<size_t>(g.rows) * g.cols) << i;
    }
  }
  EXPECT_GE(refused, 6);  // at least every cut one
}

}  // namespace
}  // namespace vek::test
