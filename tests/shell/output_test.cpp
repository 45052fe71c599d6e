// Report output: the writer's positioning and pages, the device switch to
// the report file and to the printer's command, the choosers, the
// unbalanced-month refusal, the printer prompt and the text-printing program.
#include "shell/report_output.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "output_fixture.h"
#include "tests/support/readers.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/state.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using table::Table;

// Fixture for reports sent to the report file: tests write through HPRN1/HPRN2 or a ReportWriter,
// then compare the bytes that reached the disk.
class ReportTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    // Destination 2 sends the report to the file named in ARCH; the printer test below sets 1
    // instead.
    st().IMPARC = 2;
    st().NOMARC = "PRUEBA";
    st().ARCH = st().CFILE = "\\VEKTORA\\VEKTXT\\PRUEBA.TXT";
  }
  std::string report() const { return read("VEKTORA/VEKTXT/PRUEBA.TXT"); }
  // A heading of one row, "PAGINA n", the first line two rows below.
  static void page_heading(ReportWriter& w) {
    // The heading reads the page number before the writer advances it, so the first page says 1.
    // Setting CL is part of the heading's duty: it tells line() where the body begins, here row 2
    // with row 1 left blank.
    con().say(0, 0, "PAGINA " + std::to_string(w.page()));
    st().CL = 2;
  }
  // Writes `lines` through a writer of pages of rows 2-3; false when cancelled.
  bool write_lines(ReportWriter& w, int lines) {
    EXPECT_TRUE(w.start());
    for (int i = 1; i <= lines; ++i) {
      // No finish() on this path: cancelled() has by then written its notice and closed the
      // output, which the cancel test confirms while the writer is still alive.
      if (w.cancelled()) return false;
      w.line();
      con().say(st().CL++, 0, "L" + std::to_string(i));
    }
    w.finish();
    return true;
  }
};

struct Say {
  int row, col;
  std::string text;
};

// Each case is a sequence of says and the exact bytes they leave. Column c is preceded by c + 1
// blanks at the start of a line, so "B" at row 3, column 2 after row 1 gives two line ends and
// three blanks. On the same row the blanks count from the end of the last text: "ab" ends at
// column 1, so "c" at column 5 needs three.
TEST_F(ReportTest, PositioningRules) {
  struct Case {
    const char* rule;
    std::vector<Say> says;
    std::string bytes;
  } cases[] = {
      {"rows below by line ends, every column one to the right",
       {{1, 0, "A"}, {3, 2, "B"}},
       "\r\n A\r\n\r\n   B"},
      {"further right on the same row by blanks", {{0, 0, "ab"}, {0, 5, "c"}}, " ab   c"},
      {"a row above starts a new page", {{5, 0, "X"}, {2, 1, "Y"}},
       "\r\n\r\n\r\n\r\n\r\n X\f\r\n\r\n  Y"},
      {"a column left on the same row prints over the line", {{1, 10, "abc"}, {1, 2, "Z"}},
       "\r\n           abc\r   Z"},
      {"text in code page 850", {{0, 0, L("Año ─ Nº")}}, " A\xA4o \xC4 N\xA7"},
  };
  // The cases share one report file. Each HPRN1/HPRN2 pair replaces it, so nothing of the case
  // before shows in the comparison.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    ASSERT_TRUE(HPRN1());
    for (const Say& s : c.says) mc.say(s.row, s.col, s.text);
    HPRN2();
    EXPECT_EQ(report(), c.bytes);
  }
}

// With 3 as the last row, the heading sets CL to 2, L1 and L2 take rows 2 and 3, and CL at 4 makes
// the next line() turn the page. Five lines therefore need three headings. The page counter ends
// at 4 because it already holds the number the next heading would show.
TEST_F(ReportTest, LineCounterStartsEachPageWithItsHeading) {
  ReportWriter w(3, page_heading);
  ASSERT_TRUE(write_lines(w, 5));
  EXPECT_EQ(report(),
            " PAGINA 1\r\n\r\n L1\r\n L2"
            "\f PAGINA 2\r\n\r\n L3\r\n L4"
            "\f PAGINA 3\r\n\r\n L5");
  EXPECT_EQ(w.page(), 4);
  EXPECT_EQ(mc.device(), Device::Screen);
}

