// The statements' spreadsheets, run from their menu routines on the small
// master and read back by LibreOffice: where each workbook goes, its rows
// and columns, amounts as numbers, the totals and their check figures.
#include <filesystem>

#include "platform/table/table.h"
#include "shell/nit.h"
#include "statement_fixture.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;

// "Continuar", the printer-ready prompt, the title and date, the output's
// letter ("E" is "Excell" in both choosers).
std::string to(const std::string& output) { return "S{Enter}{Enter}{Enter}" + output; }
// After the report: the notice of the workbook written.
const std::string kWritten = kReport + "{Enter}";

class StatementSheetTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    if (!have_tool("soffice")) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
  }
  std::string workbook(const std::string& name) const { return resolve("\\VEKTORA\\VEKTXT\\" + name + ".XLSX"); }
  // The only sheet of a workbook.
  CsvSheet read_sheet(const std::string& path) const {
    auto sheets = workbook_as_csv(path, tree.root() + "/lo");
    EXPECT_EQ(sheets.size(), 1u) << path;
    return sheets.empty() ? CsvSheet{} : sheets.begin()->second;
  }
  // A row's fields up to its last non-empty one, each followed by "|"; the
  // sheet's row n is index n - 1.
  static std::string cells(const CsvSheet& s, size_t row) {
    std::string out;
    if (row >= s.size()) return out;
    size_t n = s[row].size();
    while (n > 0 && s[row][n - 1].empty()) --n;
    for (size_t i = 0; i < n; ++i) out += s[row][i] + "|";
    return out;
  }
  static std::string all(const CsvSheet& s) {
    std::string out;
    for (size_t r = 0; r < s.size(); ++r) out += std::to_string(r + 1) + ": " + cells(s, r) + "\n";
    return out;
  }
  // Each wanted row somewhere after the one before it.
  static void in_order(const CsvSheet& s, const std::vector<std::string>& want, const std::string& what) {
    size_t at = 0;
    for (const std::string& w : want) {
      while (at < s.size() && cells(s, at) != w) ++at;
      EXPECT_LT(at, s.size()) << what << ": missing or out of order: " << w << "\n" << all(s);
    }
  }
  static bool has(const CsvSheet& s, const std::string& text) { return all(s).find(text) != std::string::npos; }
};

// The balance sheets of the printing kit, whole, to "Excell": each its own
// workbook named after its document, the level's amount in its column, and
// the totals under the last amount column.
TEST_F(StatementSheetTest, KitBalanceSheets) {
  struct Case {
    const char* routine;
    const char* keys;  // the option answers, then Total
    const char* file;
    std::vector<std::string> rows;
  } cases[] = {
      {"V96BALC", "NN" "DS", "BALACTAS",
       {"\"CODIGO\"|\"NOMBRE DE LA CUENTA\"|\"P A R C I A L E S\"||\"S A L D O S\"|",
        "\"1\"|\"ACTIVO\"|||1200|", "\"11\"|\"DISPONIBLE\"||1200|", "\"1105\"|\"CAJA\"|1200|",
        "\"3105\"|\"CAPITAL SUSCRITO Y PAGADO\"|-1000|",
        "|\"TOTAL DEBITOS\"|||1200|", "|\"TOTAL CREDITOS\"|||-1000|", "|\"RESULTADO\"|||200|"}},
      {"V96BALS", "NN" "ES", "BALASUBC",
       {"\"1105\"|\"CAJA\"|1200|", "\"110505\"|\"CAJA GENERAL\"|1200|", "\"110510\"|\"CAJA MENOR\"|0|",
        "|\"TOTAL DEBITOS\"|||1200|", "|\"TOTAL CREDITOS\"|||-1000|", "|\"RESULTADO\"|||-200|0|"}},
  };
  for (const Case& c : cases) {
    run(c.routine, to("E") + c.keys + kWritten + "S");
    for (const char* doc : {"Balactas1.pdf", "Balasubc2.pdf"})
      EXPECT_FALSE(fs::exists(tree.root() + "/VEKTORA/VEKPDF/" + doc)) << c.routine << ": no document";
    ASSERT_TRUE(fs::exists(workbook(c.file))) << c.routine << "\n" << mc.dump();
    const CsvSheet s = read_sheet(workbook(c.file));
    EXPECT_EQ(cells(s, 0), "|\"EMPRESA DE PRUEBA S.A.S.\"|") << c.routine;
    EXPECT_EQ(cells(s, 3), "|\"MARZO DE 2026\"|") << c.routine;
    in_order(s, c.rows, c.routine);
    // The memorandum accounts were not asked.
    EXPECT_FALSE(has(s, "CUENTAS DE ORDEN")) << all(s);
    // The totals' labels stand right-aligned in the name column; the
    // accounts' names do not.
    const std::string styles = workbook_styles(workbook(c.file), tree.root());
    EXPECT_NE(styles.find("!B8 bold\n"), std::string::npos) << c.routine << "\n" << styles;
    for (size_t r = 0; r < s.size(); ++r)
      for (const char* label : {"TOTAL DEBITOS", "TOTAL CREDITOS", "RESULTADO"})
        if (cells(s, r).find(label) != std::string::npos) {
          EXPECT_NE(styles.find("!B" + std::to_string(r + 1) + " bold right\n"), std::string::npos)
              << c.routine << " " << label << "\n" << styles;
        }
  }
}

