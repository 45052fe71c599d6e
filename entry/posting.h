// The posting of journal lines: each line goes into the month's movement
// and, in the same step, into every total derived from it, all or nothing,
// safe against other workstations posting at the same moment and against a
// crash or a kill half way.
//
// A line debiting 1,000.00 to cash 110505 for third party 800123456 in
// March, voucher 08 number 125, reaches (catalog/reach.h says which rows):
//   HMOV      a new record "110505*-   800123456", HODEBIT 1,000.00
//   HMAE      HMDEBI03 += 1,000.00 on 1*, 11*, 1105*, 110505* and on the
//             posting row "110505*-   800123456" (created when missing)
//   HCTO      with a cost centre: the centre's row "07*" and the rows
//             07 + each level and posting code
//   HTER      the third party's HTNUM03 += 1
//   HVRF      row "03": HDEBITO += 1,000.00
//   HNUM      "  125" + prefix registered (types 01 invoices, 02 cash
//             receipts, 04 disbursements)
//   HCOU      the type's last number := 125 (type 07 keeps none)
//
//   entry::JournalLine l = ...;                   // entry/journal_line.h
//   entry::PostOutcome r = entry::post(l);        // quiet: no screen output
//   if (!r) ...                                   // r.message says why; nothing written
//   else if (!r.message.empty()) ...              // posted; r.message is a warning
//
// Several lines post as one unit: a sales invoice's receivable, income and
// VAT lines reach the books together or not at all, and each line's third
// party counter follows the one before:
//
//   entry::post({receivable, income, vat});
//
// The tables are the caller's work areas of vek::db() under their aliases,
// opened shared (or exclusively) with their indexes: HMOV (the line's
// month), HTER (order H1, on the code), HNUM, HCOU, HVRF (order HV), HMAE
// (order HM) and HCTO (order HS; only for lines with a cost centre). The
// posting finds its own rows after taking the locks, so no position the
// caller set can be stale, and gives each table back its order. It leaves
// the movement selected on the last new record.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "entry/journal_line.h"
#include "platform/table/journal.h"
#include "platform/text/text.h"

namespace vek {
class ScreenArea;  // platform/console/console.h
}

namespace vek::entry {

enum class PostStatus {
  Posted,       // in the books; a message is then a warning (housekeeping after the commit failed)
  LockRefused,  // another workstation holds a table: nothing written
  Refused,      // a line cannot be stored as given (a malformed code, a field too narrow ...): nothing written
  Failed,       // an I/O failure: nothing written (rolled back); the tables must be reopened
};

struct PostedLine {
  uint32_t record = 0;     // its record number in the month's movement
  std::string code;        // its code in posting form
  std::string third_name;  // the third party's name, 35 characters (blank when not in the table)
};

struct PostOutcome {
  PostStatus status = PostStatus::Posted;
  // CP850, for the operator: why nothing was written; when posted, empty or
  // a warning that never says the line is missing.
  std::string message;
  std::vector<PostedLine> lines = {};  // when posted: one per line, in order
  explicit operator bool() const { return status == PostStatus::Posted; }
};

// How to post: screen output only when asked for.
struct PostingOptions {
  bool echo = false;     // each line echoed on the capture screen (rows 12-22)
  bool message = false;  // a refusal or a warning shown to the operator
  // What the value box covered (rows 12-20 from column 15), saved by the
  // caller before drawing it: restored before the echo, so that the lines
  // echoed before come back and scroll up with the new one.
  const ScreenArea* value_box = nullptr;
  // The cost centre's row of an auxiliary level: unset, as each line's
  // sub-account says (HMN); the capture screens pass what they read for
  // the line (NISBAUXI).
  std::optional<bool> auxiliary_centre = std::nullopt;
  // The voucher's number for its last-number counter: unset, each line's
  // document number; GRABMVTO passes FRAS.
  std::optional<int64_t> voucher_number = std::nullopt;
  // Whether the document number enters the registry (HNUM) and the type's
  // last-number counter (HCOU). The year-end closing lines are type 01 yet
  // no invoice: they keep neither.
  bool numbers = true;
  // HOCOMPR as stored when it is not the line's type and period: the
  // closing lines lie in period 13 (their totals go there) and read "0112".
  std::string voucher = {};
  // A write group of the caller that already holds the unit's tables (a
  // routine whose postings are one whole with its other changes): post
  // takes no lock and does not commit; a refusal or a failure rolls the
  // caller's group back.
  table::WriteGroup* group = nullptr;
};

// Posts one line, or several as one unit. What post() sets itself,
// whatever the line holds: the code in posting form (bare 6 or 8 digits or
// already "*-"), HOREGI (the new record's number), the amounts rounded to
// cents, the withholding base and rate kept only on the accounts that keep
// them (catalog/accounts.h) and cleared on every other. A blank centre is
// a line without cost centre. The voucher's last number is the line's
// document number. Refused, with nothing written: a code that is not 6 or
// 8 digits, a period outside 01..13, a line with both a debit and a
// credit or a negative amount, a document number that is not a number for
// a type that keeps a counter, a value that does not fit its field.
PostOutcome post(const JournalLine& line, const PostingOptions& opt = {});
PostOutcome post(const std::vector<JournalLine>& lines, const PostingOptions& opt = {});

// ---- the all-or-nothing group, for every routine that changes the movement
// and its totals together (posting, corrections, delete/recall/recount) ----
//
// The fixed lock order of every such group, by work-area alias:
//   HMOV, HTER, HNUM, HCOU, HVRF, HMAE, HCTO
// Locks are answered at once (never waited for), so no order can deadlock;
// one order for everyone keeps two workstations from each taking part of
// the set and refusing each other by turns: whoever holds the month's
// movement, taken first, will find the rest free unless a catalogue dialog
// holds one table for a moment. The movement goes first because every
// group of a month takes it.
const std::vector<std::string>& lock_order();

//   entry::PostingGroup g({"HMOV", "HVRF"});   // any subset, kept in lock_order()
//   if (!g.lock()) { BLOQUEO(); return; }
//   ... change HMOV and HVRF through vek::db() ...
//   g.commit();                              // or leave the scope: all forgotten
class PostingGroup {
 public:
  // The tables by alias; absent aliases are skipped; order is lock_order()
  // (aliases outside it come after, in the order given).
  explicit PostingGroup(std::vector<std::string> aliases = lock_order());
  [[nodiscard]] bool lock();  // false: refused, nothing held
  void commit();    // TableError on I/O failure (then rolled back)
  void rollback();  // forget every change since lock()
  bool active() const { return group_.active(); }

 private:
  std::vector<std::string> aliases_;
  table::WriteGroup group_;
};

}  // namespace vek::entry
