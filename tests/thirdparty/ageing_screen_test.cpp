// V96RES1 and V96RES2 end to end on the in-memory console: the dialogs,
// the report file's lines in both layouts, the text-printing program, the
// cancel key and the carry offered in period 13. Today is 15 March 2026,
// the cut-off date proposed.
#include <gtest/gtest.h>

#include <algorithm>

#include "ageing_fixture.h"
#include "entry/cruce.h"
#include "shell/areas.h"
#include "shell/period.h"

namespace vek::test {
namespace {

using Lines = std::vector<std::string>;

// "Continuar", the chooser's title and date, then the destination's letter.
std::string chooser(const char* destination) { return std::string("S{Enter}{Enter}") + destination; }
// The receivables' box: account, no third party, no group; "Continuar".
const std::string kAll130505 = "130505{Enter}{Enter}{Enter}S";
// The first quarter, the cut-off proposed.
const std::string kQuarter = "1{Enter}3{Enter}{Enter}";

// The helpers work on lines as lines_of renders them, with overprinting merged and trailing blanks
// cut, so an index into a line is the column on the printed page and the tests can check where an
// amount stands.
class AgeingScreenTest : public AgeingTest {
 protected:
  // Lines of the report from the first holding `from`.
  static Lines report_lines(const char* name) { return lines_of(report(name)); }
  // Counts lines, not occurrences: a line holding the text twice counts once.
  static int count(const Lines& lines, const std::string& what) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(what) != std::string::npos; }));
  }
  // The text at page column `col`.
  static std::string at(const std::string& line, int col, int width) {
    // Columns count from 0. A line is cut at its last non-blank, so a column past its end yields
    // "" here, where substr would throw, and a field near the end may come back shorter than the
    // width asked.
    const size_t from = static_cast<size_t>(col);
    return from < line.size() ? line.substr(from, static_cast<size_t>(width)) : "";
  }
};

