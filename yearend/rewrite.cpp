/*
 * Builds replacement tables under temporary names and swaps them in as one set. Rewrite::table
 * fills a temporary row by row and copy_of fills one from a template; both finish in done, which
 * indexes it, closes it and records its names in written_. reopen lends a finished one to the
 * caller by its position there. commit opens them all again, hands them to the swap set, and
 * afterwards passes the tables to the year hold or keeps them itself.
 */
#include "yearend/rewrite.h"

#include "catalog/year_hold.h"
#include "platform/text/text.h"
#include "shell/helpers.h"

namespace vek::yearend {

using table::FieldSpec;
using table::OpenMode;
using table::Table;
using table::TableError;

namespace {

// "dir/HM0126.DBF" gives "HM0126"; a name without a dot comes back whole.
std::string base_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string n = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = n.find_last_of('.');
  return dot == std::string::npos ? n : n.substr(0, dot);
}

// A dot counts as the extension only after the last slash: "a.b/HM01" becomes "a.b/HM01.DBT", not
// "a.DBT".
std::string memo_of(const std::string& path) {
  size_t dot = path.find_last_of('.'), slash = path.find_last_of('/');
  return (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot)) + ".DBT";
}

bool has_memo(const std::vector<FieldSpec>& fields) {
  for (auto& f : fields)
    if (f.type == 'M') return true;
  return false;
}

// `row` is the record number in the old table, which can differ from the new one once rows have
// been left out.
[[noreturn]] void refuse(const std::string& name, uint32_t row, const std::string& field, const std::string& why) {
  throw RewriteError(L("No cabe el campo ") + field + L(" del registro ") + std::to_string(row) + L(" de ") + name +
                     (why.empty() ? "" : " (" + why + ")") + L("; no se cambió nada"));
}

// One field of the current row of `from` into the new row of `to`.
void copy_value(const Table& from, const FieldSpec& of, Table& to, const FieldSpec& f, const std::string& name,
                uint32_t row) {
  // Only a character field may be fed from a field of another type, a memo included; any other
  // mismatch refuses the rewrite.
  if (f.type == 'C' || of.type != f.type) {
    if (f.type != 'C') refuse(name, row, f.name, L("tipo distinto"));
    // Trailing blanks are cut before measuring, so a 30-wide field holding 20 characters still
    // fits a 25-wide one.
    const std::string text = of.type == 'M' ? from.m(of.name) : rtrim(from.c(of.name));
    if (static_cast<int>(text.size()) > f.width) refuse(name, row, f.name, "");
    to.put(f.name, text);
    return;
  }
  switch (f.type) {
    case 'N': {
      const Amount v = from.n(of.name);
      try {
        // A value must survive the change of decimals unaltered: into two decimals 12.300 passes,
        // while 12.345 is refused rather than rounded.
        if (v.rescale(f.dec) != v) refuse(name, row, f.name, L("decimales"));
        to.put(f.name, v);
      } catch (const AmountOverflow&) {
        refuse(name, row, f.name, "");
      }
      return;
    }
    case 'D': to.put(f.name, from.d(of.name)); return;
    case 'L': to.put(f.name, from.l(of.name)); return;
    case 'M': to.put(f.name, from.m(of.name)); return;
    default: refuse(name, row, f.name, L("tipo distinto"));
  }
}

// Each index is built under its temporary name. When there are several, they are attached together
// at the end in the list's order.
void build_indexes(Table& t, table::SwapSet& swap, const std::vector<IndexFile>& indexes) {
  std::vector<std::string> paths;
  for (const IndexFile& ix : indexes) {
    paths.push_back(swap.beside(ix.path));
    t.index_on(ix.key, paths.back());
  }
  if (paths.size() > 1) t.set_index(paths);
}

}  // namespace

Rewrite::Rewrite(const std::string& folder) : swap_(folder) {}

