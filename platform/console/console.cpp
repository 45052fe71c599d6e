// The screen buffer, the keyboard with its hot keys, and the clock.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/console/internal.h"

namespace vek {

namespace {
Console* g_current = nullptr;

constexpr double kSecondsPerDay = 86400.0;
}  // namespace

namespace detail {

// The drivers and helpers that reach this through the internal header get null when no console is
// installed, where con() throws instead.
Console* current_console() { return g_current; }

// Cuts text to the bytes left on its row. The early return for a column at or past the edge keeps
// kCols - col positive, since a negative difference cast to size_t would become a huge length and
// let the whole text through.
std::string_view fit(std::string_view s, int col) {
  if (col >= kCols) return {};
  return s.substr(0, std::min<size_t>(s.size(), static_cast<size_t>(kCols - col)));
}

std::string utf8_row(const Cell* row, int cols) {
  std::u32string u;
  for (int c = 0; c < cols; ++c) u += screen_glyph(row[c].ch);
  std::string out;
  for (char32_t ch : u) {
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else if (ch < 0x800) {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (ch >> 12));
      out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

}  // namespace detail

ProgramExit::ProgramExit(int s)
    : std::runtime_error("program ended with status " + std::to_string(s)), status(s) {}

// A binding whose routine is empty is one released while it was still running; it stays in the
// list until that run ends. The running mark keeps a routine from being started again inside
// itself.
struct Console::HotKey {
  int key;
  std::function<void()> routine;
  bool running = false;
};

// The cells form one row-major array: row r, column c is at r * kCols + c.
Console::Console(std::unique_ptr<ConsoleDriver> driver)
    : driver_(std::move(driver)), cells_(kRows * kCols) {}

Console::~Console() {
  // Only the installed console clears the pointer, so destroying one that was already replaced
  // leaves its successor in place.
  if (g_current == this) g_current = nullptr;
}

Console& con() {
  if (!g_current) throw std::logic_error("no console installed");
  return *g_current;
}

void set_con(Console* c) { g_current = c; }

// Scopes must end in the reverse order of their creation, as each puts back the console it found.
ConScope::ConScope(Console& c) : previous_(g_current) { g_current = &c; }
ConScope::~ConScope() { g_current = previous_; }

// ---- colour ---------------------------------------------------------------------

std::string Console::set_colour(std::string_view colours) {
  // Taken before any change and holding all five pairs, so passing the result back to set_colour
  // restores the colours exactly.
  std::string previous = colour();
  if (colours.empty()) colours = "W/N,N/W,N/N,N/N,N/W";
  size_t i = 0;
  while (i < 5) {
    size_t comma = colours.find(',');
    std::string pair = trim(colours.substr(0, comma));
    // An empty or absent pair keeps its present colour: "W/N,,R/N" sets pairs 0 and 2 and leaves
    // 1, 3 and 4 alone. Pairs after the fifth are ignored.
    if (!pair.empty()) pairs_[i] = parse_colour_pair(pair);
    ++i;
    if (comma == std::string_view::npos) break;
    colours.remove_prefix(comma + 1);
  }
  return previous;
}

std::string Console::colour() const {
  std::string s;
  for (int i = 0; i < 5; ++i) s += (i ? "," : "") + colour_name(pairs_[i]);
  return s;
}

// ---- writing ----------------------------------------------------------------------

void Console::put(int row, int col, std::string_view s, Attr a) {
  if (row < 0 || row >= kRows) return;
  for (size_t i = 0; i < s.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c >= kCols) break;
    // Text starting left of the screen loses only its hidden part: from column -2 the third byte
    // lands in column 0.
    if (c < 0) continue;
    cells_[row * kCols + c] = Cell{static_cast<unsigned char>(s[i]), a};
  }
  dirty_ = true;
}

void Console::say(int row, double col, std::string_view text) {
  int c = static_cast<int>(std::floor(col));
  // Tested before the row limit, because printer rows are not bound by the height of the screen.
  if (device_ == Device::Printer) {
    print_at(row, c, text);
    return;
  }
  if (row < 0 || row >= kRows) return;
  put(row, c, text, pairs_[0]);
  // The cursor ends just after the text, held at the last column when the text runs off the edge.
  // A row outside the screen returns earlier and leaves the cursor where it was.
  set_pos(row, std::clamp(c + static_cast<int>(text.size()), 0, kCols - 1));
}

void Console::say(int row, double col, std::string_view s, std::string_view picture) {
  say(row, col, transform(s, picture));
}

void Console::say(int row, double col, const Amount& v, std::string_view picture) {
  say(row, col, transform(v, picture));
}

void Console::say(int row, double col, int64_t v, std::string_view picture) {
  say(row, col, transform(v, picture));
}

void Console::say(int row, double col, const Date& d) { say(row, col, d.dmy()); }

namespace {
struct Rect {
  int top, left, bottom, right;
  bool empty() const { return top > bottom || left > right; }
};
// The result may be inverted when the area lies wholly off the screen; loops over it then do
// nothing, and empty() reports it.
Rect clip(int t, int l, int b, int r) {
  return {std::max(t, 0), std::max(l, 0), std::min(b, kRows - 1), std::min(r, kCols - 1)};
}
}  // namespace

void Console::clear(int top, int left, int bottom, int right) {
  Rect r = clip(top, left, bottom, right);
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) cells_[y * kCols + x] = Cell{' ', pairs_[0]};
  dirty_ = true;
  set_pos(std::clamp(top, 0, kRows - 1), std::clamp(left, 0, kCols - 1));
}

void Console::clear_screen() { clear(0, 0, kRows - 1, kCols - 1); }

// Positive rows move the contents up, negative rows move them down; zero, or a distance of at
// least the area's height, blanks the area. Unlike clear, it leaves the cursor alone.
void Console::scroll(int top, int left, int bottom, int right, int rows) {
  Rect r = clip(top, left, bottom, right);
  if (r.empty()) return;
  int height = r.bottom - r.top + 1;
  if (rows == 0 || std::abs(rows) >= height) {
    int keep_row = cur_row_, keep_col = cur_col_;
    clear(r.top, r.left, r.bottom, r.right);
    set_pos(keep_row, keep_col);
    return;
  }
  auto copy_row = [&](int from, int to) {
    std::copy_n(&cells_[from * kCols + r.left], r.right - r.left + 1, &cells_[to * kCols + r.left]);
  };
  if (rows > 0) {
    // Copies from the top down so that no row is overwritten before it has been read. With rows 5
    // to 9 and a scroll of 2, rows 7, 8, 9 go to 5, 6, 7, and then 8 and 9 are blanked.
    for (int y = r.top; y + rows <= r.bottom; ++y) copy_row(y + rows, y);
    for (int y = r.bottom - rows + 1; y <= r.bottom; ++y)
      std::fill_n(&cells_[y * kCols + r.left], r.right - r.left + 1, Cell{' ', pairs_[0]});
  } else {
    // The downward case runs from the bottom up for the same reason. With rows 5 to 9 and -2, row
    // 7 goes to 9, 6 to 8 and 5 to 7, leaving 5 and 6 to blank.
    for (int y = r.bottom; y + rows >= r.top; --y) copy_row(y + rows, y);
    for (int y = r.top; y < r.top - rows; ++y)
      std::fill_n(&cells_[y * kCols + r.left], r.right - r.left + 1, Cell{' ', pairs_[0]});
  }
  dirty_ = true;
}

void Console::frame(int top, int left, int bottom, int right, Frame f) {
  box(top, left, bottom, right, frame_chars(f));
}

void Console::box(int top, int left, int bottom, int right, std::string_view chars) {
  if (chars.empty() || top > bottom || left > right) return;
  // The eight characters run clockwise from the top left corner. A shorter string draws the whole
  // border with its first character; a ninth fills the interior, which is otherwise left
  // untouched.
  std::string k = chars.size() < 8 ? std::string(8, chars[0]) : std::string(chars);
  Attr a = pairs_[0];
  auto at = [&](int y, int x, char ch) { put(y, x, std::string_view(&ch, 1), a); };
  if (k.size() > 8) {
    for (int y = top + 1; y < bottom; ++y)
      for (int x = left + 1; x < right; ++x) at(y, x, k[8]);
  }
  for (int x = left + 1; x < right; ++x) {
    at(top, x, k[1]);
    at(bottom, x, k[5]);
  }
  for (int y = top + 1; y < bottom; ++y) {
    at(y, left, k[7]);
    at(y, right, k[3]);
  }
  at(top, left, k[0]);
  at(top, right, k[2]);
  at(bottom, right, k[4]);
  at(bottom, left, k[6]);
  set_pos(std::clamp(top + 1, 0, kRows - 1), std::clamp(left + 1, 0, kCols - 1));
}

ScreenArea Console::save(int top, int left, int bottom, int right) const {
  Rect r = clip(top, left, bottom, right);
  ScreenArea a;
  if (r.empty()) return a;
  // The clipped corner is stored, not the one asked for, so that restoring without a position puts
  // the cells back where they came from.
  a.top_ = r.top;
  a.left_ = r.left;
  a.rows_ = r.bottom - r.top + 1;
  a.cols_ = r.right - r.left + 1;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) a.cells_.push_back(cells_[y * kCols + x]);
  return a;
}