// Follows each amount from the files to its column: payments are netted against the invoice they
// name, the balance is placed by its days to 15/03/2026, and the sub-totals and the total add
// those columns up.
TEST_F(AgeingScreenTest, ReceivablesListEachItemInItsBucketColumnUnderItsGroup) {
  // The two invoices dated in 2025 go in as opening items, since the month files hold only the
  // movement of 2026. Their days reach the two oldest columns.
  write_opening({{"130505", "800123456", "01", 1, "FRA.", "40", "AA", "", "", Date::ymd(2025, 12, 5), "400.00", "0", "F"},
                 {"130505", "800123456", "01", 1, "FRA.", "30", "AA", "", "", Date::ymd(2025, 12, 30), "300.00", "0", "F"}});
  // Receipt 5 names 10 FV, which exists, so 150.00 - 50.00 leaves 100.00. Receipt 6 names 99 FV,
  // which no line brings, so its -70.00 must stay visible as an item of its own.
  write_lines({{"130505", "800123456", "01", 1, "FRA.", "20", "FV", "", "", Date::ymd(2026, 1, 29), "200.00", "0", "F", "VENTA ENERO"},
               {"130505", "800123456", "01", 3, "FRA.", "10", "FV", "", "", Date::ymd(2026, 3, 5), "150.00", "0", "F", "VENTA MARZO"},
               {"130505", "800123456", "02", 3, "R.C.", "5", "", "10", "FV", Date::ymd(2026, 3, 6), "0", "50.00", "I"},
               {"130505", "800123456", "02", 3, "R.C.", "6", "", "99", "FV", Date::ymd(2026, 3, 7), "0", "70.00", "I"},
               {"130505", "12", "01", 2, "FRA.", "11", "FV", "", "", Date::ymd(2026, 2, 20), "80.00"}});
  run_by_name_to_wait("V96RES1", chooser("P") + kAll130505 + kQuarter);
  const Lines lines = report_lines("RES1");
  ASSERT_FALSE(lines.empty()) << mc.dump();
  const std::string text = report("RES1");
  EXPECT_NE(line_with(text, "ANALISIS CARTERA POR EDADES"), "");
  EXPECT_NE(line_with(text, "ENERO A MARZO DE 2026"), "");
  EXPECT_NE(line_with(text, "Fecha de Corte:").find("15/03/2026"), std::string::npos) << text;
  EXPECT_NE(line_with(text, "DCTO").find(L("Más de 90      TOTAL CARTERA")), std::string::npos) << text;
  const std::string group = line_with(text, L("Cód: *--800123456-PROVEEDOR SA"));
  EXPECT_NE(group.find("Dir: CALLE 1 # 2-3 Tel:5551234"), std::string::npos) << text;
  EXPECT_NE(line_with(text, L("Cód: *--12-DOCE LTDA")), "") << text;
  // Each item's balance in the column of its days' bucket.
  struct Case {
    const char* document;
    const char* days;
    int col;
    const char* amount;
  };
  // Days run from the document's date to the cut-off: 29 January gives 2 + 28 + 15 = 45, 30
  // December 1 + 31 + 28 + 15 = 75, 5 December 26 + 31 + 28 + 15 = 100. The 10 and 23 day items
  // share the first column although they belong to different groups.
  const Case cases[] = {{"10 FV", "10", 51, "100.00"},
                        {"20 FV", "45", 66, "200.00"},
                        {"30 AA", "75", 81, "300.00"},
                        {"40 AA", "100", 97, "400.00"},
                        {"11 FV", "23", 51, "80.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    // Numbers are stored right-aligned in five places, so a two-digit number has three blanks
    // before it and a one-digit number four. Searching with the blanks and the prefix finds the
    // invoice's own row.
    const std::string row = line_with(text, std::string("FRA. ") + (c.document[1] == ' ' ? "    " : "   ") + c.document);
    ASSERT_NE(row, "") << text;
    EXPECT_EQ(trim(at(row, 44, 6)), c.days) << row;
    EXPECT_EQ(trim(at(row, c.col, 14)), c.amount) << row;
  }
  // The receipt paying 10FV is in its balance; the one naming no invoice
  // stands alone, marked.
  const std::string receipt = line_with(text, "R.C.");
  EXPECT_EQ(trim(at(receipt, 14, 18)), "Canc.Fra.   99FV") << receipt;
  EXPECT_EQ(trim(at(receipt, 51, 14)), "-70.00") << receipt;
  EXPECT_EQ(at(receipt, 120, 5), "Error") << receipt;
  // The group's sub-total and the report's total, bucket by bucket.
  const std::string sub = line_with(text, "930.00");
  ASSERT_NE(sub.find("Sub-Total"), std::string::npos) << text;
  EXPECT_EQ(trim(at(sub, 51, 14)), "30.00") << sub;
  EXPECT_EQ(trim(at(sub, 111, 14)), "930.00") << sub;
  // The trailing blanks matter: the column heading also holds TOTAL CARTERA, and without them the
  // search would stop there. The first column is 30 + 80 = 110 and the grand total 930 + 80 =
  // 1,010.
  const std::string total = line_with(text, "TOTAL CARTERA       ");
  ASSERT_NE(total, "") << text;
  EXPECT_EQ(trim(at(total, 51, 14)), "110.00") << total;
  EXPECT_EQ(trim(at(total, 66, 14)), "200.00") << total;
  EXPECT_EQ(trim(at(total, 113, 14)), "1,010.00") << total;
  // One sub-total for each of the two third parties; the report's total line is worded differently
  // and is not counted.
  EXPECT_EQ(count(lines, "Sub-Total"), 2);
  // The receipts of this company and year are offered the five invoices.
  auto cruce = table::Table::open(entry::cruce_path(), table::OpenMode::Shared);
  ASSERT_TRUE(cruce);
  std::vector<std::string> offered;
  for (cruce->go_top(); !cruce->eof(); cruce->skip()) offered.push_back(trim(cruce->c("HOC3")) + trim(cruce->c("HOC31")));
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (Lines{"10FV", "11FV", "20FV", "30AA", "40AA"}));
}

