// The catalogue listings from their menu routines on the in-memory console,
// over the demo company: the chart of accounts by level to the report file
// (heading, selection, configuration texts, footer, viewer), to a workbook
// read back by LibreOffice; the third parties by kind, group and order; the
// cost centres in pairs; the work copy held elsewhere; the report runner
// with and without its printers-setting entry.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/output.h"
#include "tests/support/printed.h"
#include "tests/catalog/catalogue_fixture.h"
#include "tests/support/readers.h"

namespace vek::testing {
namespace {

// Si to the opening, the printer prompt, the chooser's title and date.
const std::string kOpen = "S{Enter}{Enter}{Enter}";
// The report polls the keyboard before each row: the keys after it wait.
const std::string kAfterReport = "{wait:200}";

class CatalogueListing : public CatalogueTest {
 protected:
  void TearDown() override {
    ::unsetenv("VEKTORA_IMPRESORAS");
    CatalogueTest::TearDown();
  }

  void run(const std::string& routine, const std::string& keys) { run_routine_keys(mc, routine, keys, Areas::Closed); }

  // The report file's lines as printed (CP850, right blanks trimmed).
  static std::vector<std::string> lines(const std::string& name) {
    std::string b;
    const std::string path = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\" + name));
    if (!std::filesystem::exists(path)) return {};
    EXPECT_TRUE(output::read_file(path, b));
    return printed_lines(b);
  }
  static std::string joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + "\n";
    return s;
  }
  // The printed line whose text from column `col` begins with `text`.
  static std::string line_at(const std::vector<std::string>& rows, size_t col, const std::string& text) {
    for (const std::string& r : rows)
      if (r.size() >= col + text.size() && r.compare(col, text.size(), text) == 0) return r;
    return "<none>";
  }

  // A level row of the chart written or added with these flags.
  void account_row(const std::string& code, const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& flags) {
    auto f = flags;
    f.push_back({"HMCUENTA", name});
    if (account(code)) {
      set_row("HM", code, f);
    } else {
      f.push_back({"HMCODIGO", code});
      add_row("HM", f);
    }
  }
};

// A printed line from (column, text) pairs.
std::string printed(std::initializer_list<std::pair<size_t, std::string>> parts) {
  std::string r;
  for (const auto& [col, text] : parts) {
    if (r.size() < col + text.size()) r.resize(col + text.size(), ' ');
    r.replace(col, text.size(), text);
  }
  return rtrim(r);
}

std::vector<std::string> codes_listed(const std::vector<std::string>& rows) {
  std::vector<std::string> codes;
  for (size_t i = 7; i < rows.size(); ++i) {
    if (rows[i].rfind("Nombre Archivo", 0) == 0) break;
    // The code ends where two blanks part it from the name.
    const std::string line = rows[i] + "  ";
    const std::string code = trim(line.substr(0, line.find("  ", line.find_first_not_of(' '))));
    if (!code.empty()) codes.push_back(code);
  }
  return codes;
}

TEST_F(CatalogueListing, ChartLevelsSelectTheTitleRowsAboveAndEverythingBelow) {
  struct Case {
    const char* keys;  // level letter and code
    const char* caption;
    std::vector<std::string> first;  // the first codes listed
    const char* absent;              // a code that must not be listed
  };
  const Case cases[] = {
      {"A1{Enter}", "Clase  1", {"1", "11", "11 05", "11 05 05"}, "2"},
      {"B11{Enter}", "Grupo  11", {"1", "11", "11 05", "11 05 05"}, "12"},
      {"C1110{Enter}", "Cuenta 1110", {"1", "11", "11 10", "11 10 05", "11 10 10"}, "11 05"},
      {"D111005{Enter}", "Subcta 111005", {"1", "11", "11 10", "11 10 05"}, "11 10 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    run("V96REPA", kOpen + "P" + c.keys + "S" + kAfterReport + "{Esc}S");
    const auto rows = lines("CARTILLA.TXT");
    ASSERT_GT(rows.size(), 7u);
    // The heading on the first page, the level's caption at column 117.
    EXPECT_EQ(rows[0], "VEK");
    EXPECT_NE(rows[3].find("MARZO DE 2026"), std::string::npos) << rows[3];
    EXPECT_EQ(rows[3].substr(117), c.caption);
    EXPECT_EQ(rows[5], printed({{1, "C O D I G O"}, {21, "NOMBRE DE LA CUENTA"}, {50, "CONFIGURACIONES"},
                                {83, "Fecha Reporte"}, {98, "15/03/2026"}, {120, "PAGINA   1"}}));
    const auto codes = codes_listed(rows);
    ASSERT_GE(codes.size(), c.first.size()) << joined(rows);
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + c.first.size()), c.first) << joined(rows);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), c.absent), 0) << joined(rows);
    // Posting rows never reach the listing.
    EXPECT_EQ(joined(rows).find("*-"), std::string::npos);
  }
  // The class and group rows at their columns; the file's closing lines;
  // the file shown in the viewer.
  const auto rows = lines("CARTILLA.TXT");
  EXPECT_EQ(rows[7], printed({{0, "1"}, {6, "ACTIVO"}}));
  EXPECT_EQ(rows[8], printed({{1, "11"}, {13, "DISPONIBLE"}}));
  const std::string real = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CARTILLA.TXT"));
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], "Nombre Archivo  : CARTILLA.TXT");
  EXPECT_EQ(rows.back(), "Carpeta Destino : " + real);
}

