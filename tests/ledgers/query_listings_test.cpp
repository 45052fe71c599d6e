// The queries' own listings end to end from the browse: the voucher type's
// text file with a subtotal per document and its workbook, the date's
// listing on a recording printer, the whole month to the printer, the
// viewer and a workbook; workbooks read back by LibreOffice.
//
// Over the query fixture the voucher type 01 gets two more documents: a
// second number 7 under the blank prefix (next to FV 7 in the month's
// order) and FV 9, whose credit line is short by 10.00:
//
//   rec  account  third  type num pf  debit/credit
//   3    110505   12     01   7   FV  D 250.50
//   4    240801   12     01   7   FV  C 250.50
//   7    110505   12     01   7       D  40.00
//   8    240801   12     01   7       C  40.00
//   9    110505   12     01   9   FV  D  60.00
//   10   240801   12     01   9   FV  C  50.00
//
// The type's order: 7 (blank), FV 7, FV 9.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/output/output.h"
#include "query_fixture.h"
#include "shell/paths.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The voucher type's query with its filter, up to its print chooser.
const std::string kType01 = "S{F7}01{Enter}S{F3}";
// A report polls the keyboard before each line: the keys after it wait.
const std::string kAfterReport = "{wait:200}";

class QueryListings : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    mc.set_margin(1);  // as the menu loop leaves it
    st().NOMEMP = "DISTRIBUIDORA LOS ANDES S.A.S.";
    st().VEKA = "2026";
    post({{"110505", "12", "D", "40.00", "01", 7, "  ", 12, "FRA.", "VENTA CONTADO"},
          {"240801", "12", "C", "40.00", "01", 7, "  ", 12, "FRA.", "VENTA CONTADO"}});
    // The unbalanced document, written as no posting would.
    auto m = movement();
    for (const auto& [code, side, value] : {std::tuple{"110505*-          12", "HODEBIT", "60.00"},
                                            std::tuple{"240801*-          12", "HOCREDI", "50.00"}}) {
      ASSERT_TRUE(m->lock_file() && m->append_blank());
      put(*m, {{"HOCODIGO", code}, {"HOC2", "FRA."}, {"HOC3", "    9"}, {"HOC31", "FV"}, {"HOC4", "DESCUADRADO"},
               {"HOCOMPR", "0103"}, {side, value}});
      m->put("HOFECHA", Date::ymd(2026, 3, 14));
      m->commit();
      m->unlock();
    }
  }
  void TearDown() override {
    if (fs::exists(text_folder())) undo_unwritable(text_folder());
    ::unsetenv("VEKTORA_IMPRESORAS");
    QueryTest::TearDown();
  }

  static std::string text_folder() { return output::find_nocase(resolve("\\VEKTORA\\VEKTXT")); }
  static std::string report_path(const std::string& name) {
    return output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\" + name));
  }
  // A report file's lines as printed (CP850, right blanks trimmed).
  static Lines lines(const std::string& name) {
    std::string b;
    if (!fs::exists(report_path(name))) return {};
    EXPECT_TRUE(output::read_file(report_path(name), b));
    return printed_lines(b);
  }
  static Lines printed_lines(const std::string& bytes) {
    Lines rows;
    const std::string p = output::as_printed(bytes);
    for (size_t at = 0, e; (e = p.find("\r\n", at)) != std::string::npos; at = e + 2)
      rows.push_back(rtrim(p.substr(at, e - at)));
    return rows;
  }
  static std::string joined(const Lines& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + "\n";
    return s;
  }
};

// A printed line from (column, text) pairs; a later text's blanks leave
// the marks under them, as on paper.
std::string printed(std::initializer_list<std::pair<size_t, std::string>> parts) {
  std::string r;
  for (const auto& [col, text] : parts) {
    if (r.size() < col + text.size()) r.resize(col + text.size(), ' ');
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] != ' ') r[col + i] = text[i];
  }
  return rtrim(r);
}
// The first line holding `text`.
std::string line_with(const Lines& rows, const std::string& text) {
  for (const std::string& r : rows)
    if (r.find(text) != std::string::npos) return r;
  return "<none>";
}
std::string money(const char* v) { return transform(Amount::parse(v), st().DIGS); }

