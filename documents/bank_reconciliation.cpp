/*
 * Matches one account's book lines with the bank's statement entries. build fills a work table
 * with the movement and pending rows, then catch_up replays the statement entries already stored.
 * tick stores a new entry in the items table and marks the matching work row; rows, summary and
 * closable read the result, and close writes the unmatched rows back. These steps share work_ and
 * items_read_, so build must come first. Scanning the work table also moves its current row.
 */
#include "documents/bank_reconciliation.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "catalog/layouts.h"
#include "platform/table/os.h"

namespace vek::documents::bank {
namespace {

using table::OpenMode;
using table::Table;
using table::TableError;

bool starts(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A bank letter counts one side: cheques and debit notes their credits,
// deposits and credit notes their debits.
bool counts(std::string_view letter, const Amount& debit, const Amount& credit) {
  if (letter == "E" || letter == "D") return !credit.is_zero();
  if (letter == "C" || letter == "R") return !debit.is_zero();
  return false;
}

struct Rule {
  const char* letter;
  bool credit;            // the rule looks at the credit, else the debit
  const char* document;   // nullptr: any
  const char* becomes;
};
// Tried in order, and a match does not end the search, so a later rule sees the letter an earlier
// one produced. A credit with letter R and document BCOS becomes D; a debit with letter E becomes
// C whatever its document.
constexpr Rule kRules[] = {
    {"I", true, "R.C.", "D"}, {"I", false, "R.C.", "C"}, {"C", true, "CONS", "D"}, {"R", true, "BCOS", "D"},
    {"D", false, "BCOS", "R"}, {"N", true, "Dcto", "D"}, {"N", false, "Dcto", "C"}, {"E", false, nullptr, "C"},
};

void copy_fields(const Table& from, Table& to) {
  for (const table::FieldSpec& f : to.structure()) {
    if (from.field_index(f.name) < 0) continue;
    if (f.type == 'N')
      to.put(f.name, from.n(f.name));
    else
      to.put(f.name, from.c(f.name));
  }
}

void flush_folder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) throw TableError(dir, "cannot open the folder");
  // The rename changes the folder, so the folder itself must be flushed for the new name to
  // survive a crash. The result is kept so that the descriptor is closed before any throw.
  const int r = table::os().fsync(fd);
  ::close(fd);
  if (r != 0) throw TableError(dir, "cannot flush the folder");
}

}  // namespace

std::string bank_letter(std::string_view letter, std::string_view document, const Amount& debit,
                        const Amount& credit) {
  std::string l(letter);
  for (const Rule& r : kRules) {
    if (l != r.letter || (r.credit ? credit : debit).is_zero()) continue;
    if (r.document && rtrim(document) != r.document) continue;
    l = r.becomes;
  }
  // Imported lines, invoices, other letters: the side decides, so every
  // line of the month reaches a total and the book balance is the account's.
  if (!counts(l, debit, credit)) {
    // A letter outside E, D, C and R with a debit of 300 becomes C. The credit is tested first, so
    // it wins when both sides have amounts; with both zero the letter stays.
    if (!credit.is_zero()) return "D";
    if (!debit.is_zero()) return "C";
  }
  return l;
}

void replace_whole(Table& held, const std::string& path, const std::function<void(Table& fresh)>& fill) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  // Built in the same folder, so the rename stays within one file system and swaps the file in one
  // step. path must include a folder: for a bare name parent_path is empty and the final flush
  // throws after the swap.
  const std::string beside = (p.parent_path() / (p.stem().string() + ".TMP")).string();
  Table::create(beside, held.structure());
  {
    // The block closes the new table before the rename. If fill throws, path still holds the old
    // file.
    auto fresh = Table::open(beside, OpenMode::Exclusive);
    if (!fresh) throw TableError(beside, "cannot open the new table");
    fill(*fresh);
    fresh->commit(true);
  }
  if (table::os().rename(beside.c_str(), path.c_str()) != 0) {
    std::error_code ec;
    fs::remove(beside, ec);
    throw TableError(path, "cannot replace");
  }
  flush_folder(p.parent_path().string());
}

Reconciliation::Reconciliation(std::string code, std::string period, std::string work_table)
    : code_(std::move(code)), period_(std::move(period)), work_path_(std::move(work_table)) {}

