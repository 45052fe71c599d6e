// A voucher type's movement moved on: the lines of one type copied into a
// later period of the year (or, from December, into January of the next
// year) under another type, and the target period's totals rebuilt; and a
// type renumbered within its period.
//
// The copy leaves the lines where they were (the current period's totals
// do not change) and adds them to the target period as postings would:
//
//   period 03, type 09:  31/03 "PAGO" D 100.00 ...   ->   period 04, type 10:
//   HOFECHA 30/04 (the day lowered to the month's last), HOCOMPR "1004",
//   HOREGI its own record number there; the target's control totals (HV)
//   grow by what was copied; its totals rebuilt from its whole movement.
//
// All or nothing: the target's movement, third parties, control totals,
// voucher types, accounts master and cost centres are locked together
// (never waiting) and every change, the copies and the rebuild, is one
// write group. A refused lock writes nothing; a kill half way leaves the
// target period as it was or with the whole transfer.
#pragma once
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::yearend {

// The date a line moved into `month` of `year` takes: its own day, lowered
// to the last day of that month (28 in February, 30 in April...).
Date transfer_date(Date line_date, int month, int year);

// The debits, credits and count of the live lines of `type` in a movement.
struct TypeSums {
  Amount debits, credits;
  long lines = 0;
  bool empty() const { return debits.is_zero() && credits.is_zero(); }
};
TypeSums type_sums(table::Table& movement, std::string_view type);

struct TransferBooks {
  table::Table& source;    // the current period's movement
  table::Table& movement;  // the target period's movement
  table::Table& types;     // the target period's voucher types
  table::Table& totals;    // the target year's control totals (HV)
  table::Table& master;    // the target year's accounts master, third parties, cost centres
  table::Table& thirds;
  table::Table* centres = nullptr;
};

struct TypeTransfer {
  std::string source_type, target_type;  // two characters each
  std::string target_mes;                // "02".."12", or "01" of the next year
  int target_year = 0;                   // four digits: the copied lines' dates
  std::string detail;                    // replaces HOC4 when its first seven are not blank
  std::string title, concept_text;            // the source type's, given to the target type
};

enum class TransferStatus { Done, Refused, LockRefused, Failed };
struct TransferOutcome {
  TransferStatus status = TransferStatus::Done;
  std::string message;  // CP850, when not Done
  TypeSums copied;      // the lines copied
  explicit operator bool() const { return status == TransferStatus::Done; }
};

// Refused when the target type has lines in the target period already.
TransferOutcome transfer_type(const TransferBooks& books, const TypeTransfer& transfer);

// Within the current period `mes`: `source`'s lines take type `target`,
// which takes `source`'s title and concept_text (the source's are blanked).
// Refused for a source of "01".."07" (the capture screens' own and the
// posting's) or a target of "01".."06", for a type not in `types`, and
// when the target has lines already. One write group over the movement and
// the voucher types.
TransferOutcome renumber_type(table::Table& movement, table::Table& types, std::string_view source,
                              std::string_view target, std::string_view mes);

}  // namespace vek::yearend
