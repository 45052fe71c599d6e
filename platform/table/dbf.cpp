/*
 * Translates between dBASE III table bytes and typed values, working only on memory the caller
 * holds; no file is opened here. A Layout turns a list of field specs into record offsets and a
 * name index. build_header writes a Layout out as header bytes, and parse_header rebuilds one from
 * them, applying the same check_spec rules that check_specs applies to a new table. The decode and
 * encode functions then handle one field's bytes at a time. Bad input ends in a TableError, which
 * the value decoders raise through Where::fail; an amount too wide for its field raises
 * AmountOverflow instead.
 */
#include "platform/table/dbf.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/table/format.h"

namespace vek::table {

namespace f = fmt;

uint32_t get_u32(const char* p) {
  auto u = reinterpret_cast<const unsigned char*>(p);
  // The top byte is widened to unsigned before its shift; as a promoted int, a value of 128 or
  // more would reach the sign bit.
  return u[0] | u[1] << 8 | u[2] << 16 | uint32_t(u[3]) << 24;
}
void put_u32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char(v >> (8 * i));
}
uint16_t get_u16(const char* p) {
  auto u = reinterpret_cast<const unsigned char*>(p);
  return uint16_t(u[0] | u[1] << 8);
}
void put_u16(char* p, uint16_t v) {
  p[0] = char(v);
  p[1] = char(v >> 8);
}

// ---- Layout -------------------------------------------------------------------

namespace {
char up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
// Ignores case for ASCII letters only. Layout::hash folds with the same up(), so names equal here
// always start probing at the same slot; change both together.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (up(a[i]) != up(b[i])) return false;
  return true;
}
}  // namespace

uint32_t Layout::hash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ uint8_t(up(c))) * 16777619u;
  return h;
}

// Does not validate: the specs should have passed check_spec and the duplicate test first. The
// table size is a power of two at least twice the field count, so the mask works as a modulo and
// free slots always remain to stop a probe. With 20 fields it grows 16, 32, 64.
Layout::Layout(std::vector<FieldSpec> specs) : specs_(std::move(specs)) {
  size_t cap = 16;
  while (cap < specs_.size() * 2) cap *= 2;
  slots_.assign(cap, -1);
  for (size_t i = 0; i < specs_.size(); ++i) {
    // The offset is the record length so far, taken before this field's width is added.
    fields_.push_back({specs_[i], record_len_});
    record_len_ += specs_[i].width;
    size_t s = hash(specs_[i].name) & (cap - 1);
    while (slots_[s] >= 0) s = (s + 1) & (cap - 1);
    slots_[s] = int16_t(i);
  }
}

int Layout::find(std::string_view name) const {
  // A default-constructed Layout has no slots; without this test the mask would wrap and the probe
  // would read outside the vector.
  if (slots_.empty()) return -1;
  size_t mask = slots_.size() - 1;
  for (size_t s = hash(name) & mask; slots_[s] >= 0; s = (s + 1) & mask)
    if (same_name(specs_[slots_[s]].name, name)) return slots_[s];
  return -1;
}

bool Layout::has_memo() const {
  for (auto& s : specs_)
    if (s.type == 'M') return true;
  return false;
}

// Spaces are the blank form of every type: the decoders here read them as 0, an empty date, false
// and memo block 0.
std::string Layout::blank_record() const { return std::string(record_len_, ' '); }

// ---- header ---------------------------------------------------------------------

