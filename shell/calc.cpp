// The pop-up calculator. The total and the entry are text (HOP1, HOP2) that
// live for the whole run, so the total survives between calls. An operation
// takes the operator shown (HSIG) to the total and the entry:
//
//   total 0, entry "5", key "+"  -> total 5    (the key becomes the operator)
//   total 5, entry "3", key "*"  -> total 15
//
// Arithmetic is exact: one rounding to 4 decimals, halves away from zero.
#include <optional>

#include "platform/console/console.h"
#include "shell/helpers_internal.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek {
namespace {

constexpr int kTotalDecimals = 4;
constexpr int kTotalWidth = 17;
constexpr size_t kEntryMax = 20;
constexpr const char* kDisplay = "99,999,999,999,999.99";
constexpr int64_t kDisplayLimit = 100'000'000'000'000;  // 14 whole digits

// The window's own image and the screen under it while it is up.
struct Window {
  ScreenArea under;
  ScreenArea image;
};
Window& window() {
  static Window w;
  return w;
}

bool blank(const std::string& s) { return trim(s).empty(); }

// The number a text starts with, as the runtime's VAL read it: digits, one
// point, more digits; anything after is ignored. Decimals beyond the amount
// type's range are rounded. nullopt when the integer part does not fit.
std::optional<Amount> number_of(std::string_view text) {
  std::string t = trim(text);
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
  size_t start = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  std::string whole = t.substr(start, i - start);
  std::string frac;
  if (i < t.size() && t[i] == '.') {
    size_t f = ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    frac = t.substr(f, i - f);
  }
  try {
    Amount a = Amount::parse((whole.empty() ? "0" : whole) + "." + frac.substr(0, Amount::kMaxScale));
    if (frac.size() > Amount::kMaxScale && frac[Amount::kMaxScale] >= '5')
      a += Amount::of(1, Amount::kMaxScale);  // halves away from zero: the sign comes after
    return neg ? -a : a;
  } catch (const AmountOverflow&) {
    return std::nullopt;
  }
}

// a * b / 10^shift rounded once to `decimals`; the product is formed whole.
Amount product(const Amount& a, const Amount& b, int shift, int decimals) {
  __int128 p = static_cast<__int128>(a.units()) * b.units();
  int scale = a.scale() + b.scale() + shift;
  __int128 d = 1;
  for (int i = decimals; i < scale; ++i) d *= 10;
  __int128 q = p / d, r = p % d;
  if (r < 0) r = -r;
  if (2 * r >= d) q += p < 0 ? -1 : 1;
  if (q > INT64_MAX || q < INT64_MIN) throw AmountOverflow("calculator product out of range");
  return Amount::of(static_cast<int64_t>(q), decimals);
}

// The total after applying `op`; nullopt when it cannot be held.
std::optional<std::string> operate(const std::string& op) {
  const State& s = st();
  std::optional<Amount> t = number_of(s.HOP1), e = number_of(s.HOP2);
  if (!t || !e) return std::nullopt;
  try {
    Amount r = *t;
    if (op == "+") r = *t + *e;
    else if (op == "-") r = *t - *e;
    else if (op == "*") r = product(*t, *e, 0, kTotalDecimals);
    else if (op == "/") r = t->div(*e, kTotalDecimals);  // 0 when the entry is 0
    else if (op == "%") r = product(*t, *e, 2, kTotalDecimals);
    return trim(r.fixed(kTotalWidth, kTotalDecimals));
  } catch (const AmountOverflow&) {
    return std::nullopt;
  }
}

// The key pad cell of a digit: row offset and column offset from HF1, HC1.
struct PadPos {
  int row, col;
};
std::optional<PadPos> pad_cell(char k) {
  static const char* rows[3] = {"789+-", "456*/", "1230%"};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 5; ++i)
      if (rows[r][i] == k) return PadPos{4 + r, 11 + 3 * i};
  return std::nullopt;
}

void draw_frame() {
  Console& c = con();
  const State& s = st();
  const int f = s.HF1, h = s.HC1;
  c.set_colour(s.COLOS);
  c.clear(s.HF1, s.HC1, s.HF2, s.HC2);
  c.box(s.HF1, s.HC1, s.HF2, s.HC2, L("▒"));
  c.say(f + 3, h + 1, std::string(s.HC2 - h - 1, L("─")[0]));
  for (int col : {h + 10, h + 18}) {
    c.say(f + 3, col, L("┬"));
    for (int r = f + 4; r <= f + 6; ++r) c.say(r, col, L("│"));
  }
  c.say(f + 4, h + 1, "cE =");
  c.say(f + 4, h + 5, "Cifra");
  c.say(f + 5, h + 5, "Total");
  c.say(f + 6, h + 5, "Salir");
  c.set_colour(s.COLOD);
  c.say(f + 4, h + 2, "E");
  c.say(f + 5, h + 1, "C");
  c.say(f + 6, h + 1, "F10");
}

