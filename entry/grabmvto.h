// The posting of one journal line (GRABMVTO): the line goes into the month's
// movement and, in the same step, into every total derived from it, all or
// nothing, safe against other workstations posting at the same moment and
// against a crash or a kill half way.
//
// A line debiting 1,000.00 to cash 110505 for third party 800123456 in
// March, voucher 01 number 125:
//   HMOV      a new record "110505*-   800123456", HODEBIT 1,000.00
//   HMAE      HMDEBI03 += 1,000.00 on 1*, 11*, 1105*, 110505* and on the
//             posting row "110505*-   800123456" (created when missing)
//   HCTO      when the account carries cost centres: the centre's row
//             "07*" and the rows 07 + each level and posting code
//   HVRF      row "03": HDEBITO += 1,000.00
//   HTER      the third party's HTNUM03 += 1
//   HNUM      "  125" + prefix registered as an invoice (types 01, 02, 04)
//   HCOU      HUFACTU := 125
//
//   auto& s = vek::st();
//   s.CODIGO = ...; s.DECR = "D"; s.VALOR = ...;      // the line, as the screens gather it
//   if (!entry::GRABMVTO()) { /* not posted: the operator was told why */ }
//
// The tables are the caller's work areas of vek::db() under their aliases,
// opened shared (or exclusively) with their indexes: HMOV (the month's
// movement), HTER (order H1, on the code), HNUM, HCOU, HVRF (order HV),
// HMAE (order HM) and HCTO (order HS). GRABMVTO finds its own rows (the
// third party by the code's positions 11-20, the control totals by MES)
// after taking the locks, so a position set by the caller cannot be stale.
// It leaves the movement selected on the new record.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/journal.h"
#include "platform/text/text.h"

namespace vek {
class ScreenArea;  // platform/console/console.h
}

namespace vek::entry {

enum class PostStatus {
  Posted,
  LockRefused,  // another workstation holds a table: nothing written, BLOQUEO shown
  Refused,      // the line cannot be stored as given (a field too narrow ...): nothing written
  Failed,       // an I/O failure: nothing written (rolled back), the tables must be reopened
};

struct PostOutcome {
  PostStatus status = PostStatus::Posted;
  std::string message;  // CP850, for the operator; empty when posted
  explicit operator bool() const { return status == PostStatus::Posted; }
};

struct PostingOptions {
  bool echo = true;     // the line echoed on the capture screen (rows 12-22)
  bool message = true;  // a refusal shown to the operator (BLOQUEO or the reason)
  // What the value box covered (rows 12-20 from column 15), saved by the
  // caller before drawing it: restored before the echo, so that the lines
  // echoed before come back and scroll up with the new one.
  const ScreenArea* value_box = nullptr;
};

// Posts the line held in the program-wide variables (CODIGO, OC1 .. OC4,
// PFJ, OFECHA, NCO, MES, OREF, PFJC, DECR, VALOR, DOC3, HEFEC, RTE, RTEP,
// CTOS, COSTOS, NISBAUXI, FRAS). On success CODIGO is in posting form,
// NOMBRE holds the third party's name and DEBITOS or CREDITO grew by the
// amount. Otherwise no table and no variable changed.
PostOutcome GRABMVTO(const PostingOptions& opt = {});

// Adds VALOR to the current row's debit (DECR "D", any case) or credit
// column of period MES, of the selected table (HMAE or HCTO); nothing at
// the end of the table. The caller holds the table's lock.
void GRABADECR();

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
  bool lock();      // false: refused, nothing held
  void commit();    // TableError on I/O failure (then rolled back)
  void rollback();  // forget every change since lock()
  bool active() const { return group_.active(); }

 private:
  std::vector<std::string> aliases_;
  table::WriteGroup group_;
};

}  // namespace vek::entry
