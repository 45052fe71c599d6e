/*
 * Turns account master rows, each with an opening balance and thirteen periods of debits and
 * credits, into the work rows of a statement. A table gives each routine its amounts, rows, sign
 * and weight rules; accumulation() finds an entry by name and accumulate() runs it over the source
 * in one pass. That pass depends on the master being in code order, because a row adds its weight
 * to titles already written. Raw and Range entries are refused there; appends(), passes() and
 * range_sums() hold the rules for those. Amounts that overflow or do not fit end in a
 * StatementError with the account's code.
 */
#include "statements/engine.h"

#include <algorithm>

#include "catalog/codes.h"
#include "statements/shape.h"

namespace vek::statements {
namespace {

using K = AmountKind;
using R = RowSet;
using S = SignRule;

// The routines of the statements. Columns: routine, module, amount kind,
// rows written, sign rule, weight levels, weight on the row itself, "15*".
const std::vector<Accumulation> kRoutines = {
    {"BALA", "V96BALA", K::Month, R::Every, S::Balance, 5, true, true},
    {"BATCTAS", "V96BALT", K::Month, R::Every, S::Balance, 5, true, true},
    {"BALC", "V96BALC", K::Month, R::ToAccount, S::Balance, 0, false, true},
    {"BALS", "V96BALS", K::Month, R::WithoutThirdParty, S::Balance, 5, false, true},
    {"BALSC", "V96BALS", K::Months, R::WithoutThirdParty, S::None, 5, false, true},
    {"BARC", "V96BARC", K::Month, R::ToAccount, S::ResultMonth, 0, false, false},
    {"BARS", "V96BARS", K::Month, R::ToSubAccount, S::ResultMonth, 3, true, false},
    {"BARAX", "V96BARX", K::Month, R::WithoutThirdParty, S::ResultMonth, 5, false, false},
    {"BARTCTAS", "V96BART", K::Month, R::Every, S::ResultMonth, 5, true, false},
    {"BARTCTASA", "V96BARA", K::Month, R::Every, S::ResultMonth, 5, true, false},
    {"BARCACTAS", "V96BARAC", K::Previous, R::ToAccount, S::ResultPrevious, 3, false, true},
    {"BARSACTAS", "V96BARAS", K::Previous, R::ToSubAccountClass7, S::ResultPrevious, 3, false, true},
    {"BARX", "V96BARAX", K::Previous, R::ToAuxiliary, S::ResultPrevious, 4, true, true},
    {"BARTSCTAS", "V96BARAT", K::Previous, R::Every, S::ResultPrevious, 5, false, false},
    {"BARAA", "V96BARAA", K::Previous, R::Every, S::ResultPrevious, 5, true, false},
    {"BAAC", "V96BAAC", K::Previous, R::ToAccount, S::Balance, 3, false, true},
    {"BAASA", "V96BAASA", K::Previous, R::ToSubAccount, S::Balance, 4, false, true},
    {"BAAS", "V96BAAS", K::Previous, R::ToAuxiliary, S::Balance, 4, true, true},
    {"BAAA", "V96BAAA", K::Previous, R::Every, S::Balance, 5, true, true},
    // Raw appends onto the shared monthly table.
    {"BAATCTAS", "V96BAAT", K::Raw, R::Every, S::None, 0, false, false},
    {"GBAS", "V96GBAS", K::Raw, R::ToSubAccount, S::None, 0, false, false},
    {"BACI", "V96BACI", K::Raw, R::AccountTitleShape, S::None, 0, false, false},
    {"BASI", "V96BASI", K::Raw, R::ShortCodes, S::None, 0, false, false},
    {"BATI", "V96BATI", K::Raw, R::OpeningOrGroup15, S::None, 0, false, false},
    // Range sums of the statements over periods, for the current row.
    {"BGSUMA", "V96BALP", K::Range, R::None, S::None, 0, false, false, true},
    {"PYGSUMA", "V96BARCO", K::Range, R::None, S::None, 0, false, false, false},
};

// Positions count from 1 and both ends are included, as in at(), where the star of "1105*" is at
// 5.
bool blank(std::string_view code, size_t from, size_t to) {
  for (size_t p = from; p <= to; ++p)
    if (at(code, p) != ' ') return false;
  return true;
}

// The star is a character of the code and not a wildcard: this matches the title "15*" but not
// "1505*".
bool begins_15(std::string_view code) { return code.substr(0, 3) == "15*"; }

// Raises StatementError naming the row when an amount does not fit.
void check_fits(const std::string& code, const Amount& a, const char* what) {
  if (!fits_work_field(a))
    throw StatementError(code, std::string(what) + " " + a.str() + L(" no cabe en el balance"));
}

}  // namespace

// The base class is built before code_, so the message still reads the code before it is moved.
// The message drops the padding; code_ keeps the code as it was passed.
StatementError::StatementError(std::string code, const std::string& what)
    : std::runtime_error(rtrim(code) + ": " + what), code_(std::move(code)) {}

const std::vector<Accumulation>& accumulations() { return kRoutines; }

// The name must match exactly, case included; an unknown one throws instead of returning a
// default.
const Accumulation& accumulation(std::string_view routine) {
  for (const Accumulation& a : kRoutines)
    if (routine == a.routine) return a;
  throw std::invalid_argument("no accumulation routine " + std::string(routine));
}

// Tells whether an account moved at all, which its balance cannot: a debit of 100 and a credit of
// 100 leave a balance of 0 but an activity of 200, so the row is still shown.
Amount activity(const MasterRow& r, int m) {
  Amount sum = r.opening.abs();
  for (int k = 1; k <= m; ++k) sum += r.debit[k] + r.credit[k];
  return sum;
}

// With an opening of 100, a debit of 50 in period 1 and a credit of 30 in period 2, m = 2 gives
// previous 150, credits 30 and balance 120. Previous keeps all of them, Month only the balance,
// and Months the balance with the opening of 100 as previous.
Amounts amounts(const MasterRow& r, AmountKind kind, int m) {
  Amounts a;
  a.previous = r.opening;
  for (int k = 1; k < m; ++k) a.previous += r.debit[k] - r.credit[k];
  a.debits = r.debit[m];
  a.credits = r.credit[m];
  a.balance = a.previous + a.debits - a.credits;
  // The balance has to be worked out before this line, which clears the figures it is made from.
  if (kind != AmountKind::Previous) a.previous = a.debits = a.credits = Amount();
  if (kind == AmountKind::Months) a.previous = r.opening;
  return a;
}

// Sums periods first to last, both included. Without with_previous the opening and the earlier
// periods are left out, so the balance is only the net movement of the range.
Amounts range_sums(const MasterRow& r, int first, int last, bool with_previous, bool round) {
  Amounts a;
  for (int k = first; k <= last; ++k) {
    a.debits += r.debit[k];
    a.credits += r.credit[k];
  }
  if (with_previous) {
    a.previous = r.opening;
    for (int k = 1; k < first; ++k) a.previous += r.debit[k] - r.credit[k];
  }
  // Rounding comes before the balance so that the figures add up as shown: 1.004 and 1.004 become
  // 1.00 + 1.00 = 2.00, while rounding their sum of 2.008 would give 2.01.
  if (round) {
    a.previous = a.previous.round(2);
    a.debits = a.debits.round(2);
    a.credits = a.credits.round(2);
  }
  a.balance = a.previous + a.debits - a.credits;
  return a;
}

bool valid_sign_convention(std::string_view natu) {
  const std::string t = trim(natu);
  return t == "0" || t == "1" || t == "2";
}

// Only convention 2 changes anything: classes 2 to 4 under Balance, class 4 alone under
// ResultPrevious. Debits and credits keep their sign, so a class 2 row with previous -500, credits
// 100 and balance -600 comes out as 500, 100 and 600.
Amounts apply_sign(SignRule rule, char cls, int natu, Amounts a) {
  const bool flipped = natu == 2 && ((rule == SignRule::Balance && cls >= '2' && cls <= '4') ||
                                     (rule == SignRule::ResultPrevious && cls == '4'));
  if (flipped) {
    a.previous = -a.previous;
    a.balance = -a.balance;
  }
  return a;
}

// The sets from ToAccount to ToAuxiliary widen one level at a time. This looks at the code, and
// for one set at the opening; whether the account had any activity is for the callers to test.
bool in_row_set(RowSet rows, const MasterRow& r) {
  const std::string_view c = r.code;
  const bool to_account = is_class_title(c) || is_group_title(c) || is_account_title(c);
  switch (rows) {
    case R::Every: return true;
    case R::ToAccount: return to_account;
    case R::ToSubAccount: return to_account || is_subaccount_title(c);
    case R::ToAuxiliary: return to_account || is_subaccount_title(c) || is_auxiliary_title(c);
    case R::WithoutThirdParty: return !has_third_party(c);
    case R::ToSubAccountClass7:
      return to_account || is_subaccount_title(c) || class_digit(c) == '7';
    // A star in position 5 is an account title such as "1105*"; a blank there lets the shorter
    // codes in.
    case R::AccountTitleShape: return at(c, 5) == '*' || at(c, 5) == ' ';
    case R::ShortCodes: return is_subaccount_title(c) || blank(c, 7, 20);
    case R::OpeningOrGroup15: return !r.opening.is_zero() || begins_15(c);
    case R::None: return false;
  }
  return false;
}

// The source has to be read twice for this set, because its two groups of rows are appended one
// after the other.
int passes(const Accumulation& acc) { return acc.rows == R::OpeningOrGroup15 ? 2 : 1; }

bool appends(const Accumulation& acc, const MasterRow& r, int mes, int pass) {
  switch (acc.rows) {
    case R::AccountTitleShape:
    case R::ShortCodes: return in_row_set(acc.rows, r);
    case R::OpeningOrGroup15:
      // The first pass takes rows with an opening and the second the "15*" title only when it has
      // none, so no row is appended in both.
      return pass == 1 ? !r.opening.is_zero() : r.opening.is_zero() && begins_15(r.code);
    default: return in_row_set(acc.rows, r) && !activity(r, mes).is_zero();
  }
}

bool fits_work_field(const Amount& a) {
  try {
    // The text is thrown away; only whether fixed() raises an overflow matters.
    a.fixed(18, 2);
    return true;
  } catch (const AmountOverflow&) {
    return false;
  }
}

namespace {

// The work rows written so far, in code order, with the lookup of the
// weights' keys. A key is a title ("1105*") or a row's own code and finds
// that row exactly: a posting row never stands in for a missing title.
class Rows {
 public:
  std::vector<WorkRow> rows;

