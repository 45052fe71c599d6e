// The grid document, its text rendering, and its PDF rendering over libharu.
#include "platform/pdf/pdf.h"

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/output/output.h"
#include "platform/text/text.h"

namespace vek::pdf {
namespace {

// Letter portrait, the grid centred on it.
constexpr double kPageWidth = 612, kPageHeight = 792;
constexpr double kLeft = (kPageWidth - kColumns * kColumnWidth) / 2;
// PDF measures y upwards from the bottom edge, so the top margin is taken off the page height.
constexpr double kTop = kPageHeight - (kPageHeight - kRows * kRowHeight) / 2;
// The baseline of a line sits this far under the top of its row.
constexpr double kBaseline = 9;

// Columns and rows count from 1 and may be fractional: column 1 starts at kLeft, column 3 two
// column widths further right.
double x_of(double col) { return kLeft + (col - 1) * kColumnWidth; }
// Gives the top edge of the row; y falls as the row number grows.
double y_of(double row) { return kTop - (row - 1) * kRowHeight; }

// The fonts' code page holds ASCII and the Latin-1 letters at their own
// numbers; CP850 has every one of them.
int winansi_of(unsigned char cp850) {
  const char32_t u = cp850_to_unicode(cp850);
  // Codes 0x7F to 0x9F are left out because the fonts' code page does not follow Latin-1 there.
  // Box-drawing characters lie outside both ranges and give -1.
  if ((u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  return -1;
}

// The text as the fonts can print it, still CP850.
std::string printable(std::string_view cp850) {
  // One byte stays one byte, so lengths still count columns, and the text and PDF renderings show
  // the same '?' for the same characters.
  std::string out(cp850);
  for (char& c : out)
    if (winansi_of(static_cast<unsigned char>(c)) < 0) c = '?';
  return out;
}

}  // namespace

// Also one byte for one byte: é is 0x82 in CP850 and comes out as 0xE9.
std::string to_winansi(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size());
  for (char c : cp850) {
    const int w = winansi_of(static_cast<unsigned char>(c));
    out += static_cast<char>(w < 0 ? '?' : w);
  }
  return out;
}

// A document starts with one page, so pages_.back() is valid from the first item on.
Document::Document(std::string title) : title_(std::move(title)), pages_(1) {}

// The font in force now is copied into the item; a later change of font_ does not touch text
// already placed.
void Document::text(double row, double col, std::string_view cp850, Align align) {
  pages_.back().push_back({Item::Kind::Text, row, col, 0, 0, printable(cp850), align, font_});
}

// A rule keeps its first column in `col` and its last in `to`; both columns belong to it.
void Document::rule(double row, double from, double to, double width) {
  pages_.back().push_back({Item::Kind::Rule, row, from, to, width, {}, Align::Left, font_});
}

void Document::new_page() { pages_.emplace_back(); }

// ---- as text ----------------------------------------------------------------------

std::string Document::text() const {
  std::string out;
  for (size_t p = 0; p < pages_.size(); ++p) {
    std::vector<std::string> lines(kRows);
    std::vector<std::string> ruled(kRows);  // '-' where a rule runs
    auto line = [&](std::vector<std::string>& ls, double row) -> std::string& {
      // A fractional row falls on the line it starts in: 1.5 gives index 0. Rows under 1 land on
      // the first line, and rows past kRows make the page longer.
      const auto at = static_cast<size_t>(std::max(0.0, std::floor(row) - 1));
      if (ls.size() <= at) ls.resize(at + 1);
      return ls[at];
    };
    // Characters left of column 1 are dropped, and a gap before the position is filled with
    // blanks.
    auto put = [](std::string& l, long at, char c) {
      if (at < 0) return;
      if (l.size() <= static_cast<size_t>(at)) l.resize(static_cast<size_t>(at) + 1, ' ');
      l[static_cast<size_t>(at)] = c;
    };
    for (const Item& it : pages_[p]) {
      if (it.kind == Item::Kind::Rule) {
        std::string& l = line(ruled, it.row);
        // From 3 to 5 marks indexes 2, 3 and 4.
        for (long c = std::lround(std::floor(it.col)); c <= std::lround(std::floor(it.to)); ++c) put(l, c - 1, '-');
        continue;
      }
      const long n = static_cast<long>(it.text.size());
      const long col = std::lround(std::floor(it.col)) - 1;
      // Four characters at column 10 (index 9) start at 9 when left aligned, at 6 when right
      // aligned so the last one is on 9, and at 8 when centred, covering 8 to 11.
      const long start = it.align == Align::Left ? col : it.align == Align::Right ? col - n + 1 : col - (n - 1) / 2;
      std::string& l = line(lines, it.row);
      // A later text overwrites an earlier one, its blanks included.
      for (long i = 0; i < n; ++i) put(l, start + i, it.text[static_cast<size_t>(i)]);
    }
    if (ruled.size() > lines.size()) lines.resize(ruled.size());
    size_t used = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      // Rules are merged after all text and fill only blank positions, so text wins whichever was
      // added first.
      if (i < ruled.size())
        for (size_t c = 0; c < ruled[i].size(); ++c)
          if (ruled[i][c] == '-' && (c >= lines[i].size() || lines[i][c] == ' ')) put(lines[i], static_cast<long>(c), '-');
      lines[i] = rtrim(lines[i]);
      // `used` ends at the last line with content: blank lines between texts stay, those at the
      // foot of the page go.
      if (!lines[i].empty()) used = i + 1;
    }
    // The form feed stands between pages, so none follows the last; an empty page still keeps its
    // place.
    if (p > 0) out += '\f';
    for (size_t i = 0; i < used; ++i) out += lines[i] + "\r\n";
  }
  return out;
}

// ---- as PDF ------------------------------------------------------------------------
namespace {

struct Failure {
  HPDF_STATUS code = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void on_error(HPDF_STATUS code, HPDF_STATUS detail, void* data) {
  auto* f = static_cast<Failure*>(data);
  // Only the first error is kept, since later ones may merely follow from it. Returning lets the
  // library carry on, so save has to look at the code itself.
  if (f->code == HPDF_OK) *f = {code, detail};
}

// Frees the library's document on every way out.
struct Doc {
  HPDF_Doc h;
  ~Doc() {
    if (h) HPDF_Free(h);
  }
};

void draw(HPDF_Page page, HPDF_Font regular, HPDF_Font bold, const Document::Item& it) {
  if (it.kind == Document::Item::Kind::Rule) {
    // The rule runs along the top edge of its row.
    const double y = y_of(it.row);
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(it.width));
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x_of(it.col)), static_cast<HPDF_REAL>(y));
    // Ends at the right edge of column `to`: from 1 to 10 is ten column widths long.
    HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x_of(it.to + 1)), static_cast<HPDF_REAL>(y));
    HPDF_Page_Stroke(page);
    return;
  }
  const std::string bytes = to_winansi(it.text);
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, it.font.bold ? bold : regular, static_cast<HPDF_REAL>(it.font.size));
  // The width depends on the font and size, so it is measured after they are set.
  const double w = HPDF_Page_TextWidth(page, bytes.c_str());
  double x = x_of(it.col);
  // Right-aligned text ends at the right edge of its column, and centred text has its middle on
  // the column's middle. Text exactly one column wide does not move in either case.
  if (it.align == Align::Right) x += kColumnWidth - w;
  if (it.align == Align::Centre) x += kColumnWidth / 2 - w / 2;
  HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y_of(it.row) - kBaseline),
                    bytes.c_str());
  HPDF_Page_EndText(page);
}

}  // namespace

