// The balance accumulator over a row of the accounts master and of the cost
// centres, and the document audit of a voucher type over a month's movement.
#include <gtest/gtest.h>

#include "shell/audcuadre.h"
#include "shell/sumctas.h"
#include "tables_fixture.h"

namespace vek::test {
namespace {

Amount A(const char* text) { return Amount::parse(text); }

// ---- SUMCTAS ------------------------------------------------------------------------

class SumctasTest : public TablesTest {
 protected:
  // One row with an opening balance and movement in periods 01, 02, 03, 12
  // and the closing period 13.
  void open_with_row(const std::string& alias, const std::string& file, const catalog::Fields& fields,
                     const std::string& key) {
    open_table(alias, file, fields, {{key, file.substr(0, file.find('.')) + ".NTX"}});
    add(alias, {{key, "1105*"},
                {"HMSALDOS", "1000.00"},
                {"HMDEBI01", "200.00"},
                {"HMCRED01", "50.00"},
                {"HMCRED02", "300.50"},
                {"HMDEBI03", "0.01"},
                {"HMDEBI12", "100.00"},
                {"HMCRED12", "49.51"},
                {"HMDEBI13", "10.00"},
                {"HMCRED13", "5000.00"}});
    t(alias).go_top();
  }
};

struct SumCase {
  const char* mes;
  const char* before;  // SUMA
  const char* to;      // SUM
};

TEST_F(SumctasTest, CumulativeBalancesByPeriod) {
  const SumCase cases[] = {
      {"01", "1000.00", "1150.00"},  // the balance before period 01 is the opening balance
      {"02", "1150.00", "849.50"},
      {"03", "849.50", "849.51"},
      {"11", "849.51", "849.51"},    // quiet months carry the balance
      {"12", "849.51", "900.00"},
      {"13", "900.00", "-4090.00"},  // the closing column counts; a credit balance is negative
  };
  for (const char* alias : {"HMAE", "HCTO"}) {
    SCOPED_TRACE(alias);
    reset_db();
    if (std::string(alias) == "HMAE")
      open_with_row("HMAE", "HM0126.DBF", catalog::accounts_master_fields(), "HMCODIGO");
    else
      open_with_row("HCTO", "HS0126.DBF", catalog::cost_centre_fields(), "HSCODIGO");
    for (const SumCase& c : cases) {
      SCOPED_TRACE(c.mes);
      reset_state();
      st().MES = c.mes;
      SUMCTAS();
      const int m = std::stoi(c.mes);
      EXPECT_EQ(st().SUMA[m], A(c.before)) << st().SUMA[m].str();
      EXPECT_EQ(st().SUM[m], A(c.to)) << st().SUM[m].str();
    }
  }
}

TEST_F(SumctasTest, OnlyThePairOfThePeriodChanges) {
  open_with_row("HMAE", "HM0126.DBF", catalog::accounts_master_fields(), "HMCODIGO");
  State& s = st();
  for (int m = 1; m <= 13; ++m) s.SUM[m] = s.SUMA[m] = A("7.77");
  s.MES = "02";
  SUMCTAS();
  for (int m = 1; m <= 13; ++m) {
    if (m == 2) continue;
    EXPECT_EQ(s.SUM[m], A("7.77")) << m;
    EXPECT_EQ(s.SUMA[m], A("7.77")) << m;
  }
  EXPECT_EQ(s.SUM[2], A("849.50"));
  for (const char* bad : {"00", "14", "", "1", "AB"}) {
    s.MES = bad;
    s.SUM[2] = A("7.77");
    SUMCTAS();
    EXPECT_EQ(s.SUM[2], A("7.77")) << bad;
  }
}

TEST_F(SumctasTest, AnEmptyPositionSumsToZero) {
  open_with_row("HMAE", "HM0126.DBF", catalog::accounts_master_fields(), "HMCODIGO");
  t("HMAE").seek_exact("9999*");  // a miss: the end of the table
  st().MES = "05";
  st().SUM[5] = A("1.00");
  SUMCTAS();
  EXPECT_TRUE(st().SUM[5].is_zero());
  EXPECT_TRUE(st().SUMA[5].is_zero());
}

// ---- AUDCUADRE ----------------------------------------------------------------------

class AudcuadreTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    open_table("HMOV", "HO012603.DBF", catalog::movement_fields(), {{"HOCOMPR+HOC31+HOC3", "HO012603.NTX"}});
    // Record numbers in the comments; the index orders by type, prefix, number.
    line("0103", "AA", "00001", "100.00", "0");      // 1
    line("0103", "AA", "00001", "0", "100.00");      // 2
    line("0103", "AA", "00002", "50.00", "0");       // 3
    line("0103", "AA", "00002", "0", "39.99");       // 4: 00002 is off by 10.01
    line("0103", "AA", "00003", "10.00", "0");       // 5
    line("0103", "AA", "00003", "0", "10.00");       // 6
    line("0203", "  ", "00001", "5.00", "0");        // 7
    line("0203", "  ", "00001", "0", "2.50");        // 8
    line("0103", "AA", "00004", "0", "1.00");        // 9: unbalanced too, but after 00002
    line("0203", "  ", "00001", "0", "2.50");        // 10
    line("0203", "BB", "00001", "1.25", "0");        // 11
    line("0203", "BB", "00001", "0", "1.25");        // 12
  }

