/*
 * Walks a table along a list of record numbers that reload() filters and sorts in memory; every
 * move ends in at(), which keeps the list position and the table's current record together.
 */
#include "shell/kit_marked.h"

#include <algorithm>
#include <utility>

namespace vek::kit {

MarkedRows::MarkedRows(table::Table& t, Key key, table::Predicate keep)
    : t_(t), key_(std::move(key)), keep_(std::move(keep)) {
  t_.go_top();
  reload();
}

void MarkedRows::reload() {
  const uint32_t here = t_.recno();
  std::vector<std::pair<std::string, uint32_t>> keyed;
  for (uint32_t r = 1; r <= t_.reccount(); ++r) {
    t_.go_to(r);
    if (!keep_ || keep_(t_)) keyed.emplace_back(key_(t_), r);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  order_.clear();
  for (const auto& k : keyed) order_.push_back(k.second);
  go_to(here);
}

void MarkedRows::skip(long n) {
  bof_ = false;
  const long to = static_cast<long>(pos_) + n;
  if (to < 0) {
    at(0);
    // Set after at(), which clears the flag.
    bof_ = true;
  } else {
    // With 3 rows, skip(5) from position 2 stops at 3, the end position, not on the last row.
    at(std::min<size_t>(static_cast<size_t>(to), order_.size()));
  }
}

void MarkedRows::go_to(uint32_t recno) {
  auto it = std::find(order_.begin(), order_.end(), recno);
  // A record that isn't listed gives the first row, or the end position when the list is empty.
  at(it == order_.end() ? 0 : static_cast<size_t>(it - order_.begin()));
}

void MarkedRows::at(size_t pos) {
  pos_ = pos;
  bof_ = false;
  t_.go_to(eof() ? t_.reccount() + 1 : order_[pos_]);
}

}  // namespace vek::kit
