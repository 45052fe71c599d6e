// The cost-centre ledgers run from their menu routines on the centre
// fixture: the auxiliary ledger of every centre (V96CS08) and the ledger of
// one centre, account and third party (V96CS06).
#include <filesystem>
#include <sstream>

#include "centre_fixture.h"
#include "ledgers/gather.h"

namespace vek::test {
namespace {

using Lines = std::vector<std::string>;

class CentreLedgers : public CentreTest {
 protected:
  // Lines of the file holding `text`.
  Lines with(const std::string& file, const std::string& text) {
    Lines out;
    for (const std::string& l : page(file))
      if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  std::string first_with(const std::string& file, const std::string& text) {
    const Lines l = with(file, text);
    return l.empty() ? "" : l.front();
  }
  // The codes printed from row 7 down (22 columns), in order.
  Lines codes(const std::string& file) {
    const Lines p = page(file);
    Lines out;
    for (size_t i = 7; i < p.size(); ++i) {
      if (p[i].find("Archivo:") != std::string::npos) break;
      if (p[i].size() > 2 && p[i][2] != ' ') out.push_back(trim(p[i].substr(2, 22)));
    }
    return out;
  }
  // `n` March instalments of 1.00 to centre 10, 510506, third party A.
  void post_quotas(int n) {
    std::vector<CentreLine> lines;
    for (int i = 0; i < n; ++i) {
      lines.push_back({"510506", kA, "D", "1.00", "10", "CUOTA " + std::to_string(i), 9, 21});
      lines.push_back({"110505", kA, "C", "1.00", "", "CUOTA " + std::to_string(i), 9, 21});
    }
    post_in("03", lines);
  }
  void remove(const std::string& file) {
    std::filesystem::remove(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\" + file + ".TXT")));
  }
};

// "Continuar", the heading and the destination (no printer prompt).
const std::string kLedger = "S{Enter}{Enter}P";
// The range's four fields as proposed, then the final period.
std::string whole_range(const std::string& final_period) {
  return "{Enter}{Enter}{Enter}{Enter}" + final_period + "{Enter}A";
}

std::string amounts_row(const std::string& code, const std::string& name, const char* before, const char* debits,
                        const char* credits, const char* after) {
  return row({{1, code}, {24, name}, {60, digs(before)}, {79, digs(debits)}, {98, digs(credits)}, {117, digs(after)}});
}

// From March to May: the rows' amounts cover the periods listed and their
// lines are those of March to May, not January's nor June's.
TEST_F(CentreLedgers, AuxiliaryLedgerCoversItsRange) {
  post_in("05", {{"510506", kA, "D", "10.00", "10", "SUELDOS MAYO", 6, 15}, {"110505", kA, "C", "10.00", "", "SUELDOS MAYO", 6, 15}});
  post_in("06", {{"510506", kA, "D", "7.00", "10", "SUELDOS JUNIO", 7, 15}, {"110505", kA, "C", "7.00", "", "SUELDOS JUNIO", 7, 15}});
  struct Case {
    const char* final_period;
    const char* debits;
    const char* after;
    Lines details;  // the journal lines listed, by their detail
  };
  const Case cases[] = {
      {"03", "100.00", "400.00", {"SUELDOS MARZO"}},
      {"05", "110.00", "410.00", {"SUELDOS MARZO", "SUELDOS MAYO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.final_period);
    run("V96CS08", kLedger + whole_range(c.final_period) + kReport + "{Esc}");
    EXPECT_EQ(first_with("CS08", "ZAPATA"), amounts_row("10.510506-   800123456", "ZAPATA LTDA", "300.00", c.debits, "0.00", c.after))
        << report("CS08");
    Lines details;
    for (const char* d : {"SUELDOS ENERO", "SUELDOS MARZO", "SUELDOS MAYO", "SUELDOS JUNIO", "ANTICIPO"})
      if (!with("CS08", d).empty()) details.push_back(d);
    EXPECT_EQ(details, c.details) << report("CS08");
    // The cancelled third party has no balance: neither it nor its lines.
    EXPECT_EQ(first_with("CS08", "ALVAREZ S.A.").find("10.510506"), std::string::npos) << report("CS08");
  }
  const std::string line = first_with("CS08", "SUELDOS MAYO");
  EXPECT_EQ(line, row({{10, "Dcto"}, {15, "    6"}, {21, "SUELDOS MAYO"}, {58, "May.15/2026"}, {70, "08"},
                       {79, digs("10.00")}, {98, digs("0.00")}, {120, "   5"}}))
      << report("CS08");
  EXPECT_EQ(first_with("CS08", "MARZO A MAYO"), row({{1, "Reporte "}, {10, "15/03/2026"}, {(69 - 20) / 2, "MARZO A MAYO DE 2026"}}));
}

// A range narrower than everything keeps its posting rows, their lines and
// the titles above them.
TEST_F(CentreLedgers, AuxiliaryLedgerKeepsTheCodeRange) {
  run("V96CS08", kLedger + "510506{Enter}800123456{Enter}510506{Enter}800123456{Enter}" + "03{Enter}A" + kReport + "{Esc}");
  EXPECT_EQ(codes("CS08"), (Lines{"1", "10", "10.5", "10.51", "10.5105", "10.510506", "10.510506-   800123456"}))
      << report("CS08");
  EXPECT_EQ(with("CS08", "SUELDOS MARZO").size(), 1u) << report("CS08");
  run("V96CS08", kLedger + "51059501{Enter}{Enter}51059501{Enter}{Enter}" + "03{Enter}A" + kReport + "{Esc}");
  EXPECT_EQ(codes("CS08"), (Lines{"2", "20.5", "20.51", "20.5105", "20.510595", "20.51059501", "20.51059501- 900111222"}))
      << report("CS08");
}

// In the closing period the ledger runs to period 13: its columns and lines.
TEST_F(CentreLedgers, AuxiliaryLedgerOfTheClosing) {
  at_period("13");
  run("V96CS08", kLedger + whole_range("13") + kReport + "{Esc}");
  EXPECT_EQ(first_with("CS08", "ALVAREZ"),
            amounts_row("20.51059501- 900111222", "ALVAREZ S.A.", "200.00", "0.00", "20.00", "180.00"))
      << report("CS08");
  EXPECT_EQ(with("CS08", "AJUSTE CIERRE").size(), 1u) << report("CS08");
  EXPECT_TRUE(with("CS08", "SUELDOS MARZO").empty()) << report("CS08");
  EXPECT_FALSE(with("CS08", "IC.CIERRE A DIC.CIERRE DE 2026").empty()) << report("CS08");
}

// A third party with more lines than a page holds: the page breaks before
// its foot, between journal lines, and the next page opens with its heading.
TEST_F(CentreLedgers, AuxiliaryLedgerBreaksBetweenJournalLines) {
  post_quotas(50);
  run("V96CS08", kLedger + whole_range("03") + kReport + "{Esc}");
  const Lines p = page("CS08");
  ASSERT_GT(p.size(), 60u) << report("CS08");
  EXPECT_NE(p[58], "") << report("CS08");
  EXPECT_EQ(trim(p[59]), "VEK") << report("CS08");
  EXPECT_NE(p[63].find(L("Pág    2")), std::string::npos) << report("CS08");
  EXPECT_NE(p[58].find("CUOTA"), std::string::npos) << report("CS08");
  EXPECT_NE(p[67].find("CUOTA"), std::string::npos) << report("CS08");
  EXPECT_EQ(with("CS08", "CUOTA").size(), 50u) << report("CS08");
}

// April to June: from the balance at the end of March, each month's name
// (and its rule when it has no lines), the totals and the final balance.
TEST_F(CentreLedgers, LedgerOfOneThirdPartyOverMonths) {
  post_in("05", {{"51059501", kB, "D", "30.00", "20", "GASTOS MAYO", 8, 12}, {"110505", kB, "C", "30.00", "", "GASTOS MAYO", 8, 12}});
  run("V96CS06", kLedger + "2051059501{Enter}900111222{Enter}S" + "4{Enter}6{Enter}" + kReport + "{Esc}");
  const Lines p = page("AUXI");
  EXPECT_EQ(first_with("AUXI", "ABRIL A JUNIO"), row({{1, ""}, {(69 - 21) / 2, "ABRIL A JUNIO DE 2026"}})) << report("AUXI");
  EXPECT_EQ(first_with("AUXI", "Nit/C"), row({{0, L("Nit/Céd/Cód=") + " 900111222 ALVAREZ S.A."}})) << report("AUXI");
  EXPECT_NE(first_with("AUXI", "SALDO INICIAL").find("200.00"), std::string::npos) << report("AUXI");
  for (const char* month : {"ABRIL", "MAYO", "JUNIO"}) EXPECT_FALSE(with("AUXI", month).empty()) << month << report("AUXI");
  // The month's last line is underlined: its blanks print as the rule.
  const std::string line = first_with("AUXI", "GASTOS_MAYO");
  EXPECT_NE(line.find("12/05/2026"), std::string::npos) << report("AUXI");
  EXPECT_NE(line.find("230.00"), std::string::npos) << report("AUXI");
  EXPECT_NE(first_with("AUXI", "TOTAL MOVIMIENTO").find("30.00"), std::string::npos) << report("AUXI");
  EXPECT_NE(first_with("AUXI", "SALDO_FINAL").find("230.00"), std::string::npos) << report("AUXI");
}

// A month longer than a page: the next page opens with the balance carried
// to it, the last running balance of the page before, not one that already
// holds the first line printed under it.
TEST_F(CentreLedgers, LedgerCarriesTheBalanceToTheNextPage) {
  post_quotas(60);
  run("V96CS06", kLedger + "10510506{Enter}800123456{Enter}S" + "1{Enter}3{Enter}" + kReport + "{Esc}");
  auto words = [](const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string x; in >> x;) w.push_back(x);
    return w;
  };
  std::vector<std::string> carried, last_running;
  std::string running;
  for (const std::string& line : page("AUXI")) {
    const auto w = words(line);
    if (line.find("SALDO INICIAL") != std::string::npos && !w.empty()) {
      carried.push_back(w.back());
      last_running.push_back(running);
    } else if (line.find("CUOTA") != std::string::npos && w.size() > 3) {
      running = w[w.size() - 2];
    }
  }
  ASSERT_GE(carried.size(), 2u) << report("AUXI");
  for (size_t i = 1; i < carried.size(); ++i) EXPECT_EQ(carried[i], last_running[i]) << i << report("AUXI");
}

// A key without a cost-centre row: opening 0, the third party's own name.
TEST_F(CentreLedgers, LedgerWithoutACentreRowNamesTheThirdParty) {
  run("V96CS06", kLedger + "20510506{Enter}800123456{Enter}S" + "1{Enter}3{Enter}" + kReport + "{Esc}");
  EXPECT_EQ(first_with("AUXI", "Nit/C"), row({{0, L("Nit/Céd/Cód=") + " 800123456 ZAPATA LTDA"}})) << report("AUXI");
  EXPECT_NE(first_with("AUXI", "SALDO INICIAL").find(" 0.00"), std::string::npos) << report("AUXI");
  EXPECT_TRUE(with("AUXI", "SUELDOS").empty()) << report("AUXI");
}

// The cost-centre totals held exclusively by another process: the lock
// message, and nothing printed.
TEST_F(CentreLedgers, LedgerRefusedWhileTheCentresAreHeld) {
  remove("AUXI");
  auto held = table::Table::open(output::find_nocase(resolve(st().HCTO + ".DBF")), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  run_to_wait("V96CS06", kLedger);
  EXPECT_TRUE(on_screen(to_utf8(st().BLOQ).substr(0, 20))) << mc.dump();
  EXPECT_FALSE(std::filesystem::exists(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\AUXI.TXT"))));
}

// Another process holds a month of the range, or the cost-centre totals,
// exclusively: the lock message on the screen, not in the report, and no
// report at all.
TEST_F(CentreLedgers, LedgersRefusedWhileAMonthOrTheTotalsAreHeld) {
  struct Case {
    const char* routine;
    std::string keys;
    std::string held;
    const char* file;
  };
  const Case cases[] = {
      {"V96CS06", kLedger + "10510506{Enter}800123456{Enter}S" + "1{Enter}3{Enter}", ledgers::month_file(2), "AUXI"},
      {"V96CS08", kLedger + whole_range("03"), st().HCTO, "CS08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    remove(c.file);
    auto held = table::Table::open(output::find_nocase(resolve(c.held + ".DBF")), table::OpenMode::Exclusive);
    ASSERT_TRUE(held);
    run_to_wait(c.routine, c.keys);
    EXPECT_TRUE(on_screen(to_utf8(st().BLOQ).substr(0, 20))) << mc.dump();
    EXPECT_FALSE(std::filesystem::exists(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\" + std::string(c.file) + ".TXT"))));
  }
}

// A station posting in a month of the range holds its file lock only: the
// month is read without it, the same ledger.
TEST_F(CentreLedgers, LedgerReadsAMonthAStationIsPostingIn) {
  const std::string keys = kLedger + "10510506{Enter}800123456{Enter}S" + "1{Enter}3{Enter}" + kReport + "{Esc}";
  remove("AUXI");
  run("V96CS06", keys);
  const std::string free = file("AUXI");
  ASSERT_NE(first_with("AUXI", "TOTAL MOVIMIENTO"), "") << free;
  auto posting = table::Table::open(output::find_nocase(resolve(ledgers::month_file(2) + ".DBF")),
                                    table::OpenMode::Shared);
  ASSERT_TRUE(posting && posting->lock_file());
  remove("AUXI");
  run("V96CS06", keys);
  EXPECT_EQ(file("AUXI"), free);
}

// A code of another length or third party 0 prints nothing.
TEST_F(CentreLedgers, LedgerRefusesAnIncompleteKey) {
  for (const std::string keys : {"1051050{Enter}", "105105061{Enter}", "10510506{Enter}0{Enter}"}) {
    SCOPED_TRACE(keys);
    remove("AUXI");
    run("V96CS06", kLedger + keys);
    EXPECT_FALSE(std::filesystem::exists(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\AUXI.TXT"))));
  }
}

}  // namespace
}  // namespace vek::test
