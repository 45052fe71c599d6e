// Rows, their sources, control breaks with sums, and the chart's levels.
#include <algorithm>

#include "reports/report.h"
#include "shell/areas.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::reports {

// ---- rows -----------------------------------------------------------------------

Row::Row(std::initializer_list<std::pair<std::string, Value>> cells) {
  for (const auto& [k, v] : cells) set(k, v);
}

// A key stays unique in the row: setting it again replaces the value in its old place, so with
// duplicates in an initializer list the last one wins.
Row& Row::set(std::string_view key, Value v) {
  for (auto& [k, old] : cells_)
    if (k == key) {
      old = std::move(v);
      return *this;
    }
  cells_.emplace_back(std::string(key), std::move(v));
  return *this;
}

// The pointer leads into the row's own storage, so a later set() that appends a cell can leave it
// dangling.
const Value* Row::get(std::string_view key) const {
  for (const auto& [k, v] : cells_)
    if (k == key) return &v;
  return nullptr;
}

Amount Row::amount(std::string_view key) const {
  const Value* v = get(key);
  if (const auto* a = v ? std::get_if<Amount>(v) : nullptr) return *a;
  // Whole numbers are summed as amounts; text, dates and missing cells fall through to zero.
  if (const auto* n = v ? std::get_if<int64_t>(v) : nullptr) return Amount::of(*n);
  return {};
}

std::string Row::text(std::string_view key) const {
  const Value* v = get(key);
  const auto* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

std::string shown(const Column& c, const Value& v) {
  // A column's own show function goes before its picture and receives the value whatever its type,
  // an empty one included.
  if (c.show) return c.show(v);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* a = std::get_if<Amount>(&v)) return c.picture.empty() ? a->str() : transform(*a, c.picture);
  if (const auto* n = std::get_if<int64_t>(&v)) return c.picture.empty() ? std::to_string(*n) : transform(*n, c.picture);
  if (const auto* d = std::get_if<Date>(&v)) return d->dmy();
  return {};
}

// ---- sources ----------------------------------------------------------------------

TableScan::TableScan(table::Table& t, Read read, Keep keep)
    : t_(t), read_(std::move(read)), keep_(std::move(keep)) {}

bool TableScan::next(Row& row) {
  if (!started_) {
    started_ = true;
    t_.go_top();
  } else if (!t_.eof()) {
    // The step forward waits for the next call, which leaves the table on the record just given
    // while the caller works with it.
    t_.skip();
  }
  while (!t_.eof() && keep_ && !keep_(t_)) t_.skip();
  if (t_.eof()) return false;
  row = read_(t_);
  return true;
}

bool RowList::next(Row& row) {
  if (at_ >= rows_.size()) return false;
  row = rows_[at_++];
  return true;
}

bool for_each(Source& rows, Sink& out, const std::function<void(const Row&)>& each) {
  for (Row row; rows.next(row);) {
    // The row has already been fetched here, so on a cancel it is dropped without reaching `each`.
    if (out.cancelled()) return false;
    each(row);
  }
  return true;
}

// ---- breaks --------------------------------------------------------------------------

Breaks::Breaks(std::vector<Key> levels, std::vector<std::string> summed)
    : levels_(std::move(levels)), summed_(std::move(summed)), open_(levels_.size()) {}

void Breaks::close_from(size_t level) {
  while (depth_ > level) {
    // The depth drops first, but the group keeps its sums in its slot until add() reopens that
    // level.
    --depth_;
    if (on_close) on_close(open_[depth_]);
  }
}

void Breaks::add(const Row& row) {
  // The outermost level whose key changed closes, with all inside it.
  size_t same = 0;
  while (same < depth_ && levels_[same](row) == open_[same].key) ++same;
  close_from(same);
  for (; depth_ < levels_.size(); ++depth_) {
    Group& g = open_[depth_];
    g = Group{static_cast<int>(depth_), levels_[depth_](row), row, {}, 0};
    // on_open sees the group's key and first row, but no sums yet.
    if (on_open) on_open(g);
  }
  auto add_to = [&](Group& g) {
    for (const std::string& k : summed_) g.sums.set(k, g.sums.amount(k) + row.amount(k));
    ++g.rows;
  };
  for (size_t i = 0; i < depth_; ++i) add_to(open_[i]);
  if (total_.rows == 0) total_.first = row;
  add_to(total_);
}

// The grand total is not passed to on_close; it stays readable through total().
void Breaks::finish() { close_from(0); }

std::vector<Breaks::Key> chart_levels(std::string code_key, int deepest) {
  std::vector<Breaks::Key> keys;
  const State& s = st();
  for (int level = 1; level <= std::clamp(deepest, 1, 5); ++level) {
    // The length is copied into the key function, so later changes to HNIV do not affect it.
    const auto len = static_cast<size_t>(s.HNIV[static_cast<size_t>(level)]);
    keys.push_back([code_key, len](const Row& r) { return r.text(code_key).substr(0, len); });
  }
  return keys;
}

Balance current_balance() {
  State& s = st();
  Balance b;
  const int m = period_number(s.MES);
  if (!db().has_current() || m == 0) return b;
  // SUMCTAS must run before SUMA and SUM are read below.
  SUMCTAS();
  const table::Table& t = db().current();
  b.before = s.SUMA[static_cast<size_t>(m)];
  b.after = s.SUM[static_cast<size_t>(m)];
  b.debits = t.n("HMDEBI" + s.MES);
  b.credits = t.n("HMCRED" + s.MES);
  return b;
}

}  // namespace vek::reports