// Down to the third parties with the exogenous data: number, check digit,
// and the address and phone of a third party in the table (empty for one
// that is not); then the totals with the check figure in the address
// column.
TEST_F(StatementSheetTest, ThirdPartiesWithTheirData) {
  {
    auto t = table::Table::open(resolve(st().HTER + ".DBF"));
    t->set_index({resolve(st().HTE1 + ".NTX"), resolve(st().HTE2 + ".NTX")});
    ASSERT_TRUE(t->append_blank());
    t->put("HTCODIGO", padl(kB, 10));
    t->put("HTNOMBRE", "ALVAREZ S.A.");
    t->put("HTDIRECC", "CALLE 10 # 5-20   ");
    t->put("HTTELEFO", "6012345");
  }
  // Exogenous data, memorandum accounts, comparative, zero balances, alphabetical order.
  run("V96BALA", to("E") + "SNNNN" + "ES" + kWritten + "S");
  const CsvSheet s = read_sheet(workbook("BALATERC"));
  const std::string dv_a(1, nit_check_digit(kA)), dv_b(1, nit_check_digit(kB));
  EXPECT_EQ(cells(s, 1), "|||\"BALANCE DE TERCEROS ACUMULADOS\"|");
  in_order(s,
           {"\"CODIGO\"|\"Nit/Ced/Cod\"|\"DV\"|\"NOMBRE DE LA CUENTA\"|\"P A R C I A L E S\"||||\"S A L D O S\"|",
            "\"1\"|||\"ACTIVO\"|||||1200|", "\"1105\"|||\"CAJA\"|||1200|",
            "\"110505\"|||\"CAJA GENERAL\"||1200|",
            "\"110505\"|\"800123456\"|\"" + dv_a + "\"|\"ZAPATA LTDA\"|700|",
            "\"110505\"|\"900111222\"|\"" + dv_b + "\"|\"ALVAREZ S.A.\"|500|||||\"CALLE 10 # 5-20\"|\"6012345\"|",
            "|||\"TOTAL DEBITOS\"|||||1200|", "|||\"TOTAL CREDITOS\"|||||-1000|",
            "|||\"CUADRE\"|||||-200|0|"},
           "V96BALA");
}