// Both third parties have an item on the same account, so only the group filter can keep DOCE
// LTDA, which is in B2, out of the report. The heading's place depends on the destination: column
// 35 for P, 45 for F.
TEST_F(AgeingScreenTest, AGroupOfThirdPartiesIsNamedInTheHeadingAndKeepsItsOwn) {
  write_lines({{"130505", "800123456", "01", 3, "FRA.", "10", "FV", "", "", Date::ymd(2026, 3, 5), "150.00"},
               {"130505", "12", "01", 3, "FRA.", "11", "FV", "", "", Date::ymd(2026, 3, 6), "80.00"}});
  struct Case {
    const char* destination;
    int col;
  };
  for (const Case& c : {Case{"P", 35}, Case{"F", 45}}) {
    SCOPED_TRACE(c.destination);
    const std::string keys = chooser(c.destination) + "130505{Enter}{Enter}A1{Enter}S" + kQuarter;
    // The column tells the destinations apart. P ends in the viewer, which waits for a key, while
    // F runs to its end; the wrong runner would leave a key wanting or never see the wait.
    if (c.col == 35) {
      run_by_name_to_wait("V96RES1", keys);
    } else {
      run_by_name("V96RES1", keys);
    }
    const std::string text = report("RES1");
    EXPECT_EQ(at(line_with(text, "Fecha de Corte:"), c.col, 8), "Grupo A1") << text;
    EXPECT_NE(line_with(text, "PROVEEDOR SA"), "") << text;
    EXPECT_EQ(line_with(text, "DOCE LTDA"), "") << text;
  }
}

TEST_F(AgeingScreenTest, TheGraphicFormatGoesToTheTextPrintingProgramAt120Columns) {
  write_lines({{"130505", "800123456", "01", 3, "FRA.", "10", "FV", "", "", Date::ymd(2026, 3, 5), "1500.50"}});
  run_by_name("V96RES1", chooser("F") + kAll130505 + kQuarter);
  // The script made in SetUp appends its arguments to a file, so this text shows the file, width
  // and mode that the NODOSIMP line of printers.txt passed on.
  const std::string runs = nodosimp_runs();
  EXPECT_NE(runs.find("RES1.TXT 120 SEL"), std::string::npos) << runs;
  const std::string text = report("RES1");
  EXPECT_NE(line_with(text, "Fecha de Corte:").find("Pag    1"), std::string::npos) << text;
  EXPECT_NE(line_with(text, "DCTO").find(L("Más de 90    TOTAL CARTERA")), std::string::npos) << text;
  const std::string row = line_with(text, "FRA.");
  // The item row rounds 1500.50 up to 1,501, but the total below keeps its cents, so rounding is a
  // matter of the row's picture and not of the amount that is added up.
  EXPECT_EQ(at(row, 51, 12), "       1,501") << row;  // whole pesos
  const std::string total = line_with(text, "TOTAL CARTERA  ");
  // The end totals' wider picture leans one column into the next.
  EXPECT_EQ(at(total, 103, 14), "0     1,500.50") << total;
  EXPECT_EQ(line_with(text, "Archivo:"), "");
}

