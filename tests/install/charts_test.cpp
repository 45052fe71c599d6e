/*
 * Checks the reading of account charts and the contents of the charts the installer carries. Text
 * given to the parser must come back as rows in tree order, or be refused with a message that
 * points to the fault. The charts, asked for by number, are then counted by the length of their
 * codes, which gives the level: one, two, four or six digits. Finally a few accounts are looked up
 * by code in the commercial chart.
 */
#include "install/charts.h"

#include <gtest/gtest.h>

#include <map>

namespace vek::install {
namespace {

TEST(ChartCsv, ReadsQuotedFieldsAndChecksTheTree) {
  // Mixes both line endings, a comma inside quotes, doubled quotes and a blank last line. The
  // heading and the blank line give no row, so three remain.
  auto rows = parse_chart_csv(
      "codigo,nombre\r\n1,ACTIVO\r\n11,\"DISPONIBLE, CAJA\"\n1105,\"IMPUESTO \"\"DÉBITOS\"\"\"\n\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].name, "DISPONIBLE, CAJA");
  EXPECT_EQ(rows[2].code, "1105");
  EXPECT_EQ(rows[2].name, "IMPUESTO \"DÉBITOS\"");

  struct Bad {
    const char* csv;
    const char* says;
  } bad[] = {
      {"codigo,nombre\n1,A\n1105,B\n", "line 3"},        // account before its group
      {"codigo,nombre\n1,A\n1,B\n", "repeated"},
      {"codigo,nombre\n123,A\n", "line 2"},               // three digits is no level
      {"codigo,nombre\n11050501,A\n", "line 2"},          // auxiliaries are not chart rows
      {"codigo,nombre\n1A,A\n", "line 2"},
      {"codigo,nombre\n1,A,B\n", "expected code and name"},
      {"codigo,nombre\n1,\"A\n", "unclosed quote"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.csv);
    try {
      parse_chart_csv(b.csv);
      ADD_FAILURE() << "accepted";
    } catch (const ChartDataError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
}

std::map<size_t, int> count_by_digits(const std::vector<ChartRow>& rows) {
  std::map<size_t, int> n;
  for (const ChartRow& r : rows) ++n[r.code.size()];
  return n;
}

TEST(ChartRows, ShippedChartsHaveTheirPublishedSizes) {
  struct Case {
    int chart;
    int classes, groups, accounts, subaccounts;
  } cases[] = {
      {1, 9, 52, 340, 2102},  // commercial, Decreto 2650: 2,503 rows
      {3, 9, 44, 311, 1746},  // cooperative catalogue: 2,110 rows
      {2, 9, 46, 0, 0},       // public sector: classes and groups
      {4, 9, 52, 0, 0},       // health sector: classes and groups
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart);
    auto n = count_by_digits(chart_rows(c.chart));
    // Reading a length that no row has gives 0, which is what charts 2 and 4 expect for accounts
    // and sub-accounts.
    EXPECT_EQ(n[1], c.classes);
    EXPECT_EQ(n[2], c.groups);
    EXPECT_EQ(n[4], c.accounts);
    EXPECT_EQ(n[6], c.subaccounts);
  }
  // The total equals the sum of the four levels (9 + 52 + 340 + 2,102), so no code of another
  // length slips in.
  EXPECT_EQ(chart_rows(1).size(), 2503u);
  EXPECT_EQ(chart_rows(3).size(), 2110u);
  EXPECT_THROW(chart_rows(5), std::invalid_argument);
}

TEST(ChartRows, WellKnownAccountsArePresent) {
  std::map<std::string, std::string> commercial;
  for (const ChartRow& r : chart_rows(1)) commercial[r.code] = r.name;
  EXPECT_EQ(commercial["1105"], "CAJA");
  EXPECT_EQ(commercial["110505"], "CAJA GENERAL");
  EXPECT_EQ(commercial["2365"], "RETENCIÓN EN LA FUENTE");
  EXPECT_EQ(commercial["3605"], "UTILIDAD DEL EJERCICIO");
  EXPECT_FALSE(commercial.count("7105"));
}

}  // namespace
}  // namespace vek::install
