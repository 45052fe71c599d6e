/*
 * Keeps each page as a map of the rows written so far and turns the whole into printer bytes at
 * the end. Writing goes to the last page, and the constructor's first page means there is one from
 * the start. Output then walks the rows in ascending order, fills the gaps with empty lines and
 * splices the codes into the trimmed text.
 */
#include "documents/document_page.h"

namespace vek::documents {
namespace {

std::string rtrim_blanks(std::string s) {
  const size_t end = s.find_last_not_of(' ');
  s.resize(end == std::string::npos ? 0 : end + 1);
  return s;
}

}  // namespace

void DocumentPage::put(int row, int col, std::string_view cp850) {
  if (row < 0 || col < 0) return;
  // Indexing creates the row, so even a blank text makes the page run down to it.
  std::string& line = pages_.back()[row].text;
  const size_t at = static_cast<size_t>(col + margin_);
  if (line.size() < at + cp850.size()) line.resize(at + cp850.size(), ' ');
  for (size_t i = 0; i < cp850.size(); ++i)
    if (cp850[i] != ' ') line[at + i] = cp850[i];
}

void DocumentPage::code(int row, int col, std::string_view bytes) {
  if (row < 0 || col < 0) return;
  pages_.back()[row].codes.emplace(col + margin_, std::string(bytes));
}

void DocumentPage::put_over(int row, int col, std::string_view cp850) {
  if (row < 0 || col < 0) return;
  std::string& line = pages_.back()[row].over;
  const size_t at = static_cast<size_t>(col + margin_);
  if (line.size() < at + cp850.size()) line.resize(at + cp850.size(), ' ');
  // Unlike in put, blanks here do replace what an earlier call left.
  line.replace(at, cp850.size(), cp850);
}

void DocumentPage::new_page() { pages_.emplace_back(); }

std::string DocumentPage::bytes() const {
  std::string out;
  for (const Page& page : pages_) {
    int next = 0;
    for (const auto& [r, row] : page) {
      // With rows 0 and 5 written, next is 1 after the first, and four empty lines stand for rows
      // 1 to 4.
      for (; next < r; ++next) out += "\r\n";
      std::string line = row.text;
      const size_t end = line.find_last_not_of(' ');
      line.resize(end == std::string::npos ? 0 : end + 1);
      // Codes go in from the right, so the columns to their left stay put.
      for (auto it = row.codes.rbegin(); it != row.codes.rend();) {
        const int col = it->first;
        std::string here;
        // Codes of one column are joined in the order given; inserting them singly from the right
        // would reverse them.
        for (auto same = row.codes.equal_range(col); same.first != same.second; ++same.first)
          here += same.first->second;
        const size_t at = static_cast<size_t>(col);
        // Trimming may have cut the line short of the code's column, so the blanks are put back.
        if (line.size() < at) line.resize(at, ' ');
        line.insert(at, here);
        while (it != row.codes.rend() && it->first == col) ++it;
      }
      out += line;
      if (!row.over.empty()) out += "\r" + rtrim_blanks(row.over);
      out += "\r\n";
      next = r + 1;
    }
    out += '\f';
  }
  return out;
}

std::string DocumentPage::row_text(int page, int row) const {
  if (page < 0 || page >= pages()) return {};
  const Page& p = pages_[static_cast<size_t>(page)];
  auto it = p.find(row);
  if (it == p.end()) return {};
  std::string line = it->second.text;
  const size_t end = line.find_last_not_of(' ');
  line.resize(end == std::string::npos ? 0 : end + 1);
  return line;
}

}  // namespace vek::documents
