// The cancellation of the result accounts: the closing entries of period
// 13 that bring every income, expense and cost account (classes 4 to 7) to
// zero against its destination account, then the year's profit and loss
// (group 59) against the equity account its row names.
//
// Each result sub-account without auxiliaries, and each auxiliary, carries
// its destination in HMAJUST2: an account in positions 1-6 and a third
// party in 11-15 ("590505         "). With a closing third party 00001 and
// income 413505 holding a credit of 1,000.00 through period 12:
//
//   stage 1, document 1:  413505*-       00001   D 1,000.00
//                         590505*-               C 1,000.00
//   stage 2, document 1:  590505*-               D 1,000.00   (590505's own
//                         360505*-               C 1,000.00    HMAJUST2)
//
// Every line: HOC1 "T", HOC2 "Cier", HOC3 the document number in five,
// HOC4 "CIERRE DEL PRESENTE EJERCICIO", dated 1 December of the year,
// HOCOMPR "0112" (readers know the closing lines by it) while the line lies
// in period 13 and its totals go there. The first stage takes the balance
// through period 12, the second the balance of group 59 through period 13
// after the first; the numbers restart at 1 in the second stage.
//
// One whole: the tables are the work areas HMOV (period 13), HTER, HVRF,
// HMAE and HCTO (when open), opened exclusively by the caller. The removal
// of the previous run's closing lines (every live line of type 01 in the
// period), both stages posted through entry::post, the period's totals
// rebuilt (yearend/recompute.h, cost centres included so removed lines that
// carried a centre leave it too) and its control totals recounted are one
// write group: a refusal or a failure anywhere leaves the books as they
// were. A second run removes the first run's lines and writes the same ones.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace vek::yearend {

// A result row whose destination title (first six of HMAJUST2 + "*") is
// not in the accounts master.
struct MissingDestination {
  std::string code;         // the row's digits ("413505", "41350501")
  std::string destination;  // the first six characters of HMAJUST2
};

// The rows the cancellation walks, read from the accounts master (work
// area HMAE): the sub-account title rows of classes 4 to 7 without
// auxiliaries (HMN not "S"), then their auxiliary title rows.
std::vector<std::string> result_rows();
// Destinations missing for those rows and for the sub-accounts of group
// 59, in that order, each row once.
std::vector<MissingDestination> missing_destinations();

// The steps, for the screen.
enum class CancelStep { Removing, Results, Rebuilding, ProfitAndLoss, Done };

struct Cancellation {
  std::string closing_third;  // five characters, right-aligned ("    1")
  int year = 0;               // four digits: the lines' date, 1 December
  std::function<void(CancelStep)> progress;  // may be empty; may throw to stop
};

enum class CancelStatus { Done, Refused, LockRefused, Failed };

struct CancelOutcome {
  CancelStatus status = CancelStatus::Done;
  std::string message;  // CP850, when not Done: why nothing was written
  long removed = 0;     // the previous run's lines removed
  long results = 0;     // lines of the first stage
  long profit = 0;      // lines of the second stage
  Amount debits, credits;  // period 13's movement after the run
  explicit operator bool() const { return status == CancelStatus::Done; }
};

// Refused, with nothing written, when a destination is missing or the
// closing third party is not in the third parties.
CancelOutcome cancel_results(const Cancellation& c);

// The closing lines' fixed texts.
inline constexpr const char* kClosingVoucher = "0112";
inline constexpr const char* kClosingDetail = "CIERRE DEL PRESENTE EJERCICIO";

}  // namespace vek::yearend
