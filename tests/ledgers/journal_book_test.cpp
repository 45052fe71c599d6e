// The journal book (V96OFI2) from its menu routine: March's lines of a small
// master grouped by account and voucher type, and over the demo's posted
// quarter its agreement with the general ledger book.
#include <map>

#include "books_fixture.h"
#include "catalog/layouts.h"
#include "platform/table/table.h"

namespace vek::test {
namespace {

std::string d(const char* v) { return transform(Amount::parse(v), "99,999,999,999.99"); }
const std::string kBar(38, '_');

// "Continuar", the heading text, the title and the date, the destination.
std::string to(const std::string& destination) { return "S{Enter}{Enter}{Enter}" + destination; }

class JournalBook : public BooksTest {
 protected:
  // The small master, March's movement as typed below, and two voucher
  // types: 01 with a one-piece concept, 05 with two pieces.
  //
  //   233505/A  01  D 300     110505/A  01  C 300    110510/A  05  D 100
  //   110510/B  01  C 100     139905    77  D  40    110505        C  40
  //
  // 1399 has no account row; type 77 is not in the catalogue; the last
  // line has no voucher type.
  void write_books() override {
    StatementTest::write_books();
    write_month({{"233505", kA, "01", "300.00", "0"},
                 {"110505", kA, "01", "0", "300.00"},
                 {"110510", kA, "05", "100.00", "0"},
                 {"110510", kB, "01", "0", "100.00"},
                 {"139905", "", "77", "40.00", "0"},
                 {"110505", "", "  ", "0", "40.00"}});
    write_types();
  }
};

std::string errado(int piece) {
  const std::string all = "******** ERRADO ********" + std::string(130, '*');
  return all.substr(static_cast<size_t>(65 * piece), 65);
}

TEST_F(JournalBook, AccountsByVoucherType) {
  run("V96OFI2", to("P") + kReport + "{Esc}");
  const std::vector<std::string> p = page("LIBDIARI");
  ASSERT_GT(p.size(), 60u) << numbered(p);
  EXPECT_EQ(p[2], row({{(69 - 12) / 2, "LIBRO DIARIO"}})) << numbered(p);
  EXPECT_EQ(p[3], row({{10, std::string(45, '_')}, {(69 - 13) / 2, "MARZO DE 2026"}}));
  EXPECT_EQ(p[4], row({{0, std::string(12, '_')}, {13, std::string(35, '_')}, {48, std::string(30, '_')},
                       {80, std::string(17, '_')}, {100, std::string(17, '_')}, {120, std::string(11, '_')},
                       {1, "C U E N T A"}, {30, "RAZON DEL COMPROBANTE"}, {88, "DEBITO"}, {106, "CREDITO"},
                       {120, "PAGINA    1"}}));
  const std::map<int, std::string> expected = {
      {5, row({{0, "1105  CAJA"}})},
      // A line without voucher type: the group "..", ERRADO when no type "..".
      {6, row({{2, "COMP.# .."}, {13, errado(0)}})},
      {7, row({{13, errado(1)}})},
      {8, row({{13, errado(2)}, {80, d("0")}, {100, d("40.00")}})},
      // A one-piece concept: the title beside the type, the concept below.
      {9, row({{2, "COMP.# 01"}, {13, "INGRESOS"}})},
      {10, row({{13, "RECIBOS DE CAJA DEL MES"}, {80, d("0")}, {100, d("400.00")}})},
      {11, row({{2, "COMP.# 05"}, {13, "NOTAS DE CONTABILIDAD"}})},
      {12, row({{13, "SEGUNDA PARTE"}, {80, kBar}, {80, d("100.00")}, {100, d("0")}})},
      {13, row({{55, "SUMAS AL MAYOR"}, {80, kBar}, {80, d("100.00")}, {100, d("440.00")}})},
      // A month's account without account row is listed, its lines summed.
      {14, row({{0, "1399  ******** SIN CUENTA MAYOR *******"}})},
      {15, row({{2, "COMP.# 77"}, {13, errado(0)}})},
      {17, row({{13, errado(2)}, {80, kBar}, {80, d("40.00")}, {100, d("0")}})},
      {18, row({{55, "SUMAS AL MAYOR"}, {80, kBar}, {80, d("40.00")}, {100, d("0")}})},
      {19, row({{0, "2335  COSTOS Y GASTOS POR PAGAR"}})},
      {22, row({{55, "SUMAS AL MAYOR"}, {80, kBar}, {80, d("300.00")}, {100, d("0")}})},
      // Opening balance, no line in the period.
      {23, row({{0, "3105  CAPITAL SUSCRITO Y PAGADO"}, {80, "     SIN MOVIMIENTO EN EL PERIODO"}})},
      {27, row({{0, "9305  CONTRATOS DE ARRENDAMIENTO"}, {80, "     SIN MOVIMIENTO EN EL PERIODO"}})},
      {28, row({{80, kBar}})},
      {29, row({{55, "TOTAL MOVIMIENTO PERIODO"}, {80, kBar}, {80, d("440.00")}, {100, d("440.00")}})},
      {30, ""},
      {32, row({{0, std::string(59, '*')}})},
      {33, row({{60, "*"}})},
      {60, row({{87, std::string(48, '*')}})},
  };
  for (const auto& [r, text] : expected) EXPECT_EQ(p[static_cast<size_t>(r)], text) << r << "\n" << numbered(p);
}

// The printer gets the double-strike codes in pairs around each account's
// row (the screen files held raw escape bytes that left it on).
TEST_F(JournalBook, DoubleStrikeInPairsOnThePrinter) {
  run("V96OFI2", "S{Enter}{Enter}{Enter}I");
  const std::string bytes = printed();
  ASSERT_FALSE(bytes.empty());
  size_t on = 0, off = 0;
  for (size_t at = 0; (at = bytes.find(output::kDoubleOn, at)) != std::string::npos; ++at) ++on;
  for (size_t at = 0; (at = bytes.find(output::kDoubleOff, at)) != std::string::npos; ++at) ++off;
  EXPECT_EQ(on, 8u);
  EXPECT_EQ(off, on);
  EXPECT_EQ(jobs(), 1);
}

TEST_F(JournalBook, WindowsStartsThePieceBelowAndAddsABlankRow) {
  run("V96OFI2", to("W"));
  const std::vector<std::string> p = page("LIBDIARI");
  ASSERT_GE(p.size(), 62u) << numbered(p);
  EXPECT_EQ(p[60], row({{87, std::string(48, '*')}}));
  // (the ".." group above took a row more: four rows)
  EXPECT_EQ(p[12], row({{2, "COMP.# 05"}})) << numbered(p);
  EXPECT_EQ(p[13], row({{13, "NOTAS DE CONTABILIDAD"}}));
  EXPECT_EQ(p[3], row({{(140 - 45) / 2, std::string(45, '_')}, {(140 - 13) / 2, "MARZO DE 2026"}}));
  EXPECT_NE(nodosimp_runs().find("LIBDIARI.TXT 80 SEL"), std::string::npos) << nodosimp_runs();
  const std::string bytes = file("LIBDIARI");
  EXPECT_EQ(bytes.find(output::kDoubleOn), std::string::npos);
}

TEST_F(JournalBook, AMonthInUseIsRefused) {
  auto held = table::Table::open(resolve(st().HMOV + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(held);
  run_to_wait("V96OFI2", to("P"));
  EXPECT_TRUE(on_screen("Fichero Bloqueado")) << mc.dump();
  EXPECT_FALSE(report_exists("LIBDIARI"));
}

// Over the demo company's posted quarter, each account's "SUMAS AL MAYOR"
// is its period movement in the general ledger book.
// An amount of a printed line, without the rule printed over it.
std::string amount_at(const std::string& line, size_t at, size_t width) {
  std::string a = line.substr(at, width);
  std::erase(a, '_');
  std::erase(a, ',');  // the ledger's picture groups only the last thousands
  return trim(a);
}

class DemoBooks : public BooksTest {
 protected:
  bool on_demo_quarter() const override { return true; }
};

TEST_F(DemoBooks, JournalSumsEqualTheLedgersMovement) {
  run("V96OFI1", "S{Enter}{Enter}P" + kReport + "{Esc}");
  std::map<std::string, std::pair<std::string, std::string>> ledger;
  for (const std::string& l : page("LIBMAYOR"))
    if (l.size() > 102 && l[1] >= '0' && l[1] <= '9' && l[5] == ' ')
      ledger[l.substr(1, 4)] = {amount_at(l, 69, 16), amount_at(l, 86, 16)};
  ASSERT_GT(ledger.size(), 5u);
  run("V96OFI2", to("P") + kReport + "{Esc}");
  std::map<std::string, std::pair<std::string, std::string>> journal;
  std::string account;
  for (const std::string& l : page("LIBDIARI")) {
    if (l.size() > 6 && l[1] >= '0' && l[1] <= '9' && l.substr(5, 2) == "  ") account = l.substr(1, 4);
    if (l.find("SUMAS AL MAYOR") != std::string::npos)
      journal[account] = {amount_at(l, 81, 17), amount_at(l, 101, 17)};
    if (l.find("SIN MOVIMIENTO") != std::string::npos) journal[account] = {"0.00", "0.00"};
  }
  EXPECT_EQ(journal, ledger);
}

}  // namespace
}  // namespace vek::test
