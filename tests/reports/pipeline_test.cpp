// The report pipeline's stages: breaks and sums by chart level, the text
// page's lines, rules and pages, the PDF sink's pages read back by poppler
// and as text, and the choosers once the spreadsheet sink is linked.
#include "reports/report.h"

#include <gtest/gtest.h>

#include "platform/output/output.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "tests/shell/output_fixture.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

using reports::Row;

// ---- breaks ------------------------------------------------------------------------

Row posting(const char* code, const char* debit) { return {{"CODIGO", code}, {"VALOR", Amount::parse(debit)}}; }

// Three levels cut the code at one, two and four digits. Going from 110510 to 111005 closes 1105
// alone, since 1 and 11 still match; 130505 then closes 1110 and 11 but leaves 1 open. Groups open
// from the outside in and close from the inside out.
TEST(Breaks, ChartLevelsOpenAndCloseWithTheirSums) {
  reset_state();
  reports::Breaks b(reports::chart_levels("CODIGO", 3), {"VALOR"});
  std::string log;
  b.on_open = [&](const reports::Group& g) { log += "+" + g.key + " "; };
  b.on_close = [&](const reports::Group& g) {
    log += "-" + g.key + "=" + g.sum("VALOR").str() + "/" + std::to_string(g.rows) + " ";
  };
  for (const Row& r : {posting("110505*-", "10.00"), posting("110510*-", "5.50"), posting("111005*-", "1.00"),
                       posting("130505*-", "2.00"), posting("220505*-", "-7.25")})
    b.add(r);
  // A group closes when a row with another key arrives. The last ones, 2205, 22 and 2, get no such
  // row, so finish has to close them.
  b.finish();
  EXPECT_EQ(log,
            "+1 +11 +1105 -1105=15.50/2 +1110 -1110=1.00/1 -11=16.50/3 +13 +1305 -1305=2.00/1 -13=2.00/1 "
            "-1=18.50/4 +2 +22 +2205 -2205=-7.25/1 -22=-7.25/1 -2=-7.25/1 ");
  EXPECT_EQ(b.total().sum("VALOR"), Amount::parse("11.25"));
  EXPECT_EQ(b.total().rows, 5);
  EXPECT_EQ(b.total().first.text("CODIGO"), "110505*-");
}

TEST(Breaks, AKeyOfOwnAndNoLevelsAtAll) {
  // Documents: a break on prefix and number together, so one number under
  // two prefixes is two documents.
  reports::Breaks docs({[](const Row& r) { return r.text("PREFIJO") + r.text("NUMERO"); }}, {"D"});
  std::vector<std::string> closed;
  docs.on_close = [&](const reports::Group& g) { closed.push_back(g.key + ":" + g.sum("D").str()); };
  for (const auto& [p, n, d] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"A", "00001", "1"}, {"A", "00001", "2"}, {"B", "00001", "4"}, {"A", "00002", "8"}})
    docs.add({{"PREFIJO", p}, {"NUMERO", n}, {"D", Amount::parse(d)}});
  docs.finish();
  EXPECT_EQ(closed, (std::vector<std::string>{"A00001:3", "B00001:4", "A00002:8"}));

  reports::Breaks none({}, {"D"});
  none.add({{"D", Amount::parse("1.5")}});
  // An int64_t adds to the same sum as an Amount. The total is read without finish, so add alone
  // has to keep it current.
  none.add({{"D", int64_t{2}}});
  EXPECT_EQ(none.total().sum("D"), Amount::parse("3.5"));
}

// Posting rows of an accounts master read through SUMCTAS and summed by
// level: the balances a statement prints at each title.
class LevelsOverBalances : public OutputTest {};

