/*
 * Maintains the pending items around a reconciliation. plan_carry reads both tables and records
 * what it saw; carry takes that plan later, opens both files exclusively and rewrites the pending
 * file only if its rows still match. The other writing functions change a single row under a lock,
 * commit and then unlock. Initial items should pass check_initial before add_initial, which makes
 * no checks of its own.
 */
#include "documents/bank_items.h"

#include <algorithm>

#include "documents/bank_reconciliation.h"

namespace vek::documents::bank {
namespace {

using table::OpenMode;
using table::Table;

// A row's values, one text: numbers by value (a blank number and a zero
// are the same row once copied).
std::string row_text(const Table& t) {
  std::string s;
  // The separator keeps neighbouring values from running together, so "A" then "BC" and "AB" then
  // "C" stay different rows.
  for (const table::FieldSpec& f : t.structure()) s += (f.type == 'N' ? t.n(f.name).str() : t.c(f.name)) + '\x1f';
  return s;
}

std::vector<std::string> live_rows(Table& t, const table::Predicate& keep = {}) {
  std::vector<std::string> out;
  t.set_order(0);
  for (t.go_top(); !t.eof(); t.skip())
    if (!keep || keep(t)) out.push_back(row_text(t));
  return out;
}

bool carried(const Table& t) { return t.c("HOTIPO") != "C"; }

// 99 becomes 1999 and 00 becomes 2000, so December 99 counts as before January 00.
int full_year(int yy) { return yy >= 90 ? 1900 + yy : 2000 + yy; }

bool two_digits(const std::string& s) {
  return s.size() == 2 && s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9';
}

}  // namespace

CarryPlan plan_carry(Table& previous_items, Table& pending) {
  CarryPlan p;
  std::vector<std::string> incoming = live_rows(previous_items, carried);
  p.carried = static_cast<long>(incoming.size());
  p.current = live_rows(pending);
  // Sorted for the binary search. Each match is erased, so duplicates pair off one to one: two
  // equal current rows against one incoming row count one dropped. p.current keeps the order it
  // was read in, because carry compares the lists position by position.
  std::sort(incoming.begin(), incoming.end());
  for (const std::string& row : p.current) {
    auto it = std::lower_bound(incoming.begin(), incoming.end(), row);
    if (it != incoming.end() && *it == row)
      incoming.erase(it);
    else
      ++p.dropped;
  }
  return p;
}

CarryResult carry(const std::string& previous_items_path, const std::string& pending_path, const CarryPlan& asked) {
  auto previous = Table::open(previous_items_path, OpenMode::Exclusive);
  if (!previous) return CarryResult::Locked;
  auto pending = Table::open(pending_path, OpenMode::Exclusive);
  if (!pending) return CarryResult::Locked;
  if (live_rows(*pending) != asked.current) return CarryResult::Changed;
  // An exception while the new table is being filled leaves the pending file as it was, because
  // the rename comes afterwards.
  replace_whole(*pending, pending_path, [&](Table& fresh) {
    previous->set_order(0);
    for (previous->go_top(); !previous->eof(); previous->skip()) {
      if (!carried(*previous)) continue;
      if (!fresh.append_blank()) throw table::TableError(fresh.path(), "cannot append");
      for (const table::FieldSpec& f : fresh.structure()) {
        if (previous->field_index(f.name) < 0) continue;
        if (f.type == 'N')
          fresh.put(f.name, previous->n(f.name));
        else
          fresh.put(f.name, previous->c(f.name));
      }
    }
  });
  return CarryResult::Done;
}

ItemCheck check_initial(const InitialItem& item, const std::string& period, const std::string& year) {
  if (!two_digits(item.month) || item.month < "01" || item.month > "12") return ItemCheck::Month;
  if (!two_digits(item.year)) return ItemCheck::Year;
  // The digit tests come before std::stoi, which throws on text that is not a number; period and
  // year get no such test and must be numeric.
  const int y = full_year(std::stoi(item.year)), m = std::stoi(item.month);
  const int cy = full_year(std::stoi(year)), cm = std::stoi(period);
  // A period of "13" lets December of the same year through, as 12 < 13.
  if (y > cy || (y == cy && m >= cm)) return ItemCheck::NotEarlier;
  if (item.value.is_zero() || item.value.negative()) return ItemCheck::NoValue;
  return ItemCheck::Ok;
}

Written add_initial(Table& pending, const std::string& code, const InitialItem& item, uint32_t& recno) {
  if (!pending.lock_file()) return Written::Locked;
  if (!pending.append_blank()) {
    pending.unlock();
    return Written::Locked;
  }
  recno = pending.recno();
  pending.put("HOCODIGO", code);
  pending.put("HOC1", item.letter);
  if (item.letter == "E") {
    pending.put("HOC2", item.cheque);
    pending.put("HOC3", item.number);
    pending.put("HOCREDI", item.value);
  } else {
    pending.put("HODEBIT", item.value);
  }
  pending.put("HOC4", item.detail);
  pending.put("HOREGIS", Amount::of(recno));
  pending.put("HBREGIS", Amount::of(recno));
  pending.put("HOTIPO", "1");
  // June 98 is stored as "0698"; Reconciliation compares this text with its own period to tell
  // earlier rows.
  pending.put("HOANOME", item.month + item.year);
  pending.commit();
  pending.unlock();
  return Written::Done;
}

ItemEdit read_item(const Table& items) {
  // Filled by position, so the order must follow the fields of ItemEdit.
  return {items.c("HOC2"), items.c("HOC3"), items.c("HOC4"), items.n("HODEBIT"), items.n("HOCREDI")};
}

Written edit_item(Table& items, uint32_t recno, const ItemEdit& edit) {
  if (!items.lock_file()) return Written::Locked;
  items.go_to(recno);
  // The letter comes from the row, read under the lock, not from the edit. A letter outside these
  // branches writes nothing and still returns Done.
  const std::string letter = items.c("HOC1");
  if (letter == "E") {
    items.put("HOC2", edit.cheque);
    items.put("HOC3", edit.number);
    items.put("HOC4", edit.detail);
    items.put("HOCREDI", edit.credit);
  } else if (letter == "C" || letter == "R") {
    items.put("HODEBIT", edit.debit);
  } else if (letter == "D") {
    items.put("HOCREDI", edit.credit);
  }
  items.commit();
  items.unlock();
  return Written::Done;
}

Written mark_item(Table& items, uint32_t recno) {
  if (!items.lock_file()) return Written::Locked;
  items.go_to(recno);
  items.delete_record();
  items.commit();
  items.unlock();
  return Written::Done;
}

Written recall_item(Table& items, uint32_t recno) {
  // The row must be current before lock_record, which takes no record number.
  items.go_to(recno);
  if (!items.lock_record()) return Written::Locked;
  items.recall();
  items.commit();
  items.unlock();
  return Written::Done;
}

}  // namespace vek::documents::bank
