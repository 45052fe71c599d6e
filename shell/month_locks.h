// Month locks: which periods of the current company-year take entries.
//
// The company-year's flags record (HE, one record) holds a flag per period:
// VEKES01..VEKES12 for the months and VEKES13 for the December closing.
// "N" closes the period to entry; "S" or a blank leaves it open. VEKES13 may
// also hold "1", the mark of the year-end close: the year is closed, period
// 13 refuses entry with the closed-year notice, and no answer given here
// takes the mark away (only the year-end routines write it).
//
//   HE0126:  VEKES01 "S"  VEKES02 "S"  VEKES03 "N"  ...  VEKES13 "1"
//            -> March closed to entry; the year 2026 already closed.
//
// ENTRAR (shell/period.h) reads the flags before every entry screen, so a
// change applies to the next entry screen opened on any workstation.
// V96UTI1 is the screen: it walks the thirteen periods and writes them all
// at once under the record's lock.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/table/table.h"

namespace vek {

namespace month_locks {

inline constexpr int kPeriods = 13;

enum class PeriodState { Open, Closed, YearClosed };

// A period's state from its stored flag (period 1..13).
PeriodState state_of(int period, std::string_view flag);

// The states of the flags record current in `flags` (all Open when the
// table has no record).
using States = std::array<PeriodState, kPeriods + 1>;  // index 0 unused
States read(const table::Table& flags);

// Writes the answers (true: open) of periods 1..13 into the flags record of
// `flags`, opened shared: takes the record's lock (the file's when the table
// has no record yet and one is appended), re-reads the record, writes,
// unlocks and flushes. A VEKES13 holding the closed-year mark keeps it.
// False, with nothing written, when the lock is refused.
using Answers = std::array<bool, kPeriods + 1>;  // index 0 unused
[[nodiscard]] bool write(table::Table& flags, const Answers& open);

}  // namespace month_locks

// The screen "SEGURIDAD CAPTURA DE DATOS" (menu entry): F2 walks the
// thirteen periods, each starting on its current state, with a light bar
// "Si"/"No"; Esc during the walk abandons it with nothing written.
void V96UTI1();

}  // namespace vek
