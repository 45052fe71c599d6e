// The cost-centre balances run from their menu routines on the centre
// fixture: what reaches the report file, the printer and the screen.
#include <filesystem>

#include "centre_fixture.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "yearend/recompute.h"

namespace vek::test {
namespace {

using Lines = std::vector<std::string>;

class CentreReports : public CentreTest {
 protected:
  // The codes printed from the title line (row 7) down, in order: the
  // first `width` columns of each line with text before the file's name.
  Lines codes(const std::string& file, size_t width = 11) {
    const Lines p = page(file);
    Lines out;
    for (size_t i = 7; i < p.size(); ++i) {
      if (p[i].find("Archivo:") != std::string::npos) break;
      if (p[i].size() > 2 && !trim(p[i].substr(2, width)).empty()) out.push_back(trim(p[i].substr(2, width)));
    }
    return out;
  }
  const std::string* line_of(const Lines& p, const std::string& code) {
    for (const std::string& l : p)
      if (l.size() > 2 && trim(l.substr(2, 23)).rfind(code, 0) == 0 && trim(l.substr(2, 23)).size() == code.size())
        return &l;
    return nullptr;
  }
  // Posting rows of centre 10's 510506 for `n` third parties, each with
  // an opening of 1.00 (rows as posting leaves them; only their shape and
  // activity matter to a report).
  void many_third_parties(int n) {
    auto t = table::Table::open(resolve(st().HCTO + ".DBF"));
    ASSERT_TRUE(t);
    t->set_index({resolve(st().HCTO + ".NTX")});
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(t->append_blank());
      t->put("HSCODIGO", "10510506*-" + padl(std::to_string(100 + i), 12));
      t->put("HSCUENTA", "TERCERO " + std::to_string(i));
      t->put("HMSALDOS", Amount::parse("1.00"));
    }
  }
};

// The total of V96CS01, whole: centre group 1 holds only its opening; group
// 2 has no row, so centre 20 prints on its own centre line, not as a group.
TEST_F(CentreReports, AccountsBalancesWholeFile) {
  run("V96CS01", opening_keys() + "ES" + kReport + "{Esc}S");
  const std::string expected =
      "00:  VEK\n"
      "01:                        EMPRESA DE PRUEBA S.A.S.\n"
      "02:                       CENTRO DE COSTOS -  CUENTAS\n"
      "03:   Reporte  15/03/2026        MARZO DE 2026" + std::string(76, ' ') + "Total\n" +
      "05: " + to_utf8(row({{1, "C O D I G O"}, {21, "NOMBRE DE LA CUENTA"}, {59, "P A R C I A L E S"},
                           {90, "S A L D O S"}, {125, L("Pág    1")}})) + "\n" +
      "06: " + row({{1, std::string(11, '-')}, {13, std::string(35, '-')}, {49, std::string(18, '-')},
                   {68, std::string(18, '-')}, {87, std::string(18, '-')}, {125, std::string(8, '-')}}) + "\n" +
      "07: " + row({{1, "1"}, {13, "ADMINISTRACION"}, {87, digs("5.00")}}) + "\n" +
      "09: " + row({{1, "10"}, {13, "GERENCIA"}, {87, digs("400.00")}}) + "\n" +
      "11: " + row({{1, "10.5"}, {13, "GASTOS"}, {68, digs("400.00")}}) + "\n" +
      "12: " + row({{1, "10.51"}, {13, "OPERACIONALES DE ADMINISTRACION"}, {68, digs("400.00")}}) + "\n" +
      "13: " + row({{1, "10.5105"}, {13, "GASTOS DE PERSONAL"}, {49, digs("400.00")}}) + "\n" +
      "15: " + row({{1, "20"}, {13, "VENTAS"}, {87, digs("200.00")}}) + "\n" +
      "17: " + row({{1, "20.5"}, {13, "GASTOS"}, {68, digs("200.00")}}) + "\n" +
      "18: " + row({{1, "20.51"}, {13, "OPERACIONALES DE ADMINISTRACION"}, {68, digs("200.00")}}) + "\n" +
      "19: " + row({{1, "20.5105"}, {13, "GASTOS DE PERSONAL"}, {49, digs("200.00")}}) + "\n" +
      "40:  Archivo:\\VEKTORA\\VEKTXT\\CS01.TXT\n";
  EXPECT_EQ(report("CS01"), expected);
  // To the screen, the file comes up in the viewer.
  run_to_wait("V96CS01", opening_keys() + "ES" + kReport);
  EXPECT_TRUE(on_screen("GERENCIA")) << mc.dump();
}

// Each member and choice prints the rows it selects, whatever the report
// before it printed.
TEST_F(CentreReports, MembersAndChoicesSelectTheirRows) {
  struct Case {
    const char* what;
    const char* routine;
    std::string keys;  // after the opening, to the report
    const char* file;
    size_t width;
    Lines rows;
  };
  const Case cases[] = {
      {"A: one centre group", "V96CS01", "A1{Enter}S", "CS01", 11,
       {"1", "10", "10.5", "10.51", "10.5105"}},
      {"B: the group's title and one centre", "V96CS01", "B20{Enter}S", "CS01", 11,
       {"2", "20.5", "20.51", "20.5105"}},
      {"C: a centre's group, without its class", "V96CS04", "C1051{Enter}S", "CS04", 11,
       {"1", "10", "10.51", "10.5105"}},
      {"D: a centre's account under its titles", "V96CS05", "D105105{Enter}S", "BARS", 11,
       {"1", "10", "10.51", "10.5105", "10.510506"}},
      {"V96CS02 No: a range of codes", "V96CS02", "N" "A10{Enter}10{Enter}S", "BARS", 11,
       {"1", "10.5", "10.51", "10.5105", "10.510506"}},
      {"V96CS02 Si: one account across centres", "V96CS02", "S" "A5105{Enter}S", "BARS", 11,
       {"1", "10.510506", "20.5105", "20.510595"}},
      {"V96CS03 length 1: the range alone", "V96CS03", "NN" "A2{Enter}2{Enter}S", "COSTOS", 22,
       {"2", "20.5", "20.51", "20.5105", "20.510595", "20.51059501", "20.51059501- 900111222"}},
      {"V96CS03 length 2: a centre and its group", "V96CS03", "NN" "A20{Enter}20{Enter}S", "COSTOS", 22,
       {"2", "20.5", "20.51", "20.5105", "20.510595", "20.51059501", "20.51059501- 900111222"}},
      {"V96CS03 length 3: a centre's class", "V96CS03", "NN" "A105{Enter}105{Enter}S", "COSTOS", 22,
       {"1", "10", "10.5", "10.51", "10.5105", "10.510506", "10.510506-   800123456"}},
      {"V96CS03 length 6: a centre's account", "V96CS03", "NN" "A205105{Enter}205105{Enter}S", "COSTOS", 22,
       {"2", "20.5", "20.51", "20.5105", "20.510595", "20.51059501", "20.51059501- 900111222"}},
      {"V96CS03 length 4: with the class above", "V96CS03", "NN" "A1051{Enter}1051{Enter}S", "COSTOS", 22,
       {"1", "10", "10.5", "10.51", "10.5105", "10.510506", "10.510506-   800123456"}},
      {"V96CS03 length 5: every row", "V96CS03", "NN" "A10510{Enter}{Enter}S", "COSTOS", 22,
       {"1", "10", "10.5", "10.51", "10.5105", "10.510506", "10.510506-   800123456", "20", "20.5", "20.51",
        "20.5105", "20.510595", "20.51059501", "20.51059501- 900111222"}},
      {"V96CS03 length 8 and third parties: the title lets its rows through", "V96CS03",
       "NN" "A10510506{Enter}100{Enter}10510506{Enter}200{Enter}S", "COSTOS", 22,
       {"1", "10", "10.5", "10.51", "10.5105", "10.510506", "10.510506-   800123456"}},
      {"V96CS03 length 10: an auxiliary and its third party", "V96CS03",
       "NN" "A2051059501{Enter}900111222{Enter}2051059501{Enter}900111222{Enter}S", "COSTOS", 22,
       {"2", "20.5", "20.51", "20.5105", "20.510595", "20.51059501", "20.51059501- 900111222"}},
      {"V96CS03 zero balances asked", "V96CS03", "SN" "A10510506{Enter}{Enter}10510506{Enter}{Enter}S", "COSTOS",
       22, {"1", "10", "10.5", "10.51", "10.5105", "10.510506", "10.510506-   800123456", "10.510506-   900111222"}},
      {"V96CS07 alphabetical: a title, then its third parties by name", "V96CS07", "SS" "D105105{Enter}S", "CS07",
       22, {"1", "10", "10.51", "10.5105", "10.510506", "10.510506-   900111222", "10.510506-   800123456"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c.routine, opening_keys() + c.keys + kReport + "{Esc}S");
    EXPECT_EQ(codes(c.file, c.width), c.rows) << report(c.file);
  }
}

// After a report of centre 10, centre 20 is found: each choice looks in the
// whole work table.
TEST_F(CentreReports, ACentreAfterAnotherIsFound) {
  run("V96CS01", opening_keys() + "B10{Enter}S" + kReport + "{Esc}" + "B20{Enter}S" + kReport + "{Esc}S");
  EXPECT_EQ(codes("CS01"), (Lines{"2", "20.5", "20.51", "20.5105"}));
  run_to_wait("V96CS01", opening_keys() + "B30{Enter}");
  EXPECT_TRUE(on_screen("No existe")) << mc.dump();
}

// A code found shows the names of its chain, a missing title left out
// (centre 20's group has no row).
TEST_F(CentreReports, TheCodeChosenShowsItsChain) {
  struct Case {
    std::string keys;
    Lines chain;  // rows 12.. from column 31, right of the menu's box
  };
  const Case cases[] = {
      {"D105105{Enter}", {"1       ADMINISTRACION", "10      GERENCIA", "1051    OPERACIONALES DE ADMINISTRACION",
                          "105105  GASTOS DE PERSONAL"}},
      {"C2051{Enter}", {"20      VENTAS", "2051    OPERACIONALES DE ADMINISTRACION"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    run_to_wait("V96CS01", opening_keys() + c.keys);
    for (size_t i = 0; i < c.chain.size(); ++i)
      EXPECT_TRUE(rtrim(mc.row_text(12 + static_cast<int>(i))).ends_with("\u2502  " + c.chain[i])) << mc.dump();
  }
}

// The period sets the months summed: 01 the opening and January, 13 the
// closing too.
TEST_F(CentreReports, PeriodsFirstAndClosing) {
  struct Case {
    const char* mes;
    const char* code;
    const char* before;
    const char* debits;
    const char* credits;
    const char* after;
  };
  const Case cases[] = {
      {"01", "10.510506-   800123456", "0.00", "300.00", "0.00", "300.00"},
      {"03", "20.51059501- 900111222", "200.00", "0.00", "0.00", "200.00"},
      {"13", "20.51059501- 900111222", "200.00", "0.00", "20.00", "180.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mes);
    at_period(c.mes);
    run("V96CS07", opening_keys() + "NN" + "ES" + kReport + "{Esc}S");
    const Lines p = page("CS07");
    const std::string* l = line_of(p, c.code);
    ASSERT_TRUE(l) << report("CS07");
    EXPECT_EQ(*l, row({{1, c.code}, {24, std::string(c.code).find("800") != std::string::npos ? "ZAPATA LTDA" : "ALVAREZ S.A."},
                       {60, digs(c.before)}, {79, digs(c.debits)}, {98, digs(c.credits)}, {117, digs(c.after)}}));
  }
  // In period 01 the row of 20 has no activity yet: centre 20 is not listed.
  at_period("01");
  run("V96CS01", opening_keys() + "ES" + kReport + "{Esc}S");
  EXPECT_EQ(codes("CS01"), (Lines{"1", "10", "10.5", "10.51", "10.5105"}));
}

// A third party whose debits and credits cancel is on the centre's rows
// (its activity adds them) but prints only with zero balances asked.
TEST_F(CentreReports, CancellingMovementKeepsTheRowAndHidesTheThirdParty) {
  run("V96CS03", opening_keys() + "NN" + "A10510506{Enter}{Enter}10510506{Enter}{Enter}S" + kReport + "{Esc}S");
  EXPECT_EQ(line_of(page("COSTOS"), "10.510506-   900111222"), nullptr);
  run("V96CS03", opening_keys() + "SN" + "A10510506{Enter}{Enter}10510506{Enter}{Enter}S" + kReport + "{Esc}S");
  const Lines p = page("COSTOS");
  const std::string* l = line_of(p, "10.510506-   900111222");
  ASSERT_TRUE(l) << report("COSTOS");
  EXPECT_EQ(*l, row({{1, "10.510506-   900111222"}, {24, "ALVAREZ S.A."}, {60, digs("0.00")}}));
}

// A page holds rows to 58 at most; the next page repeats the centre group's
// name on its title line without amounts (V96CS07: no title line).
TEST_F(CentreReports, LongReportsBreakBeforeTheFoot) {
  many_third_parties(70);
  for (const char* routine : {"V96CS03", "V96CS07"}) {
    SCOPED_TRACE(routine);
    const std::string file = std::string(routine) == "V96CS03" ? "COSTOS" : "CS07";
    run(routine, opening_keys() + "NN" + (file == "COSTOS" ? "A{Enter}{Enter}S" : "ES") + kReport + "{Esc}S");
    const Lines all = page(file);
    size_t heading2 = 0;
    for (size_t i = 1; i < all.size(); ++i)
      if (trim(all[i]) == "VEK" || trim(all[i]) == "\fVEK") heading2 = i;
    // The first page's last line stands on row 58: the second page's
    // heading follows it.
    ASSERT_EQ(heading2, 59u) << report(file);
    EXPECT_NE(all[58], "") << report(file);
    if (file == "COSTOS")
      EXPECT_EQ(all[heading2 + 7], row({{1, "1"}, {24, "ADMINISTRACION"}})) << report(file);
    else
      EXPECT_EQ(all[heading2 + 7], "") << report(file);
    EXPECT_NE(all[heading2 + 8].find("TERCERO"), std::string::npos) << report(file);
  }
}

// The same report after the period's totals are rebuilt from the movement
// (the centres as posting reaches them).
TEST_F(CentreReports, SameOutputAfterTheTotalsAreRebuilt) {
  run("V96CS07", opening_keys() + "NN" + "ES" + kReport + "{Esc}S");
  const std::string before = file("CS07");
  for (const char* mes : {"01", "02", "03", "13"}) {
    at_period(mes);
    ASSERT_TRUE(ledgers::open_query_tables());
    yearend::Recompute r;
    r.mes = mes;
    r.centres = yearend::Centres::Posting;
    const yearend::RecomputeOutcome out = yearend::recompute(yearend::Books::work_areas(), r);
    db().close_all();
    ASSERT_TRUE(out) << out.message;
  }
  at_period("03");
  run("V96CS07", opening_keys() + "NN" + "ES" + kReport + "{Esc}S");
  EXPECT_EQ(file("CS07"), before);
}

// Another process holds the period's statement table and its index, and the
// installation's shared copy of the work table: the report runs all the
// same, on this workstation's own work table.
TEST_F(CentreReports, RunsWhileAStatementOfThePeriodRuns) {
  const std::string held_table = output::find_nocase(resolve(st().HBAL + ".DBF"));
  auto statement = table::Table::open(held_table, table::OpenMode::Exclusive);
  ASSERT_TRUE(statement);
  statement->index_on("HMCODIGO", resolve(st().HBAL + ".NTX"));
  auto shared = table::Table::open(output::find_nocase(resolve(st().HCOS + ".DBF")), table::OpenMode::Exclusive);
  ASSERT_TRUE(shared);
  run("V96CS01", opening_keys() + "ES" + kReport + "{Esc}S");
  EXPECT_EQ(codes("CS01").size(), 9u) << report("CS01");
  EXPECT_TRUE(std::filesystem::exists(work_path("VEKBCO.NTX")));
}

// Without the shipped structure, and over a work table an older
// installation left without the ordering column, the reports make their
// own.
TEST_F(CentreReports, WorkTableMadeAgainWhenMissingOrIncomplete) {
  std::filesystem::remove(output::find_nocase(resolve(st().HCOS + ".DBF")));
  table::Table::create(work_path("VEKBCO.DBF"), {{"HSCODIGO", 'C', 22}, {"HSCUENTA", 'C', 50}});
  run("V96CS07", opening_keys() + "SS" + "ES" + kReport + "{Esc}S");
  EXPECT_EQ(codes("CS07", 22).size(), 15u) << report("CS07");
  auto t = table::Table::open(work_path("VEKBCO.DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(t);
  EXPECT_GE(t->field_index("HSCORDEN"), 0);
}

// The workstation's work table in use by another session: the lock message,
// and nothing printed.
TEST_F(CentreReports, WorkTableInUseIsRefused) {
  run("V96CS01", opening_keys() + "ES" + kReport + "{Esc}S");
  std::filesystem::remove(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CS01.TXT")));
  auto held = table::Table::open(work_path("VEKBCO.DBF"), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  run_to_wait("V96CS01", opening_keys());
  EXPECT_TRUE(on_screen(to_utf8(st().BLOQ).substr(0, 20))) << mc.dump();
  EXPECT_FALSE(std::filesystem::exists(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CS01.TXT"))));
}

// The cost-centre totals held exclusively by another process: the lock
// message, and nothing printed.
TEST_F(CentreReports, CentreTotalsHeldElsewhereAreRefused) {
  std::filesystem::remove(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CS01.TXT")));
  auto held = table::Table::open(output::find_nocase(resolve(st().HCTO + ".DBF")), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  run_to_wait("V96CS01", opening_keys());
  EXPECT_TRUE(on_screen(to_utf8(st().BLOQ).substr(0, 20))) << mc.dump();
  EXPECT_FALSE(std::filesystem::exists(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CS01.TXT"))));
}

// "No" at "Continuar" leaves every member at once; an unbalanced month
// leaves the balances (not the ledgers, which print whatever the month).
TEST_F(CentreReports, NoAndAnUnbalancedMonthPrintNothing) {
  for (const char* routine : {"V96CS01", "V96CS02", "V96CS03", "V96CS04", "V96CS05", "V96CS06", "V96CS07", "V96CS08"}) {
    SCOPED_TRACE(routine);
    run(routine, "N");
  }
  {
    auto checks = table::Table::open(output::find_nocase(resolve(st().HVRF + ".DBF")));
    ASSERT_TRUE(checks);
    checks->set_index({resolve(st().HVRF + ".NTX")});
    ASSERT_TRUE(checks->seek("03"));
    checks->put("HDEBITO", checks->n("HDEBITO") + Amount::parse("1.00"));
  }
  for (const char* routine : {"V96CS01", "V96CS02", "V96CS03", "V96CS04", "V96CS05", "V96CS07"}) {
    SCOPED_TRACE(routine);
    run_to_wait(routine, "S");
    EXPECT_TRUE(on_screen("Movimiento descuadrado")) << mc.dump();
  }
  EXPECT_FALSE(std::filesystem::exists(work_path("VEKBCO.DBF")));
}

// I stops a report with the cancel line; the menu goes on.
TEST_F(CentreReports, CancelKeyStopsTheReport) {
  run("V96CS01", opening_keys() + "ES" + "I" + "S");
  const Lines p = page("CS01");
  bool cancelled = false;
  for (const std::string& l : p) cancelled = cancelled || l.find("REPORTE CANCELADO") != std::string::npos;
  EXPECT_TRUE(cancelled) << report("CS01");
}

// The printer gets the report as one job with the printer's codes.
TEST_F(CentreReports, ToThePrinter) {
  run("V96CS04", opening_keys("I") + "ES" + kReport + "S");
  EXPECT_EQ(jobs(), 1);
  const std::string p = printed();
  EXPECT_NE(p.find(output::kDoubleOn), std::string::npos);
  EXPECT_NE(output::as_printed(p).find("GERENCIA"), std::string::npos);
}

}  // namespace
}  // namespace vek::test