TEST_F(ReportTest, TheCancelKeyEndsTheReportWithItsNotice) {
  // One line was printed, so CL stands at 3; the notice goes two rows below that, at row 5, column
  // 1, which makes three line ends and two blanks after L1. A form feed then ejects the page.
  const std::string cancelled =
      " PAGINA 1\r\n\r\n L1\r\n\r\n\r\n  " + L("▄▀▄▀▄ REPORTE CANCELADO ▄▀▄▀▄") + "\f";
  struct Case {
    std::string keys;
    char cancel_key;
  } cases[] = {{"xI", 'I'}, {"xi", 'I'}, {"xc", 'C'}};
  // One key is taken per cancel check. The "x" is read before L1 and ignored, the second key is
  // read before L2 and cancels, so L1 is the one line in the file. Either case of the cancel
  // letter works.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ReportWriter w(3, page_heading, c.cancel_key);
    mc.keys(c.keys);
    EXPECT_FALSE(write_lines(w, 5));
    EXPECT_TRUE(w.was_cancelled());
    EXPECT_EQ(report(), cancelled);
    EXPECT_EQ(mc.device(), Device::Screen);
  }
  // Another key does not cancel.
  ReportWriter w(3, page_heading);
  // "C" cancels when it is passed to the constructor, as in the last case above, but not by
  // default. Two lines make two checks, which use up both keys.
  mc.keys("xC");
  EXPECT_TRUE(write_lines(w, 2));
}

TEST_F(ReportTest, TheReportFileIsReplacedWholeWhereverItsCaseLies) {
  write("VEKTORA/vektxt/prueba.txt", "an older and longer report");
  ASSERT_TRUE(HPRN1());
  // HPRN1 leaves CL past the last row of a 58-row page, so the first line() of such a report
  // begins with a heading.
  EXPECT_EQ(st().CL, 59);
  mc.say(0, 0, "nuevo");
  // Until the report is finished the old file stays as it was.
  EXPECT_EQ(read("VEKTORA/vektxt/prueba.txt"), "an older and longer report");
  HPRN2();
  EXPECT_EQ(read("VEKTORA/vektxt/prueba.txt"), " nuevo");
  // One entry in the folder means that the old file was found despite its lower-case name, with no
  // upper-case twin beside it and no temporary file left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/VEKTORA/vektxt"), fs::directory_iterator()), 1);
}

