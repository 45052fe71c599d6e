// Exact amounts. Every arithmetic step checks for overflow: an amount that
// does not fit is an error the caller sees, never a wrapped value.
#include <cmath>
#include <cstdio>

#include "platform/text/text.h"

namespace vek {
namespace {

using i128 = __int128;

// kPow10[n] is 10 to the n, for n from 0 to 18, the last power of ten that fits in int64_t.
constexpr int64_t kPow10[] = {1,         10,         100,         1000,        10000,
                               100000,    1000000,    10000000,    100000000,   1000000000,
                               10000000000LL, 100000000000LL, 1000000000000LL,
                               10000000000000LL, 100000000000000LL, 1000000000000000LL,
                               10000000000000000LL, 100000000000000000LL,
                               1000000000000000000LL};

// Serves exponents that are the sum of two scales and so may run past the end of kPow10.
i128 pow10_128(int n) {
  i128 r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

// Arithmetic is done in 128 bits and comes back through here, so a result too big for int64_t
// throws instead of wrapping.
int64_t narrow(i128 v) {
  if (v > INT64_MAX || v < INT64_MIN) throw AmountOverflow("importe fuera de rango");
  return static_cast<int64_t>(v);
}

// Quotient of n / d rounded half away from zero.
i128 div_round(i128 n, i128 d) {
  i128 q = n / d, r = n % d;
  if (r < 0) r = -r;
  i128 ad = d < 0 ? -d : d;
  // The sign comes from the operands because q may already be 0: -5 / 10 gives q = 0, r = 5, and
  // must become -1. Likewise -25 / 10 goes from -2 to -3.
  if (2 * r >= ad) q += ((n < 0) != (d < 0)) ? -1 : 1;
  return q;
}

void check_scale(int scale) {
  if (scale < 0 || scale > Amount::kMaxScale) throw AmountOverflow("decimales del importe fuera de rango");
}

}  // namespace

// The value is units / 10^scale, so of(12345, 2) is 123.45. The check keeps the scale within
// 0..kMaxScale, which the kPow10 lookups rely on.
Amount Amount::of(int64_t units, int scale) {
  check_scale(scale);
  Amount a;
  a.units_ = units;
  a.scale_ = scale;
  return a;
}

// The scale is the number of digits typed after the point, trailing zeros included: "-1,234.50"
// gives units -123450 at scale 2. Blank text is zero at scale 0, but a lone "-" or "." is refused.
Amount Amount::parse(std::string_view text) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  bool neg = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  while (i < n && text[i] == ' ') ++i;
  i128 units = 0;
  int scale = 0;
  bool point = false, digits = false;
  for (; i < n; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (point) {
        if (scale == kMaxScale) throw AmountSyntax("too many decimals: " + std::string(text));
        ++scale;
      }
      units = units * 10 + (c - '0');
      // Tested after each digit, so units stays far below the 128-bit limit however long the text
      // is.
      if (units > INT64_MAX) throw AmountOverflow("importe fuera de rango: " + std::string(text));
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == ',' && !point) {
      // Commas are dropped wherever they stand before the point, so "1,5" reads as 15; after the
      // point a comma is a syntax error.
      continue;  // thousands separator as the pictures show it
    } else {
      throw AmountSyntax("not a number: " + std::string(text));
    }
  }
  if (!digits && (point || neg)) throw AmountSyntax("not a number: " + std::string(text));
  return of(static_cast<int64_t>(neg ? -units : units), scale);
}

Amount Amount::from_double(double v, int scale) {
  check_scale(scale);
  char buf[64];
  // With scale 2, 2.675 prints as "2.67500", which then rounds to 2.68.
  std::snprintf(buf, sizeof buf, "%.*f", scale + 3, v);
  // Two steps: the extra digits absorb binary noise (2.675 is 2.67499..),
  // then the named rounding applies.
  Amount wide = parse(buf);
  return wide.round(scale);
}

Amount Amount::round(int decimals) const {
  check_scale(decimals);
  // Adding decimals loses nothing, so rescale() pads with zeros; only dropping them needs
  // div_round: 1.005 to 2 decimals is 1005 / 10, giving 1.01.
  if (decimals >= scale_) return rescale(decimals);
  i128 q = div_round(units_, kPow10[scale_ - decimals]);
  return of(narrow(q), decimals);
}