void Console::restore(const ScreenArea& a) { restore(a.top_, a.left_, a); }

void Console::restore(int top, int left, const ScreenArea& a) {
  for (int y = 0; y < a.rows_; ++y)
    for (int x = 0; x < a.cols_; ++x) {
      int row = top + y, col = left + x;
      // Cells that would fall off the screen are skipped one by one, so an area can be restored
      // partly outside it.
      if (row < 0 || row >= kRows || col < 0 || col >= kCols) continue;
      cells_[row * kCols + col] = a.cells_[y * a.cols_ + x];
    }
  dirty_ = true;
}

// ---- cursor ----------------------------------------------------------------------

void Console::set_pos(int row, int col) {
  cur_row_ = std::clamp(row, 0, kRows - 1);
  cur_col_ = std::clamp(col, 0, kCols - 1);
  // A cursor move alone also needs a redraw, since the driver receives the position along with the
  // cells.
  dirty_ = true;
}

void Console::set_cursor(bool on) { set_cursor_shape(on ? CursorShape::Normal : CursorShape::Off); }

void Console::set_cursor_shape(CursorShape s) {
  shape_ = s;
  dirty_ = true;
}

// ---- reading the screen -----------------------------------------------------------

unsigned char Console::char_at(int row, int col) const {
  return cells_.at(row * kCols + col).ch;
}

