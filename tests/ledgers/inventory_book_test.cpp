// The inventory and balances book (V96OFI3) and the numbering of the books'
// sheets (V96OFI4) from their menu routines, in period 13 of small masters.
#include <map>

#include "books_fixture.h"
#include "platform/table/table.h"

namespace vek::test {
namespace {

std::string s(const char* v) { return digs(v); }

// "Continuar", the printer prompt, the three options, the title and the
// date, the destination, and "Continuar" once the rows are ready.
std::string keys(const std::string& options, const std::string& destination = "P") {
  return "S{Enter}" + options + "{Enter}{Enter}" + destination + "S";
}

class InventoryBook : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    State& st_ = st();
    set_period("13", 26);
    build_file_names();
    st_.VEKM = st_.MES;
    st_.VEKA = "2026";
    write_books();
  }
  std::vector<std::string> book() { return page("LIBINVEN"); }
};

TEST_F(InventoryBook, RowsByLevelAndTotals) {
  run("V96OFI3", keys("NNN") + kReport + "{Esc}");
  const std::vector<std::string> p = book();
  ASSERT_GT(p.size(), 60u) << numbered(p);
  EXPECT_EQ(p[3], row({{(69 - 18) / 2, "DIC.CIERRE DE 2026"}})) << numbered(p);
  // Page 1's row 6 holds the first class row.
  EXPECT_EQ(p[6], row({{1, "1"}, {21, "ACTIVO"}, {95, s("1210.00")}}));
  const std::map<int, std::string> expected = {
      {8, row({{1, "11"}, {21, "DISPONIBLE"}, {95, s("1210.00")}})},
      {10, row({{1, "1105"}, {21, "CAJA"}, {76, s("1210.00")}})},
      {12, row({{1, "110505"}, {21, "CAJA GENERAL"}, {57, s("1210.00")}})},
      {13, row({{1, "110505-   800123456"}, {21, "ZAPATA LTDA"}, {57, s("700.00")}})},
      {14, row({{1, "110505-   900111222"}, {21, "ALVAREZ S.A."}, {57, s("510.00")}})},
      {16, row({{1, "110510"}, {21, "CAJA MENOR"}, {57, s("0")}})},
      {18, row({{1, "110510-   900111222"}, {21, "ALVAREZ S.A."}, {57, s("-100.00")}})},
      {20, row({{1, "2"}, {21, "PASIVO"}, {95, s("0")}})},
      {26, row({{1, "233505"}, {21, "GASTOS FINANCIEROS"}, {57, s("0")}})},
      // A third party whose balance rounds to 0 takes no row.
      {27, ""},
      {28, row({{1, "3"}, {21, "PATRIMONIO"}, {95, s("-1000.00")}})},
      {32, row({{1, "3105"}, {21, "CAPITAL SUSCRITO Y PAGADO"}, {76, s("-1000.00")}})},
      // The last printed row, underlined; then the totals.
      {34, row({{57, std::string(18, '_')}, {76, std::string(18, '_')}, {95, std::string(18, '_')},
                {1, "310505"}, {21, "CAPITAL AUTORIZADO"}, {57, s("-1000.00")}})},
      {35, row({{29, "ACTIVO"}, {76, s("1210.00")}})},
      {36, row({{29, "PASIVO Y PATRIMONIO"}, {76, s("-1000.00")}})},
      {37, row({{29, "RESULTADO DEL EJERCICIO"}, {76, s("-210.00")}, {95, s("0")}})},
      {39, row({{0, std::string(67, '*')}})},
      {60, row({{88, std::string(48, '*')}})},
  };
  for (const auto& [r, text] : expected) EXPECT_EQ(p[static_cast<size_t>(r)], text) << r << "\n" << numbered(p);
}

