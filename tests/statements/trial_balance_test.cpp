// The trial balances run from their menu routines on the small master:
// what reaches the report file, the printer and the screen.
#include <algorithm>

#include "platform/table/table.h"
#include "statement_fixture.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

class TrialBalance : public StatementTest {
 protected:
  // A third party whose previous balance, debits and credits of March
  // cancel out (-100 + 100 + 0) and one whose three amounts are all 0.
  void add_cancelling_third_parties() {
    Books b = small_books();
    b.post("233505", "700000001", 1, "0", "100.00", "CANCELA S.A.");
    b.post("233505", "700000001", 3, "100.00", "0", "CANCELA S.A.");
    b.post("110505", "700000002", 1, "50.00", "0", "CEROS LTDA");
    b.post("110505", "700000002", 2, "0", "50.00", "CEROS LTDA");
    b.write(resolve(st().HMAE));
  }
  bool has(const std::vector<std::string>& lines, const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
};

// "Continuar", the printer-ready prompt, the title and date, the
// destination's letter.
std::string to(const std::string& destination) { return "S{Enter}{Enter}{Enter}" + destination; }

// The amounts of a line with movement at the columns of the accounts
// layout (49, 68, 87, 106).
std::string titles_row(const std::string& code, const std::string& name, const char* prev,
                       const char* deb, const char* cred, const char* bal) {
  return row({{1, code}, {13, name}, {49, digs(prev)}, {68, digs(deb)}, {87, digs(cred)}, {106, digs(bal)}});
}
std::string totals_row(const std::string& label, const char* prev, const char* deb, const char* cred,
                       const char* bal) {
  return row({{19, label}, {49, digs(prev)}, {68, digs(deb)}, {87, digs(cred)}, {106, digs(bal)}});
}

TEST_F(TrialBalance, ByAccountsWholeToTheScreen) {
  run("V96BAAC", to("P") + "N" + "DS" + kReport + "{Esc}S");
  const std::vector<std::string> p = page();
  ASSERT_GT(p.size(), 30u) << numbered(p);
  const std::string heading =
      row({{0, "VEK"}}) + "\n" + row({{(69 - 24) / 2, "EMPRESA DE PRUEBA S.A.S."}}) + "\n" +
      row({{(69 - 27) / 2, "BALANCE DE PRUEBA - CUENTAS"}}) + "\n" +
      row({{1, "Reporte "}, {10, "15/03/2026"}, {(69 - 13) / 2, "MARZO DE 2026"}, {117, "Total  "}}) +
      "\n" + row({{125, L("Pág    1")}}) + "\n" +
      row({{1, "C O D I G O"}, {21, "NOMBRE DE LA CUENTA"}, {51, "SALDO ANTERIOR"}, {70, "D E B I T O S"},
           {89, "C R E D I T O S"}, {110, "NUEVO SALDO"}}) +
      "\n" +
      row({{1, "-----------"}, {21, "-------------------"}, {51, "--------------"}, {70, "-------------"},
           {89, "---------------"}, {110, "-----------"}}) +
      "\n";
  std::string top;
  for (int i = 0; i < 7; ++i) top += p[static_cast<size_t>(i)] + "\n";
  EXPECT_EQ(to_utf8(top), to_utf8(heading)) << numbered(p);
  // The first class title on line 7; every title after it one line below
  // the last; classes 8 and 9 left out without memorandum accounts.
  const std::vector<std::pair<size_t, std::string>> body = {
      {7, titles_row("1", "ACTIVO", "1500", "100", "400", "1200")},
      {9, titles_row("11", "DISPONIBLE", "1500", "100", "400", "1200")},
      {11, titles_row("1105", "CAJA", "1500", "100", "400", "1200")},
      {13, titles_row("15", "PROPIEDADES PLANTA Y EQUIPO", "0", "0", "0", "0")},
      {15, titles_row("2", "PASIVO", "-300", "300", "0", "0")},
      {21, titles_row("3", "PATRIMONIO", "-1000", "0", "0", "-1000")},
      {25, titles_row("3105", "CAPITAL SUSCRITO Y PAGADO", "-1000", "0", "0", "-1000")},
      {27, totals_row("ACTIVO ", "1500", "100", "400", "1200")},
      {28, totals_row("PASIVO Y PATRIMONIO", "-1300", "300", "0", "-1000")},
      // No check figure: the movement difference 0 stands in the debit column.
      {29, row({{19, "RESULTADO DEL EJERCICIO"}, {49, digs("-200")}, {68, digs("0")}, {106, digs("-200")}})},
  };
  for (const auto& [line, text] : body) EXPECT_EQ(to_utf8(p[line]), to_utf8(text)) << line << "\n" << numbered(p);
  EXPECT_EQ(p[26], row({{49, std::string(19, '-')}, {68, std::string(19, '-')}, {87, std::string(19, '-')},
                        {106, std::string(19, '-')}}));
  // After the eject, the report file's name.
  EXPECT_EQ(p.back(), row({{1, L("Archivo:\\VEKTORA\\VEKTXT\\BALANCE.TXT")}})) << numbered(p);
}

// Sign convention 2 turns the balances of liabilities and equity; with
// memorandum accounts the debit memorandum class follows the assets and
// the credit one the liabilities and equity.
TEST_F(TrialBalance, SignConventionAndMemorandumAccounts) {
  struct Case {
    const char* name;
    const char* natu;
    const char* memorandum;
    std::vector<std::string> rows;  // in order
  };
  const Case cases[] = {
      {"convention 2",
       "2",
       "N",
       {titles_row("1", "ACTIVO", "1500", "100", "400", "1200"),
        titles_row("2", "PASIVO", "300", "300", "0", "0"),
        titles_row("3", "PATRIMONIO", "1000", "0", "0", "1000"),
        totals_row("PASIVO Y PATRIMONIO", "1300", "300", "0", "1000"),
        row({{19, "RESULTADO DEL EJERCICIO"}, {49, digs("200")}, {68, digs("0")}, {106, digs("200")}})}},
      {"memorandum accounts",
       "0",
       "S",
       {titles_row("1", "ACTIVO", "1500", "100", "400", "1200"),
        titles_row("15", "PROPIEDADES PLANTA Y EQUIPO", "0", "0", "0", "0"),
        titles_row("8", "CUENTAS DE ORDEN DEUDORAS", "50", "0", "0", "50"),
        titles_row("8305", "BIENES RECIBIDOS EN ARRENDAMIENTO", "50", "0", "0", "50"),
        titles_row("2", "PASIVO", "-300", "300", "0", "0"),
        titles_row("3105", "CAPITAL SUSCRITO Y PAGADO", "-1000", "0", "0", "-1000"),
        titles_row("9", "CUENTAS DE ORDEN ACREEDORAS", "-50", "0", "0", "-50"),
        titles_row("9305", "CONTRATOS DE ARRENDAMIENTO", "-50", "0", "0", "-50"),
        totals_row("PASIVO Y PATRIMONIO", "-1300", "300", "0", "-1000")}},
  };
  for (const Case& c : cases) {
    st().NATU = c.natu;
    run("V96BAAC", to("P") + c.memorandum + "DS" + kReport + "{Esc}S");
    const std::vector<std::string> p = page();
    size_t at = 0;
    for (const std::string& want : c.rows) {
      while (at < p.size() && p[at] != want) ++at;
      EXPECT_LT(at, p.size()) << c.name << ": missing or out of order\n" << to_utf8(want) << "\n" << numbered(p);
    }
  }
}

// One build, several reports: a class the trial balance refuses, a code
// with no title, then a class and an account each printed with their
// titles above; "S. Salir" leaves.
TEST_F(TrialBalance, LevelMenuRefusesChecksAndPrintsSeveralLevels) {
  run_to_wait("V96BAAC", to("P") + "N" + "A4{Enter}");
  EXPECT_TRUE(on_screen("Cuentas de Balance 1,2 y 3")) << mc.dump();
  EXPECT_TRUE(on_screen("Cuentas de Orden 8 y 9"));
  // Without memorandum accounts the memorandum classes have nothing to
  // print: refused like the result classes, not an empty report.
  run_to_wait("V96BAAC", to("P") + "N" + "A8{Enter}");
  EXPECT_TRUE(on_screen("Cuentas de Balance 1,2 y 3")) << mc.dump();
  run_to_wait("V96BAAC", to("P") + "N" + "B16{Enter}");
  EXPECT_TRUE(on_screen("No existe")) << mc.dump();
  // A code short of its level's width names no title of that level.
  run_to_wait("V96BAAC", to("P") + "N" + "C11{Enter}");
  EXPECT_TRUE(on_screen("No existe")) << mc.dump();

  run("V96BAAC", to("P") + "N" + "A4{Enter}{Enter}" + "B16{Enter}{Enter}" + "A1{Enter}S" + kReport +
                     "{Esc}" + "C2335{Enter}S" + kReport + "{Esc}" + "S");
  const std::vector<std::string> p = page();
  EXPECT_EQ(p[3].substr(118), "Cuenta 2335") << numbered(p);
  EXPECT_EQ(p[7], titles_row("2", "PASIVO", "-300", "300", "0", "0")) << numbered(p);
  EXPECT_EQ(p[9], titles_row("23", "CUENTAS POR PAGAR", "-300", "300", "0", "0"));
  EXPECT_EQ(p[11], titles_row("2335", "COSTOS Y GASTOS POR PAGAR", "-300", "300", "0", "0"));
  // A level report ends with the dashes alone.
  EXPECT_EQ(p[12].find("RESULTADO"), std::string::npos);
  EXPECT_EQ(numbered(p).find("ACTIVO"), std::string::npos);
}

// The report stopped with I keeps its cancel line and goes back to the
// level menu, whose Total then prints the whole statement.
TEST_F(TrialBalance, CancelThenTotal) {
  run("V96BAAC", to("P") + "N" + "DSI" + "S");
  EXPECT_NE(file().find(L("▄▀▄▀▄ REPORTE CANCELADO ▄▀▄▀▄")), std::string::npos);
  run("V96BAAC", to("P") + "N" + "DSI" + "DS" + kReport + "{Esc}" + "S");
  const std::string f = file();
  EXPECT_EQ(f.find(L("REPORTE CANCELADO")), std::string::npos);
  EXPECT_NE(f.find("RESULTADO DEL EJERCICIO"), std::string::npos);
}

TEST_F(TrialBalance, AnUnbalancedMonthIsRefused) {
  auto totals = table::Table::open(resolve(st().HVRF + ".DBF"));
  totals->set_index({resolve(st().HVRF + ".NTX")});
  ASSERT_TRUE(totals->seek_exact("03"));
  totals->put("HDEBITO", totals->n("HDEBITO") + Amount::parse("1.00"));
  totals.reset();
  run_to_wait("V96BAAC", "S");
  EXPECT_TRUE(on_screen("Movimiento descuadrado.")) << mc.dump();
  run("V96BAAC", "S{Enter}");
  EXPECT_FALSE(std::filesystem::exists(resolve("\\VEKTORA\\VEKTXT\\BALANCE.TXT")));
}

// A sign convention other than 0, 1 or 2 once left the balances of
// classes 2, 3 and 4 at zero without a word; now the statement does not
// start and says which setting is wrong.
TEST_F(TrialBalance, AnUnknownSignConventionStopsTheStatement) {
  st().NATU = "7";
  run_to_wait("V96BAAC", "");
  EXPECT_TRUE(on_screen("La naturaleza de las cuentas de la empresa vale 7,")) << mc.dump();
  run("V96BAAC", "{Enter}");
  EXPECT_FALSE(std::filesystem::exists(resolve("\\VEKTORA\\VEKTXT\\BALANCE.TXT")));
}

// The trial balance with third parties: a third party whose three
// amounts are all 0 prints only when zero balances are asked for; one
// whose previous balance, debits and credits merely cancel out is always
// printed (it was hidden once, with its movement).
TEST_F(TrialBalance, ThirdPartiesWithAndWithoutZeroBalances) {
  add_cancelling_third_parties();
  const std::string cancels = row({{1, "233505-   700000001"}, {21, "CANCELA S.A."}, {57, digs("-100")},
                                   {76, digs("100")}, {95, digs("0")}, {114, digs("0")}});
  const std::string zeros = row({{1, "110505-   700000002"}, {21, "CEROS LTDA"}, {57, digs("0")},
                                 {76, digs("0")}, {95, digs("0")}, {114, digs("0")}});
  for (const char* zero : {"N", "S"}) {
    run("V96BAAA", to("P") + "N" + zero + "N" + "ES" + kReport + "{Esc}S");
    const std::vector<std::string> p = page();
    EXPECT_TRUE(has(p, cancels)) << zero << "\n" << numbered(p);
    EXPECT_EQ(has(p, zeros), *zero == 'S') << zero << "\n" << numbered(p);
  }
}

// Third parties follow their title by number; titles of sub-accounts that
// carry third parties stand out, the class sums come from the accounts.
TEST_F(TrialBalance, ThirdPartiesUnderTheirTitles) {
  run("V96BAAA", to("P") + "N" + "N" + "N" + "ES" + kReport + "{Esc}S");
  const std::vector<std::string> p = page();
  const std::vector<std::string> rows = {
      row({{1, "1"}, {21, "ACTIVO"}, {57, digs("1500")}, {76, digs("100")}, {95, digs("400")}, {114, digs("1200")}}),
      row({{1, "110505"}, {21, "CAJA GENERAL"}, {57, digs("1500")}, {76, digs("0")}, {95, digs("300")},
           {114, digs("1200")}}),
      row({{1, "110505-   800123456"}, {21, "ZAPATA LTDA"}, {57, digs("1000")}, {76, digs("0")},
           {95, digs("300")}, {114, digs("700")}}),
      row({{1, "110505-   900111222"}, {21, "ALVAREZ S.A."}, {57, digs("500")}, {76, digs("0")},
           {95, digs("0")}, {114, digs("500")}}),
      row({{29, "ACTIVO "}, {57, digs("1500")}, {76, digs("100")}, {95, digs("400")}, {114, digs("1200")}}),
  };
  size_t at = 0;
  for (const std::string& want : rows) {
    while (at < p.size() && p[at] != want) ++at;
    EXPECT_LT(at, p.size()) << to_utf8(want) << "\n" << numbered(p);
  }
}

// The detailed trial balance refills the shared monthly table: held by
// another session it is refused with the lock message and left alone.
TEST_F(TrialBalance, TheSharedMonthlyTableHeldElsewhere) {
  auto held = table::Table::open(resolve(st().HBAL + ".DBF"), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  const uint32_t rows = held->reccount();
  run_to_wait("V96BAAT", to("P") + "NNN");
  EXPECT_TRUE(on_screen(to_utf8(st().BLOQ))) << mc.dump();
  run("V96BAAT", to("P") + "NNN" + "{Enter}");
  EXPECT_EQ(held->reccount(), rows);
  EXPECT_FALSE(std::filesystem::exists(resolve("\\VEKTORA\\VEKTXT\\BAAT.TXT")));
}

// The detailed trial balance asks the memorandum question again for
// Total (it once asked only when a code typed before said so), prints the
// stored signs and shows a third party whose amounts cancel out.
TEST_F(TrialBalance, DetailedTotalAsksForMemorandumAccounts) {
  add_cancelling_third_parties();
  st().NATU = "2";  // not used: the stored signs print
  run("V96BAAT", to("P") + "NNN" + "E" + "S" + "N" + "N" + "S" + kReport + "{Esc}S");
  const std::vector<std::string> p = page("BAAT");
  auto index_of = [&](const std::string& text) {
    for (size_t i = 0; i < p.size(); ++i)
      if (p[i].find(text) != std::string::npos) return i;
    return p.size();
  };
  EXPECT_LT(index_of("CUENTAS DE ORDEN DEUDORAS"), index_of("PASIVO")) << numbered(p);
  EXPECT_NE(index_of("CANCELA S.A."), p.size()) << numbered(p);
  EXPECT_NE(index_of("RESULTADO DEL EJERCICIO"), p.size());
  // Equity as stored, credit negative, whatever the sign convention.
  const std::string equity = row({{1, "3"}, {21, "PATRIMONIO"}, {57, digs("-1000")}, {76, digs("0")},
                                  {95, digs("0")}, {114, digs("-1000")}});
  EXPECT_NE(std::find(p.begin(), p.end(), equity), p.end()) << numbered(p);
}

// A class report of the detailed trial balance looked its code up before
// any table was open, and the program stopped on it: the level menu now
// finds its codes in the copy of the shared table made at the entry.
TEST_F(TrialBalance, DetailedByClass) {
  run("V96BAAT", to("P") + "NNN" + "A1{Enter}" + "NNN" + "S" + kReport + "{Esc}" + "S");
  const std::vector<std::string> p = page("BAAT");
  EXPECT_EQ(p[3].substr(118), "Clase  1") << numbered(p);
  EXPECT_EQ(p[7], row({{1, "1"}, {21, "ACTIVO"}, {57, digs("1500")}, {76, digs("100")}, {95, digs("400")},
                       {114, digs("1200")}}))
      << numbered(p);
  EXPECT_EQ(numbered(p).find("PASIVO"), std::string::npos) << numbered(p);
}

// Detail lines run to line 59 at most; the row after goes to the next
// page, under its heading, on the first detail line.
TEST_F(TrialBalance, APageBreak) {
  Books b = small_books();
  for (int i = 0; i < 60; ++i)
    b.post("110505", std::to_string(600000000 + i), 2, "1.00", "0", "TERCERO " + std::to_string(i));
  b.write(resolve(st().HMAE));
  run("V96BAAA", to("P") + "N" + "N" + "N" + "ES" + kReport + "{Esc}S");
  const std::string f = file();
  const size_t ff = f.find('\f');
  ASSERT_NE(ff, std::string::npos);
  const std::vector<std::string> one = lines_of(f.substr(0, ff)), two = lines_of(f.substr(ff + 1));
  EXPECT_LE(one.size(), 60u) << numbered(one);
  EXPECT_FALSE(one.back().empty()) << numbered(one);
  EXPECT_NE(two[4].find(L("Pág    2")), std::string::npos) << numbered(two);
  // The next third party in number order, right under the heading.
  const std::string last = one.back().substr(12, 9);
  EXPECT_EQ(two[7].substr(12, 9), std::to_string(std::stol(last) + 1)) << numbered(one) << numbered(two);
}

// The report goes to the user's printer as one job, with the printer's
// codes for condensed print and emphasis, and no viewer.
TEST_F(TrialBalance, ToTheRecordingPrinter) {
  run("V96BAAC", to("I") + "N" + "DS" + kReport + "S");
  ASSERT_EQ(jobs(), 1);
  const std::string bytes = printed();
  EXPECT_NE(bytes.find("\x0F"), std::string::npos);
  EXPECT_NE(bytes.find("\x1BG"), std::string::npos);
  EXPECT_NE(bytes.find("\x1BH"), std::string::npos);
  EXPECT_EQ(bytes.find("Archivo:"), std::string::npos);
  const std::vector<std::string> p = lines_of(bytes);
  EXPECT_NE(numbered(p).find("RESULTADO DEL EJERCICIO"), std::string::npos);
}

// The trial balances to a spreadsheet, read back by LibreOffice: the title
// block, the captions, one sheet row per row the text shows (the result
// classes too, the memorandum classes never), amounts as numbers, and the
// check row of the whole statement: by accounts it takes the credit
// classes away (0 when they carry a positive sign, convention 2), with the
// third parties it adds them (0 as stored).
TEST_F(TrialBalance, ToASpreadsheet) {
  if (!have_tool("soffice")) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed";
  const std::string sheet = resolve("\\VEKTORA\\VEKTXT\\BALANCE.XLSX");
  const std::string accounts = tree.root() + "/accounts.xlsx";
  st().NATU = "2";
  run("V96BAAC", to("E") + "N" + "DS" + kReport + "{Enter}S");
  ASSERT_TRUE(std::filesystem::exists(sheet)) << mc.dump();
  EXPECT_FALSE(std::filesystem::exists(resolve("\\VEKTORA\\VEKTXT\\BALANCE.TXT")));
  std::filesystem::rename(sheet, accounts);
  st().NATU = "0";
  run("V96BAAA", to("E") + "N" + "N" + "N" + "ES" + kReport + "{Enter}S");
  auto books = workbooks_as_csv({accounts, sheet}, tree.root() + "/lo");
  ASSERT_EQ(books[accounts].size(), 1u);
  ASSERT_EQ(books[sheet].size(), 1u);
  const CsvSheet& a = books[accounts].begin()->second;
  const CsvSheet& t = books[sheet].begin()->second;
  // A row's fields up to its last non-empty one, each followed by "|".
  auto cells = [](const CsvSheet& s, size_t row) {
    std::string out;
    if (row >= s.size()) return out;
    size_t n = s[row].size();
    while (n > 0 && s[row][n - 1].empty()) --n;
    for (size_t i = 0; i < n; ++i) out += s[row][i] + "|";
    return out;
  };
  // Rows from 1; the sheet's row n is index n - 1.
  const std::vector<std::pair<size_t, std::string>> by_accounts = {
      {0, "|\"EMPRESA DE PRUEBA S.A.S.\"|"},
      {1, "|\"BALANCE DE PRUEBA - CUENTAS\"|"},
      {2, "|\"Reporte: 15/03/2026\"|"},
      {3, "|\"MARZO DE 2026\"|"},
      {5, "\"CODIGO\"|\"NOMBRE DE LA CUENTA\"|\"SALDO ANTERIOR\"|\"D E B I T O S\"|\"C R E D I T O S\"|\"S A L D O S\"|"},
      {7, "\"1\"|\"ACTIVO\"|1500|100|400|1200|"},
      {8, "\"11\"|\"DISPONIBLE\"|1500|100|400|1200|"},
      {9, "\"1105\"|\"CAJA\"|1500|100|400|1200|"},
      {10, "\"15\"|\"PROPIEDADES PLANTA Y EQUIPO\"|0|0|0|0|"},
      {11, "\"2\"|\"PASIVO\"|300|300|0|0|"},
      {14, "\"3\"|\"PATRIMONIO\"|1000|0|0|1000|"},
      {17, "\"4\"|\"INGRESOS\"|500|0|0|500|"},
      {20, "\"5\"|\"GASTOS\"|300|0|0|300|"},
      {22, "\"5105\"|\"GASTOS DE PERSONAL\"|300|0|0|300|"},
      {23, "|\"CUADRE\"|0|400|400|0|"},
  };
  for (const auto& [row, want] : by_accounts) EXPECT_EQ(cells(a, row), want) << "row " << row + 1;
  // Titles bold, amounts as numbers with their format, a border under the
  // amounts of the last row.
  const std::string styles = workbook_styles(accounts, tree.root());
  for (const char* want : {"!A8 bold\n", "!C8 bold right fmt=#,##0.00\n", "!F23 bold border right fmt=#,##0.00\n",
                           "!col 2 width 40\n"})
    EXPECT_NE(styles.find(want), std::string::npos) << want << "\n" << styles;
  EXPECT_EQ(a.size(), 24u);
  // With the third parties: their number in a column of its own, only
  // those with amounts (zero balances were not asked), and the check row 0.
  size_t zapata = 0;
  for (size_t r = 7; r < t.size(); ++r) {
    EXPECT_EQ(cells(t, r).find("CUENTAS DE ORDEN"), std::string::npos) << cells(t, r);
    if (cells(t, r) == "\"110505\"|\"800123456\"|\"ZAPATA LTDA\"|1000|0|300|700|") zapata = r + 1;
  }
  ASSERT_NE(zapata, 0u);
  // A third party's line is plain; its sub-account title above it stands out.
  const std::string third_styles = workbook_styles(sheet, tree.root());
  const std::string z = std::to_string(zapata), title = std::to_string(zapata - 1);
  EXPECT_EQ(third_styles.find("!A" + z + " bold"), std::string::npos) << third_styles;
  EXPECT_NE(third_styles.find("!D" + z + " right fmt=#,##0.00\n"), std::string::npos) << third_styles;
  EXPECT_NE(third_styles.find("!A" + title + " bold\n"), std::string::npos) << third_styles;
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(cells(t, 5), "\"CODIGO\"|\"TERCERO\"|\"NOMBRE DE LA CUENTA\"|\"SALDO ANTERIOR\"|\"D E B I T O S\"|"
                         "\"C R E D I T O S\"|\"S A L D O S\"|");
  EXPECT_EQ(cells(t, t.size() - 1), "||\"CUADRE\"|0|400|400|0|");
}

}  // namespace
}  // namespace vek::test
