// Tables written anew beside the old ones and swapped in as one: the
// structure upgrade and re-index, the purge and the code replacement stand
// on it, over the company-year hold (catalog/year_hold.h) and a swap set
// (platform/table/swap.h).
//
//   yearend::Rewrite w(hold->set().folder);
//   Rewrite::Options o;
//   o.layout = &catalog::accounts_master_fields();       // fields matched by name
//   o.drop = [](const Table& r) { return blank_code(r); };
//   long gone = w.table(*hold->find("HM"), dir + "HM0126.DBF", {{dir + "HM0126.NTX", "HMCODIGO"}}, o);
//   w.commit(*hold);                                      // renamed in, still held
//
// A row is copied field by field, matched by name: a field new to the
// layout starts empty, one absent from it is dropped, and a value that does
// not fit its new field refuses the whole rewrite (RewriteError naming the
// table, the row and the field) before anything is swapped in. Rows marked
// deleted are never copied (unless kept). A new table is private to the
// swap set's folder until the swap, and held exclusively from just before
// the swap until the hold it joins at commit is released.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/layouts.h"
#include "platform/table/swap.h"
#include "platform/table/table.h"

namespace vek::catalog {
class YearHold;
}

namespace vek::yearend {

// shown(): CP850, for the operator.
class RewriteError : public std::runtime_error {
 public:
  explicit RewriteError(const std::string& shown) : std::runtime_error(shown) {}
};

struct IndexFile {
  std::string path;  // real path of the .NTX
  std::string key;
};

class Rewrite {
 public:
  // `folder`: the real folder of every table rewritten.
  explicit Rewrite(const std::string& folder);

  struct Options {
    const catalog::Fields* layout = nullptr;              // null: the table's own
    std::function<bool(const table::Table&)> drop;        // a live row left out
    std::function<void(table::Table&)> each;              // every new row, at its number
    bool keep_deleted = false;  // deleted rows copied with their mark (no pack)
    std::string name;  // for messages ("HM0126"); empty: the file's name
  };
  // The rows removed (deleted ones and those `drop` leaves out).
  long table(table::Table& old, const std::string& target, const std::vector<IndexFile>& indexes,
             const Options& options);
  // Each table written is closed (its caches go with it) and opened again
  // for the swap. A runner that works on the new files before the swap
  // opens one again, exclusively, with every index file attached in the
  // order given (the first orders it), and closes it before commit:
  size_t written() const { return written_.size(); }  // the last is written() - 1
  std::unique_ptr<table::Table> reopen(size_t i);
  // A copy of `source` (a template) as the new `target`, indexed.
  void copy_of(const std::string& source, const std::string& target, const std::vector<IndexFile>& indexes);

  // Everything written is swapped in as one; the new tables join `hold`
  // (or, without one, stay held by this object until it ends).
  void commit(catalog::YearHold* hold = nullptr);
  bool empty() const { return written_.empty(); }

 private:
  struct Written {
    std::string tmp;
    std::vector<std::string> indexes;
  };
  void done(std::unique_ptr<table::Table> fresh, const std::string& tmp, const std::vector<IndexFile>& indexes);

  table::SwapSet swap_;
  std::vector<Written> written_;
  std::vector<std::unique_ptr<table::Table>> kept_;
};

}  // namespace vek::yearend