  // The amount that ends at column 52 (the picture starts at 34, under the
  // label's end).
  std::string amount_at(int row) const { return trim(at(row, 36, 17)); }

  void line(const char* compr, const char* prefix, const char* number, const char* debit,
            const char* credit) {
    add("HMOV", {{"HOCOMPR", compr},
                 {"HOC31", prefix},
                 {"HOC3", number},
                 {"HODEBIT", debit},
                 {"HOCREDI", credit}});
  }
};

TEST_F(AudcuadreTest, TheFirstUnbalancedDocumentIsShownAndTheMovementLeftOnItsLastLine) {
  t("HMOV").go_to(1);
  run_to_wait(AUDCUADRE, "01{Enter}");
  EXPECT_EQ(at(10, 29, 21), "COMPROBANTE DE DIARIO") << screen();
  EXPECT_EQ(at(11, 29, 7), "NUMERO:");
  EXPECT_EQ(at(12, 28, 7), L("Débitos"));
  EXPECT_EQ(amount_at(12), "50.00");
  EXPECT_EQ(at(13, 28, 8), L("Créditos"));
  EXPECT_EQ(amount_at(13), "39.99");
  EXPECT_EQ(at(14, 28, 8), "Dcto No.");
  EXPECT_EQ(at(14, 37, 7), "00002AA");
  EXPECT_TRUE(coloured(14, 37, st().COLOA));
  EXPECT_EQ(at(15, 28, 8), "Diferenc");
  EXPECT_EQ(amount_at(15), "10.01");
  EXPECT_TRUE(coloured(15, 28, st().COLOD));

  fill_screen();
  const std::string before = screen();
  run(AUDCUADRE, "01{Enter}{Enter}");
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(db().current_alias(), "HMOV");
  EXPECT_EQ(t("HMOV").recno(), 4u);
  EXPECT_EQ(t("HMOV").count(), 12);  // the filter is gone
}

TEST_F(AudcuadreTest, ABalancedTypeShowsItsTotalsAndLeavesTheMovementOnItsLastLine) {
  run_to_wait(AUDCUADRE, "02{Enter}");
  EXPECT_EQ(at(16, 31, 17), "Total Comprobante") << screen();
  EXPECT_TRUE(coloured(16, 31, st().COLOS));
  EXPECT_EQ(at(18, 28, 7), L("Débitos"));
  EXPECT_EQ(amount_at(18), "6.25");
  EXPECT_EQ(at(19, 28, 8), L("Créditos"));
  EXPECT_EQ(amount_at(19), "6.25");

  run(AUDCUADRE, "02{Enter}{Enter}");
  EXPECT_EQ(t("HMOV").recno(), 12u);  // last of type 02 in index order (prefix BB)
  EXPECT_EQ(t("HMOV").count(), 12);
}

TEST_F(AudcuadreTest, ATypeWithoutLinesShowsZeroTotalsAndStaysOnTheRecordItWasOn) {
  t("HMOV").go_to(5);
  run_to_wait(AUDCUADRE, "07{Enter}");
  EXPECT_EQ(at(16, 31, 17), "Total Comprobante") << screen();
  EXPECT_EQ(amount_at(18), "0.00");
  run(AUDCUADRE, "07{Enter}{Enter}");
  EXPECT_EQ(t("HMOV").recno(), 5u);
}

}  // namespace
}  // namespace vek::test