TEST_F(LevelsOverBalances, BalancesOfThePeriodSummedByLevel) {
  std::vector<table::FieldSpec> fields{{"HMCODIGO", 'C', 20}, {"HMSALDOS", 'N', 17, 2}};
  for (int m = 1; m <= 13; ++m) {
    fields.push_back({"HMDEBI" + strzero(m, 2), 'N', 17, 2});
    fields.push_back({"HMCRED" + strzero(m, 2), 'N', 17, 2});
  }
  const std::string file = root + "/HM0126.DBF";
  table::Table::create(file, fields);
  {
    auto t = table::Table::open(file);
    struct Posting {
      const char* code;
      // The digit is the period: d1 goes to HMDEBI01, c2 to HMCRED02. Periods left out here count
      // as zero in the expected sums.
      const char *opening, *d1, *c2, *d3, *c3, *d4;
    };
    for (const Posting& p : {Posting{"110505*-", "100", "10", "5", "7", "2", "999"},
                             Posting{"110510*-", "0", "1", "0", "0", "3", "0"},
                             Posting{"130505*-   800123456", "50", "0", "0", "20", "0", "0"},
                             Posting{"220505*-", "-80", "0", "0", "0", "40", "0"}}) {
      EXPECT_TRUE(t->append_blank());
      t->put("HMCODIGO", std::string(p.code));
      t->put("HMSALDOS", Amount::parse(p.opening));
      t->put("HMDEBI01", Amount::parse(p.d1));
      t->put("HMCRED02", Amount::parse(p.c2));
      t->put("HMDEBI03", Amount::parse(p.d3));
      t->put("HMCRED03", Amount::parse(p.c3));
      t->put("HMDEBI04", Amount::parse(p.d4));  // after the period: not counted
    }
  }
  // current_balance takes no argument, so it depends on shared state: the table must be open and
  // selected, and MES set, before the scan reads its first record.
  ASSERT_TRUE(db().use("HMAE", file, table::OpenMode::Shared));
  st().MES = "03";
  reports::TableScan scan(db().current(), [](const table::Table& t) {
    const reports::Balance b = reports::current_balance();
    return Row{{"CODIGO", t.c("HMCODIGO")}, {"ANTERIOR", b.before}, {"DEBITOS", b.debits},
               {"CREDITOS", b.credits}, {"SALDO", b.after}};
  });
  // Two levels stop at two digits, so 110505 and 110510 both fall into 11: ANTERIOR is 105 + 1 =
  // 106 and SALDO 110 - 2 = 108. SALDO is summed as its own column and agrees with 106 + 7 - 5.
  reports::Breaks levels(reports::chart_levels("CODIGO", 2), {"ANTERIOR", "DEBITOS", "CREDITOS", "SALDO"});
  std::vector<std::string> closed;
  levels.on_close = [&](const reports::Group& g) {
    closed.push_back(g.key + " " + g.sum("ANTERIOR").str() + " " + g.sum("DEBITOS").str() + " " +
                     g.sum("CREDITOS").str() + " " + g.sum("SALDO").str());
  };
  for (Row r; scan.next(r);) levels.add(r);
  levels.finish();
  // 110505: 100 + 10 - 5 = 105 before March; March +7 -2; 110 after.
  EXPECT_EQ(closed, (std::vector<std::string>{"11 106.00 7.00 5.00 108.00", "13 50.00 20.00 0.00 70.00",
                                              "1 156.00 27.00 5.00 178.00", "22 -80.00 0.00 40.00 -120.00",
                                              "2 -80.00 0.00 40.00 -120.00"}));
}

// ---- the text page -------------------------------------------------------------------

class TextPage : public OutputTest {
 protected:
  // IMPARC 2 sends the text to the file named in ARCH and CFILE; the printer tests set it to 1
  // afterwards.
  void SetUp() override {
    OutputTest::SetUp();
    st().IMPARC = 2;
    st().ARCH = st().CFILE = "\\VEKTORA\\VEKTXT\\PRUEBA.TXT";
  }
  // Splits the output at its line ends. Anything after the last CRLF is dropped, so a row shows up
  // here only if its line end does.
  std::vector<std::string> printed() const {
    std::vector<std::string> rows;
    const std::string p = output::as_printed(read("VEKTORA/VEKTXT/PRUEBA.TXT"));
    for (size_t at = 0, e; (e = p.find("\r\n", at)) != std::string::npos; at = e + 2) rows.push_back(p.substr(at, e - at));
    return rows;
  }
};

// Columns count from 0, and the printed page stands one position further right: VALOR, at 8 with
// width 10, fills 9 to 18, so 1,234.50 ends on 18.
const reports::Layout kLayout = {
    {.key = "COD", .col = 0, .width = 6, .caption = "CODIGO"},
    {.key = "VALOR", .col = 8, .width = 10, .caption = "VALOR", .picture = "999,999.99"},
    {.key = "N", .col = 20, .width = 4, .caption = "N", .picture = "9999"},
};

