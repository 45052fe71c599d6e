// Index key expressions, stored as text in the index file and evaluated on a
// record: character fields joined with +, and the functions the system's
// keys use. A numeric field enters as its fixed-width text, a date as
// month/day/four-digit year (DTOS gives year-month-day).
//
//   "HOCOMPR+HOC31+HOC3"
//   "SUBS(HOCODIGO,1,8)+DTOC(HOFECHA)+SUBS(HOCODIGO,11,10)+HOCOMPR+HOC3+HOC2"
//
// Functions: SUBS/SUBSTR, LEFT, RIGHT, UPPER, LOWER, TRIM/RTRIM, LTRIM,
// ALLTRIM, STR, DTOS, DTOC. Every key has the fixed width the expression
// gives on any record (a trimmed part is padded back on the right).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/table/dbf.h"

namespace vek::table {

class KeyExpr {
 public:
  // TableError naming `file` on a syntax error or an unknown field.
  KeyExpr(std::string_view text, const Layout& layout, const std::string& file);
  ~KeyExpr();
  KeyExpr(KeyExpr&&) noexcept;
  KeyExpr& operator=(KeyExpr&&) noexcept;
  const std::string& text() const { return text_; }
  size_t width() const { return width_; }
  // Replaces `out` with the key of `record` (the record's raw bytes).
  void eval(const char* record, std::string& out) const;

  struct Node;

 private:
  std::string text_;
  std::string file_;
  Layout layout_;
  std::unique_ptr<Node> root_;
  size_t width_ = 0;
};

}  // namespace vek::table
