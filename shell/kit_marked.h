// The kit's rows for small tables whose screens show the rows marked for
// deletion and recall them: the table's records that `keep` takes, in the
// order of `key` (equal keys in record order), held in memory, marked rows
// included (they show until recalled, or gone at the next pack). The order
// lives in memory, never in an index file another workstation could see.
// The table stands on the row shown, so a dialog works on its current
// record.
//
//   kit::MarkedRows rows(items, [](const table::Table& t) { return t.c("HOC1") + t.c("HOC2"); },
//                        [&](const table::Table& t) { return begins(t.c("HOCODIGO"), code); });
//   kit::Browse b(rows, {4, 0, 23, 79});
//   ... after an append: rows.reload(); rows.go_to(new_recno);
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shell/kit.h"

namespace vek::kit {

class MarkedRows : public RowSource {
 public:
  using Key = std::function<std::string(const table::Table&)>;
  MarkedRows(table::Table& t, Key key, table::Predicate keep = {});

  // Reads the order again (rows another workstation added, a row just
  // appended) and stands on the table's current record when it is kept.
  void reload();
  table::Table& table() const { return t_; }
  bool empty() const { return order_.empty(); }

  void go_top() override { at(0); }
  void go_bottom() override { at(order_.empty() ? 0 : order_.size() - 1); }
  void skip(long n) override;
  void go_to(uint32_t recno) override;
  bool bof() const override { return bof_; }
  bool eof() const override { return pos_ >= order_.size(); }
  uint32_t recno() const override { return t_.recno(); }
  uint32_t reccount() const override { return t_.reccount(); }
  bool deleted() const override { return !eof() && t_.deleted(); }
  bool visible() const override { return !eof(); }
  std::string c(std::string_view f) const override { return t_.c(f); }
  Amount n(std::string_view f) const override { return t_.n(f); }
  Date d(std::string_view f) const override { return t_.d(f); }

 private:
  void at(size_t pos);

  table::Table& t_;
  Key key_;
  table::Predicate keep_;
  std::vector<uint32_t> order_;
  size_t pos_ = 0;
  bool bof_ = false;
};

}  // namespace vek::kit
