// A cash receipt (voucher type "02") or a disbursement voucher ("04") as
// the firm prints it: the head typed on the screen (who paid or is paid,
// how much, in cash or by cheque on which bank) over the voucher's lines
// as the books hold them. The lines are posted one by one while the
// voucher is entered; printing reads them back and never posts.
//
//   CashDocument d;  d.kind = CashKind::Receipt;  d.prefix = "RC";  d.number = 15;
//   d.date = Date::ymd(2026, 3, 15);  d.payee = "COMERCIALIZADORA EL DORADO";
//   d.amount = Amount::parse("18500");
//   auto lines = document_lines(movement, d);          // type 02, "   15", "RC"
//   auto page = receipt_page(1, company, d, lines);    // the boxed voucher
//
// A printed amount is compared with the books: a receipt's amount with its
// net debits on cash and banks (1105, 1110, 1120), a disbursement's with
// its net credits there (on banks alone for a cheque).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "documents/document_page.h"
#include "documents/print_layouts.h"
#include "entry/journal_line.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::documents {

enum class CashKind { Receipt, Disbursement };

struct CashDocument {
  CashKind kind = CashKind::Receipt;
  std::string prefix = "  ";  // PFJ
  int number = 0;             // FRAS
  Date date;                  // the voucher's date
  std::string payee;          // NGIRADO, as typed or as the stored line's detail
  Amount amount;              // SDOTOT
  char form = 'E';            // 'E' cash, 'C' cheque, ' ' unknown (a duplicate without its line)
  std::string bank;           // the bank's third party code, ten characters (BCO)
  std::string bank_name;      // NOMBCO
  std::string cheque;         // the cheque number (OC2), four characters
  Date cheque_date;           // HEFEC: the cheque's date; the voucher's for cash
  std::string user;           // USUACOD, printed on the pre-printed forms

  std::string type() const { return kind == CashKind::Receipt ? "02" : "04"; }
};

// The firm as its documents name it.
struct Company {
  std::string name;      // NOMEMP
  std::string nit;       // NITC
  std::string domicile;  // DOMI, the city before the date
};

// The lines of the document's voucher type, number and prefix in the
// month's movement, in movement order. (The prefix is compared: two
// documents of one number under two prefixes are two documents.)
std::vector<entry::JournalLine> document_lines(table::Table& movement, const CashDocument& d);

// A duplicate's head from its stored lines. A receipt: the first line on
// 1110 gives payee (its detail), amount (its debit) and bank (its third
// party) with form "C"; else the first on 1105 the same in cash. A
// disbursement: the first on 1110 or 1120 gives payee, bank and cheque
// number (its document type) with form "C" and the amount is the net
// credit on the banks, as the books hold it; else the first on 1105 in
// cash. Neither: blanks, form ' '. The date is the first line's (the
// cheque's its second date); `d` brings kind, prefix and number.
CashDocument duplicate_of(CashDocument d, const std::vector<entry::JournalLine>& lines);

// What the books say the document moved through cash and banks: a
// receipt's net debit on 1105, 1110 and 1120; a disbursement's net credit
// there, or on 1110 and 1120 alone for a cheque.
Amount books_amount(const CashDocument& d, const std::vector<entry::JournalLine>& lines);

// The receipt in format `format` (the company's FORREC): 1, 7 and 13 the
// boxed voucher for the user's printer, 777 the 80-column text file; 0 is
// taken as 1. Nothing for any other format.
std::optional<DocumentPage> receipt_page(int format, const Company& c, const CashDocument& d,
                                         const std::vector<entry::JournalLine>& lines);

// The disbursement in format `format` (FORDOC): the cheque (form "C" with
// its bank's layout; without one no cheque part) or the cash part, then
// the voucher: 0 and 1 the boxed voucher, 777 the 80-column text file
// without escape codes, a pre-printed form's number its form, any other
// value nothing more.
DocumentPage disbursement_page(int format, const Company& c, const CashDocument& d,
                               const std::optional<ChequeLayout>& layout,
                               const std::vector<entry::JournalLine>& lines);

// A company's format setting (FORREC, FORDOC) as a number; blank is 0 and
// anything but digits -1, a format no document has.
int format_number(std::string_view setting);

// Whether `format` is one of the pre-printed disbursement forms.
bool preprinted_form(int format);

// The amount's picture on a cheque, filled with "*" in front.
inline constexpr const char* kChequePicture = "**,***,***,***.**";

}  // namespace vek::documents
