// The recomputation of a period's totals from its movement. Stored totals
// are a cache of the journal lines: the month's debit and credit columns of
// every row of the accounts master (and of the cost centres) and each third
// party's month counter. This service throws the period's cache away and
// builds it again, line by line, from the month's movement file, sending
// each line to exactly the rows a posting sends it to (catalog/reach.h), so
// after it the books hold what posting every line of the month would have
// left: entry::check_month finds no difference.
//
// One service, several runners, told apart by their options:
//
//   runner                           period         centres          tables
//   V96FUN2 (catalogue check)        current        WithGroups (A)   exclusive
//   code replacements (V96FUN6/8/9)  each month     Posting (B)      exclusive
//   cancellation of results (V96CIE1) "13"          None             exclusive
//   inflation adjustment (V96CAP10)  current        None             exclusive
//   voucher-type transfer (ACTUALI)  target period  Posting (B)      shared
//
// For instance a runner that has the four tables open under their aliases:
//
//   yearend::Recompute r;
//   r.mes = "13";
//   r.centres = yearend::Centres::None;
//   r.progress = [](const yearend::Progress& p) { show(p.debits, p.credits); };
//   yearend::RecomputeOutcome out = yearend::recompute(yearend::Books::work_areas(), r);
//   if (out.status == yearend::RecomputeStatus::LockRefused) BLOQUEO();
//
// All or nothing: the zeroing and every addition of the period are one
// write group (platform/table/journal.h) over the movement, the third
// parties, the accounts master and the cost centres, taken in the posting's
// lock order (HMOV, HTER, HMAE, HCTO), so no posting can slip in between,
// a refused lock changes nothing, and a crash or kill half way leaves the
// old totals (the next open rolls the group back) or the new ones. Tables
// opened exclusively join the group without a lock.
//
// What it reads of a line: HOCODIGO (account and third party, as stored),
// HOCTO (the centre: its first two characters; two blanks is none),
// HODEBIT and HOCREDI; deleted lines are not in the books. A posting row
// missing from the accounts master is created, named after the third
// party, or " 3o ERRADO" when the third party is not in its table (then no
// counter moves); a level row missing is skipped, as posting skips it.
// The month's control totals (HVRF) are not touched: the entry screens'
// recount keeps them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/table/journal.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::yearend {

// Which cost-centre rows are rebuilt.
enum class Centres {
  None,        // the cost centres are not touched
  Posting,     // every centre row a posting reaches, auxiliary level
               // included; a centre group's row ("0*") is left as it is
  WithGroups,  // the same, and the row of each line's centre group (first
               // character + "*"), which posting never reaches, when it
               // exists: the catalogue check's form
};

// The tables, open (shared or exclusively) with their indexes: the
// movement in any order, the accounts master ordered by its code index
// first, the third parties by H1 (their code) first, the cost centres by
// their code. `centres` may be null when Centres::None.
struct Books {
  table::Table& movement;
  table::Table& master;
  table::Table& thirds;
  table::Table* centres = nullptr;
  // The work areas HMOV, HMAE, HTER and HCTO of vek::db(); TableError when
  // one of the first three is not open.
  static Books work_areas();
};

// What the screen may show while the work goes on.
struct Progress {
  enum class Phase { Zeroing, Lines } phase = Phase::Zeroing;
  std::string table;        // while zeroing: "HMAE", "HCTO", "HTER"
  std::string code;         // the line's account code (positions 1-10)
  uint32_t record = 0;      // the line's record number
  uint32_t last = 0;        // the movement's last record number
  Amount debits, credits;   // running totals of the lines so far
};

struct Recompute {
  std::string mes;  // the period "01".."13": its columns HMDEBImm, HMCREDmm, HTNUMmm
  Centres centres = Centres::None;
  std::function<void(const Progress&)> progress;  // may be empty
  // A write group of the caller that already holds these tables: a runner
  // that changes the movement first (the code replacement, the voucher-type
  // transfer) makes its change and the recomputation one whole. The
  // recomputation then takes no lock and does not commit; on a failure it
  // rolls the caller's group back.
  table::WriteGroup* group = nullptr;
  // The tables are new files under a swap set (platform/table/swap.h) that
  // nobody else can open: the swap is the unit, so no write group is taken
  // (a journal naming files that the set may drop would outlive them). A
  // failure leaves them half written, for the set to drop.
  bool swapped = false;
};

enum class RecomputeStatus {
  Done,
  LockRefused,  // another workstation holds a table: nothing changed
  Failed,       // a total does not fit its field, or an I/O failure: nothing changed
};

struct RecomputeOutcome {
  RecomputeStatus status = RecomputeStatus::Done;
  std::string message;      // CP850, when not Done (which line, which row)
  Amount debits, credits;   // of the period's movement, when Done
  long lines = 0;
  explicit operator bool() const { return status == RecomputeStatus::Done; }
};

RecomputeOutcome recompute(const Books& books, const Recompute& options);

// ---- the catalogue check (V96FUN2's first step) --------------------------------
// A line whose code the catalogues do not hold. Nothing is changed by the
// check; the listing names each offending line.
struct CodeError {
  uint32_t record = 0;
  std::string code;  // the first eight characters of the code, or positions 11-20
  std::string document_type, number, detail;  // HOC2, HOC3, HOC4
  Amount debit, credit;
};

// Lines whose account title is not in the accounts master: the first six
// characters + "*" when the seventh is "*", else the first eight + "*"
// when the ninth is "*"; a code with the mark in neither place (a shape no
// posting makes) is an error too.
std::vector<CodeError> missing_accounts(table::Table& movement, table::Table& master,
                                        const std::function<void(const Progress&)>& progress = {});
// Lines whose third party (positions 11-20) is not in the third parties; a
// blank third party is none, not an error.
std::vector<CodeError> missing_third_parties(table::Table& movement, table::Table& thirds,
                                             const std::function<void(const Progress&)>& progress = {});

// The account title the check seeks for a code (20 wide), "" when the code
// has its mark in neither position 7 nor 9.
std::string account_title(std::string_view code);

}  // namespace vek::yearend
