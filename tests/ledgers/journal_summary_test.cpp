// The journal summary by voucher type (V96COMP) from its menu routine: the
// month's lines summed by type and chart level, printed on the user's
// printer whatever destination the user chose last.
#include <cstring>
#include <map>

#include "books_fixture.h"
#include "platform/table/table.h"

namespace vek::test {
namespace {

std::string m(const char* v) { return transform(Amount::parse(v), "999,999,999,999.99"); }

// "Continuar", the printer prompt, the heading text and the date.
const std::string kOpen = "S{Enter}{Enter}{Enter}";
std::string range(const std::string& first, const std::string& last) {
  return "C" + first + "{Enter}" + last + "{Enter}" + kReport;
}
const std::string kTotal = "T" + kReport;

class JournalSummary : public BooksTest {
 protected:
  // A chart with cash and banks, sales and salaries; March's lines:
  //
  //   110505/A  01  D 100     111005/A  01  C 100
  //   11100501/A 05 D  30     413505/B  05  C  30    (an auxiliary)
  //   510506/A  77  D  20     110505/A  77  C  20    (77 not a type)
  void write_books() override {
    Books b;
    for (auto [code, name] :
         {std::pair{"1", "ACTIVO"}, {"11", "DISPONIBLE"}, {"1105", "CAJA"}, {"110505", "CAJA GENERAL"},
          {"1110", "BANCOS"}, {"111005", "MONEDA NACIONAL"}, {"11100501", "BANCO UNO"}, {"4", "INGRESOS"},
          {"41", "OPERACIONALES"}, {"4135", "COMERCIO"}, {"413505", "VENTAS"}, {"5", "GASTOS"},
          {"51", "ADMINISTRACION"}, {"5105", "PERSONAL"}, {"510506", "SUELDOS"}})
      b.title(code, name);
    b.write(resolve(st().HMAE));
    write_month({{"110505", kA, "01", "100.00", "0"},
                 {"111005", kA, "01", "0", "100.00"},
                 {"11100501", kA, "05", "30.00", "0"},
                 {"413505", kB, "05", "0", "30.00"},
                 {"510506", kA, "77", "20.00", "0"},
                 {"110505", kA, "77", "0", "20.00"}});
    write_types();
  }
  std::vector<std::string> sheet() { return lines_of(printed()); }
};

TEST_F(JournalSummary, ATypeByLevels) {
  st().IMPARC = 2;
  run("V96COMP", kOpen + range("01", "01") + "S");
  const std::vector<std::string> p = sheet();
  ASSERT_GT(p.size(), 15u) << numbered(p);
  // The printed form drops the printer's codes, and what follows a code on
  // its row stands as many columns to the left as the code has bytes.
  const size_t x = output::kExpanded.size(), g = output::kDoubleOn.size();
  const std::map<int, std::string> expected = {
      {0, row({{0, "VEK"}})},
      {2, row({{(69 - 22) / 2 - x, "COMPROBANTES DE DIARIO"}})},
      {3, row({{10, std::string(45, '_')}, {1, "Reporte "}, {10, "03/15/2026"}, {(69 - 13) / 2 - x, "MARZO DE 2026"}})},
      {6, row({{23 - g, "COMPROBANTE DE DIARIO No.01"}})},
      // The type row always shows both amounts.
      {7, row({{21, "INGRESOS"}, {57, m("100.00")}, {77, m("100.00")}})},
      {8, row({{21, "RECIBOS DE CAJA DEL MES"}})},
      {9, ""},
      {10, row({{7 - g, "1"}, {23 - g, "ACTIVO"}, {59 - g, m("100.00")}, {78 - g, m("100.00")}})},
      {11, row({{7 - g, "11"}, {23 - g, "DISPONIBLE"}, {59 - g, m("100.00")}, {78 - g, m("100.00")}})},
      // A level whose credit is 0 leaves the column empty.
      {12, row({{7 - g, "1105"}, {23 - g, "CAJA"}, {59 - g, m("100.00")}})},
      {13, row({{5, "110505"}, {21, "CAJA GENERAL"}, {57, m("100.00")}})},
      {14, row({{7 - g, "1110"}, {23 - g, "BANCOS"}, {78 - g, m("100.00")}})},
      {15, row({{57, std::string(18, '_')}, {76, std::string(18, '_')}, {5, "111005"}, {21, "MONEDA NACIONAL"},
                {76, m("100.00")}})},
  };
  for (const auto& [r, text] : expected) EXPECT_EQ(p[static_cast<size_t>(r)], text) << r << "\n" << numbered(p);
  EXPECT_EQ(st().IMPARC, 2);  // the user's last choice of destination stays
}

// A line on an auxiliary reaches the auxiliary's row too; a type missing
// from the catalogue has its own block (its levels printed under the type
// before it), and a blank range selects every type.
TEST_F(JournalSummary, AuxiliariesUnknownTypesAndTheBlankRange) {
  run("V96COMP", kOpen + range("  ", "  ") + "S");
  const std::string all = numbered(sheet());
  EXPECT_NE(all.find(row({{5, "11100501"}, {21, "BANCO UNO"}, {57, m("30.00")}})), std::string::npos) << all;
  EXPECT_NE(all.find("COMPROBANTE DE DIARIO No.05"), std::string::npos) << all;
  const size_t errado = all.find("COMPROBANTE DE DIARIO No.77");
  ASSERT_NE(errado, std::string::npos) << all;
  EXPECT_NE(all.find("******** ERRADO ********", errado), std::string::npos) << all;
  EXPECT_NE(all.find("SUELDOS", errado), std::string::npos) << all;
}

// "Total" printed 0.00 on its three closing lines: income is the credits
// less the debits of class 4, costs and expenses the debits less the
// credits of classes 5 to 7, the result their difference.
TEST_F(JournalSummary, TotalClosesWithTheResult) {
  run("V96COMP", kOpen + kTotal + "S");
  const std::vector<std::string> p = sheet();
  std::vector<std::string> closing;
  for (const std::string& l : p)
    if (!l.empty()) closing.push_back(l);
  ASSERT_GT(closing.size(), 3u) << numbered(p);
  closing.erase(closing.begin(), closing.end() - 3);
  EXPECT_EQ(closing[0], row({{21, "INGRESOS"}, {68, m("30.00")}}));
  EXPECT_EQ(closing[1], row({{21, "MENOS; GASTOS Y COSTOS"}, {68, m("20.00")}}));
  EXPECT_EQ(closing[2], row({{21, "RESULTADO DEL EJERCICIO"}, {68, m("10.00")}}));
  EXPECT_NE(p[3].find("Sub.Auxi."), std::string::npos);
}

// Double strike goes on and off in pairs, on the later pages too.
TEST_F(JournalSummary, DoubleStrikeInPairs) {
  run("V96COMP", kOpen + kTotal + "S");
  const std::string bytes = printed();
  size_t on = 0, off = 0;
  for (size_t at = 0; (at = bytes.find(output::kDoubleOn, at)) != std::string::npos; ++at) ++on;
  for (size_t at = 0; (at = bytes.find(output::kDoubleOff, at)) != std::string::npos; ++at) ++off;
  EXPECT_GT(on, 3u);
  EXPECT_EQ(on, off);
}

TEST_F(JournalSummary, CancelKey) {
  run("V96COMP", kOpen + "TI" + kReport + "S");
  const std::string all = to_utf8(numbered(sheet()));
  EXPECT_NE(all.find("REPORTE CANCELADO"), std::string::npos) << all;
  EXPECT_EQ(all.find("RESULTADO DEL EJERCICIO"), std::string::npos) << all;
}

TEST_F(JournalSummary, AMonthInUseIsRefused) {
  auto held = table::Table::open(resolve(st().HMOV + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(held);
  run_to_wait("V96COMP", kOpen + kTotal);
  EXPECT_TRUE(on_screen("Fichero Bloqueado")) << mc.dump();
  EXPECT_EQ(jobs(), 0);
}

// The work tables are this workstation's: nothing is written into the
// installation's shared tables.
TEST_F(JournalSummary, WorkTablesInTheWorkFolder) {
  const auto shared = std::filesystem::last_write_time(output::find_nocase(resolve(st().HCDR + ".DBF")));
  run("V96COMP", kOpen + kTotal + "S");
  EXPECT_EQ(std::filesystem::last_write_time(output::find_nocase(resolve(st().HCDR + ".DBF"))), shared);
  EXPECT_TRUE(std::filesystem::exists(work_path("VEKCOMP.DBF")));
  EXPECT_TRUE(std::filesystem::exists(work_path("VEKBDIA.DBF")));
}

}  // namespace
}  // namespace vek::test
