// The statements over a range of periods, run from their menu routines on
// the small master: the range asked after the level, the previous balance
// with and without, the refused ranges, and the totals.
#include "statement_fixture.h"

namespace vek::test {
namespace {

class RangeStatement : public StatementTest {
 protected:
  static bool has(const std::vector<std::string>& p, const std::string& line) {
    for (const std::string& l : p)
      if (l == line) return true;
    return false;
  }
};

// "Continuar", the printer-ready prompt, the title and date, "Pantalla".
std::string to_screen() { return "S{Enter}{Enter}{Enter}P"; }

std::string amounts_row(const std::string& code, const std::string& name, const char* prev, const char* deb,
                        const char* cred, const char* bal) {
  return row({{1, code}, {21, name}, {57, digs(prev)}, {76, digs(deb)}, {95, digs(cred)}, {114, digs(bal)}});
}

// The balance over February and March: with the previous balance the
// opening and January come before the range; without it each row is the
// range's movement alone. The totals are the trial balance's.
TEST_F(RangeStatement, BalanceOverTwoPeriods) {
  struct Case {
    const char* previous;  // "Saldo Anterior": N(o) or S(i)
    std::vector<std::string> rows;
  } cases[] = {
      {"S",
       {amounts_row("1", "ACTIVO", "1500", "100", "400", "1200"),
        amounts_row("110505", "CAJA GENERAL", "1500", "0", "300", "1200"),
        amounts_row("2", "PASIVO", "0", "300", "300", "0"),
        amounts_row("3105", "CAPITAL SUSCRITO Y PAGADO", "-1000", "0", "0", "-1000"),
        row({{29, "ACTIVO "}, {57, digs("1500")}, {76, digs("100")}, {95, digs("400")}, {114, digs("1200")}}),
        row({{29, "PASIVO Y PATRIMONIO"}, {57, digs("-1000")}, {76, digs("300")}, {95, digs("300")},
             {114, digs("-1000")}}),
        row({{29, "RESULTADO DEL EJERCICIO"}, {57, digs("-500")}, {76, digs("300")}, {114, digs("-200")}})}},
      {"N",
       {amounts_row("1", "ACTIVO", "0", "100", "400", "-300"),
        amounts_row("3105", "CAPITAL SUSCRITO Y PAGADO", "0", "0", "0", "0")}},
  };
  for (const Case& c : cases) {
    run("V96BALP", to_screen() + "E" + "02{Enter}{Enter}" + c.previous + "S" + kReport + "{Esc}S");
    const std::vector<std::string> p = page();
    ASSERT_GT(p.size(), 8u) << numbered(p);
    EXPECT_EQ(p[3], row({{(69 - 15) / 2, "Febrero A Marzo"}})) << numbered(p);
    EXPECT_EQ(p[4], row({{1, "Reporte "}, {10, "15/03/2026"}, {117, "Total  "}, {125, L("Pág    1")}}));
    EXPECT_EQ(p[5], row({{1, " CODIGO "}, {10, L("Nit/Céd/Có")}, {29, "NOMBRE DE LA CUENTA"}, {59, "SALDO ANTERIOR"},
                         {78, "D E B I T O S"}, {97, "C R E D I T O S"}, {116, "NUEVO SALDO"}}));
    size_t at = 0;
    for (const std::string& want : c.rows) {
      while (at < p.size() && p[at] != want) ++at;
      EXPECT_LT(at, p.size()) << c.previous << ": missing or out of order\n" << to_utf8(want) << "\n" << numbered(p);
    }
    // Third parties and the posting rows of accounts without them print nothing.
    EXPECT_EQ(numbered(p).find("ZAPATA"), std::string::npos) << numbered(p);
    EXPECT_EQ(numbered(p).find("*-"), std::string::npos) << numbered(p);
    EXPECT_EQ(numbered(p).find("INGRESOS"), std::string::npos) << numbered(p);
  }
}

// A period outside 1-12, a last period before the first, and a first
// period moved past an untouched last one are asked again; in the closing
// period 13 both start at 12, so the range never reaches it.
TEST_F(RangeStatement, RefusedRanges) {
  struct Case {
    const char* mes;
    const char* keys;  // the two period fields and what follows a refusal
    const char* range;
  } cases[] = {
      {"03", "13{Enter}02{Enter}01{Enter}04{Enter}", "Febrero A Abril"},
      {"03", "04{Enter}{Enter}" "{Enter}" "{Enter}05{Enter}", "Abril A Mayo"},
      {"13", "{Enter}{Enter}", "Diciembre A Diciembre"},
      {"13", "{Enter}13{Enter}12{Enter}" "{Enter}" "{Enter}{Enter}", "Diciembre A Diciembre"},
  };
  for (const Case& c : cases) {
    set_period(c.mes, 26);
    build_file_names();
    small_books().write(resolve(st().HMAE));
    run("V96BALP", to_screen() + "E" + c.keys + "N" + "S" + kReport + "{Esc}S");
    const std::vector<std::string> p = page();
    ASSERT_GT(p.size(), 3u) << c.keys << "\n" << mc.dump();
    EXPECT_EQ(trim(p[3]), c.range) << c.keys << "\n" << numbered(p);
  }
}

// The income statement of intermediate periods: income and costs of the
// range and the result with movement; the balance classes are refused.
TEST_F(RangeStatement, IncomeStatementTotals) {
  run_to_wait("V96BARCO", to_screen() + "A1{Enter}");
  EXPECT_TRUE(on_screen("Cuentas de Resultado 4,5,6 y 7")) << mc.dump();
  run("V96BARCO", to_screen() + "E" + "01{Enter}{Enter}" + "N" + "S" + kReport + "{Esc}S");
  const std::vector<std::string> p = page();
  const std::vector<std::string> rows = {
      amounts_row("4", "INGRESOS", "0", "0", "500", "-500"),
      amounts_row("5105", "GASTOS DE PERSONAL", "0", "300", "0", "300"),
      row({{29, "INGRESOS "}, {57, digs("0")}, {76, digs("0")}, {95, digs("500")}, {114, digs("-500")}}),
      row({{29, "MENOS; GASTOS Y COSTOS"}, {57, digs("0")}, {76, digs("300")}, {95, digs("0")}, {114, digs("300")}}),
      row({{29, "RESULTADO DEL EJERCICIO"}, {57, digs("0")}, {95, digs("-200")}, {114, digs("-200")}}),
  };
  size_t at = 0;
  for (const std::string& want : rows) {
    while (at < p.size() && p[at] != want) ++at;
    EXPECT_LT(at, p.size()) << "missing or out of order\n" << to_utf8(want) << "\n" << numbered(p);
  }
  EXPECT_EQ(trim(p[3]), "Enero A Marzo");
  EXPECT_EQ(numbered(p).find("ACTIVO"), std::string::npos) << numbered(p);
}

}  // namespace
}  // namespace vek::test
