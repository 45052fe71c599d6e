#include "shell/month_locks.h"

#include "platform/text/text.h"

namespace vek::month_locks {
namespace {

// The year-end close's mark in VEKES13.
constexpr std::string_view kYearClosed = "1";

std::string column(int period) { return "VEKES" + strzero(period, 2); }

}  // namespace

PeriodState state_of(int period, std::string_view flag) {
  if (period == kPeriods && flag == kYearClosed) return PeriodState::YearClosed;
  return flag == "N" ? PeriodState::Closed : PeriodState::Open;
}

States read(const table::Table& flags) {
  States s;
  s.fill(PeriodState::Open);
  for (int p = 1; p <= kPeriods; ++p) s[p] = state_of(p, flags.c(column(p)));
  return s;
}

bool write(table::Table& flags, const Answers& open) {
  flags.go_top();
  if (flags.eof()) {
    if (!flags.append_blank()) return false;
  } else if (!flags.lock_record()) {
    return false;
  }
  // lock_record read the record again: a close that ran since the screen
  // was drawn is seen here and its mark stays.
  for (int p = 1; p <= kPeriods; ++p) {
    if (state_of(p, flags.c(column(p))) == PeriodState::YearClosed) continue;
    flags.put(column(p), open[p] ? "S" : "N");
  }
  flags.unlock();
  flags.commit();
  return true;
}

}  // namespace vek::month_locks