Reconciliation::~Reconciliation() = default;

bool Reconciliation::of_account(const Table& t) const { return starts(t.c("HOCODIGO"), code_); }

void Reconciliation::build(Table& movement, Table& pending, Table& items) {
  work_.reset();
  Table::create(work_path_, catalog::bank_item_fields());
  work_ = Table::open(work_path_, OpenMode::Exclusive);
  if (!work_) throw TableError(work_path_, "the work table is held open");
  Table& w = *work_;

  movement.set_order(0);
  for (movement.go_top(); !movement.eof(); movement.skip()) {
    if (!of_account(movement)) continue;
    if (!w.append_blank()) throw TableError(work_path_, "cannot append");
    copy_fields(movement, w);
    w.put("HOC1", bank_letter(movement.c("HOC1"), movement.c("HOC2"), movement.n("HODEBIT"),
                              movement.n("HOCREDI")));
    // The movement's HOREGI goes to HOREGIS, which rows() reports as the book record. The bank
    // amounts are cleared because a non-zero one means the row is matched.
    w.put("HOREGIS", movement.n("HOREGI"));
    w.put("HOREGI", Amount());
    w.put("HBDEBIT", Amount());
    w.put("HBCREDI", Amount());
  }
  pending.set_order(0);
  for (pending.go_top(); !pending.eof(); pending.skip()) {
    if (!of_account(pending)) continue;
    if (!w.append_blank()) throw TableError(work_path_, "cannot append");
    copy_fields(pending, w);
  }
  for (w.go_top(); !w.eof(); w.skip()) {
    if (trim(w.c("HOANOME")).empty()) w.put("HOANOME", period_);
    if (trim(w.c("HOTIPO")).empty()) w.put("HOTIPO", "1");
  }
  items_read_ = 0;
  catch_up(items);
  w.commit();
}

// The account's entries stored after those already in the rows.
void Reconciliation::catch_up(Table& items) {
  items.set_order(0);
  const uint32_t last = items.reccount();
  // With 40 read and 43 stored, records 41 to 43 are applied. Changes to records already read are
  // not seen until the next build.
  for (uint32_t r = items_read_ + 1; r <= last; ++r) {
    items.go_to(r);
    if (items.deleted() || items.c("HOTIPO") != "C" || !of_account(items)) continue;
    const Amount debit = items.n("HODEBIT");
    Tick t{items.c("HOC1"), items.c("HOC2"), debit.is_zero() ? items.n("HOCREDI") : debit};
    apply(t, static_cast<long>(r), true);
  }
  items_read_ = last;
}

bool Reconciliation::find(const Tick& t) {
  const std::string letter = t.letter;
  const std::string cheque = padr(t.cheque, 4);
  const Amount v = t.value;
  // A cheque matches by number whatever its value, other letters by value. Rows with a bank amount
  // are passed over, so two deposits of 100 take two entries. The table is left on the match,
  // where apply writes.
  return work_->locate([&](const Table& r) {
    if (r.c("HOC1") != letter) return false;
    if (letter == "E") return r.c("HOC2") == cheque && r.n("HBCREDI").is_zero();
    if (letter == "D") return r.n("HOCREDI") == v && r.n("HBCREDI").is_zero();
    return r.n("HODEBIT") == v && r.n("HBDEBIT").is_zero();
  });
}

void Reconciliation::apply(const Tick& t, long entry_record, bool add) {
  Table& w = *work_;
  if (!find(t)) {
    if (!add) return;
    if (!w.append_blank()) throw TableError(work_path_, "cannot append");
    w.put("HOCODIGO", code_);
  }
  w.put("HOC1", t.letter);
  if (t.letter == "E") w.put("HOC2", padr(t.cheque, 4));
  // The value must not be zero: find and close take a zero bank amount as unmatched.
  w.put(t.letter == "E" || t.letter == "D" ? "HBCREDI" : "HBDEBIT", t.value);
  w.put("HBREGIS", Amount::of(entry_record));
  w.commit();
}

