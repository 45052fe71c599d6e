// The kit's browse: rows of a source drawn as a page, a cursor that follows
// the current row, and the commands of the screen's key table.
//
// The page is always drawn around the current row: the rows above the
// cursor by walking back from it, the rest by walking forward, so what the
// cursor row shows is the current row even when it is one that skip()
// would pass over (a line another workstation deleted under the cursor).
#include <string>

#include "shell/areas.h"
#include "shell/kit.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::kit {

// ---- rows -------------------------------------------------------------------------

TableRows::TableRows(table::Table& t, int order, table::Predicate filter) : t_(t), old_order_(t.order()) {
  if (order >= 0) t_.set_order(order);
  if (filter) set_filter(std::move(filter));
}

TableRows::~TableRows() {
  if (filtered_) t_.set_filter(nullptr);
  if (t_.order() != old_order_) t_.set_order(old_order_);
}

void TableRows::set_filter(table::Predicate filter) {
  filter_ = filter;
  filtered_ = true;
  t_.set_filter(std::move(filter));
}

// The table says: its filter, and the scope and record range a query set on it.
bool TableRows::visible() const { return t_.visible(); }

// ---- cells --------------------------------------------------------------------------

Cell text(std::string field, size_t width, size_t from) {
  return [field = std::move(field), width, from](const RowSource& r) {
    const std::string v = r.c(field);
    if (from >= v.size()) return std::string();
    return width == 0 ? v.substr(from) : v.substr(from, width);
  };
}

Cell number(std::string field, std::string picture) {
  return [field = std::move(field), picture = std::move(picture)](const RowSource& r) {
    return transform(r.n(field), picture);
  };
}

Column balance(int col, std::string caption) {
  return {col, std::move(caption), [](const RowSource& r) {
            const int m = period_number(st().MES);
            if (m == 0) return std::string();
            return transform(period_balance([&r](std::string_view f) { return r.n(f); }, m).through, st().DIGS);
          }};
}

// ---- pieces of the movement browses --------------------------------------------------

void line_third_party(const RowSource& line) {
  std::string name;
  if (table::Table* ter = db().find("HTER"); ter && !line.eof()) {
    const std::string code = line.c("HOCODIGO");
    if (code.size() > 10 && ter->seek(code.substr(10, 10))) name = ter->c("HTNOMBRE").substr(0, 35);
  }
  con().set_colour(st().COLOA);
  con().say(23, 1, padr(name, 35));
}

void record_counter(const RowSource& rows) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOB);
  c.say(24, 69, static_cast<int64_t>(rows.recno()), "99999");
  c.set_colour(s.COLOC);
  c.say(24, 74, "/" + transform(static_cast<int64_t>(rows.reccount()), "99999"));
}

// ---- cursor and markers ----------------------------------------------------------------

namespace {

bool is_cursor_key(int key) { return key == key::Up || key == key::Down || key == key::PgUp || key == key::PgDn; }

// Where the cursor stands on the page, and whether the page must be drawn
// again from the current row on its top row.
struct Cursor {
  int row;
  int top;
  bool redraw = false;
  void to_top() {
    row = top;
    redraw = true;
  }
};

void page_catalogue(RowSource& rows, int bottom, int step, int key, Cursor& c) {
  const int top = c.top;
  // From the end position Down and PgDn come back to the last row.
  auto step_back = [&] {
    rows.skip(-1);
    c.row -= 1;
    if (c.row > bottom || c.row < top) c.to_top();
  };
  switch (key) {
    case key::Up:
      if (rows.bof()) break;
      rows.skip(-1);
      if (--c.row < top + 2) c.to_top();
      break;
    case key::PgUp:
      if (rows.bof()) break;
      rows.skip(-step);
      c.row -= step;
      if (c.row < top) c.to_top();
      break;
    case key::PgDn:
      if (rows.eof()) {
        step_back();
        break;
      }
      rows.skip(step);
      c.row += step;
      if (c.row > bottom - 2) c.to_top();
      break;
    case key::Down:
      if (rows.eof()) {
        step_back();
        break;
      }
      rows.skip(1);
      if (++c.row > bottom) c.to_top();
      break;
    default:
      break;
  }
}

void page_lookup(RowSource& rows, int bottom, int step, int key, Cursor& c) {
  switch (key) {
    case key::Up:
      if (rows.bof()) break;
      rows.skip(-1);
      if (rows.bof()) break;
      if (--c.row < c.top) c.to_top();
      break;
    case key::Down:
      rows.skip(1);
      if (rows.eof()) {
        rows.skip(-1);
        break;
      }
      if (++c.row > bottom) c.to_top();
      break;
    case key::PgUp:
      rows.skip(-step);
      c.to_top();
      break;
    case key::PgDn:
      rows.skip(step);
      if (rows.eof()) rows.skip(-1);
      c.to_top();
      break;
    default:
      break;
  }
}

}  // namespace