TEST_F(ReportTest, AReportLeftByAnErrorWritesNothing) {
  write("VEKTORA/VEKTXT/PRUEBA.TXT", "anterior");
  try {
    // The writer lives inside the try block so that unwinding destroys it without finish(). Its
    // destructor has to drop the unfinished output and give the screen back before the checks
    // below run.
    ReportWriter w(58, page_heading);
    ASSERT_TRUE(w.start());
    mc.say(0, 0, "a medias");
    throw std::runtime_error("table damaged");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(report(), "anterior");
  EXPECT_EQ(mc.device(), Device::Screen);
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/VEKTORA/VEKTXT"), fs::directory_iterator()), 1);
}

TEST_F(ReportTest, ThePrinterGetsTheWholeJobThroughItsCommand) {
  st().IMPARC = 1;
  // The trailing blanks are there to be trimmed: the printer's {titulo} argument must arrive as
  // "LISTADO".
  st().DETA = "LISTADO  ";
  ASSERT_TRUE(HPRN1());
  mc.say(1, 0, std::string(output::kCondensed) + "detalle");
  EXPECT_EQ(jobs(), 0);
  HPRN2();
  ASSERT_EQ(jobs(), 1);
  // The literal is split after \x0F because "d" and "e" are hexadecimal digits and would otherwise
  // be read as part of the escape.
  EXPECT_EQ(job_bytes(), "\r\n \x0F" "detalle");
  // The test printer records one argument per line, so the text before the first line end is the
  // path of the spool file.
  const std::string spool = job_args().substr(0, job_args().find('\n'));
  EXPECT_EQ(job_args(), spool + "\nLISTADO\n");
  // The spool was this workstation's own and is gone.
  EXPECT_EQ(spool.rfind(root + "/trabajo/", 0), 0u);
  EXPECT_FALSE(fs::exists(spool));
  EXPECT_FALSE(exists("VEKTORA/VEKTXT/PRUEBA.TXT"));
}

TEST_F(ReportTest, AnUnknownPrinterIsRefusedWithAMessage) {
  st().IMPARC = 1;
  st().LPT = "LPT9";
  // With no key queued the call stops at the message, which can then be read from the screen. The
  // call never returned, so the device is set back by hand before the second half.
  run_until_waiting([] { (void)HPRN1(); });
  EXPECT_NE(mc.dump().find("Impresora no configurada: LPT9"), std::string::npos) << screen();
  mc.set_device(Device::Screen);

  // Fills row 0 with "a", row 1 with "b" and so on, so any stray output or clearing shows; row 10
  // holds "k".
  ScreenTest::fill_screen();
  mc.keys("{Enter}");
  EXPECT_FALSE(HPRN1());
  mc.say(0, 0, "lost");  // goes nowhere: not to the screen, not to a file
  HPRN2();
  EXPECT_EQ(at(0, 0, 4), "aaaa");
  EXPECT_EQ(jobs(), 0);
  EXPECT_FALSE(exists("VEKTORA/VEKTXT/PRUEBA.TXT"));
}

// ---- choosers ----------------------------------------------------------------------

class ChooserTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    defaults();
  }
  // Run again before each case because a chooser changes its own input: it trims NOMEMP and DETA.
  // The 9 in IMPARC and NDEVICE matches no expected destination, so a chooser that set nothing
  // would be noticed.
  void defaults() {
    State& s = st();
    s.NOMARC = "BALPRU";
    s.DETA = padr("BALANCE DE PRUEBA", 40);
    s.FECHA = Date::ymd(2024, 1, 5);
    s.MESNOM = "Enero     ";
    s.VEKA = "2024";
    s.NOMEMP = "  EMPRESA DEMO  ";
    s.IMPARC = 9;
    s.NDEVICE = 9;
  }
};