TEST_F(TextPage, LinesRulesPagesAndTargets) {
  reports::Report r{.name = "PRUEBA",
                    .columns = kLayout,
                    .heading =
                        [](int page) {
                          con().say(0, 0, "PAGINA " + std::to_string(page));
                          // The heading hands over through CL, the row where the first line goes.
                          // Here that leaves row 1 blank, and with last_line 4 the page has rows 2
                          // to 4 for C1 to C3.
                          st().CL = 2;
                        },
                    .last_line = 4};
  auto out = reports::make_sink(reports::Destination::Text, r);
  ASSERT_TRUE(out->open());
  EXPECT_EQ(out->kind(), reports::kText);
  for (int i = 1; i <= 4; ++i) {
    ASSERT_FALSE(out->cancelled());
    out->line(kLayout, {{"COD", "C" + std::to_string(i)}, {"VALOR", Amount::parse("1234.5")}, {"N", int64_t{i}}});
  }
  // The target works as a filter: a line meant for the sheet neither prints on the text page nor
  // uses up a row.
  out->line(kLayout, {{"COD", "SOLO HOJA"}}, {.to = reports::kSheet});
  // The kept lines stay on the page of C4: the rule on row 3, TOTAL on 4, a blank on 5 and FIN on
  // 6, two rows past last_line. Without keep, FIN would open a third page.
  out->rule({{.key = "VALOR", .col = 8, .width = 10}}, {.keep = true});
  out->line(kLayout, {{"COD", "TOTAL"}, {"VALOR", Amount::parse("4938")}}, {.keep = true});
  out->skip(1);
  out->line(kLayout, {{"COD", "FIN"}}, {.keep = true});
  ASSERT_TRUE(out->close());
  EXPECT_EQ(out->written(), root + "/VEKTORA/VEKTXT/PRUEBA.TXT");
  // Pages of lines 2-4: the heading before the line that would pass line 4;
  // kept lines follow on the page, past its last line.
  EXPECT_EQ(printed(), (std::vector<std::string>{" PAGINA 1", "", " C1        1,234.50     1",
                                                 " C2        1,234.50     2", " C3        1,234.50     3",
                                                 " PAGINA 2", "", " C4        1,234.50     4",
                                                 "         __________", " TOTAL     4,938.00", "", " FIN"}));
}

TEST_F(TextPage, ToThePrinterAsOneJob) {
  st().IMPARC = 1;  // the user's printer, "LPT1." in the printers setting
  st().DETA = "PRUEBA DE IMPRESORA";
  // This heading prints nothing and sets CL to 1, so row 0 stays empty and the job begins with a
  // bare line end.
  reports::Report r{.heading = [](int) { st().CL = 1; }};
  auto out = reports::make_sink(reports::Destination::Text, r);
  ASSERT_TRUE(out->open());
  out->line(kLayout, {{"COD", "UNO"}, {"VALOR", Amount::parse("-5")}});
  ASSERT_TRUE(out->close());
  EXPECT_EQ(out->written(), "");  // no report file: the printer got it
  ASSERT_EQ(jobs(), 1);
  EXPECT_EQ(job_bytes(), "\r\n UNO          -5.00");
  EXPECT_FALSE(exists("VEKTORA/VEKTXT/PRUEBA.TXT"));
}

TEST_F(TextPage, TheCancelKeyEndsTheReport) {
  reports::Report r{.heading = [](int) { st().CL = 1; }};
  auto out = reports::make_sink(reports::Destination::Text, r);
  ASSERT_TRUE(out->open());
  out->line(kLayout, {{"COD", "UNO"}});
  mc.keys("x");  // any other key goes on
  EXPECT_FALSE(out->cancelled());
  mc.keys("i");
  EXPECT_TRUE(out->cancelled());
  // close fails after a cancel although the file is kept with the lines written so far and the
  // notice; the return value is how a caller learns that the report is incomplete.
  EXPECT_FALSE(out->close());
  // Two rows below the line counter, at column 1.
  EXPECT_EQ(printed(), (std::vector<std::string>{"", " UNO", "", "", L("  ▄▀▄▀▄ REPORTE CANCELADO ▄▀▄▀▄")}));
}

TEST_F(TextPage, ARefusedPrinterRefusesTheOpen) {
  st().IMPARC = 1;
  st().LPT = "NINGUNA";
  mc.keys("{Enter}");
  auto out = reports::make_sink(reports::Destination::Text, reports::Report{});
  EXPECT_FALSE(out->open());
  // The device has to be the screen again after a refusal, or what the program says next would go
  // to the printer.
  EXPECT_EQ(mc.device(), Device::Screen);
}

// ---- the PDF sink ----------------------------------------------------------------------

