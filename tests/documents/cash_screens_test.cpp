// Cash receipts and disbursement vouchers as a person enters them on the
// demo company's March: the head, the lines posted as they are confirmed
// with every total in step, the print offered at "C" and "F" on the
// user's printer (or the text file handed to the text-printing program),
// the duplicate, and the amounts compared with the books.
#include <gtest/gtest.h>

#include "catalog/codes.h"
#include "documents/cash_screen.h"
#include "entry/check_month.h"
#include "platform/output/output.h"
#include "shell/report_output.h"
#include "tests/documents/documents_fixture.h"
#include "tests/support/readers.h"

namespace vek {
namespace {

using testing::DocumentsTest;

constexpr const char* kCustomer = "900456789";  // COMERCIALIZADORA EL DORADO S.A.S.
constexpr const char* kSupplier = "830112233";  // FERRETERIA LA OCHENTA LTDA
constexpr const char* kBank = "860000001";      // BANCO DE LA SABANA S.A., with a draft cheque layout

class CashScreensTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    State& s = st();
    s.FORREC = "1";
    s.FORDOC = "1";
    s.DOMI = "BOGOTA";
    // The municipal tax withheld, per mille.
    for (const char* code : {"2368*", "236805*"})
      if (!master()->seek_exact(code)) add_row("HM", {{"HMCODIGO", code}, {"HMCUENTA", "ICA RETENIDO"}});
  }

  // "Continuar" Si, the keys, every key used, every table closed, and the
  // lines' second date off again.
  void run(const char* routine, const std::string& keys) {
    run_catalogue(routine, keys);
    EXPECT_EQ(st().DOC3, 0) << "the second date is the documents' only";
  }

  struct Stored {
    std::string code, debit, credit, head, second_date;
  };
  // The month's lines of voucher `type` number `number`.
  static std::vector<Stored> lines_of(const std::string& type, int64_t number) {
    auto t = shared("HO", "03");
    std::vector<Stored> out;
    t->for_each({}, [&](table::Table& r) {
      if (r.c("HOCOMPR") == type + "03" && r.c("HOC3") == str_int(number, 5))
        out.push_back({rtrim(r.c("HOCODIGO")), r.n("HODEBIT").str(), r.n("HOCREDI").str(),
                       r.c("HOC1") + r.c("HOC2") + r.c("HOC31"), r.d("HOFECH2").dmy()});
    });
    return out;
  }
};

// Keys of the adding: F2, the prefix, the proposed number, day 15.
std::string start(const std::string& prefix = "RC") { return "{F2}" + prefix + "{Enter}{Enter}15{Enter}"; }
// The payer or payee confirmed, its filled name kept.
std::string payee(const std::string& number) { return number + "{Enter}S{Enter}"; }
// A line: code, the third party proposed (or typed), reference, detail,
// value (typed or the one proposed), side (or {Enter} for the proposal),
// "Continuar" Si.
// `withheld`: the base and rate keys of a withholding account.
std::string line(const std::string& code, const std::string& value, const std::string& side,
                 const std::string& detail = "", const std::string& third = "", const std::string& withheld = "") {
  return code + "{Enter}" + third + "{Enter}{Enter}" + detail + "{Enter}" + value + "{Enter}" + side + withheld + "S";
}
// "C" (the code proposed once the voucher balances), "Imprimir" Si, then
// number 0 (run() adds F10).
const std::string kPrintAndLeave = "{Enter}S0{Enter}";

// ---- cash receipts ---------------------------------------------------------------------------