// The lines of a listing that carry only amounts (a document's subtotal),
// as their trimmed text.
Lines amounts_only(const Lines& rows, size_t from_col) {
  Lines out;
  for (const std::string& r : rows)
    if (r.size() > from_col && r.find_first_not_of(' ') >= from_col && r.find('_') == std::string::npos)
      out.push_back(trim(r));
  return out;
}

TEST_F(QueryListings, TheVoucherTypeListsEachDocumentWithItsSubtotal) {
  st().L = "FIRMA DE OTRO REPORTE";  // what another chooser left
  // "Matriz", the report's date, and "Cancelar" at the printing program.
  query("V96CON03", kType01 + "M{Enter}{wait:1}C{F10}");
  const Lines rows = lines("CONS03.TXT");
  ASSERT_GT(rows.size(), 6u) << mc.dump();
  const std::string all = joined(rows);
  EXPECT_NE(rows[1].find("DISTRIBUIDORA LOS ANDES S.A.S."), std::string::npos) << all;
  EXPECT_NE(rows[2].find("CONSULTA MOVIMIENTO DE MARZO DE 2026"), std::string::npos) << all;
  // The description is the type and its title; the rule is the listing's own.
  EXPECT_EQ(rows[3].substr(0, 21), "  Reporte  15/03/2026") << all;
  EXPECT_NE(rows[3].find("01-FACTURAS"), std::string::npos) << all;
  EXPECT_EQ(rows[3].substr(121), "PAGINA    1") << all;
  EXPECT_EQ(all.find("FIRMA"), std::string::npos) << all;
  EXPECT_EQ(rows[6], printed({{5, "110505"}, {15, "        12"}, {27, "  "}, {30, "FRA."}, {35, "    7"},
                              {44, "VENTA CONTADO"}, {80, "Mar.12/2026"}, {93, "01"}, {96, money("40.00")},
                              {114, money("0")}, {137, "   7"}}))
      << all;
  // One subtotal per document (prefix and number), "Error" only where the
  // document does not balance; the listing's totals last.
  EXPECT_EQ(amounts_only(rows, 90), (Lines{"40.00             40.00", "250.50            250.50",
                                          "60.00             50.00  Error"}))
      << all;
  const std::string total = printed({{75, "TOTAL MOVIMIENTO"}, {96, money("350.50")}, {114, money("340.50")}});
  EXPECT_EQ(line_with(rows, "TOTAL MOVIMIENTO"), total) << all;
  // The description stays as the listing headed it.
  EXPECT_EQ(st().CONOPC, "01 FACTURAS (VTAS O SERV.)");
}

