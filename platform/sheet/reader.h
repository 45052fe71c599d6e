// Reading workbooks (.xlsx) made elsewhere: the first sheet's used range as
// typed cells, over liborcus's xlsx filter and its document model (the
// ZIP and XML of the file are theirs to read, never ours).
//
//   sheet::Grid g;
//   std::string why;
//   if (!sheet::read_first_sheet("/datos/VEKINTER/SALDOS.XLSX", g, &why)) show(why);
//   const sheet::Value& v = g.at(0, 1);       // the range's first row, second column
//   if (v.kind == sheet::Value::Kind::Date) use(v.date);
//   sheet::cell_name(g.first_row, g.first_col + 1);   // "B1"
//
// What a cell is: text, a number, a logical, or a date when a number wears
// a date's number format (the built-in date formats, or a format code that
// shows a day, month or year); a formula is the value it was saved with
// (an error value, "#DIV/0!", is a kind of its own).
// Text is CP850 (a character CP850 lacks becomes its nearest or "?").
// Knows nothing of accounting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace vek::sheet {

struct Value {
  enum class Kind { Empty, Text, Number, Logical, Date, Error };  // Error: a formula saved with an error
  Kind kind = Kind::Empty;
  std::string text;   // Text
  double number = 0;  // Number; a date's serial number too
  bool logical = false;
  Date date;          // Date (its time of day dropped)
};

// The used range: from the first row and column that hold a value to the
// last (1-based addresses; A1 is 1, 1). An empty sheet has no rows.
struct Grid {
  int first_row = 1, first_col = 1;
  int rows = 0, cols = 0;
  std::vector<Value> cells;  // row after row
  const Value& at(int row, int col) const { return cells[static_cast<size_t>(row) * cols + col]; }  // 0-based in the range
};

// The most cells a used range may span (rows x columns): a sheet over it is
// refused whole.
inline constexpr int64_t kMaxReadCells = 20'000'000;

// "A1", "B5", "AA10" for a 1-based row and column.
std::string cell_name(int row, int col);

// False, with the reason in Spanish (UTF-8) in `why`, when the file is
// missing, unreadable or not a workbook, has no sheet, or its first
// sheet's range spans more than kMaxReadCells.
[[nodiscard]] bool read_first_sheet(const std::string& path, Grid& out, std::string* why = nullptr);

}  // namespace vek::sheet
