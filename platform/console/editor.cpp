// The scrolling text editor. The text is a list of lines; the cursor may
// stand past a line's end (typing there fills the gap with blanks), and the
// window follows the cursor both ways.
#include <algorithm>

#include "platform/console/internal.h"

namespace vek {

// All four edges belong to the window: top 5 and bottom 14 give ten rows.
Editor::Editor(int top, int left, int bottom, int right)
    : top_(top), left_(left), bottom_(bottom), right_(right) {}

void Editor::set_text(std::string_view s) {
  lines_.clear();
  std::string cur;
  // Runs one step past the end so that the last line is stored too. Empty text therefore gives one
  // empty line, and the rest of the editor relies on lines_ having at least one.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines_.push_back(std::move(cur));
      // A moved-from string has an unspecified value, so it is emptied before reuse.
      cur.clear();
    } else if (s[i] == '\t') {
      // With tab size 4, a tab at column 5 adds 3 blanks and one at column 4 adds 4. The size must
      // be above zero and set before the text is loaded.
      cur.append(static_cast<size_t>(tab_size_ - static_cast<int>(cur.size()) % tab_size_), ' ');
    } else {
      cur += s[i];
    }
  }
  line_ = column_ = top_line_ = left_col_ = 0;
  modified_ = false;
}

std::string Editor::text(std::string_view eol) const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Line ends go between lines only. Text that ended in a line end has an empty last line, so it
    // gets its line end back.
    if (i) out += eol;
    out += lines_[i];
  }
  return out;
}

// Brings the line into range and scrolls just far enough to show the cursor. The column has no
// upper bound, as it may lie past the line's end. With width 10 and left_col_ 0, column 12 moves
// left_col_ to 3.
void Editor::follow_cursor() {
  const int height = bottom_ - top_ + 1, width = right_ - left_ + 1;
  line_ = std::clamp(line_, 0, line_count() - 1);
  column_ = std::max(column_, 0);
  if (line_ < top_line_) top_line_ = line_;
  if (line_ >= top_line_ + height) top_line_ = line_ - height + 1;
  if (column_ < left_col_) left_col_ = column_;
  if (column_ >= left_col_ + width) left_col_ = column_ - width + 1;
}

void Editor::go_to(int line, int column) {
  const int height = bottom_ - top_ + 1;
  line = std::clamp(line, 0, line_count() - 1);
  if (line < top_line_ || line >= top_line_ + height)
    top_line_ = std::max(0, line - std::clamp(window_row(), 0, height - 1));
  line_ = line;
  column_ = std::max(column, 0);
  follow_cursor();
}

void Editor::draw(Console& c) const {
  const int width = right_ - left_ + 1;
  for (int r = 0; r <= bottom_ - top_; ++r) {
    int i = top_line_ + r;
    // substr() throws when it starts past the end, hence the length test; such rows, and those
    // below the text, are drawn blank to wipe what stood there.
    std::string s = i < line_count() && left_col_ < static_cast<int>(lines_[i].size())
                        ? lines_[i].substr(static_cast<size_t>(left_col_), static_cast<size_t>(width))
                        : std::string();
    c.put(top_ + r, left_, padr(s, static_cast<size_t>(width)), attr_);
  }
}

int Editor::edit(Console& c, const Hook& hook) {
  attr_ = c.standard_attr();
  if (hook) hook(*this, Event::Start, 0);
  for (;;) {
    follow_cursor();
    draw(c);
    c.set_pos(top_ + window_row(), left_ + window_col());
    if (hook) {
      hook(*this, Event::Idle, 0);
      // The hook may have written status text, which moves the cursor, so it is put back before
      // the wait.
      c.set_pos(top_ + window_row(), left_ + window_col());
    }
    int k = c.wait_key_hot();
    Action a = hook ? hook(*this, Event::Key, k) : Action::Default;
    if (a == Action::Exit) return k;
    if (a == Action::Ignore) continue;
    // Tested after the hook, which can thus answer Ignore to keep Esc or Ctrl+W from ending the
    // pass.
    if (k == key::Esc || k == key::CtrlW) return k;
    if (handle(c, k)) modified_ = true;
  }
}

namespace {
// Positions past the end count as blank, like the gap a cursor there stands in.
bool blank(const std::string& s, int i) { return i >= static_cast<int>(s.size()) || s[i] == ' '; }
}  // namespace

// Skips blanks, then the word before them: in "one two", column 6 goes to 4 and column 4 to 0. It
// stays on its line, and a cursor past the end starts from the end.
void Editor::word_left() {
  const std::string& s = lines_[line_];
  int i = std::min(column_, static_cast<int>(s.size()));
  while (i > 0 && blank(s, i - 1)) --i;
  while (i > 0 && !blank(s, i - 1)) --i;
  column_ = i;
}

void Editor::word_right() {
  const std::string& s = lines_[line_];
  int i = column_, n = static_cast<int>(s.size());
  while (i < n && !blank(s, i)) ++i;
  while (i < n && blank(s, i)) ++i;
  column_ = i;
}

void Editor::delete_word_right() {
  std::string& s = lines_[line_];
  int from = column_, i = column_, n = static_cast<int>(s.size());
  // Nothing lies to the right here, and the next line is not joined.
  if (from >= n) return;
  while (i < n && !blank(s, i)) ++i;
  while (i < n && blank(s, i)) ++i;
  s.erase(static_cast<size_t>(from), static_cast<size_t>(i - from));
}