TEST_F(CashScreensTest, AReceiptPostsEachLineAndPrintsItsVoucher) {
  const int64_t number = last_number("HURECIB") + 1;
  const int64_t counted = third_party(kCustomer)->n("HTNUM03").whole();
  st().IMPARC = 2;  // the last report went to the screen: the receipt still goes to the printer
  run("V96DOC2", start() + payee(kCustomer) + "18500{Enter}" + line("110505", "", "{Enter}") +
                     line("130505", "", "C", "ABONO FACTURA 7") + kPrintAndLeave);
  const std::string customer = catalog::third_party_key(kCustomer);
  const auto stored = lines_of("02", number);
  ASSERT_EQ(stored.size(), 2u) << mc.dump();
  EXPECT_EQ(stored[0].code, "110505*-  " + customer);
  EXPECT_EQ(stored[0].debit, "18500.00");
  EXPECT_EQ(stored[0].head, "IR.C.RC");
  EXPECT_EQ(stored[0].second_date, "15/03/2026") << "the receipt's date as the lines' second date";
  EXPECT_EQ(stored[1].code, "130505*-  " + customer);
  EXPECT_EQ(stored[1].credit, "18500.00");
  EXPECT_EQ(last_number("HURECIB"), number);
  EXPECT_EQ(third_party(kCustomer)->n("HTNUM03").whole(), counted + 2);
  EXPECT_TRUE(books_agree());
  {
    auto numbers = shared("HN");
    EXPECT_TRUE(numbers->locate([&](const table::Table& t) { return t.c("HNRECIBO") == str_int(number, 5) + "RC"; }));
  }
  ASSERT_EQ(jobs(), 1);
  EXPECT_EQ(printed_at(2, 24, 18), "BOGOTA,MARZO 15/26");
  EXPECT_EQ(printed_at(4, 24, 50), "COMERCIALIZADORA EL DORADO S.A.S.*.*.*.*.*.*.*.*.");
  EXPECT_EQ(printed_at(6, 24, 15), "******18,500.00");
  EXPECT_EQ(printed_at(16, 1, 6), "110505");
  EXPECT_EQ(printed_at(16, 32, 35), "COMERCIALIZADORA EL DORADO S.A.S.*.") << "the cash line's detail is the payer";
  EXPECT_EQ(printed_at(17, 32, 15), "ABONO FACTURA 7");
  EXPECT_EQ(printed_at(20, 20, 16), "Efectivo  XXXXXX");
  EXPECT_EQ(st().IMPARC, 2);
}

// The amount is asked on a clear row below the payee's box: nothing of
// the number's box, which the payee's box only partly covered, is left.
TEST_F(CashScreensTest, TheReceiptsAmountIsAskedBelowTheBoxesOnAClearRow) {
  run_to_wait("V96DOC2", start() + payee(kCustomer));
  EXPECT_NE(mc.row_text(9).find("Valor Recibido"), std::string::npos) << mc.dump();
  EXPECT_EQ(trim(mc.text_at(10, 1, 78)), "") << mc.dump();
}

TEST_F(CashScreensTest, TheNextReceiptStartsOnAClearWorkArea) {
  // "C", printed or not, closes the receipt; the next one's number is
  // asked on a fresh frame, without the last one's lines or prompts.
  for (const char* print : {"N", "S"}) {
    SCOPED_TRACE(print);
    run_to_wait("V96DOC2", start() + payee(kCustomer) + "18500{Enter}" + line("110505", "", "{Enter}") +
                               line("130505", "", "C", "ABONO FACTURA 7") + "{Enter}" + print);
    EXPECT_GE(row_showing("Recibo de Caja"), 0) << screen();
    EXPECT_LT(row_showing("ABONO FACTURA 7"), 0) << screen();
    EXPECT_LT(row_showing("Imprimir Documento"), 0) << screen();
  }
}

TEST_F(CashScreensTest, AMunicipalTaxLineNeedsItsBaseAndRatePerMille) {
  const int64_t number = last_number("HURECIB") + 1;
  // 1,000,000 at 6.8 per mille is not 6,900: the difference is shown and
  // the rate asked again; 6.9 is accepted.
  run("V96DOC2", start() + payee(kCustomer) + "1006900{Enter}" + line("111005", "1000000", "D", "", kBank) +
                     line("236805", "6900", "D", "", kCustomer, "1000000{Enter}6.8{Enter}{Enter}6.9{Enter}") +
                     line("130505", "1006900", "C") + "{Enter}N0{Enter}");
  const auto stored = lines_of("02", number);
  ASSERT_EQ(stored.size(), 3u) << mc.dump();
  auto mov = shared("HO", "03");
  ASSERT_TRUE(mov->locate([&](const table::Table& t) {
    return t.c("HOCOMPR") == "0203" && t.c("HOC3") == str_int(number, 5) && t.c("HOCODIGO").substr(0, 6) == "236805";
  }));
  EXPECT_EQ(mov->n("HORTE").str(), "1000000.00");
  EXPECT_EQ(mov->c("HORTEP"), "06.90");
  EXPECT_EQ(jobs(), 0) << "Imprimir No";
  EXPECT_TRUE(books_agree());
  // The refusal shows how far the rate is from the value.
  run_to_wait("V96DOC2", start() + payee(kCustomer) + "6900{Enter}" + "236805{Enter}{Enter}{Enter}{Enter}6900{Enter}D" +
                             "1000000{Enter}6.8{Enter}");
  EXPECT_GE(row_showing("-100.00"), 0) << screen();
}

