// The chart of accounts catalogue (V96CAT0) end to end on the in-memory
// console over the demo company: the browse and its balances, the query of
// a code against the movement and the month's view of it, the deletions
// allowed and refused, the removal of idle posting rows, the changes of F3
// and their refusals, and other workstations posting meanwhile.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "catalog/catalogues.h"
#include "catalog/chart.h"
#include "platform/output/output.h"
#include "shell/period.h"
#include "shell/sumctas.h"
#include "tests/catalog/catalogue_fixture.h"

namespace vek {
namespace {

using testing::CatalogueTest;

class ChartCatalogue : public CatalogueTest {
 protected:
  // F4 to a code (and third party), not into the month's movement: the
  // row found stands on the top row.
  static std::string go_to(const std::string& code, const std::string& third = "") {
    return "{F4}" + code + "{Enter}" + third + "{Enter}N";
  }
  // A name typed over the whole field.
  static std::string name(const std::string& text) { return padr(text, 50); }

  // The balance an account has at the end of period `m` by the movement of
  // periods 01..m (the demo books open with no balances).
  static Amount balance_by_movement(const std::string& prefix, int m) {
    Amount b;
    for (int k = 1; k <= m; ++k) {
      const Sums s = movement_sums(strzero(k, 2), begins(prefix));
      b = b + s.debits - s.credits;
    }
    return b;
  }

  // The screen row whose label and digits are `label` and `digits`.
  int row_of(const std::string& label, const std::string& digits) const {
    for (int r = 4; r <= 22; ++r)
      if (mc.text_at(r, 1, 3) == label && rtrim(mc.text_at(r, 5, 8)) == digits) return r;
    return -1;
  }