TEST_F(AgeingScreenTest, PayablesInTheGraphicFormatCentreTheCutoffAndPrintWholePesos) {
  // A credit on a payable account shows as negative: 1000.40 becomes -1,000 in whole pesos. From 5
  // January to the cut-off there are 26 + 28 + 15 = 69 days.
  write_lines({{"220505", "800123456", "06", 1, "CxP.", "10", "", "", "", Date::ymd(2026, 1, 5), "0", "1000.40", "X"}});
  // The payables' box asks for the account and the third party but no group, so it takes one Enter
  // fewer than the receivables' box.
  run_by_name("V96RES2", chooser("F") + "220505{Enter}{Enter}S" + kQuarter);
  EXPECT_NE(nodosimp_runs().find("RES2.TXT 120 SEL"), std::string::npos) << nodosimp_runs();
  const std::string text = report("RES2");
  const std::string cutoff = line_with(text, "Fecha de Corte: 15/03/2026");
  // "Fecha de Corte: 15/03/2026" is 26 characters long, and (120 - 26) / 2 = 47.
  EXPECT_EQ(cutoff.find("Fecha"), 47u) << text;  // centred on 120 columns
  EXPECT_NE(cutoff.find("Pag    1"), std::string::npos) << cutoff;
  EXPECT_NE(line_with(text, "DCTO").find(L("Más de 90    TOTAL PROVEED")), std::string::npos) << text;
  const std::string group = line_with(text, "220505*-   800123456 PROVEEDOR SA");
  EXPECT_NE(group.find("Dir: CALLE 1 # 2-3 Tel:5551234"), std::string::npos) << text;
  EXPECT_EQ(at(line_with(text, "CxP."), 77, 12), "      -1,000") << text;  // 69 days: 61 to 90
  const std::string total = line_with(text, "TOTAL PROVEEDORES");
  EXPECT_EQ(trim(at(total, 103, 12)), "-1,000") << total;
}

TEST_F(AgeingScreenTest, OnThePrinterTheTitlesAreWideAndTheGroupLineDoubleStruck) {
  // Replaces the printers file that the environment variable already points to, so LPT1. now keeps
  // a copy of the job for the test to read. This must come before the run.
  write_file(tree.root() + "/printers.txt", "LPT1. = /bin/cp {archivo} " + tree.root() + "/printed\n");
  write_lines({{"130505", "800123456", "01", 3, "FRA.", "10", "FV", "", "", Date::ymd(2026, 3, 5), "150.00"}});
  run_by_name("V96RES1", chooser("I") + kAll130505 + kQuarter);
  const std::string printed = read_file(tree.root() + "/printed");
  ASSERT_FALSE(printed.empty()) << mc.dump();
  const std::string title = line_with(printed, "ANALISIS CARTERA");
  EXPECT_NE(title.find(output::kExpanded), std::string::npos);
  // Apart from line ends and blanks, the condensed code has to be the first thing sent; otherwise
  // the opening lines would print at the printer's previous width.
  EXPECT_EQ(printed.find(output::kCondensed), printed.find_first_not_of("\r\n "));
  const std::string group = line_with(printed, "PROVEEDOR SA");
  EXPECT_NE(group.find(std::string(output::kDoubleOn) + L("Cód:")), std::string::npos) << group;
  EXPECT_NE(group.find(std::string("PROVEEDOR SA") + std::string(output::kDoubleOff)), std::string::npos) << group;
  EXPECT_EQ(printed.find("Archivo:"), std::string::npos);
  // The job ends with a form feed, which ejects the last page. The emptiness check above must stay
  // fatal, because back() on an empty string is undefined.
  EXPECT_EQ(printed.back(), '\f');
}

TEST_F(AgeingScreenTest, AGroupRunningOntoANewPageCarriesItsSubTotalAndItsLine) {
  struct Case {
    const char* what;
    const char* destination;
    const char* page2;
  };
  const Case cases[] = {{"printer or screen", "P", "PAGINA    2"}, {"graphic format", "F", "PAGINA    2"}};
  std::vector<Ln> lines;
  // Ninety items of one third party overflow a page inside a single group, so the break cannot
  // coincide with a change of group. At 1.00 each, the total of 90 also shows that no item was
  // lost at the break.
  for (int i = 1; i <= 90; ++i)
    lines.push_back({"130505", "800123456", "01", 1, "FRA.", std::to_string(i), "FV", "", "", Date::ymd(2026, 1, 10), "1.00"});
  write_opening(lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.destination) == "P") {
      run_by_name_to_wait("V96RES1", chooser(c.destination) + kAll130505 + kQuarter);
    } else {
      run_by_name("V96RES1", chooser(c.destination) + kAll130505 + kQuarter);
    }
    const Lines out = report_lines("RES1");
    const auto page2 = std::find_if(out.begin(), out.end(), [&](const std::string& l) { return l.find(c.page2) != std::string::npos; });
    ASSERT_NE(page2, out.end()) << report("RES1");
    // Before the page: the running sub-total; after its heading: the group
    // line without the phone.
    const auto sub = std::find_if(out.begin(), page2, [](const std::string& l) { return l.find("Sub-Total") != std::string::npos; });
    ASSERT_NE(sub, page2);
    const auto again = std::find_if(page2, out.end(), [](const std::string& l) { return l.find(L("Cód:")) != std::string::npos; });
    ASSERT_NE(again, out.end());
    EXPECT_NE(again->find("Dir: CALLE 1"), std::string::npos) << *again;
    EXPECT_EQ(again->find("Tel:"), std::string::npos) << *again;
    EXPECT_EQ(count(out, "Sub-Total"), 2);
    EXPECT_NE(line_with(report("RES1"), "TOTAL CARTERA  ").find("90"), std::string::npos);
  }
}

