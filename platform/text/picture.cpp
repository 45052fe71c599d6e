// Display pictures: an optional function part ("@!", "@E", "@Z", "@B",
// "@(", "@X", "@C", "@R") and a template. In number templates 9 # * $ are
// digit places, "," a thousands mark shown only between digits, "." the
// decimal point; a number that does not fit shows asterisks, as on screen.
// A template with "*" places fills the places left of the number with "*"
// (marks included), as cheques print amounts so that nothing can be added
// in front: 18,500 in "**,***,***,***.**" is "********18,500.00".
#include <algorithm>

#include "platform/text/text.h"

namespace vek {
namespace {

struct Picture {
  std::string funcs;
  std::string tmpl;
  bool has(char f) const { return funcs.find(f) != std::string::npos; }
};

Picture split(std::string_view p) {
  Picture r;
  if (!p.empty() && p[0] == '@') {
    size_t sp = p.find(' ');
    r.funcs = upper(p.substr(1, sp == std::string_view::npos ? p.size() - 1 : sp - 1));
    if (sp != std::string_view::npos) r.tmpl = std::string(p.substr(sp + 1));
  } else {
    r.tmpl = std::string(p);
  }
  return r;
}

// The value with exactly `decimals` decimals. Padding with zeros as text
// (rather than rescaling) keeps numbers of 17 or more digits showable.
std::string decimal_text(const Amount& v, int decimals) {
  if (decimals < v.scale()) return v.round(decimals).str();
  std::string t = v.str();
  if (decimals == 0) return t;
  if (v.scale() == 0) t += '.';
  return t + std::string(decimals - v.scale(), '0');
}

bool digit_place(char c) { return c == '9' || c == '#' || c == '*' || c == '$'; }

std::string fill_number(const Amount& v, const std::string& tmpl) {
  size_t point = tmpl.find('.');
  int decimals = 0;
  if (point != std::string::npos)
    for (size_t i = point + 1; i < tmpl.size(); ++i) decimals += digit_place(tmpl[i]);
  std::string text = decimal_text(v.abs(), decimals);
  std::string ipart = text.substr(0, text.find('.'));
  std::string fpart = decimals ? text.substr(text.find('.') + 1) : "";
  bool neg = v.negative() && text.find_first_not_of("0.") != std::string::npos;

  std::string out(tmpl.size(), ' ');
  // Decimal part, left to right.
  if (point != std::string::npos) {
    out[point] = '.';
    size_t k = 0;
    for (size_t i = point + 1; i < tmpl.size(); ++i)
      out[i] = digit_place(tmpl[i]) ? fpart[k++] : tmpl[i];
  }
  // Integer part, right to left; a lone zero shows before the point.
  size_t end = point == std::string::npos ? tmpl.size() : point;
  int k = static_cast<int>(ipart.size()) - 1;
  if (ipart == "0" && decimals > 0 && !(end > 0 && digit_place(tmpl[end - 1]))) k = -1;
  size_t first = end;  // leftmost cell written
  for (size_t i = end; i-- > 0;) {
    char t = tmpl[i];
    if (digit_place(t)) {
      if (k < 0) break;
      out[i] = ipart[k--];
      first = i;
    } else if (t == ',') {
      if (k < 0) break;
      out[i] = ',';
    } else {
      out[i] = t;
      first = i;
    }
  }
  bool overflow = k >= 0;
  if (neg && !overflow) {
    size_t at = first;
    while (at > 0 && out[at - 1] != ' ') --at;  // skip a kept separator
    if (at == 0) overflow = true;
    else out[at - 1] = '-';
  }
  if (overflow) {
    for (size_t i = 0; i < tmpl.size(); ++i)
      out[i] = (tmpl[i] == '.' ) ? '.' : '*';
  } else if (tmpl.find('*') != std::string::npos) {
    for (size_t i = 0; i < end && out[i] == ' '; ++i)
      if (digit_place(tmpl[i]) || tmpl[i] == ',') out[i] = '*';
  }
  return out;
}

}  // namespace

std::string transform(const Amount& v, std::string_view picture) {
  Picture p = split(picture);
  std::string tmpl = p.tmpl;
  if (tmpl.empty()) {
    // Without a template the number shows as STR() would: ten places for
    // the whole part, its own decimals.
    tmpl = std::string(10, '9');
    if (v.scale() > 0) tmpl += "." + std::string(v.scale(), '9');
  }
  if (p.has('Z') && v.is_zero()) return std::string(tmpl.size(), ' ');
  bool paren = p.has('(') && v.negative();
  std::string out = fill_number(paren ? v.abs() : v, tmpl);
  if (paren) {
    size_t f = out.find_first_not_of(' ');
    if (f == std::string::npos || f == 0) out = "(" + out.substr(f == 0 ? 0 : 1) + ")";
    else out = out.substr(0, f - 1) + "(" + out.substr(f) + ")";
  }
  if (p.has('X') && v.negative()) out += " DB";
  if (p.has('C') && v.sign() > 0) out += " CR";
  if (p.has('E')) {
    for (char& c : out) c = c == ',' ? '.' : c == '.' ? ',' : c;
  }
  if (p.has('B')) {
    std::string t = ltrim(out);
    out = padr(t, out.size());
  }
  return out;
}

std::string transform(int64_t v, std::string_view picture) {
  return transform(Amount::of(v), picture);
}

std::string transform(std::string_view s, std::string_view picture) {
  Picture p = split(picture);
  bool up = p.has('!');
  if (p.tmpl.empty()) return up ? upper(s) : std::string(s);
  std::string out;
  size_t k = 0;
  for (char t : p.tmpl) {
    switch (t) {
      case '!': {
        char c = k < s.size() ? s[k] : ' ';
        ++k;
        out += upper(std::string_view(&c, 1));
        break;
      }
      case 'X': case '9': case 'A': case 'N': case '#': case 'L': case 'Y': case '*': case '$': {
        char c = k < s.size() ? s[k] : ' ';
        ++k;
        out += up ? upper(std::string_view(&c, 1))[0] : c;
        break;
      }
      default:
        out += t;  // a literal of the template stands in its place
        if (!p.has('R')) ++k;
    }
  }
  return out;
}

std::string str_int(int64_t v, int width) {
  std::string s = std::to_string(v);
  if (s.size() > static_cast<size_t>(width)) return std::string(width, '*');
  return padl(s, width);
}

std::string strzero(int64_t v, int width) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  size_t room = width - (v < 0 ? 1 : 0);
  if (width <= 0 || digits.size() > room) return std::string(std::max(width, 0), '*');
  return (v < 0 ? "-" : "") + padl(digits, room, '0');
}

}  // namespace vek