Attr Console::attr_at(int row, int col) const { return cells_.at(row * kCols + col).attr; }

std::string Console::row_bytes(int row) const {
  std::string s;
  for (int c = 0; c < kCols; ++c) s += static_cast<char>(char_at(row, c));
  return s;
}

std::string Console::row_text(int row) const {
  if (row < 0 || row >= kRows) throw std::out_of_range("screen row");
  return detail::utf8_row(&cells_[row * kCols], kCols);
}

std::string Console::text_at(int row, int col, int len) const {
  if (row < 0 || row >= kRows || col < 0 || len < 0 || col + len > kCols)
    throw std::out_of_range("screen text");
  return detail::utf8_row(&cells_[row * kCols + col], len);
}

std::string Console::dump() const {
  std::string out;
  char num[8];
  for (int r = 0; r < kRows; ++r) {
    std::snprintf(num, sizeof num, "%02d|", r);
    out += num + row_text(r) + "|\n";
  }
  return out;
}

void Console::refresh() {
  if (!dirty_) return;
  driver_->show(cells_.data(), cur_row_, cur_col_, shape_);
  dirty_ = false;
}

// ---- tones, keys, clock ------------------------------------------------------------

void Console::tone(double hz, double ticks) {
  // Pending output is shown first, so the user sees the matching screen when the tone sounds.
  refresh();
  driver_->tone(hz, ticks);
}