// Without lines the listings print no page: their closing lines alone.
TEST_F(QueryListings, AnEmptySelectionPrintsOnlyTheClosingLines) {
  struct Case {
    const char* routine;
    std::string keys;
    const char* file;
    std::string closing;
  } cases[] = {
      {"CONSIMP03", "{Enter}{wait:1}C", "CONS03.TXT",
       printed({{75, "TOTAL MOVIMIENTO"}, {96, money("0")}, {114, money("0")}})},
      // Pantalla in the chooser, then the listing to the viewer.
      {"CONSIMPRC", "{Enter}{Esc}", "01MOVI03.26",
       printed({{68, "SUMAS DEL MOVIMIENTO"}, {89, money("0")}, {107, money("0")}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    ASSERT_TRUE(ledgers::open_query_tables());
    db().select("HMOV");
    db().current().set_filter([](const table::Table&) { return false; });
    st().CONOPC = "Ninguna";
    if (std::string(c.routine) == "CONSIMPRC") query("FORMAIAP", "P");
    query(c.routine, c.keys);
    reset_db();
    const Lines rows = lines(c.file);
    EXPECT_EQ(joined(rows).find("PAGINA"), std::string::npos) << joined(rows);
    EXPECT_EQ(line_with(rows, "0.00"), c.closing) << joined(rows);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), 4u) << joined(rows);
  }
}

// The workbook's cells as LibreOffice reads them back: text quoted.
std::vector<std::string> cells(std::initializer_list<const char*> values) {
  return std::vector<std::string>(values.begin(), values.end());
}

TEST_F(QueryListings, TheVoucherTypesWorkbookHasASubtotalRowPerDocument) {
  if (!have_tool("soffice")) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
  // "Excell", the report's date, the notice of the file written.
  query_to_wait("V96CON03", kType01 + "E{Enter}");
  EXPECT_TRUE(shows(to_utf8(L("Hoja de cálculo grabada en:")))) << mc.dump();
  EXPECT_TRUE(shows("CONS03.XLSX")) << mc.dump();
  const std::string file = report_path("CONS03.XLSX");
  auto sheets = workbook_as_csv(file, tree.root());
  ASSERT_EQ(sheets.size(), 1u);
  const CsvSheet& rows = sheets.begin()->second;
  ASSERT_EQ(rows.size(), 18u) << "three documents of two lines, a subtotal and an empty row each, no total";
  EXPECT_EQ(rows[0][1], "\"DISTRIBUIDORA LOS ANDES S.A.S.\"");
  EXPECT_EQ(rows[1][1], "\"CONSULTA MOVIMIENTO DE MARZO DE 2026\"");
  EXPECT_EQ(rows[2][1], "\"Reporte: 03/15/2026\"");
  EXPECT_EQ(rows[3][1], "\"01 FACTURAS (VTAS O SERV.)\"");
  EXPECT_EQ(rows[5], cells({"\"CODIGO\"", "\"NIT/CED/COD\"", "\"CTO\"", "\"DCTO1\"", "\"DCTO2\"", "\"RF\"",
                            "\"CONCEPTO DEL ASIENTO\"", "\"FECHA\"", "\"CD\"", "\"DEBITOS\"", "\"CREDITOS\"",
                            "\"REGIS\""}));
  // Lines from row 8: codes and numbers of documents as text, the date a
  // date, amounts as numbers.
  EXPECT_EQ(rows[7], cells({"\"110505\"", "\"12\"", "", "\"FRA.\"", "\"7\"", "", "\"VENTA CONTADO\"", "03/12/2026",
                            "\"01\"", "40", "0", "7"}));
  const CsvSheet::value_type empty(12, "");
  const struct {
    size_t row;
    std::vector<std::string> sums;  // J, K, L
  } subtotals[] = {{9, {"40", "40", ""}}, {13, {"250.5", "250.5", ""}}, {17, {"60", "50", "\"Error\""}}};
  for (const auto& t : subtotals) {
    SCOPED_TRACE(t.row + 1);
    ASSERT_GE(rows[t.row].size(), 12u);
    EXPECT_EQ(std::vector<std::string>(rows[t.row].begin(), rows[t.row].begin() + 9),
              std::vector<std::string>(9, ""));
    EXPECT_EQ(std::vector<std::string>(rows[t.row].begin() + 9, rows[t.row].begin() + 12), t.sums);
    if (t.row + 1 < rows.size()) {
      EXPECT_EQ(rows[t.row + 1], empty);
    }
  }
  EXPECT_EQ(rows[11][5], "\"FV\"");
  const std::string styles = workbook_styles(file, tree.root());
  for (const char* line : {"!B1 bold", "!A6 bold", "!col 7 width 40", "!col 10 width 16", "!H8 fmt=dd/mm/yyyy",
                           "!J8 fmt=#,##0.00", "!J10 bold fmt=#,##0.00", "!K18 bold fmt=#,##0.00"})
    EXPECT_NE(styles.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << styles;
}

// A printers setting whose user's printer records the bytes it is given.
class RecordingPrinter : public QueryListings {
 protected:
  void SetUp() override {
    QueryListings::SetUp();
    const std::string rec = tree.root() + "/printer.sh";
    std::ofstream(rec) << "#!/bin/sh\ncat \"$1\" > \"$(dirname \"$0\")/bytes\"\necho job >> \"$(dirname \"$0\")/jobs\"\n";
    ::chmod(rec.c_str(), 0755);
    std::ofstream(tree.root() + "/printers.txt") << "LPT1. = " << rec << " {archivo}\n";
    ::setenv("VEKTORA_IMPRESORAS", (tree.root() + "/printers.txt").c_str(), 1);
    st().LPT = "LPT1.";
  }
  std::string received() const {
    std::string b;
    if (!output::read_file(tree.root() + "/bytes", b)) return {};
    return b;
  }
  int jobs() const {
    std::string b;
    return output::read_file(tree.root() + "/jobs", b) ? static_cast<int>(b.size() / 4) : 0;
  }
};

// The day's lines to the user's printer: its codes, the rule of 45 "-",
// the sums; the printer strings the other reports chose stay as they were.
TEST_F(RecordingPrinter, TheDateListingGoesToTheUsersPrinter) {
  st().L = "FIRMA";
  st().L15 = " ";
  query("V96CON06", "S{F7}10{Enter}S{F3}S{Enter}" + kAfterReport + "{F10}");
  EXPECT_EQ(jobs(), 1);
  const std::string bytes = received();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(0, 2), " \x0F") << "the condensed code opens the page";
  EXPECT_NE(bytes.find('\f'), std::string::npos) << "the page is ejected";
  const Lines rows = printed_lines(bytes);
  ASSERT_GT(rows.size(), 12u);
  EXPECT_NE(rows[3].find("Fecha: Marzo 10 de 2026"), std::string::npos) << joined(rows);
  EXPECT_EQ(rows[4], printed({{11, std::string(45, '-')}}));
  EXPECT_EQ(rows[6], printed({{1, "-------- ----------- --- ---- -----"},
                              {37, "----------------------------------- -----------  --"},
                              {90, "----------------- -----------------  -----"}}));
  // Lines from row 7 at their columns: the day's four lines, no other day.
  EXPECT_EQ(rows[7], printed({{1, "11100501"}, {11, " 800123456"}, {26, "0045"}, {31, "    3"}, {37, "RECIBO"},
                              {73, "Mar.10/2026"}, {86, "02"}, {89, money("300.00")}, {107, money("0")},
                              {128, "   5"}}))
      << joined(rows);
  for (size_t i = 7; i < 11; ++i) EXPECT_NE(rows[i].find("Mar.10/2026"), std::string::npos) << joined(rows);
  EXPECT_EQ(rows[11], printed({{90, std::string(17, '-')}, {108, std::string(17, '-')}}));
  EXPECT_EQ(rows[12], printed({{68, "SUMAS DEL MOVIMIENTO"}, {89, money("400.00")}, {107, money("400.00")}}));
  EXPECT_EQ(st().L, "FIRMA");
  EXPECT_EQ(st().L15, " ");
}

TEST_F(RecordingPrinter, TheWholeMonthGoesToThePrinterOrToItsFileInTheViewer) {
  // The period of 2015: the file 01MOVI03.15.
  st().ANO = "15";
  st().VEKA = "2015";
  query_to_wait("V96CON09", "S{F3}PS{Enter}");
  const std::string path = report_path("01MOVI03.15");
  ASSERT_TRUE(fs::exists(path)) << mc.dump();
  EXPECT_TRUE(shows("CONSULTA MOVIMIENTO DE MARZO DE 2015")) << "the viewer shows the file\n" << mc.dump();
  const Lines rows = lines("01MOVI03.15");
  const std::string all = joined(rows);
  EXPECT_NE(rows[2].find("CONSULTA MOVIMIENTO DE MARZO DE 2015"), std::string::npos) << all;
  EXPECT_NE(rows[3].find("Ninguna"), std::string::npos) << all;
  EXPECT_EQ(line_with(rows, "SUMAS"), printed({{68, "SUMAS DEL MOVIMIENTO"}, {89, money("750.50")},
                                              {107, money("740.50")}}));
  EXPECT_EQ(rows.back(), " Archivo: " + path) << all;
  std::string bytes;
  ASSERT_TRUE(output::read_file(path, bytes));
  EXPECT_EQ(bytes.find('\x0F'), std::string::npos) << "no printer codes in the file";
  EXPECT_EQ(jobs(), 0);

  // The printer: the codes, no file.
  fs::remove(path);
  query("V96CON09", "S{F3}IS{Enter}" + kAfterReport + "{F10}");
  EXPECT_EQ(jobs(), 1);
  EXPECT_NE(received().find('\x0F'), std::string::npos);
  EXPECT_NE(printed_lines(received())[4].find(std::string(45, '-')), std::string::npos);
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(QueryListings, TheWholeMonthsWorkbookEndsWithItsSums) {
  if (!have_tool("soffice")) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
  // B (by values), then "Excell" and Si: no date is asked.
  query_to_wait("V96CON09", "S{F7}B{F3}ES");
  EXPECT_TRUE(shows("01MOVI03.26.XLSX")) << mc.dump();
  const std::string file = report_path("01MOVI03.26.XLSX");
  auto sheets = workbook_as_csv(file, tree.root());
  ASSERT_EQ(sheets.size(), 1u);
  const CsvSheet& rows = sheets.begin()->second;
  ASSERT_EQ(rows.size(), 7u + 10 + 2);
  EXPECT_EQ(rows[0][3], "\"DISTRIBUIDORA LOS ANDES S.A.S.\"");
  EXPECT_EQ(rows[1][3], "\"CONSULTA MOVIMIENTO DE MARZO DE 2026\"");
  EXPECT_EQ(rows[2][3], "\"Reporte: 03/15/2026\"");
  EXPECT_EQ(rows[3][3], "\"Ordenado por Valores\"");
  EXPECT_EQ(rows[5], cells({"\"CODIGO\"", "\"Nit/Ced/Cod\"", "\"Cto\"", "\"DCTO1\"", "\"DCTO2\"",
                            "\"CONCEPTO DEL ASIENTO\"", "\"FECHA\"", "\"CD\"", "\"DEBITOS\"", "\"CREDITOS\"",
                            "\"REGIS\""}));
  // In the order of values: 40.00 first.
  EXPECT_EQ(rows[7], cells({"\"110505\"", "\"12\"", "", "\"FRA.\"", "\"7\"", "\"VENTA CONTADO\"", "03/12/2026",
                            "\"01\"", "40", "0", "7"}));
  EXPECT_EQ(std::vector<std::string>(rows[17].begin() + 8, rows[17].begin() + 10),
            cells({"\"-----------------\"", "\"-----------------\""}));
  EXPECT_EQ(std::vector<std::string>(rows[18].begin() + 8, rows[18].begin() + 10), cells({"750.5", "740.5"}));
  const std::string styles = workbook_styles(file, tree.root());
  for (const char* line : {"!D1 bold", "!col 6 width 40", "!col 9 width 15", "!I8 fmt=#,##0.00", "!G8 fmt=dd/mm/yyyy"})
    EXPECT_NE(styles.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << styles;
}

// A report folder nobody may write in: the old workbook stays, nothing is
// left beside it, and the screen gives the real cause and says the sheet
// was not written.
TEST_F(QueryListings, AWorkbookThatCannotBeWrittenLeavesTheOldOneAndSaysWhy) {
  struct Case {
    const char* routine;
    std::string keys;
    const char* file;
    int cause_row;  // -1: anywhere on the screen
  } cases[] = {
      {"V96CON03", kType01 + "E{Enter}", "CONS03.XLSX", -1},
      {"V96CON09", "S{F3}ES", "01MOVI03.26.XLSX", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    fs::create_directories(text_folder());
    std::ofstream(text_folder() + "/" + c.file) << "last month";
    ASSERT_TRUE(make_unwritable(text_folder())) << "no folder could be made unwritable here";
    query_to_wait(c.routine, c.keys);
    undo_unwritable(text_folder());
    const std::string words = "Ocurrio un error. No se pudo grabar la hoja";
    EXPECT_TRUE(shows(words)) << mc.dump();
    if (c.cause_row > 0) {
      EXPECT_NE(mc.row_text(c.cause_row).find("permiso denegado"), std::string::npos) << mc.dump();
      EXPECT_NE(mc.row_text(c.cause_row + 1).find(words), std::string::npos) << mc.dump();
    } else {
      EXPECT_TRUE(shows("permiso denegado")) << mc.dump();
    }
    std::string bytes;
    ASSERT_TRUE(output::read_file(text_folder() + "/" + c.file, bytes));
    EXPECT_EQ(bytes, "last month");
    EXPECT_EQ(std::distance(fs::directory_iterator(text_folder()), fs::directory_iterator()), 1);
    fs::remove_all(text_folder());
  }
}

}  // namespace
}  // namespace vek::test
