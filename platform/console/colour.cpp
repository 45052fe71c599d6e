// Colour strings and glyphs: the PC text attribute, read from and written
// back to the runtime's letters.
#include <array>

#include "platform/console/console.h"

namespace vek {
namespace {

constexpr std::array<const char*, 8> kLetters = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

struct Half {
  int colour = 0;
  bool plus = false, star = false, inverse = false, blank = false;
};

Half parse_half(std::string_view s) {
  Half h;
  for (char ch : s) {
    switch (ch) {
      case 'B': case 'b': h.colour |= 1; break;
      case 'G': case 'g': h.colour |= 2; break;
      case 'R': case 'r': h.colour |= 4; break;
      case 'W': case 'w': h.colour = 7; break;
      case 'U': case 'u': h.colour |= 1; break;  // underline shows as blue in colour
      case 'I': case 'i': h.inverse = true; break;
      case 'X': case 'x': h.blank = true; break;
      case '+': h.plus = true; break;
      case '*': h.star = true; break;
      default: break;  // N, blanks and anything unknown add nothing
    }
  }
  return h;
}

// The pictures of the control bytes, as the PC character generator drew them.
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

}  // namespace

Attr parse_colour_pair(std::string_view pair) {
  size_t slash = pair.find('/');
  Half fg = parse_half(pair.substr(0, slash));
  Half bg = slash == std::string_view::npos ? Half{} : parse_half(pair.substr(slash + 1));
  int f = fg.colour, b = bg.colour;
  if (fg.inverse || bg.inverse) { f = 0; b = 7; }
  if (fg.blank || bg.blank) f = b;
  int a = (f & 7) | ((b & 7) << 4);
  if (fg.plus) a |= 0x08;
  if (fg.star || bg.star || bg.plus) a |= 0x80;
  return static_cast<Attr>(a);
}

std::string colour_name(Attr a) {
  std::string s = kLetters[a & 7];
  if (a & 0x80) s += '*';
  if (a & 0x08) s += '+';
  s += '/';
  s += kLetters[(a >> 4) & 7];
  return s;
}

std::string frame_chars(Frame f) {
  return f == Frame::Double ? "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA"    // ╔═╗║╝═╚║
                            : "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";  // ┌─┐│┘─└│
}

char32_t screen_glyph(unsigned char c) {
  if (c < 0x20) return kLow[c];
  if (c == 0x7F) return 0x2302;  // ⌂
  // The soft hyphen (the menu's refusal marker) is invisible on terminals;
  // shown, it is a hyphen.
  if (c == 0xF0) return U'-';
  return cp850_to_unicode(c);
}

}  // namespace vek