int Console::next_key(double timeout) {
  refresh();
  int k = driver_->read_key(timeout);
  // Zero means that no key came in time, and the last real key is then kept.
  if (k != 0) last_key_ = k;
  return k;
}

int Console::poll_key() { return next_key(0); }
int Console::wait_key() { return next_key(-1); }
// Negative seconds become 0, a mere poll; passed on as they are, -1 would be the value the untimed
// wait uses.
int Console::wait_key(double seconds) { return next_key(seconds > 0 ? seconds : 0); }

std::function<void()> Console::set_key(int key, std::function<void()> routine) {
  auto it = std::find_if(hot_.begin(), hot_.end(), [&](const HotKey& h) { return h.key == key; });
  std::function<void()> previous;
  if (it != hot_.end()) {
    previous = it->routine;
    if (routine) {
      // Rebinding a key from inside its own routine keeps the running mark, so the new routine
      // cannot start until the present one returns.
      it->routine = std::move(routine);
    } else if (!it->running) {
      hot_.erase(it);
    } else {
      it->routine = nullptr;  // released from inside its own routine
    }
  } else if (routine) {
    hot_.push_back(HotKey{key, std::move(routine)});
  }
  return previous;
}

int Console::wait_key_hot() {
  // A hot key is handled here and not returned to the caller; the loop goes on to wait for another
  // key. Pressed while its own routine runs, it fails the test below and is returned as an
  // ordinary key.
  for (;;) {
    int k = wait_key();
    auto it = std::find_if(hot_.begin(), hot_.end(),
                           [&](const HotKey& h) { return h.key == k && h.routine && !h.running; });
    if (it == hot_.end()) return k;
    // The routine may bind or release keys, so hold it by value and find
    // the entry again by key afterwards.
    std::function<void()> routine = it->routine;
    it->running = true;
    // Done in a destructor so that the binding, colours and cursor are put back even when the
    // routine throws. The cells are not saved, so a routine that draws must restore what it
    // covered.
    struct Restore {
      Console& c;
      int key, row, col;
      CursorShape shape;
      std::string colour;
      ~Restore() {
        auto h = std::find_if(c.hot_.begin(), c.hot_.end(), [&](const HotKey& x) { return x.key == key; });
        if (h != c.hot_.end()) {
          h->running = false;
          if (!h->routine) c.hot_.erase(h);
        }
        c.set_colour(colour);
        c.set_cursor_shape(shape);
        c.set_pos(row, col);
      }
    } restore{*this, k, cur_row_, cur_col_, shape_, colour()};
    routine();
  }
}

Date Console::today() {
  // The driver's clock counts seconds from the start of 1970: 129600 is 1.5 days, floored to 1,
  // which gives 2 January 1970.
  double days = std::floor(driver_->now() / kSecondsPerDay);
  return Date::ymd(1970, 1, 1).plus_days(static_cast<int>(days));
}

double Console::seconds() {
  double now = driver_->now();
  // The seconds since midnight: 129600 less one whole day leaves 43200, or 12:00:00.
  return now - std::floor(now / kSecondsPerDay) * kSecondsPerDay;
}

std::string Console::time_text() {
  int s = static_cast<int>(seconds());
  char buf[16];
  // For example, 45296 seconds give 12 hours, 754 % 60 = 34 minutes and 56 seconds.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
  return buf;
}

void Console::pause(double seconds) {
  refresh();
  if (seconds > 0) driver_->sleep(seconds);
}

void Console::hand_over(const std::function<void()>& fn) {
  refresh();
  driver_->suspend();
  // Takes the terminal back even if fn throws. Marking the screen dirty forces a full redraw, as
  // fn may have written over it without changing the buffer.
  struct TakeBack {
    Console& c;
    ~TakeBack() {
      c.driver_->resume();
      c.dirty_ = true;
      c.refresh();
    }
  } take_back{*this};
  fn();
}

void Console::quit(int status) {
  refresh();
  driver_->exit_program(status);
  std::abort();  // a backend's exit never returns
}

}  // namespace vek
