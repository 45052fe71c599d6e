// Documents on a grid of text rows and columns, in place of the printing
// kit that the graphic reports were laid out for: a column is the advance
// of one 8-point Courier character (4.8 points), a row is 12 points, and
// positions may be fractional (a rule at row 4.25). Pages are Letter,
// portrait; columns 1-81 and rows 1-59 lie inside the margins.
//
//   pdf::Document doc(L("Balance General"));
//   doc.font({.bold = true, .size = 12});
//   doc.text(1, 39, "EMPRESA DEMO", pdf::Align::Centre);
//   doc.text(1, 71, L("Pág:   1"));
//   doc.rule(4.25, 1, 81, 0.5);
//   doc.font({.bold = true, .size = 8});
//   doc.text(7, 78, "1,500.50", pdf::Align::Right);   // ends on column 78
//   doc.new_page();
//   if (!doc.save("/datos/VEKTORA/VEKPDF/Balactas1.pdf")) show(doc.error());
//   view(doc.text());                                  // the same pages as text
//
// A row's position is the top of its line: text at row r stands between r
// and r + 1, a rule at row r + 1 runs just under it. Left alignment starts
// at the column's left edge, right alignment ends at its right edge,
// centring centres on it, all by the font's own widths. The fonts are
// Courier and Courier-Bold in the WinAnsi code page: text is CP850, its
// Spanish letters (and the rest of Latin-1) print as they are, anything
// else as "?". The same calls give a PDF file (save) and plain text (text:
// one character a column, rules as "-"), for a preview and for tests.
// Knows nothing of accounting.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vek::pdf {

inline constexpr double kColumnWidth = 4.8;  // points
inline constexpr double kRowHeight = 12.0;   // points
inline constexpr int kColumns = 81;
inline constexpr int kRows = 59;

enum class Align { Left, Centre, Right };

struct Font {
  bool bold = false;
  double size = 8;  // points
};

class Document {
 public:
  // The title goes into the file's information (CP850).
  explicit Document(std::string title);

  // The font of the texts that follow; 8-point Courier at first.
  void font(const Font& f) { font_ = f; }
  void text(double row, double col, std::string_view cp850, Align align = Align::Left);
  // A horizontal rule at `row` from the left edge of column `from` to the
  // right edge of column `to`, `width` points thick.
  void rule(double row, double from, double to, double width = 0.5);
  // Ends the page; what follows goes on the next one.
  void new_page();
  int pages() const { return static_cast<int>(pages_.size()); }

  // Every page as text (CP850): each row a line ending in CR LF, rules as
  // "-" where no text stands, pages parted by a form feed.
  std::string text() const;
  // Writes the PDF file at `path` (a path of this machine) whole: beside
  // it first, then renamed over it. False when it could not: error() says
  // why, the old file is as it was and nothing is left beside it.
  [[nodiscard]] bool save(const std::string& path);
  const std::string& error() const { return error_; }

  // What each page holds: the calls as made.
  struct Item {
    enum class Kind { Text, Rule } kind;
    double row, col, to;  // `to` and `width` for rules
    double width;
    std::string text;     // WinAnsi bytes
    Align align;
    Font font;
  };
  const std::vector<std::vector<Item>>& items() const { return pages_; }

 private:
  std::string title_;
  Font font_;
  std::vector<std::vector<Item>> pages_;
  std::string error_;
};

// CP850 to the WinAnsi bytes the fonts print; "?" where there is none.
std::string to_winansi(std::string_view cp850);

}  // namespace vek::pdf
