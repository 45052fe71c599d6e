/*
 * Spells an amount in pesos and lays it out for printing. VALORES builds the text from its end
 * towards its start: the cents, then the currency, then the non-zero groups of three digits from
 * the units up, spelled by EXTCEM. The finished text goes through split, which makes the two
 * lines, and cheque_lines can later close up a first line that came out too long. Nothing is kept
 * between calls.
 */
#include "documents/amount_words.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vek {
namespace {

constexpr std::array<const char*, 10> kUnits = {
    "", "UN", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
constexpr std::array<const char*, 10> kTeens = {
    "", "ONCE", "DOCE", "TRECE", "CATORCE", "QUINCE", "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
constexpr std::array<const char*, 10> kTens = {
    "", "DIEZ", "VEINTE", "TREINTA", "CUARENTA", "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
constexpr std::array<const char*, 10> kHundreds = {
    "",           "CIENTO",      "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS",
    "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};

// The short scale, from the highest group of the fifteen integer digits.
struct Scale {
  const char* one;
  const char* many;
};
// Entry 4 is the units group and has no name; entry 0 counts 10^12. Five groups match the fifteen
// digits of kLimit, so the two must change together.
constexpr std::array<Scale, 5> kScales = {{
    {"TRILLON", "TRILLONES"}, {"BILLON", "BILLONES"}, {"MILLON", "MILLONES"}, {"MIL", "MIL"}, {"", ""}}};

constexpr int64_t kLimit = 1'000'000'000'000'000;  // 10^15 pesos

std::string fill(size_t pairs) {
  std::string out;
  for (size_t i = 0; i < pairs; ++i) out += "*.";
  return out;
}

std::string three_digits(int v) {
  return std::string{char('0' + v / 100), char('0' + v / 10 % 10), char('0' + v % 10)};
}

// Every blank doubled, then the ends trimmed: how a split first line is
// spread towards the width.
std::string double_blanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == ' ') out += ' ';
  }
  return trim(out);
}

std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> out;
  std::string word;
  for (char c : s) {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

AmountInWords split(const std::string& text, size_t width) {
  AmountInWords out{text, "", ""};
  if (text.size() <= width) {
    out.lin1 = text + fill((width - text.size()) / 2);
    out.lin2 = fill(width / 2);
    return out;
  }
  size_t last_blank = 0;  // 1-based; 0 before any blank
  // Looks for the last blank within the width. If there is none, last_blank stays 0, the first
  // line is empty and the whole text goes to the second.
  for (size_t pos = 1; pos <= width; ++pos)
    if (text[pos - 1] == ' ') last_blank = pos;
  out.lin1 = double_blanks(text.substr(0, last_blank));
  out.lin2 = text.substr(last_blank);
  if (out.lin2.size() < out.lin1.size()) out.lin2 += fill((out.lin1.size() - out.lin2.size()) / 2);
  return out;
}

}  // namespace

std::string EXTCEM(std::string_view digits) {
  if (digits.size() != 3 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    throw AmountSyntax("a group of three digits was expected: \"" + std::string(digits) + "\"");
  const int h = digits[0] - '0', t = digits[1] - '0', u = digits[2] - '0';
  const int v = h * 100 + t * 10 + u;
  if (v == 0) return " ";
  // One hundred must leave here, since kHundreds[1] is CIENTO, the form for 101 to 199.
  if (v == 100) return "CIEN  ";
  std::string w;
  if (h > 0) w = kHundreds[h];
  if (t == 1 && u > 0) return w + " " + kTeens[u] + " ";
  // 035 passes through "TREINTA Y" and ends as "TREINTA Y CINCO ". The trim drops the blank in
  // front when there are no hundreds; the units line below adds its own, so 007 gives " SIETE ".
  if (t > 0) w = trim(w + " " + kTens[t] + (u > 0 ? " Y" : ""));
  if (u > 0) w += std::string(" ") + kUnits[u];
  return w + " ";
}

AmountInWords VALORES(const Amount& amount, size_t width) {
  // Rounded once, here: the cents and the whole pesos come from the same
  // value, so 0.999 is one peso and not "UN" without its currency.
  const Amount cents_value = amount.round(2);
  // Tested after rounding, because 999999999999999.999 only reaches 10^15 once it is rounded.
  if (cents_value.whole() >= kLimit)
    throw AmountOverflow("amount in words: " + amount.str() + " has more than fifteen integer digits");
  std::string text;
  if (cents_value.sign() > 0) {
    const int64_t pesos = cents_value.whole();
    const int cents = int(cents_value.rescale(2).units() % 100);
    if (cents > 0) text = EXTCEM(three_digits(cents)) + (cents == 1 ? "CENT" : "CENTS");
    if (pesos > 0) text = std::string(pesos == 1 ? "PESO MCTE" : "PESOS MCTE") + (cents > 0 ? " Y " : "") + text;
    int64_t rest = pesos;
    // For 35250, group 4 has 250 and puts DOSCIENTOS CINCUENTA before the currency, then group 3
    // has 35 and puts TREINTA Y CINCO MIL before that.
    for (int group = int(kScales.size()) - 1; group >= 0; --group, rest /= 1000) {
      const int v = int(rest % 1000);
      if (v == 0) continue;
      const Scale& scale = kScales[size_t(group)];
      text = trim(EXTCEM(three_digits(v)) + (v == 1 ? scale.one : scale.many)) + " " + text;
    }
  }
  return split(text, width);
}

AmountInWords cheque_lines(const AmountInWords& words, size_t width) {
  if (words.lin1.size() <= width) return words;
  const std::vector<std::string> list = words_of(words.lin1);
  size_t letters = 0;
  for (const std::string& w : list) letters += w.size();
  // Only a split line (one blank a gap within the width) is brought back.
  if (list.size() < 2 || letters + list.size() - 1 > width) return words;
  // The words of 35250.75 at width 52 have 44 letters and 7 gaps in the first line, so extra is 1
  // and only the first gap gets two blanks. The test above ensures a gap to divide by and keeps
  // extra from wrapping below zero.
  const size_t gaps = list.size() - 1;
  const size_t extra = width - letters - gaps;
  AmountInWords out = words;
  out.lin1 = list[0];
  for (size_t i = 1; i < list.size(); ++i) {
    const size_t blanks = 1 + extra / gaps + (i - 1 < extra % gaps ? 1 : 0);
    out.lin1 += std::string(blanks, ' ') + list[i];
  }
  // Cuts the old fill, which was measured against the longer first line; without a '*' the whole
  // line is kept.
  const std::string rest = words.lin2.substr(0, words.lin2.find('*'));
  out.lin2 = rest.size() < width ? rest + fill((width - rest.size()) / 2) : rest;
  return out;
}

}  // namespace vek