  // Pads the key because the stored codes are padded, and relies on the order that add() keeps for
  // the binary search. The pointer must not be kept past the next add(), which may move the rows.
  WorkRow* find(std::string_view key) {
    const std::string code = padr(key, catalog::kCodeWidth);
    auto it = std::lower_bound(rows.begin(), rows.end(), code,
                               [](const WorkRow& w, const std::string& k) { return w.code < k; });
    return it != rows.end() && it->code == code ? &*it : nullptr;
  }

  void add(WorkRow w) {
    // An equal code is refused as well as a lower one, since find() needs each code once and in
    // order. Only written rows are compared.
    if (!rows.empty() && !(rows.back().code < w.code))
      throw StatementError(w.code, L("el maestro de cuentas no está en orden de código"));
    rows.push_back(std::move(w));
  }
};

// The row's code and name are taken from the master row, which the source
// reads afresh for the next one.
WorkRow row_of(MasterRow& r, const std::string& code) {
  WorkRow w;
  w.code = code;
  // Leaves the master row without a usable name, so this can be called only once for each row
  // read.
  w.name = std::move(r.name);
  w.n = r.n;
  w.d = r.d;
  w.b = r.b;
  return w;
}

}  // namespace

// Reads the source to its end, writing the rows the entry asks for and gathering weights on the
// way. The sign rule touches only the written amounts; weights come from the unsigned balance.
std::vector<WorkRow> accumulate(const Accumulation& acc, const MasterSource& source, int mes,
                                int natu, size_t expected) {
  if (acc.kind == AmountKind::Raw || acc.kind == AmountKind::Range)
    throw std::invalid_argument(std::string(acc.routine) + " writes no work rows");
  Rows out;
  // expected only reserves room; a wrong figure changes the cost and not the result.
  out.rows.reserve(expected);
  MasterRow r;
  while (source(r)) {
    const std::string code = padr(r.code, catalog::kCodeWidth);
    try {
      const Amount act = activity(r, mes);
      const Amounts raw = amounts(r, acc.kind, mes);
      // Rows of class 7 are written even without activity, unlike the other rows of this set.
      const bool class7 = acc.rows == R::ToSubAccountClass7 && class_digit(code) == '7';
      if (acc.keep_15 && begins_15(code) && act.is_zero()) {
        out.add(row_of(r, code));  // group 15 always shows, with zeros
      } else if (class7 || (!act.is_zero() && in_row_set(acc.rows, r))) {
        WorkRow w = row_of(r, code);
        w.a = apply_sign(acc.sign, class_digit(code), natu, raw);
        if (acc.kind == AmountKind::Months) {
          // Twenty-six values in all: debits of periods 1 to 13 at indexes 0 to 12, then the
          // credits at 13 to 25.
          for (int k = 1; k <= 13; ++k) w.months.push_back(r.debit[k]);
          for (int k = 1; k <= 13; ++k) w.months.push_back(r.credit[k]);
        }
        out.add(std::move(w));
      }
      // The weight goes up to every title found, written or not.
      const Amount weight = raw.balance.abs();
      if (weight.is_zero()) continue;
      // Titles are already in place when their detail arrives, because '*' sorts before the
      // digits: "1105*" comes before "110505". A title that was not written is passed over.
      for (int level = 1; level <= acc.weight_levels; ++level)
        if (WorkRow* t = out.find(catalog::ancestor_key(code, level)))
          t->weight += weight;
      if (acc.weight_self)
        if (WorkRow* t = out.find(code)) t->weight += weight;
    } catch (const AmountOverflow&) {
      // Also covers an overflow while adding to a title's weight; the code reported is that of the
      // row being read.
      throw StatementError(code, L("una suma no cabe en un importe"));
    }
  }
  // Checked after the whole pass because a title's weight can go on growing until the last row.
  for (const WorkRow& w : out.rows) {
    check_fits(w.code, w.a.previous, "saldo anterior");
    check_fits(w.code, w.a.debits, L("débitos").c_str());
    check_fits(w.code, w.a.credits, L("créditos").c_str());
    check_fits(w.code, w.a.balance, "saldo");
    check_fits(w.code, w.weight, "peso");
  }
  // rows is a member and not a local variable, so without the move the whole vector would be
  // copied.
  return std::move(out.rows);
}

}  // namespace vek::statements
