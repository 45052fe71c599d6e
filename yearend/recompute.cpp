// The recomputation: a short driver of phases over one write group.
//
//   LOCKED     the movement, third parties, accounts master and cost centres
//              file-locked in the posting's order (or the caller's group);
//              a refusal takes nothing (LockRefused).
//   ZEROED     the period's columns and counters at zero in memory: every
//              row of the accounts master and third parties, and the centre
//              rows the chosen form rebuilds.
//   REBUILT    every visible line of the movement added to the rows it
//              reaches, in file order.
//   COMMITTED  the group's commit: every change reaches the files, or none.
//   ERROR      any failure before COMMITTED: the group is rolled back and the
//              books are as before the call.
#include "yearend/recompute.h"

#include <optional>

#include "catalog/codes.h"
#include "catalog/reach.h"
#include "shell/areas.h"
#include "shell/state.h"

namespace vek::yearend {
namespace {

using catalog::Book;
using catalog::ReachedRow;
using table::Table;

constexpr const char* kNoThirdParty = " 3o ERRADO";

// The month's column names, worked out once per run instead of per line. The accounts master and
// the cost centres share the debit and credit names, so one pair serves both tables; the counter
// is used on the third parties alone.
struct Columns {
  std::string debit, credit, counter;
  explicit Columns(const std::string& mes)
      : debit(catalog::debit_column(mes)), credit(catalog::credit_column(mes)),
        counter(catalog::counter_column(mes)) {}
};

// Puts the table on its first index before seeking, so callers need not care which order was left
// set. On success the table stands on the found row, and callers read or write that row straight
// away; another seek on the same table moves it.
bool seek(Table& t, const std::string& code) {
  if (t.order() != 1) t.set_order(1);
  return t.seek_exact(code);
}

// A centre group's own row: one character and "*" ("0*").
bool is_centre_group(const std::string& code) { return rtrim(code).size() == 2 && code[1] == '*'; }

// Holds the books and options by reference, so both must outlive it. zero() has to run before
// lines(), or the month would be added on top of its old totals.
class Rebuild {
 public:
  Rebuild(const Books& b, const Recompute& o) : b_(b), o_(o), cols_(o.mes) {
    // Stays null under Centres::None even if the caller supplied the table, and every later step
    // on the cost centres tests this pointer.
    if (o_.centres != Centres::None) centres_ = b_.centres;
  }

  // ZEROED
  void zero() {
    zero_columns(b_.master, "HMAE", [](const Table&) { return true; });
    if (centres_) {
      const bool groups = o_.centres == Centres::WithGroups;
      // In the Posting form no line is added to a group row such as "0*", so zeroing it would lose
      // its total for good. It is cleared only when lines() will also rebuild it.
      zero_columns(*centres_, "HCTO", [groups](const Table& r) { return groups || !is_centre_group(r.c("HSCODIGO")); });
    }
    tell(Progress::Phase::Zeroing, "HTER");
    b_.thirds.for_each({}, [&](Table& r) {
      if (!r.n(cols_.counter).is_zero()) r.put(cols_.counter, Amount());
    });
  }

  // REBUILT
  void lines() {
    Table& m = b_.movement;
    // Order 0 walks the records as they lie in the file, whatever index the caller had set. The
    // seeks made for each line move the other tables, not this one, so skip() goes on from the
    // right record.
    m.set_order(0);
    last_ = m.reccount();
    for (m.go_top(); !m.eof(); m.skip()) {
      add_line(m);
      ++count_;
    }
  }

  Amount debits() const { return debits_; }
  Amount credits() const { return credits_; }
  long count() const { return count_; }
  // The line being added, for a message.
  const std::string& at() const { return at_; }

 private:
  template <class Keep>
  void zero_columns(Table& t, const char* alias, Keep keep) {
    tell(Progress::Phase::Zeroing, alias);
    t.for_each({}, [&](Table& r) {
      if (!keep(r)) return;
      if (!r.n(cols_.debit).is_zero()) r.put(cols_.debit, Amount());
      if (!r.n(cols_.credit).is_zero()) r.put(cols_.credit, Amount());
    });
  }

