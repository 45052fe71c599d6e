// Field prompts (GET/READ). Each field keeps a text buffer of its picture's
// width while it is edited; leaving it turns the buffer back into a value,
// which is stored only when the buffer changed and then checked.
#include <algorithm>

#include "platform/console/internal.h"

namespace vek {

// Runs a form of editable fields: add() ties a caller's variable to a screen position and a
// picture, and Console::read copies the variables into text buffers, sends keys to the active one
// and writes it back when the cursor leaves. make() takes the picture apart, shown() and store()
// convert between variable and buffer, and Edit holds the cursor and buffer state of one field
// during a read. Fields keep pointers to the variables, not copies, so a variable must outlive its
// reads. The pointer set must match the kind, since the conversions follow it unchecked.
struct Fields::Field::Impl {
  enum class Kind { Text, Number, Date, Logic };
  Kind kind = Kind::Text;
  int row = 0, col = 0;
  std::string* text = nullptr;
  Amount* amount = nullptr;
  Date* date = nullptr;
  bool* logic = nullptr;
  std::string picture;  // as given, for showing numbers
  std::string tmpl;     // template part; empty means any character everywhere
  bool upper = false, clear_first = false;
  int show = 0;  // columns shown (@S), 0 for the whole width
  int decimals = 0;
  Attr active = 0x70, inactive = 0x70;
  std::function<bool()> check;
};

Fields::Field::Field(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Fields::Field::~Field() = default;
Fields::Fields() = default;
Fields::~Fields() = default;

// The check takes no argument: it runs after the new value is stored, so it looks at the variable
// itself.
Fields::Field& Fields::Field::valid(std::function<bool()> check) {
  impl_->check = std::move(check);
  return *this;
}

Fields::Field& Fields::Field::range(const Amount& lo, const Amount& hi) {
  if (impl_->kind != Impl::Kind::Number) throw std::logic_error("range of numbers on a field that is not a number");
  Amount* v = impl_->amount;
  // Both bounds are inclusive and copied, while the variable is reached by pointer, so the check
  // sees what store() has just written. It shares one slot with valid(), so the later call
  // replaces the earlier.
  impl_->check = [v, lo, hi] { return lo <= *v && *v <= hi; };
  return *this;
}

Fields::Field& Fields::Field::range(const Date& lo, const Date& hi) {
  if (impl_->kind != Impl::Kind::Date) throw std::logic_error("range of dates on a field that is not a date");
  Date* v = impl_->date;
  impl_->check = [v, lo, hi] { return lo <= *v && *v <= hi; };
  return *this;
}

namespace {

using Impl = Fields::Field::Impl;
using Kind = Impl::Kind;

std::unique_ptr<Impl> make(int row, double col, std::string_view picture) {
  auto f = std::make_unique<Impl>();
  f->row = row;
  f->col = static_cast<int>(col);
  f->picture = std::string(picture);
  std::string_view tmpl = picture;
  if (!picture.empty() && picture[0] == '@') {
    size_t sp = picture.find(' ');
    // For "@KS10 AAA" the space is at 5, so the functions are the four characters "KS10" and the
    // template is "AAA". With no space the whole picture is functions and the template stays
    // empty.
    std::string funcs = upper(picture.substr(1, sp == std::string_view::npos ? std::string_view::npos : sp - 1));
    tmpl = sp == std::string_view::npos ? std::string_view() : picture.substr(sp + 1);
    f->upper = funcs.find('!') != std::string::npos;
    f->clear_first = funcs.find('K') != std::string::npos;
    size_t s = funcs.find('S');
    // atoi stops at the first character that is not a digit, so "S10!" gives 10, and an S with no
    // number gives 0, the whole width.
    if (s != std::string::npos) f->show = std::atoi(funcs.c_str() + s + 1);
  }
  f->tmpl = std::string(tmpl);
  // Counts digit positions after the first point: "999,999.99" gives 2, a template without a point
  // 0. store() refuses numbers with more decimals than this.
  size_t point = f->tmpl.find('.');
  if (point != std::string::npos)
    for (size_t i = point + 1; i < f->tmpl.size(); ++i)
      f->decimals += std::string_view("9#*$").find(f->tmpl[i]) != std::string_view::npos;
  // Colours are fixed when the field is added; changing the console's colours afterwards does not
  // reach it.
  if (Console* c = detail::current_console()) {
    f->active = c->enhanced_attr();
    f->inactive = c->unselected_attr();
  }
  return f;
}

// The buffer a field shows for its variable's present value.
std::string shown(const Impl& f) {
  switch (f.kind) {
    case Kind::Text: {
      std::string s = f.tmpl.empty() ? *f.text : transform(*f.text, f.tmpl);
      return f.upper ? upper(s) : s;
    }
    case Kind::Number: return transform(*f.amount, f.picture);
    // The blank form has ten characters, as many as the 99/99/9999 mask that tmpl_at() indexes, so
    // an empty date can be typed into at the same positions.
    case Kind::Date: return f.date->empty() ? std::string("  /  /    ") : f.date->dmy();
    case Kind::Logic: return *f.logic ? "S" : "N";
  }
  return {};
}

// Reads the buffer back into the variable; false when it cannot be read.
bool store(const Impl& f, const std::string& buf) {
  switch (f.kind) {
    // A buffer shorter than the variable replaces only its start: "ABCDEFGH" edited through a
    // buffer "XYZ" becomes "XYZDEFGH".
    case Kind::Text:
      *f.text = buf.size() < f.text->size() ? buf + f.text->substr(buf.size()) : buf;
      return true;
    case Kind::Number: {
      // Grouping commas and padding go before parsing, so " 1,234.50" is read as "1234.50". Every
      // refusal below comes before the assignment, which leaves the variable with its old value.
      std::string t;
      for (char ch : buf)
        if (ch != ',' && ch != ' ') t += ch;
      Amount v;
      try {
        v = Amount::parse(t);
        if (v.round(f.decimals) != v) return false;  // more decimals than the picture
        v = v.round(f.decimals);
      } catch (const std::exception&) {
        return false;
      }
      if (transform(v, f.picture).find('*') != std::string::npos) return false;  // too wide
      *f.amount = v;
      return true;
    }
    case Kind::Date: {
      // A cleared date is tested before parsing, because an empty result from parse_dmy() is taken
      // as a failure.
      if (trim(buf) == "/  /") {
        *f.date = Date();
        return true;
      }
      Date d = Date::parse_dmy(buf);
      if (d.empty()) return false;
      *f.date = d;
      return true;
    }
    case Kind::Logic:
      *f.logic = buf == "S";
      return true;
  }
  return false;
}

// Bytes from 0x80 up all count as letters, so accented letters of the code page are taken, and its
// symbols with them.
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The character a position takes for a typed byte, or 0 to refuse it.
char accept(const Impl& f, char t, unsigned char ch) {
  auto up = [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
  // The template character is ignored for numbers; whether the typed text makes a number that fits
  // is left to store().
  if (f.kind == Kind::Number)
    return is_digit(ch) || ch == '-' || ch == '.' || ch == ',' || ch == ' ' ? static_cast<char>(ch) : 0;
  // Several letters stand for yes or no, but the buffer receives only S or N, the forms that
  // shown() produces and store() compares with.
  if (f.kind == Kind::Logic) {
    if (std::string_view("SsYyTt").find(static_cast<char>(ch)) != std::string_view::npos) return 'S';
    if (std::string_view("NnFf").find(static_cast<char>(ch)) != std::string_view::npos) return 'N';
    return 0;
  }
  char out = static_cast<char>(ch);
  switch (t) {
    case '9': case '*': case '$': if (!is_digit(ch)) return 0; break;
    case '#': if (!is_digit(ch) && ch != ' ' && ch != '+' && ch != '-') return 0; break;
    case 'A': if (!is_letter(ch)) return 0; break;
    case 'N': if (!is_letter(ch) && !is_digit(ch)) return 0; break;
    case '!': out = up(ch); break;
    case 'L': if (std::string_view("TtFfYyNn").find(out) == std::string_view::npos) return 0; out = up(ch); break;
    case 'Y': if (std::string_view("YyNn").find(out) == std::string_view::npos) return 0; out = up(ch); break;
    default: break;  // X and the free positions
  }
  return f.upper ? up(static_cast<unsigned char>(out)) : out;
}

// One field while the read runs.
struct Edit {
  Impl* f = nullptr;
  std::string buf, at_entry;
  // pos is an index into buf; offset is the index of the first character on screen when the field
  // is wider than its shown part.
  int pos = 0, offset = 0;
  bool fresh = true;     // no key handled since the field was entered
  bool type_out = false;  // the last position was typed; the cursor cannot go on

  int width() const { return static_cast<int>(buf.size()); }
  char tmpl_at(int i) const {
    // Numbers and logic values report X everywhere, so even the decimal point of a number can be
    // typed over. Only dates and text with a template have fixed positions.
    if (f->kind != Kind::Text || f->tmpl.empty()) return f->kind == Kind::Date ? "99/99/9999"[i] : 'X';
    return i < static_cast<int>(f->tmpl.size()) ? f->tmpl[i] : 'X';
  }
  bool editable(int i) const {
    // The range test must come first: it keeps tmpl_at() from indexing the date mask out of
    // bounds.
    return i >= 0 && i < width() && std::string_view("9#!XANLY*$").find(tmpl_at(i)) != std::string_view::npos;
  }
  int next(int i) const {
    for (int k = i + 1; k < width(); ++k)
      if (editable(k)) return k;
    return -1;
  }
  int prev(int i) const {
    for (int k = i - 1; k >= 0; --k)
      if (editable(k)) return k;
    return -1;
  }
  // With no editable position this falls back to 0, so pos is a valid column though typing there
  // does nothing.
  int first() const { return editable(0) ? 0 : std::max(next(0), 0); }
  int last() const {
    int k = prev(width());
    return k < 0 ? 0 : k;
  }

  void enter() {
    at_entry = buf;
    pos = first();
    offset = 0;
    fresh = true;
    type_out = false;
  }
  void delete_at(int i) {
    if (!editable(i)) return;
    // Characters move left through editable positions only, so literals stay put: deleting at 0 in
    // "12/34/5678" gives "23/45/678 ".
    int k = i;
    for (int n = next(k); n >= 0; k = n, n = next(n)) buf[k] = buf[n];
    buf[k] = ' ';
  }
  void insert_at(int i, char ch) {
    // Works from the right end so that no character is overwritten before it has moved; the last
    // one drops out. Inserting 9 at 0 in "12/34/5678" gives "91/23/4567".
    int k = last();
    for (int p = prev(k); k > i && p >= 0; k = p, p = prev(p)) buf[k] = buf[p];
    buf[i] = ch;
  }
  void blank() {
    for (int i = 0; i < width(); ++i)
      if (editable(i)) buf[i] = ' ';
    pos = first();
  }
  void type(Console& c, unsigned char ch) {
    if (!editable(pos) || type_out) return;
    char put = accept(*f, tmpl_at(pos), ch);
    if (!put) return;
    // Clearing waits until the key is accepted, so a refused key does not wipe the value. Typing 7
    // into a fresh "  12.50" leaves 7 and six spaces, which store() reads as 7.
    if (fresh && (f->clear_first || f->kind == Kind::Number)) blank();
    if (c.insert_mode()) insert_at(pos, put);
    else buf[pos] = put;
    int n = next(pos);
    if (n >= 0) pos = n;
    else type_out = true;
  }
  void end() {
    // Goes just past the last non-blank: in "AB   " to index 2. In a full "ABCDE" it stays on 4
    // and sets type_out, as if E had just been typed.
    int k = width() - 1;
    while (k >= 0 && (!editable(k) || buf[k] == ' ')) --k;
    int n = k < 0 ? first() : next(k);
    pos = n >= 0 ? n : last();
    type_out = n < 0 && k >= 0 && buf[k] != ' ';
  }
  // Edits with one key; keys that are not editing keys do nothing.
  void key(Console& c, int k) {
    switch (k) {
      // While type_out is set the cursor counts as standing after the last character, so the first
      // Left only clears the flag and stays on that character.
      case key::Left: if (prev(pos) >= 0 && !type_out) pos = prev(pos); type_out = false; break;
      case key::Right: if (next(pos) >= 0) pos = next(pos); break;
      case key::Home: pos = first(); type_out = false; break;
      case key::End: end(); break;
      case key::Backspace:
        // The character just typed lies under the cursor here, not to its left, so it is deleted
        // in place.
        if (type_out) {
          delete_at(pos);
          type_out = false;
        } else if (prev(pos) >= 0) {
          pos = prev(pos);
          delete_at(pos);
        }
        break;
      case key::Del: delete_at(pos); type_out = false; break;
      case key::Ins:
        c.set_insert_mode(!c.insert_mode());
        // Insert mode belongs to the console and carries over to the next field; a hidden cursor
        // is left hidden.
        if (c.cursor_shape() != CursorShape::Off)
          c.set_cursor_shape(c.insert_mode() ? CursorShape::Insert : CursorShape::Normal);
        return;  // a mode change keeps a fresh field fresh
      default:
        if (k >= 32 && k <= 255) type(c, static_cast<unsigned char>(k));
        break;
    }
    // Even a key that did nothing ends the fresh state, so a digit after it edits the number
    // instead of replacing it.
    fresh = false;
  }
  void draw(Console& c, bool active) {
    int show = f->show > 0 ? std::min(f->show, width()) : width();
    if (pos < offset) offset = pos;
    // Scrolls just enough to show the cursor: with 10 columns shown and pos 12, offset becomes 3
    // and columns 3 to 12 are visible.
    if (pos >= offset + show) offset = pos - show + 1;
    if (!active) offset = 0;
    c.put(f->row, f->col, std::string_view(buf).substr(offset, show), active ? f->active : f->inactive);
    if (active) c.set_pos(f->row, f->col + pos - offset);
  }
  // Stores a changed buffer and runs the check; false keeps the cursor here.
  // A buffer that cannot be read stays as typed, to be mended; after a
  // refused check the field shows the stored value from its start, and
  // that value, differing from the one found on entry, is checked again.
  bool leave() {
    // An untouched field is neither stored nor checked, so the cursor can pass through one whose
    // existing value would fail its check.
    if (buf != at_entry) {
      if (!store(*f, buf)) return false;
      if (f->check && !f->check()) {
        buf = shown(*f);
        pos = first();
        fresh = true;
        type_out = false;
        return false;
      }
    }
    buf = shown(*f);
    return true;
  }
};

}  // namespace

namespace {
Fields::Field& append(std::vector<std::unique_ptr<Fields::Field>>& list, std::unique_ptr<Impl> f) {
  // Each field is allocated on its own, so the returned reference stays valid when the list grows.
  list.push_back(std::make_unique<Fields::Field>(std::move(f)));
  return *list.back();
}
}  // namespace

Fields::Field& Fields::add(int row, double col, std::string& var, std::string_view picture) {
  auto f = make(row, col, picture);
  // Text is the default kind, so this overload sets only the pointer.
  f->text = &var;
  return append(fields_, std::move(f));
}

Fields::Field& Fields::add(int row, double col, Amount& var, std::string_view picture) {
  auto f = make(row, col, picture);
  f->kind = Kind::Number;
  f->amount = &var;
  return append(fields_, std::move(f));
}

Fields::Field& Fields::add(int row, double col, Date& var, std::string_view picture) {
  auto f = make(row, col, picture);
  f->kind = Kind::Date;
  f->date = &var;
  return append(fields_, std::move(f));
}

Fields::Field& Fields::add(int row, double col, bool& var, std::string_view picture) {
  auto f = make(row, col, picture);
  f->kind = Kind::Logic;
  f->logic = &var;
  return append(fields_, std::move(f));
}

bool Console::read(Fields& fields, size_t start) {
  std::vector<Edit> edits;
  std::vector<std::string> before;
  for (auto& fp : fields.fields_) {
    Edit e;
    e.f = fp->impl_.get();
    e.buf = shown(*e.f);
    before.push_back(e.buf);
    e.draw(*this, false);
    edits.push_back(std::move(e));
  }
  if (edits.empty()) return false;
  const CursorShape shape = cursor_shape();
  const int last = static_cast<int>(edits.size()) - 1;
  // start counts from 0 and is held to the last field: 7 with three fields begins at index 2.
  int i = std::min(static_cast<int>(start), last);
  edits[i].enter();
  for (bool done = false; !done;) {
    Edit& e = edits[i];
    e.draw(*this, true);
    int k = wait_key_hot();
    int to = i;
    switch (k) {
      // A refused leave() goes round the loop again in the same field. Enter on the last field
      // ends the read, while Down there and Up on the first re-enter the same field; PgDn ends
      // from any field. Esc has no case and changes no text.
      case key::Enter:
        if (!e.leave()) continue;
        if (i == last) done = true;
        else to = i + 1;
        break;
      case key::Down:
        if (!e.leave()) continue;
        to = std::min(i + 1, last);
        break;
      case key::Up:
        if (!e.leave()) continue;
        to = std::max(i - 1, 0);
        break;
      case key::PgDn:
        if (!e.leave()) continue;
        done = true;
        break;
      default:
        e.key(*this, k);
        continue;
    }
    e.draw(*this, false);
    i = to;
    // Runs even when the field is the same one, so the stored value becomes the new baseline and a
    // number is fresh again.
    if (!done) edits[i].enter();
  }
  // Ins may have changed the cursor shape during the read.
  set_cursor_shape(shape);
  bool updated = false;
  // Compares displayed forms with those at the start, so a value changed and then changed back
  // does not count as an update.
  for (size_t n = 0; n < edits.size(); ++n) updated |= shown(*edits[n].f) != before[n];
  return updated;
}

}  // namespace vek