// The balance down to third parties: the result classes come (the totals
// square with them), the memorandum classes only when asked, and then
// after each class-order group as on paper.
TEST_F(StatementSheetTest, SubAccountsAndThirdPartiesWithAndWithoutMemorandumAccounts) {
  run("V96BALT", to("E") + "NNN" + "ES" + kWritten + "S");
  CsvSheet s = read_sheet(workbook("BALANCE"));
  EXPECT_EQ(cells(s, 1), "||\"BALANCE DE SUBCUENTAS Y TERCEROS\"|");
  in_order(s,
           {"\"CODIGO\"|\"Nit/Ced/Cod\"|\"NOMBRE DE LA CUENTA\"|\"P A R C I A L E S\"|||\"S A L D O S\"|",
            "\"1\"||\"ACTIVO\"||||1200|", "\"1105\"||\"CAJA\"||1200|", "\"110505\"||\"CAJA GENERAL\"|1200|",
            "\"110505\"|\"800123456\"|\"ZAPATA LTDA\"|700|", "\"3\"||\"PATRIMONIO\"||||-1000|",
            "\"4\"||\"INGRESOS\"||||-500|", "\"5105\"||\"GASTOS DE PERSONAL\"||300|",
            "||\"TOTAL DEBITOS\"||||1500|", "||\"TOTAL CREDITOS\"||||-1500|", "||\"CUADRE\"||||0|0|"},
           "without memorandum accounts");
  EXPECT_FALSE(has(s, "CUENTAS DE ORDEN")) << all(s);

  run("V96BALT", to("E") + "SNN" + "ES" + kWritten + "S");
  s = read_sheet(workbook("BALANCE"));
  in_order(s,
           {"\"1\"||\"ACTIVO\"||||1200|", "\"8\"||\"CUENTAS DE ORDEN DEUDORAS\"||||50|",
            "\"3\"||\"PATRIMONIO\"||||-1000|", "\"9\"||\"CUENTAS DE ORDEN ACREEDORAS\"||||-50|",
            "\"4\"||\"INGRESOS\"||||-500|", "||\"CUADRE\"||||0|0|"},
           "with memorandum accounts");
}

// The balance over February and March: the range's four amounts at every
// level from row 8, the totals from the account titles' new balances; a
// class report has no totals.
TEST_F(StatementSheetTest, BalanceOverARange) {
  const std::string range = "02{Enter}{Enter}S" "S";  // from February, the previous balance, "Continuar"
  run("V96BALP", to("E") + "E" + range + kWritten + "S");
  CsvSheet s = read_sheet(workbook("BALANCE"));
  EXPECT_EQ(cells(s, 5), "\"CODIGO\"|\"NOMBRE DE LA CUENTA\"|\"SALDO ANTERIOR\"|\"D E B I T O S\"|"
                         "\"C R E D I T O S\"|\"NUEVO SALDO\"|");
  EXPECT_EQ(cells(s, 7), "\"1\"|\"ACTIVO\"|1500|100|400|1200|");
  in_order(s,
           {"\"110505\"|\"CAJA GENERAL\"|1500|0|300|1200|", "\"2\"|\"PASIVO\"|0|300|300|0|",
            "\"5\"|\"GASTOS\"|0|300|0|300|", "|\"TOTAL DEBITOS\"||||1500|", "|\"TOTAL CREDITOS\"||||-1500|",
            "|\"CUADRE\"||||0|0|"},
           "Total");
  const std::string styles = workbook_styles(workbook("BALANCE"), tree.root());
  EXPECT_NE(styles.find("!C8 bold right fmt=#,##0\n"), std::string::npos) << styles;

  run("V96BALP", to("E") + "A1{Enter}" + range + kWritten + "S");
  s = read_sheet(workbook("BALANCE"));
  EXPECT_EQ(cells(s, 7), "\"1\"|\"ACTIVO\"|1500|100|400|1200|");
  EXPECT_FALSE(has(s, "PASIVO")) << all(s);
  EXPECT_FALSE(has(s, "TOTAL")) << all(s);
  EXPECT_FALSE(has(s, "CUADRE")) << all(s);
}

