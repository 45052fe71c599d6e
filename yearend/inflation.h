// The monthly inflation adjustment: accounts flagged for it (HMI "S") are
// restated every month by the month's adjustment percentage p (HMAJPmm of
// the percentages table HP). For each flagged row with a balance B at the
// end of the previous month (the opening balance for January), the voucher
// of type "07" gets two lines of A = round(B x p / 100) to whole pesos:
// A on the adjustment account (HMAJUST1) and on the counter-account
// (HMAJUST2), on opposite sides. With p = 1.50 and cash 110505 holding
// 1,234,567 at the end of February, March gets
//
//   G AxI.     1  110505*-       ...  D 18,519  "PAAG  1.50 SOBRE $       1'234,567"
//   G AxI.     1  470505*-       ...  C 18,519
//
// (HMAJUST1 "110505" with the third party in positions 11-15, HMAJUST2
// "470505"). A negative balance swaps the sides; an adjustment that
// rounds to zero still gives two lines of zero.
//
// One whole: the month's movement, third parties, control totals, accounts
// master and cost centres (work areas HMOV, HTER, HVRF, HMAE, HCTO, opened
// exclusively by the caller). Every "07" line of the month goes, whoever
// typed it; the new lines are posted (entry::post); the month's totals are
// rebuilt from the movement, cost centres included, and its control totals
// recounted; all in one write group, so a failure leaves the month as it
// was. Then the movement is packed beside itself and renamed in, every
// line's HOREGI its new record number (yearend/repack.h): a kill there
// leaves the committed month with its removed lines still in the file.
// A rerun for the month writes the same voucher again.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace vek::yearend {

// The base as the detail writes it: whole pesos right-aligned in 15, an
// apostrophe before the millions, commas before the thousands and the
// thousands of millions; a group left blank keeps its separator; a
// negative base has its minus in the blank before its first digit
// ("     -1'234,567"). AmountOverflow when it cannot be written: 10^12 or
// more, or a negative base with every place taken.
std::string adjustment_base(const Amount& base);
// "PAAG " + p in five with two decimals + " SOBRE $ " + the base.
std::string adjustment_detail(const Amount& percent, const Amount& base);
// round(base x percent / 100) to whole pesos, halves away from zero.
Amount adjustment_amount(const Amount& base, const Amount& percent);

// A flagged row whose adjustment or counter-account title (first six
// characters of the field + "*") is not in the accounts master.
struct MissingAccount {
  std::string row;      // the row's first six characters ("1520* ")
  std::string account;  // the first six characters of HMAJUST1 / HMAJUST2
};

// The flagged rows of the accounts master (work area HMAE), in key order,
// copied into the workstation's work list VEKCTAS and its copy VEKTRAB.
// Returns the number of rows.
long fill_work_list();
// Read from VEKTRAB: missing adjustment accounts (origin), then missing
// counter-accounts (destination).
std::vector<MissingAccount> missing_origins();
std::vector<MissingAccount> missing_destinations_of_adjustment();

enum class AdjustStep { Removing, Generating, Rebuilding, Packing };

struct Adjustment {
  std::string mes;  // the period "01".."12"
  Amount percent;   // p, two decimals
  int year = 0;     // four digits: the lines' date is the month's first day
  std::function<void(AdjustStep)> progress;  // may be empty
};

enum class AdjustStatus { Done, Refused, LockRefused, Failed };

struct AdjustOutcome {
  AdjustStatus status = AdjustStatus::Done;
  std::string message;  // CP850, when not Done
  long removed = 0;     // "07" lines taken out
  long accounts = 0;    // rows adjusted (two lines each)
  Amount debits, credits;  // the month's movement afterwards
  explicit operator bool() const { return status == AdjustStatus::Done; }
};

// Needs the work list filled (fill_work_list) and its accounts present.
// Refused, with nothing written: a zero percentage, a base too wide for the
// detail (the row named).
AdjustOutcome adjust_month(const Adjustment& a);

inline constexpr const char* kAdjustmentType = "07";

}  // namespace vek::yearend
