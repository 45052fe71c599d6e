// Workbooks written cell by cell with libxlsxwriter, as another program
// would leave them: every cell type a reader meets (text, number, logical,
// a number in a date's format, a formula with the value it was saved
// with), for the tests of what reads workbooks. Rows and columns count
// from 1; text is UTF-8.
//
//   test::XlsxMaker book(dir + "/LIBRO.XLSX");
//   book.text(1, 1, "NOMBRE");
//   book.number(2, 3, 45657, "dd/mm/yyyy");   // a date
//   book.formula(2, 4, "=1+1", 2);
//   ASSERT_TRUE(book.save());
#pragma once
#include <xlsxwriter.h>

#include <map>
#include <string>

#include "tests/support/python.h"

namespace vek::test {

class XlsxMaker {
 public:
  explicit XlsxMaker(const std::string& path, const std::string& first_sheet = "Hoja1")
      : book_(workbook_new(path.c_str())), sheet_(workbook_add_worksheet(book_, first_sheet.c_str())) {}
  ~XlsxMaker() {
    if (book_) workbook_close(book_);
  }
  XlsxMaker(const XlsxMaker&) = delete;
  XlsxMaker& operator=(const XlsxMaker&) = delete;

  void text(int row, int col, const std::string& utf8) { worksheet_write_string(sheet_, row - 1, col - 1, utf8.c_str(), nullptr); }
  // `format`: a number format code ("dd/mm/yyyy"), or "#14" for built-in format 14.
  void number(int row, int col, double v, const std::string& format = "") {
    worksheet_write_number(sheet_, row - 1, col - 1, v, style(format));
  }
  void logical(int row, int col, bool v) { worksheet_write_boolean(sheet_, row - 1, col - 1, v, nullptr); }
  void formula(int row, int col, const std::string& f, double saved) {
    worksheet_write_formula_num(sheet_, row - 1, col - 1, f.c_str(), nullptr, saved);
  }
  void formula_text(int row, int col, const std::string& f, const std::string& saved) {
    worksheet_write_formula_str(sheet_, row - 1, col - 1, f.c_str(), nullptr, saved.c_str());
  }
  // A cell with a style and no value.
  void blank(int row, int col, const std::string& format = "#,##0.00") {
    worksheet_write_blank(sheet_, row - 1, col - 1, style(format));
  }
  // Another sheet; what follows is written there.
  void next_sheet(const std::string& name) { sheet_ = workbook_add_worksheet(book_, name.c_str()); }
  bool save() {
    lxw_error e = workbook_close(book_);
    book_ = nullptr;
    return e == LXW_NO_ERROR;
  }

 private:
  lxw_format* style(const std::string& format) {
    if (format.empty()) return nullptr;
    auto it = formats_.find(format);
    if (it != formats_.end()) return it->second;
    lxw_format* f = workbook_add_format(book_);
    if (format[0] == '#' && format.size() > 1 && format[1] >= '0' && format[1] <= '9')
      format_set_num_format_index(f, static_cast<uint8_t>(std::stoi(format.substr(1))));
    else
      format_set_num_format(f, format.c_str());
    return formats_[format] = f;
  }
  lxw_workbook* book_;
  lxw_worksheet* sheet_;
  std::map<std::string, lxw_format*> formats_;
};

// libxlsxwriter saves a formula's text value as a string: this turns the
// ones saved as "#DIV/0!", "#N/A" ... into error values, as a spreadsheet
// program saves them (the sheet's XML edited through Python's zipfile).
inline void mark_errors(const std::string& path) {
  run_python(R"(
import sys, zipfile, re
src = sys.argv[1]
with zipfile.ZipFile(src) as z:
    parts = {n: z.read(n) for n in z.namelist()}
name = 'xl/worksheets/sheet1.xml'
parts[name] = re.sub(rb't="str"(>(?:(?!</c>).)*<v>#)', rb't="e"\1', parts[name])
with zipfile.ZipFile(src, 'w', zipfile.ZIP_DEFLATED) as z:
    for n, b in parts.items(): z.writestr(n, b)
)",
             {path});
}

}  // namespace vek::test