long Rewrite::table(Table& old, const std::string& target, const std::vector<IndexFile>& indexes,
                    const Options& o) {
  const std::vector<FieldSpec> layout = o.layout ? *o.layout : old.structure();
  const std::string name = o.name.empty() ? base_of(target) : o.name;
  const std::string tmp = swap_.beside(target);
  Table::create(tmp, layout);
  // Called for its effect on the swap set, so that the memo file goes with its table; the returned
  // name is not needed.
  if (has_memo(layout)) swap_.beside(memo_of(target));
  auto fresh = Table::open(tmp, OpenMode::Exclusive);
  if (!fresh) throw TableError(tmp, "no se pudo abrir");
  // Which old field feeds each new one (-1: starts empty).
  std::vector<int> from;
  for (const FieldSpec& f : layout) from.push_back(old.field_index(f.name));
  // Filter, order and record range are all cleared so that the loop by record number reaches every
  // row of the old table.
  old.set_filter(nullptr);
  old.set_order(0);
  old.set_record_range(0, 0);
  long removed = 0;
  const uint32_t last = old.reccount();
  for (uint32_t r = 1; r <= last; ++r) {
    old.go_to(r);
    // Without keep_deleted a deleted row is left out before `drop` is asked; with it, `drop` sees
    // deleted rows too. Both cases count as removed.
    if ((old.deleted() && !o.keep_deleted) || (o.drop && o.drop(old))) {
      ++removed;
      continue;
    }
    if (!fresh->append_blank()) throw TableError(tmp, "no se pudo añadir");
    for (size_t i = 0; i < layout.size(); ++i)
      if (from[i] >= 0) copy_value(old, old.structure()[size_t(from[i])], *fresh, layout[i], name, r);
    if (old.deleted()) fresh->delete_record();
  }
  // A second pass, once all rows are in and before any index exists, so `each` may change key
  // fields freely.
  if (o.each)
    for (uint32_t r = 1; r <= fresh->reccount(); ++r) {
      fresh->go_to(r);
      o.each(*fresh);
    }
  done(std::move(fresh), tmp, indexes);
  return removed;
}

// Written back and closed: a year of new tables kept open would keep a
// year of cached blocks. Nobody else opens a temporary; each is opened
// again before the swap.
void Rewrite::done(std::unique_ptr<Table> fresh, const std::string& tmp, const std::vector<IndexFile>& indexes) {
  build_indexes(*fresh, swap_, indexes);
  fresh->commit();
  fresh.reset();
  Written w{tmp, {}};
  // Asks for the same targets as build_indexes did and relies on getting the same temporary names
  // back.
  for (const IndexFile& ix : indexes) w.indexes.push_back(swap_.beside(ix.path));
  written_.push_back(std::move(w));
}

// A position past the end throws from at(). The caller owns the table and must close it before
// commit, which opens it exclusively.
std::unique_ptr<Table> Rewrite::reopen(size_t i) {
  const Written& w = written_.at(i);
  auto t = Table::open(w.tmp, OpenMode::Exclusive);
  if (!t) throw TableError(w.tmp, "no se pudo abrir");
  if (!w.indexes.empty()) t->set_index(w.indexes);
  return t;
}

void Rewrite::copy_of(const std::string& source, const std::string& target, const std::vector<IndexFile>& indexes) {
  const std::string tmp = swap_.beside(target);
  {
    // The inner block closes the source before the copy is opened and indexed.
    auto src = Table::open(source, OpenMode::Shared);
    if (!src) throw TableError(source, "en uso en otra estación");
    src->copy_to(tmp);
    if (has_memo(src->structure())) swap_.beside(memo_of(target));
  }
  auto fresh = Table::open(tmp, OpenMode::Exclusive);
  if (!fresh) throw TableError(tmp, "no se pudo abrir");
  done(std::move(fresh), tmp, indexes);
}

// Every temporary is opened before the swap starts, so one that cannot be opened throws while the
// old tables are still in place.
void Rewrite::commit(catalog::YearHold* hold) {
  for (const Written& w : written_) {
    auto t = Table::open(w.tmp, OpenMode::Exclusive);
    if (!t) throw TableError(w.tmp, "no se pudo abrir");
    swap_.hold(std::move(t));
  }
  swap_.commit();
  for (auto& t : swap_.take_tables()) {
    if (hold) hold->adopt(std::move(t));
    else kept_.push_back(std::move(t));
  }
}

}  // namespace vek::yearend
