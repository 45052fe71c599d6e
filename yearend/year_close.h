// The year-end close: a company's fiscal year ends in its period 13 and the
// next year opens with the balances it closed on.
//
// What the close carries into the next year's accounts master, as opening
// balances (HMSALDOS = opening + the thirteen debits - the thirteen credits):
//
//   110505*             cash title          1,500.00   kept
//   110505*-  800123456 a third party's row 1,500.00   kept
//   110505*-  900111222 a third party's row     0.00   dropped (zero)
//   010505*             memorandum title       25.00   kept at 0.00
//   010505*-  800123456 memorandum, a third    25.00   dropped (class 0)
//   413505*-      00001 income, a third         0.00   dropped (class 4-7)
//   413505*             income title            0.00   kept (checked zero)
//
// Every row without a third party is kept (class 0 and classes 4-7 at
// zero); a row with a third party is kept when it is of classes 1-3 or 8-9
// and its balance is not zero. The third parties come too, their month
// counters at zero; the bank items still pending (HOTIPO "1") become the
// next year's A items of January, taken from period 13's reconciliation
// file or, when that one holds no item, from period 12's. The rest of the
// next year's set comes fresh from the templates (CREARCHIVOS).
//
// Before anything is written the books must be ready (a refusal names the
// row or the period): every class 4-7 level row nets to zero to the cent
// (the cancellation of result accounts has run), the opening balances of
// the class rows sum to zero, the movement of every period 01..13 balances
// (each line rounded to cents), and the carried class rows sum to zero.
//
// The next year is built all or nothing. Its set is made and filled in a
// staging folder of the company's folder ("CIERRE" + next year), then moved
// into place with the accounts master last, under a mark (CIERRE.PEN in
// the staging folder); then VEKES13 of the closing year gets "1" (the
// closed mark); then the staging folder goes. A failure removes what was
// made or moved and says so. A close killed part way is settled by the next
// run before anything else: with its mark and the next accounts master in
// place it is finished (the closed mark written); otherwise what it moved
// is removed. A next year without its accounts master is never opened by
// the sign-in, so a half-moved year is never worked in.
//
//   auto close = yearend::YearClose::take({"01", "26", "\\VEKTORA\\VEK01\\"}, &busy);
//   if (!close) return BLOQUEO();
//   close->settle();                       // an interrupted close finished or undone
//   if (auto c = close->check(); !c) ...   // c.message, c.detail
//   if (auto b = close->build(progress); !b) ...
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/year_hold.h"
#include "platform/text/text.h"

namespace vek::yearend {

// The year after a two-digit year: "26" -> "27", "09" -> "10", "99" -> "00".
std::string next_year(std::string_view ano);

// The result figure the close checks: the class 4-7 class rows' balances
// after period 13 (opening + the thirteen debits - the thirteen credits),
// summed, of an accounts master (any year's).
Amount result_figure(table::Table& master);

// What an interrupted close left, and what settle() did with it.
enum class Settled { Nothing, Finished, Undone };

// The figures of the checks, for the screen; each filled when its check ran.
struct PeriodSums {
  std::string mes;
  Amount debits, credits;
  uint32_t last = 0;  // record number of the last line in index order
};
struct CheckOutcome {
  bool ok = true;
  std::string message;  // CP850 when refused ("Movimiento descuadrado")
  std::string detail;   // CP850: the row or period, and its amounts
  Amount opening, debits, credits;  // class rows: HMSALDOS, thirteen debits, credits
  bool results_checked = false;
  Amount results;                   // net of the class 4-7 level rows checked
  std::vector<PeriodSums> periods;  // in the order checked, 01..13
  explicit operator bool() const { return ok; }
};

enum class BuildStep { Creating, Carrying, ThirdParties, BankItems, Moving, Marking };

enum class BuildStatus { Done, AlreadyClosed, Refused, Failed, MarkPending };
struct BuildOutcome {
  BuildStatus status = BuildStatus::Done;
  std::string message;       // CP850 when not Done
  std::string present_file;  // AlreadyClosed: the next year's file found (backslash form)
  long accounts = 0, third_parties = 0, bank_items = 0;
  std::string bank_period;  // "13", or "12" when period 13 held no item
  explicit operator bool() const { return status == BuildStatus::Done; }
};

class YearClose {
 public:
  // Every table of the closing year held exclusively (catalog/year_hold.h):
  // nobody else may have the year open. nullptr when refused; `busy` (when
  // given) names the table in use. TableError when a table is damaged.
  static std::unique_ptr<YearClose> take(const catalog::YearSet& closing, std::string* busy = nullptr);

  const std::string& next() const { return next_; }
  // The next year's files in the company folder (backslash form).
  std::string next_file(std::string_view prefix, std::string_view period = {}) const;

  // An interrupted close finished or undone; Nothing when none was left.
  // TableError or a filesystem error when it cannot be settled now.
  Settled settle();
  // The checks, in order; the first that fails ends them.
  CheckOutcome check();
  // The next year made, filled and moved into place, then the closed
  // mark. AlreadyClosed (nothing written) when its accounts master or its
  // January movement is present; Refused when another file of its set is.
  // MarkPending: the next year is in place but the closed mark could not
  // be written; the next run's settle() writes it.
  BuildOutcome build(const std::function<void(BuildStep)>& progress = {});

 private:
  explicit YearClose(std::unique_ptr<catalog::YearHold> hold);
  std::string staging() const;  // backslash form, ends in "\"
  void undo_move();
  void mark_closed();
  void remove_staging();
  BuildOutcome failed(const std::string& cp850);

  std::unique_ptr<catalog::YearHold> hold_;
  std::string next_;
};

}  // namespace vek::yearend