// Memorandum accounts: classes 1 and 8, then 2, 3 and 9; class 0 stays
// with the rows not printed.
TEST_F(InventoryBook, MemorandumAccountsByClassOrder) {
  Books b = small_books();
  b.title("0", "CUENTAS DE CONTROL");
  b.title("01", "CONTROL");
  b.title("0105", "CONTROL FISCAL");
  b.title("010505", "CONTROL FISCAL");
  b.post("010505", "", 0, "5.00", "0");
  b.write(resolve(st().HMAE));
  run("V96OFI3", keys("SNN") + kReport + "{Esc}");
  std::string classes;
  for (const std::string& l : book())
    if (l.size() > 3 && l[2] >= '0' && l[2] <= '9' && l[3] == ' ') classes += l[2];
  EXPECT_EQ(classes, "18239") << numbered(book());
}

// An earlier report's kit destination (NDEVICE 4) made the options ask
// "Comparativo", a question this book has no use for.
TEST_F(InventoryBook, NoComparativeQuestion) {
  st().NDEVICE = 4;
  run("V96OFI3", keys("SNN") + kReport + "{Esc}");
  EXPECT_FALSE(on_screen("Comparativo"));
}

TEST_F(InventoryBook, ThirdPartiesByFlagAndRoundedBalance) {
  Books b;
  b.title("1", "ACTIVO");
  b.title("11", "DISPONIBLE");
  b.title("1105", "CAJA");
  b.title("110505", "CAJA GENERAL", 'N', 'S', 'S');
  b.title("110510", "CAJA MENOR", 'N', 'N', 'S');
  b.post("110505", "41", 0, "0.40", "0", "CUARENTA");
  b.post("110505", "50", 0, "0.50", "0", "CINCUENTA");
  b.post("110510", "60", 0, "60.00", "0", "SESENTA");
  b.write(resolve(st().HMAE));
  run("V96OFI3", keys("NNN") + kReport + "{Esc}");
  const std::string all = numbered(book());
  EXPECT_EQ(all.find("CUARENTA"), std::string::npos) << all;
  EXPECT_NE(all.find("CINCUENTA"), std::string::npos) << all;
  EXPECT_EQ(all.find("SESENTA"), std::string::npos) << all;  // its sub-account's flag is N
  run("V96OFI3", keys("NSN") + kReport + "{Esc}");  // zero balances asked for
  EXPECT_NE(numbered(book()).find("CUARENTA"), std::string::npos);
}

// Within a sub-account its title first, then its third parties by name;
// the class name keeps the blank the order puts in front of it.
TEST_F(InventoryBook, AlphabeticalOrder) {
  run("V96OFI3", keys("NNS") + kReport + "{Esc}");
  const std::vector<std::string> p = book();
  ASSERT_GT(p.size(), 20u);
  EXPECT_EQ(p[6], row({{1, "1"}, {22, "ACTIVO"}, {95, s("1210.00")}})) << numbered(p);
  EXPECT_EQ(p[13], row({{1, "110505-   900111222"}, {21, "ALVAREZ S.A."}, {57, s("510.00")}})) << numbered(p);
  EXPECT_EQ(p[14], row({{1, "110505-   800123456"}, {21, "ZAPATA LTDA"}, {57, s("700.00")}}));
  EXPECT_EQ(p[20], row({{1, "2"}, {22, "PASIVO"}, {95, s("0")}}));
}

