// The movement listing as a spreadsheet ("Excell"): the same lines and
// totals as the text listing, as numbers, dates and text cells, read back by
// LibreOffice; the path shown on screen; a folder that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "movement_fixture.h"
#include "reports/consimpre.h"
#include "shell/report_output.h"
#include "shell/registry.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;

class ListingSheet : public MovementTest {
 protected:
  void TearDown() override {
    if (fs::exists(root + "/VEKTORA/VEKTXT")) undo_unwritable(root + "/VEKTORA/VEKTXT");
    MovementTest::TearDown();
  }
  std::string sheet_path() const { return root + "/VEKTORA/VEKTXT/CONS03.XLSX"; }
  // The files left in the report folder.
  std::vector<std::string> report_folder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root + "/VEKTORA/VEKTXT")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The month's lines in the listing's order, as the sheet must hold them.
struct Expected {
  std::vector<std::vector<std::string>> rows;
  Amount debit, credit;
};
Expected expected_lines(table::Table& t, const std::function<bool(const table::Table&)>& keep = {}) {
  Expected e;
  auto num = [](const Amount& a) {
    std::string s = a.str();  // "1500.50" -> "1500.5", "0.00" -> "0": what LibreOffice exports
    if (s.find('.') != std::string::npos) s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  auto text = [](const std::string& s) { return trim(s).empty() ? std::string() : "\"" + to_utf8(trim(s)) + "\""; };
  for (t.go_top(); !t.eof(); t.skip()) {
    if (keep && !keep(t)) continue;
    const std::string code = t.c("HOCODIGO");
    const Date d = t.d("HOFECHA");
    e.rows.push_back({text(code[6] == '*' ? code.substr(0, 6) : code.substr(0, 8)), text(code.substr(10, 10)),
                      text(t.c("HOCTO").substr(0, 2)), text(t.c("HOC2")), text(t.c("HOC3")), text(t.c("HOC4")),
                      d.empty() ? "" : strzero(d.month(), 2) + "/" + strzero(d.day(), 2) + "/" + std::to_string(d.year()),
                      text(t.c("HOCOMPR").substr(0, 2)), num(t.n("HODEBIT")), num(t.n("HOCREDI")),
                      std::to_string(t.recno())});
    e.debit += t.n("HODEBIT");
    e.credit += t.n("HOCREDI");
  }
  return e;
}

TEST_F(ListingSheet, TheMonthAndAQueryViewAsSheetsLibreOfficeReads) {
  if (!have_tool("soffice")) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
  std::vector<MovementLine> month = fixture_month();
  month[3].detail = "=1+1";           // typed text that a spreadsheet would take for a formula
  month[5].detail = "=SUMA(A1:A9)";
  movement(month, 20);

  // From the menu: "Excell" in the print kind, the report date, then the
  // notice naming the file, read before it is acknowledged.
  mc.keys("E{Enter}");
  run_until_waiting([] { run_routine("CONSIMPRE"); });
  const std::string shown = mc.dump();
  EXPECT_NE(shown.find(to_utf8(L("Hoja de cálculo grabada en:"))), std::string::npos) << shown;
  EXPECT_NE(shown.find(sheet_path()), std::string::npos) << shown;
  reset_db();
  EXPECT_EQ(jobs(), 0);  // no printer, no program started
  EXPECT_EQ(report_folder(), std::vector<std::string>{"CONS03.XLSX"});
  EXPECT_EQ(st().IMPARC, 1);

  // A query's view (its filter and order) to the sheet, called as a query does.
  fs::rename(sheet_path(), root + "/MES.XLSX");
  table::Table& t = select_month();
  auto not_01 = [](const table::Table& r) { return !r.c("HOCOMPR").starts_with("01"); };
  t.set_filter(not_01);
  st().CONOPC = "Comp.Diario No.04";
  mc.keys("{Enter}{Enter}");
  CONSIMPRE(ListingTo::Sheet);
  ASSERT_TRUE(db().has_current());  // the query's view stays open, at its first line
  EXPECT_FALSE(not_01(t) == false);

  auto books = workbooks_as_csv({root + "/MES.XLSX", sheet_path()}, root);
  t.set_filter(nullptr);
  struct Case {
    const char* what;
    std::string file;
    std::function<bool(const table::Table&)> keep;
    std::string description;
  } cases[] = {{"the month from the menu", root + "/MES.XLSX", {}, ""},
               {"a query's view", sheet_path(), not_01, "\"Comp.Diario No.04\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(books[c.file].size(), 1u);
    const CsvSheet& rows = books[c.file]["MOVIMIENTO MARZO DEL 2026"];
    const Expected e = expected_lines(t, c.keep);
    ASSERT_EQ(rows.size(), 7 + e.rows.size() + 1) << "titles, captions, lines, total";
    EXPECT_EQ(rows[0][1], "\"DISTRIBUIDORA LOS ANDES S.A.S.\"");
    EXPECT_EQ(rows[1][1], "\"MOVIMIENTO MARZO DEL 2026\"");
    EXPECT_EQ(rows[2][1], "\"Reporte: 15/03/2026\"");
    EXPECT_EQ(rows[3].size() > 1 ? rows[3][1] : "", c.description);
    EXPECT_EQ(rows[5], (std::vector<std::string>{"\"CODIGO\"", "\"Nit/Céd/Cód\"", "\"Cto\"", "\"DCT1\"",
                                                 "\"DCTO2\"", "\"CONCEPTO DEL ASIENTO\"", "\"FECHA\"", "\"CD\"",
                                                 "\"DEBITOS\"", "\"CREDITOS\"", "\"REGIS\""}));
    for (size_t i = 0; i < e.rows.size(); ++i) EXPECT_EQ(rows[7 + i], e.rows[i]) << "line " << i + 1;
    const std::vector<std::string>& total = rows.back();
    EXPECT_EQ(total[5], "\"TOTAL MOVIMIENTO\"");
    EXPECT_EQ(Amount::parse(total[8]), e.debit);
    EXPECT_EQ(Amount::parse(total[9]), e.credit);
  }
  // The formula-looking details are text cells, as typed.
  const std::string all = [&] {
    std::string s;
    for (const auto& r : books[root + "/MES.XLSX"]["MOVIMIENTO MARZO DEL 2026"])
      for (const auto& f : r) s += f + "|";
    return s;
  }();
  EXPECT_NE(all.find("|\"=1+1\"|"), std::string::npos);
  EXPECT_NE(all.find("|\"=SUMA(A1:A9)\"|"), std::string::npos);
}

TEST_F(ListingSheet, BoldTitlesAndTotalsWidthsAndFormats) {
  if (!have_tool("python3")) GTEST_SKIP() << "python3 is not installed";
  movement(fixture_month(), 20);
  select_month();
  mc.keys("{Enter}{Enter}");
  CONSIMPRE(ListingTo::Sheet);
  const std::string styles = workbook_styles(sheet_path(), root);
  const std::string s = "MOVIMIENTO MARZO DEL 2026!";
  // 74 lines from row 8, the total on row 82 with a rule under it.
  for (const std::string line : {"B1 bold", "B2 bold", "A6 bold", "K6 bold right", "col 6 width 36", "col 9 width 17",
                                 "G8 fmt=dd/mm/yyyy", "I8 right fmt=#,##0.00", "K8 right", "I81 border right fmt=#,##0.00",
                                 "F82 bold", "I82 bold border right fmt=#,##0.00", "J82 bold border right fmt=#,##0.00"})
    EXPECT_NE(styles.find(s + line + "\n"), std::string::npos) << line << "\n" << styles;
}

// A report folder nobody may write in: the old workbook stays as it was,
// nothing is left beside it, and the screen says why.
TEST_F(ListingSheet, AFolderThatCannotBeWrittenLeavesNoFileAndSaysWhy) {
  movement(fixture_month(), 20);
  write("VEKTORA/VEKTXT/CONS03.XLSX", "last month");
  const std::string folder = root + "/VEKTORA/VEKTXT";
  ASSERT_TRUE(make_unwritable(folder)) << "no folder could be made unwritable here";
  select_month();
  mc.keys("{Enter}");
  run_until_waiting([] { CONSIMPRE(ListingTo::Sheet); });
  const std::string shown = mc.dump();
  undo_unwritable(folder);
  EXPECT_NE(shown.find(to_utf8(L("No se pudo grabar la hoja de cálculo"))), std::string::npos) << shown;
  EXPECT_NE(shown.find(sheet_path()), std::string::npos) << shown;
  EXPECT_NE(shown.find("permiso denegado"), std::string::npos) << shown;
  EXPECT_EQ(read("VEKTORA/VEKTXT/CONS03.XLSX"), "last month");
  EXPECT_EQ(report_folder(), std::vector<std::string>{"CONS03.XLSX"});
}

// The text listing once went on writing into nothing when its file could
// not be made, and then handed the missing file to the printer's choice.
TEST_F(ListingSheet, ATextListingThatCannotBeWrittenStopsThere) {
  movement(fixture_month(), 20);
  const std::string folder = root + "/VEKTORA/VEKTXT";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(make_unwritable(folder)) << "no folder could be made unwritable here";
  select_month();
  mc.keys("{Enter}");
  run_until_waiting([] { CONSIMPRE(); });
  const std::string shown = mc.dump();
  EXPECT_NE(shown.find("No se puede escribir el reporte"), std::string::npos) << shown;
  EXPECT_NE(shown.find("permiso denegado"), std::string::npos) << shown;

  // Again to the end: the notice acknowledged, nothing else is asked.
  reset_db();
  select_month();
  mc.keys("{Enter}{Enter}");
  CONSIMPRE();
  undo_unwritable(folder);
  EXPECT_EQ(mc.keys_pending(), 0u);
  EXPECT_EQ(jobs(), 0);
  EXPECT_TRUE(report_folder().empty());
}

}  // namespace
}  // namespace vek::test