  void add_line(Table& m) {
    const std::string code = m.c("HOCODIGO");
    const Amount debit = m.n("HODEBIT"), credit = m.n("HOCREDI");
    // Set before any sum is stored, so that when a total overflows recompute() can name the line
    // that caused it.
    at_ = L("registro ") + std::to_string(m.recno()) + " (" + rtrim(code) + ")";
    // When the centres are not being rebuilt the line is presented as having no centre, whatever
    // HOCTO holds.
    const std::string centre = centres_ ? m.c("HOCTO").substr(0, 2) : "  ";
    const std::string third = catalog::third_party_of(code);
    // Read before the rows are walked, because a posting row created below needs its name ready.
    const std::string name = seek(b_.thirds, third) ? b_.thirds.c("HTNOMBRE") : kNoThirdParty;

    const catalog::LineAccount line{code, centre, name, std::nullopt};
    for (const ReachedRow& r : catalog::rows_reached(line, catalog::find_in(b_.master))) {
      if (r.book == Book::ThirdParties) {
        // Counts lines, not money: a line with debit and credit both zero still adds one.
        if (seek(b_.thirds, r.code)) b_.thirds.put(cols_.counter, b_.thirds.n(cols_.counter) + Amount::of(1));
        continue;
      }
      const bool accounts = r.book == Book::Accounts;
      if (!accounts && !centres_) continue;
      add_to(accounts ? b_.master : *centres_, accounts ? "HMCODIGO" : "HSCODIGO",
             accounts ? "HMCUENTA" : "HSCUENTA", r, debit, credit);
    }
    // Outside the loop, so the group gets the line once however many centre rows it reached.
    // Centre "01" seeks "0*"; a missing group row is passed over, not created. The seek leaves the
    // table on the row that add_amounts then changes.
    if (centres_ && o_.centres == Centres::WithGroups && centre != "  " && seek(*centres_, centre.substr(0, 1) + "*"))
      add_amounts(*centres_, debit, credit);

    // Added once per line and not once per row reached, so these are the movement's own totals.
    // The progress call comes after, and its figures include the current line.
    debits_ += debit;
    credits_ += credit;
    if (o_.progress) {
      Progress p{Progress::Phase::Lines, "", code.substr(0, catalog::kAccountPart), m.recno(), last_, debits_,
                 credits_};
      o_.progress(p);
    }
  }

  void add_to(Table& t, const char* code_field, const char* name_field, const ReachedRow& r, const Amount& debit,
              const Amount& credit) {
    // Only a row marked for creation is appended when missing. Two lines of 100 and 50 to a
    // missing posting account append it with 100, then find it and leave 150. A refused append
    // throws instead of skipping, so the whole run fails rather than leave the line out.
    if (!seek(t, r.code)) {
      if (!r.create) return;
      if (!t.append_blank()) throw table::TableError(t.path(), "append refused");
      t.put(code_field, r.code);
      t.put(name_field, r.name);
    }
    add_amounts(t, debit, credit);
  }

  // Works on the row the table stands on. A zero amount writes nothing. Each addition is stored at
  // once, so a total must fit its field after every line, not just at the end.
  void add_amounts(Table& t, const Amount& debit, const Amount& credit) {
    if (!debit.is_zero()) t.put(cols_.debit, t.n(cols_.debit) + debit);
    if (!credit.is_zero()) t.put(cols_.credit, t.n(cols_.credit) + credit);
  }

  void tell(Progress::Phase phase, const char* table) {
    if (!o_.progress) return;
    Progress p;
    p.phase = phase;
    p.table = table;
    o_.progress(p);
  }

