// The budget's execution reports (V96PRE4, V96PRE5) on the in-memory
// console over the demo company, to the report file: the four figures
// (MENSUAL and DIFERENCIAS from the exact fraction), the months asked, the
// rows each report prints (every concept; the detailed one also the
// execution rows, never the unmatched ones), and each level choice sought
// in the whole budget.
#include <gtest/gtest.h>

#include "costbudget/budget_execution.h"
#include "platform/output/output.h"
#include "tests/support/printed.h"
#include "tests/costbudget/budget_fixture.h"

namespace vek::testing {
namespace {

using costbudget::execution_figures;
using costbudget::execution_key;

TEST(ExecutionFigures, MonthlyAndDifferenceAreRoundedOnlyWhenShown) {
  struct Case {
    const char *budgeted, *executed;
    int months;
    const char *monthly, *difference;
  };
  const Case cases[] = {
      {"1200.00", "250.00", 3, "300.00", "50.00"},
      {"1200.00", "0", 12, "1200.00", "1200.00"},
      {"100.00", "0", 1, "8.33", "8.33"},
      {"100.00", "0", 2, "16.67", "16.67"},
      {"0.06", "0", 1, "0.01", "0.01"},         // 0.005: half away from zero
      {"0.06", "0.01", 1, "0.01", "-0.01"},     // -0.005 exact, not 0.01 - 0.01
      {"-0.06", "0", 1, "-0.01", "-0.01"},
      {"100.00", "8.33", 1, "8.33", "0.00"},
  };
  for (const Case& c : cases) {
    const auto f = execution_figures(Amount::parse(c.budgeted), Amount::parse(c.executed), c.months);
    EXPECT_EQ(f.monthly.str(), c.monthly) << c.budgeted << " / " << c.months;
    EXPECT_EQ(f.difference.str(), c.difference) << c.budgeted << " - " << c.executed;
    EXPECT_EQ(f.annual, Amount::parse(c.budgeted));
  }
}

class BudgetExecution : public BudgetTest {
 protected:
  void SetUp() override {
    BudgetTest::SetUp();
    concept_row("5", "GASTOS", {}, "1200.00", "250.00");
    concept_row("51", "OPERACIONALES", {}, "1200.00", "250.00");
    concept_row("5195", "DIVERSOS", {}, "1200.00", "250.00");
    concept_row("519530", "UTILES Y PAPELERIA", {"519530"}, "1200.00", "250.00");
    add_row("HY", {{"HPCODIGO", execution_key("519530", "800765432")}, {"HPNOMBRE", "PAPELERIA LA 14"},
                   {"HPEJECUT", "250.00"}});
    add_row("HY", {{"HPCODIGO", execution_key("ZZZZZZ", "800765432")}, {"HPNOMBRE", "529505-SIN CONCEPTO"},
                   {"HPEJECUT", "7.00"}});
    concept_row("9", "CUENTAS DE ORDEN", {}, "120.00");
  }
  // "Si" to the opening, the title and date of the dialog, "Pantalla",
  // the keys; each report's viewer left with Esc.
  void run(const std::string& routine, const std::string& keys) { run_keys(routine, "S{Enter}{Enter}P" + keys); }
  static std::vector<std::string> lines() {
    std::string b;
    const std::string path = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\PRES.TXT"));
    if (!output::read_file(path, b)) return {};
    return printed_lines(b);
  }
  static std::string joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + "\n";
    return s;
  }
  // The printed line beginning with `start`.
  static std::string line_of(const std::vector<std::string>& rows, const std::string& start) {
    for (const std::string& r : rows)
      if (r.compare(0, start.size(), start) == 0) return r;
    return "<none>";
  }
  static std::string at(const std::string& line, size_t col, size_t width = 19) {
    return line.size() > col ? rtrim(line.substr(col, width)) : "";
  }
  static std::string amount(const char* v) { return trim(transform(Amount::parse(v), st().DIGS)); }
};

const std::string kAfterReport = "{wait:200}{Esc}";

TEST_F(BudgetExecution, TheGeneralReportShowsEveryConceptOverTheMonthsGiven) {
  run("V96PRE4", "E3{Enter}S" + kAfterReport + "S");
  const auto rows = lines();
  ASSERT_GT(rows.size(), 8u);
  EXPECT_NE(rows[2].find("EJECUCION PRESUPUESTAL"), std::string::npos) << joined(rows);
  EXPECT_NE(rows[4].find("Total"), std::string::npos) << joined(rows);
  EXPECT_EQ(at(rows[4], 125, 8), L("Pág    1")) << joined(rows);
  // The first page's title line: concept 5 with its figures.
  EXPECT_EQ(at(rows[7], 1, 1), "5") << joined(rows);
  EXPECT_EQ(at(rows[7], 13, 35), "GASTOS");
  EXPECT_EQ(trim(at(rows[7], 49)), amount("1200"));
  const std::string sub = line_of(rows, " 51 95 30");
  EXPECT_EQ(at(sub, 13, 35), "UTILES Y PAPELERIA") << joined(rows);
  EXPECT_EQ(trim(at(sub, 49)), amount("1200"));
  EXPECT_EQ(trim(at(sub, 68)), amount("300"));
  EXPECT_EQ(trim(at(sub, 87)), amount("250"));
  EXPECT_EQ(trim(at(sub, 106)), amount("50"));
  // Concept 9 is printed too; execution rows are not.
  EXPECT_EQ(at(line_of(rows, " 9"), 13, 35), "CUENTAS DE ORDEN") << joined(rows);
  EXPECT_EQ(joined(rows).find("PAPELERIA LA 14"), std::string::npos);
  // The dashes under the four amount columns.
  EXPECT_EQ(at(line_of(rows, std::string(49, ' ') + "---"), 106, 18), std::string(18, '-')) << joined(rows);
  for (const std::string& r : rows) EXPECT_EQ(r.find('\x1b'), std::string::npos);
}

TEST_F(BudgetExecution, MonthsOutsideOneToTwelveAreAskedAgain) {
  run("V96PRE4", "E0{Enter}{Enter}13{Enter}{Enter}12{Enter}S" + kAfterReport + "S");
  const std::string sub = line_of(lines(), " 51 95 30");
  EXPECT_EQ(trim(at(sub, 68)), amount("1200")) << joined(lines());
  // The levels use the months last given in the same run.
  run("V96PRE4", "E6{Enter}S" + kAfterReport + "D519530{Enter}S" + kAfterReport + "S");
  EXPECT_EQ(trim(at(line_of(lines(), " 51 95 30"), 68)), amount("600")) << joined(lines());
}

TEST_F(BudgetExecution, TheDetailedReportAddsTheExecutionRowsButNotTheUnmatched) {
  run("V96PRE5", "E3{Enter}S" + kAfterReport + "S");
  const auto rows = lines();
  EXPECT_NE(rows[2].find("EJECUCION PRESUPUESTAL DETALLADO"), std::string::npos) << joined(rows);
  const std::string sub = line_of(rows, " 51 95 30");
  EXPECT_EQ(at(sub, 21, 35), "UTILES Y PAPELERIA") << joined(rows);
  EXPECT_EQ(trim(at(sub, 114)), amount("50"));
  // The execution row: its third party and name, no difference.
  std::string third;
  for (const std::string& r : rows)
    if (r.find("PAPELERIA LA 14") != std::string::npos) third = r;
  ASSERT_FALSE(third.empty()) << joined(rows);
  EXPECT_EQ(at(third, 1, 8), "51 95 30");
  EXPECT_EQ(at(third, 10, 10), " 800765432");
  EXPECT_EQ(trim(at(third, 95)), amount("250"));
  EXPECT_EQ(at(third, 114), "");
  EXPECT_EQ(joined(rows).find("SIN CONCEPTO"), std::string::npos);
  if (getenv("VEK_SHOW")) std::cout << joined(rows);
  EXPECT_NE(joined(rows).find("CUENTAS DE ORDEN"), std::string::npos);
  // Its end dashes stand under its own amount columns.
  EXPECT_EQ(at(line_of(rows, std::string(57, ' ') + "---"), 114, 18), std::string(18, '-')) << joined(rows);
}

TEST_F(BudgetExecution, EachLevelChoiceSeeksItsCodeInTheWholeBudget) {
  // Level 4 first, then a code outside it: found, not "No existe".
  run("V96PRE4", "D519530{Enter}S" + kAfterReport + "A9{Enter}S" + kAfterReport + "S");
  const auto rows = lines();
  EXPECT_NE(rows[4].find("Nivel 19"), std::string::npos) << joined(rows);
  EXPECT_EQ(at(rows[7], 13, 35), "CUENTAS DE ORDEN") << joined(rows);
  EXPECT_EQ(joined(rows).find("GASTOS"), std::string::npos);
  // A code that does not exist is told and nothing printed.
  run_to_wait("V96PRE4", "{Enter}{Enter}PA8{Enter}");
  EXPECT_GE(row_showing("No existe"), 0) << screen();
}

TEST_F(BudgetExecution, TheKeyICancelsTheReportAndTheLevelsGoOn) {
  // I waits before the first row: the report stops, says so, and the
  // level menu comes back without the viewer.
  run("V96PRE4", "E3{Enter}SIS");
  const auto rows = lines();
  std::string cancelled;
  for (const std::string& r : rows)
    if (r.find(L("REPORTE CANCELADO")) != std::string::npos) cancelled = r;
  EXPECT_FALSE(cancelled.empty()) << joined(rows);
  EXPECT_EQ(joined(rows).find("CUENTAS DE ORDEN"), std::string::npos) << joined(rows);
}


// The title line stands alone: the level-2 row that follows it keeps its
// blank line (rows of levels 1 to 3 are printed two lines down), in both
// reports; the heading does not swallow it.
TEST_F(BudgetExecution, TheRowAfterTheTitleLineKeepsItsBlankLine) {
  struct Case {
    const char* routine;
    const char* level2;
  };
  const Case cases[] = {{"V96PRE4", " 51 "}, {"V96PRE5", " 51 "}};
  for (const Case& c : cases) {
    run(c.routine, "E3{Enter}S" + kAfterReport + "S");
    const auto rows = lines();
    ASSERT_GT(rows.size(), 10u) << c.routine;
    EXPECT_EQ(at(rows[7], 1, 1), "5") << c.routine << "\n" << joined(rows);
    EXPECT_EQ(rows[8], "") << c.routine << "\n" << joined(rows);
    EXPECT_EQ(rows[9].compare(0, 4, c.level2), 0) << c.routine << "\n" << joined(rows);
  }
}

}  // namespace
}  // namespace vek::testing