// A balance-sheet-like report on the kit's grid: titles in 12 points,
// captions, amounts right-aligned at columns 52, 65 and 78.
reports::Report kit_report() {
  // The right-aligned columns give no width: col is the cell where the amount ends, and the text
  // extends to the left from it.
  reports::Report r{.name = "Balactas", .title = L("Balance General Año"),
                    .columns = {{.key = "COD", .col = 2},
                                {.key = "NOMBRE", .col = 10},
                                {.key = "CUENTA", .col = 52, .picture = "999,999,999.99", .align = reports::Align::Right},
                                {.key = "GRUPO", .col = 65, .picture = "999,999,999.99", .align = reports::Align::Right},
                                {.key = "CLASE", .col = 78, .picture = "999,999,999.99", .align = reports::Align::Right}},
                    .pdf_file = "\\VEKTORA\\VEKPDF\\Balactas1.pdf"};
  // The heading places its text and rules on grid rows, with fractions for the rules, and returns
  // the row where the body starts: 7, half a row below the last rule.
  r.pdf_heading = [](pdf::Document& d, int page) {
    d.font({.bold = true, .size = 12});
    d.text(1, 2, "15/03/2026");
    // The picture pads the number to three places, so page 1 reads as the label, three spaces and
    // 1, the string the preview test looks for.
    d.text(1, 71, L("Pág: ") + transform(static_cast<int64_t>(page), "999"));
    d.text(1, 39, "EMPRESA DEMO", pdf::Align::Centre);
    d.text(2, 39, L("NIT 800.123.456-7"), pdf::Align::Centre);
    d.text(3, 39, "BALANCE DE CUENTAS", pdf::Align::Centre);
    d.rule(4.25, 1, 81, 0.5);
    d.font({.bold = true, .size = 8});
    d.text(5, 2, "CODIGO");
    d.text(5, 10, L("N O M B R E  D E  L A  C U E N T A  (Nit/Céd/Cód)"));
    d.rule(6.5, 1, 81, 1);
    return 7.0;
  };
  return r;
}

void write_kit_report(reports::Sink& out, const reports::Report& r) {
  ASSERT_TRUE(out.open());
  for (int i = 0; i < 60; ++i) {
    // The amounts move round three columns: row 0 goes to CLASE at 78, row 1 to GRUPO at 65, row 2
    // to CUENTA at 52. They end in .50, from 0.50 to 59,059.50, which is how the read-back test
    // picks them out; the total, 123,456.78, does not.
    const char* key = i % 3 == 0 ? "CLASE" : i % 3 == 1 ? "GRUPO" : "CUENTA";
    out.line(r.columns,
             {{"COD", std::to_string(1105 + i)},
              {"NOMBRE", i == 1 ? L("CÉDULAS Y AÑOS") : "CUENTA " + std::to_string(i)},
              {key, Amount::parse(std::to_string(i * 1001) + ".5")}},
             {.bold = i % 3 == 0});
  }
  // A rule brings its own columns, so it need not match one of the layout: this one starts at
  // column 2 and covers 80 cells, to 81.
  out.rule({{.key = "REGLA", .col = 2, .width = 80}});
  out.line(r.columns, {{"NOMBRE", "ACTIVO"}, {"CLASE", Amount::parse("123456.78")}}, {.bold = true, .keep = true});
}

class PdfSink : public OutputTest {};