TickResult Reconciliation::tick(Table& items, const Tick& t, bool add) {
  if (!items.lock_file()) return TickResult::Locked;
  // Entries stored by others meanwhile are applied under the lock, so the search does not offer a
  // row they have already matched.
  catch_up(items);
  if (!find(t) && !add) {
    items.unlock();
    return TickResult::NotFound;
  }
  if (!items.append_blank()) {
    items.unlock();
    return TickResult::Locked;
  }
  const long entry = static_cast<long>(items.recno());
  items.put("HOCODIGO", code_);
  items.put("HOC1", t.letter);
  if (t.letter == "E") items.put("HOC2", padr(t.cheque, 4));
  items.put(t.letter == "E" || t.letter == "D" ? "HOCREDI" : "HODEBIT", t.value);
  items.put("HOTIPO", "C");
  items.put("HBREGIS", Amount::of(entry));
  items.commit();
  apply(t, entry, true);
  // Counts this entry as read; otherwise the next catch_up would apply it a second time.
  items_read_ = items.reccount();
  items.unlock();
  return TickResult::Ticked;
}

std::vector<Row> Reconciliation::rows() const {
  std::vector<Row> out;
  Table& w = *work_;
  for (w.go_top(); !w.eof(); w.skip()) {
    Row r;
    r.recno = w.recno();
    r.letter = w.c("HOC1");
    r.cheque = w.c("HOC2");
    r.number = w.c("HOC3");
    r.detail = w.c("HOC4");
    r.period = w.c("HOANOME");
    r.debit = w.n("HODEBIT");
    r.credit = w.n("HOCREDI");
    r.bank_debit = w.n("HBDEBIT");
    r.bank_credit = w.n("HBCREDI");
    r.book_record = w.n("HOREGIS").whole();
    r.bank_record = w.n("HBREGIS").whole();
    r.earlier = r.period != period_;
    out.push_back(r);
  }
  return out;
}

Summary Reconciliation::summary(const Amount& sdoant) const {
  Summary s;
  s.SDOANT = sdoant;
  for (const Row& r : rows()) {
    // An earlier cheque of 800 with a bank credit of 800 adds 800 to both CHMA and CHAE; one of
    // this period adds it to CHEM and CHEE. The bank side of D and R rows is not split by period.
    if (r.earlier) {
      s.CHMA += r.credit;
      s.COMA += r.debit;
    }
    if (r.letter == "E") {
      if (!r.earlier) s.CHEM += r.credit;
      (r.earlier ? s.CHAE : s.CHEE) += r.bank_credit;
    } else if (r.letter == "C") {
      if (!r.earlier) s.CONS += r.debit;
      (r.earlier ? s.COMAM : s.CONE) += r.bank_debit;
    } else if (r.letter == "D") {
      if (!r.earlier) s.NODE += r.credit;
      s.NODX += r.bank_credit;
    } else if (r.letter == "R") {
      if (!r.earlier) s.NOCR += r.debit;
      s.NOCE += r.bank_debit;
    }
  }
  return s;
}

bool Reconciliation::closable() const {
  for (const Row& r : rows())
    if (r.error()) return false;
  return true;
}

CloseResult Reconciliation::close(const std::string& items_path) {
  if (!closable()) return CloseResult::Refused;
  auto held = Table::open(items_path, OpenMode::Exclusive);
  if (!held) return CloseResult::Locked;
  Table& w = *work_;
  replace_whole(*held, items_path, [&](Table& fresh) {
    held->set_order(0);
    for (held->go_top(); !held->eof(); held->skip()) {
      // Drops this account's rows left by an earlier closing, so closing again does not store them
      // twice; statement entries and other accounts' rows are kept.
      if (of_account(*held) && held->c("HOTIPO") != "C") continue;
      if (!fresh.append_blank()) throw TableError(fresh.path(), "cannot append");
      copy_fields(*held, fresh);
    }
    for (w.go_top(); !w.eof(); w.skip()) {
      // Only rows without a bank amount go on as pending. build filled blank types with "1", so
      // these are not read back as "C" entries.
      if (!w.n("HBDEBIT").is_zero() || !w.n("HBCREDI").is_zero()) continue;
      if (!fresh.append_blank()) throw TableError(fresh.path(), "cannot append");
      copy_fields(w, fresh);
    }
  });
  return CloseResult::Closed;
}

}  // namespace vek::documents::bank