  const Books& b_;
  const Recompute& o_;
  Columns cols_;
  Table* centres_ = nullptr;
  uint32_t last_ = 0;
  long count_ = 0;
  Amount debits_, credits_;
  std::string at_;
};

RecomputeOutcome failed(const std::string& why) { return {RecomputeStatus::Failed, why, {}, {}, 0}; }

}  // namespace

Books Books::work_areas() {
  auto need = [](const char* alias) -> Table& {
    Table* t = db().find(alias);
    if (!t) throw table::TableError(alias, "tabla no abierta");
    return *t;
  };
  // The cost centres may be null here; recompute() refuses that only if the options ask for
  // centres.
  return Books{need("HMOV"), need("HMAE"), need("HTER"), db().find("HCTO")};
}

// Runs in one of three ways: with its own write group, which it locks and commits; inside the
// caller's group, which must already hold the tables; or on swapped files, with no group at all.
// The work between is the same for all three.
RecomputeOutcome recompute(const Books& b, const Recompute& o) {
  if (!catalog::valid_period(o.mes)) return failed(L("Período inválido: ") + o.mes);
  Table* centres = o.centres == Centres::None ? nullptr : b.centres;
  if (o.centres != Centres::None && !centres) return failed(L("Faltan los centros de costo"));

  std::vector<Table*> tables{&b.movement, &b.thirds, &b.master};
  if (centres) tables.push_back(centres);
  table::WriteGroup own;
  table::WriteGroup& group = o.group ? *o.group : own;
  const bool grouped = !o.swapped;
  if (grouped && !o.group && !group.lock(tables)) return {RecomputeStatus::LockRefused, st().BLOQ, {}, {}, 0};  // LOCKED

  KeptOrders orders{&b.movement, &b.thirds, &b.master, centres};
  Rebuild work(b, o);
  try {
    work.zero();   // ZEROED
    work.lines();  // REBUILT
  } catch (const AmountOverflow& e) {
    if (grouped) group.rollback();
    return failed(L("No se recalculó: un total no cabe en su campo en el ") + work.at() + " (" + e.what() + ")");
  } catch (const std::exception& e) {
    if (grouped) group.rollback();
    return failed(L("No se recalculó, en el ") + work.at() + ": " + e.what());
  }
  // In these two cases Done means that the rows are changed but not yet final: the caller still
  // has to commit its group or its swap set.
  if (o.group || !grouped) return {RecomputeStatus::Done, "", work.debits(), work.credits(), work.count()};
  try {
    group.commit();  // COMMITTED
  } catch (const std::exception& e) {
    return failed(L("No se recalculó: ") + e.what());
  }
  return {RecomputeStatus::Done, "", work.debits(), work.credits(), work.count()};
}

// ---- the catalogue check ---------------------------------------------------------------

std::string account_title(std::string_view given) {
  // Padding first makes positions 7 and 9 exist even in a short code. "110505*" gives "110505*"
  // and "11050501*" gives "11050501*", each padded to full width. Position 7 is tested first, so
  // it wins if both hold the mark.
  const std::string code = padr(given, catalog::kCodeWidth);
  if (code[6] == '*') return padr(code.substr(0, 6) + "*", catalog::kCodeWidth);
  if (code[8] == '*') return padr(code.substr(0, 8) + "*", catalog::kCodeWidth);
  return "";
}

namespace {

// Reads the current record, so the movement must still stand on the offending line; the lookups
// passed to check() move only the catalogue table.
CodeError error_of(const Table& m, const std::string& code) {
  return {m.recno(), code, m.c("HOC2"), m.c("HOC3"), m.c("HOC4"), m.n("HODEBIT"), m.n("HOCREDI")};
}

// `missing` returns nothing for a good line, or else the code to list. Each bad line gets its own
// entry, so one absent account used by three lines is listed three times.
template <class Missing>
std::vector<CodeError> check(Table& movement, const std::function<void(const Progress&)>& progress, Missing missing) {
  KeptOrders orders{&movement};
  std::vector<CodeError> out;
  movement.set_order(0);
  const uint32_t last = movement.reccount();
  for (movement.go_top(); !movement.eof(); movement.skip()) {
    const std::string code = movement.c("HOCODIGO");
    if (progress) {
      Progress p;
      p.phase = Progress::Phase::Lines;
      p.code = code;
      p.record = movement.recno();
      p.last = last;
      progress(p);
    }
    if (std::optional<std::string> shown = missing(code)) out.push_back(error_of(movement, *shown));
  }
  return out;
}

}  // namespace

std::vector<CodeError> missing_accounts(Table& movement, Table& master,
                                        const std::function<void(const Progress&)>& progress) {
  KeptOrders orders{&master};
  return check(movement, progress, [&](const std::string& code) -> std::optional<std::string> {
    const std::string title = account_title(code);
    // An empty title is not sought at all and goes straight to the error, which shows the start of
    // the line's own code and not the title.
    if (!title.empty() && seek(master, title)) return std::nullopt;
    return padr(code, catalog::kCodeWidth).substr(0, 8);
  });
}

std::vector<CodeError> missing_third_parties(Table& movement, Table& thirds,
                                             const std::function<void(const Progress&)>& progress) {
  KeptOrders orders{&thirds};
  return check(movement, progress, [&](const std::string& code) -> std::optional<std::string> {
    const std::string third = catalog::third_party_of(code);
    if (trim(third).empty() || seek(thirds, third)) return std::nullopt;
    return third;
  });
}

}  // namespace vek::yearend
