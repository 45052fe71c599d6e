// The balance checks of the chart: the opening balances, the current
// period against its movement, and the year period by period.
#include <gtest/gtest.h>

#include <string>

#include "query_fixture.h"

namespace vek::test {
namespace {

class BalanceCheckTest : public QueryTest {
 protected:
  // A line written straight into the month's movement, as a crash or an
  // outside program could leave it: no total follows it.
  void stray_line(const std::string& debit) {
    auto m = movement();
    add(*m, {{"HOCODIGO", "110505*-          12"}, {"HOCOMPR", "0803"}, {"HODEBIT", debit}});
  }
  void opening(const std::string& code, const std::string& amount) {
    auto m = master();
    change(*m, code, {{"HMSALDOS", amount}});
  }
};

TEST_F(BalanceCheckTest, OpeningBalancesAllZeroAreCorrect) {
  query_to_wait("V96CON1", "S");
  EXPECT_TRUE(shows("Saldos Iniciales Correctos..")) << mc.dump();
  EXPECT_NE(row(7).find("Nivel Clase..........."), std::string::npos) << mc.dump();
  EXPECT_NE(row(7).find("0.00"), std::string::npos) << mc.dump();
  query("V96CON1", "S{Enter}");
}

TEST_F(BalanceCheckTest, AnOpeningBalanceOnOneLevelOnlyIsReportedWithTheWarning) {
  opening("11*", "5.00");
  query_to_wait("V96CON1", "S");
  EXPECT_NE(row(20).find("Catálogo Contable descuadrado, Saldos Iniciales."), std::string::npos) << mc.dump();
  EXPECT_NE(row(20).find("!AVISO¡"), std::string::npos) << mc.dump();
  // Only the two marks blink: the word between them has the box's colour.
  for (int col : {2, 8}) EXPECT_EQ(mc.attr_at(20, col), parse_colour_pair("W*+/B")) << mc.dump();
  for (int col = 3; col < 8; ++col) EXPECT_EQ(mc.attr_at(20, col), parse_colour_pair(st().COLOD)) << mc.dump();
  EXPECT_NE(row(8).find("5.00"), std::string::npos) << mc.dump();
}

TEST_F(BalanceCheckTest, ThePeriodAgainstItsMovement) {
  query_to_wait("V96CON2", "S");
  EXPECT_TRUE(shows("Catálogo Correcto.....")) << mc.dump();
  EXPECT_TRUE(shows("Movimiento Correcto...")) << mc.dump();
  EXPECT_NE(row(14).find("650.50"), std::string::npos) << mc.dump();
}

TEST_F(BalanceCheckTest, AMovementThatDoesNotBalanceWhileTheChartDoes) {
  stray_line("1.00");
  query_to_wait("V96CON2", "S");
  // The chart's verdict on row 20 gives way to the movement's.
  EXPECT_NE(row(20).find("Movimiento descuadrado, posibles correcciones:"), std::string::npos) << mc.dump();
  EXPECT_NE(row(18).find("1.00"), std::string::npos) << mc.dump();
  EXPECT_NE(row(21).find("Cuadre Movimiento = 0"), std::string::npos) << mc.dump();
}

TEST_F(BalanceCheckTest, AChartThatDoesNotBalanceGivesTheThreeHints) {
  opening("1*", "5.00");
  query_to_wait("V96CON2", "S");
  EXPECT_NE(row(20).find("Catálogo Contable descuadrado, posibles correcciones:"), std::string::npos) << mc.dump();
  EXPECT_NE(row(21).find("Saldo Anterior # 0"), std::string::npos) << mc.dump();
  EXPECT_NE(row(23).find("Cuadre Movimiento # 0"), std::string::npos) << mc.dump();
}

TEST_F(BalanceCheckTest, TheYearShowsBalancesOfZeroInBalancedBooks) {
  const std::string period = st().MES;
  query_to_wait("V96CON3", "S");
  for (int r = 9; r <= 21; ++r) {
    SCOPED_TRACE(r);
    const std::string text = row(r);
    EXPECT_NE(text.find("0.00"), std::string::npos) << mc.dump();
  }
  // March: debits and credits 650.50, balances zero.
  EXPECT_NE(row(11).find("650.50"), std::string::npos) << mc.dump();
  EXPECT_EQ(st().MES, period);
}

}  // namespace
}  // namespace vek::test