// Shows a number under the display picture; one wider than the picture
// shows as asterisks, as the picture does.
void show_number(int row, int col, const std::string& text) {
  std::optional<Amount> v = number_of(text);
  if (v && v->abs() < Amount::of(kDisplayLimit))
    con().say(row, col, *v, kDisplay);
  else
    con().say(row, col, std::string(std::string_view(kDisplay).size(), '*'));
}

void show_values() {
  Console& c = con();
  const State& s = st();
  c.set_colour(s.COLOV);
  show_number(s.HF1 + 1, s.HC1 + 4, s.HOP1);
  show_number(s.HF1 + 2, s.HC1 + 4, s.HOP2);
  c.say(s.HF1 + 2, s.HC1 + 2, s.HSIG);
}

void move_window(int drow, int dcol) {
  State& s = st();
  HVENT1();
  s.HF1 += drow;
  s.HF2 += drow;
  s.HC1 += dcol;
  s.HC2 += dcol;
  HVENT2();
}

void type_digit(char k) {
  State& s = st();
  CALDATOS();
  if (std::optional<PadPos> cell = pad_cell(k)) {
    con().set_colour(s.COLOA);
    con().say(s.HF1 + cell->row, s.HC1 + cell->col, std::string(1, k));
  }
  if (blank(s.HOP2)) s.HOP2.clear();
  if (s.HOP2.size() >= kEntryMax) s.HOP2.resize(kEntryMax - 1);
  s.HOP2 += k;
}

// Applies the operator shown; `next` becomes the operator shown after it.
void apply(const std::string& next) {
  State& s = st();
  std::optional<std::string> total = operate(s.HSIG);
  if (!total) {
    con().tone(440, 2);  // too large for the total: nothing changes
    return;
  }
  s.HOP1 = *total;
  s.HOP2.clear();
  s.HSIG = next;
}

// Handles one key; false when the calculator is to close.
bool handle(int k) {
  State& s = st();
  switch (k) {
    case key::Up:
      if (s.HF1 > 2) move_window(-1, 0);
      return true;
    case key::Down:
      if (s.HF2 < 23) move_window(1, 0);
      return true;
    case key::Left:
      if (s.HC1 > 1) move_window(0, -1);
      return true;
    case key::Right:
      if (s.HC2 < 78) move_window(0, 1);
      return true;
    case key::F10:
      HVENT1();
      return false;
    case key::Backspace:
    case key::CtrlBackspace:
      if (!s.HOP2.empty()) s.HOP2.pop_back();
      return true;
    default:
      break;
  }
  if (k == 'C' || k == 'c') {
    s.HOP1 = "0";
    s.HOP2.clear();
    s.HSIG = "+";
  } else if (k == 'E' || k == 'e') {
    s.HOP2.clear();
  } else if ((k >= '0' && k <= '9') || k == '.') {
    type_digit(static_cast<char>(k));
  } else if (k == '+' || k == '-' || k == '*' || k == '/' || k == '%') {
    if (!blank(s.HOP2)) {
      s.HSIG = std::string(1, static_cast<char>(k));
      apply(s.HSIG);
    }
  } else if (k == '=' || k == '^') {
    if (!blank(s.HOP2)) apply(k == '=' ? "+" : "^");
  }
  return true;
}

}  // namespace

void HVENT1() {
  const State& s = st();
  Window& w = window();
  w.image = con().save(s.HF1, s.HC1, s.HF2, s.HC2);
  con().restore(w.under);
}

void HVENT2() {
  const State& s = st();
  Window& w = window();
  w.under = con().save(s.HF1, s.HC1, s.HF2, s.HC2);
  con().restore(s.HF1, s.HC1, w.image);
}

void CALDATOS() {
  Console& c = con();
  const State& s = st();
  c.set_colour(s.COLOC);
  for (char k : std::string("789+-456*/1230%")) {
    PadPos cell = *pad_cell(k);
    c.say(s.HF1 + cell.row, s.HC1 + cell.col, std::string(1, k));
  }
}

void CALCULA() {
  Console& c = con();
  State& s = st();
  window().under = c.save(s.HF1, s.HC1, s.HF2, s.HC2);
  draw_frame();
  CALDATOS();
  do {
    show_values();
  } while (handle(c.wait_key()));
  helpers::back_to_caseo();
}

}  // namespace vek
