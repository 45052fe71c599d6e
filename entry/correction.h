// Corrections of a posted journal line: its amount, its account (with third
// party and cost centre) or its document data.
//
// A line reaches the month's totals when it is posted (entry/grabmvto.h);
// a correction keeps them in step: the old amount is taken out of every
// total it reached and the new amount put into every total it now reaches.
// Lowering a 100.00 debit on 513525 centre 01 to 80.00 takes 20.00 off the
// debits of the month's control total, of 5*, 51*, 5135*, 513525*, of the
// posting row "513525*-   800123456" and of the centre's rows 01*, 015*,
// ..., 01513525*-   800123456.
//
// The amount and the account are corrected like a posting: every lock in
// lock_order() first, then all writes under one write group, all or
// nothing. Before taking anything out, the correction makes sure the line
// is in those totals: a line brought in from another system, whose totals
// were never written, or any row whose total disagrees with the movement
// behind it, refuses the correction until the month is recomputed; the
// books stay as they were.
//
// The data of a line (document, detail, date, voucher type, withholding)
// change no total: they are written under the line's record lock.
//
//   auto done = entry::correct_amount(recno, entry::Side::Debit, Amount::parse("80"));
//   if (!done) ...   // done.message says why; nothing changed
//
// Like the posting, the corrections show nothing unless the options ask.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "entry/posting.h"
#include "entry/voucher_entry.h"
#include "platform/text/text.h"

namespace vek::entry {

enum class Side { Debit, Credit };

// F4 and F5: the line's debit (or credit) becomes `amount` (zero or more).
// A line whose other side holds an amount is refused.
PostOutcome correct_amount(uint32_t line, Side side, const Amount& amount, const PostingOptions& opt = {});

// F2: where the line goes.
struct NewAccount {
  std::string code;        // posting form: "110505*-   800123456", "11100501*- 12"
  std::string centre;      // two characters; blank when the account carries no centres
  std::string third_name;  // name of a posting row created for it
};
// Moves the line with its amounts to another account, third party and
// centre: the new rows receive it (posting and centre rows created when
// missing), the old ones give it back, the third parties' month counters
// follow. The month's control totals do not change.
PostOutcome correct_code(uint32_t line, const NewAccount& to, const PostingOptions& opt = {});

// F3: the line's own data. Amounts are not among them; `value_seen` is the
// amount the withholding base was computed from, and the line is refused
// when another workstation changed it meanwhile.
struct LineData {
  std::string class_letter;  // HOC1
  std::string document;      // HOC2: document type text or cheque number
  std::string number;        // HOC3, 5 characters
  std::string prefix;        // HOC31
  std::string reference;     // HOC32, 5 characters
  std::string ref_prefix;    // HOC33
  std::string detail;        // HOC4
  Date date;                 // HOFECHA
  std::string voucher;       // HOCOMPR: type and period
  std::optional<Amount> base;       // HORTE, when re-checked
  std::optional<std::string> rate;  // HORTEP, when re-checked
};
PostOutcome correct_data(uint32_t line, const LineData& data, const Amount& value_seen,
                         const PostingOptions& opt = {});

// The registry a corrected document number must be found in, by the
// line's voucher type: invoices ("01"), cash receipts ("02") and
// disbursements ("04") keep one; a changed number (with its prefix) that
// is not there is refused and the old one stays.
struct NumberRegistry {
  Registry registry = Registry::None;
  const char* noun = "";     // "Factura "
  const char* missing = "";  // " no registrada"
};
NumberRegistry number_registry(const std::string& type);
// Whether `number` (5 characters) and `prefix` may replace the line's
// `old_number` and `old_prefix` under that rule (the registry HNUM open).
bool number_allowed(const std::string& type, const std::string& old_number, const std::string& old_prefix,
                    const std::string& number, const std::string& prefix);

// The amount a line carries: its debit, or its credit when the debit is 0.
Amount line_value(const table::Table& movement);

}  // namespace vek::entry

namespace vek {

// Adds DEBI to the period's debit column and CRED to its credit column of
// the current row of the selected table (HMAE or HCTO); GRAMODBDC takes
// them off. Nothing at the end of the table. The caller holds the lock.
void GRAMODADC();
void GRAMODBDC();

}  // namespace vek
