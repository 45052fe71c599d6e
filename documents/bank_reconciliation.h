// A bank reconciliation: one bank account's month, its book lines against
// the bank statement.
//
// The work rows are, in this order (the first-match rules below depend on
// it): the account's lines of the month's movement, recoded into the bank's
// view (E cheque, C deposit, D debit note, R credit note); the account's
// items pending from earlier months; rows added when the operator ticked a
// statement amount that matched no book row. A tick puts the statement
// amount on the first row of its letter that matches and is not yet
// cleared, and is stored as an entry ("C" in HOTIPO) in the month's
// reconciliation items, so ticks survive from one run to the next.
//
//   bank::Reconciliation r("11100501*-", "0326", work_path("VEKBANC.DBF"));
//   r.build(movement, pending, items);       // one filtered read of each
//   r.tick(items, {"E", "0045", Amount::parse("300")});
//   bank::Summary t = r.summary(sdoant);     // t.book_balance(), t.statement_balance()
//   if (r.closable()) r.close(items_path);   // pending rows replace the old
//
// Invariants:
//   1. The work table belongs to this workstation (its work folder) and is
//      built fresh at every run: reconciliations of other accounts and
//      companies never wait on it.
//   2. The month's items are opened shared; a tick takes their file lock,
//      first applies the account's entries other workstations stored since
//      this run last read the file, then matches and stores: one statement
//      item never clears two rows, and two workstations never clear one row
//      twice.
//   3. Only entries whose code begins with the filter code reach the rows.
//   4. The account's pending rows in the items change only by a confirmed
//      closing, which replaces the file whole (written beside, renamed
//      over) while holding it exclusively: a crash leaves the old closing or
//      the new one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::documents::bank {

// The bank's letter of a movement line (class letter, document type, debit,
// credit): the eight rules in order, each seeing what the earlier ones made,
// then a line whose letter is no bank letter, or that stands on the side
// its letter does not count, takes "D" as a credit and "C" as a debit.
std::string bank_letter(std::string_view letter, std::string_view document, const Amount& debit,
                        const Amount& credit);

// The summary's figures, named as the screen and the report name them.
struct Summary {
  // Every figure at two decimals, so an empty one reads "0.00".
  Amount SDOANT = zero();
  Amount CHMA = zero(), COMA = zero();  // pending from earlier periods: credits, debits
  Amount CHEM = zero(), CONS = zero(), NODE = zero(), NOCR = zero();  // the month's books
  Amount CHAE = zero(), COMAM = zero();  // statement against earlier cheques, deposits
  Amount CHEE = zero(), CONE = zero(), NODX = zero(), NOCE = zero();  // against the month's
  static Amount zero() { return Amount::of(0, 2); }
  // CONTABI, CHEQUES, CONSIGN and EXTRACT, as the summary computes them.
  Amount book_balance() const { return SDOANT - CHEM + CONS - NODE + NOCR; }
  Amount outstanding_cheques() const { return (CHMA - CHAE) + (CHEM - CHEE); }
  Amount outstanding_deposits() const { return (COMA - COMAM) + (CONS - CONE); }
  Amount statement_opening() const { return SDOANT + CHMA - COMA; }
  Amount statement_balance() const { return SDOANT + CHMA - COMA - NODX + NOCE - CHEE + CONE - CHAE + COMAM; }
  Amount reconciled() const {
    return (CHMA + CHEM + NODE + NOCR) - (CHAE + CHEE + NODX + NOCE) - ((COMA - COMAM) + (CONS - CONE));
  }
};

// A statement amount the operator ticks: its letter, the cheque number for
// "E" (as typed, four characters), its value.
struct Tick {
  std::string letter;
  std::string cheque;
  Amount value;
};

enum class TickResult {
  Ticked,    // a book row cleared (or the added row) and the entry stored
  NotFound,  // no uncleared row matches; nothing written
  Locked,    // the items' file lock was refused; nothing written
};

enum class CloseResult { Closed, Locked, Refused };

// One work row as the report lists it.
struct Row {
  uint32_t recno = 0;
  std::string letter, cheque, number, detail, period;
  Amount debit, credit, bank_debit, bank_credit;
  long book_record = 0, bank_record = 0;
  bool earlier = false;
  Amount book() const { return debit - credit; }
  Amount bank() const { return bank_debit - bank_credit; }
  bool listed() const { return book() != bank(); }  // still to reconcile
  bool error() const { return listed() && !(bank_debit.is_zero() && bank_credit.is_zero()); }
};

class Reconciliation {
 public:
  // `code`: the filter code (an account and third party, or the account
  // alone followed by "*-"); `period`: month and two-digit year, "0326".
  Reconciliation(std::string code, std::string period, std::string work_table);
  ~Reconciliation();

  // Builds the work rows from the movement, the pending items and the
  // stored entries (these three opened by the caller, shared).
  void build(table::Table& movement, table::Table& pending, table::Table& items);

  // Matches and stores one statement amount under the items' file lock.
  // `add`: a tick that matches nothing adds a statement-only row.
  TickResult tick(table::Table& items, const Tick& t, bool add);

  Summary summary(const Amount& sdoant) const;
  std::vector<Row> rows() const;  // in work-table order
  bool closable() const;          // no listed row shows an error

  // The closing: the items file at `items_path` is held exclusively and
  // replaced whole by its rows that are not this account's pending rows,
  // then the work rows with no statement amount. Locked: refused open,
  // nothing written. Refused: a listed row shows an error.
  CloseResult close(const std::string& items_path);

  const std::string& code() const { return code_; }
  const std::string& period() const { return period_; }

 private:
  bool of_account(const table::Table& t) const;
  void catch_up(table::Table& items);
  void apply(const Tick& t, long entry_record, bool add);
  bool find(const Tick& t);

  std::string code_, period_, work_path_;
  std::unique_ptr<table::Table> work_;
  uint32_t items_read_ = 0;  // entries up to this record are in the rows
};

// Replaces the table at `path`, held open exclusively by `held`, by a new
// file of the same structure with `fill` writing its rows: written beside,
// flushed, renamed over. TableError when it could not (the old file stays).
void replace_whole(table::Table& held, const std::string& path,
                   const std::function<void(table::Table& fresh)>& fill);

}  // namespace vek::documents::bank