bool page_keys(RowSource& rows, Paging paging, int top, int bottom, int step, int key, int& row) {
  Cursor c{row, top};
  if (paging == Paging::Lookup)
    page_lookup(rows, bottom, step, key, c);
  else
    page_catalogue(rows, bottom, step, key, c);
  row = c.row;
  return c.redraw;
}

void page_keys(RowSource& rows, Paging paging, int top, int bottom, int step) {
  State& s = st();
  if (page_keys(rows, paging, top, bottom, step, s.HKEY, s.CURS1)) {
    s.WOPA1 = 1;
    s.WOPA7 = 1;
  }
}

void draw_markers(const Markers& m, int old_row, int row, std::string_view erase) {
  Console& c = con();
  if (old_row >= 0) {
    c.set_colour(erase);
    for (int col : m.right) c.say(old_row, col, " ");
    if (m.left >= 0) c.say(old_row, m.left, " ");
  }
  c.set_colour(st().COLOI);
  for (int col : m.right) c.say(row, col, "\x10");
  if (m.left >= 0) c.say(row, m.left, "\x11");
}

// ---- the browse ------------------------------------------------------------------------

Browse::Browse(RowSource& rows, const Rect& page) : rows_(rows), page_(page), row_(page.top) {}

int Browse::run() {
  State& s = st();
  const int caller_row = s.CURS1;
  std::optional<Saved> under;
  if (box) {
    under.emplace(*box);
    draw_box(*box);
  }
  draw_captions();
  settle(rows_.recno());
  place();
  pending_ = true;
  marked_ = -1;
  under_markers_.clear();
  int left_with = 0;
  for (;;) {
    if (pending_) draw_page();
    draw_cursor();
    const int k = con().wait_key();
    s.HKEY = k;
    const uint32_t anchor = rows_.recno();
    After after = After::Stay;
    if (auto command = keys.find(k); command != keys.end()) {
      s.CURS1 = row_;
      after = command->second();
    } else if (is_cursor_key(k)) {
      if (page_keys(rows_, paging, page_.top, page_.bottom, step, k, row_)) pending_ = true;
      continue;
    } else if (other_key) {
      s.CURS1 = row_;
      after = other_key(k);
    }
    if (after == After::Leave) {
      left_with = k;
      break;
    }
    if (after == After::Return) rows_.go_to(anchor);
    if (after == After::Return || after == After::Redraw) {
      settle(anchor);
      place();
      pending_ = true;
    }
  }
  s.CURS1 = caller_row;
  con().set_colour(s.CASEO);
  return left_with;
}

void Browse::as_lookup(const Rect& b, int captions, int rows_per_page) {
  box = b;
  caption_row = captions;
  paging = Paging::Lookup;
  step = rows_per_page;
}

void Browse::redraw() {
  settle(rows_.recno());
  place();
  draw_page();
}

// A current row that is not shown gives way to the row stood on before,
// or the nearest one after it, or before it.
void Browse::settle(uint32_t anchor) {
  if (rows_.visible()) return;
  rows_.go_to(anchor);
  if (rows_.visible()) return;
  if (!rows_.eof()) rows_.skip(1);
  if (rows_.eof()) rows_.skip(-1);
}