TEST_F(ChooserTest, TitleDateAndDestination) {
  struct Case {
    const char* name;
    void (*chooser)();
    std::string keys;
    int imparc;
    bool excel_notice;
  } cases[] = {
      {"FORMAIA printer", FORMAIA, "{Enter}", 1, false},
      {"FORMAIA screen", FORMAIA, "P", 2, false},
      {"FORMAPDF graphic format", FORMAPDF, "F", 3, false},
      {"FORMAWIN Windows", FORMAWIN, "W", 4, false},
      {"FORMAWIN Excel falls back to the screen", FORMAWIN, "E{Enter}", 2, true},
      {"FORMAEXE Excel falls back to the screen", FORMAEXE, "E{Enter}", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    defaults();
    // The two Enters accept the title and the date as offered; the case's own keys pick the
    // destination. In the Excel cases the last Enter acknowledges the notice.
    mc.keys("{Enter}{Enter}" + c.keys);
    c.chooser();
    const State& s = st();
    EXPECT_EQ(mc.keys_pending(), 0u);
    EXPECT_EQ(s.IMPARC, c.imparc);
    EXPECT_EQ(s.ARCH, "\\VEKTORA\\VEKTXT\\BALPRU.TXT");
    EXPECT_EQ(s.CFILE, s.ARCH);
    EXPECT_EQ(s.DETA, "BALANCE DE PRUEBA");
    EXPECT_EQ(s.DETA1, "ENERO DE 2024");
    EXPECT_EQ(s.HEHA, "Ene.05/2024");
    EXPECT_EQ(s.HEHA1, "Enero 05 del 2024");
    EXPECT_EQ(s.NOMEMP, "EMPRESA DEMO");
    // The three titles are centred on 80 columns with halves dropped: 12 letters start at column
    // 34, 17 at 31 and 13 at 33.
    EXPECT_EQ(at(4, 34, 12), "EMPRESA DEMO") << screen();
    EXPECT_EQ(at(5, 31, 17), "BALANCE DE PRUEBA");
    EXPECT_EQ(at(6, 33, 13), "ENERO DE 2024");
    EXPECT_EQ(at(7, 27, 28), "Fecha del Reporte 05/01/2024");
    // The control strings: codes for the printer, one blank elsewhere.
    const bool p = c.imparc == 1;
    EXPECT_EQ(s.L15, p ? "\x0F" : " ");
    EXPECT_EQ(s.L14, p ? "\x0E" : " ");
    EXPECT_EQ(s.L71, p ? "\x1BG" : " ");
    EXPECT_EQ(s.L72, p ? "\x1BH" : " ");
    EXPECT_EQ(s.L, p ? std::string(45, '_') : " ");
  }
}

TEST_F(ChooserTest, ExcelNoticeSaysSo) {
  // The acknowledging Enter is held back so that the notice is still on the screen when it is
  // searched.
  mc.keys("{Enter}{Enter}E");
  run_until_waiting(FORMAEXE);
  EXPECT_NE(mc.dump().find(to_utf8(L("La salida a Excel no está disponible en este sistema."))),
            std::string::npos)
      << screen();
}

// This chooser must leave alone what the others fill in: IMPARC keeps its 9, ARCH its earlier
// path, and L15 stays empty instead of becoming a code or a blank.
TEST_F(ChooserTest, PrintingKitChooserSetsTheDeviceOnly) {
  st().ARCH = "\\ANTES.TXT";
  mc.keys("{Enter}{Enter}A{Enter}");
  FORMAPS32();
  EXPECT_EQ(st().NDEVICE, 3);
  EXPECT_EQ(st().IMPARC, 9);
  EXPECT_EQ(st().ARCH, "\\ANTES.TXT");
  EXPECT_EQ(st().L15, "");
}

TEST(FechaLetra, DateInWords) {
  // A plain TEST has no fixture to prepare the shared state, so it is reset here.
  reset_state();
  struct Case {
    Date d;
    const char *heha, *heha1;
  } cases[] = {
      {Date::ymd(2024, 1, 5), "Ene.05/2024", "Enero 05 del 2024"},
      {Date::ymd(2026, 9, 30), "Sep.30/2026", "Septiembre 30 del 2026"},
      {Date::ymd(2026, 12, 31), "Dic.31/2026", "Diciembre 31 del 2026"},
  };
  for (const Case& c : cases) {
    st().FHEHA = c.d.dmy();
    FECHALETRA();
    EXPECT_EQ(st().HEHA, c.heha);
    EXPECT_EQ(st().HEHA1, c.heha1);
  }
}

// ---- the unbalanced-month refusal --------------------------------------------------------

class NoImprimeTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    st().HVRF = "\\VEKTORA\\VEK01\\HV0126";
    st().VEKM = "03";
    st().OPCION = "S";
  }
  // Builds the totals table with two rows of equal amounts, month 02 and `mes`. The 02 row makes
  // sure that the month is looked up and not just the first row taken. The index comes after the
  // rows so that it covers them, and the table closes on return so that NOIMPRIME can open it.
  void totals(const std::string& mes, const std::string& debit, const std::string& credit) {
    fs::create_directories(root + "/VEKTORA/VEK01");
    const std::string base = root + "/VEKTORA/VEK01/HV0126";
    Table::create(base + ".DBF", {{"HMES", 'C', 2}, {"HDEBITO", 'N', 16, 2}, {"HCREDIT", 'N', 16, 2}});
    auto t = Table::open(base + ".DBF");
    for (const std::string& m : {std::string("02"), mes}) {
      EXPECT_TRUE(t->append_blank());
      t->put("HMES", m);
      t->put("HDEBITO", Amount::parse(debit));
      t->put("HCREDIT", Amount::parse(credit));
    }
    t->index_on("HMES", base + ".NTX");
  }
};

