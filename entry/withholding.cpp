// The withholding checks: exact arithmetic, the accounts each screen checks,
// and the box that asks base and rate.
#include "entry/withholding.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/console/console.h"
#include "shell/helpers.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

const Amount kMaxRate = Amount::of(9999, 2);  // the widest rate the text holds

using Wide = __int128;

// (base x rate - value x divisor) at four decimals, and the divisor: the
// difference is that over the divisor. Products of two-decimal amounts fit
// 128 bits whatever their size.
struct Exact {
  Wide numerator;
  Wide divisor;
};
Exact exact_difference(const Amount& value, const Amount& base, const Amount& rate, RateBase per) {
  const Wide divisor = per == RateBase::Percent ? 100 : 1000;
  const Wide product = Wide(base.round(2).units()) * rate.round(2).units();
  return {product - Wide(value.round(2).units()) * 100 * divisor, divisor};
}

}  // namespace

bool withholding_accepted(const Amount& value, const Amount& base, const Amount& rate, RateBase per) {
  const Exact d = exact_difference(value, base, rate, per);
  const Wide limit = d.divisor * 10000;  // one unit at four decimals, times the divisor
  return d.numerator >= -limit && d.numerator <= limit;
}

Amount withholding_difference(const Amount& value, const Amount& base, const Amount& rate,
                              RateBase per) {
  const Exact d = exact_difference(value, base, rate, per);
  const Wide step = d.divisor * 100;  // to cents
  const Wide magnitude = d.numerator < 0 ? -d.numerator : d.numerator;
  Wide cents = (magnitude + step / 2) / step;
  const Wide most = std::numeric_limits<int64_t>::max();
  if (cents > most) cents = most;
  return Amount::of(static_cast<int64_t>(d.numerator < 0 ? -cents : cents), 2);
}

std::optional<std::string> rate_text(const Amount& rate) {
  if (rate.negative() || rate > kMaxRate || rate.round(2) != rate) return std::nullopt;
  std::string text = rate.fixed(5, 2);  // " 5.50", "19.00"
  for (char& ch : text)
    if (ch == ' ') ch = '0';
  return text;
}

bool left_out(std::string_view rate_text) { return rate_text == kLeftOut; }

std::optional<Amount> posted_rate(std::string_view rate_text) {
  const std::string text = trim(std::string(rate_text));
  if (text.empty() || left_out(rate_text)) return std::nullopt;
  for (char ch : text)
    if (!(ch >= '0' && ch <= '9') && ch != '.') return std::nullopt;
  return Amount::parse(text);
}

RateBase rate_base(std::string_view account) {
  return account.substr(0, 4) == "2368" ? RateBase::PerMille : RateBase::Percent;
}

namespace {

// base x rate / divisor rounded to `decimals`, halves away from zero, in
// 128 bits: a base of any width times a rate of four digits fits.
Amount product_over(const Amount& base, const Amount& rate, RateBase per, int decimals) {
  const Wide divisor = per == RateBase::Percent ? 100 : 1000;
  const Amount b = base.rescale(std::max(base.scale(), 2)), r = rate.round(2).rescale(2);
  // units of the product are at b.scale() + 2 decimals; bring them to `decimals`.
  Wide step = divisor;
  for (int i = 0; i < b.scale() + 2 - decimals; ++i) step *= 10;
  const Wide product = Wide(b.units()) * r.units();
  const Wide magnitude = product < 0 ? -product : product;
  const Wide q = (magnitude + step / 2) / step;
  if (q > std::numeric_limits<int64_t>::max()) throw AmountOverflow("base x tarifa");
  return Amount::of(static_cast<int64_t>(product < 0 ? -q : q), decimals);
}

}  // namespace

Amount expected_withholding(const Amount& base, const Amount& rate, RateBase per) {
  return product_over(base, rate, per, 0);
}

Amount withheld_value(const Amount& base, const Amount& rate, RateBase per) {
  return product_over(base, rate, per, 2);
}

}  // namespace vek::entry

namespace vek {
namespace {

using entry::RateBase;

void notice(std::string_view line1, std::string_view line2) {
  Console& c = con();
  c.say(18, 62, line1);
  c.say(19, 62, line2);
  MUSI();
}

// Asks until base and rate give VALOR within one unit and the rate has a
// stored text; leaves them in RTE and RTEP.
void check(RateBase per) {
  State& s = st();
  Console& c = con();
  Amount base = s.RTEANT;
  Amount rate;  // starts at 0 in every check
  size_t start = 0;  // after a refusal, the rate: what the operator retypes
  for (;;) {
    // The base's 18 columns fit inside the box only from column 61.
    s.FIL1 = 14, s.COL1 = 60, s.FIL2 = 20, s.COL2 = 79;
    CUADRO();
    c.set_colour(s.COLOD);
    c.say(15, 62, L("Retención Base:"));
    c.say(17, 62, "Porcentaje:");
    Fields f;
    f.add(16, 61, base, s.DIGM).range(Amount(), Amount::parse("999999999999.99"));
    f.add(17, 73, rate, "999.99").range(Amount(), Amount::parse("999.99"));
    c.read(f, start);
    start = 1;
    if (!entry::withholding_accepted(s.VALOR, base, rate, per)) {
      const Amount diff = entry::withholding_difference(s.VALOR, base, rate, per);
      notice("Error diferencia", "$ " + transform(diff, "999,999,999.99"));
      continue;
    }
    std::optional<std::string> text = entry::rate_text(rate);
    if (!text) {
      // A rate of 100 or more has no five-character text; the reports
      // would drop the line, so it is not taken.
      notice("Tasa no admitida", L("máximo 99.99    "));
      continue;
    }
    s.RTE = base;
    s.RTEP = *text;
    s.RTEANT = base;
    c.set_colour(s.CASEO);
    return;
  }
}

}  // namespace

void RETEFTE() { check(RateBase::Percent); }

void RETEFTE1() { check(RateBase::PerMille); }

void withholding_check(entry::CheckScreen screen) {
  State& s = st();
  s.RTE = Amount();
  s.RTEP = std::string(5, ' ');
  const entry::Check which = catalog::withholding_check(screen, s.CODIGO);
  if (which == entry::Check::None) return;
  ScreenArea under = con().save(14, 60, 20, 79);
  switch (which) {
    case entry::Check::Percent:
      RETEFTE();
      break;
    case entry::Check::PerMille:
      RETEFTE1();
      break;
    case entry::Check::None:
      break;
  }
  con().restore(under);
}

}  // namespace vek