// The balance by sub-accounts month by month: the opening balance, each
// month's debits less credits up to the period, the new balance; in the
// closing period the twelve months and the closing adjustments.
TEST_F(StatementSheetTest, ComparativeByMonths) {
  struct Case {
    const char* mes;
    std::string captions, cash;
  } cases[] = {
      {"03", "\"CODIGO\"|\"NOMBRE DE LA CUENTA\"|\"SALDO ANTERIOR\"|\"ENERO\"|\"FEBRERO\"|\"MARZO\"|\"NUEVO SALDO\"|",
       "\"110505\"|\"CAJA GENERAL\"|1000|500|0|-300|1200|"},
      {"13",
       "\"CODIGO\"|\"NOMBRE DE LA CUENTA\"|\"SALDO ANTERIOR\"|\"ENERO\"|\"FEBRERO\"|\"MARZO\"|\"ABRIL\"|\"MAYO\"|"
       "\"JUNIO\"|\"JULIO\"|\"AGOSTO\"|\"SEPTIEMBRE\"|\"OCTUBRE\"|\"NOVIEMBRE\"|\"DICIEMBRE\"|\"CIERRE\"|"
       "\"NUEVO SALDO\"|",
       "\"110505\"|\"CAJA GENERAL\"|1000|500|0|-300|0|0|0|0|0|0|0|0|0|10|1210|"},
  };
  for (const Case& c : cases) {
    set_period(c.mes, 26);
    build_file_names();
    st().VEKA = "2026";
    write_books();
    // Memorandum accounts No, "Comparativo" Si.
    run("V96BALS", to("E") + "NS" + "ES" + kWritten + "S");
    const CsvSheet s = read_sheet(workbook("BALASUBC"));
    EXPECT_EQ(cells(s, 5), c.captions) << c.mes;
    in_order(s, {"\"1\"|\"ACTIVO\"|" + c.cash.substr(c.cash.find("1000")), c.cash}, c.mes);
    EXPECT_FALSE(has(s, "TOTAL")) << all(s);
    const std::string styles = workbook_styles(workbook("BALASUBC"), tree.root());
    EXPECT_NE(styles.find("!A8 bold\n"), std::string::npos) << styles;
    // The captions: bold, centred across the selection and ruled below, from
    // the code to the new balance.
    const int last = std::stoi(c.mes) + 4;
    for (int col = 1; col <= last; ++col) {
      const std::string cell = std::string(1, static_cast<char>('A' + col - 1)) + "6";
      EXPECT_NE(styles.find("!" + cell + " bold border centerContinuous\n"), std::string::npos)
          << c.mes << " " << cell << "\n" << styles;
    }
  }
}

// The trial balances' check row is 0 for balanced books under either sign
// convention: credit balances negative (0, 1) or positive (2).
TEST_F(StatementSheetTest, TrialBalanceCheckRowUnderEitherConvention) {
  struct Case {
    const char* routine;
    const char* natu;
    const char* keys;
    const char* row;
  } cases[] = {
      {"V96BAAC", "0", "N" "DS", "|\"CUADRE\"|0|400|400|0|"},
      {"V96BAAC", "2", "N" "DS", "|\"CUADRE\"|0|400|400|0|"},
      {"V96BAAA", "0", "NNN" "ES", "||\"CUADRE\"|0|400|400|0|"},
      {"V96BAAA", "2", "NNN" "ES", "||\"CUADRE\"|0|400|400|0|"},
  };
  for (const Case& c : cases) {
    st().NATU = c.natu;
    run(c.routine, to("E") + c.keys + kWritten + "S");
    const CsvSheet s = read_sheet(workbook("BALANCE"));
    ASSERT_FALSE(s.empty()) << c.routine;
    EXPECT_EQ(cells(s, s.size() - 1), c.row) << c.routine << " NATU " << c.natu << "\n" << all(s);
  }
}

}  // namespace
}  // namespace vek::test