TEST_F(CatalogueListing, AMissingCodeIsRefusedAndNothingIsListed) {
  run_to_wait("V96REPA", "{Enter}{Enter}{Enter}PC1199{Enter}");
  EXPECT_GE(row_showing("No existe"), 0) << screen();
  EXPECT_TRUE(lines("CARTILLA.TXT").empty());
}

TEST_F(CatalogueListing, ConfigurationTextsEachKeepTheirOwnPlace) {
  account_row("1105*", "CAJA", {{"HMC", "S"}, {"HMI", "S"}, {"HMAJUST1", "110505"}, {"HMAJUST2", "422005"}});
  // Adjustment and third-party balance on one sub-account: the second text
  // goes one line down instead of over the first.
  account_row("110505*", "CAJA GENERAL",
              {{"HMI", "S"}, {"HMAJUST1", "110505"}, {"HMAJUST2", "530505"}, {"HMB", "S"}, {"HMD", "S"}});
  account_row("110510*", "CAJAS MENORES", {{"HMN", "S"}});
  account_row("11051501*", "DOLARES", {{"HMB", "S"}, {"HMD", "S"}});
  // Group 3405 never shows them.
  account_row("3405*", "AJUSTES POR INFLACION", {});
  account_row("340505*", "DE CAPITAL SOCIAL", {{"HMB", "S"}, {"HMD", "S"}, {"HMN", "S"}});
  run("V96REPA", kOpen + "PFS" + kAfterReport + "{Esc}S");
  const auto rows = lines("CARTILLA.TXT");
  EXPECT_EQ(line_at(rows, 1, "11 05 "),
            printed({{1, "11 05"}, {13, "CAJA"}, {50, "AxI"}, {54, "110505 / 422005"}, {70, "Ctos"}}));
  const auto sub = std::find(rows.begin(), rows.end(),
                             printed({{1, "11 05 05"}, {13, "CAJA GENERAL"}, {50, "AxI"}, {54, "110505 / 530505"}}));
  ASSERT_NE(sub, rows.end()) << joined(rows);
  EXPECT_EQ(*(sub + 1), printed({{50, "Mostrar Tercero Balance"}}));
  EXPECT_EQ(line_at(rows, 1, "11 05 10"), printed({{1, "11 05 10"}, {13, "CAJAS MENORES"}, {50, "Nivel Auxiliar"}}));
  EXPECT_EQ(line_at(rows, 1, "11 05 15 01"),
            printed({{1, "11 05 15 01"}, {13, "DOLARES"}, {50, "Mostrar Tercero Balance"}}));
  const auto in_3405 = std::find(rows.begin(), rows.end(), printed({{1, "34 05 05"}, {13, "DE CAPITAL SOCIAL"}}));
  ASSERT_NE(in_3405, rows.end()) << joined(rows);
  EXPECT_EQ(trim(*(in_3405 + 1)).substr(0, 2), "34") << "no text under the 3405 row";
  // Several pages, each with its heading.
  EXPECT_GE(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r == "VEK"; }), 2);
}