TEST_F(AgeingScreenTest, AGroupWhosePostingRowOrThirdPartyIsMissingSaysSo) {
  // This third party has neither a posting row in the chart nor a record among the third parties.
  // The item is still reported, with fixed texts in place of name, address and phone and a mark at
  // the right edge.
  write_lines({{"130505", "900000001", "01", 3, "FRA.", "10", "FV", "", "", Date::ymd(2026, 3, 5), "150.00"}});
  run_by_name_to_wait("V96RES1", chooser("P") + kAll130505 + kQuarter);
  const std::string group = line_with(report("RES1"), "NO ENCUENTRA CUENTA");
  EXPECT_NE(group.find("Dir: NO DIR Tel:NO TEL"), std::string::npos) << report("RES1");
  EXPECT_EQ(at(group, 120, 6), "ERROR") << group;  // trailing blank trimmed
}

TEST_F(AgeingScreenTest, TheKeyIStopsTheReport) {
  write_lines({{"130505", "800123456", "01", 3, "FRA.", "10", "FV", "", "", Date::ymd(2026, 3, 5), "150.00"}});
  run_by_name("V96RES1", chooser("P") + kAll130505 + kQuarter + "I");
  EXPECT_NE(report("RES1").find("REPORTE CANCELADO"), std::string::npos) << report("RES1");
}