// The cursor row that keeps the page full: the top row when a page of rows
// follows the current one, else as many rows lower as there are rows
// missing below it (and rows above to show).
void Browse::place() {
  const int rows = page_.bottom - page_.top + 1;
  row_ = page_.top;
  if (rows_.eof()) return;
  const uint32_t here = rows_.recno();
  int below = 0;
  while (below < rows - 1) {
    rows_.skip(1);
    if (rows_.eof()) break;
    ++below;
  }
  rows_.go_to(here);
  int above = 0;
  while (above < rows - 1 - below) {
    rows_.skip(-1);
    if (rows_.bof()) break;
    ++above;
  }
  rows_.go_to(here);
  row_ = page_.top + above;
}

void Browse::draw_page() {
  pending_ = false;
  const uint32_t here = rows_.recno();
  bool before_first = false;
  for (int r = row_ - 1; r >= page_.top; --r) {
    if (!before_first) {
      rows_.skip(-1);
      before_first = rows_.bof();
    }
    if (before_first)
      draw_blank(r);
    else
      draw_one(r);
  }
  rows_.go_to(here);
  for (int r = row_; r <= page_.bottom; ++r) {
    draw_one(r);
    if (!rows_.eof()) rows_.skip(1);
  }
  rows_.go_to(here);
  con().set_colour(st().CASEO);
}

void Browse::draw_blank(int row) {
  Console& c = con();
  c.set_colour(row_colour.empty() ? st().COLOR : row_colour);
  c.clear(row, page_.left, row, page_.right);
}

void Browse::draw_one(int row) {
  draw_blank(row);
  if (rows_.eof()) return;
  Console& c = con();
  const std::string plain = c.colour();
  for (const Column& col : columns) {
    if (!col.text || col.col > page_.right) continue;
    const std::string colour = col.colour ? col.colour(rows_) : std::string();
    c.set_colour(colour.empty() ? plain : colour);
    c.say(row, col.col, col.text(rows_).substr(0, page_.right - col.col + 1));
  }
  c.set_colour(plain);
  if (draw_row) draw_row(row, rows_);
}

void Browse::draw_captions() {
  if (caption_row < 0) return;
  Console& c = con();
  c.set_colour(!caption_colour.empty() ? caption_colour : box ? st().COLOD : st().COLOB);
  for (const Column& col : columns)
    if (!col.caption.empty()) c.say(caption_row, col.col, col.caption);
  c.set_colour(st().CASEO);
}

void Browse::draw_cursor() {
  const State& s = st();
  Console& c = con();
  // A marker off the page (on a box's border) gives back the cell it
  // covered; one on the page is blanked, as the row has a blank there.
  for (const ScreenArea& cell : under_markers_) c.restore(cell);
  under_markers_.clear();
  Markers on_page;
  std::vector<int> off_page;
  auto sort = [&](int col) { (col >= page_.left && col <= page_.right ? on_page.right : off_page).push_back(col); };
  for (int col : markers.right) sort(col);
  if (markers.left >= page_.left && markers.left <= page_.right) on_page.left = markers.left;
  for (int col : off_page) under_markers_.push_back(c.save(row_, col, row_, col));
  if (markers.left >= 0 && on_page.left < 0) under_markers_.push_back(c.save(row_, markers.left, row_, markers.left));
  const std::string erase = !markers.erase.empty() ? markers.erase : !row_colour.empty() ? row_colour : s.COLOR;
  draw_markers(on_page, marked_, row_, erase);
  c.set_colour(s.COLOI);
  for (int col : off_page) c.say(row_, col, "\x10");
  if (markers.left >= 0 && on_page.left < 0) c.say(row_, markers.left, "\x11");
  marked_ = row_;
  if (on_cursor) on_cursor(rows_);
  if (counter) record_counter(rows_);
  c.set_colour(s.CASEO);
}

}  // namespace vek::kit
