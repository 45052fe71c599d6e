// The withholding auxiliary month by month end to end: the dialogs on the
// in-memory console, the report file's lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ledgers/gather.h"
#include "withholding_fixture.h"

namespace vek::test {
namespace {

// "Continuar", the chooser (title, date, Pantalla).
const std::string kToScreen = "S{Enter}{Enter}P";

class MonthByMonth : public WithholdingTest {
 protected:
  // The movement lines by record number: the value withheld, and the
  // difference after "Error" (empty when there is none).
  static std::map<std::string, std::pair<std::string, std::string>> lines(const std::vector<std::string>& rows) {
    std::map<std::string, std::pair<std::string, std::string>> out;
    for (const std::string& r : rows) {
      if (r.size() < 123 || r.substr(58, 2) != "03") continue;
      const std::string error = r.substr(105, 5) == "Error" ? trim(r.substr(110, 12)) : "";
      out[trim(r.substr(123))] = {trim(r.substr(87, 18)), error};
    }
    return out;
  }
  // The balance of `row` through March as the books hold it.
  Amount books(const std::string& row) {
    auto m = master();
    EXPECT_TRUE(m->seek_exact(row));
    Amount b = m->n("HMSALDOS");
    for (const char* p : {"01", "02", "03"}) b = b + m->n(std::string("HMDEBI") + p) - m->n(std::string("HMCRED") + p);
    return b;
  }
};

TEST_F(MonthByMonth, AnAccountsLinesWithTheirCheckAndTheRunningBalance) {
  query_to_wait("V96RET5", kToScreen + "A2365{Enter}S1{Enter}3{Enter}");
  EXPECT_TRUE(on_screen("informe.txt")) << mc.dump();  // in the viewer
  const std::vector<std::string> rows = report("INFORME.TXT");
  const std::string all = joined(rows);
  using L = std::pair<std::string, std::string>;
  const std::map<std::string, L> expected = {
      {"7", L{"-35,000.00", ""}},      // withheld right
      {"9", L{"-34,000.00", "1,000.00"}},  // 1,000 short
      {"11", L{"35,000.00", ""}},      // a reversal, the same base and rate
      {"13", L{"-500.00", ""}},        // "*****": shown, not checked
      {"15", L{"-700.00", ""}},        // blank: shown, not checked
      {"17", L{"-35,000.60", "-1.00"}},  // rounds to a peso over
      {"19", L{"-35,001.00", "-1.00"}},
      {"21", L{"-34,999.60", ""}},     // rounds to the value expected
  };
  EXPECT_EQ(lines(rows), expected) << all;
  EXPECT_NE(line_with(rows, "*****%").find("20,000.00"), std::string::npos) << all;
  EXPECT_NE(line_with(rows, "Subcta  2365"), "") << all;
  EXPECT_NE(line_with(rows, "Enero A Marzo DE 2026"), "") << all;
  // Each month from the balance reached; the total ends on the books'
  // balance, cents and all.
  EXPECT_NE(line_with(rows, "ENERO").find("-10,000.00"), std::string::npos) << all;
  EXPECT_NE(line_with(rows, "MARZO").find("-10,000.00"), std::string::npos) << all;
  const std::string total = line_with(rows, "TOTAL MOVIMIENTO");
  EXPECT_EQ(books("2365*"), Amount::parse("-150201.20"));
  EXPECT_NE(total.find("-150,201.20"), std::string::npos) << all;
  EXPECT_NE(total.find("6,040,000.00"), std::string::npos) << all;  // every line's base
  EXPECT_NE(line_with(rows, "Nombre Archivo  : INFORME.TXT"), "") << all;
}

TEST_F(MonthByMonth, ASubAccountOfTheMunicipalTaxIsCheckedPerMille) {
  query_to_wait("V96RET5", kToScreen + "B236805{Enter}S3{Enter}3{Enter}");
  const std::vector<std::string> rows = report("INFORME.TXT");
  using L = std::pair<std::string, std::string>;
  EXPECT_EQ(lines(rows), (std::map<std::string, L>{{"23", L{"-6,900.00", ""}}})) << joined(rows);
  EXPECT_NE(line_with(rows, "Marzo A Marzo DE 2026"), "") << joined(rows);
  EXPECT_EQ(line_with(rows, "ENERO"), "") << joined(rows);
}

TEST_F(MonthByMonth, ACodeOffTheChartOrWithoutItsLevelsIsRefused) {
  {
    auto m = master();
    add(*m, {{"HMCODIGO", "239901*"}, {"HMCUENTA", "SIN CUENTA"}});  // no 2399* above it
  }
  query_to_wait("V96RET5", kToScreen + "A2369{Enter}");
  EXPECT_TRUE(on_screen("No existe")) << mc.dump();
  query("V96RET5", kToScreen + "B239901{Enter}");
  EXPECT_FALSE(std::filesystem::exists(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\INFORME.TXT")))) << mc.dump();
  query("V96RET5", kToScreen + "S");
}

TEST_F(MonthByMonth, TheKeyICancels) {
  query("V96RET5", kToScreen + "A2365{Enter}S1{Enter}3{Enter}I");
  EXPECT_NE(joined(report("INFORME.TXT")).find("REPORTE CANCELADO"), std::string::npos) << joined(report("INFORME.TXT"));
}

// A month of the range held by another workstation. Exclusively: the lock
// message on the screen before a line is written, and no report file (nor
// one carrying the message). Under a station's file lock only: the month
// is read without the lock, the same report.
TEST_F(MonthByMonth, AMonthOfTheRangeHeldElsewhere) {
  const std::string keys = kToScreen + "A2365{Enter}S1{Enter}3{Enter}";
  const std::string path = resolve("\\VEKTORA\\VEKTXT\\INFORME.TXT");
  const auto written = [&path] {
    std::string bytes;
    return output::read_file(output::find_nocase(path), bytes) ? bytes : std::string();
  };
  const auto remove = [&path] { std::filesystem::remove(output::find_nocase(path)); };
  query_to_wait("V96RET5", keys);
  const std::string free = written();
  ASSERT_NE(line_with(report("INFORME.TXT"), "TOTAL MOVIMIENTO"), "") << free;
  for (const int period : {1, 2}) {
    SCOPED_TRACE(period);
    const std::string month = tree.path(ledgers::month_file(period) + ".DBF");
    {
      auto posting = table::Table::open(month, table::OpenMode::Shared);
      ASSERT_TRUE(posting && posting->lock_file());
      remove();
      query_to_wait("V96RET5", keys);
      EXPECT_EQ(written(), free);
    }
    auto exclusive = table::Table::open(month, table::OpenMode::Exclusive);
    ASSERT_TRUE(exclusive);
    remove();
    query_to_wait("V96RET5", keys);
    EXPECT_TRUE(on_screen("Fichero Bloqueado")) << mc.dump();
    // The message taken, the listing ends without a file.
    query("V96RET5", keys + "{Enter}");
    EXPECT_EQ(written(), "") << written();
  }
}

}  // namespace
}  // namespace vek::test