  static long live_rows(const std::function<bool(const std::string&)>& pick) {
    auto t = master();
    return t->count([&](const table::Table& r) { return pick(r.c("HMCODIGO")); });
  }
};

// ---- the browse ----------------------------------------------------------------------------

TEST_F(ChartCatalogue, TheBrowseShowsEveryRowWithItsBalanceAtTheEndOfThePeriod) {
  for (const char* mes : {"02", "03"}) {
    SCOPED_TRACE(mes);
    set_period(mes, 26);
    build_file_names();
    run_to_wait("V96CAT0", "");
    EXPECT_NE(row(0).find("CATALOGO DE CUENTAS"), std::string::npos);
    EXPECT_EQ(row(3), " NIV CUENTAS         NOMBRE DE LA CUENTA          SALDOS ACUMULADOS  IDENTIFICA ");
    EXPECT_NE(row(24).find("F7=Limpia Tercero"), std::string::npos);
    {  // the first row's record number and the master's record count
      auto master = table::Table::open(resolve(st().HMAE + ".DBF"), table::OpenMode::Shared);
      ASSERT_TRUE(master);
      EXPECT_EQ(mc.text_at(24, 69, 11), "    1/" + transform(static_cast<int64_t>(master->reccount()), "99999"))
          << screen();
    }
    const int m = std::stoi(mes);
    struct Case {
      const char* label;
      const char* digits;
      const char* prefix;
    } cases[] = {{"Cla", "1", "1"}, {"Cta", "1105", "1105"}, {"Sbc", "111005", "111005"}, {"Ter", "111005", "111005*-"}};
    for (const Case& c : cases) {
      const int r = row_of(c.label, c.digits);
      ASSERT_GE(r, 0) << c.digits << screen();
      EXPECT_EQ(mc.text_at(r, 49, 19), transform(balance_by_movement(c.prefix, m), st().DIGS)) << c.digits << screen();
    }
    // F12 is the calculator, over the browse.
    run_to_wait("V96CAT0", "{F12}");
    EXPECT_GE(row_showing("cE ="), 0) << screen();
    run_catalogue("V96CAT0", "{F12}{F10}");
    run_to_wait("V96CAT0", "");
    // The posting row names its third party in the identification column.
    EXPECT_EQ(mc.text_at(row_of("Ter", "111005"), 69, 10), " 860000001");
    EXPECT_EQ(mc.text_at(row_of("Sbc", "111005"), 69, 10), "Terceros  ");
  }
}

// ---- F4 and CATCONS ----------------------------------------------------------------------------

TEST_F(ChartCatalogue, F4ShowsTheThirteenPeriodsOfACodeAsTheMovementHasThem) {
  run_to_wait("V96CAT0", "{F4}111005{Enter}{Enter}");
  EXPECT_NE(row(6).find("Nombre MONEDA NACIONAL"), std::string::npos) << screen();
  EXPECT_NE(row(7).find("  SALDO ANTERIOR  "), std::string::npos);
  Amount before;
  for (int m = 1; m <= 13; ++m) {
    const Sums s = m <= 12 ? movement_sums(strzero(m, 2), begins("111005")) : movement_sums("13", begins("111005"));
    const int r = 7 + m;
    EXPECT_EQ(mc.text_at(r, 4, 19), transform(before, st().DIGS)) << m << screen();
    EXPECT_EQ(mc.text_at(r, 23, 18), transform(s.debits, st().DIGM)) << m;
    EXPECT_EQ(mc.text_at(r, 42, 18), transform(s.credits, st().DIGM)) << m;
    before = before + s.debits - s.credits;
    EXPECT_EQ(mc.text_at(r, 60, 19), transform(before, st().DIGS)) << m;
  }
  EXPECT_EQ(mc.text_at(8, 0, 2), "EN");
  EXPECT_EQ(mc.text_at(20, 0, 2), "CI");
  EXPECT_NE(row(22).find("Consultar el movimiento del mes No Si"), std::string::npos) << screen();
}

TEST_F(ChartCatalogue, F4FindsLevelAndPostingRowsAndRefusesWhatIsNotThere) {
  struct Case {
    const char* why;
    std::string keys;
    std::string top;  // the row the browse then shows on top; "" for "No existe"
  } cases[] = {
      {"an account with third party 0", go_to("1105"), "Cta 1105 "},
      {"a sub-account's posting row", go_to("111005", "860000001"), "Ter 111005 "},
      {"an account with a third party", "{F4}1105{Enter}860000001{Enter}", ""},
      {"a code not in the chart", "{F4}119999{Enter}{Enter}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    run_to_wait("V96CAT0", c.keys);
    if (c.top.empty()) {
      EXPECT_EQ(mc.text_at(5, 40, 9), "No existe") << screen();
      EXPECT_EQ(mc.text_at(3, 67, 11), "Pulse Enter");
    } else {
      EXPECT_EQ(mc.text_at(4, 1, static_cast<int>(c.top.size())), c.top) << screen();
    }
  }
}

TEST_F(ChartCatalogue, TheMonthsMovementOfACodeItsThirdPartyAndTheWholeMonth) {
  const Sums bank = movement_sums("03", begins("111005"));
  run_to_wait("V96CAT0", "{F4}111005{Enter}{Enter}S");
  EXPECT_EQ(row(6), " CUENTA   TERCERO    CONCEPTO DEL ASIENTO               CD  VALOR DEL ASIENTO   ");
  EXPECT_NE(row(24).find("F9=Salir"), std::string::npos);
  EXPECT_NE(row(24).find(std::string("Código 111005*")), std::string::npos) << screen();
  auto shown = [&](const std::string& account) {
    long n = 0;
    for (int r = 7; r <= 22; ++r) n += mc.text_at(r, 1, static_cast<int>(account.size())) == account;
    return n;
  };
  EXPECT_EQ(shown("111005"), std::min(bank.lines, 16L)) << screen();

  // F7 with the bank's NIT: every line of that third party, whatever account.
  const Sums of_bank = movement_sums("03", [](const std::string& c) { return c.substr(10) == " 860000001"; });
  run_to_wait("V96CAT0", "{F4}111005{Enter}{Enter}S{F7}860000001{Enter}S");
  long lines = 0;
  for (int r = 7; r <= 22; ++r) lines += mc.text_at(r, 10, 10) == " 860000001";
  EXPECT_EQ(lines, std::min(of_bank.lines, 16L)) << screen();
  EXPECT_NE(row(24).find("Tercero  860000001"), std::string::npos) << screen();

  // F7 answered "No": the whole month, every account.
  const Sums month = movement_sums("03", [](const std::string&) { return true; });
  run_to_wait("V96CAT0", "{F4}111005{Enter}{Enter}S{F7}{Enter}N");
  char position[16];
  std::snprintf(position, sizeof position, "    1/%5ld", month.lines);
  EXPECT_EQ(mc.text_at(24, 69, 11), position) << screen();
  EXPECT_EQ(mc.text_at(7, 1, 6), "130505") << screen();  // the first line of the month in its order
  // F9 goes back to the chart at its first row.
  run_to_wait("V96CAT0", "{F4}111005{Enter}{Enter}S{F9}");
  EXPECT_EQ(mc.text_at(4, 1, 6), "Cla 1 ") << screen();
}

TEST_F(ChartCatalogue, F2OfTheMovementViewShowsTheLinesDetail) {
  run_to_wait("V96CAT0", "{F4}111005{Enter}{Enter}S{F2}");
  EXPECT_NE(row(13).find(std::string("Código.....")), std::string::npos) << screen();
  EXPECT_EQ(mc.text_at(13, 22, 6), "111005");
  EXPECT_NE(row(13).find("MONEDA NACIONAL"), std::string::npos);
  EXPECT_EQ(mc.text_at(14, 22, 10), " 860000001");
  EXPECT_EQ(mc.text_at(24, 37, 5), "Datos");
}

TEST_F(ChartCatalogue, F3OfTheMovementViewPrintsWhatIsShown) {
  run_to_wait("V96CAT0", "{F4}111005{Enter}{Enter}S{F3}");
  EXPECT_NE(row(9).find("Consulta Actual"), std::string::npos) << screen();
  EXPECT_NE(row(11).find("Código 111005*"), std::string::npos);
  EXPECT_NE(row(13).find("Desea Imprimir"), std::string::npos);
  // "Si", the report's date, and "Cancelar" at the printer: the listing
  // of the lines shown is in the report file.
  run_catalogue("V96CAT0", "{F4}111005{Enter}{Enter}S{F3}S{Enter}{wait:1}C{F9}");
  std::ifstream f(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CONS03.TXT")), std::ios::binary);
  const std::string listing((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(listing.find("111005"), std::string::npos) << screen();
  EXPECT_EQ(listing.find("130505"), std::string::npos);
}

// ---- F2 -----------------------------------------------------------------------------------------

TEST_F(ChartCatalogue, F2CreatesThroughTheDialogAndTheBrowseShowsTheNewRow) {
  ASSERT_EQ(field("11051001*", "HMCUENTA"), "<none>");
  // The key bar is cleared while the dialog runs.
  run_to_wait("V96CAT0", "{F2}");
  EXPECT_EQ(row(24).find("F2=Crea"), std::string::npos) << screen();
  // An auxiliary of the petty cash, third parties detailed; back on the
  // browse, the key bar is restored and the new row is among the rows.
  const std::string create = "{F2}E11051001{Enter}CAJA MENOR SUR{Enter}SS";
  run_to_wait("V96CAT0", create);
  EXPECT_NE(row(24).find("F2=Crea"), std::string::npos) << screen();
  EXPECT_EQ(rtrim(field("11051001*", "HMCUENTA")), "CAJA MENOR SUR");
  EXPECT_EQ(field("11051001*", "HMD"), "S");
  run_to_wait("V96CAT0", go_to("11051001"));
  EXPECT_EQ(mc.text_at(4, 1, 3), "Aux") << screen();
  EXPECT_EQ(rtrim(mc.text_at(4, 5, 8)), "11051001");
  EXPECT_EQ(mc.text_at(4, 69, 10), "Terce.Blce");
}

// ---- F5 -----------------------------------------------------------------------------------------

TEST_F(ChartCatalogue, F5DeletesAWholeClassThatNeverMoved) {
  ASSERT_GT(live_rows(begins("8")), 5);
  run_catalogue("V96CAT0", go_to("8") + "{F5}A");
  EXPECT_EQ(live_rows(begins("8")), 0) << screen();
  EXPECT_GT(live_rows(begins("9")), 0);
  EXPECT_GT(live_rows(begins("7")), 0);
}

TEST_F(ChartCatalogue, F5RefusesACodeThatMovedInAnyWay) {
  // 110510 has never moved; each case gives it movement of one kind.
  struct Case {
    const char* why;
    const char* code;
    std::function<void()> arrange;
  } cases[] = {
      {"a debit in its subtree", "1105", [] { ASSERT_TRUE(post_here("03", "110505", "52345678", "10.00")); }},
      // A line in another month that no total has: imported, or its totals
      // lost. The totals alone said "never moved" and the code went.
      {"a line of another month without totals", "110510",
       [] { line_without_totals("07", catalog::posting_code("110510", "52345678"), "25.00"); }},
      // A debit and a credit of the same amount: the balance is zero, the
      // movement is not.
      {"a debit and a credit that cancel", "110510",
       [] {
         ASSERT_TRUE(post_here("05", "110510", "52345678", "40.00"));
         ASSERT_TRUE(post_here("05", "110510", "52345678", "0", "40.00"));
       }},
      {"an opening balance only", "110510", [] { set_row("HM", "110510*", {{"HMSALDOS", "-1.00"}}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    c.arrange();
    run_to_wait("V96CAT0", go_to(c.code) + "{F5}");
    EXPECT_NE(screen().find("La cuenta no se puede borrar, tiene movimiento."), std::string::npos) << screen();
    EXPECT_NE(screen().find("VEK TORA"), std::string::npos);
    EXPECT_TRUE(account(std::string(c.code) + "*")) << c.code;
    TearDown();
  }
}

TEST_F(ChartCatalogue, F5DeletesALevelWithItsPostingRowsAndStandsOnTheRowBefore) {
  // 110510 with an idle posting row below it; nothing has moved.
  add_row("HM", {{"HMCODIGO", catalog::posting_code("110510", "52345678")}, {"HMCUENTA", "MARIA LUISA CARDENAS"}});
  run_to_wait("V96CAT0", go_to("110510") + "{F5}A");
  EXPECT_FALSE(account("110510*"));
  EXPECT_FALSE(account(catalog::posting_code("110510", "52345678")));
  EXPECT_TRUE(account("110515*"));
  EXPECT_TRUE(account("110505*"));
  // The browse stands on the row before the one deleted: 110505's posting row.
  EXPECT_EQ(mc.text_at(4, 1, 10), "Ter 110505") << screen();
  // Cancelled, nothing goes.
  run_catalogue("V96CAT0", go_to("110515") + "{F5}C");
  EXPECT_TRUE(account("110515*"));
}

TEST_F(ChartCatalogue, F5OfAPostingRowDeletesThatRowAlone) {
  add_row("HM", {{"HMCODIGO", catalog::posting_code("110510", "52345678")}, {"HMCUENTA", "UNO"}});
  add_row("HM", {{"HMCODIGO", catalog::posting_code("110510", "79123456")}, {"HMCUENTA", "OTRO"}});
  run_catalogue("V96CAT0", go_to("110510", "52345678") + "{F5}A");
  EXPECT_FALSE(account(catalog::posting_code("110510", "52345678")));
  EXPECT_TRUE(account(catalog::posting_code("110510", "79123456")));
  EXPECT_TRUE(account("110510*"));
}

// ---- F7 -----------------------------------------------------------------------------------------

TEST_F(ChartCatalogue, F7RemovesOnlyThePostingRowsThatNeverMoved) {
  const std::string idle = catalog::posting_code("110510", "52345678");
  const std::string closing = catalog::posting_code("110510", "79123456");
  const std::string named = catalog::posting_code("110515", "52987654");
  add_row("HM", {{"HMCODIGO", idle}, {"HMCUENTA", "SIN MOVIMIENTO"}});
  add_row("HM", {{"HMCODIGO", closing}, {"HMCUENTA", "SOLO EN EL CIERRE"}, {"HMDEBI13", "5.00"}});
  add_row("HM", {{"HMCODIGO", named}, {"HMCUENTA", "UNA LINEA SIN TOTALES"}});
  line_without_totals("06", named, "1.00");
  const long levels = live_rows([](const std::string& c) { return catalog::is_level_row(c); });
  const long moved = live_rows([](const std::string& c) { return catalog::is_posting_row(c); }) - 3;

  run_to_wait("V96CAT0", "{F7}");
  EXPECT_NE(screen().find(std::string("El Sistema Contable VEK borrará del Catálogo")), std::string::npos) << screen();
  run_catalogue("V96CAT0", "{F7}S");
  EXPECT_FALSE(account(idle));
  EXPECT_TRUE(account(closing));
  EXPECT_TRUE(account(named));
  EXPECT_EQ(live_rows([](const std::string& c) { return catalog::is_level_row(c); }), levels);
  EXPECT_EQ(live_rows([](const std::string& c) { return catalog::is_posting_row(c); }), moved + 2);
}

// ---- F3 -----------------------------------------------------------------------------------------

TEST_F(ChartCatalogue, F3RenamesALevelRowAndAsksAgainForABlankName) {
  run_catalogue("V96CAT0", go_to("110510") + "{F3}" + name("CAJA CHICA") + "{Enter}{Enter}");
  EXPECT_EQ(rtrim(field("110510*", "HMCUENTA")), "CAJA CHICA") << screen();

  run_to_wait("V96CAT0", go_to("110510") + "{F3} {Enter}");
  EXPECT_EQ(mc.text_at(7, 52, 19), std::string("Imposible  dejar el")) << screen();
  EXPECT_EQ(mc.text_at(8, 52, 19), "nombre de la cuenta");
  run_catalogue("V96CAT0", go_to("110510") + "{F3} {Enter}{Enter}" + name("CAJA MENOR") + "{Enter}{Enter}");
  EXPECT_EQ(rtrim(field("110510*", "HMCUENTA")), "CAJA MENOR") << screen();
}

TEST_F(ChartCatalogue, F3OfAPostingRowAsksNoName) {
  const std::string code = catalog::posting_code("110510", "52345678");
  add_row("HM", {{"HMCODIGO", code}, {"HMCUENTA", " 3o ERRADO"}});
  run_to_wait("V96CAT0", go_to("110510", "52345678") + "{F3}");
  EXPECT_NE(screen().find("Sdo.Anterior"), std::string::npos) << screen();
  EXPECT_NE(screen().find(" 3o ERRADO"), std::string::npos);
  run_catalogue("V96CAT0", go_to("110510", "52345678") + "{F3}{Enter}");
  EXPECT_EQ(field(code, "HMCUENTA").substr(0, 10), " 3o ERRADO");
}

TEST_F(ChartCatalogue, F3ShowsThePeriodsFigures) {
  run_to_wait("V96CAT0", go_to("111005") + "{F3}{Enter}");
  const Sums march = movement_sums("03", begins("111005"));
  const Amount before = balance_by_movement("111005", 2);
  const int r = row_showing("Sdo.Anterior");
  ASSERT_GE(r, 0) << screen();
  EXPECT_EQ(mc.text_at(r, 22, 19), transform(before, st().DIGS)) << screen();
  EXPECT_EQ(mc.text_at(r + 1, 22, 19), transform(march.debits, st().DIGS));
  EXPECT_EQ(mc.text_at(r + 2, 22, 19), transform(march.credits, st().DIGS));
  EXPECT_EQ(mc.text_at(r + 3, 22, 19), transform(before + march.debits - march.credits, st().DIGS));
}

TEST_F(ChartCatalogue, F3CostCentreRequirementOnlyWhileTheAccountNeverMoved) {
  // 1115 has never moved and HMC blank: "Costo Desactivado", and "Si" turns it on.
  run_to_wait("V96CAT0", go_to("1115") + "{F3}{Enter}");
  EXPECT_NE(screen().find("Costo Desactivado"), std::string::npos) << screen();
  EXPECT_NE(screen().find("Desea Activarlo"), std::string::npos);
  run_catalogue("V96CAT0", go_to("1115") + "{F3}{Enter}S{Enter}");
  EXPECT_EQ(field("1115*", "HMC"), "S") << screen();
  run_catalogue("V96CAT0", go_to("1115") + "{F3}{Enter}S{Enter}");
  EXPECT_EQ(field("1115*", "HMC"), "N") << screen();

  // Movement in the closing period only: the requirement stays as it is.
  // (The movement was summed over periods 01-12, so a closing entry let
  // the requirement change under posted lines.)
  set_row("HM", "1115*", {{"HMDEBI13", "3.00"}});
  run_to_wait("V96CAT0", go_to("1115") + "{F3}{Enter}");
  EXPECT_NE(screen().find(std::string("El Centro de Costo no está disponible para")), std::string::npos) << screen();
  run_catalogue("V96CAT0", go_to("1115") + "{F3}{Enter}{Enter}{Enter}");
  EXPECT_EQ(field("1115*", "HMC"), "N");
}

TEST_F(ChartCatalogue, F3ThirdPartyDetailOfSubAccountsAndAuxiliaries) {
  set_row("HM", "110510*", {{"HMN", "N"}});
  run_catalogue("V96CAT0", go_to("110510") + "{F3}{Enter}S{Enter}");
  EXPECT_EQ(field("110510*", "HMD"), "S") << screen();
  run_to_wait("V96CAT0", go_to("110515") + "{F3}{Enter}");
  EXPECT_NE(screen().find("Nivel Auxiliar Activado"), std::string::npos) << screen();
}

// The template says 1520 takes inflation adjustment; its counter-accounts
// are asked in turn.
class Adjustment : public ChartCatalogue {
 protected:
  void SetUp() override {
    ChartCatalogue::SetUp();
    auto chart = table::Table::open(resolve("\\VEKTORA\\SYS\\HMPUC01.VEK"), table::OpenMode::Shared);
    ASSERT_TRUE(chart);
    chart->set_index({resolve("\\VEKTORA\\SYS\\HMPUC01.NTX")});
    ASSERT_TRUE(chart->seek_exact("1520*"));
    ASSERT_TRUE(chart->lock_record());
    chart->put("HMAJUSTE", "S");
    chart->commit();
    chart->unlock();
    add_row("HT", {{"HTCODIGO", catalog::third_party_key("12")}, {"HTNOMBRE", "DOCE"}, {"HTCLASES", "C"}});
    add_row("HT", {{"HTCODIGO", catalog::third_party_key("34")}, {"HTNOMBRE", "TREINTA Y CUATRO"}, {"HTCLASES", "C"}});
    set_row("HM", "1520*", {{"HMAJUST1", "159205       12"}, {"HMAJUST2", "470505       12"}});
  }
};

TEST_F(Adjustment, AllFourAnswersAreStoredWhenEachExists) {
  // The name kept, the four answers, "No" to the cost centre, the figures.
  run_catalogue("V96CAT0", go_to("1520") + "{F3}{Enter}159210{Enter}34{Enter}470510{Enter}34{Enter}{Enter}{Enter}");
  EXPECT_EQ(field("1520*", "HMI"), "S") << screen();
  EXPECT_EQ(field("1520*", "HMAJUST1"), "159210       34");
  EXPECT_EQ(field("1520*", "HMAJUST2"), "470510       34");
}

// The origin sub-account was written as soon as it was answered, trimmed,
// so positions 11-15 (its third party) were lost; a later answer that did
// not exist then left the row with half a counter-account. Now the four
// answers are checked first and a failed one keeps what was stored.
TEST_F(Adjustment, AFailedAnswerKeepsTheStoredCounterAccountsWhole) {
  struct Case {
    const char* why;
    std::string answers;  // up to the one refused
    const char* message;
  } cases[] = {
      {"origin sub-account", "999999{Enter}", "No existe la Subcuenta origen"},
      {"origin third party", "159210{Enter}77{Enter}", "No existe el Tercero origen"},
      {"target sub-account", "159210{Enter}34{Enter}999999{Enter}", "No existe la Subcuenta destino"},
      {"target third party", "159210{Enter}34{Enter}470510{Enter}77{Enter}", "No existe el Tercero destino"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    run_to_wait("V96CAT0", go_to("1520") + "{F3}{Enter}" + c.answers);
    EXPECT_NE(screen().find(c.message), std::string::npos) << screen();
    // Acknowledged, the cost-centre question ("No") and the figures.
    run_catalogue("V96CAT0", go_to("1520") + "{F3}{Enter}" + c.answers + "{Enter}{Enter}{Enter}");
    EXPECT_EQ(field("1520*", "HMAJUST1"), "159205       12") << screen();
    EXPECT_EQ(field("1520*", "HMAJUST2"), "470505       12");
  }
}

TEST_F(ChartCatalogue, F3OfAResultGroupGivesItsCounterAccountToEverySubAccount) {
  add_row("HT", {{"HTCODIGO", catalog::third_party_key("12")}, {"HTNOMBRE", "DOCE"}, {"HTCLASES", "C"}});
  set_row("HM", "513525*", {{"HMN", "S"}});
  add_row("HM", {{"HMCODIGO", "51352501*"}, {"HMCUENTA", "ACUEDUCTO SEDE"}});
  run_catalogue("V96CAT0", go_to("51") + "{F3}{Enter}590505{Enter}12{Enter}{Enter}");
  const std::string target = "590505       12";
  EXPECT_EQ(field("51*", "HMAJUST2"), "590505       12") << screen();
  EXPECT_EQ(field("510506*", "HMAJUST2"), target);   // a sub-account without auxiliaries
  EXPECT_EQ(field("51352501*", "HMAJUST2"), target); // an auxiliary
  EXPECT_NE(field("513525*", "HMAJUST2"), target);   // a sub-account with auxiliaries
  EXPECT_NE(field("5105*", "HMAJUST2"), target);     // an account
  EXPECT_NE(field("520505*", "HMAJUST2"), target);   // another group
}

// ---- other workstations -------------------------------------------------------------------------

// The name was asked under the accounts master's file lock, so every
// workstation's posting was refused while the operator typed. Now nothing
// is held while typing: a posting of another process goes through, and the
// change is written after.
TEST_F(ChartCatalogue, AnotherProcessPostsWhileTheOperatorTypes) {
  int posted = -1;
  con().set_key(key::F11, [&posted] { posted = post_from_another_process("03", "110505", "52345678", "9.00"); });
  const Amount before = amount("110505*", "HMDEBI03");
  run_catalogue("V96CAT0", go_to("110510") + "{F3}{F11}" + name("CAJA CHICA") + "{Enter}{Enter}");
  EXPECT_EQ(posted, 0);
  EXPECT_EQ(amount("110505*", "HMDEBI03"), before + Amount::parse("9.00"));
  EXPECT_EQ(rtrim(field("110510*", "HMCUENTA")), "CAJA CHICA") << screen();

  // At the query's prompt too.
  posted = -1;
  run_catalogue("V96CAT0", "{F4}{F11}110505{Enter}{Enter}N");
  con().set_key(key::F11, {});
  EXPECT_EQ(posted, 0);
  EXPECT_EQ(amount("110505*", "HMDEBI03"), before + Amount::parse("18.00"));
}

TEST_F(ChartCatalogue, ARefusedLockChangesNothingAndSaysSo) {
  auto other = master();
  ASSERT_TRUE(other->lock_file());
  run_to_wait("V96CAT0", go_to("110510") + "{F3}" + name("CAJA CHICA") + "{Enter}");
  EXPECT_NE(screen().find(to_utf8(st().BLOQ)), std::string::npos) << screen();
  run_catalogue("V96CAT0", go_to("110510") + "{F3}" + name("CAJA CHICA") + "{Enter}{Enter}");
  run_to_wait("V96CAT0", go_to("110515") + "{F5}A");
  EXPECT_NE(screen().find(to_utf8(st().BLOQ)), std::string::npos) << screen();
  run_catalogue("V96CAT0", "{F7}S{Enter}");
  other.reset();
  EXPECT_EQ(rtrim(field("110510*", "HMCUENTA")), "CAJAS MENORES");
  EXPECT_TRUE(account("110515*"));
}

// ---- the class summary ----------------------------------------------------------------------------

TEST_F(ChartCatalogue, BalSumsTheClassesAtTheEndOfThePeriod) {
  ASSERT_TRUE(db().use("HMAE", resolve(st().HMAE + ".DBF"), table::OpenMode::Shared, {resolve(st().HMAE + ".NTX")}));
  EXPECT_THROW(BAL(), KeyScriptEnded);  // at its acknowledgement
  auto class_balance = [](char c) { return balance_by_movement(std::string(1, c), 3); };
  EXPECT_EQ(mc.text_at(6, 20, 6), "Activo");
  EXPECT_EQ(mc.text_at(6, 40, 19), transform(class_balance('1'), st().DIGS)) << screen();
  EXPECT_EQ(mc.text_at(7, 40, 19), transform(class_balance('2'), st().DIGS));
  const Amount result = class_balance('4') + class_balance('5') + class_balance('6') + class_balance('7');
  EXPECT_EQ(mc.text_at(9, 20, 9), "Resultado");
  EXPECT_EQ(mc.text_at(9, 40, 19), transform(result, st().DIGS));
  EXPECT_EQ(mc.text_at(15, 40, 19), transform(result, st().DIGS));
  reset_db();
}

}  // namespace
}  // namespace vek
