// Workbooks as a spreadsheet program reads them back: typed cells, styles,
// several sheets, and a save that fails whole.
#include "platform/sheet/sheet.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/output/output.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;

class SheetTest : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "veksheetXXXXXX").string();
    dir = ::mkdtemp(t.data());
  }
  void TearDown() override {
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_directory()) undo_unwritable(e.path().string());
    fs::remove_all(dir);
  }
  // Names in the folder but the ones a test put there itself.
  std::vector<std::string> left_in(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SheetTest, TypedCellsReadBackAsWritten) {
  if (!have_tool("soffice")) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
  sheet::Workbook book;
  sheet::Sheet& s = book.add(L("Movimiento Año"));
  const sheet::Style money{.format = "#,##0.00"};
  struct Case {
    const char* what;
    int col;
    std::function<void(int row)> write;
    std::string read;  // the cell as LibreOffice exports its value
  } cases[] = {
      {"an amount is a number", 1, [&](int r) { s.number(r, 1, Amount::parse("1500.50"), money); }, "1500.5"},
      {"a negative amount", 1, [&](int r) { s.number(r, 1, Amount::parse("-250.00"), money); }, "-250"},
      {"a wide amount keeps its cents", 1,
       [&](int r) { s.number(r, 1, Amount::parse("123456789012.34"), money); }, "123456789012.34"},
      {"a whole number", 1, [&](int r) { s.number(r, 1, int64_t{74}); }, "74"},
      {"a code keeps its zeros", 1, [&](int r) { s.text(r, 1, "0105"); }, "\"0105\""},
      {"text that looks like a formula stays text", 1, [&](int r) { s.text(r, 1, "=1+1"); }, "\"=1+1\""},
      {"a sum that looks like a formula stays text", 1, [&](int r) { s.text(r, 1, "=SUM(A1:A3)"); },
       "\"=SUM(A1:A3)\""},
      {"Spanish letters become UTF-8", 1, [&](int r) { s.text(r, 1, L("CAMIÓN AÑO PEÑA Céd")); },
       "\"CAMIÓN AÑO PEÑA Céd\""},
      {"an empty date leaves the cell empty", 1, [&](int r) { s.date(r, 1, Date()); }, ""},
      {"a date is a date (exported month first)", 1, [&](int r) { s.date(r, 1, Date::ymd(2026, 3, 5)); },
       "03/05/2026"},
  };
  int row = 1;
  for (const Case& c : cases) c.write(row++);
  book.add("Dos").text(1, 3, "x");
  ASSERT_TRUE(book.save(dir + "/LIBRO.XLSX")) << book.error();

  auto sheets = workbook_as_csv(dir + "/LIBRO.XLSX", dir);
  ASSERT_EQ(sheets.size(), 2u);
  const CsvSheet& got = sheets["Movimiento Año"];
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i][0], cases[i].read) << cases[i].what;
  ASSERT_EQ(sheets["Dos"].size(), 1u);
  EXPECT_EQ(sheets["Dos"][0][2], "\"x\"");
}