TEST_F(AgeingScreenTest, TheReportDoesNotRunWithoutAnAccountOfTheChart) {
  struct Case {
    const char* what;
    std::string keys;
  };
  // Only the last case answers "Continuar"; the first two send no answer and the run must still
  // end. An absent report file reads as "", which is what each case expects.
  const Case cases[] = {{"no account", chooser("P") + "{Enter}{Enter}{Enter}"},
                        {"an account the chart lacks", chooser("P") + "139999{Enter}{Enter}{Enter}"},
                        {"Continuar No", chooser("P") + "130505{Enter}{Enter}{Enter}N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_by_name("V96RES1", c.keys);
    EXPECT_EQ(report("RES1"), "");
  }
}

TEST_F(AgeingScreenTest, PayablesOnAFreshInstallationListTheSupplierAndItsPayments) {
  // The installation's shared work tables stay untouched: this
  // workstation's own are made in its work folder.
  const std::string shared = output::find_nocase(resolve("\\VEKTORA\\ARC\\VEKCART.DBF"));
  // The shared table may not exist where the test runs. Its time is then a placeholder that is not
  // compared, and only the work folder's own table is checked.
  const bool had_shared = std::filesystem::exists(shared);
  const auto shared_time = had_shared ? std::filesystem::last_write_time(shared) : std::filesystem::file_time_type{};
  // Document 12 credits back the 500.00 that document 11 paid, both naming invoice 10, which
  // therefore stays at -1,000.00. Payment 13 names 77, which does not exist, so it stands alone
  // and the total is -1,000 + 60 = -940.
  write_lines({{"220505", "800123456", "06", 1, "CxP.", "10", "", "", "", Date::ymd(2026, 1, 5), "0", "1000.00", "X", "COMPRA"},
               {"220505", "800123456", "04", 2, "EGR.", "11", "", "10", "", Date::ymd(2026, 2, 5), "500.00", "0", "E"},
               {"220505", "800123456", "08", 2, "Dcto", "12", "", "10", "", Date::ymd(2026, 2, 6), "0", "500.00"},
               {"220505", "800123456", "04", 3, "EGR.", "13", "", "77", "", Date::ymd(2026, 3, 1), "60.00", "0", "E"}});
  run_by_name_to_wait("V96RES2", chooser("P") + "220505{Enter}{Enter}S" + kQuarter);
  const std::string text = report("RES2");
  EXPECT_NE(line_with(text, "ANALISIS CUENTAS POR PAGAR POR EDADES"), "") << mc.dump();
  EXPECT_NE(line_with(text, "DCTO").find("TOTAL PROVEED"), std::string::npos) << text;
  const std::string group = line_with(text, "220505*-   800123456 PROVEEDOR SA");
  EXPECT_NE(group.find("<---DIR:>CALLE 1 # 2-3"), std::string::npos) << text;
  const std::string invoice = line_with(text, "CxP.");
  EXPECT_EQ(trim(at(invoice, 81, 13)), "-1,000.00") << invoice;  // 69 days
  // This finds payment 13 only because payment 11 was absorbed into its invoice and prints no row.
  const std::string alone = line_with(text, "EGR.");
  EXPECT_EQ(trim(at(alone, 14, 16)), "Canc.Fra.   77") << alone;
  const std::string total = line_with(text, "TOTAL PROVEEDORES");
  EXPECT_EQ(total.find("TOTAL PROVEEDORES"), 30u) << total;
  // The end total's picture runs one column past this 14-wide window, so the last zero of -940.00
  // is cut off.
  EXPECT_EQ(trim(at(total, 113, 14)), "-940.0") << total;
  EXPECT_TRUE(std::filesystem::exists(work_path("VEKCART.DBF")));
  if (had_shared) {
    EXPECT_EQ(std::filesystem::last_write_time(shared), shared_time);
  }
}

TEST_F(AgeingScreenTest, InPeriod13TheCarryIsAskedAndDoneOnlyOnSi) {
  // The period has to be set before the file names are built, and the next year's file is named
  // and created only after both.
  set_period("13", 26);
  build_file_names();
  make_next_year_items();
  // The month file is chosen by the line's own period, so this still lands in March although
  // period 13 is in force.
  write_lines({{"130505", "800123456", "01", 3, "FRA.", "10", "FV", "", "", Date::ymd(2026, 3, 5), "150.00"}});
  const std::string next = thirdparty::next_opening_items();
  // The range asked: 1 to 12 (12 proposed in period 13), the cut-off.
  const std::string year = "1{Enter}{Enter}{Enter}";
  run_by_name_to_wait("V96RES1", chooser("P") + kAll130505 + year);
  EXPECT_TRUE(shows("Actualizar los saldos al siguiente año 2027")) << mc.dump();
  // The refusal is tested before the acceptance because all the runs share one next-year file:
  // once S has written its row, an empty file could no longer prove that N carries nothing.
  run_by_name_to_wait("V96RES1", chooser("P") + kAll130505 + year + "N");
  EXPECT_TRUE(rows_of(next).empty());
  run_by_name_to_wait("V96RES1", chooser("P") + kAll130505 + year + "S{Enter}");
  const auto carried = rows_of(next);
  ASSERT_EQ(carried.size(), 1u) << mc.dump();
  EXPECT_EQ(carried[0].debit.str(), "150.00");
  // A range short of the year offers nothing.
  run_by_name_to_wait("V96RES1", chooser("P") + kAll130505 + "1{Enter}11{Enter}{Enter}");
  EXPECT_NE(report("RES1").find("150.00"), std::string::npos);
}

}  // namespace
}  // namespace vek::test