TEST_F(CatalogueListing, TheChartGoesToAWorkbookWhosePathIsShown) {
  if (!test::have_tool("soffice")) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
  account_row("110505*", "CAJA GENERAL",
              {{"HMI", "S"}, {"HMAJUST1", "110505"}, {"HMAJUST2", "530505"}, {"HMB", "S"}, {"HMD", "S"}});
  account_row("1105*", "=1+1 CAJA", {{"HMC", "S"}});
  // The path told in place of a workbook left open.
  run_to_wait("V96REPA", "{Enter}{Enter}{Enter}EB11{Enter}S");
  EXPECT_GE(row_showing("CARTILLA.XLSX"), 0) << screen();
  const std::string file = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CARTILLA.XLSX"));
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(lines("CARTILLA.TXT").empty()) << "no text file for a workbook";
  const std::string scratch = tree.root() + "/perfil";
  std::filesystem::create_directories(scratch);
  auto book = test::workbook_as_csv(file, scratch);
  ASSERT_EQ(book.size(), 1u);
  const test::CsvSheet& s = book.begin()->second;
  ASSERT_GE(s.size(), 12u);
  EXPECT_EQ(s[0][1], "\"DISTRIBUIDORA LOS ANDES S.A.S.\"");
  EXPECT_EQ(s[1][1], "\"CATALOGO DE CUENTAS\"");
  EXPECT_EQ(s[2][1], "\"Reporte: 15/03/2026\"");
  EXPECT_EQ(s[3][1], "\"MARZO DE 2026\"");
  EXPECT_EQ(std::vector<std::string>(s[5].begin(), s[5].begin() + 3),
            (std::vector<std::string>{"\"CODIGO\"", "\"NOMBRE DE LA CUENTA\"", "\"CONFIGURACIONES\""}));
  // Codes as text, the class first; a name beginning with "=" stays text.
  EXPECT_EQ(std::vector<std::string>(s[7].begin(), s[7].begin() + 2),
            (std::vector<std::string>{"\"1\"", "\"ACTIVO\""}));
  EXPECT_EQ(s[8][0], "\"11\"");
  EXPECT_EQ(std::vector<std::string>(s[9].begin(), s[9].begin() + 5),
            (std::vector<std::string>{"\"1105\"", "\"=1+1 CAJA\"", "", "", "\"Ctos\""}));
  EXPECT_EQ(std::vector<std::string>(s[10].begin(), s[10].begin() + 6),
            (std::vector<std::string>{"\"110505\"", "\"CAJA GENERAL\"", "\"AxI\"", "\"110505 / 530505\"", "",
                                      "\"Mostrar Tercero Balance\""}));
  // Class, group and account rows in bold; the sub-accounts not.
  const std::string styles = test::workbook_styles(file, scratch);
  for (const char* cell : {"A8 bold", "B8 bold", "A10 bold", "B9 bold"})
    EXPECT_NE(styles.find(cell), std::string::npos) << cell << "\n" << styles;
  EXPECT_EQ(styles.find("A11 bold"), std::string::npos) << styles;
  EXPECT_NE(styles.find("col 2 width 40"), std::string::npos) << styles;
}