namespace {
// Returns the reason in Spanish, or an empty string when the spec is good; the callers add the
// file and field name.
std::string check_spec(const FieldSpec& s) {
  if (s.name.empty() || s.name.size() > 10) return "el nombre de un campo tiene de 1 a 10 caracteres";
  for (char c : s.name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return "carácter no válido en el nombre del campo";
  if (!((s.name[0] >= 'A' && s.name[0] <= 'Z') || (s.name[0] >= 'a' && s.name[0] <= 'z')))
    return "el nombre de un campo empieza por una letra";
  switch (s.type) {
    case 'C':
      if (s.width < 1 || s.width > 254 || s.dec != 0) return "un campo C tiene de 1 a 254 de ancho";
      break;
    case 'N':
      // 18 digits keep every value inside the 64-bit amount.
      if (s.width < 1 || s.width > 18 || s.dec < 0 || (s.dec > 0 && s.dec > s.width - 2) ||
          s.dec > vek::Amount::kMaxScale)
        return "un campo N tiene de 1 a 18 de ancho y menos decimales que el ancho menos 1";
      break;
    case 'D':
      if (s.width != 8 || s.dec != 0) return "un campo D tiene 8 de ancho";
      break;
    case 'L':
      if (s.width != 1 || s.dec != 0) return "un campo L tiene 1 de ancho";
      break;
    case 'M':
      if (s.width != 10 || s.dec != 0) return "un campo M tiene 10 de ancho";
      break;
    default:
      return "tipo de campo desconocido";
  }
  return "";
}
}  // namespace

void check_specs(const std::string& file, const std::vector<FieldSpec>& specs) {
  if (specs.empty() || specs.size() > 255) throw TableError(file, "una tabla tiene de 1 a 255 campos");
  // Starts at 1 for the deletion mark that dBASE puts before the fields of each record. The total
  // must fit the header's 16-bit record length.
  size_t len = 1;
  for (size_t i = 0; i < specs.size(); ++i) {
    std::string why = check_spec(specs[i]);
    if (!why.empty()) throw TableError(file, "campo " + specs[i].name + ": " + why);
    for (size_t j = 0; j < i; ++j)
      if (same_name(specs[i].name, specs[j].name))
        throw TableError(file, "el campo " + specs[i].name + " aparece dos veces");
    len += specs[i].width;
  }
  if (len > 65535) throw TableError(file, "registro de más de 65535 bytes");
}

void stamp_today(char* header) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900, so 2026 arrives as 126 and is stored as 26; tm_mon counts from 0,
  // hence the 1 added below.
  header[f::kOffUpdated] = char(tm.tm_year % 100);
  header[f::kOffUpdated + 1] = char(tm.tm_mon + 1);
  header[f::kOffUpdated + 2] = char(tm.tm_mday);
}

std::string build_header(const Layout& layout, uint32_t records) {
  // Starting from zeros leaves each name padded with NULs, which is how parse_header finds its
  // end, and leaves the bytes not set below at zero.
  std::string h(layout.header_len(), '\0');
  h[0] = char(layout.has_memo() ? f::kVersionMemo : f::kVersionPlain);
  stamp_today(h.data());
  put_u32(&h[f::kOffRecCount], records);
  put_u16(&h[f::kOffHeaderLen], uint16_t(layout.header_len()));
  put_u16(&h[f::kOffRecordLen], uint16_t(layout.record_len()));
  h[f::kOffLanguage] = char(f::kLanguageCp850);
  for (size_t i = 0; i < layout.fields().size(); ++i) {
    const FieldSpec& s = layout.fields()[i].spec;
    char* d = &h[f::kHeaderSize + i * f::kFieldDescSize];
    for (size_t k = 0; k < s.name.size(); ++k) d[f::kFieldName + k] = up(s.name[k]);
    d[f::kFieldType] = s.type;
    d[f::kFieldWidth] = char(s.width);
    d[f::kFieldDec] = char(s.dec);
  }
  h.back() = f::kHeaderEnd;
  return h;
}

// Tells a caller how many bytes parse_header will need, from the first 32 alone; 0 means there
// were too few to tell.
size_t declared_header_len(std::string_view first32) {
  return first32.size() < f::kHeaderSize ? 0 : get_u16(first32.data() + f::kOffHeaderLen);
}