// Each total is rounded first and then compared, not the difference. 100.50 against 100.00 becomes
// 101 against 100 and is refused, while 1000.00 against 999.50, also half a unit apart, becomes
// 1000 against 1000 and passes.
TEST_F(NoImprimeTest, TotalsTakenToWholeUnits) {
  struct Case {
    const char *mes, *debit, *credit;
    bool refused;
  } cases[] = {
      {"03", "100.40", "100.00", false},
      {"03", "100.50", "100.00", true},
      {"03", "1000.00", "999.50", false},
      {"03", "0.00", "0.51", true},
      {"04", "100.50", "100.00", false},  // no row for the month
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mes) + " " + c.debit + " " + c.credit);
    // NOIMPRIME can leave the table open, so it is closed before totals() creates the same file
    // again.
    reset_db();
    st().OPCION = "S";
    totals(c.mes, c.debit, c.credit);
    // Enter is queued just for the refusals. A message in an accepted case would find no key and
    // end the test, and a missing message would leave the Enter pending.
    if (c.refused) mc.keys("{Enter}");
    NOIMPRIME();
    EXPECT_EQ(st().OPCION, c.refused ? "N" : "S");
    EXPECT_EQ(mc.keys_pending(), 0u);
  }
}

TEST_F(NoImprimeTest, TheRefusalShowsTheUnroundedDifference) {
  totals("03", "100.50", "100.00");
  run_until_waiting(NOIMPRIME);
  EXPECT_EQ(at(18, 21, 37), L("        ! A T E N C I O N ¡          ")) << screen();
  EXPECT_EQ(at(20, 21, 24), " Movimiento descuadrado.");
  EXPECT_EQ(at(21, 21, 19), "      Diferencia $ ");
  // The amount shown is 0.50, from the totals as stored, not the 1 that their rounded values
  // differ by.
  EXPECT_EQ(at(21, 40, 19), transform(Amount::parse("0.50"), st().DIGS));
}

TEST_F(NoImprimeTest, AMonthWithoutARowLeavesTheTableOpenAndAMissingFileRefuses) {
  totals("02", "1", "2");
  NOIMPRIME();
  EXPECT_EQ(st().OPCION, "S");
  EXPECT_NE(db().find("HVRF"), nullptr);

  // Closes the table left open by the first half; otherwise the final check for HVRF could find
  // that one.
  reset_db();
  st().HVRF = "\\VEKTORA\\VEK01\\HV0199";
  mc.keys("{Enter}");
  NOIMPRIME();
  EXPECT_EQ(st().OPCION, "N");
  EXPECT_EQ(db().find("HVRF"), nullptr);
}

// ---- printer prompt, text-printing program, raw page --------------------------------------

TEST_F(OutputTest, ThePrinterPromptShowsOnlyForAConfiguredPrinter) {
  run_until_waiting(IMPRIMIR);
  EXPECT_EQ(at(10, 13, 41), "Prepare la impresora, verifique que tenga") << screen();
  EXPECT_EQ(at(10, 61, 3), "VEK");
  EXPECT_EQ(at(12, 43, 11), "Pulse Enter");

  ScreenTest::fill_screen();
  mc.keys("{Enter}");
  IMPRIMIR();
  EXPECT_EQ(at(10, 13, 5), "     ");  // the box is cleared
  EXPECT_TRUE(coloured(10, 13, st().COLOA));

  ScreenTest::fill_screen();
  // A printer absent from the setting makes IMPRIMIR return without waiting, so no key is queued
  // and row 10 keeps its filler.
  st().LPT = "LPT9";
  IMPRIMIR();  // nothing shown, nothing awaited
  EXPECT_EQ(at(10, 13, 4), "kkkk");
}