TEST_F(CatalogueListing, ThirdPartiesByKindGroupAndOrder) {
  // Group 77 is ours alone; the names run the other way from the numbers.
  add_row("HT", {{"HTCODIGO", "  79111222"}, {"HTCLASES", "N"}, {"HTNOMBRE", "ARANGO PEDRO"}, {"HTGRUPOS", "77"},
                 {"HTDIRECC", "CALLE 1"}, {"HTTELEFO", "3001112233"}, {"HTCIUDAD", "CALI"}});
  add_row("HT", {{"HTCODIGO", "  52000111"}, {"HTCLASES", "N"}, {"HTNOMBRE", "ZULUAGA LUISA"}, {"HTGRUPOS", "77"}});
  add_row("HT", {{"HTCODIGO", "     00042"}, {"HTCLASES", "C"}, {"HTNOMBRE", "EMPLEADO CUARENTA Y DOS"},
                 {"HTGRUPOS", "77"}, {"HTIDENTI", "1020304050"}});
  struct Case {
    const char* keys;  // kind, order, group
    const char* order;
    const char* caption;
    std::vector<std::string> codes;  // in the order listed
  };
  const Case cases[] = {
      {"BA77{Enter}", "Alfabético", "Cédulas", {"79111222", "52000111"}},
      {"BN77{Enter}", "Numérico", "Cédulas", {"52000111", "79111222"}},
      {"DN77{Enter}", "Numérico", "Total", {"42", "52000111", "79111222"}},
      {"AA77{Enter}", "Alfabético", "Códigos", {"42"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    run("V96REPB", kOpen + "P" + c.keys + "S" + kAfterReport + "{Esc}S");
    const auto rows = lines("CATALAGO.TXT");
    ASSERT_GT(rows.size(), 7u);
    EXPECT_EQ(rows[3].substr(5, L(c.order).size()), L(c.order));
    EXPECT_EQ(rows[3].substr(115), L(c.caption));
    EXPECT_EQ(rows[4], printed({{95, "Reporte"}, {103, "15/03/2026"}}));
    std::vector<std::string> codes;
    for (size_t i = 7; i < rows.size() && !rows[i].empty(); ++i) codes.push_back(trim(rows[i].substr(0, 13)));
    EXPECT_EQ(codes, c.codes) << joined(rows);
  }
  const auto rows = lines("CATALAGO.TXT");
  EXPECT_EQ(rows[7], printed({{11, "42"}, {14, "EMPLEADO CUARENTA Y DOS"}, {51, L("Cód")}, {56, "77"},
                              {102, "1020304050"}}));
  // Every group: identity numbers only.
  run("V96REPB", kOpen + "PBA00{Enter}S" + kAfterReport + "{Esc}S");
  const auto all = lines("CATALAGO.TXT");
  int listed = 0;
  for (size_t i = 7; i < all.size() && !all[i].empty(); ++i, ++listed) EXPECT_EQ(all[i].substr(51, 3), L("Céd"));
  EXPECT_GE(listed, 3);
}

TEST_F(CatalogueListing, CostCentresPrintTheirCodesInPairs) {
  add_row("HS", {{"HSCODIGO", "07*"}, {"HSCUENTA", "VENTAS"}});
  add_row("HS", {{"HSCODIGO", "071*"}, {"HSCUENTA", "ACTIVO"}});
  add_row("HS", {{"HSCODIGO", "0711*"}, {"HSCUENTA", "DISPONIBLE"}});
  add_row("HS", {{"HSCODIGO", "071105*"}, {"HSCUENTA", "CAJA"}});
  add_row("HS", {{"HSCODIGO", "07110505*"}, {"HSCUENTA", "CAJA GENERAL"}});
  add_row("HS", {{"HSCODIGO", "0711050501*"}, {"HSCUENTA", "CAJA PRINCIPAL"}});
  add_row("HS", {{"HSCODIGO", "0711050501*-   800123456"}, {"HSCUENTA", "POSTING"}});
  run("V96REPC", kOpen + "PB07{Enter}S" + kAfterReport + "{Esc}S");
  const auto rows = lines("CARTILLA.TXT");
  ASSERT_GT(rows.size(), 7u);
  EXPECT_EQ(rows[2].find("CATALOGO DE CENTROS DE COSTOS") != std::string::npos, true) << rows[2];
  EXPECT_EQ(rows[5].find("CONFIGURACIONES"), std::string::npos);
  // The one-digit centre above it first, as the chart has it.
  EXPECT_EQ(rows[7].substr(0, 6), "0     ");
  const std::vector<std::string> want{printed({{1, "07"}, {13, "VENTAS"}}),
                                      printed({{1, "07 1"}, {13, "ACTIVO"}}),
                                      printed({{1, "07 11"}, {13, "DISPONIBLE"}}),
                                      printed({{1, "07 11 05"}, {13, "CAJA"}}),
                                      printed({{1, "07 11 05 05"}, {13, "CAJA GENERAL"}}),
                                      // five pairs: the name one blank after them
                                      printed({{1, "07 11 05 05 01"}, {16, "CAJA PRINCIPAL"}})};
  ASSERT_GE(rows.size(), 7 + want.size());
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 8, rows.begin() + 8 + static_cast<long>(want.size())), want)
      << joined(rows);
  EXPECT_EQ(joined(rows).find("POSTING"), std::string::npos);
}

TEST_F(CatalogueListing, AWorkCopyHeldElsewhereRefusesTheListing) {
  auto held = table::Table::open(resolve(st().HCTA + ".DBF"), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  run_to_wait("V96REPA", "{Enter}{Enter}{Enter}P");
  EXPECT_GE(row_showing("Fichero Bloqueado"), 0) << screen();
}

TEST_F(CatalogueListing, TheReportRunnerStartsItsEntryWithoutAShell) {
  // Without the entry: the not-available screen.
  ::setenv("VEKTORA_IMPRESORAS", (tree.root() + "/printers.txt").c_str(), 1);
  std::ofstream(tree.root() + "/printers.txt") << "LPT1. = /bin/true {archivo}\n";
  run("REPORTEEE", "S");
  EXPECT_GE(row_showing("MODULO NO DISPONIBLE"), 0) << screen();
  // With it: started with the definition and the script as arguments,
  // nothing read as shell syntax.
  const std::string rec = tree.root() + "/runner.sh";
  std::ofstream(rec) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/ran\"\n";
  ::chmod(rec.c_str(), 0755);
  std::ofstream(tree.root() + "/printers.txt")
      << "REPORTEEE = " << rec << " -file={definicion} -script={script} -preview ;echo\n";
  run("REPORTEEE", "");
  std::ifstream in(tree.root() + "/ran");
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "-file=" + output::find_nocase(resolve("\\VEKTORA\\REPOR\\Cartilla.vrd")) + "\n-script=" +
                           output::find_nocase(resolve("\\VEKTORA\\SCRIP\\Cartilla.scr")) + "\n-preview\n;echo\n");
}

}  // namespace
}  // namespace vek::testing
