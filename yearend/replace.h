// The code replacement over a range of months (V96FUN6, V96FUN8, V96FUN9):
// a third party, an account, or a sub-account and third-party pair is
// replaced by another in the movement of months first..last (never period
// 13), and each month touched has its totals rebuilt from its lines.
//
//   kind        old code of a line                   becomes
//   ThirdParty  positions 11-20 = the old key        the new key; the account stays
//   Account     begins with the old title (digits+*) new six digits + "*-" + two blanks,
//                                                    or new eight + "*-", + its own third party
//   Pair        the old posting code                 the new posting code
//
// Only six- and eight-digit accounts have posting codes, so an account of
// any other width is refused; so is a six-digit target that has eight-digit
// auxiliaries (lines would land on a title with children).
//
// One unit: the company-year is held (catalog/year_hold.h), the codes are
// checked again, the months whose movement holds the old code (read from
// the lines, not from counters that may be stale) are written anew with it
// replaced, the accounts master, the third parties and the cost centres
// copied and their month totals rebuilt from those copies (the
// recomputation's form B, yearend/recompute.h), and everything is swapped
// in as one set. Opening balances, opening items, period 13 and other years
// keep the old code; the old rows stay in the catalogues.
//
//   yearend::CodeChange c{yearend::CodeKind::ThirdParty, "", key("111"), "", key("222"), 1, 3};
//   if (std::string why = yearend::refused(c, master, thirds); !why.empty()) ...
//   ReplaceOutcome out = yearend::replace_code(set, c, progress);
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "catalog/year_hold.h"
#include "platform/table/table.h"

namespace vek::yearend {

enum class CodeKind { ThirdParty, Account, Pair };

struct CodeChange {
  CodeKind kind = CodeKind::ThirdParty;
  std::string old_account, old_third;  // digits; a third party's key (ten, right-aligned)
  std::string new_account, new_third;
  int first = 1, last = 12;
};

// Whether a line's code carries the old code, and what it becomes.
bool carries_old(const CodeChange& c, std::string_view line_code);
std::string replaced(const CodeChange& c, std::string_view line_code);

// "" when the codes can be replaced; else why not (CP850), naming the code:
// "No existe", the same code, a width other than six or eight, a six-digit
// target with auxiliaries. `master` ordered by its code, `thirds` by H1.
std::string refused(const CodeChange& c, table::Table& master, table::Table& thirds);

enum class ReplaceStatus { Done, LockRefused, Refused, Failed };

struct ReplaceOutcome {
  ReplaceStatus status = ReplaceStatus::Done;
  std::string message;  // CP850: Refused, Failed
  std::string busy;     // LockRefused
  std::vector<int> replaced;  // months rewritten and recomputed
  explicit operator bool() const { return status == ReplaceStatus::Done; }
};

// `progress(month, holds)`: each month of the range, in order, whether its
// movement holds the old code.
ReplaceOutcome replace_code(const catalog::YearSet& set, const CodeChange& c,
                            const std::function<void(int, bool)>& progress = {});

}  // namespace vek::yearend
