// The printed cash receipt and disbursement voucher, composed from a head
// and its lines: the receipt's formats, the cheque on draft and condensed
// layouts and in both date orders, the cash part, the pre-printed forms
// continuing on a next form, the duplicate's head read back from the lines
// and the amounts compared with the books.
#include <gtest/gtest.h>

#include "documents/cash_document.h"
#include "documents/cash_screen.h"
#include "platform/output/output.h"

namespace vek::documents {
namespace {

using entry::JournalLine;

// Builds journal lines and cash documents in memory, composes receipts and disbursement vouchers
// from them, and checks the pages by row and column or by their raw bytes. The small builders give
// a valid head or line, and each test changes just the fields it is about. Most checks go through
// at(), which reads a page cell by printed column. Other tests cover the head rebuilt from stored
// lines, the amount found in the books and the side proposed for an account.
JournalLine line(const std::string& code, const char* debit, const char* credit, const std::string& detail = "ABONO",
                 const std::string& document = "R.C.") {
  JournalLine l;
  l.code = code;
  l.detail = detail;
  l.document = document;
  // Right-aligned in five places, the same width the headings show after "No.".
  l.number = "   15";
  l.prefix = "RC";
  l.type = "02";
  l.period = "03";
  l.date = Date::ymd(2026, 3, 15);
  l.debit = Amount::parse(debit);
  l.credit = Amount::parse(credit);
  l.record = 7;
  return l;
}

const Company kFirm{"EMPRESA DEMO S.A.S.", "900111222", "BOGOTA"};

// The form of payment is left at its default, which prints as cash ("Efectivo").
CashDocument receipt() {
  CashDocument d;
  d.prefix = "RC";
  d.number = 15;
  d.date = d.cheque_date = Date::ymd(2026, 3, 15);
  // The payee carries its fill of "*.", so tests that want the name alone compare its first 26
  // characters.
  d.payee = "COMERCIALIZADORA EL DORADO*.*.";
  d.amount = Amount::parse("18500");
  return d;
}

// The printed row `row` of page `page` as paper shows it (codes out).
std::string row_of(const DocumentPage& p, int page, int row) { return p.row_text(page, row); }
// Index 0 of a row comes before column 0, hence the + 1: column 10 is index 11. A row too short
// gives "", so a missing text shows up as a failed comparison instead of an exception from substr.
std::string at(const DocumentPage& p, int page, int row, int col, size_t n) {
  const std::string r = row_of(p, page, row);
  return static_cast<size_t>(col + 1) < r.size() ? r.substr(static_cast<size_t>(col + 1), n) : "";
}

TEST(ReceiptPrint, EachFormatHasItsHeaderAndSignatures) {
  const std::vector<JournalLine> lines = {line("111005*-   860000001", "18500", "0"),
                                          line("130505*-   900456789", "0", "18500")};
  struct Case {
    int format;
    int label_row;
    const char* label;
    int value_col;
    bool prepared;  // the "PREPARADO" signature
  } cases[] = {{1, 4, "Recibido de:", 24, true},
               {0, 4, "Recibido de:", 24, true},  // format 0 prints as 1
               {7, 5, "Cliente:", 20, true},
               {13, 5, "Cliente:", 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const auto page = receipt_page(c.format, kFirm, receipt(), lines);
    ASSERT_TRUE(page);
    EXPECT_EQ(at(*page, 0, c.label_row, 10, strlen(c.label)), c.label);
    EXPECT_EQ(at(*page, 0, c.label_row, c.value_col, 26), "COMERCIALIZADORA EL DORADO");
    // The amount is filled on the left with asterisks to 15 characters: six of them before the
    // nine of 18,500.00.
    EXPECT_EQ(at(*page, 0, 6, c.value_col, 15), "******18,500.00");
    EXPECT_EQ(at(*page, 0, 10, 50, 9), "RECIBO DE");
    EXPECT_EQ(at(*page, 0, 11, 50, 13), "CAJA No.   15");
    // The lines from row 16: account, third party, number, detail, date, type, amounts.
    EXPECT_EQ(at(*page, 0, 16, 1, 6), "111005");
    // The third party is the tail of the account code, ten wide with a leading blank.
    EXPECT_EQ(at(*page, 0, 16, 9, 10), " 860000001");
    EXPECT_EQ(at(*page, 0, 16, 69, 8), "03.15.26");
    // Debits start at column 87 and credits at column 107, so the first line shows on the left and
    // the second on the right.
    EXPECT_EQ(at(*page, 0, 16, 87, 17), "        18,500.00");
    EXPECT_EQ(at(*page, 0, 17, 107, 17), "        18,500.00");
    // Cash: the payment line two rows below the closing rule.
    EXPECT_EQ(at(*page, 0, 20, 20, 16), "Efectivo  XXXXXX");
    // Two lines on rows 16 and 17 put the closing rule on 18, the payment on 20 and the signatures
    // on 22. Format 13 has no "PREPARADO" there.
    EXPECT_EQ(row_of(*page, 0, 22).find("PREPARADO") != std::string::npos, c.prepared) << row_of(*page, 0, 22);
  }
  // Format 13 puts the receiver's signature on the payment row itself. Index 81 is column 80,
  // since this reads the raw row, and nothing may follow the text.
  EXPECT_EQ(row_of(*receipt_page(13, kFirm, receipt(), lines), 0, 20).substr(81), "FIRMA DE RECIBIDO");
  EXPECT_FALSE(receipt_page(2, kFirm, receipt(), lines)) << "an unknown format prints nothing";
  EXPECT_FALSE(receipt_page(-1, kFirm, receipt(), lines));
}

TEST(ReceiptPrint, AHeaderDatedAtTheDomicile) {
  // The empty list is deliberate: a receipt without lines still gets its heading and closing rule.
  const auto page = receipt_page(1, kFirm, receipt(), {});
  ASSERT_TRUE(page);
  EXPECT_EQ(at(*page, 0, 2, 24, 18), "BOGOTA,MARZO 15/26");
  // No line: an empty body between the heading and the closing rule.
  EXPECT_EQ(at(*page, 0, 16, 0, 1), L("└"));
}

TEST(ReceiptPrint, LinesBelowRowFiftyContinueOnTheNextPage) {
  std::vector<JournalLine> lines;
  // Numbered details show which line landed on which row.
  for (int i = 0; i < 40; ++i) lines.push_back(line("130505*-   900456789", "0", "100", "ABONO " + std::to_string(i)));
  const auto page = receipt_page(1, kFirm, receipt(), lines);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->pages(), 2);
  // Rows 16 to 50 hold 35 lines, ABONO 0 to 34. The other five go to rows 11 to 15 of the next
  // page.
  EXPECT_EQ(at(*page, 0, 50, 32, 8), "ABONO 34");  // rows 16 to 50
  // The next page has a shorter heading, on row 6, so its lines start at row 11 instead of 16.
  EXPECT_EQ(at(*page, 1, 6, 50, 15), "RECIBO No.   15");
  EXPECT_EQ(at(*page, 1, 11, 32, 8), "ABONO 35");
  EXPECT_EQ(at(*page, 1, 15, 32, 8), "ABONO 39");
  EXPECT_EQ(at(*page, 1, 18, 20, 16), "Efectivo  XXXXXX");  // closing rule 16, payment 18
}

TEST(ReceiptPrint, TheTextFileHasEightyColumnsAndItsMarks) {
  const auto page = receipt_page(777, kFirm, receipt(), {line("110505*-   900456789", "18500", "0")});
  ASSERT_TRUE(page);
  EXPECT_EQ(at(*page, 0, 3, 10, 8), "Fecha  :");
  EXPECT_EQ(at(*page, 0, 5, 20, 26), "COMERCIALIZADORA EL DORADO");
  EXPECT_EQ(row_of(*page, 0, 10), " " + std::string(80, '_'));
  EXPECT_EQ(at(*page, 0, 17, 0, 6), "110505");
  // The type's two characters, eight blanks and the nine of the amount make the 19 compared.
  EXPECT_EQ(at(*page, 0, 17, 75, 19), "02        18,500.00");  // the debit's blanks leave the type
  // The closing rule is wider than the 80 columns of the heading's rule on row 10.
  EXPECT_EQ(row_of(*page, 0, 18), " " + std::string(114, '_'));
  EXPECT_EQ(at(*page, 0, 20, 20, 9), "PREPARADO");  // no payment line in the text file
  EXPECT_EQ(at(*page, 0, 20, 60, 17), "FIRMA DE RECIBIDO");
  EXPECT_EQ(page->bytes().find("Efectivo"), std::string::npos);
  const std::string bytes = page->bytes();
  // The file carries no escape sequences, only single-byte marks in front of the texts.
  EXPECT_EQ(bytes.find('\x1B'), std::string::npos);
  // The literal is split because a hex escape takes in every hex digit that follows: the E of
  // EMPRESA, or the C of CUENTA below, would become part of the number.
  EXPECT_NE(bytes.find("\x13" "EMPRESA DEMO"), std::string::npos);
  EXPECT_NE(bytes.find("\x10" "CUENTA"), std::string::npos);
  // The carriage return without a line feed goes back to the start of the same line, so the
  // underscores land under the heading.
  EXPECT_NE(bytes.find("\r _____"), std::string::npos) << "the heading's underline printed over it";
}

TEST(DuplicateHead, ReadBackFromTheStoredLines) {
  CashDocument asked;
  asked.prefix = "RC";
  asked.number = 15;
  // A receipt into the bank is paid by cheque, one into cash in cash.
  const CashDocument bank = duplicate_of(asked, {line("130505*-   900456789", "0", "500"),
                                                 line("111005*-   860000001", "500", "0", "EL DORADO", "0457")});
  EXPECT_EQ(bank.form, 'C');
  EXPECT_EQ(bank.payee, "EL DORADO");
  EXPECT_EQ(bank.amount, Amount::parse("500"));
  EXPECT_EQ(bank.bank, " 860000001");
  // The cheque number is the document field of the bank line.
  EXPECT_EQ(bank.cheque, "0457");
  const CashDocument cash = duplicate_of(asked, {line("110505*-   900456789", "300", "0", "CONTADO")});
  EXPECT_EQ(cash.form, 'E');
  EXPECT_EQ(cash.amount, Amount::parse("300"));
  // The page gets no lines, so the payment text can only come from the rebuilt head. With the rule
  // on row 16, it falls on row 18.
  const auto page = receipt_page(1, kFirm, cash, {});
  EXPECT_EQ(at(*page, 0, 18, 20, 16), "Efectivo  XXXXXX");
  // With no lines there is nothing to rebuild: the form is blank, the payee empty and the amount
  // zero.
  const CashDocument none = duplicate_of(asked, {});
  EXPECT_EQ(none.form, ' ');
  EXPECT_TRUE(none.payee.empty());
  EXPECT_TRUE(none.amount.is_zero());

  // A disbursement's cheque is worth what the books credited to the banks.
  asked.kind = CashKind::Disbursement;
  // Two credits to the bank, 500 + 200, make one cheque of 700.
  const CashDocument paid = duplicate_of(asked, {line("220505*-   830112233", "700", "0"),
                                                 line("111005*-   860000001", "0", "500", "FERRETERIA", "0458"),
                                                 line("111005*-   860000001", "0", "200", "FERRETERIA", "0458")});
  EXPECT_EQ(paid.form, 'C');
  EXPECT_EQ(paid.amount, Amount::parse("700"));
  EXPECT_EQ(paid.cheque, "0458");
}

TEST(BooksAmount, CashAndBanksNetOfTheDocument) {
  CashDocument r = receipt();
  const std::vector<JournalLine> lines = {line("110505*-   900456789", "1000", "0"), line("111005*-   860000001", "500", "0"),
                                          line("112005*-   860000001", "0", "200"), line("130505*-   900456789", "0", "1300")};
  // Debits less credits on cash and banks: 1,000 + 500 - 200 = 1,300. The 1305 line is not
  // counted.
  EXPECT_EQ(books_amount(r, lines), Amount::parse("1300"));
  r.kind = CashKind::Disbursement;
  // A disbursement turns the sign round, since money going out is a credit: the same lines give
  // -1,300.
  EXPECT_EQ(books_amount(r, lines), Amount::parse("-1300"));
  r.form = 'C';  // a cheque: the banks alone
  // Without the 1,000 of cash, the banks net 500 - 200 = 300, again with the sign turned.
  EXPECT_EQ(books_amount(r, lines), Amount::parse("-300"));
}

// ---- disbursements -----------------------------------------------------------------------

CashDocument cheque_voucher() {
  CashDocument d;
  d.kind = CashKind::Disbursement;
  d.prefix = "CE";
  d.number = 31;
  d.date = Date::ymd(2026, 3, 20);
  // One day after the voucher's own date, so a test can tell which of the two was printed.
  d.cheque_date = Date::ymd(2026, 3, 21);
  d.payee = "FERRETERIA LA OCHENTA LTDA";
  // The cents matter: they put "SETENTA Y CINCO CENTS" at the end of the amount in words.
  d.amount = Amount::parse("35250.75");
  d.form = 'C';
  d.bank = " 860000001";
  d.bank_name = "BANCO DE LA SABANA S.A.";
  d.cheque = "0457";
  d.user = "HM";
  return d;
}

// The array holds seven row and column pairs: day, month, year, amount, payee and the two lines of
// words. The kind is 'D' for draft or 'C' for condensed, and the bank is the one in
// cheque_voucher().
ChequeLayout layout(char kind, std::array<int, 14> at) {
  ChequeLayout l;
  l.bank = " 860000001";
  l.kind = kind;
  l.at = at;
  return l;
}

std::vector<JournalLine> paid_lines(int n) {
  std::vector<JournalLine> lines;
  for (int i = 0; i < n; ++i) {
    // The number in the detail lets the tests see where a form ends and the next begins.
    JournalLine l = line("220505*-   830112233", "100", "0", "FACTURA " + std::to_string(i), "0457");
    l.type = "04";
    lines.push_back(l);
  }
  return lines;
}

TEST(ChequePrint, DraftAndCondensedLayouts) {
  // Day, month, year on row 1; amount row 1; payee row 4; words rows 6 and 8.
  const std::array<int, 14> at_ = {1, 40, 1, 46, 1, 50, 1, 60, 4, 12, 6, 12, 8, 2};
  const DocumentPage draft = disbursement_page(5, kFirm, cheque_voucher(), layout('D', at_), {});
  // The cheque's date, the 21st, and not the voucher's, the 20th.
  EXPECT_EQ(at(draft, 0, 1, 40, 2), "21");
  EXPECT_EQ(at(draft, 0, 1, 46, 2), "03");  // the month number in two digits
  EXPECT_EQ(at(draft, 0, 1, 50, 4), "2026");
  // Seventeen wide on a cheque: eight asterisks and the nine characters of the amount.
  EXPECT_EQ(at(draft, 0, 1, 60, 17), "********35,250.75");
  EXPECT_EQ(rtrim(at(draft, 0, 4, 12, 80)), "FERRETERIA LA OCHENTA LTDA");
  // Draft: 52 columns; the first line re-justified to exactly 52.
  EXPECT_EQ(at(draft, 0, 6, 12, 60).size(), 52u);
  EXPECT_EQ(at(draft, 0, 8, 2, 80), "Y SETENTA Y CINCO CENTS*.*.*.*.*.*.*.*.*.*.*.*.*.*.") << "its fill ends within 52";
  EXPECT_EQ(draft.bytes().substr(0, 4), " \x12.\r") << "row 0: condensed off for a draft cheque";

  const DocumentPage condensed = disbursement_page(5, kFirm, cheque_voucher(), layout('C', at_), {});
  // The condensed layout fills out the payee after the name; the draft one above leaves it bare.
  EXPECT_EQ(rtrim(at(condensed, 0, 4, 12, 80)), "FERRETERIA LA OCHENTA LTDA" + std::string(".*.*.*.*.*.*.*.*.*.*.*.*.*.*.*.*.*.*"));
  EXPECT_EQ(at(condensed, 0, 8, 2, 80).size(), 40u) << "only 40 characters of the second line";
  // Byte 0x0F turns condensed printing on, where the draft cheque's 0x12 turns it off.
  EXPECT_EQ(condensed.bytes().substr(0, 4), " \x0F.\r");
}

TEST(ChequePrint, TheAmountAboveTheDateGivesMonthNameAndDay) {
  // Amount on row 1, date on row 3; the words positions are listed first.
  const std::array<int, 14> at_ = {3, 40, 3, 0, 3, 60, 1, 60, 5, 12, 7, 12, 9, 2};
  const DocumentPage p = disbursement_page(99, kFirm, cheque_voucher(), layout('D', at_), {});
  EXPECT_EQ(at(p, 0, 3, 40, 8), "MARZO 21");
  EXPECT_EQ(at(p, 0, 3, 60, 4), "2026");
  EXPECT_EQ(at(p, 0, 1, 60, 17), "********35,250.75");
  // The amount's row is above the date's, though the date comes first in the array. Printing in
  // array order would mean going back up the paper, which would take another page.
  EXPECT_EQ(p.pages(), 1) << "composed in row order whatever the layout's order";
  const std::string bytes = p.bytes();
  // ESC G starts double strike and ESC H ends it, so the amount and the year both have to fall
  // between the two.
  EXPECT_LT(bytes.find("\x1BG"), bytes.find("35,250.75")) << "double strike from the amount's row";
  EXPECT_LT(bytes.find("2026"), bytes.find("\x1BH"));
}

TEST(ChequePrint, WordsPositionsOfZeroPrintNoWords) {
  // The last two pairs, those of the words, are zero; the date, amount and payee keep their
  // places.
  const std::array<int, 14> at_ = {1, 40, 1, 46, 1, 50, 1, 60, 4, 12, 0, 0, 0, 0};
  const DocumentPage p = disbursement_page(99, kFirm, cheque_voucher(), layout('D', at_), {});
  // TREINTA is the first word of 35,250.75 written out, so its absence shows that the words were
  // skipped.
  EXPECT_EQ(p.bytes().find("TREINTA"), std::string::npos);
}

TEST(CashPart, DateAmountPayeeAndWords) {
  CashDocument d = cheque_voucher();
  d.form = 'E';
  // The voucher builder sets a later cheque date; here both are the 20th, so the expected date
  // does not depend on which one is used.
  d.cheque_date = d.date;
  // A cash payment needs no cheque layout, hence the nullopt.
  const DocumentPage p = disbursement_page(99, kFirm, d, std::nullopt, {});
  EXPECT_EQ(at(p, 0, 4, 11, 20), "BOGOTA,MARZO 20/2026");
  // Fifteen wide in the cash part, two fewer than on a cheque.
  EXPECT_EQ(at(p, 0, 4, 63, 15), "******35,250.75");
  EXPECT_EQ(at(p, 0, 6, 19, 26), "FERRETERIA LA OCHENTA LTDA");
  EXPECT_EQ(at(p, 0, 8, 18, 7), "TREINTA");
  // The text file: no escape codes, each text after the mark.
  const std::string file = disbursement_page(777, kFirm, d, std::nullopt, paid_lines(2)).bytes();
  EXPECT_EQ(file.find('\x1B'), std::string::npos);
  // Split after the mark for the same reason as above: B is a hex digit.
  EXPECT_NE(file.find("\x13" "BOGOTA,MARZO 20/2026"), std::string::npos);
  EXPECT_NE(file.find(" EGRESO No.   31"), std::string::npos);
}

TEST(PreprintedForms, ALongVoucherContinuesOnTheNextForm) {
  // Form 2: lines from row 25, the payment block on rows 33-34: eight
  // lines to a form.
  const DocumentPage p = disbursement_page(2, kFirm, cheque_voucher(), layout('D', {1, 40, 1, 46, 1, 50, 1, 60, 4, 12, 6, 12, 8, 2}),
                                           paid_lines(12));
  // Rows 25 to 32 take eight lines, so twelve need two forms: FACTURA 0 to 7 on the first and 8 to
  // 11 on rows 25 to 28 of the second.
  ASSERT_EQ(p.pages(), 2);
  EXPECT_EQ(at(p, 0, 32, 34, 10), "FACTURA 7 ");
  EXPECT_EQ(row_of(p, 0, 33), "") << "no payment block under the lines of a full form";
  EXPECT_EQ(at(p, 0, 20, 7, 19), "EMPRESA DEMO S.A.S.");
  EXPECT_EQ(at(p, 1, 20, 7, 19), "EMPRESA DEMO S.A.S.");  // name and number on every form
  EXPECT_EQ(at(p, 1, 21, 80, 2), "31");
  EXPECT_EQ(row_of(p, 1, 1), "") << "no cheque on the next form";
  EXPECT_EQ(at(p, 1, 25, 34, 10), "FACTURA 8 ");
  EXPECT_EQ(at(p, 1, 28, 34, 10), "FACTURA 11");
  // The payment block waits for the last form, where it prints on its fixed rows 33 and 34 even
  // though the lines end at row 28.
  EXPECT_EQ(at(p, 1, 33, 18, 4), "0457");
  // The cheque's date again, the 21st, with the month abbreviated.
  EXPECT_EQ(at(p, 1, 33, 24, 11), "Mar.21/2026");
  EXPECT_EQ(at(p, 1, 34, 15, 23), "BANCO DE LA SABANA S.A.");
  EXPECT_EQ(at(p, 1, 38, 10, 2), "HM");
  EXPECT_EQ(at(p, 1, 25, 110, 18), "            100.00");
}

TEST(PreprintedForms, TotalsAndSidesAsEachFormPrintsThem) {
  std::vector<JournalLine> lines = paid_lines(2);
  // Turns the second line into a credit of 200, so the lines are a debit of 100 and a credit of
  // 200 and each column can be told from the other.
  lines[1].debit = Amount();
  lines[1].credit = Amount::parse("200");
  const DocumentPage thirteen = disbursement_page(13, kFirm, cheque_voucher(), std::nullopt, lines);
  EXPECT_EQ(at(thirteen, 0, 25, 100, 18), "            100.00");
  EXPECT_EQ(at(thirteen, 0, 26, 120, 18), "            200.00");
  // The dashes come right after the last line, on row 27, and the totals under them on row 28; the
  // credit total is the single 200.
  EXPECT_EQ(at(thirteen, 0, 27, 100, 17), std::string(17, '-'));
  EXPECT_EQ(at(thirteen, 0, 28, 120, 18), "            200.00");
  EXPECT_EQ(at(thirteen, 0, 20, 100, 8), "CE.31");
  EXPECT_EQ(at(thirteen, 0, 48, 5, 7), "CH.0457");
  const DocumentPage seventy = disbursement_page(70, kFirm, cheque_voucher(), std::nullopt, lines);
  EXPECT_EQ(at(seventy, 0, 25, 92, 18), "            100.00");
  // Form 70 prints the credit with a minus sign, in a column of its own further right.
  EXPECT_EQ(at(seventy, 0, 26, 110, 18), "           -200.00");
  EXPECT_TRUE(preprinted_form(54));
  EXPECT_FALSE(preprinted_form(15));
}

// Codes starting with 1 propose a debit, except the banks 1110 and 1120, which propose a credit.
// Those starting with 5, 6, 7 and 8 propose a debit, and 2, 3, 4 and 9 a credit.
TEST(LineSide, ProposedByTheAccount) {
  struct Case {
    const char* code;
    char side;  // ' ': no prompt, the last side stays
  } cases[] = {{"111005*-   860000001", 'C'}, {"112005", 'C'},  {"110505", 'D'}, {"130505", 'D'},
               {"513525", 'D'},              {"613505", 'D'}, {"710505", 'D'}, {"810505", 'D'},
               {"220505", 'C'},              {"310505", 'C'}, {"413505", 'C'}, {"910505", 'C'},
               {"010505", ' '}};
  // A code with no proposal returns an empty optional, which value_or turns into the blank used in
  // the table.
  for (const Case& c : cases) EXPECT_EQ(proposed_side(c.code).value_or(' '), c.side) << c.code;
}

}  // namespace
}  // namespace vek::documents