bool Document::save(const std::string& path) {
  error_.clear();
  // The library holds a pointer to this record. Declared before `doc`, it is destroyed after it
  // and is still there while the document is being freed.
  Failure failure;
  Doc doc{HPDF_New(on_error, &failure)};
  if (!doc.h) {
    error_ = "no hay memoria para el documento";
    return false;
  }
  HPDF_SetCompressionMode(doc.h, HPDF_COMP_ALL);
  HPDF_SetInfoAttr(doc.h, HPDF_INFO_TITLE, to_winansi(title_).c_str());
  HPDF_SetInfoAttr(doc.h, HPDF_INFO_CREATOR, "VEKTORA");
  // The encoding has to match the bytes to_winansi produces.
  HPDF_Font regular = HPDF_GetFont(doc.h, "Courier", "WinAnsiEncoding");
  HPDF_Font bold = HPDF_GetFont(doc.h, "Courier-Bold", "WinAnsiEncoding");
  for (const auto& items : pages_) {
    if (failure.code != HPDF_OK) break;
    HPDF_Page page = HPDF_AddPage(doc.h);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
    for (const Item& it : items) draw(page, regular, bold, it);
  }
  // The document is composed in memory first, so a failure up to here leaves the file at `path`
  // untouched.
  if (failure.code == HPDF_OK) HPDF_SaveToStream(doc.h);
  // Taken before the stream is read, because the reading itself may put a status into `failure`.
  const bool composed = failure.code == HPDF_OK;
  std::string bytes;
  if (composed) {
    // Reading the whole stream may end in its end-of-stream status: not a failure.
    bytes.resize(HPDF_GetStreamSize(doc.h));
    // Goes in as the room available and comes back as the number of bytes read, to which the
    // buffer is then cut.
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
    HPDF_ReadFromStream(doc.h, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    bytes.resize(size);
  }
  if (!composed || bytes.empty()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(failure.code));
    error_ = std::string("error al componer el documento (") + code + ")";
    return false;
  }
  std::string why;
  // The finished bytes replace the file whole, so an existing PDF survives a full disk; the reason
  // is passed on in error_.
  if (!output::replace_file(path, bytes, &why)) {
    error_ = why;
    return false;
  }
  return true;
}

}  // namespace vek::pdf