TEST_F(CashScreensTest, TheReceiptFormatDecidesThePrintAndAnUnknownOnePrintsNothing) {
  st().FORREC = "99";
  const int64_t number = last_number("HURECIB") + 1;
  // The message acknowledged; nothing printed, nothing written.
  run("V96DOC2", start() + payee(kCustomer) + "100{Enter}" + line("110505", "", "{Enter}") +
                     line("413505", "", "C") + "{Enter}S{Enter}0{Enter}");
  EXPECT_EQ(lines_of("02", number).size(), 2u) << "its lines are posted all the same";
  EXPECT_EQ(jobs(), 0);
  EXPECT_FALSE(std::filesystem::exists(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\RECIBO.TXT"))));
  EXPECT_TRUE(books_agree());
}

TEST_F(CashScreensTest, AReceiptIn777IsATextFileForThePrintingProgramAndAPdf) {
  st().FORREC = "777";
  run("V96DOC2", start() + payee(kCustomer) + "18500{Enter}" + line("110505", "", "{Enter}") +
                     line("130505", "", "C", "ABONO FACTURA 7") + kPrintAndLeave);
  EXPECT_EQ(jobs(), 0);
  const std::string file = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\RECIBO.TXT"));
  EXPECT_EQ(spooled("nodosimp"), file + " 80 PRE/SEL\n");
  std::string text;
  ASSERT_TRUE(output::read_file(file, text));
  EXPECT_EQ(text.find('\x1B'), std::string::npos);
  EXPECT_NE(text.find("ABONO FACTURA 7"), std::string::npos);
  // "Archivo PDF" of the printing program's window: the same page.
  const std::string pdf = tree.root() + "/RECIBO.pdf";
  ASSERT_TRUE(text_as_pdf(file, "80", pdf));
  const std::string shown = test::pdf_as_text(pdf, tree.root());
  for (const char* wanted : {"RECIBO DE", "CAJA No.", "COMERCIALIZADORA EL DORADO", "ABONO FACTURA 7", "18,500.00"})
    EXPECT_NE(shown.find(wanted), std::string::npos) << wanted << "\n" << shown;
}

TEST_F(CashScreensTest, OneNumberUnderTwoPrefixesPrintsTwoReceipts) {
  const int64_t number = last_number("HURECIB") + 1;
  const std::string typed = std::to_string(number);
  // The first under AA, not printed; the same number under BB, which the
  // registry announces under any prefix; printed alone.
  run("V96DOC2", start("AA") + payee(kCustomer) + "100{Enter}" + line("110505", "", "{Enter}", "PRIMERO") +
                     line("130505", "", "C", "PRIMERO") + "{Enter}N0{Enter}" + "{F2}BB{Enter}" + typed +
                     "{Enter}S15{Enter}" + payee(kCustomer) + "200{Enter}" + line("110505", "", "{Enter}", "SEGUNDO") +
                     line("130505", "", "C", "SEGUNDO") + kPrintAndLeave);
  EXPECT_EQ(lines_of("02", number).size(), 4u);
  ASSERT_EQ(jobs(), 1);
  const std::string printed_text = output::as_printed(printed());
  EXPECT_NE(printed_text.find("SEGUNDO"), std::string::npos);
  EXPECT_EQ(printed_text.find("PRIMERO"), std::string::npos) << printed_text;
  EXPECT_TRUE(books_agree());
}

TEST_F(CashScreensTest, TheDuplicateOfACashReceiptIsPaidInCashAndOfABankOneByCheque) {
  // The demo's last receipt went into the bank: "Automático" under the
  // blank prefix.
  st().PFJ = "  ";
  run("V96DOC2", "{F6}A{Enter}");
  ASSERT_EQ(jobs(), 1) << mc.dump();
  EXPECT_EQ(printed_at(20, 8, 7), "Cheque:");
  EXPECT_NE(printed_row(20).find("BANCO DE LA SABANA"), std::string::npos) << printed_row(20);

  // A receipt into cash, not printed, then its duplicate by its number.
  const int64_t number = last_number("HURECIB") + 1;
  run("V96DOC2", start() + payee(kCustomer) + "300{Enter}" + line("110505", "", "{Enter}") +
                     line("130505", "", "C") + "{Enter}N0{Enter}" + "{F6}{Enter}RC{Enter}" + std::to_string(number) +
                     "{Enter}{Enter}");
  ASSERT_EQ(jobs(), 2);
  const std::string second = output::as_printed(printed());
  EXPECT_NE(second.find("Efectivo  XXXXXX"), std::string::npos) << "the first printed by cheque, this one in cash\n"
                                                                << second;
}

TEST_F(CashScreensTest, AReceiptWhoseAmountIsNotTheBooksIsPrintedWithAWarning) {
  // 18,500 received, 18,000 into cash.
  run_to_wait("V96DOC2", start() + payee(kCustomer) + "18500{Enter}" + line("110505", "18000", "{Enter}") +
                             line("130505", "18000", "C") + "{Enter}S");
  const std::string shown = mc.dump();
  EXPECT_NE(shown.find("18,500.00"), std::string::npos) << shown;
  EXPECT_NE(shown.find("18,000.00"), std::string::npos) << shown;
  EXPECT_EQ(jobs(), 0);
  EXPECT_EQ(st().DOC3, 0) << "a screen left any way clears the second date";
}

// ---- disbursements -------------------------------------------------------------------------

// The payment by cheque on the demo's bank: "C", the bank, the cheque's
// number, its date as proposed.
std::string by_cheque(const std::string& cheque = "0457") { return "C{Enter}" + std::string(kBank) + "{Enter}" + cheque + "{Enter}{Enter}"; }

TEST_F(CashScreensTest, ADisbursementByChequePrintsTheChequeAndTheVoucher) {
  const int64_t number = last_number("HUEGRES") + 1;
  run("V96DOC3", start("CE") + payee(kSupplier) + "500000{Enter}" + by_cheque() + line("220505", "", "D") +
                     line("111005", "", "{Enter}", "", kBank) + kPrintAndLeave);
  const auto stored = lines_of("04", number);
  ASSERT_EQ(stored.size(), 2u) << mc.dump();
  EXPECT_EQ(stored[0].head, "E0457CE") << "the cheque's number in every line";
  EXPECT_EQ(stored[1].credit, "500000.00");
  EXPECT_EQ(stored[1].second_date, "15/03/2026");
  EXPECT_EQ(last_number("HUEGRES"), number);
  EXPECT_TRUE(books_agree());
  ASSERT_EQ(jobs(), 1);
  // The demo's draft layout: the date on row 1 from column 40, the amount at 60.
  EXPECT_EQ(printed_at(1, 40, 2), "15");
  EXPECT_EQ(printed_at(1, 46, 2), "03");
  EXPECT_EQ(printed_at(1, 50, 4), "2026");
  EXPECT_EQ(printed_at(1, 60, 17), "*******500,000.00");
  EXPECT_EQ(printed_at(4, 12, 26), "FERRETERIA LA OCHENTA LTDA");
  EXPECT_EQ(printed_at(6, 12, 25), "QUINIENTOS MIL PESOS MCTE");
  EXPECT_EQ(printed_at(20, 50, 15), "EGRESO No." + str_int(number, 5));
  EXPECT_EQ(printed_at(25, 1, 6), "220505");
  EXPECT_EQ(printed_at(29, 8, 19), "Cheque:0457  Fecha:");
  EXPECT_NE(printed_row(29).find("BANCO DE LA SABANA"), std::string::npos);
}

TEST_F(CashScreensTest, OnlyABankWithAChequeLayoutPaysByCheque) {
  struct Case {
    const char* bank;
    const char* shown;
  } cases[] = {{"123", "El Banco no Existe"}, {kCustomer, "No esta configurado Formato del Cheque o"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    run_to_wait("V96DOC3", start("CE") + payee(kSupplier) + "500{Enter}C{Enter}" + c.bank + "{Enter}");
    EXPECT_GE(row_showing(c.shown), 0) << mc.dump();
  }
}

TEST_F(CashScreensTest, AChequeThatIsNotTheBooksIsNotPrintedAndF6PrintsWhatTheBooksSay) {
  const int64_t number = last_number("HUEGRES") + 1;
  // 500,000 to pay, 400,000 credited to the bank: refused, acknowledged.
  run("V96DOC3", start("CE") + payee(kSupplier) + "500000{Enter}" + by_cheque() + line("220505", "400000", "D") +
                     line("111005", "", "{Enter}", "", kBank) + "{Enter}S{Enter}0{Enter}");
  EXPECT_EQ(jobs(), 0);
  run("V96DOC3", "{F6}{Enter}CE{Enter}" + std::to_string(number) + "{Enter}{Enter}");
  ASSERT_EQ(jobs(), 1);
  EXPECT_EQ(printed_at(1, 60, 17), "*******400,000.00");
}

TEST_F(CashScreensTest, ACashVoucherIn777IsATextFileWithoutEscapeCodes) {
  st().FORDOC = "777";
  run("V96DOC3", start("CE") + payee(kSupplier) + "250000{Enter}{Enter}" + line("613505", "", "{Enter}") +
                     line("110505", "", "C") + kPrintAndLeave);
  EXPECT_EQ(jobs(), 0);
  const std::string file = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\EGRESO.TXT"));
  EXPECT_EQ(spooled("nodosimp"), file + " 80\n");  // no mode: the user's printer
  std::string text;
  ASSERT_TRUE(output::read_file(file, text));
  EXPECT_EQ(text.find('\x1B'), std::string::npos);
  EXPECT_NE(text.find("\x13" "BOGOTA,MARZO 15/2026"), std::string::npos) << text;
  EXPECT_NE(text.find("Efectivo  XXXXXX"), std::string::npos);
  const auto stored = lines_of("04", last_number("HUEGRES"));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].head, "EEFECCE");
  EXPECT_EQ(stored[0].second_date, "15/03/2026") << "a cash voucher's second date is its own";
}

TEST_F(CashScreensTest, ACashVoucherNotInTheBooksPrintsAfterTheWarning) {
  // 250,000 to pay, 240,000 out of cash: both shown, acknowledged, printed.
  run_to_wait("V96DOC3", start("CE") + payee(kSupplier) + "250000{Enter}{Enter}" + line("613505", "240000", "{Enter}") +
                             line("110505", "", "C") + "{Enter}S");
  EXPECT_GE(row_showing("250,000.00"), 0) << screen();
  EXPECT_GE(row_showing("240,000.00"), 0) << screen();
  EXPECT_EQ(jobs(), 0);
  run("V96DOC3", start("CE") + payee(kSupplier) + "250000{Enter}{Enter}" + line("613505", "240000", "{Enter}") +
                     line("110505", "", "C") + "{Enter}S{Enter}0{Enter}");
  EXPECT_EQ(jobs(), 1);
  EXPECT_EQ(printed_at(4, 63, 15), "*****250,000.00") << "the amount typed";
  EXPECT_EQ(st().HEFEC, con().today()) << "after a cash voucher the cheque date is the day's again";
}

TEST_F(CashScreensTest, TheKeyBarOffersTheDuplicateAndEscOnTheSideAsksAgain) {
  run_to_wait("V96DOC2", "");
  EXPECT_EQ(row(0).find("CAPTURAR DATOS - ELABORACION RECIBOS DE CAJA") != std::string::npos, true) << screen();
  EXPECT_NE(row(24).find("F6=Duplicado"), std::string::npos) << screen();
  // Esc on the side is the screen saver, then the side is asked again:
  // no line without one.
  const std::string to_side = start() + payee(kCustomer) + "100{Enter}" + "110505{Enter}{Enter}{Enter}{Enter}{Enter}";
  run_to_wait("V96DOC2", to_side + "{Esc}x");
  EXPECT_LT(row_showing("Continuar"), 0) << "the line went on without a side\n" << screen();
  run_to_wait("V96DOC2", to_side + "{Enter}");  // a side chosen: the line's last question
  EXPECT_GE(row_showing("Continuar"), 0) << screen();
  EXPECT_EQ(lines_of("02", last_number("HURECIB") + 1).size(), 0u);
}

}  // namespace
}  // namespace vek
