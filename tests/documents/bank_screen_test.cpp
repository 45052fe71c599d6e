// The bank reconciliation as a person runs it from the menu: the account
// dialog, the summary as the ticks come, the report in its two forms, the
// closing.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "bank_fixture.h"
#include "platform/output/output.h"
#include "shell/registry.h"
#include "tests/support/run_keys.h"

namespace vek::test {
namespace {

// Plays scripted keys through the bank reconciliation and checks the screen, the text report, the
// printer's copy and the stored items. SetUp fills the shared state and routes printing to two
// small shell scripts in the test's tree, which leave files that read() picks up. reconcile() runs
// the routine to its end and resets the database. reconcile_to_wait() stops at a key wait, so that
// summary_rows() can read the screen while it is still up. TearDown undoes the process-wide
// settings.
class BankScreen : public BankTest {
 protected:
  void SetUp() override {
    BankTest::SetUp();
    State& s = st();
    s.NOMEMP = "EMPRESA DE PRUEBA S.A.S.";
    s.LPT = "LPT1.";
    // With 777 the report goes to BANCOS.TXT; the printer test overrides it with 1.
    s.FORDOC = "777";
    s.VEKA = "2026";  // as DIREC leaves it
    mc.set_margin(1);
    const std::string root = tree.root();
    // The script copies the file it is given to "printed" beside itself, overwriting the last job,
    // so a test sees what would have gone to paper.
    write(root + "/printer.sh", "#!/bin/sh\nd=$(dirname \"$0\")\ncat \"$1\" > \"$d/printed\"\n");
    // This one appends its arguments, a line per run, so a test can check the file, width and mode
    // it was called with.
    write(root + "/nodosimp.sh", "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$@\" >> \"$d/nodosimp\"\n");
    ::chmod((root + "/printer.sh").c_str(), 0755);
    ::chmod((root + "/nodosimp.sh").c_str(), 0755);
    // The names on the left are what the program looks up, so "LPT1." must match s.LPT, full stop
    // included. The words in braces are filled in when the command runs.
    write(root + "/printers.txt", "LPT1. = " + root + "/printer.sh {archivo}\nNODOSIMP = " + root +
                                      "/nodosimp.sh {archivo} {ancho} {modo}\n");
    ::setenv("VEKTORA_IMPRESORAS", (root + "/printers.txt").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("VEKTORA_IMPRESORAS");
    // The tests that print may leave another device selected, so the output goes back to the
    // screen before the printer is closed and the base fixture is torn down.
    con().set_device(Device::Screen);
    con().close_printer();
    BankTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before chmod
  // or a script touches the file.
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that does not exist reads as "", which is how the tests assert that nothing was
  // written. The name is matched without regard to case.
  std::string read(const std::string& name) const {
    std::string b;
    const std::string p = output::find_nocase(tree.root() + "/" + name);
    if (!std::filesystem::exists(p)) return "";
    EXPECT_TRUE(output::read_file(p, b));
    return b;
  }
  std::string report() const { return read("VEKTORA/VEKTXT/BANCOS.TXT"); }

  // Runs the menu entry to its end; a wait for a key the script lacks
  // fails the test with the screen.
  void reconcile(std::string_view keys) {
    testing::run_routine_keys(mc, "V96CBA1", keys);
    // Done after the routine has ended, before the tests look at the stored items.
    reset_db();
  }
  // Leaves the routine at its wait and skips reset_db(), so the screen rows can still be compared.
  void reconcile_to_wait(std::string_view keys) { testing::run_routine_to_wait(mc, "V96CBA1", keys); }
  std::vector<std::string> summary_rows() const {
    std::vector<std::string> out;
    // Row 11 is left out; the other eight come in the order of kTicked.
    for (int r : {8, 9, 10, 12, 13, 14, 15, 16}) out.push_back(rtrim(mc.row_text(r)));
    return out;
  }
};

// The account 11100501 with its third party, "Continuar" Si.
const std::string kAccount = "S111005{Enter}01{Enter}800123456{Enter}S";
// A kind letter opens each entry. E takes a number and a value, C and D a value alone: cheque 0101
// for 200, a deposit of 500, a debit note of 20 and the earlier cheque 0099 for 80.
const std::string kTicks = "E0101{Enter}200{Enter}C500{Enter}D20{Enter}E0099{Enter}80{Enter}";

// Books, ticked and difference. Books: 1,000 + 800 - 350 - 20 = 1,430. Ticked: 1,080 - 80 + 500 -
// 200 - 20 = 1,280. The gap of -150 is the 150 of cheques less the 300 of deposits still open.
const std::vector<std::string> kTicked = {
    "SALDO ANTERIOR.........           1,000.00           1,080.00",
    "Cheques Pdtes de Cobro.              80.00              80.00               0.00",
    "Consignaciones Pdtes...               0.00               0.00               0.00",
    "Cheques................             350.00             200.00             150.00",
    "Consignaciones.........             800.00             500.00             300.00",
    "Notas Débito...........              20.00              20.00               0.00",
    "Notas Crédito..........               0.00               0.00               0.00",
    "NUEVO SALDO............           1,430.00           1,280.00            -150.00"};

// The lines of `text` that hold `needle`, trimmed at the right.
std::vector<std::string> lines_with(const std::string& text, const std::string& needle) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // A form feed at the start of a page or a carriage return at the end of a line would break the
    // exact comparisons below.
    std::erase_if(line, [](char c) { return c == '\r' || c == '\f'; });
    line = rtrim(line);
    if (line.find(needle) != std::string::npos) out.push_back(line);
    // Steps past the newline. A last line without one has end at the text's size, so this also
    // ends the loop.
    at = end + 1;
  }
  return out;
}

TEST_F(BankScreen, AWorkedMonthTickedPrintedAndClosed) {
  // Stops before T, so the ticks are stored but no report or closing has happened yet.
  reconcile_to_wait(kAccount + kTicks);
  EXPECT_EQ(summary_rows(), kTicked) << mc.dump();
  EXPECT_EQ(rtrim(mc.row_text(4)), " Código: 11100501*- 800123456     Nombre Banco: PROVEEDOR SA") << mc.dump();
  EXPECT_EQ(rtrim(mc.row_text(23)).substr(24), "Ultimo Dato = E 0099 Valor              80.00");

  // A rerun shows the ticks again; T, the report to the file, the closing.
  reconcile_to_wait(kAccount);
  EXPECT_EQ(summary_rows(), kTicked) << mc.dump();
  // T asks for the report, the first S accepts it and the second S accepts the closing.
  reconcile(kAccount + "TS{Enter}S{Enter}");
  const std::string text = report();
  EXPECT_EQ(lines_with(text, "NUEVO SALDO DEL MES"),
            std::vector<std::string>{" ....NUEVO SALDO DEL MES...         1,430.00          1,280.00           -150.00"});
  EXPECT_EQ(lines_with(text, "MARZO DEL 2026").size(), 2u) << text;
  EXPECT_EQ(lines_with(text, "Saldo final Extracto"),
            std::vector<std::string>{" (=) Saldo final Extracto...            1,280.00"});
  // The detail lists what is still to reconcile: cheque 0102 and the deposit.
  EXPECT_EQ(lines_with(text, " 03/26"),
            (std::vector<std::string>{
                " 0102     2 DETALLE                                      0.00            150.00    3 03/26",
                " CONS     5 DETALLE                                    300.00              0.00    9 03/26"}))
      << text;
  // Every tick found its item in the books, so no line is marked as an error.
  EXPECT_TRUE(lines_with(text, "Error").empty());
  const std::string runs = read("nodosimp");
  EXPECT_NE(runs.find("VEKTORA/VEKTXT/BANCOS.TXT 80 SEL\n"), std::string::npos) << runs;
  // The four ticks stay with mark C. The closing adds what was left open with mark 1 and the month
  // 0326: cheque 0102 for 350 - 200 = 150 and the deposit for 800 - 500 = 300.
  EXPECT_EQ(stored_items(), (std::vector<std::string>{
                                kBank + "|E|0101|0.00|200.00|0.00|0.00|C|", kBank + "|C||500.00|0.00|0.00|0.00|C|",
                                kBank + "|D||0.00|20.00|0.00|0.00|C|", kBank + "|E|0099|0.00|80.00|0.00|0.00|C|",
                                kBank + "|E|0102|0.00|150.00|0.00|0.00|1|0326",
                                kBank + "|C|CONS|300.00|0.00|0.00|0.00|1|0326"}));
}

TEST_F(BankScreen, NoAtTheReportWritesAndClosesNothing) {
  reconcile(kAccount + kTicks + "TN{Enter}");
  EXPECT_EQ(report(), "");
  EXPECT_EQ(read("nodosimp"), "");
  // Ticks are stored as they are entered, so declining the report does not lose them; a closing
  // would have made six items.
  EXPECT_EQ(stored_items().size(), 4u) << "the ticks only";
}

TEST_F(BankScreen, AnotherFormatPrintsOnTheUsersPrinterWhateverTheLastDestination) {
  st().FORDOC = "1";
  // The value must come through the run unchanged, as checked at the end, and must not divert the
  // report from the printer.
  st().IMPARC = 2;  // another report went to the screen
  reconcile(kAccount + kTicks + "TS{Enter}N{Enter}");
  const std::string paper = read("printed");
  // The condensed code has to come directly before the company name.
  EXPECT_NE(paper.find(std::string(output::kCondensed) + "EMPRESA DE PRUEBA"), std::string::npos) << paper;
  EXPECT_EQ(lines_with(paper, "NUEVO SALDO DEL MES").size(), 1u) << paper;
  EXPECT_EQ(lines_with(paper, "....NUEVO").size(), 0u) << "paper has no dot frames";
  EXPECT_EQ(report(), "");
  EXPECT_EQ(st().IMPARC, 2);
  EXPECT_EQ(stored_items().size(), 4u) << "closing declined";
}

TEST_F(BankScreen, AStatementOnlyNoteIsListedAsAnErrorAndTheMonthStaysOpen) {
  // The first R15 is answered N and dropped, the second S and kept, so a single note is stored and
  // listed.
  reconcile(kAccount + "R15{Enter}N" + "R15{Enter}S" + "TS{Enter}{Enter}");
  const std::string text = report();
  const auto errors = lines_with(text, "Error");
  ASSERT_EQ(errors.size(), 1u) << text;
  EXPECT_EQ(errors[0].substr(0, 1), " ");
  EXPECT_EQ(errors[0].substr(1, 1), "R");
  EXPECT_NE(errors[0].find("15.00              0.00   1 Error"), std::string::npos) << errors[0];
  // Had the month closed, the open cheques and deposits would be stored here too with mark 1, as
  // in the worked month.
  EXPECT_EQ(stored_items(), std::vector<std::string>{kBank + "|R||15.00|0.00|0.00|0.00|C|"});
}

// The shared work table of the original held by another workstation stops
// nothing: each workstation builds its own.
TEST_F(BankScreen, AReconciliationRunsWhileTheSharedWorkTableIsHeld) {
  std::string shared = output::find_nocase(tree.path("\\VEKTORA\\ARC\\VEKBANC.DBF"));
  if (!std::filesystem::exists(shared)) table::Table::create(shared, catalog::bank_item_fields());
  // The exclusive handle stays in scope until the test ends, so the table is held during the whole
  // run.
  auto held = table::Table::open(shared, table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  reconcile_to_wait(kAccount + kTicks);
  EXPECT_EQ(summary_rows(), kTicked) << mc.dump();
}

TEST_F(BankScreen, AMissingAccountOrAShortCodeReturnsToTheMenu) {
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {
      {"a short code", "S    {Enter}"},
      {"a missing auxiliary", "S111005{Enter}09{Enter}0{Enter}"},
      {"Continuar No", "S111005{Enter}01{Enter}800123456{Enter}N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The routine must end by itself on these keys; if it waited for another, the run would fail.
    reconcile(c.keys);
    EXPECT_EQ(mc.row_text(18).find("MENU"), std::string::npos) << mc.dump();
  }
}

TEST_F(BankScreen, ThirdPartyZeroTakesTheAuxiliarysBalanceAndEveryThirdParty) {
  // Zero stands for no particular third party: the balances are those of the auxiliary, and the
  // heading shows the auxiliary's name instead of the supplier's.
  reconcile_to_wait("S111005{Enter}01{Enter}0{Enter}S");
  EXPECT_EQ(rtrim(mc.row_text(8)), "SALDO ANTERIOR.........           1,000.00           1,080.00") << mc.dump();
  EXPECT_NE(mc.row_text(4).find("BANCO DE BOGOTA"), std::string::npos) << mc.dump();
}

}  // namespace
}  // namespace vek::test
