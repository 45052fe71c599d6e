/*
 * Takes the tables of one company-year together and gives them back together. The base names come
 * from year_files, spread over the periods; take() walks that list, notes the absent files and
 * moves each opened table into the hold. The hold owns its tables, so dropping it part way closes
 * those already taken. find() and held() look only at what is still held.
 */
#include "catalog/year_hold.h"

#include <filesystem>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "platform/output/output.h"
#include "shell/paths.h"

namespace vek::catalog {
namespace {

using table::OpenMode;
using table::Table;

struct SetTable {
  std::string base;
  std::vector<std::string> index_bases;
};

// The set in its fixed order: year_files' order, periods 01..13.
std::vector<SetTable> set_tables(const YearSet& s) {
  std::vector<SetTable> out;
  for (const YearFile& yf : year_files()) {
    // A yearly file makes one pass with m = 0 and an empty period, as in HY0126; a monthly one
    // runs 1 to 13, so HO in period 3 gives HO012603.
    int last = yf.span == Span::Month ? 13 : 0;
    for (int m = yf.span == Span::Month ? 1 : 0; m <= last; ++m) {
      std::string period = m ? period_text(m) : "";
      SetTable t{table_base(yf.prefix, s.company, s.year, period), {}};
      for (const IndexSpec& ix : yf.indexes) t.index_bases.push_back(table_base(ix.prefix, s.company, s.year, period));
      out.push_back(std::move(t));
    }
  }
  return out;
}

bool exists_nocase(const std::string& path) {
  // With an error code the check returns false instead of throwing, so a path that cannot be
  // examined counts as missing.
  std::error_code ec;
  return std::filesystem::exists(output::find_nocase(path), ec);
}

}  // namespace

std::unique_ptr<YearHold> YearHold::take(const YearSet& set, HoldKind kind, std::string* refused,
                                         HoldIndexes indexes) {
  // company_folder and table_base check the codes before any path is built.
  std::string dir = resolve(set.folder);
  // Owned from the start, so an exception from a later open or index attach also releases the
  // tables taken.
  std::unique_ptr<YearHold> hold(new YearHold(set, kind));
  const OpenMode mode = kind == HoldKind::Exclusive ? OpenMode::Exclusive : OpenMode::Shared;
  for (const SetTable& st : set_tables(set)) {
    std::string path = dir + "/" + st.base + ".DBF";
    if (!exists_nocase(path)) {
      hold->missing_.push_back(st.base);
      continue;
    }
    auto t = Table::open(path, mode);
    // A shared open alone would let others write; a refused file lock drops the table and takes
    // the same exit as a refused open.
    if (t && kind == HoldKind::Snapshot && !t->lock_file()) t.reset();
    if (!t) {
      if (refused) *refused = st.base;
      return nullptr;  // the tables taken so far go with `hold`
    }
    if (indexes == HoldIndexes::Attach && !st.index_bases.empty()) {
      std::vector<std::string> ntx;
      for (const std::string& b : st.index_bases) ntx.push_back(dir + "/" + b + ".NTX");
      t->set_index(ntx);
    }
    hold->tables_.push_back({st.base, std::move(t)});
  }
  return hold;
}

YearHold::~YearHold() { release(); }

table::Table* YearHold::find(std::string_view prefix, std::string_view period) {
  std::string base = table_base(prefix, set_.company, set_.year, period);
  for (Held& h : tables_)
    if (h.base == base) return h.table.get();
  return nullptr;
}

std::vector<std::string> YearHold::held() const {
  std::vector<std::string> out;
  for (const Held& h : tables_) out.push_back(h.base);
  return out;
}

void YearHold::adopt(std::unique_ptr<table::Table> t) {
  if (t) adopted_.push_back(std::move(t));
}

// A second call finds both lists empty and does nothing. Pointers obtained from find() are invalid
// afterwards.
void YearHold::release() {
  adopted_.clear();
  for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) {
    if (it->table && kind_ == HoldKind::Snapshot) it->table->unlock();
    it->table.reset();
  }
  tables_.clear();
}

}  // namespace vek::catalog