TEST_F(SheetTest, StylesAndWidths) {
  if (!have_tool("python3")) GTEST_SKIP() << "python3 is not installed";
  sheet::Workbook book;
  sheet::Sheet& s = book.add("Hoja");
  s.text(1, 2, "EMPRESA", {.bold = true});
  s.number(8, 10, Amount::parse("1.5"), {.format = "#,##0.00"});
  s.date(8, 7, Date::ymd(2026, 3, 5));
  s.text(9, 4, "TOTAL", {.bold = true, .align = sheet::Align::Right});
  s.number(9, 10, Amount::parse("3"), {.format = "#,##0.00"});
  s.style(9, 10).border_bottom = true;  // a rule under a total already written
  s.style(9, 11).border_bottom = true;  // and under an empty cell
  s.text(6, 1, "CODIGO", {.bold = true, .align = sheet::Align::CentreAcross});
  s.width(7, 40);
  s.width(1, 10);
  ASSERT_TRUE(book.save(dir + "/estilos.xlsx")) << book.error();
  const std::string styles = workbook_styles(dir + "/estilos.xlsx", dir);
  for (const char* line : {"Hoja!col 1 width 10", "Hoja!col 7 width 40", "Hoja!B1 bold", "Hoja!A6 bold centerContinuous",
                           "Hoja!J8 fmt=#,##0.00", "Hoja!G8 fmt=dd/mm/yyyy", "Hoja!D9 bold right",
                           "Hoja!J9 border fmt=#,##0.00", "Hoja!K9 border"})
    EXPECT_NE(styles.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << styles;
}

TEST_F(SheetTest, SheetNamesAreMadeValidAndUnique) {
  sheet::Workbook book;
  EXPECT_EQ(book.add("A/B:C*").name(), "A_B_C_");
  EXPECT_EQ(book.add("a_b_c_").name(), "a_b_c_ (2)");
  EXPECT_EQ(book.add(std::string(40, 'X')).name(), std::string(31, 'X'));
  EXPECT_EQ(book.add(std::string(40, 'X')).name(), std::string(27, 'X') + " (2)");
  EXPECT_EQ(book.add("").name(), "Hoja");
}

// A save that cannot finish leaves what was there: no half-written file,
// no temporary file beside it, and words for why.
TEST_F(SheetTest, AFailedSaveLeavesTheOldFileAndSaysWhy) {
  sheet::Workbook book;
  book.add("Hoja").text(1, 1, "nuevo");

  // A folder nobody may write in, with last month's workbook in it.
  const std::string locked = dir + "/cerrada";
  fs::create_directories(locked);
  ASSERT_TRUE(output::replace_file(locked + "/VIEJO.XLSX", "old bytes"));
  if (make_unwritable(locked)) {
    EXPECT_FALSE(book.save(locked + "/VIEJO.XLSX"));
    EXPECT_EQ(book.error(), "permiso denegado");
    std::string bytes;
    ASSERT_TRUE(output::read_file(locked + "/VIEJO.XLSX", bytes));
    EXPECT_EQ(bytes, "old bytes");
    EXPECT_EQ(left_in(locked), std::vector<std::string>{"VIEJO.XLSX"});
    undo_unwritable(locked);
  } else {
    ADD_FAILURE() << "no folder could be made unwritable here";
  }

  // A folder that does not exist (a file stands where it should be).
  ASSERT_TRUE(output::replace_file(dir + "/archivo", "x"));
  EXPECT_FALSE(book.save(dir + "/archivo/VEKTXT/LIBRO.XLSX"));
  EXPECT_EQ(book.error(), "la carpeta no existe");

  // The last step refused: the new file cannot take the place of a folder.
  fs::create_directories(dir + "/ocupado/LIBRO.XLSX");
  EXPECT_FALSE(book.save(dir + "/ocupado/LIBRO.XLSX"));
  EXPECT_FALSE(book.error().empty());
  EXPECT_EQ(left_in(dir + "/ocupado"), std::vector<std::string>{"LIBRO.XLSX"});
  EXPECT_TRUE(fs::is_directory(dir + "/ocupado/LIBRO.XLSX"));

  // A cell the file format cannot hold.
  sheet::Workbook big;
  big.add("Hoja").text(sheet::kMaxRows + 1, 1, "x");
  EXPECT_FALSE(big.save(dir + "/GRANDE.XLSX"));
  EXPECT_NE(big.error().find("1048576"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir + "/GRANDE.XLSX"));
}

// A write refused halfway (the disk full, a file size limit): the save
// says so with the system's words, the old workbook stays whole and
// neither the half-written file nor the library's scratch files remain.
TEST_F(SheetTest, AWriteRefusedHalfwayLeavesTheOldFileAndNothingElse) {
  const std::string folder = dir + "/libros";
  fs::create_directories(folder);
  ASSERT_TRUE(output::replace_file(folder + "/LIBRO.XLSX", "old bytes"));
  const std::string said = dir + "/said";
  // In a child of its own: the limit holds for the whole process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    sheet::Workbook book;
    sheet::Sheet& s = book.add("Hoja");
    for (int r = 1; r <= 2000; ++r) s.text(r, 1, "LINEA " + std::to_string(r) + std::string(60, 'x'));
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool saved = book.save(folder + "/LIBRO.XLSX");
    const bool told = output::replace_file(said, book.error());
    ::_exit(saved ? 1 : told ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save said it had written the file";
  std::string why;
  ASSERT_TRUE(output::read_file(said, why));
  EXPECT_FALSE(why.empty());
  std::string bytes;
  ASSERT_TRUE(output::read_file(folder + "/LIBRO.XLSX", bytes));
  EXPECT_EQ(bytes, "old bytes");
  EXPECT_EQ(left_in(folder), std::vector<std::string>{"LIBRO.XLSX"});
}

}  // namespace
}  // namespace vek::test
