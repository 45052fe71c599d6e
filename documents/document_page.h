// A printed document (an invoice, a receipt, a cheque) composed whole
// before anything is sent: texts are put at a row and column in any order,
// and the page goes out in row order, so the order a layout lists its
// positions in never starts a page of its own, as a printer's position
// moving back up would. A later text overlays an earlier one where it is
// not blank (blanks are transparent); printer codes stand before the
// character of their column and take no room on paper.
//
//   documents::DocumentPage p;
//   p.code(0, 0, output::kCondensed);
//   p.put(5, 44, "BOGOTA MARZO 03 DE 2026");
//   p.put(5, 8, "COMERCIALIZADORA EL DORADO");   // same row, left of it: fine
//   p.new_page();                                 // only where a form continues
//   std::string bytes = p.bytes();                // CR LF lines, a form feed per page
//
//   p.put(16, 0, "CUENTA  TERCERO");  p.put_over(16, 0, "_______________");
//
// Every column lands `margin` columns to the right, the left margin the
// program's printed output has always had.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vek::documents {

class DocumentPage {
 public:
  explicit DocumentPage(int margin = 1) : margin_(margin) { pages_.emplace_back(); }

  // `cp850` at (row, col) of the current page; rows and columns from 0.
  void put(int row, int col, std::string_view cp850);
  // Printer codes before whatever prints at (row, col).
  void code(int row, int col, std::string_view bytes);
  // `cp850` printed over row `row` once the row itself has printed (the
  // carriage returns to the margin): an underline under a heading.
  void put_over(int row, int col, std::string_view cp850);
  // Ends the current page; what follows goes on the next.
  void new_page();
  int pages() const { return static_cast<int>(pages_.size()); }

  // Every page: its rows from 0 to its last written one, each ending in
  // CR LF, trailing blanks dropped; a form feed after each page.
  std::string bytes() const;
  // The text of one row of a page as it would print (codes left out).
  std::string row_text(int page, int row) const;

 private:
  struct Row {
    std::string text;
    std::string over;                       // printed over text after a CR
    std::multimap<int, std::string> codes;  // by column, in the order given
  };
  using Page = std::map<int, Row>;
  int margin_;
  std::vector<Page> pages_;
};

}  // namespace vek::documents
