// Code page 850 <-> Unicode. The tables must match what the data files were
// written with; the upper half is the OEM Latin-1 page, the lower half ASCII.
#include <array>
#include <unordered_map>

#include "platform/text/text.h"

namespace vek {
namespace {

// Indexed by the byte minus 0x80, so the order of the entries is the mapping itself: byte 0xA4
// reads kHigh[0x24], which is U+00F1. reverse() is built from this table, so a changed entry
// alters both directions.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The inverse of kHigh, filled on the first call and kept for later ones. The map is never
// deleted, so the reference stays valid even while static objects are destroyed at exit.
const std::unordered_map<char32_t, unsigned char>& reverse() {
  static const auto* map = [] {
    auto* m = new std::unordered_map<char32_t, unsigned char>;
    for (int i = 0; i < 128; ++i) (*m)[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    return m;
  }();
  return *map;
}

// Characters outside the page that have an obvious stand-in, so names taken
// from outside sources keep their meaning (an en dash becomes a hyphen).
const char* nearest(char32_t u) {
  // The strings returned are already CP850 bytes and are appended as they stand, so an entry must
  // not hold UTF-8. A null result tells from_utf8() to write '?'.
  switch (u) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015:
    case 0x2212: return "-";
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return "\"";
    case 0x2026: return "...";
    case 0x2022: return "\xFA";  // middle dot
    case 0x20AC: return "E";
    case 0x2122: return "TM";
    case 0x00A0: case 0x2002: case 0x2003: case 0x2009: case 0x202F: return " ";
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    case 0x0160: return "S";
    case 0x0161: return "s";
    case 0x017D: return "Z";
    case 0x017E: return "z";
    case 0x0178: return "Y";
    case 0x0106: case 0x010C: return "C";
    case 0x0107: case 0x010D: return "c";
    case 0x0141: return "L";
    case 0x0142: return "l";
    case 0x0143: case 0x0147: return "N";
    case 0x0144: case 0x0148: return "n";
    case 0x0158: return "R";
    case 0x0159: return "r";
    case 0x011A: return "E";
    case 0x011B: return "e";
    case 0x016E: return "U";
    case 0x016F: return "u";
    default: return nullptr;
  }
}

// Decodes one UTF-8 sequence; malformed bytes come back one at a time as
// U+FFFD so a bad input never stalls or reads past the end.
char32_t decode(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The leading bits give the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte, or 0xF8
  // and above, gives 0 because it cannot start a sequence.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // The length is tested before the following bytes are read, so a sequence cut off by the end of
  // the text counts as malformed.
  if (len == 0 || i + len > s.size()) { ++i; return 0xFFFD; }
  // The mask drops the length bits: for 0xC3 0xB1 it leaves 3, and the loop then forms (3 << 6) |
  // 0x31 = 0xF1.
  char32_t u = len == 1 ? c : c & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    // Only the first byte is given up, so the byte that broke the sequence is decoded afresh: 0xC3
    // followed by 'A' gives U+FFFD, then 'A'.
    if ((cc & 0xC0) != 0x80) { ++i; return 0xFFFD; }
    u = (u << 6) | (cc & 0x3F);
  }
  i += len;
  return u;
}

void encode(char32_t u, std::string& out) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace

char32_t cp850_to_unicode(unsigned char c) {
  return c < 0x80 ? c : kHigh[c - 0x80];
}

int unicode_to_cp850(char32_t u) {
  // ASCII must be answered here, because reverse() holds the upper half only.
  if (u < 0x80) return static_cast<int>(u);
  auto it = reverse().find(u);
  return it == reverse().end() ? -1 : it->second;
}

// The page itself is tried first, then nearest(), then '?'. U+FFFD is in neither, so a malformed
// byte becomes one '?'. No replacement is longer than the UTF-8 it stands for, so the output fits
// the space reserved.
std::string from_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t u = decode(utf8, i);
    int c = unicode_to_cp850(u);
    if (c >= 0) {
      out += static_cast<char>(c);
    } else if (const char* n = nearest(u)) {
      out += n;
    } else {
      out += '?';
    }
  }
  return out;
}

// Apply it once only: a second pass would read the CP850 byte 0xA4 as malformed UTF-8 and turn it
// into '?'.
std::string L(std::string_view utf8) { return from_utf8(utf8); }

std::string to_utf8(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size() + cp850.size() / 2);
  for (unsigned char c : cp850) encode(cp850_to_unicode(c), out);
  return out;
}

}  // namespace vek
