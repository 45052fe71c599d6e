// Spreadsheet workbooks (.xlsx) in place of driving a spreadsheet program:
// sheets of typed cells held in memory and written whole when the workbook
// is saved, beside the target and then renamed over it, so a reader finds
// the old file or the new one, never half of one.
//
//   sheet::Workbook book;
//   sheet::Sheet& s = book.add(L("Movimiento"));
//   s.text(1, 2, "EMPRESA DEMO", {.bold = true});
//   s.text(8, 1, "0105");                                   // a code stays text
//   s.number(8, 10, Amount::parse("1500.50"), {.format = "#,##0.00"});
//   s.date(8, 7, Date::ymd(2026, 3, 5));                     // shown dd/mm/yyyy
//   s.width(7, 40);
//   if (!book.save("/datos/VEKTORA/VEKTXT/CONS03.XLSX")) show(book.error());
//
// Rows and columns count from 1 (A1 is 1, 1). Text is CP850 and becomes
// UTF-8 in the file; it is always a text cell, whatever it begins with, so
// "=1+1" is never a formula. Knows nothing of accounting.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/text/text.h"

namespace vek::sheet {

inline constexpr int kMaxRows = 1048576;  // the file format's limits
inline constexpr int kMaxCols = 16384;

enum class Align { General, Left, Centre, Right, CentreAcross };

struct Style {
  bool bold = false;
  bool border_bottom = false;  // a continuous thin line under the cell
  Align align = Align::General;
  std::string format{};        // number format code ("#,##0.00"); dates default to "dd/mm/yyyy"
  auto operator<=>(const Style&) const = default;
};

// One cell: empty (a style alone), text, a number or a date.
struct Cell {
  std::variant<std::monostate, std::string, Amount, Date> value;
  Style style;
};

class Sheet {
 public:
  explicit Sheet(std::string name) : name_(std::move(name)) {}

  void text(int row, int col, std::string_view cp850, const Style& style = {});
  void number(int row, int col, const Amount& v, const Style& style = {});
  void number(int row, int col, int64_t v, const Style& style = {});
  // An empty date leaves the cell empty (with its style).
  void date(int row, int col, const Date& d, const Style& style = {});
  // The style of a cell, its value kept; a new cell when there was none.
  Style& style(int row, int col);
  void width(int col, double chars);

  const std::string& name() const { return name_; }
  // What has been written: for the workbook's writer and for tests.
  const Cell* at(int row, int col) const;
  const std::map<std::pair<int, int>, Cell>& cells() const { return cells_; }
  const std::map<int, double>& widths() const { return widths_; }
  int last_row() const;  // 0 when empty

 private:
  Cell& put(int row, int col);
  std::string name_;
  std::map<std::pair<int, int>, Cell> cells_;
  std::map<int, double> widths_;
};

class Workbook {
 public:
  Workbook();
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // A new sheet at the end. The name (CP850) is cut to 31 characters,
  // characters a sheet name cannot hold become "_", and a name already
  // taken gets " (2)", " (3)"...
  Sheet& add(std::string_view name);
  const std::vector<std::unique_ptr<Sheet>>& sheets() const { return sheets_; }

  // Writes the file at `path` (a path of this machine) whole. False when
  // it could not: error() says why, the old file is as it was and nothing
  // is left beside it.
  [[nodiscard]] bool save(const std::string& path);
  const std::string& error() const { return error_; }

 private:
  std::vector<std::unique_ptr<Sheet>> sheets_;
  std::string error_;
};

}  // namespace vek::sheet
