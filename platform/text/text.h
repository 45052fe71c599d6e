// Text as the program holds it: code page 850 bytes, compared byte by byte,
// upper-cased on ASCII letters only; exact amounts; dates; display pictures.
//
// Every string inside VEKTORA is CP850. Source literals are UTF-8 and pass
// once through L("Año") on their way in; only the terminal and test output
// convert back with to_utf8().
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// ---- code page 850 --------------------------------------------------------
std::string L(std::string_view utf8);          // source literal -> CP850
std::string from_utf8(std::string_view utf8);  // unmappable: nearest, else '?'
std::string to_utf8(std::string_view cp850);
char32_t cp850_to_unicode(unsigned char c);
int unicode_to_cp850(char32_t u);              // -1 when it has no equivalent

// ---- strings (byte order, ASCII-only case) ---------------------------------
std::string upper(std::string_view s);
std::string lower(std::string_view s);
std::string rtrim(std::string_view s);
std::string ltrim(std::string_view s);
std::string trim(std::string_view s);
std::string padr(std::string_view s, size_t width, char fill = ' ');  // cut or fill
std::string padl(std::string_view s, size_t width, char fill = ' ');
std::string padc(std::string_view s, size_t width, char fill = ' ');
std::string repl(char c, size_t n);
// Rows of at most `width` bytes, broken at blanks where one falls in the
// row (a longer word is cut); every byte of `s` but the blanks at a break
// is kept: a message is shown whole.
std::vector<std::string> wrap(std::string_view s, size_t width);
int compare_bytes(std::string_view a, std::string_view b);  // <0, 0, >0
// The code comparison rule: a equals b when a begins with b (over b's
// length); every a equals "". Range tests compare over each bound's length.
bool eq_rhs(std::string_view a, std::string_view b);
bool ge_rhs(std::string_view a, std::string_view b);
bool le_rhs(std::string_view a, std::string_view b);
bool between_rhs(std::string_view a, std::string_view lo, std::string_view hi);
bool is_alnum_code(std::string_view s, size_t width);  // letters/digits, exact width

// ---- exact amounts ----------------------------------------------------------
struct AmountOverflow : std::overflow_error {
  using std::overflow_error::overflow_error;
};
struct AmountSyntax : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// A fixed-point decimal: units / 10^scale, in 64 bits. Sums keep the larger
// scale; products are formed in 128 bits. Rounding happens only in round()
// and in the conversions that say so, halves away from zero.
class Amount {
 public:
  static constexpr int kMaxScale = 8;
  constexpr Amount() = default;
  static Amount of(int64_t units, int scale = 0);
  static Amount parse(std::string_view text);       // "-1,234.50", " 12 ", ""=0
  static Amount from_double(double v, int scale);   // rounded; legacy inputs only
  int64_t units() const { return units_; }
  int scale() const { return scale_; }
  bool is_zero() const { return units_ == 0; }
  bool negative() const { return units_ < 0; }
  int sign() const { return units_ < 0 ? -1 : units_ > 0; }

  Amount round(int decimals) const;       // halves away from zero
  Amount rescale(int decimals) const;     // exact, or AmountOverflow on loss
  Amount abs() const;
  Amount operator-() const;
  Amount operator+(const Amount& o) const;
  Amount operator-(const Amount& o) const;
  Amount operator*(const Amount& o) const;  // exact (scales add), checked
  Amount& operator+=(const Amount& o) { return *this = *this + o; }
  Amount& operator-=(const Amount& o) { return *this = *this - o; }
  // Quotient rounded to `decimals`; division by zero gives zero (as the
  // calculator and the statements' percentages expect).
  Amount div(const Amount& o, int decimals) const;
  int compare(const Amount& o) const;
  bool operator==(const Amount& o) const { return compare(o) == 0; }
  bool operator!=(const Amount& o) const { return compare(o) != 0; }
  bool operator<(const Amount& o) const { return compare(o) < 0; }
  bool operator<=(const Amount& o) const { return compare(o) <= 0; }
  bool operator>(const Amount& o) const { return compare(o) > 0; }
  bool operator>=(const Amount& o) const { return compare(o) >= 0; }
  double to_double() const;
  int64_t whole() const;                   // truncated toward zero
  std::string str() const;                 // plain: "-1234.50" at its scale
  // STR(): right-aligned in `width` with `decimals` (rounded); AmountOverflow
  // when it does not fit, for fields and keys that must never hold "****".
  std::string fixed(int width, int decimals) const;

 private:
  int64_t units_ = 0;
  int scale_ = 0;
};

// ---- dates -------------------------------------------------------------------
// A calendar date or the empty date. Shown as dd/mm/yyyy; text given to the
// date conversion is mm/dd/yyyy; keys are the month/day/year text too.
class Date {
 public:
  constexpr Date() = default;                     // the empty date
  static Date ymd(int y, int m, int d);           // invalid -> empty
  static Date parse_mdy(std::string_view mmddyyyy);  // CTOD: "12/31/2026"
  static Date parse_dmy(std::string_view ddmmyyyy);  // as typed on screen
  static Date parse_dtos(std::string_view yyyymmdd); // DBF storage
  bool empty() const { return days_ == 0; }
  int year() const;
  int month() const;
  int day() const;
  int dow() const;                    // 1 Sunday .. 7 Saturday
  Date plus_days(int n) const;
  int operator-(const Date& o) const { return days_ - o.days_; }
  auto operator<=>(const Date&) const = default;
  std::string dmy() const;            // "31/12/2026", blanks when empty
  std::string mdy() const;            // "12/31/2026", blanks when empty
  std::string dtos() const;           // "20261231", 8 blanks when empty
  static int days_in_month(int y, int m);

 private:
  int32_t days_ = 0;  // days from 0000-03-01, plus one; 0 is the empty date
};

// ---- numbers and pictures -------------------------------------------------
std::string str_int(int64_t v, int width);        // STR(n, w): right-aligned, '*' fill on overflow
std::string strzero(int64_t v, int width);        // zero-filled, '*' fill on overflow
// Display pictures ("999,999,999,999.99", "@! ", "@E 999,999.99", "!!!!",
// "XXXX"): numbers overflow to asterisks as the screen shows them.
std::string transform(const Amount& v, std::string_view picture);
std::string transform(std::string_view s, std::string_view picture);
std::string transform(int64_t v, std::string_view picture);

}  // namespace vek
