// The income statements run from their menu routines on the small master.
#include <algorithm>
#include <cstdio>

#include "platform/table/table.h"
#include "shell/nit.h"
#include "statement_fixture.h"

namespace vek::test {
namespace {

class IncomeStatement : public StatementTest {
 protected:
  // Whether `want` are lines of the page, in this order.
  static void expect_in_order(const std::vector<std::string>& p, const std::vector<std::string>& want,
                              const std::string& what) {
    size_t at = 0;
    for (const std::string& w : want) {
      while (at < p.size() && p[at] != w) ++at;
      EXPECT_LT(at, p.size()) << what << ": missing or out of order\n" << to_utf8(w) << "\n" << numbered(p);
    }
  }
};

std::string to(const std::string& destination) { return "S{Enter}{Enter}{Enter}" + destination; }

// To the month the amounts are as stored under every sign convention, so
// a profit shows negative; with previous balances income turns positive
// under convention 2. Titles by change of code, one line below the last.
TEST_F(IncomeStatement, AccountsUnderEachSignConvention) {
  auto month = [](const std::string& code, const std::string& name, int col, const char* v) {
    return row({{1, code}, {13, name}, {col, digs(v)}});
  };
  auto moved = [](const std::string& code, const std::string& name, const char* prev, const char* bal) {
    return row({{1, code}, {13, name}, {49, digs(prev)}, {68, digs("0")}, {87, digs("0")}, {106, digs(bal)}});
  };
  auto total = [](const std::string& label, const char* prev, const char* deb, const char* cred, const char* bal) {
    return row({{19, label}, {49, digs(prev)}, {68, digs(deb)}, {87, digs(cred)}, {106, digs(bal)}});
  };
  struct Case {
    const char* module;
    const char* natu;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> month_rows = {
      month("4", "INGRESOS", 87, "-500"), month("41", "OPERACIONALES", 68, "-500"),
      month("4135", "COMERCIO AL POR MAYOR Y MENOR", 49, "-500"), month("5", "GASTOS", 87, "300"),
      month("5105", "GASTOS DE PERSONAL", 49, "300"),
      row({{13, "INGRESOS "}, {87, digs("-500")}}), row({{13, "MENOS; GASTOS Y COSTOS"}, {87, digs("300")}}),
      row({{13, "RESULTADO DEL EJERCICIO"}, {87, digs("-200")}}),
      row({{1, "Nombre Archivo  : BALANCE.TXT"}}),
      row({{1, L("Carpeta Destino : \\VEKTORA\\VEKTXT\\BALANCE.TXT")}})};
  const Case cases[] = {
      {"V96BARC", "0", month_rows},
      {"V96BARC", "2", month_rows},
      {"V96BARAC",
       "0",
       {moved("4", "INGRESOS", "-500", "-500"), moved("4135", "COMERCIO AL POR MAYOR Y MENOR", "-500", "-500"),
        moved("5105", "GASTOS DE PERSONAL", "300", "300"), total("INGRESOS ", "-500", "0", "0", "-500"),
        total("MENOS; GASTOS Y COSTOS", "300", "0", "0", "300"),
        row({{19, "RESULTADO DEL EJERCICIO"}, {49, digs("-200")}, {68, digs("0")}, {106, digs("-200")}})}},
      {"V96BARAC",
       "2",
       {moved("4", "INGRESOS", "500", "500"), moved("4135", "COMERCIO AL POR MAYOR Y MENOR", "500", "500"),
        moved("5105", "GASTOS DE PERSONAL", "300", "300"), total("INGRESOS ", "500", "0", "0", "500"),
        row({{19, "RESULTADO DEL EJERCICIO"}, {49, digs("200")}, {68, digs("0")}, {106, digs("200")}})}},
  };
  for (const Case& c : cases) {
    st().NATU = c.natu;
    run(c.module, to("P") + "DS" + kReport + "{Esc}S");
    const std::vector<std::string> p = page();
    expect_in_order(p, c.rows, std::string(c.module) + " NATU " + c.natu);
    // The accounts statement to the month ends with the file-name lines
    // alone; the other one with "Archivo:" after the eject.
    EXPECT_EQ(numbered(p).find("Archivo:") == std::string::npos, c.module == std::string("V96BARC"))
        << c.module;
  }
}

// With the third parties' data, each third party shows its NIT check
// digit, its amount as a whole number further right and its address from
// the third-party table (blank when it is not there).
TEST_F(IncomeStatement, ThirdPartiesWithTheirData) {
  {
    auto t = table::Table::open(resolve(st().HTER + ".DBF"));
    t->set_index({resolve(st().HTE1 + ".NTX"), resolve(st().HTE2 + ".NTX")});
    ASSERT_TRUE(t->append_blank());
    t->put("HTCODIGO", padl(kB, 10));
    t->put("HTNOMBRE", "ALVAREZ S.A.");
    t->put("HTDIRECC", "CALLE 10 # 5-20");
  }
  run("V96BARA", to("P") + "S" + "N" + "N" + "N" + "ES" + kReport + "{Esc}S");
  const std::vector<std::string> p = page();
  const std::string dv_b(1, nit_check_digit(kB)), dv_a(1, nit_check_digit(kA));
  expect_in_order(p,
                  {row({{1, "4"}, {23, "INGRESOS"}, {97, digs("-500")}}),
                   row({{1, "4135"}, {23, "COMERCIO AL POR MAYOR Y MENOR"}, {78, digs("-500")}}),
                   row({{1, "413505"}, {23, "VENTA DE VEHICULOS"}, {59, digs("-500")}}),
                   row({{1, "413505-   " + std::string(kB) + " " + dv_b}, {23, "ALVAREZ S.A."},
                        {65, transform(Amount::parse("-500"), "999999999999")}, {78, "CALLE 10 # 5-20"}}),
                   row({{1, "510506-   " + std::string(kA) + " " + dv_a}, {23, "ZAPATA LTDA"},
                        {65, transform(Amount::parse("300"), "999999999999")}}),
                   row({{21, "INGRESOS "}, {76, digs("-500")}}),
                   row({{21, "RESULTADO DEL EJERCICIO"}, {76, digs("-200")}})},
                  "V96BARA");
}

// By sub-accounts with previous balances, every class 7 row is in the
// work table: an auxiliary prints its line like any title, a third party
// adds none, and only the sub-account lines feed the sums.
TEST_F(IncomeStatement, SubAccountsWithClass7Rows) {
  Books b = small_books();
  b.title("7", "COSTOS DE PRODUCCION");
  b.title("72", "MANO DE OBRA DIRECTA");
  b.title("7205", "SUELDOS");
  b.title("720505", "SUELDOS PLANTA", 'S', 'N', 'N');
  b.title("72050501", "TURNO NOCHE", 'N', 'S', 'S');
  b.post("72050501", kA, 2, "40.00", "0", "ZAPATA LTDA");
  b.write(resolve(st().HMAE));
  run("V96BARAS", to("P") + "ES" + kReport + "{Esc}S");
  const std::vector<std::string> p = page();
  auto moved = [](const std::string& code, const std::string& name, const char* v) {
    return row({{1, code}, {13, name}, {49, digs(v)}, {68, digs("0")}, {87, digs("0")}, {106, digs(v)}});
  };
  expect_in_order(p,
                  {moved("720505", "SUELDOS PLANTA", "40"), moved("72050501", "TURNO NOCHE", "40"),
                   row({{19, "MENOS; GASTOS Y COSTOS"}, {49, digs("340")}, {68, digs("0")}, {87, digs("0")},
                        {106, digs("340")}})},
                  "V96BARAS");
  EXPECT_EQ(numbered(p).find("800123456"), std::string::npos) << numbered(p);
}

// With previous balances and third parties, a third party whose previous
// balance, debits and credits add up to 0 was hidden though it moved; it
// is hidden only when all three are 0.
TEST_F(IncomeStatement, ThirdPartiesHiddenOnlyWhenAllThreeAreZero) {
  Books b = small_books();
  b.post("413505", "700000001", 2, "0", "50.00", "CANCELA S.A.");
  b.post("413505", "700000001", 3, "0", "50.00", "CANCELA S.A.");
  b.write(resolve(st().HMAE));
  run("V96BARAA", to("P") + "E" + "N" + "N" + "S" + kReport + "{Esc}S");
  const std::vector<std::string> p = page();
  expect_in_order(p,
                  {row({{1, "413505-   700000001"}, {21, "CANCELA S.A."}, {57, digs("-50")}, {76, digs("0")},
                        {95, digs("50")}, {114, digs("-100")}})},
                  "V96BARAA");
}

// Each statement starts from the default answers: what an earlier report
// was told (zero balances, alphabetical order, memorandum accounts, the
// third parties' data) does not carry into the next.
TEST_F(IncomeStatement, OptionAnswersStartFromTheirDefaults) {
  run("V96BARA", to("P") + "S" + "S" + "S" + "S" + "S");
  EXPECT_EQ(st().MEDIOS, 2);
  run_to_wait("V96BARC", to("P"));
  EXPECT_EQ(st().CERO, "N");
  EXPECT_EQ(st().ALFA, "N");
  EXPECT_EQ(st().ORDE, "N");
  EXPECT_EQ(st().MEDIOS, 1);
}

// Bytes as a C string literal would spell them, for a readable failure.
std::string spelled(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out += "\\n\"\n\"";
    } else if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X\"\"", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The whole report file of the income statement by accounts: the heading's
// rows as the printer positions them (a carriage return to go back along a
// row), CP850 text, CR LF line ends, titles between the double-strike
// codes, and the form feed of the eject last.
TEST_F(IncomeStatement, TheReportFileByteForByte) {
  run("V96BARC", to("P") + "DS" + kReport + "{Esc}S");
  const std::string expected =
      "  \x0D"" VEK\x0D""\n"
      "                       EMPRESA DE PRUEBA S.A.S.\x0D""\n"
      "                    ESTADO DE RESULTADOS DE CUENTAS\x0D""\n"
      "  Reporte  15/03/2026                                                                                                 Total  \x0D""                             MARZO DE 2026\x0D""                                  \x0D""\n"
      "                                                                                                                              P\xA0""g    1\x0D""\n"
      "  C O D I G O         NOMBRE DE LA CUENTA                   P A R C I A L E S              S A L D O S\x0D""\n"
      "  -----------         -------------------                   -----------------              -----------\x0D""\n"
      "  4           INGRESOS                                                                              -500.00 \x0D""\n"
      "\x0D""\n"
      "  41          OPERACIONALES                                                      -500.00 \x0D""\n"
      "\x0D""\n"
      "  4135        COMERCIO AL POR MAYOR Y MENOR                   -500.00\x0D""\n"
      "\x0D""\n"
      "  5           GASTOS                                                                                 300.00 \x0D""\n"
      "\x0D""\n"
      "  51          OPERACIONALES DE ADMINISTRACION                                     300.00 \x0D""\n"
      "\x0D""\n"
      "  5105        GASTOS DE PERSONAL                               300.00\x0D""\n"
      "                                                  ---------------------------------------------------------\x0D""\n"
      "              INGRESOS                                                                              -500.00\x0D""\n"
      "              MENOS; GASTOS Y COSTOS                                                                 300.00\x0D""\n"
      "              RESULTADO DEL EJERCICIO                                                               -200.00\x0D""\n"
      "\x0D""\n"
      "\x0D""\n"
      "  Nombre Archivo  : BALANCE.TXT\x0D""\n"
      "  Carpeta Destino : \\VEKTORA\\VEKTXT\\BALANCE.TXT\x0C";
  EXPECT_EQ(spelled(file()), spelled(expected));
}

}  // namespace
}  // namespace vek::test
