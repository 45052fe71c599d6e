// The auxiliary ledgers end to end: the dialogs on the in-memory console,
// the report file's lines, the workbook read back.
//
// The fixture adds February to the queries' March: a payment to the
// supplier 800123456 (110505 against 220505), and gives the supplier's
// 220505 row a credit opening balance of 1,000.00. In March 220505 takes
// 300.00 (type 02) and 100.00 (type 08) on credit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ledgers/gather.h"
#include "platform/output/output.h"
#include "query_fixture.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

using Lines = std::vector<std::string>;

class LedgerTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    post_in("02", {{"110505", "800123456", "D", "40.00", "08", 5, "  ", 3, "Dcto", "FEBRERO"},
                   {"220505", "800123456", "C", "40.00", "08", 5, "  ", 3, "Dcto", "FEBRERO"}});
    auto m = master();
    change(*m, "220505*-   800123456", {{"HMSALDOS", "-1000.00"}});
    change(*m, "110505*-   800123456", {{"HMSALDOS", "1000.00"}});
  }

  // Posts lines into period `mes`, the books' period put back afterwards.
  void post_in(const char* mes, const std::vector<Posted>& lines) {
    set_period(mes, 26);
    names_for_period();
    std::vector<entry::JournalLine> typed;
    for (const Posted& p : lines) typed.push_back(journal_line(p, mes));
    ASSERT_TRUE(ledgers::open_query_tables()) << mc.dump();
    const entry::PostOutcome r = entry::post(typed);
    db().close_all();
    set_period("03", 26);
    names_for_period();
    ASSERT_TRUE(r) << r.message;
  }

  static std::string file(const char* name) {
    std::ifstream f(output::find_nocase(resolve(std::string("\\VEKTORA\\VEKTXT\\") + name)), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // The file's lines as a printer puts them on paper (a carriage return
  // prints over the line; a blank leaves what is under it, a rule
  // underlines or strikes it), trailing blanks off.
  static Lines lines_of(const std::string& text) {
    Lines out;
    std::string line;
    size_t at = 0;
    for (char ch : text) {
      if (ch == '\n') {
        out.push_back(rtrim(line));
        line.clear();
        at = 0;
      } else if (ch == '\r') {
        at = 0;
      } else if (ch != '\f') {
        if (at >= line.size()) line.resize(at + 1, ' ');
        if (line[at] == ' ' || (ch != ' ' && ch != '_' && ch != '-')) line[at] = ch;
        ++at;
      }
    }
    if (!line.empty()) out.push_back(rtrim(line));
    return out;
  }
  // The first line holding `text`, or "".
  static std::string line_with(const std::string& report, const std::string& text) {
    for (const std::string& l : lines_of(report))
      if (l.find(text) != std::string::npos) return l;
    return "";
  }
  static void remove(const char* name) {
    std::filesystem::remove(output::find_nocase(resolve(std::string("\\VEKTORA\\VEKTXT\\") + name)));
  }
};

// "Continuar", the printer prompt, the chooser (title, date, destination).
const std::string kToFile = "S{Enter}{Enter}{Enter}P";

TEST_F(LedgerTest, APostingCodesLedgerRunsFromItsBalanceBeforeTheFirstPeriod) {
  struct Case {
    const char* what;
    std::string periods;
    std::string opening;  // on the first page, the file's picture
    Lines balances;       // the running balance of each line
    std::string credits;  // the total
  };
  const Case cases[] = {
      {"from period 1: the year's opening", "1{Enter}3{Enter}", "1.000,00", {"1,040.00", "1,340.00", "1,440.00"},
       "440.00"},
      {"from period 3: February is in the opening", "3{Enter}3{Enter}", "1.040,00", {"1,340.00", "1,440.00"},
       "400.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove("AUXI.TXT");
    query_to_wait("V96AUX1", kToFile + "220505{Enter}800123456{Enter}S" + c.periods);
    EXPECT_TRUE(shows("auxi.txt")) << mc.dump();  // in the viewer
    const std::string report = file("AUXI.TXT");
    const std::string opening = line_with(report, "SALDO INICIAL");
    EXPECT_NE(opening.find(c.opening), std::string::npos) << report;
    EXPECT_NE(opening.find("-"), std::string::npos) << report;  // a credit balance
    Lines balances;
    for (const std::string& l : lines_of(report))
      if (l.size() > 110 && (l.substr(0, 4) == "Dcto" || l.substr(0, 4) == "0045")) balances.push_back(trim(l.substr(102, 19)));
    ASSERT_EQ(balances.size(), c.balances.size()) << report;
    for (size_t i = 0; i < balances.size(); ++i) EXPECT_NE(balances[i].find(c.balances[i]), std::string::npos) << report;
    // The final balance is underlined: its words are joined by the rule.
    EXPECT_NE(line_with(report, "FINAL").find("-1,440.00"), std::string::npos) << report;
    EXPECT_NE(line_with(report, "TOTAL MOVIMIENTO").find(c.credits), std::string::npos) << report;
    EXPECT_NE(line_with(report, "Nit/C").find("PROVEEDOR SA"), std::string::npos) << report;
    EXPECT_NE(line_with(report, "PASIVO").find("220505"), std::string::npos) << report;
    EXPECT_NE(line_with(report, "MARZO"), "") << report;
    EXPECT_NE(line_with(report, "AUXILIAR DE SUBCTA Y TERCERO"), "") << report;
  }
}

// A ledger longer than a page: each later page's "SALDO INICIAL" is the
// balance of the last line of the page before, not one that already holds
// the page's first line.
TEST_F(LedgerTest, ALaterPageCarriesTheBalanceReachedBeforeItsFirstLine) {
  std::vector<Posted> lines;
  for (int i = 1; i <= 60; ++i) {
    lines.push_back({"220505", "800123456", "C", "1.00", "08", 100 + i});
    lines.push_back({"110505", "800123456", "D", "1.00", "08", 100 + i});
  }
  post_in("02", lines);
  remove("AUXI.TXT");
  query_to_wait("V96AUX1", kToFile + "220505{Enter}800123456{Enter}S1{Enter}3{Enter}");
  const std::string report = file("AUXI.TXT");
  size_t pages = 0;
  std::string last_balance;  // of the last detail line seen
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\f', start);
    if (end == std::string::npos) end = report.size();
    const std::string page = report.substr(start, end - start);
    start = end + 1;
    const std::string heading = line_with(page, "SALDO INICIAL");
    if (heading.size() <= 102) continue;  // what follows the last page
    ++pages;
    const std::string carried = trim(heading.substr(102, 19));
    if (pages > 1) {
      EXPECT_EQ(carried, last_balance) << "page " << pages << "\n" << report;
    }
    for (const std::string& l : lines_of(page))
      if (l.size() > 110 && l.substr(0, 4) == "Dcto") last_balance = trim(l.substr(102, 19));
  }
  EXPECT_GE(pages, 2u) << report;
}

TEST_F(LedgerTest, APostingCodeWithoutARowStartsAtZeroWithItsMonthHeadings) {
  remove("AUXI.TXT");
  query_to_wait("V96AUX1", kToFile + "240801{Enter}800123456{Enter}S2{Enter}3{Enter}");
  const std::string report = file("AUXI.TXT");
  EXPECT_NE(line_with(report, "SALDO INICIAL").find("0,00"), std::string::npos) << report;
  EXPECT_NE(line_with(report, "FEBRERO"), "") << report;
  EXPECT_NE(line_with(report, "MARZO"), "") << report;
  EXPECT_NE(line_with(report, "TOTAL MOVIMIENTO").find(".00"), std::string::npos) << report;
}

TEST_F(LedgerTest, TheLedgerEndsOnAShortCodeAZeroOrMissingThirdPartyOrNo) {
  struct Case {
    const char* what;
    std::string keys;
  };
  const Case cases[] = {
      {"a code of 4", "2205{Enter}"},
      {"third party 0", "220505{Enter}0{Enter}"},
      {"a third party not on file: the tone", "220505{Enter}77{Enter}{Enter}"},
      {"Continuar No", "220505{Enter}800123456{Enter}N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove("AUXI.TXT");
    query("V96AUX1", kToFile + c.keys);
    EXPECT_EQ(file("AUXI.TXT"), "");
  }
}

TEST_F(LedgerTest, TheKeyIStopsTheListing) {
  remove("AUXI.TXT");
  query("V96AUX1", kToFile + "220505{Enter}800123456{Enter}S1{Enter}3{Enter}I");
  EXPECT_NE(file("AUXI.TXT").find(std::string("REPORTE CANCELADO")), std::string::npos) << file("AUXI.TXT");
}

TEST_F(LedgerTest, TheWorkbookHoldsTheLinesTheirRunningBalanceAndTheTotals) {
  if (!have_tool("soffice")) GTEST_SKIP() << "soffice is not installed";
  query("V96AUX1", "S{Enter}{Enter}{Enter}E220505{Enter}800123456{Enter}S1{Enter}3{Enter}{Enter}");
  const std::string path = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\AUXI.XLSX"));
  ASSERT_TRUE(std::filesystem::exists(path)) << mc.dump();
  auto sheets = workbook_as_csv(path, std::filesystem::path(path).parent_path().string() + "/perfil");
  ASSERT_EQ(sheets.size(), 1u);
  const auto& rows = sheets.begin()->second;
  // A cell as the CSV gives it: texts unquoted, numbers as plain values.
  auto cell = [&](size_t r, size_t c) {
    std::string v = r < rows.size() && c < rows[r].size() ? rows[r][c] : std::string();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  };
  EXPECT_EQ(cell(1, 3), "AUXILIAR DE SUBCTA Y TERCERO");
  EXPECT_NE(cell(5, 0).find("220505"), std::string::npos);
  EXPECT_NE(cell(6, 0).find("PROVEEDOR SA"), std::string::npos);
  EXPECT_EQ(cell(8, 0), "DCT1");
  EXPECT_EQ(cell(9, 7), "SDO INICIAL");
  EXPECT_EQ(cell(9, 8), "-1000");
  // February's line, then March's two in the month's order.
  EXPECT_EQ(cell(10, 3), "FEBRERO");
  EXPECT_EQ(cell(10, 4), "02/03/2026");
  EXPECT_EQ(cell(10, 7), "40");
  EXPECT_EQ(cell(10, 8), "-1040");
  EXPECT_EQ(cell(12, 8), "-1440");
  EXPECT_EQ(cell(15, 3), "TOTAL MOVIMIENTO");
  EXPECT_EQ(cell(15, 7), "440");
}

// ---- a month of the range held by another workstation -------------------------------------------

// Held exclusively: the lock message on the screen before anything is
// written, no report file (nor one carrying the message). Under a station's
// file lock only (it is posting): the month is read without the lock, the
// report the same as when the month is free.
TEST_F(LedgerTest, TheLedgersWithAMonthOfTheRangeHeldElsewhere) {
  struct Case {
    const char* what;
    const char* routine;
    std::string keys;
    const char* file;
    bool same_bytes;  // a workbook carries the time it was written
  };
  const Case cases[] = {
      {"a posting code to the file", "V96AUX1", kToFile + "220505{Enter}800123456{Enter}S1{Enter}3{Enter}", "AUXI.TXT",
       true},
      {"a posting code to the workbook", "V96AUX1",
       "S{Enter}{Enter}{Enter}E220505{Enter}800123456{Enter}S1{Enter}3{Enter}", "AUXI.XLSX", false},
      {"a level to the file", "V96AUX2", "S{Enter}{Enter}{Enter}PD220505{Enter}1{Enter}3{Enter}A", "AUNI.TXT", true},
  };
  const std::string february = tree.path(ledgers::month_file(2) + ".DBF");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove(c.file);
    query_to_wait(c.routine, c.keys);
    const std::string free = file(c.file);
    ASSERT_NE(free, "") << mc.dump();
    {
      auto posting = table::Table::open(february, table::OpenMode::Shared);
      ASSERT_TRUE(posting && posting->lock_file());
      remove(c.file);
      query_to_wait(c.routine, c.keys);
      const std::string read = file(c.file);
      EXPECT_FALSE(shows("Fichero Bloqueado")) << mc.dump();
      if (c.same_bytes)
        EXPECT_EQ(read, free);
      else
        EXPECT_NE(read, "") << mc.dump();
    }
    auto exclusive = table::Table::open(february, table::OpenMode::Exclusive);
    ASSERT_TRUE(exclusive);
    remove(c.file);
    query_to_wait(c.routine, c.keys);
    EXPECT_TRUE(shows("Fichero Bloqueado")) << mc.dump();
    // The message taken, the ledger ends without a file.
    query(c.routine, c.keys + "{Enter}");
    EXPECT_EQ(file(c.file), "") << file(c.file);
  }
}

// ---- by level -------------------------------------------------------------------------------------

TEST_F(LedgerTest, ALevelsLedgerTakesEveryThirdPartyUnderItsCode) {
  remove("AUNI.TXT");
  query_to_wait("V96AUX2", "S{Enter}{Enter}{Enter}PD220505{Enter}2{Enter}3{Enter}A");
  const std::string report = file("AUNI.TXT");
  EXPECT_NE(line_with(report, "AUXILIAR DE SUBCTA"), "") << report;
  EXPECT_NE(line_with(report, "Febrero A Marzo DE 2026"), "") << report;
  EXPECT_NE(line_with(report, " /2205 ").find("2 "), std::string::npos) << report;
  Lines codes;
  for (const std::string& l : lines_of(report))
    if (l.size() > 120 && l.substr(0, 6) == "220505") codes.push_back(trim(l.substr(113, 18)));
  // From the title row's balance (0: the openings are on posting rows) less 40, 300, 100.
  EXPECT_EQ(codes, (Lines{"-40.00", "-340.00", "-440.00"})) << report;
  EXPECT_NE(line_with(report, "TOTAL MOVIMIENTO").find("440.00"), std::string::npos) << report;
}

TEST_F(LedgerTest, ALevelsLedgerNeedsTheCodesOwnTitleRow) {
  struct Case {
    const char* what;
    std::string keys;
    const char* says;
  };
  const Case cases[] = {
      {"a sub-account without its title row", "D110599{Enter}2{Enter}3{Enter}A{Enter}", "Código no existe"},
      {"a code shorter than its level", "D1105{Enter}{wait:8}", "Código inválido"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove("AUNI.TXT");
    query("V96AUX2", "S{Enter}{Enter}{Enter}P" + c.keys);
    EXPECT_TRUE(shows(to_utf8(L(c.says)))) << mc.dump();
    EXPECT_EQ(file("AUNI.TXT"), "");
  }
}

TEST_F(LedgerTest, TheKeyCStopsTheLevelsLedgerAndCancelEndsIt) {
  remove("AUNI.TXT");
  query("V96AUX2", "S{Enter}{Enter}{Enter}PA2{Enter}1{Enter}3{Enter}AC");
  EXPECT_NE(file("AUNI.TXT").find(std::string("REPORTE CANCELADO")), std::string::npos) << file("AUNI.TXT");
  remove("AUNI.TXT");
  query("V96AUX2", "S{Enter}{Enter}{Enter}PA2{Enter}1{Enter}3{Enter}C");
  EXPECT_EQ(file("AUNI.TXT"), "");
  query("V96AUX2", "S{Enter}{Enter}{Enter}PS");
  EXPECT_EQ(file("AUNI.TXT"), "");
}

// ---- a third party's ledgers ------------------------------------------------------------------------

// Third party 800123456, "Continuar", the periods, the chooser (title,
// date, Pantalla).
std::string third_keys(const std::string& third, const std::string& periods) {
  return "S" + third + "{Enter}S" + periods + "{Enter}{Enter}P";
}

TEST_F(LedgerTest, AThirdPartysLedgerGroupsItsLinesByPostingCode) {
  remove("AUXI.TXT");
  query_to_wait("V96AUX3", third_keys("800123456", "1{Enter}3{Enter}"));
  const std::string report = file("AUXI.TXT");
  // Three groups in code order, each from its own opening balance.
  Lines groups, totals;
  for (const std::string& l : lines_of(report)) {
    if (l.find("SALDO INICIAL") != std::string::npos)
      groups.push_back(trim(l.substr(0, 9)) + " " + trim(l.substr(l.find("SALDO INICIAL") + 13)));
    if (l.find("TOTAL ") != std::string::npos && l.find("*-") != std::string::npos)
      totals.push_back(trim(l.substr(35, 35)) + " " + trim(l.substr(70, 18)) + " " + trim(l.substr(88, 18)));
  }
  EXPECT_EQ(groups, (Lines{"110505 1,000.00", "11100501 0.00", "220505 -1,000.00"})) << report;
  EXPECT_EQ(totals, (Lines{"TOTAL 110505*-   800123456 140.00 0.00", "TOTAL 11100501*- 800123456 300.00 0.00",
                           "TOTAL 220505*-   800123456 0.00 440.00"}))
      << report;
  EXPECT_NE(line_with(report, "TOTAL MOVIMIENTO DEL MES").find("440.00"), std::string::npos) << report;
  EXPECT_NE(line_with(report, "ENERO A MARZO DE 2026"), "") << report;
  EXPECT_NE(line_with(report, "800123456 PROVEEDOR SA"), "") << report;
  // The chain of the group's titles heads it.
  EXPECT_NE(line_with(report, " /110505 "), "") << report;
  // The running balance of 220505: -1,040 in February, then -1,340 and -1,440.
  EXPECT_NE(line_with(report, "FEBRERO").find("1,040.00"), std::string::npos) << report;
  EXPECT_EQ(st().MES, "03");
}

TEST_F(LedgerTest, AThirdPartyWithoutLinesInTheRangeGetsTheHeadingAndZeroTotals) {
  remove("AUXI.TXT");
  query_to_wait("V96AUX3", third_keys("12", "1{Enter}2{Enter}"));
  const std::string report = file("AUXI.TXT");
  EXPECT_NE(line_with(report, "AUXILIAR TERCERO MOVIMIENTO"), "") << report;
  EXPECT_NE(line_with(report, "TOTAL MOVIMIENTO DEL MES").find(".00"), std::string::npos) << report;
  EXPECT_EQ(line_with(report, "SALDO INICIAL"), "") << report;
}

TEST_F(LedgerTest, AThirdPartysLedgerRunsInAMonthClosedForCapture) {
  {
    auto flags = table::Table::open(tree.path(st().HCII + ".DBF"), table::OpenMode::Exclusive);
    ASSERT_TRUE(flags);
    flags->go_top();
    flags->put("VEKES03", "N");
    flags->commit();
  }
  remove("AUXI.TXT");
  query_to_wait("V96AUX3", third_keys("800123456", "3{Enter}3{Enter}"));
  EXPECT_NE(line_with(file("AUXI.TXT"), "TOTAL MOVIMIENTO DEL MES").find("400.00"), std::string::npos)
      << mc.dump();
}

TEST_F(LedgerTest, AfterAThirdPartysLedgerThePeriodIsTheOneChosenWhateverTheWayOut) {
  struct Case {
    const char* what;
    std::string keys;
  };
  const Case cases[] = {
      {"the key I", third_keys("800123456", "1{Enter}3{Enter}") + "I"},
      {"Continuar No", "S800123456{Enter}N"},
      {"third party 0", "S0{Enter}"},
      {"a third party not on file", "S77{Enter}{Enter}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    query("V96AUX3", c.keys);
    EXPECT_EQ(st().MES, "03");
    EXPECT_EQ(st().HMOV.substr(st().HMOV.size() - 2), "03");
    EXPECT_EQ(st().VEKA, "2026");  // the year whole, as every heading prints it
  }
  // The next report's heading: the third party's balances.
  remove("AUXI.TXT");
  query_to_wait("V96AUX4", "S{Enter}{Enter}{Enter}P800123456{Enter}A");
  EXPECT_NE(line_with(file("AUXI.TXT"), "MARZO DE 2026"), "") << file("AUXI.TXT");
  // The month file held by another workstation: the lock message.
  auto exclusive = table::Table::open(tree.path(st().HMOV + ".DBF"), table::OpenMode::Exclusive);
  ASSERT_TRUE(exclusive);
  query_to_wait("V96AUX3", "S");
  EXPECT_TRUE(shows("Fichero Bloqueado")) << mc.dump();
  EXPECT_EQ(st().MES, "03");
}

TEST_F(LedgerTest, AThirdPartysBalancesInNameOrCodeOrder) {
  struct Case {
    const char* what;
    std::string keys;
    Lines rows;  // code and balance
  };
  const Case cases[] = {
      {"by name: the posting rows carry the third party's name", "A",
       {"110505*-  800123456 1,140.00", "11100501  800123456 300.00", "220505*-  800123456 -1,440.00"}},
      {"by code", "N", {"110505*-  800123456 1,140.00", "11100501  800123456 300.00", "220505*-  800123456 -1,440.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove("AUXI.TXT");
    query_to_wait("V96AUX4", "S{Enter}{Enter}{Enter}P800123456{Enter}" + c.keys);
    const std::string report = file("AUXI.TXT");
    Lines rows;
    for (const std::string& l : lines_of(report))
      if (l.size() > 80 && l.find("800123456") == 11) rows.push_back(trim(l.substr(1, 20)) + " " + trim(l.substr(75)));
    EXPECT_EQ(rows, c.rows) << report;
  }
  remove("AUXI.TXT");
  query_to_wait("V96AUX4", "S{Enter}{Enter}{Enter}P55{Enter}A");
  EXPECT_NE(line_with(file("AUXI.TXT"), "P A R C I A L E S"), "") << file("AUXI.TXT");
}

}  // namespace
}  // namespace vek::test

namespace vek::test {
namespace {

// ---- the balance of auxiliaries -----------------------------------------------------------------

class BalanceOfAuxiliaries : public LedgerTest {
 protected:
  // "TOTAL <group>" lines as "group debits credits".
  static Lines group_totals(const std::string& report, int at) {
    Lines out;
    for (const std::string& l : lines_of(report))
      if (l.size() > 35 && l.compare(35, 6, "TOTAL ") == 0)
        out.push_back(trim(l.substr(41, static_cast<size_t>(at) - 41)) + " " + trim(l.substr(at, 18)) + " " +
                      trim(l.substr(static_cast<size_t>(at) + 18, 18)));
    return out;
  }
};

// "Continuar", the chooser (title, date, destination).
const std::string kBalance = "S{Enter}{Enter}{Enter}";

TEST_F(BalanceOfAuxiliaries, ByCodeRangeEachGroupFromItsTitlesBalance) {
  remove("BALANCE.TXT");
  query_to_wait("V96BALD", kBalance + "P110505{Enter}240801{Enter}3{Enter}3{Enter}A");
  const std::string report = file("BALANCE.TXT");
  // Groups by sub-account or auxiliary, every third party together; the
  // last one's totals at the same columns as the others'.
  EXPECT_EQ(group_totals(report, 71), (Lines{"110505 350.50 0.00", "11100501 300.00 0.00", "220505 0.00 400.00",
                                             "240801* 0.00 250.50"}))
      << report;
  // 110505 opens with February's 40.00 and runs through March's lines.
  EXPECT_NE(line_with(report, "SALDO INICIAL").find("40.00"), std::string::npos) << report;
  EXPECT_NE(line_with(report, "PROVEEDOR SA").find("Mr.10/26"), std::string::npos) << report;
  EXPECT_NE(line_with(report, "TOTAL MOVIMIENTO").find("650.50"), std::string::npos) << report;
  EXPECT_NE(line_with(report, "Inicial:").find("110505"), std::string::npos) << report;
  EXPECT_NE(line_with(report, "Inicial:").find("240801"), std::string::npos) << report;
  EXPECT_NE(line_with(report, "Nombre Archivo  : BALANCE.TXT"), "") << report;
}

TEST_F(BalanceOfAuxiliaries, ASubAccountMovedOnlyBeforeTheRangeGetsAGroupWithoutMovement) {
  {
    auto m = master();
    add(*m, {{"HMCODIGO", "240805*"}, {"HMCUENTA", "IVA DESCONTABLE"}, {"HMD", "S"}, {"HMB", "S"}});
  }
  post_in("02", {{"240805", "12", "D", "5.00", "08", 9, "  ", 4, "Dcto", "IVA"},
                 {"240801", "12", "C", "5.00", "08", 9, "  ", 4, "Dcto", "IVA"}});
  remove("BALANCE.TXT");
  query_to_wait("V96BALD", kBalance + "P240801{Enter}240805{Enter}3{Enter}3{Enter}A");
  const std::string report = file("BALANCE.TXT");
  EXPECT_EQ(group_totals(report, 71), (Lines{"240801 0.00 250.50", "240805* 0.00 0.00"})) << report;
  // Its closing dashes strike through the words on the same row.
  EXPECT_NE(line_with(report, "SIN-MOVIMIENTO"), "") << report;
  // Its heading carries the balance it reached in February.
  Lines openings;
  for (const std::string& l : lines_of(report))
    if (l.find("SALDO INICIAL") != std::string::npos) openings.push_back(trim(l.substr(107)));
  EXPECT_EQ(openings, (Lines{"-5.00", "5.00"})) << report;
}

TEST_F(BalanceOfAuxiliaries, AuxiliariesOfOneSubAccountAreEachOneGroup) {
  {
    auto m = master();
    add(*m, {{"HMCODIGO", "11100502*"}, {"HMCUENTA", "BANCO POPULAR"}, {"HMD", "S"}, {"HMB", "S"}});
  }
  post({{"11100502", "800123456", "D", "7.00", "04", 4, "  ", 11, "Dcto", "CONSIGNA"},
        {"220505", "800123456", "C", "7.00", "04", 4, "  ", 11, "Dcto", "CONSIGNA"}});
  post({{"11100501", "800123456", "D", "8.00", "08", 6, "  ", 11, "Dcto", "NOTA"},
        {"220505", "800123456", "C", "8.00", "08", 6, "  ", 11, "Dcto", "NOTA"}});
  struct Case {
    const char* what;
    std::string range;
    Lines totals;
  };
  const Case cases[] = {
      {"a 6-digit range over the auxiliaries", "111005{Enter}111005{Enter}",
       {"11100501 308.00 0.00", "11100502* 7.00 0.00"}},
      {"an 8-digit range: no placeholder from the sub-account's title", "11100501{Enter}11100599{Enter}",
       {"11100501 308.00 0.00", "11100502* 7.00 0.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove("BALANCE.TXT");
    query_to_wait("V96BALD", kBalance + "P" + c.range + "3{Enter}3{Enter}A");
    const std::string report = file("BALANCE.TXT");
    EXPECT_EQ(group_totals(report, 71), c.totals) << report;
    EXPECT_EQ(line_with(report, "SIN-MOVIMIENTO"), "") << report;
  }
}

TEST_F(BalanceOfAuxiliaries, ByPostingCodeForOneThirdParty) {
  remove("BALANCE.TXT");
  query_to_wait("V96BALM", kBalance + "PA800123456{Enter}1{Enter}3{Enter}A");
  const std::string report = file("BALANCE.TXT");
  EXPECT_EQ(group_totals(report, 70), (Lines{"110505*-   800123456 140.00 0.00", "11100501*- 800123456 300.00 0.00",
                                             "220505*-   800123456* 0.00 440.00"}))
      << report;
  Lines openings;
  for (const std::string& l : lines_of(report))
    if (l.find("SALDO INICIAL") != std::string::npos) openings.push_back(trim(l.substr(106)));
  EXPECT_EQ(openings, (Lines{"1,000.00", "0.00", "-1,000.00"})) << report;
  EXPECT_NE(line_with(report, "Inicial:").find("110505*-   800123456"), std::string::npos) << report;
  EXPECT_NE(line_with(report, "Inicial:").find("220505*-   800123456"), std::string::npos) << report;
  EXPECT_NE(line_with(report, "FEBRERO").find("Feb.03/2026"), std::string::npos) << report;
}

// The listing by posting code kept byte for byte: several codes (a
// sub-account's and an auxiliary's), three months whose dates do not sort
// as their months do in the key, lines of one voucher with the same key
// (kept in the order they were posted), the whole run and one third party.
TEST_F(BalanceOfAuxiliaries, ByPostingCodeTheReportFileIsKeptByteForByte) {
  post_in("01", {{"110505", "12", "D", "5.00", "08", 9, "  ", 20, "Dcto", "ZETA EN ENERO"},
                 {"110505", "12", "D", "6.00", "08", 9, "  ", 20, "Dcto", "ALFA EN ENERO"},
                 {"110505", "12", "D", "7.00", "08", 9, "  ", 20, "Dcto", "MEDIO EN ENERO"},
                 {"240801", "12", "C", "18.00", "08", 9, "  ", 20, "Dcto", "IVA ENERO"}});
  post_in("01", {{"11100501", "800123456", "D", "9.00", "02", 2, "  ", 2, "0044", "RECIBO ENERO"},
                 {"220505", "800123456", "C", "9.00", "02", 2, "  ", 2, "0044", "RECIBO ENERO"}});
  post_in("02", {{"110505", "12", "D", "1.00", "08", 6, "  ", 28, "Dcto", "FEBRERO TARDE"},
                 {"240801", "12", "C", "1.00", "08", 6, "  ", 28, "Dcto", "FEBRERO TARDE"}});
  post({{"110505", "12", "D", "2.00", "08", 8, "  ", 1, "Dcto", "SEGUNDA"},
        {"110505", "12", "D", "3.00", "08", 8, "  ", 1, "Dcto", "PRIMERA"},
        {"240801", "12", "C", "5.00", "08", 8, "  ", 1, "Dcto", "IVA MARZO"}});
  struct Case {
    const char* what;
    std::string keys;
    const char* expected;  // tests/ledgers/data/
  };
  const Case cases[] = {
      {"every posting code, 1-3", "PB1{Enter}3{Enter}A", "balance_by_posting_code.txt"},
      {"every posting code, 2-3", "PB2{Enter}3{Enter}A", "balance_by_posting_code_2_3.txt"},
      {"one third party, 1-3", "PA12{Enter}1{Enter}3{Enter}A", "balance_by_posting_code_12.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    remove("BALANCE.TXT");
    query_to_wait("V96BALM", kBalance + c.keys);
    const std::string report = file("BALANCE.TXT");
    const std::string path = std::string(VEK_SOURCE_DIR) + "/tests/ledgers/data/" + c.expected;
    if (std::getenv("VEK_WRITE_EXPECTED")) std::ofstream(path, std::ios::binary) << report;
    std::ifstream in(path, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(expected.empty()) << path;
    EXPECT_EQ(report, expected) << report;
  }
}

TEST_F(BalanceOfAuxiliaries, ByPostingCodeAMonthHeldElsewhere) {
  const std::string february = tree.path(st().HMOV.substr(0, st().HMOV.size() - 2) + "02.DBF");
  const std::string keys = kBalance + "PB1{Enter}3{Enter}A";
  remove("BALANCE.TXT");
  query_to_wait("V96BALM", keys);
  const std::string free = file("BALANCE.TXT");
  ASSERT_NE(line_with(free, "FEBRERO"), "") << free;
  {
    // A station posting in February: the month is read without its lock,
    // the same report.
    auto posting = table::Table::open(february, table::OpenMode::Shared);
    ASSERT_TRUE(posting && posting->lock_file());
    remove("BALANCE.TXT");
    query_to_wait("V96BALM", keys);
    EXPECT_EQ(file("BALANCE.TXT"), free);
  }
  // February held exclusively by another workstation: the lock message and
  // no report.
  auto exclusive = table::Table::open(february, table::OpenMode::Exclusive);
  ASSERT_TRUE(exclusive);
  remove("BALANCE.TXT");
  query_to_wait("V96BALM", keys);
  EXPECT_TRUE(shows("Fichero Bloqueado")) << mc.dump();
  EXPECT_EQ(file("BALANCE.TXT"), "");
}

TEST_F(BalanceOfAuxiliaries, AThirdPartyWithoutLinesPrintsTheHeadingAndZeroTotals) {
  remove("BALANCE.TXT");
  query_to_wait("V96BALM", kBalance + "PA55{Enter}1{Enter}3{Enter}A");
  const std::string report = file("BALANCE.TXT");
  EXPECT_NE(line_with(report, "BALANCE DE AUXILIARES"), "") << report;
  EXPECT_NE(line_with(report, "TOTAL MOVIMIENTO").find(".00"), std::string::npos) << report;
  EXPECT_EQ(group_totals(report, 70), Lines{}) << report;
}

TEST_F(BalanceOfAuxiliaries, TheCancelKeysAndChoices) {
  remove("BALANCE.TXT");
  query("V96BALD", kBalance + "P110505{Enter}240801{Enter}3{Enter}3{Enter}AI");
  EXPECT_NE(file("BALANCE.TXT").find("REPORTE CANCELADO"), std::string::npos) << file("BALANCE.TXT");
  remove("BALANCE.TXT");
  query("V96BALD", kBalance + "P110505{Enter}240801{Enter}3{Enter}3{Enter}C");
  query("V96BALM", kBalance + "PS");
  EXPECT_EQ(file("BALANCE.TXT"), "");
}

TEST_F(BalanceOfAuxiliaries, TheWorkbookReadsBack) {
  if (!have_tool("soffice")) GTEST_SKIP() << "soffice is not installed";
  query("V96BALD", kBalance + "E110505{Enter}110505{Enter}3{Enter}3{Enter}A{Enter}");
  const std::string path = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\BALANCE.XLSX"));
  ASSERT_TRUE(std::filesystem::exists(path)) << mc.dump();
  auto sheets = workbook_as_csv(path, std::filesystem::path(path).parent_path().string() + "/perfil");
  ASSERT_EQ(sheets.size(), 1u);
  const auto& rows = sheets.begin()->second;
  // A cell as the CSV gives it: texts unquoted, numbers as plain values.
  auto cell = [&](size_t r, size_t c) {
    std::string v = r < rows.size() && c < rows[r].size() ? rows[r][c] : std::string();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  };
  EXPECT_EQ(cell(5, 1), "Filtro Inicial:   110505    Filtro Final:   110505");
  EXPECT_EQ(cell(7, 0), "TERCERO");
  EXPECT_NE(cell(8, 0).find("110505"), std::string::npos);
  EXPECT_EQ(cell(9, 7), "SDO INICIAL");
  EXPECT_EQ(cell(9, 8), "40");
  // March: the supplier's payment (type 08) and the invoice to 12 (type 01),
  // by third party.
  EXPECT_EQ(cell(10, 0), "12");
  EXPECT_EQ(cell(10, 3), "Mar.12/26");
  EXPECT_EQ(cell(10, 8), "290.5");
  EXPECT_EQ(cell(11, 1), "PROVEEDOR SA");
  EXPECT_EQ(cell(11, 8), "390.5");
  EXPECT_EQ(cell(13, 3), "TOTAL CUENTA");
  EXPECT_EQ(cell(13, 6), "350.5");
  EXPECT_EQ(cell(16, 2), "TOTAL MOVIMIENTO");
  EXPECT_EQ(cell(16, 6), "350.5");
}

}  // namespace
}  // namespace vek::test
