// The statement engine: from the posted totals of the accounts master to the
// rows of a financial statement.
//
// A statement never reads the movement. It walks the accounts master once,
// in code order, and keeps one work row per master row that has activity in
// the year up to the period, with the amounts of its kind, the company's
// sign convention applied, and an activity weight added to every title
// above it. In March, for a master holding
//
//   code        opening  debits 01-03  credits 01-03
//   "1*"         100.00         50.00          20.00   -> new balance 130.00
//   "11*"        100.00         50.00          20.00
//   "1105*"      100.00         50.00          20.00
//   "15*"          0.00          0.00           0.00   -> kept with 0 ("15*" rule)
//   "2*"           0.00          0.00           0.00   -> no activity: no row
//
// the trial balance by accounts (BAAC) writes "1*", "11*", "1105*" (previous
// balance 100 + the debits and credits of 01-02, the month's debits and
// credits, new balance 130) and "15*" with zeros; "1105*" adds 130 to the
// weights of "1*" and "11*".
//
// Every accumulation routine of the statements is one row of one table
// (`accumulation`): its amount kind, the rows it writes, its sign rule, the
// title keys its weight reaches, and whether group 15 is always shown. The
// raw appends onto the shared monthly table and the range sums of the
// statements over periods are rows of it too.
//
// Invariants the engine keeps:
//  1. Work rows come out in the master's code order, one per master row at
//     most; a title row precedes every row below it.
//  2. A title's weight is zero exactly when its own balance and the balances
//     of every row below it (as far as the weight set reaches) are zero.
//     A weight key ("1105*", or the row's own code) finds its row exactly;
//     a key with no row (a title without activity, a level deeper than a
//     title's own) adds nothing.
//  3. Amounts are exact; a sum too wide for the work table's fields (N 18,2)
//     is an error naming the master row, never a value read back as 0.
#pragma once
#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace vek::statements {

// ---- what one routine does ---------------------------------------------------
enum class AmountKind {
  Month,     // the new balance to the month
  Previous,  // balance before the month, the month's debits and credits, new balance
  Months,    // the opening balance and the raw debit and credit columns 01-12
  Raw,       // the master row appended whole; the report forms the amounts
  Range,     // previous balance, debits and credits over a range of periods
};

enum class RowSet {
  Every,              // every row with activity
  ToAccount,          // class, group and account titles
  ToSubAccount,       // titles down to sub-accounts ("* ")
  ToAuxiliary,        // titles down to auxiliaries ("* ")
  WithoutThirdParty,  // rows whose positions 11-20 are blank
  ToSubAccountClass7, // titles down to sub-accounts, and every class 7 row
  AccountTitleShape,  // position 5 "*" or blank (raw, no activity test)
  ShortCodes,         // positions 7-8 "* " or 7-20 blank (raw, no activity test)
  OpeningOrGroup15,   // opening balance not 0, then group 15 without one (raw)
  None,               // writes no row (range sums)
};

enum class SignRule {
  Balance,         // classes 2, 3, 4: previous and new balance negated under NATU 2
  ResultMonth,     // no change
  ResultPrevious,  // class 4: previous and new balance negated under NATU 2
  None,            // as stored
};

struct Accumulation {
  const char* routine;  // "BAAA"
  const char* module;   // the statement that runs it, "V96BAAA"
  AmountKind kind;
  RowSet rows;
  SignRule sign;
  int weight_levels;    // the title keys HCO1..HCOn that get the weight (0: none)
  bool weight_self;     // the row's own code gets it too
  bool keep_15;         // "15*" is written even without activity
  bool rounds = false;  // range sums rounded to 2 decimals (BGSUMA)
};

// Every routine, in the order the statements name them.
const std::vector<Accumulation>& accumulations();
// The row of `routine` ("BAAA"); std::invalid_argument when there is none.
const Accumulation& accumulation(std::string_view routine);

// ---- a master row and its amounts -------------------------------------------------
// A row of the accounts master: code, name, flags, opening balance and the
// thirteen debit and credit columns (index 1..13; 0 unused).
struct MasterRow {
  std::string code;  // 20 characters
  std::string name;
  char n = ' ', d = ' ', b = ' ';  // HMN, HMD, HMB
  Amount opening;
  std::array<Amount, 14> debit{}, credit{};
};

struct Amounts {
  Amount previous, debits, credits, balance;
  bool operator==(const Amounts&) const = default;
};

// |opening| + debits + credits of periods 01..m.
Amount activity(const MasterRow& r, int m);
// The amounts of `kind` (Month or Previous) for period m, before any sign
// rule. Period 13 includes the closing columns; its previous balance runs
// through period 12.
Amounts amounts(const MasterRow& r, AmountKind kind, int m);
// Range sums over periods first..last (1..12): debits and credits of the
// range; previous = opening + the movement of the periods before `first`
// when `with_previous`, else 0; balance = previous + debits - credits.
// Rounded to 2 decimals when `round`.
Amounts range_sums(const MasterRow& r, int first, int last, bool with_previous, bool round);

// The company's sign convention (NATU): 0 and 1 keep the stored signs, 2
// changes those of classes 2, 3 and 4 in the balance rule and of class 4
// in the previous-balance result rule.
bool valid_sign_convention(std::string_view natu);
Amounts apply_sign(SignRule rule, char class_digit, int natu, Amounts a);

// Whether the routine writes `r` (before the activity test).
bool in_row_set(RowSet rows, const MasterRow& r);

// ---- the accumulation --------------------------------------------------------------
struct WorkRow {
  char order = ' ';  // HMCORDEN, the class-order digit
  std::string code, name;
  char n = ' ', d = ' ', b = ' ';
  Amounts a;        // after the sign rule
  Amount weight;    // HMBORRAR
  // Months kind only: the debits of 01..13, then the credits, at 0..25.
  std::vector<Amount> months;
};

// An error that names the row it met ("1105*: ...").
class StatementError : public std::runtime_error {
 public:
  StatementError(std::string code, const std::string& what);
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

// Master rows in code order, one at a time: false at the end.
using MasterSource = std::function<bool(MasterRow&)>;

// Runs routine `acc` (not a Raw or Range kind) over the master rows for
// period `mes` (1..13) under sign convention `natu` (0..2). A sum that does
// not fit N 18,2 throws StatementError naming the master row.
// `expected` (the master's row count, when known) spares the growth of
// the rows kept.
std::vector<WorkRow> accumulate(const Accumulation& acc, const MasterSource& source, int mes,
                                int natu, size_t expected = 0);

// Raw appends: whether the master row goes whole into the shared monthly
// table. `pass` is 1, or 2 for the second pass of OpeningOrGroup15 (the
// group 15 rows without an opening balance, appended after the others).
bool appends(const Accumulation& acc, const MasterRow& r, int mes, int pass = 1);
int passes(const Accumulation& acc);

// The widest amount a work table holds (N 18,2): 15 digits and 2 decimals.
bool fits_work_field(const Amount& a);

}  // namespace vek::statements