HeaderInfo parse_header(const std::string& file, std::string_view b) {
  auto bad = [&](const std::string& why) -> TableError {
    return TableError(file, "cabecera de tabla dañada: " + why);
  };
  if (b.size() < f::kHeaderSize) throw bad("el archivo es más corto que una cabecera");
  uint8_t ver = uint8_t(b[0]);
  if (ver != f::kVersionPlain && ver != f::kVersionMemo)
    throw TableError(file, "no es una tabla dBASE III (byte de versión " + std::to_string(ver) + ")");
  HeaderInfo info;
  info.records = get_u32(b.data() + f::kOffRecCount);
  info.header_len = get_u16(b.data() + f::kOffHeaderLen);
  size_t reclen = get_u16(b.data() + f::kOffRecordLen);
  // Room for at least one field descriptor and the end mark. Together with the next check it keeps
  // every read in the loop below inside the buffer.
  if (info.header_len < f::kHeaderSize + f::kFieldDescSize + 1) throw bad("longitud de cabecera demasiado pequeña");
  if (b.size() < info.header_len) throw bad("el archivo es más corto que su cabecera");
  std::vector<FieldSpec> specs;
  size_t pos = f::kHeaderSize;
  while (pos < info.header_len && b[pos] != f::kHeaderEnd) {
    if (pos + f::kFieldDescSize > info.header_len) throw bad("los campos pasan del final de la cabecera");
    const char* d = b.data() + pos;
    // The name may fill its bytes with no NUL, so the scan is bounded; a name of 11 characters is
    // then refused by check_spec.
    size_t nlen = ::strnlen(d, 11);
    // Width and decimals pass through uint8_t because char may be signed: a width of 254 would
    // otherwise come out as -2.
    FieldSpec s{std::string(d, nlen), d[f::kFieldType], uint8_t(d[f::kFieldWidth]), uint8_t(d[f::kFieldDec])};
    if (s.type == 'N' && s.width > 18) throw bad("el campo " + s.name + " tiene más de 18 dígitos");
    std::string why = check_spec(s);
    if (!why.empty()) throw bad("campo " + s.name + ": " + why);
    specs.push_back(std::move(s));
    pos += f::kFieldDescSize;
  }
  // The loop also stops on reaching the declared length, which means that no end mark was met.
  if (pos >= info.header_len) throw bad("falta la marca de fin tras los campos");
  if (specs.empty()) throw bad("no tiene campos");
  for (size_t i = 0; i < specs.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (same_name(specs[i].name, specs[j].name)) throw bad("el campo " + specs[i].name + " aparece dos veces");
  info.layout = Layout(std::move(specs));
  // Offsets come from summing the widths, so a different declared length would make every record
  // after the first be read from the wrong place.
  if (info.layout.record_len() != reclen) throw bad("la longitud del registro no cuadra con los campos");
  return info;
}

// ---- values -------------------------------------------------------------------

void Where::fail(const std::string& what) const {
  std::string at;
  if (recno) at = "registro " + std::to_string(recno);
  if (!field.empty()) at += (at.empty() ? "campo " : " campo ") + std::string(field);
  throw TableError(file, at.empty() ? what : at + ": " + what);
}

vek::Amount decode_number(std::string_view t, int dec, const Where& where) {
  size_t i = 0, n = t.size();
  while (i < n && t[i] == ' ') ++i;
  // The form encode_number writes (an optional '-', digits and, with
  // decimals, a '.' and exactly `dec` digits, nothing after) in one pass:
  // scans sum millions of these. Any other form is read below.
  if (i < n) {
    // For "  12.50" with 2 decimals, first is 2 and point is 4, giving 1250 units. When the text
    // is too short, point wraps, but the n > dec test comes before it is used as an index.
    const size_t first = i + (t[i] == '-'), point = dec > 0 ? n - size_t(dec) - 1 : n;
    if (n > size_t(dec) && first < point && (dec == 0 || t[point] == '.') && n - first - (dec > 0) <= 18) {
      int64_t units = 0;
      size_t k = first;
      for (; k < n; ++k) {
        if (k == point) continue;
        const unsigned d = unsigned(t[k]) - '0';
        if (d > 9) break;
        units = units * 10 + d;
      }
      if (k == n) return vek::Amount::of(t[i] == '-' ? -units : units, dec);
    }
  }
  while (n > i && t[n - 1] == ' ') --n;
  if (i == n) return vek::Amount::of(0, dec);
  bool neg = false;
  if (t[i] == '-' || t[i] == '+') neg = t[i++] == '-';
  int64_t units = 0;
  // frac is -1 until the point is seen, then counts the decimals; a second point therefore falls
  // through to the invalid-character error.
  int frac = -1, digits = 0;
  bool round_up = false;
  for (; i < n; ++i) {
    char c = t[i];
    if (c == '.' && frac < 0) {
      frac = 0;
      continue;
    }
    if (c < '0' || c > '9') where.fail("número no válido \"" + std::string(t) + "\"");
    if (frac >= dec) {  // more decimals than the field keeps: round half away
      if (frac == dec) round_up = c >= '5';
      ++frac;
      continue;
    }
    // Past 18 digits it could not be kept (and would overflow here).
    if (digits == 18) where.fail("número demasiado largo \"" + std::string(t) + "\"");
    units = units * 10 + (c - '0');
    ++digits;
    if (frac >= 0) ++frac;
  }
  if (digits == 0) where.fail("número no válido \"" + std::string(t) + "\"");
  // Missing decimals are made up with zeros: "5" in a field of 2 decimals becomes 500 units. The
  // 18-digit limit is checked again before multiplying, so units cannot overflow.
  int scale_up = dec - (frac < 0 ? 0 : std::min(frac, dec));
  if (digits + scale_up > 18) where.fail("número demasiado largo \"" + std::string(t) + "\"");
  for (int k = 0; k < scale_up; ++k) units *= 10;
  // Rounding happens before the sign is applied, so it goes away from zero: "-1.25" kept to 1
  // decimal gives 12, then 13, and returns -1.3.
  if (round_up) ++units;
  return vek::Amount::of(neg ? -units : units, dec);
}

void encode_number(char* dst, const FieldSpec& f, const vek::Amount& v) {
  int64_t u = v.round(f.dec).units();  // halves away from zero
  char buf[32];
  int pos = sizeof buf;
  // Negated as unsigned, since the lowest int64_t has no positive counterpart.
  uint64_t a = u < 0 ? uint64_t(0) - uint64_t(u) : uint64_t(u);
  // Digits are laid down from the right, and the loop runs on past zero until one stands before
  // the point: 5 units with 2 decimals give "0.05".
  for (int digits = 0; a > 0 || digits <= f.dec; ++digits) {
    if (f.dec > 0 && digits == f.dec) buf[--pos] = '.';
    buf[--pos] = char('0' + a % 10);
    a /= 10;
  }
  if (u < 0) buf[--pos] = '-';
  int len = int(sizeof buf) - pos;
  // Checked before dst is touched, so a value that does not fit leaves the record's bytes as they
  // were.
  if (len > f.width)
    throw vek::AmountOverflow("el importe " + std::string(buf + pos, len) + " no cabe en el campo " + f.name);
  std::memset(dst, ' ', f.width - len);
  std::memcpy(dst + f.width - len, buf + pos, len);
}

// Blanks and eight zeros both mean no date; an empty result from any other text is an error, not a
// missing date.
vek::Date decode_date(std::string_view t, const Where& where) {
  if (t.find_first_not_of(' ') == std::string_view::npos) return {};
  if (t == "00000000") return {};
  vek::Date d = vek::Date::parse_dtos(t);
  if (d.empty()) where.fail("fecha no válida \"" + std::string(t) + "\"");
  return d;
}

// Anything but T or Y in either case is false, a blank included.
bool decode_logical(std::string_view t) {
  return !t.empty() && (t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y');
}

uint32_t decode_memo_block(std::string_view t, const Where& where) {
  uint64_t v = 0;
  bool any = false;
  for (char c : t) {
    if (c == ' ') {
      // Spaces before the number are skipped and the first one after it ends the reading. An
      // all-blank field gives block 0.
      if (any) break;
      continue;
    }
    if (c < '0' || c > '9') where.fail("número de bloque de memo no válido");
    v = v * 10 + (c - '0');
    any = true;
    // Tested after every digit, so the 64-bit total cannot wrap before the 32-bit limit is
    // noticed.
    if (v > 0xFFFFFFFFu) where.fail("número de bloque de memo no válido");
  }
  return uint32_t(v);
}

// Text longer than the field is cut without an error, unlike encode_number; shorter text is padded
// with spaces. dst must have room for width bytes, and no terminator is written.
void encode_text(char* dst, size_t width, std::string_view v) {
  size_t n = std::min(width, v.size());
  std::memcpy(dst, v.data(), n);
  std::memset(dst + n, ' ', width - n);
}

}  // namespace vek::table
