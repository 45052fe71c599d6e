// The ageing of one receivable or payable account: its open items at a
// cut-off date, each in a bucket of 30 days, and their carry into the next
// year's opening items. One engine; the receivables and the payables differ
// only by the parameters of their AgeingKind.
//
// Invoices are the account's lines of the kind's voucher type ("01" sales
// invoices, "06" payables) in the months asked, and the year's opening items
// of that type. Every other line, and every opening item of another type (a
// receipt entered as an opening item, a payment carried from last year),
// is a payment: it finds the invoice its cross reference names by a seek on
// the invoice key, or stands as an item of its own.
//
//   invoice  HOF = third party (code 11-20) + HOC3 + HOC31     "  800123456  125FV"
//   payment  HOR = third party (code 11-20) + HOC32 + HOC33    "  800123456  125FV"
//
//   thirdparty::Ageing a(thirdparty::receivables(), {.code = "130505", .first = 1, .last = 3});
//   if (!a.gather()) return;            // the lock message shown
//   a.match();
//   auto items = a.open_items(cutoff);  // the report's rows, in its order
//
// The program's phases, the same for both ledgers: AGREFAC and AGREREC
// (AGRECXP, AGRECOM) are gather(), which takes a month's invoices and
// payments in one pass; UNIR (UNIRCXP) is match(); IMP (IMPCXP) is
// open_items() with write_cruce(), the carry offer and the report;
// ACTUACXC (ACTUACXP) is carry().
//
// The work tables VEKCART (invoices with what they were paid, indexed on
// HOF) and VEKCAR2 (payments) are this workstation's: made afresh in its
// work folder at every run. The company's tables are read shared.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entry/journal_line.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::thirdparty {

// What tells the receivables from the payables.
struct AgeingKind {
  std::string routine;       // "V96RES1"
  std::string screen_title;  // row 0
  std::string report;        // NOMARC: the report file's name
  std::string title;         // the report's title
  std::string invoice_type;  // "01", "06"
  bool groups = false;       // a group of third parties may be chosen
  bool rounded = false;      // open when the two sides differ in whole pesos (else exactly)
  bool by_third_party = false;  // ordered by third party first (else by code)
  bool cruce = false;        // leaves the open invoices for the cash receipts
  bool payables = false;     // carried as credits of type "06"; its heading texts
  std::string invoices_note, payments_note;  // what the screen says while gathering
};
const AgeingKind& receivables();
const AgeingKind& payables();

// What the person asked.
struct Selection {
  std::string code{};   // the filter: an account, or a posting code (20 characters)
  std::string group{};  // two characters; blank: every group
  int first = 1, last = 12;
};

// The filter code of an account (6 or 8 digits, or any other beginning)
// and an optional third party ("" or "0": none): the posting code with
// "*-" and, after six digits, two blanks, the third party right-aligned.
std::string filter_code(const std::string& account, const std::string& third_party);

// The bucket of an item `days` old (cut-off date minus its date): 1 up to
// 30 (a later date included), 2 from 31 to 60, 3 from 61 to 90, 4 after.
int bucket(int days);

// An open item as the report shows it: the work row's line (HOVALOR its
// open balance, HBDEBIT/HBCREDI what was paid on it, HOF blank for a
// payment that found no invoice), its third party's group and its bucket.
struct Item {
  entry::JournalLine line;
  std::string group;
  int days = 0;
  int bucket = 1;
  bool invoice() const { return !line.document_key.empty() && line.document_key.find_first_not_of(' ') != std::string::npos; }
};

// Running totals of the payments as matching goes (the screen's rows).
struct MatchProgress {
  Amount debits, credits;
};

class Ageing {
 public:
  Ageing(const AgeingKind& kind, Selection sel);
  ~Ageing();
  const AgeingKind& kind() const { return kind_; }
  const Selection& selection() const { return sel_; }

  // The work tables made afresh and the lines of the months and the
  // opening items put in them. False when a table is refused (the lock
  // message shown); nothing is held.
  [[nodiscard]] bool gather();
  // Every payment added to its invoice, or made an item of its own.
  void match(const std::function<void(const MatchProgress&)>& progress = {});
  // Each row's open balance; rows at zero removed; the rows the report
  // shows (open, of the group asked) in its order, aged at `cutoff`.
  std::vector<Item> open_items(const Date& cutoff);

 private:
  const AgeingKind& kind_;
  Selection sel_;
  std::unique_ptr<table::Table> cart_, car2_;
};

// The open invoices left for the cash receipts: `items`' invoices (no
// payment standing alone) written whole beside the company-year table of
// entry::cruce_path() and renamed over it. False when it could not be.
[[nodiscard]] bool write_cruce(const std::vector<Item>& items, std::string* why = nullptr);

// ---- the carry into the next year ---------------------------------------------------

// The next year's opening items (backslash form, no extension).
std::string next_opening_items();
// Whether the carry may be offered: period 13, the next year's opening
// items in place, the whole year (1-12) asked and no group.
bool carry_offered(const Selection& sel);

enum class CarryStatus { Done, Busy, Failed };
struct CarryOutcome {
  CarryStatus status = CarryStatus::Done;
  std::string message;  // CP850 when not Done
  long removed = 0, added = 0;
  explicit operator bool() const { return status == CarryStatus::Done; }
};
// Replaces the next year's items of the selection's code (receivables:
// types "01", "  " and "02"; payables: "06") by `items`, in one write
// group over the table held exclusively, then packs it. Receivables keep
// an invoice's voucher and carry a payment standing alone as "02" of its
// month, the open balance as a debit; payables carry every item as "06"
// of its month, the open balance's opposite as a credit. Each item keeps
// its cost centre. Busy: the table is open elsewhere; nothing carried.
CarryOutcome carry(const AgeingKind& kind, const Selection& sel, const std::vector<Item>& items);

}  // namespace vek::thirdparty