// Changes the scale without changing the value: 1.50 goes to 1.5 at one decimal, while 1.55 throws
// because a nonzero digit would be lost.
Amount Amount::rescale(int decimals) const {
  check_scale(decimals);
  if (decimals >= scale_) return of(narrow(static_cast<i128>(units_) * kPow10[decimals - scale_]), decimals);
  int64_t d = kPow10[scale_ - decimals];
  if (units_ % d != 0) throw AmountOverflow("el importe pierde decimales con " + std::to_string(decimals) + " decimales");
  return of(units_ / d, decimals);
}

Amount Amount::abs() const {
  return units_ < 0 ? -*this : *this;
}

Amount Amount::operator-() const {
  // INT64_MIN has no positive counterpart in int64_t; abs() and subtraction get this check too, as
  // they negate through here.
  if (units_ == INT64_MIN) throw AmountOverflow("importe fuera de rango");
  return of(-units_, scale_);
}

// Both sides are brought to the larger scale first: 1.5 + 0.25 adds 150 and 25 and returns 175 at
// scale 2.
Amount Amount::operator+(const Amount& o) const {
  int s = scale_ > o.scale_ ? scale_ : o.scale_;
  i128 a = static_cast<i128>(units_) * kPow10[s - scale_];
  i128 b = static_cast<i128>(o.units_) * kPow10[s - o.scale_];
  return of(narrow(a + b), s);
}

Amount Amount::operator-(const Amount& o) const { return *this + (-o); }

Amount Amount::operator*(const Amount& o) const {
  i128 p = static_cast<i128>(units_) * o.units_;
  int s = scale_ + o.scale_;
  // Scales add up in a product (1.25 * 0.5 is 625 at scale 3); digits beyond kMaxScale are rounded
  // off before narrowing.
  if (s > kMaxScale) {
    p = div_round(p, pow10_128(s - kMaxScale));
    s = kMaxScale;
  }
  return of(narrow(p), s);
}

Amount Amount::div(const Amount& o, int decimals) const {
  check_scale(decimals);
  // Dividing by zero answers zero at the requested scale and does not throw.
  if (o.units_ == 0) return of(0, decimals);
  // Scaling both sides first leaves one rounding, at the end: 10.00 / 3 to 2 decimals is 100000 /
  // 300, rounded to 333, or 3.33.
  i128 n = static_cast<i128>(units_) * pow10_128(o.scale_ + decimals);
  i128 d = static_cast<i128>(o.units_) * kPow10[scale_];
  return of(narrow(div_round(n, d)), decimals);
}

// Compares values, not representations: 1.5 and 1.50 are equal. Returns -1, 0 or 1.
int Amount::compare(const Amount& o) const {
  int s = scale_ > o.scale_ ? scale_ : o.scale_;
  i128 a = static_cast<i128>(units_) * kPow10[s - scale_];
  i128 b = static_cast<i128>(o.units_) * kPow10[s - o.scale_];
  return a < b ? -1 : a > b;
}

double Amount::to_double() const { return static_cast<double>(units_) / kPow10[scale_]; }

// Integer division cuts toward zero, so -1.99 gives -1.
int64_t Amount::whole() const { return units_ / kPow10[scale_]; }

std::string Amount::str() const {
  // Widened so that even INT64_MIN can be negated.
  i128 u = units_;
  bool neg = u < 0;
  if (neg) u = -u;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    u /= 10;
  } while (u > 0);
  if (scale_ > 0) {
    // Leaves at least one digit before the point: 5 at scale 2 becomes "005", then "0.05".
    if (digits.size() <= static_cast<size_t>(scale_)) digits.insert(0, scale_ - digits.size() + 1, '0');
    digits.insert(digits.size() - scale_, ".");
  }
  return neg ? "-" + digits : digits;
}

// Right-aligned with blanks; sign and point count toward the width, so 1234.5 at width 8 with 2
// decimals is " 1234.50". Text that is too long throws and is never cut.
std::string Amount::fixed(int width, int decimals) const {
  std::string s = round(decimals).str();
  if (s.size() > static_cast<size_t>(width))
    throw AmountOverflow("el importe " + s + " no cabe en " + std::to_string(width) + " caracteres");
  return std::string(width - s.size(), ' ') + s;
}

}  // namespace vek