// The check figure was 0 by construction; now it adds the class rows the
// book leaves out, so an account that does not add up to its class shows.
TEST_F(InventoryBook, CheckFigureAndResultTable) {
  struct Case {
    const char *activo, *pasivo, *patrimo, *income, *result, *cuadre;
  } cases[] = {
      {"1000.00", "-600.00", "-300.00", "-100.00", "-100.00", "0"},
      {"800.00", "-600.00", "-300.00", "100.00", "100.00", "0"},
      {"1000.00", "-600.00", "-300.00", "-90.00", "-100.00", "10.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activo + std::string(" ") + c.income);
    Books b;
    for (auto [k, n] : {std::pair{"1", "ACTIVO"}, {"2", "PASIVO"}, {"3", "PATRIMONIO"}, {"4", "INGRESOS"}}) {
      b.title(k, n);
      b.title(k + std::string("1"), n);
      b.title(k + std::string("105"), n);
      b.title(k + std::string("10505"), n);
    }
    b.post("110505", "", 0, c.activo, "0");
    b.post("210505", "", 0, c.pasivo, "0");
    b.post("310505", "", 0, c.patrimo, "0");
    b.post("410505", "", 0, c.income, "0");
    b.write(resolve(st().HMAE));
    run("V96OFI3", keys("NNN") + kReport + "{Esc}");
    std::string result;
    for (const std::string& l : book())
      if (l.find("RESULTADO DEL EJERCICIO") != std::string::npos) result = l;
    EXPECT_EQ(result, row({{29, "RESULTADO DEL EJERCICIO"}, {76, s(c.result)}, {95, s(c.cuadre)}}));
  }
}

TEST_F(InventoryBook, ContinuarNoReturnsWithoutPrinting) {
  run("V96OFI3", "S{Enter}NNN{Enter}{Enter}PN");
  EXPECT_FALSE(report_exists("LIBINVEN"));
}

TEST_F(InventoryBook, CancelKeyStopsTheBook) {
  run("V96OFI3", keys("NNN") + "I");
  const std::string all = to_utf8(numbered(book()));
  EXPECT_NE(all.find("REPORTE CANCELADO"), std::string::npos) << all;
  EXPECT_EQ(all.find("RESULTADO DEL EJERCICIO"), std::string::npos);
}

TEST_F(InventoryBook, ATableHeldElsewhereIsRefused) {
  auto held = table::Table::open(resolve(st().HMAE + ".DBF"), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  run_to_wait("V96OFI3", keys("NNN"));
  EXPECT_TRUE(on_screen("Fichero Bloqueado")) << mc.dump();
}

TEST_F(BooksTest, InventoryBookOnlyInPeriod13) {
  run_to_wait("V96OFI3", "S");
  EXPECT_TRUE(on_screen("vez al año el mes Diciembre Cierre 13")) << mc.dump();
  EXPECT_FALSE(report_exists("LIBINVEN"));
}

// ---- numbered sheets -----------------------------------------------------------------

// "Continuar", the printer prompt, company, NIT and check digit, the book's
// letter, its code, the first and last numbers, "Continuar".
TEST_F(BooksTest, SheetsNumberedForTheJournal) {
  st().NITC = "900123456-8";
  st().DIGV = "8";
  st().IMPARC = 2;
  run("V96OFI4", "S{Enter}{Enter}{Enter}{Enter}D{Enter}1{Enter}3{Enter}S");
  const std::vector<std::string> sheets = lines_of(printed());
  std::vector<std::string> lines;
  for (const std::string& l : sheets)
    if (!l.empty()) lines.push_back(l);
  ASSERT_EQ(lines.size(), 3u) << numbered(sheets);
  // (the printed form drops the condensed code before the text: one
  // column to the left)
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(lines[static_cast<size_t>(n - 1)],
              row({{0, "EMPRESA DE PRUEBA S.A.S.                    900123456- 8 Libro Diario"},
                   {124, "    " + std::to_string(n) + "-LD"}}));
  EXPECT_EQ(printed().find("900123456-8-"), std::string::npos);
  EXPECT_EQ(st().IMPARC, 2);  // the user's last choice of destination stays
}

// The dialog's row of NIT and check digit: the NIT's field ends before the
// label "DV: ", which stays whole.
TEST_F(BooksTest, TheSheetsDialogShowsTheNitAndItsCheckDigitApart) {
  st().NITC = "900123456-8";
  st().DIGV = "8";
  run_to_wait("V96OFI4", "S{Enter}");
  EXPECT_NE(mc.row_text(7).find("  : 900123456     DV:  8"), std::string::npos) << mc.dump();
}

TEST_F(BooksTest, SheetsNeedAFirstNumberAndNoStopsBeforeTheMonthCheck) {
  run("V96OFI4", "N");
  EXPECT_EQ(jobs(), 0);
  // A first number of 0 is asked again.
  run("V96OFI4", "S{Enter}{Enter}{Enter}{Enter}I{Enter}0{Enter}2{Enter}1{Enter}1{Enter}S");
  const std::string p = printed();
  EXPECT_NE(p.find("    1-LIB"), std::string::npos) << p;
  EXPECT_EQ(p.find("    0-LIB"), std::string::npos) << p;
}

}  // namespace
}  // namespace vek::test
