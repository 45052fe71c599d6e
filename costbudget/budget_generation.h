// The execution of the budget, rebuilt from the books: the journal lines of
// income, expense and cost accounts (classes 4-7) of a range of months, each
// assigned to the concept bound to its account, summed per concept and
// third party into execution rows, and up the concept's four levels.
//
// Binding: a line's account is its sub-account (six digits, a line posted
// "110505*-...") or its auxiliary (eight, "11050501*-..."). A slot takes the
// lines whose account it begins with: an 8-digit slot 11050501 takes the
// auxiliary's lines and those posted to sub-account 110505 itself; a
// 6-digit slot 110505 takes the sub-account's own lines, not its
// auxiliaries'. Slot 1 of every concept is tried first, then slot 2, ... 9;
// within a slot the concept with the lowest code wins. A line no slot
// binds goes to the unmatched row "ZZZZZZ*-" of its third party.
//
//   costbudget::Bindings b(hy);
//   b.concept_for("51953001");   // "519530", or "" when unbound
//
// The generation reads the month files and the third parties shared, then
// holds the budget alone only while it rewrites it, in one write group:
// the old execution rows go and the new ones come together, or nothing
// changes (a refused open, a failure or a kill part way).
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "costbudget/budget_concepts.h"

namespace vek::costbudget {

// The account of a movement code: six characters when position 7 is "*",
// eight when position 9 is; "" otherwise.
std::string line_account(std::string_view code);

class Bindings {
 public:
  Bindings() = default;
  // From the live fourth-level concepts of `budget` (its position is kept).
  explicit Bindings(table::Table& budget);
  // One concept's slots (tests, and the constructor).
  void bind(std::string_view concept6, const std::array<std::string, kSlots>& slots);
  // The concept (six characters) that takes `account`'s lines; "" none.
  std::string concept_for(std::string_view account) const;

 private:
  struct Entry {
    std::string slot, concept_code;
    bool operator<(const Entry& o) const { return slot != o.slot ? slot < o.slot : concept_code < o.concept_code; }
  };
  std::array<std::vector<Entry>, kSlots> slots_;  // each in slot order
};

// What the screen shows while it runs.
struct GenerationProgress {
  std::function<void(int period)> month;  // a month file being read
  std::function<void()> crossing;         // the budget being rewritten
};
struct GenerationTotals {
  long lines = 0;
  Amount debits, credits;
  long rows = 0;  // execution rows written
};
// Periods `first`..`last` (1-12); a month file that does not exist is
// passed over. LockRefused when a month file, the third parties or the
// budget is held exclusively elsewhere; Refused (the missing file named)
// when the budget or the third parties do not exist.
Outcome generate_execution(int first, int last, GenerationTotals* totals = nullptr,
                           const GenerationProgress& progress = {});

}  // namespace vek::costbudget