TEST_F(OutputTest, TheTextPrintingProgram) {
  write("VEKTORA/VEKTXT/LISTA.TXT", "lista\r\n");
  const std::string real = root + "/VEKTORA/VEKTXT/LISTA.TXT";
  st().DETA = "TITULO";
  struct Case {
    const char* what;
    std::string mode, keys;
    // The arguments tell which printer ran: LPT1. is given the title, OTRA the fixed word "otra".
    std::string args;  // "" : nothing printed
  } cases[] = {
      {"no mode: the user's printer", "", "", real + "\nTITULO\n"},
      {"SEL: the printer chosen", "SEL", "{Down}{Enter}", real + "\notra\n"},
      {"SEL: the user's printer is offered first", "SEL", "{Enter}", real + "\nTITULO\n"},
      {"SEL: cancelled", "SEL", "C", ""},
      {"PRE/SEL: preview, then the choice", "PRE/SEL", "{Esc}O", real + "\notra\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts the job count afresh for each case. The recorded arguments of an earlier job stay on
    // disk, so they are compared just when a job is expected.
    fs::remove(root + "/jobs");
    mc.keys(c.keys);
    // The path comes in lower case with backslashes, yet the printer must receive the real path
    // under the data root.
    NODOSIMP("\\vektora\\vektxt\\lista.txt", "80", c.mode);
    EXPECT_EQ(mc.keys_pending(), 0u);
    EXPECT_EQ(jobs(), c.args.empty() ? 0 : 1);
    if (!c.args.empty()) {
      EXPECT_EQ(job_args(), c.args);
    }
  }
  // A configured program of its own takes the file, the width and the mode.
  write("VEKTORA/SYS/IMPRESORAS.TXT", "NODOSIMP = " + root + "/printer.sh {archivo} {ancho} {modo}\n");
  // The mode asks for a preview and a choice, but no keys are queued: the configured program takes
  // over both, and the mode is merely passed on to it.
  NODOSIMP("\\VEKTORA\\VEKTXT\\LISTA.TXT", "120", "PRE/SEL");
  EXPECT_EQ(job_args(), real + "\n120\nPRE/SEL\n");
  EXPECT_EQ(job_bytes(), "lista\r\n");
}

TEST_F(OutputTest, ThePreviewShowsThePageAsPrinted) {
  write("VEKTORA/VEKTXT/LISTA.TXT", "\x0E" "TITULO\r\n  CODIGO\r________\r\n");
  mc.keys("V");  // "Vista previa"
  run_until_waiting([] { NODOSIMP("\\VEKTORA\\VEKTXT\\LISTA.TXT", "80", "SEL"); });
  EXPECT_EQ(at(2, 0, 8), "TITULO  ") << screen();
  // The underscores printed over the line fill its two leading blanks and leave the letters
  // standing, as they would look together on paper. The printer code before TITULO takes no cell.
  EXPECT_EQ(at(3, 0, 9), "__CODIGO ");
  EXPECT_EQ(read("VEKTORA/VEKTXT/LISTA.TXT"), "\x0E" "TITULO\r\n  CODIGO\r________\r\n");
}

TEST_F(OutputTest, TheChoiceWindowWritesTheSamePagesAsAPdfDocument) {
  // Two pages (a form feed parts them), a line printed over, printer codes,
  // and a condensed line as wide as the 132 columns of its paper.
  const std::string wide = "X" + std::string(130, '-') + "Y";
  // The closing form feed ends the second page and must not open a third. The wide line is 1 + 130
  // + 1 = 132 characters, the full width asked for.
  write("VEKTORA/VEKTXT/RECIBO.TXT", "\x0F" "RECIBO DE CAJA  No. 15\r\n  VALOR\r_______\r\n\f" + wide + "\r\n\f");
  mc.keys("A{Enter}");  // "Archivo PDF", then the path acknowledged
  NODOSIMP("\\VEKTORA\\VEKTXT\\RECIBO.TXT", "132", "SEL");
  EXPECT_EQ(mc.keys_pending(), 0u);
  EXPECT_EQ(jobs(), 0);  // nothing printed
  const std::string pdf = root + "/VEKTORA/VEKPDF/RECIBO.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = pdf_as_text(pdf, root);
  const size_t page_break = text.find('\f');
  ASSERT_NE(page_break, std::string::npos) << text;
  EXPECT_NE(text.find("RECIBO DE CAJA"), std::string::npos) << text;
  EXPECT_NE(text.find("No. 15"), std::string::npos) << text;
  EXPECT_NE(text.find("__VALOR"), std::string::npos) << "the line printed over, merged:\n" << text;
  EXPECT_LT(text.find("VALOR"), page_break);
  EXPECT_GT(text.find(wide), page_break) << "the wide line is cut or wrapped:\n" << text;
  // The extracted text has a form feed after each page, so with two pages the second one must be
  // the last character.
  EXPECT_EQ(text.find('\f', page_break + 1), text.size() - 1) << "no empty page after the last form feed";
  EXPECT_EQ(read("VEKTORA/VEKTXT/RECIBO.TXT").substr(0, 1), "\x0F");  // the text file is left as it was

  // PRE/SEL offers it after the preview; a file that cannot be read says so.
  mc.keys("{Esc}A{Enter}");
  NODOSIMP("\\VEKTORA\\VEKTXT\\RECIBO.TXT", "80", "PRE/SEL");
  EXPECT_EQ(mc.keys_pending(), 0u);
  // No Enter follows, so the failure message stays on the screen to be read; no document may be
  // left behind for the missing text.
  mc.keys("A");
  run_until_waiting([] { NODOSIMP("\\VEKTORA\\VEKTXT\\FALTA.TXT", "80", "SEL"); });
  EXPECT_NE(screen().find("No se pudo generar el documento"), std::string::npos) << screen();
  EXPECT_FALSE(fs::exists(root + "/VEKTORA/VEKPDF/FALTA.pdf"));
}

TEST_F(OutputTest, DocumentsGoToTheUserPrinterWhateverTheReportsChose) {
  st().IMPARC = 2;  // the last report went to the screen
  st().LPT = "OTRA";
  EXPECT_TRUE(print_document("\x1B" "@FACTURA\r\n", "FACTURA"));
  ASSERT_EQ(jobs(), 1);
  EXPECT_EQ(job_bytes(), "\x1B" "@FACTURA\r\n");
  const std::string args = job_args();
  // Skips the spool path, which varies, and compares what remains.
  EXPECT_EQ(args.substr(args.find('\n') + 1), "otra\n");
  EXPECT_FALSE(fs::exists(args.substr(0, args.find('\n'))));  // the spool is gone
  EXPECT_EQ(st().IMPARC, 2);

  // A printer the setting does not know: said, nothing sent.
  st().LPT = "LPT7";
  mc.keys("{Enter}");
  EXPECT_FALSE(print_document("FACTURA\r\n", "FACTURA"));
  EXPECT_EQ(mc.keys_pending(), 0u);
  EXPECT_EQ(jobs(), 1);
}

TEST_F(OutputTest, SamplePageGoesToTheUserPrinterAsOneRawJob) {
  // The sample goes out as a raw job: its lines start at the first column, without the extra blank
  // that the report writer puts before column 0. The lines of the ruler and of the alignment
  // samples are 40 characters wide.
  PRINTDOSFORWIN();
  ASSERT_EQ(jobs(), 1);
  EXPECT_EQ(job_bytes(),
            "Esta es la primera linea del texto\r\n"
            "*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-*-\r\n"
            "!LETRAS GRANDES!\r\n"
            "Esta es otra linea de texto...\r\n"
            "                               Izquierza\r\n"
            "              CENTRALIZADO              \r\n"
            "Derecha                                 \r\n"
            "------------< Linea Final >-------------\r\n");
  const std::string args = job_args();
  EXPECT_EQ(args.substr(args.find('\n') + 1), "Impresion En Formato DOS desde Windows\n");
  EXPECT_FALSE(fs::exists(args.substr(0, args.find('\n'))));
}

TEST_F(OutputTest, ASettingFromTheEnvironmentAndAFailingCommand) {
  // This file names LPT1. with a command that does not exist. If the usual setting were still
  // read, the working test printer would take the job and print_file would succeed. The fixture
  // saved the variable beforehand, so its teardown restores it.
  write("otras.txt", "LPT1. = " + root + "/no-such-printer {archivo}\n");
  ::setenv("VEKTORA_IMPRESORAS", (root + "/otras.txt").c_str(), 1);
  EXPECT_EQ(printers_setting_path(), root + "/otras.txt");
  write("x.txt", "x");
  mc.keys("{Enter}");
  EXPECT_FALSE(print_file("LPT1.", root + "/x.txt", "T"));
  EXPECT_EQ(mc.keys_pending(), 0u);  // the failure was shown and acknowledged
}

}  // namespace
}  // namespace vek::test