TEST_F(PdfSink, ATwoPageReportReadBack) {
  if (!have_tool("pdftotext") || !have_tool("pdfinfo")) GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) not installed";
  const reports::Report r = kit_report();
  auto out = reports::make_sink(reports::Destination::Pdf, r);
  write_kit_report(*out, r);
  ASSERT_TRUE(out->close()) << out->error();
  const std::string file = root + "/VEKTORA/VEKPDF/Balactas1.pdf";
  EXPECT_EQ(out->written(), file);
  EXPECT_EQ(pdf_info(file, "Pages", root), "2");  // 52 rows on the first page, 8 and the total on the second
  EXPECT_EQ(pdf_info(file, "Title", root), "Balance General Año");

  const std::string text = pdf_as_text(file, root);
  for (const char* s : {"Pág:", "(Nit/Céd/Cód)", "CÉDULAS Y AÑOS", "NIT 800.123.456-7", "ACTIVO"})
    EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
  const std::vector<PdfWord> words = pdf_words(file, root);
  // The page number stands right of "Pág:", on its line.
  int numbered = 0;
  // The words come with boxes but not as lines, so the number is found by position: same page,
  // tops within a point, start within 30 points of the label's end. Three spaces of 7.2 points put
  // a one-digit number about 21.6 points away.
  for (const PdfWord& label : words)
    for (const PdfWord& w : words)
      if (label.text == "Pág:" && w.page == label.page && std::abs(w.y_min - label.y_min) < 1 &&
          w.x_min > label.x_max && w.x_min < label.x_max + 30) {
        EXPECT_EQ(w.text, std::to_string(label.page));
        ++numbered;
      }
  // Counting the matches keeps the test from passing when no label is found at all.
  EXPECT_EQ(numbered, 2);

  // Each amount ends on its column's right edge; codes start on column 2;
  // titles are centred on column 39.
  auto x = [](double col) { return (612 - 81 * 4.8) / 2 + (col - 1) * 4.8; };
  int amounts = 0;
  for (const PdfWord& w : words) {
    if (w.text.size() > 3 && w.text.ends_with(".50")) {
      const double end = w.x_max;
      // x gives a cell's left edge, so one cell of 4.8 points is added for the right one. Column 1
      // starts at (612 - 388.8) / 2 = 111.6 and column 52 at 356.4, so amounts there end at 361.2.
      const bool on_a_column = std::abs(end - (x(52) + 4.8)) < 0.05 || std::abs(end - (x(65) + 4.8)) < 0.05 ||
                               std::abs(end - (x(78) + 4.8)) < 0.05;
      EXPECT_TRUE(on_a_column) << w.text << " ends at " << end;
      ++amounts;
    }
    if (w.text == "1105" || w.text == "1164") {
      EXPECT_NEAR(w.x_min, x(2), 0.05) << w.text;
    }
    if (w.text == "BALANCE") {
      // The title's middle is worked out from its first word: 18 characters of 7.2 points at size
      // 12 make 129.6, and half of that from the left edge has to reach the middle of cell 39, 294
      // + 2.4 = 296.4.
      EXPECT_NEAR(w.x_min + 18 * 7.2 / 2, x(39) + 2.4, 0.05);
    }
  }
  EXPECT_EQ(amounts, 60);
}

TEST_F(PdfSink, ThePreviewShowsThePagesAsText) {
  const reports::Report r = kit_report();
  auto out = reports::make_sink(reports::Destination::PdfPreview, r);
  write_kit_report(*out, r);
  mc.keys("");  // the viewer waits for a key: the screen shows the first page
  // The viewer runs inside close, so the call is stopped where it waits for a key and its result
  // is of no use here.
  run_until_waiting([&] { (void)out->close(); });
  const std::string screen = mc.dump();
  EXPECT_NE(screen.find("Pág:   1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("EMPRESA DEMO"), std::string::npos) << screen;
  EXPECT_NE(screen.find("CÉDULAS Y AÑOS"), std::string::npos) << screen;
  // A preview leaves no PDF folder behind, even though the report names a pdf_file.
  EXPECT_FALSE(std::filesystem::exists(root + "/VEKTORA/VEKPDF"));
}

// ---- the choosers with the spreadsheet sink linked ------------------------------------------

TEST_F(TextPage, TheChoosersOfferExcelOnceItsSinkExists) {
  EXPECT_TRUE(sink_available(Sink::Excel));
  EXPECT_FALSE(sink_available(Sink::PrintingKit));
  st().NOMARC = "BALPRU";
  st().DETA = padr("BALANCE", 40);
  // The two Enters go past the questions before the choice; E then picks the spreadsheet, which is
  // 3 in IMPARC here and in IMPEXC for IMPRCONS below.
  mc.keys("{Enter}{Enter}E");
  FORMAEXE();
  EXPECT_EQ(st().IMPARC, 3);
  EXPECT_EQ(mc.keys_pending(), 0u);  // no notice to acknowledge

  st().CONOPC = "Comp.Diario No.04";
  mc.keys("E");
  IMPRCONS();
  EXPECT_EQ(st().IMPEXC, 3);
  EXPECT_EQ(st().VIMP, "N");
  // Seventeen characters centred on 80 columns start at 63 / 2 = 31, rounded down. row_bytes is
  // used because its offsets are screen columns, while in UTF-8 an accented letter takes two
  // bytes.
  EXPECT_EQ(mc.row_bytes(11).find("Comp.Diario No.04"), (80u - 17) / 2);
  EXPECT_NE(mc.row_text(13).find(to_utf8(L("Laser/Inyección"))), std::string::npos);

  // The printing kit's devices stay unavailable until its reports register.
  mc.keys("{Enter}{Enter}A");
  // The choice ends in a notice that waits for a key, so the run stops there with the text still
  // on the screen.
  run_until_waiting(FORMAPS32);
  EXPECT_NE(mc.dump().find(to_utf8(L("La impresión gráfica no está disponible en este sistema."))),
            std::string::npos);
}

}  // namespace
}  // namespace vek::test
