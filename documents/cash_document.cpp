/*
 * Lays out cash receipts and disbursements as text at given rows and columns of a DocumentPage,
 * which is returned to the caller rather than printed here. receipt_page and disbursement_page
 * pick the layout by format number: a boxed voucher, an 80-column text file, or a pre-printed form
 * described by a row of kForms. The boxed and text vouchers return the row after their last one,
 * which places what follows below them; the pre-printed forms keep their blocks at fixed rows.
 * document_lines supplies the journal lines, from which duplicate_of and books_amount recover a
 * document's heading and amount.
 */
#include "documents/cash_document.h"

#include <algorithm>
#include <array>

#include "documents/amount_words.h"
#include "platform/output/output.h"
#include "shell/calendar.h"
#include "shell/helpers.h"

namespace vek::documents {
namespace {

using entry::JournalLine;

// Amounts of the movement as the listings show them.
constexpr const char* kMovementPicture = "999,999,999,999.99";
// The boxed voucher's columns are ruled at 104 and 124: its amounts take
// the stored field's seventeen places (99,999,999,999.99 at most) so the
// cents end before the rule.
constexpr const char* kBoxedPicture = "99,999,999,999.99";
constexpr const char* kCashPicture = "****,***,***.**";
constexpr const char* kReceiptChequePicture = "***,***,***,***.**";
constexpr int kLastLineRow = 50;   // a line below it starts the next page
constexpr int kBoxedRight = 132;   // the boxed voucher spans columns 0-132
constexpr char kDc3 = '\x13';      // the text-printing program's marks
constexpr char kDle = '\x10';

bool begins(const std::string& code, std::string_view prefix) { return code.compare(0, prefix.size(), prefix) == 0; }

// The account as the documents print it: six digits for a sub-account's
// posting code, eight for an auxiliary's.
std::string account_of(const JournalLine& l) {
  // "110505*-" has its star at position 6 and gives 110505; "11100501*-" has a digit there and
  // gives 11100501. The size test comes first because a shorter code has no position 6.
  return l.code.size() > 6 && l.code[6] == '*' ? l.code.substr(0, 6) : l.code.substr(0, std::min<size_t>(8, l.code.size()));
}
// The third party sits in positions 10 to 19 of a full code; a shorter code gives ten blanks,
// which keep the centre printed after it in its column.
std::string third_of(const JournalLine& l) { return l.code.size() >= 20 ? l.code.substr(10, 10) : padl(" ", 10); }
std::string centre_of(const JournalLine& l) { return padr(l.centre, 2).substr(0, 2); }
std::string month_upper(const Date& d) { return upper(month_name(d.month())); }
std::string day2(const Date& d) { return str_int(d.day(), 2); }
std::string yy(const Date& d) { return strzero(d.year() % 100, 2); }
std::string line_date(const Date& d) { return strzero(d.month(), 2) + "." + strzero(d.day(), 2) + "." + yy(d); }
std::string short_date(const Date& d) {  // FECHALETRA's short text: "Mar.15/2026"
  return d.empty() ? std::string() : month_name(d.month()).substr(0, 3) + "." + strzero(d.day(), 2) + "/" + std::to_string(d.year());
}
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// document_lines compares this same text with HOC3, so a change of width here changes which
// movement lines are found, not just how the number prints.
std::string number_text(const CashDocument& d) { return str_int(d.number, 5); }
// The header's place and date: "BOGOTA,MARZO 15/26".
std::string place_and_date(const Company& c, const Date& d, const std::string& year) {
  return trim(c.domicile) + "," + month_upper(d) + " " + day2(d) + "/" + year;
}

// ---- the boxed voucher (receipts 1, 7, 13; disbursements 0, 1) ---------------------------

struct Boxed {
  int top;                  // the frame's first row: 9 for a receipt, 18 under a cheque
  std::string title1;       // "RECIBO DE", "COMPROBANTE DE "
  std::string title2;       // "CAJA No.", "EGRESO No."
  std::string heading;      // "RECIBO", "EGRES"
  std::string continued;    // "RECIBO No.", "EGRESO No."
};

constexpr std::array<int, 6> kRules = {0, 30, 84, 104, 124, kBoxedRight};

void single_rule(DocumentPage& p, int row, const char* left, const char* mark, const char* right) {
  // The line is built as 133 characters, columns 0 to 132, and the marks then replace one byte at
  // each inner rule; this counts on L() giving a single byte per box character. The four columns
  // are the inner ones of kRules.
  std::string r = L(left) + repeat(L("─"), kBoxedRight - 1) + L(right);
  for (int c : {30, 84, 104, 124}) r.replace(static_cast<size_t>(c), 1, L(mark));
  p.put(row, 0, r);
}

// Where a voucher's line puts its fields: the boxed voucher and the
// 80-column text file print the same fields at their own columns.
struct LineColumns {
  int account, detail, date, type, debit, credit, record;
  const char* picture;
};

// Third party and number stay at 9 and 24 in both layouts; ten characters, two blanks and the
// two-character centre fill 9 to 22. The detail is cut to 35 so that it cannot run into the date.
void voucher_line(DocumentPage& p, int row, const JournalLine& l, const LineColumns& c) {
  p.put(row, c.account, account_of(l));
  p.put(row, 9, third_of(l) + "  " + centre_of(l));
  p.put(row, 24, l.number);
  p.put(row, c.detail, padr(l.detail, 35).substr(0, 35));
  p.put(row, c.date, line_date(l.date));
  p.put(row, c.type, l.type);
  p.put(row, c.debit, transform(l.debit, c.picture));
  p.put(row, c.credit, transform(l.credit, c.picture));
  p.put(row, c.record, str_int(l.record, 4));
}

void boxed_line(DocumentPage& p, int row, const JournalLine& l) {
  for (int c : kRules) p.put(row, c, L("│"));
  voucher_line(p, row, l, {1, 32, 69, 79, 87, 107, 127, kBoxedPicture});
}

// The frame, the lines (on as many pages as they need) and the closing
// rule; the row after the rule.
int boxed_voucher(DocumentPage& p, const Boxed& b, const Company& c, const CashDocument& d,
                  const std::vector<JournalLine>& lines) {
  // The frame takes t to t + 3, the concept row, rule and headings go down to t + 6, and the lines
  // start at t + 7. A receipt (t = 9) holds 35 lines on its first page, rows 16 to 50, and a
  // disbursement (t = 18) holds 26; a following page takes 40 from row 11.
  const int t = b.top;
  p.code(t, 0, output::kCondensed);
  p.put(t, 0, L("╔") + repeat(L("═"), kBoxedRight - 1) + L("╗"));
  for (int r : {t + 1, t + 2}) {
    p.put(r, 0, L("║"));
    p.code(r, 1, output::kExpanded);
    p.put(r, kBoxedRight, L("║"));
  }
  p.put(t + 1, 2, trim(c.name));
  p.put(t + 1, 50, b.title1);
  p.put(t + 2, 3, trim(c.nit));
  p.put(t + 2, 50, b.title2 + number_text(d));
  p.put(t + 3, 0, L("╚") + repeat(L("═"), kBoxedRight - 1) + L("╝"));
  p.put(t + 4, 0, L("║") + " C O N C E P T O.");
  p.put(t + 4, kBoxedRight, L("║"));
  single_rule(p, t + 5, "┌", "┬", "┐");
  for (int col : kRules) p.put(t + 6, col, L("│"));
  p.put(t + 6, 1, "CUENTA    TERCERO");
  p.put(t + 6, 24, b.heading);
  p.put(t + 6, 32, "CONCEPTO DEL ASIENTO");
  p.put(t + 6, 69, "MM DD AA");
  p.put(t + 6, 79, "CD");
  p.put(t + 6, 95, "DEBITOS");
  p.put(t + 6, 114, "CREDITOS");
  p.put(t + 6, 126, L("REG.Nº"));
  int row = t + 7;
  for (const JournalLine& l : lines) {
    // Tested before a line is drawn, so a voucher that just fills the page opens no empty one. Its
    // closing rule then falls on row 51, the payment line on 53 and the signatures reach 59 at
    // most.
    if (row > kLastLineRow) {
      p.new_page();
      p.put(5, 0, repeat("-", 77));
      p.put(6, 1, trim(c.name));
      p.put(6, 50, b.continued + number_text(d));
      p.put(7, 0, repeat("-", 77));
      row = 11;
    }
    boxed_line(p, row++, l);
  }
  single_rule(p, row, "└", "┴", "┘");
  return row + 1;
}

// The payment line of the boxed voucher and of the text file.
void payment_line(DocumentPage& p, int row, const CashDocument& d, const Date& date) {
  // A form other than 'C' prints as cash, including the blank one duplicate_of leaves when it
  // finds neither a bank nor a cash line. The caller chooses the date: the document's for a
  // receipt, the cheque's for a disbursement.
  if (d.form == 'C') {
    p.put(row, 8, "Cheque:" + padr(d.cheque, 4) + "  " + "Fecha:");
    p.put(row, 28, date.dmy());
    p.put(row, 39, "Banco:");
    p.put(row, 46, trim(d.bank));
    p.put(row, 58, rtrim(d.bank_name));
  } else {
    p.put(row, 20, "Efectivo  XXXXXX");
  }
}

const char* signed_by(const CashDocument& d) {
  return d.kind == CashKind::Receipt ? "FIRMA DE RECIBIDO" : "FIRMA BENEFICIARIO";
}

// The three signatures from `row`, two rows apart, the receiver's at
// `right`; `only_right`: the receiver's column alone (receipt format 13).
void signatures(DocumentPage& p, int row, int right, const CashDocument& d, bool only_right = false) {
  if (!only_right) {
    p.put(row, 20, "PREPARADO:___________________");
    p.put(row + 2, 20, "REVISADO:____________________");
    p.put(row + 4, 20, "APROBADO:____________________");
  }
  p.put(row, right, signed_by(d));
  p.put(row + 3, right, repeat("_", 39));
  p.put(row + 4, right, "NIT/CC No.");
}

// ---- the 80-column text file (format 777) ------------------------------------------------

void text_heading(DocumentPage& p, int row) {
  p.code(row, 0, std::string(1, kDle));
  p.put(row, 0, "CUENTA   TERCERO        NUMERO  CONCEPTO DEL ASIENTO               MM DD AA  CD");
  p.put(row, 80, "          DEBITOS         CREDITOS  REG.");
  p.put_over(row, 0, repeat("_", 120));
}

void text_line(DocumentPage& p, int row, const JournalLine& l) {
  voucher_line(p, row, l, {0, 30, 66, 75, 76, 92, 110, kMovementPicture});
}

// The unboxed voucher from `top` (10 for a receipt, 18 under a cheque):
// the rules, the firm and the number, the lines; the row after them.
int text_voucher(DocumentPage& p, int top, const Boxed& b, const Company& c, const CashDocument& d,
                 const std::vector<JournalLine>& lines) {
  const std::string dc3(1, kDc3);
  p.put(top, 0, repeat("_", 80));
  p.code(top + 1, 4, dc3);
  p.put(top + 1, 4, trim(c.name) + std::string(10, ' ') + b.title1);
  p.code(top + 2, 4, dc3);
  p.put(top + 2, 4, trim(c.nit) + std::string(47, ' ') + " " + b.title2 + number_text(d));
  p.put(top + 3, 0, repeat("_", 80));
  p.code(top + 4, 1, dc3);
  p.put(top + 4, 1, "C O N C E P T O.");
  text_heading(p, top + 6);
  int row = top + 7;
  for (const JournalLine& l : lines) {
    // Unlike the boxed voucher, a following page repeats the column headings, at row 9, ahead of
    // its first line at 11. The first page starts its lines at top + 7: 17 for a receipt, 25 for a
    // disbursement.
    if (row > kLastLineRow) {
      p.new_page();
      p.put(5, 0, repeat(L("═"), 80));
      p.put(6, 4, trim(c.name));
      p.put(6, 50, b.continued + number_text(d));
      p.put(7, 0, repeat(L("═"), 80));
      text_heading(p, 9);
      row = 11;
    }
    text_line(p, row++, l);
  }
  p.put(row, 0, repeat("_", 114));
  return row + 1;
}

// ---- the receipt's header -------------------------------------------------------------------

void receipt_header(DocumentPage& p, int format, const Company& c, const CashDocument& d) {
  const std::string date = place_and_date(c, d.date, yy(d.date));
  if (format == 1) {
    p.put(2, 10, "Fecha      :");
    p.put(4, 10, "Recibido de:");
    p.put(6, 10, "Valor      :");
    p.put(2, 24, date);
    p.put(4, 24, rtrim(d.payee));
    p.put(6, 24, transform(d.amount, d.form == 'C' ? kReceiptChequePicture : kCashPicture));
    return;
  }
  // The three rows of heading fall on 3, 5 and 7 in the text file and on 4, 5 and 6 for formats 7
  // and 13, above a voucher that begins at row 10 or 9 respectively.
  const int first = format == 777 ? 3 : 4, step = format == 777 ? 2 : 1;
  p.put(first, 10, "Fecha  :");
  p.put(first + step, 10, "Cliente:");
  p.put(first + 2 * step, 10, "Valor  :");
  p.put(first, 20, date);
  p.put(first + step, 20, rtrim(d.payee));
  p.put(first + 2 * step, 20, transform(d.amount, kCashPicture));
}

const Boxed kReceiptBox{9, "RECIBO DE", "CAJA No.", "RECIBO", "RECIBO No."};
const Boxed kDisbursementBox{18, "COMPROBANTE DE ", "EGRESO No.", "EGRES", "EGRESO No."};

// ---- the cheque and the cash part of a disbursement ------------------------------------------

void cheque_part(DocumentPage& p, const ChequeLayout& l, const CashDocument& d, bool codes) {
  // Positions in ChequeLayout::at, in pairs of row and column; the order has to match the one in
  // which the layout stores them.
  enum { kDayR, kDayC, kMonR, kMonC, kYearR, kYearC, kValR, kValC, kPayR, kPayC, kW1R, kW1C, kW2R, kW2C };
  const auto& at = l.at;
  const bool condensed = l.kind == 'C';
  // A condensed layout has 84 characters for the words against 52, a payee followed by 36
  // characters of ".*", and a second line of words cut to 40.
  const size_t width = condensed ? 84 : 52;
  const AmountInWords words = cheque_lines(VALORES(d.amount, width), width);
  const std::string payee = rtrim(d.payee) + (condensed ? repeat(".*", 18) : "");
  const std::string lin2 = condensed ? words.lin2.substr(0, std::min<size_t>(40, words.lin2.size())) : words.lin2;
  const Date& when = d.cheque_date;
  // Zero means the layout gives no place for the words, and the style that prints the date first
  // then leaves them out.
  const int words_sum = at[kW1R] + at[kW1C] + at[kW2R] + at[kW2C];
  auto code = [&](int row, std::string_view bytes) {
    if (codes) p.code(row, 0, bytes);
  };
  auto amount_payee_words = [&] {
    p.put(at[kValR], at[kValC], transform(d.amount, kChequePicture));
    p.put(at[kPayR], at[kPayC], payee);
    p.put(at[kW1R], at[kW1C], words.lin1);
    p.put(at[kW2R], at[kW2C], lin2);
  };
  // A date row below the amount row chooses this style: with the amount on 3 and the date on 5,
  // the day's position takes "MARZO 15" and the month's own position is not used. Equal rows fall
  // to the style below, which prints day, two-digit month and year separately.
  if (at[kDayR] > at[kValR]) {  // the amount above the date: month name and day
    code(at[kValR], output::kDoubleOn);
    amount_payee_words();
    p.put(at[kDayR], at[kDayC], month_upper(when) + " " + day2(when));
    p.put(at[kYearR], at[kYearC], std::to_string(when.year()));
    code(at[kYearR] + 1, output::kDoubleOff);
    return;
  }
  code(at[kDayR], output::kDoubleOn);
  p.put(at[kDayR], at[kDayC], day2(when));
  p.put(at[kMonR], at[kMonC], strzero(when.month(), 2));
  p.put(at[kYearR], at[kYearC], std::to_string(when.year()));
  p.put(at[kValR], at[kValC], transform(d.amount, kChequePicture));
  p.put(at[kPayR], at[kPayC], payee);
  if (words_sum != 0) {
    p.put(at[kW1R], at[kW1C], words.lin1);
    p.put(at[kW2R], at[kW2C], lin2);
    if (condensed) code(at[kW2R] + 1, output::kDoubleOff);
  }
  // Row 15 lies above the paper vouchers, whose condensed print starts at 16 at the earliest in
  // kForms and at 18 for the boxed frame, so double strike does not run on into them.
  code(15, output::kDoubleOff);
}

void cash_part(DocumentPage& p, const Company& c, const CashDocument& d, bool file) {
  const Date& when = d.cheque_date.empty() ? d.date : d.cheque_date;
  const AmountInWords words = VALORES(d.amount, 52);
  const std::string date = place_and_date(c, when, std::to_string(when.year()));
  const std::string amount = transform(d.amount, kCashPicture);
  if (file) {
    const std::string dc3(1, kDc3);
    p.put(4, 11, dc3 + date);
    p.put(4, 60, dc3 + amount);
    p.put(6, 5, dc3 + rtrim(d.payee));
    p.put(8, 5, dc3 + words.lin1);
    p.put(10, 5, dc3 + words.lin2);
    return;
  }
  p.code(4, 0, output::kDoubleOn);
  p.put(4, 11, date);
  p.put(4, 63, amount);
  p.put(6, 19, rtrim(d.payee));
  p.put(8, 18, words.lin1);
  p.put(10, 13, words.lin2);
  p.code(13, 0, output::kDoubleOff);
}

// ---- the pre-printed disbursement forms ------------------------------------------------------

struct At {
  // A negative row means the form does not print the field; only the row is tested, so a default
  // At is unset.
  int row = -1, col = -1;
  bool set() const { return row >= 0; }
};

// How a form prints a line's amount.
enum class Value {
  Net,              // debit minus credit in one column
  DebitCredit,      // each in its column
  DebitElseCredit,  // the debit when it is not 0, else the credit in the second column
  BySign,           // the net in the first column when 0 or more, else in the second
};

// kForms fills these members by position, so a member added or moved here must be added or moved
// in each row there. second_col may stay -1 where value is Net and totals is false; the other
// styles and form_totals write to it.
struct Form {
  int format;
  int condensed_row;
  At name, number;
  const char* number_prefix;
  At payment_date;  // the payment date's short text beside the number
  int first_row;
  int account, third, detail, type, date;  // -1: not printed
  Value value;
  int value_col, second_col;
  bool totals;  // a rule, the totals of debits and credits, the rule again
  At cheque, cheque_date, bank;
  bool bank_20;  // the bank's name cut to 20
  const char* cheque_prefix;
  At voucher_number;  // the voucher's number in the payment block
  const char* cash_text;
  At cash;
  At user;
};

constexpr At no{};

// One row per form; positions are row, column.
const Form kForms[] = {
    {2, 19, {20, 7}, {21, 80}, "", no, 25, 12, 21, 34, 79, -1, Value::Net, 110, -1, false,
     {33, 18}, {33, 24}, {34, 15}, false, "", no, "XXXXXX", {34, 35}, {38, 10}},
    {3, 19, no, {22, 78}, "", no, 26, 12, 21, 34, 79, -1, Value::Net, 110, -1, false,
     {39, 18}, {39, 24}, {41, 15}, false, "", no, "XXXXXX", {39, 35}, {43, 10}},
    {4, 16, {17, 10}, {18, 83}, "", no, 22, 12, 24, 37, 82, -1, Value::Net, 113, -1, false,
     {28, 21}, {28, 27}, {29, 18}, false, "", no, "XXXXXX", {29, 38}, {33, 15}},
    {5, 19, no, no, "", no, 22, 0, 11, 30, -1, 74, Value::Net, 90, -1, false,
     {34, 1}, {33, 1}, {34, 7}, true, "", {33, 15}, "EFECTIVO", {34, 1}, {35, 1}},
    {6, 19, no, no, "", no, 22, 7, 17, 30, -1, 80, Value::DebitCredit, 95, 115, false,
     {31, 11}, {30, 11}, {31, 17}, true, "", {30, 25}, "EFECTIVO", {31, 11}, {40, 55}},
    {7, 22, no, {23, 80}, "", no, 30, 12, 21, 34, 79, -1, Value::Net, 110, -1, false,
     {26, 38}, {26, 110}, {26, 5}, true, "", no, "XXXXXXXXX", {26, 40}, {54, 25}},
    {8, 20, no, {23, 70}, "", no, 28, 12, 21, 40, 85, -1, Value::Net, 116, -1, false,
     {37, 14}, {37, 24}, {38, 14}, false, "", no, "XXXXXX", {38, 35}, {42, 8}},
    {9, 19, no, {19, 110}, "", no, 30, 12, 21, 34, 79, -1, Value::DebitCredit, 90, 110, false,
     {23, 55}, {20, 55}, {23, 77}, true, "", no, "EFECTIVO", {23, 55}, {45, 15}},
    {10, 19, no, {22, 78}, "", no, 26, 12, 21, 34, 79, -1, Value::Net, 110, -1, false,
     {36, 18}, {36, 24}, {37, 15}, false, "", no, "XXXXXX", {36, 35}, {41, 10}},
    {11, 19, no, {24, 100}, "", no, 27, 1, 10, 24, 69, -1, Value::Net, 100, -1, false,
     {37, 18}, {37, 24}, {38, 15}, false, "", no, "XXXXXX", {37, 38}, {42, 3}},
    {12, 23, no, {23, 57}, "", {23, 36}, 34, 2, 10, 34, 79, -1, Value::DebitCredit, 90, 110, false,
     {26, 40}, no, {26, 46}, true, "", no, "EFECTIVO", {23, 52}, {44, 10}},
    {13, 19, no, {20, 100}, "CE.", no, 25, 2, 12, 26, 70, -1, Value::DebitElseCredit, 100, 120, true,
     {48, 5}, {48, 15}, {48, 45}, true, "CH.", no, "XXXXXXXXX", {48, 40}, {50, 10}},
    {14, 19, no, {20, 81}, "", no, 23, 17, 26, 39, 84, -1, Value::Net, 110, -1, false,
     {32, 18}, {32, 24}, {32, 15}, false, "", no, "XXXX", {31, 48}, {38, 10}},
    {21, 19, no, {22, 81}, "", no, 29, 5, 14, 27, 72, -1, Value::DebitCredit, 78, 103, false,
     {37, 10}, no, {37, 20}, false, "", no, "XXXX", {37, 45}, {38, 10}},
    {54, 18, no, {19, 80}, "", no, 23, 12, 21, 34, 79, -1, Value::Net, 108, -1, false,
     {31, 10}, {31, 20}, {32, 10}, false, "", no, "XXXXXX", {31, 35}, {35, 10}},
    {70, 19, no, {22, 80}, "", no, 25, 5, 15, 34, 79, -1, Value::BySign, 92, 110, false,
     {35, 10}, {35, 24}, {36, 15}, false, "", no, "XXXXXX", {34, 40}, {40, 3}},
    {71, 19, no, {23, 95}, "", no, 28, 8, 18, 36, 85, -1, Value::BySign, 105, 125, false,
     no, no, no, false, "", no, "", no, {44, 10}},
};

const Form* form_of(int format) {
  for (const Form& f : kForms)
    if (f.format == format) return &f;
  return nullptr;
}

// The rows of the payment block and the user's code.
std::vector<int> block_rows(const Form& f, char form) {
  // The cash list stands for anything but 'C', as in payment_block, and positions the form lacks
  // are left out so that -1 never counts as a row.
  std::vector<int> rows;
  for (const At& a : form == 'C' ? std::vector<At>{f.cheque, f.cheque_date, f.bank, f.voucher_number, f.user}
                                 : std::vector<At>{f.cash, f.voucher_number, f.user})
    if (a.set()) rows.push_back(a.row);
  return rows;
}

// The first row the lines may not reach: the payment block or the user's
// code below them (three rows before it for a form that prints totals).
int lines_end(const Form& f, char form) {
  // The cheque's rows bound the lines whatever the payment, and the cash rows are added for cash:
  // form 14 stops before 32 for a cheque and before 31 for cash. Rows above the first line do not
  // count, so form 7, with its cheque on 26 and lines from 30, runs to the user's code on 54.
  int end = 66;
  for (int r : block_rows(f, 'C'))
    if (r >= f.first_row) end = std::min(end, r);
  for (int r : block_rows(f, form))
    if (r >= f.first_row) end = std::min(end, r);
  return f.totals ? end - 3 : end;
}

void form_line(DocumentPage& p, const Form& f, int row, const JournalLine& l) {
  p.put(row, f.account, account_of(l));
  p.put(row, f.third, third_of(l) + "  " + centre_of(l));
  p.put(row, f.detail, padr(l.detail, 35).substr(0, 35));
  if (f.type >= 0) p.put(row, f.type, l.type);
  if (f.date >= 0) p.put(row, f.date, line_date(l.date));
  const Amount net = l.debit - l.credit;
  switch (f.value) {
    case Value::Net:
      p.put(row, f.value_col, transform(net, kMovementPicture));
      break;
    case Value::DebitCredit:
      p.put(row, f.value_col, transform(l.debit, kMovementPicture));
      p.put(row, f.second_col, transform(l.credit, kMovementPicture));
      break;
    case Value::DebitElseCredit:
      if (!l.debit.is_zero())
        p.put(row, f.value_col, transform(l.debit, kMovementPicture));
      else
        p.put(row, f.second_col, transform(l.credit, kMovementPicture));
      break;
    case Value::BySign:
      // Only the column depends on the sign; the net goes to the picture unchanged, not as an
      // absolute value.
      p.put(row, net.negative() ? f.second_col : f.value_col, transform(net, kMovementPicture));
      break;
  }
}

void form_heads(DocumentPage& p, const Form& f, const CashDocument& d, const Company& c) {
  p.code(f.condensed_row, 0, output::kCondensed);
  if (f.name.set()) {
    p.code(f.name.row, f.name.col, output::kExpanded);
    p.put(f.name.row, f.name.col, trim(c.name));
  }
  if (f.number.set()) {
    p.code(f.number.row, f.number.col, output::kExpanded);
    p.put(f.number.row, f.number.col, f.number_prefix + trim(number_text(d)));
  }
  if (f.payment_date.set()) p.put(f.payment_date.row, f.payment_date.col, short_date(d.cheque_date));
}

void payment_block(DocumentPage& p, const Form& f, const CashDocument& d) {
  std::vector<int> rows = block_rows(f, d.form);
  if (rows.empty()) return;
  // The block is placed after the lines yet may lie above them: form 7 leaves condensed print on
  // row 26 and takes it up again on row 30, its first line. On a voucher of several forms it goes
  // on the last, the page current when preprinted calls it.
  const int first = *std::min_element(rows.begin(), rows.end());
  p.code(first, 0, output::kCondensedOff);
  if (first < f.first_row) p.code(f.first_row, 0, output::kCondensed);  // the lines below stay condensed
  auto put = [&p](const At& a, const std::string& s) {
    if (a.set()) p.put(a.row, a.col, s);
  };
  if (d.form == 'C') {
    put(f.cheque, f.cheque_prefix + trim(d.cheque));
    put(f.cheque_date, short_date(d.cheque_date));
    const std::string name = rtrim(d.bank_name);
    put(f.bank, f.bank_20 ? name.substr(0, std::min<size_t>(20, name.size())) : name);
  } else {
    put(f.cash, f.cash_text);
  }
  put(f.voucher_number, trim(number_text(d)));
  put(f.user, trim(d.user));
}

void form_totals(DocumentPage& p, const Form& f, int row, const std::vector<JournalLine>& lines) {
  // The totals cover the whole voucher, not just the lines on the last form, and take the three
  // rows lines_end kept free: on form 13 the lines stop at 44 and a full form has its totals at 45
  // to 47, above the payment on 48.
  Amount debits, credits;
  for (const JournalLine& l : lines) {
    debits += l.debit;
    credits += l.credit;
  }
  const std::string rule = repeat("-", 17);
  for (int r : {row, row + 2}) {
    p.put(r, f.value_col, rule);
    p.put(r, f.second_col, rule);
  }
  p.put(row + 1, f.value_col, transform(debits, kMovementPicture));
  p.put(row + 1, f.second_col, transform(credits, kMovementPicture));
}

// The voucher on its pre-printed form after the cheque or cash part; lines
// that would reach the payment block go on to the next form.
void preprinted(DocumentPage& p, const Form& f, const Company& c, const CashDocument& d,
                const std::vector<JournalLine>& lines) {
  const int end = lines_end(f, d.form);
  // At least one line goes on a form even if the block leaves no room. Form 2 has rows 25 to 32,
  // eight lines; a ninth opens another form, on which form_heads repeats name and number, while
  // exactly eight do not.
  const int per_form = std::max(1, end - f.first_row);
  form_heads(p, f, d, c);
  size_t i = 0;
  int row = f.first_row;
  for (; i < lines.size(); ++i, ++row) {
    if (row - f.first_row == per_form) {
      p.new_page();
      form_heads(p, f, d, c);
      row = f.first_row;
    }
    form_line(p, f, row, lines[i]);
  }
  if (f.totals) form_totals(p, f, row, lines);
  payment_block(p, f, d);
}

}  // namespace

std::vector<JournalLine> document_lines(table::Table& movement, const CashDocument& d) {
  std::vector<JournalLine> out;
  const std::string number = number_text(d), prefix = padr(d.prefix, 2);
  movement.for_each({}, [&](table::Table& t) {
    // The type is the first two characters of HOCOMPR; number and prefix are compared as padded
    // text, five and two places. Lines keep the order of reading, which duplicate_of relies on
    // when it takes the first that fits.
    if (t.c("HOCOMPR").substr(0, 2) == d.type() && t.c("HOC3") == number && t.c("HOC31") == prefix)
      out.push_back(JournalLine::read(t));
  });
  return out;
}

CashDocument duplicate_of(CashDocument d, const std::vector<JournalLine>& lines) {
  // The heading fields are emptied first, so what the lines do not show comes back blank instead
  // of keeping the caller's value. With no lines the date passed in stays and the form is blank.
  d.payee.clear();
  d.amount = Amount();
  d.bank = std::string(10, ' ');
  d.bank_name.clear();
  d.cheque = "    ";
  d.form = ' ';
  if (!lines.empty()) d.date = lines.front().date;
  d.cheque_date = d.date;
  auto first = [&lines](std::initializer_list<std::string_view> accounts) -> const JournalLine* {
    // The line order decides, not the order of the accounts: a 1120 line ahead of a 1110 one is
    // returned. The pointer looks into the caller's vector and is used only within this call.
    for (const JournalLine& l : lines)
      for (std::string_view a : accounts)
        if (begins(l.code, a)) return &l;
    return nullptr;
  };
  const bool receipt = d.kind == CashKind::Receipt;
  const JournalLine* l = receipt ? first({"1110"}) : first({"1110", "1120"});
  d.form = l ? 'C' : ' ';
  if (!l && (l = first({"1105"}))) d.form = 'E';
  if (!l) return d;
  d.payee = rtrim(l->detail);
  d.bank = third_of(*l);
  if (d.form == 'C') d.cheque = padr(l->document, 4).substr(0, 4);
  if (!l->second_date.empty()) d.cheque_date = l->second_date;
  // A receipt takes the debit of the one line found, and a cash payment its credit; a cheque
  // payment nets its bank lines through books_amount, which reads d.form, so the form is settled
  // before this.
  if (receipt)
    d.amount = l->debit;
  else
    d.amount = d.form == 'C' ? books_amount(d, lines) : l->credit;
  return d;
}

Amount books_amount(const CashDocument& d, const std::vector<JournalLine>& lines) {
  const bool cheque = d.kind == CashKind::Disbursement && d.form == 'C';
  Amount net;
  for (const JournalLine& l : lines) {
    // For a cheque disbursement 1105 lines do not count; otherwise cash and bank lines add
    // together. Receipts count debit minus credit, disbursements the reverse: 1,000 credited to
    // 1110 and 40 debited to 1120 pay 960.
    const bool cash = !cheque && begins(l.code, "1105");
    if (!(cash || begins(l.code, "1110") || begins(l.code, "1120"))) continue;
    net += d.kind == CashKind::Receipt ? l.debit - l.credit : l.credit - l.debit;
  }
  return net;
}

std::optional<DocumentPage> receipt_page(int format, const Company& c, const CashDocument& d,
                                         const std::vector<JournalLine>& lines) {
  // Format 0, what format_number gives for a blank setting, prints as 1; a number without a
  // receipt layout gives no page, which the caller has to test.
  if (format == 0) format = 1;
  if (format != 1 && format != 7 && format != 13 && format != 777) return std::nullopt;
  DocumentPage p;
  CashDocument shown = d;
  if (format == 7 || format == 13) shown.form = 'E';  // these forms print every receipt as cash
  if (format == 777) {
    receipt_header(p, format, c, shown);
    // The text file's receipt has no payment line: the signatures follow.
    signatures(p, text_voucher(p, 10, kReceiptBox, c, shown, lines) + 1, 60, shown);
    return p;
  }
  p.code(0, 0, output::kCondensedOff);
  p.put(0, 0, ".");
  receipt_header(p, format, c, shown);
  const int row = boxed_voucher(p, kReceiptBox, c, shown, lines);
  payment_line(p, row + 1, shown, shown.date);
  // Format 13 starts its signature on the payment line's own row, at column 80, clear of the cash
  // text at 20; the other boxed formats start two rows lower.
  if (format == 13)
    signatures(p, row + 1, 80, shown, true);
  else
    signatures(p, row + 3, 80, shown);
  return p;
}

int format_number(std::string_view setting) {
  const std::string t = trim(setting);
  if (t.empty()) return 0;
  // Six digits at most keep std::stoi within an int, and anything but digits gives -1, which
  // matches no format: "013" gives 13, "1A" gives -1.
  if (t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(t);
}

bool preprinted_form(int format) { return form_of(format) != nullptr; }

DocumentPage disbursement_page(int format, const Company& c, const CashDocument& d,
                               const std::optional<ChequeLayout>& layout, const std::vector<JournalLine>& lines) {
  DocumentPage p;
  const bool file = format == 777;
  const bool cheque = d.form == 'C';
  if (!file) {
    // Condensed print opens the page only for a cheque whose layout is of kind 'C'; cash, or a
    // cheque without a layout, starts with it off.
    const bool draft = !cheque || !layout || layout->kind != 'C';
    p.code(0, 0, draft ? output::kCondensedOff : output::kCondensed);
    p.put(0, 0, ".");
  }
  if (cheque) {
    if (layout) cheque_part(p, *layout, d, !file);
  } else {
    cash_part(p, c, d, file);
  }
  if (format == 0 || format == 1) {
    const int row = boxed_voucher(p, kDisbursementBox, c, d, lines);
    payment_line(p, row + 1, d, d.cheque_date);
    signatures(p, row + 3, 80, d);
  } else if (file) {
    const int row = text_voucher(p, 18, kDisbursementBox, c, d, lines);
    payment_line(p, row + 1, d, d.cheque_date);
    signatures(p, row + 3, 60, d);
  } else if (const Form* f = form_of(format)) {
    // A number with no row in kForms ends with the cheque or cash part alone and no error;
    // preprinted_form lets a caller find that out beforehand.
    preprinted(p, *f, c, d, lines);
  }
  return p;
}

}  // namespace vek::documents