void Editor::type_char(unsigned char ch, bool insert) {
  std::string& s = lines_[line_];
  const int n = static_cast<int>(s.size());
  const bool grows = insert || column_ >= n;
  // Overwriting inside a line adds nothing, so it still works on a line already at or over the
  // limit.
  if (grows && std::max(n, column_) >= line_length_) return;  // the line would pass the limit
  if (column_ > n) s.append(static_cast<size_t>(column_ - n), ' ');
  if (insert || column_ >= static_cast<int>(s.size()))
    s.insert(s.begin() + column_, static_cast<char>(ch));
  else
    s[static_cast<size_t>(column_)] = static_cast<char>(ch);
  ++column_;
}

void Editor::new_line() {
  std::string& s = lines_[line_];
  // Copied out first, because inserting into lines_ can move the strings and invalidate s.
  std::string rest = column_ < static_cast<int>(s.size()) ? s.substr(static_cast<size_t>(column_)) : "";
  if (column_ < static_cast<int>(s.size())) s.erase(static_cast<size_t>(column_));
  lines_.insert(lines_.begin() + line_ + 1, rest);
  ++line_;
  column_ = 0;
}

void Editor::delete_char() {
  std::string& s = lines_[line_];
  if (column_ < static_cast<int>(s.size())) {
    s.erase(static_cast<size_t>(column_), 1);
  } else if (line_ + 1 < line_count()) {
    // Pads the line when the cursor stands past its end, so that the next line joins at the
    // cursor.
    s.resize(static_cast<size_t>(column_), ' ');
    s += lines_[line_ + 1];
    lines_.erase(lines_.begin() + line_ + 1);
  }
}

void Editor::backspace() {
  if (column_ > 0) {
    --column_;
    if (column_ < static_cast<int>(lines_[line_].size())) lines_[line_].erase(static_cast<size_t>(column_), 1);
  } else if (line_ > 0) {
    --line_;
    // Taken before the lines are joined, so the cursor lands on the seam.
    column_ = static_cast<int>(lines_[line_].size());
    lines_[line_] += lines_[line_ + 1];
    lines_.erase(lines_.begin() + line_ + 1);
  }
}

bool Editor::handle(Console& c, int k) {
  const int height = bottom_ - top_ + 1;
  const int at = line_;
  const std::string before = editable_ ? lines_[line_] : std::string();
  const int count_before = line_count();
  switch (k) {
    case key::Up: --line_; break;
    case key::Down: if (line_ + 1 < line_count()) ++line_; break;
    case key::Left: if (column_ > 0) --column_; break;
    case key::Right: if (column_ + 1 < std::max(line_length_, static_cast<int>(lines_[line_].size()))) ++column_; break;
    case key::Home: column_ = 0; break;
    case key::End: column_ = static_cast<int>(lines_[line_].size()); break;
    case key::PgUp: line_ -= height; top_line_ = std::max(0, top_line_ - height); break;
    case key::PgDn:
      line_ = std::min(line_ + height, line_count() - 1);
      top_line_ = std::max(0, std::min(top_line_ + height, line_count() - height));
      break;
    case key::CtrlHome: line_ = top_line_; column_ = 0; break;
    case key::CtrlPgUp: line_ = 0; column_ = 0; break;
    case key::CtrlPgDn: line_ = line_count() - 1; column_ = static_cast<int>(lines_[line_].size()); break;
    case key::CtrlLeft: word_left(); break;
    case key::CtrlRight: word_right(); break;
    case key::Ins:
      c.set_insert_mode(!c.insert_mode());
      // A hidden cursor stays hidden; only the mode changes.
      if (c.cursor_shape() != CursorShape::Off)
        c.set_cursor_shape(c.insert_mode() ? CursorShape::Insert : CursorShape::Normal);
      break;
    default:
      if (!editable_) break;
      switch (k) {
        case key::Enter: new_line(); break;
        case key::Del: delete_char(); break;
        case key::Backspace: backspace(); break;
        case key::Tab:
          // Starting was at -1 forces at least one blank, even on a tab stop. From column 5 with
          // size 4 it types three, ending at 8. An unmoved column means the limit was reached and
          // ends the loop.
          for (int was = -1; was != column_ && (was < 0 || column_ % tab_size_ != 0);) {
            was = column_;
            type_char(' ', true);  // stops when the line reaches its limit
          }
          break;
        case key::CtrlY:
          // The only line is emptied rather than erased, to keep lines_ from becoming empty.
          if (line_count() > 1) lines_.erase(lines_.begin() + line_);
          else lines_[0].clear();
          break;
        case key::CtrlT: delete_word_right(); break;
        default:
          if (k >= 32 && k <= 255) type_char(static_cast<unsigned char>(k), c.insert_mode());
          break;
      }
  }
  follow_cursor();
  if (!editable_) return false;
  // Must precede the comparison below: after the last line is deleted or joined upwards, at is
  // past the end of lines_.
  if (line_count() != count_before) return true;
  // With the line count unchanged, a key can only have touched its own line.
  return lines_[static_cast<size_t>(at)] != before;
}

}  // namespace vek
