// Workbooks read through liborcus: its xlsx filter fills its document
// model, whose cells (ixion's model) give each cell's type and value and
// whose styles give the number format the cell wears.
#include "platform/sheet/reader.h"

#include <cmath>
#include <exception>
#include <filesystem>

#include <ixion/cell_access.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <orcus/spreadsheet/styles.hpp>

namespace vek::sheet {
namespace {

namespace ss = orcus::spreadsheet;

// The built-in number formats that show a date (ECMA-376, 18.8.30, with
// the East Asian ones); 18-21 and 45-47 show only a time of day.
bool builtin_date(size_t id) { return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58); }

// A format code shows a date when, outside quoted text, escapes and
// brackets, it has a day or a year, or months without hours or seconds
// (an "m" beside "h" or "s" is minutes).
bool code_shows_date(std::string_view code) {
  bool day_or_year = false, m = false, time = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = static_cast<char>(code[i] | 0x20);
    if (code[i] == '"') {
      i = code.find('"', i + 1);
      if (i == std::string_view::npos) break;
    } else if (code[i] == '[') {
      const size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      // [h], [mm], [ss]: elapsed time; anything else (a locale, a colour) is no part.
      const std::string_view inside = code.substr(i + 1, end - i - 1);
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) time = true;
      i = end;
    } else if (code[i] == '\\' || code[i] == '_' || code[i] == '*') {
      ++i;  // the next character is shown, not read
    } else if (c == 'd' || c == 'y') {
      day_or_year = true;
    } else if (c == 'm') {
      m = true;
    } else if (c == 'h' || c == 's') {
      time = true;
    }
  }
  return day_or_year || (m && !time);
}

bool wears_date(const ss::document& doc, const ss::sheet& sh, ss::row_t row, ss::col_t col) {
  const ss::styles& styles = doc.get_styles();
  const ss::cell_format_t* xf = styles.get_cell_format(sh.get_cell_format(row, col));
  if (!xf) return false;
  // The cell format holds the file's format id; the styles keep the codes
  // the file defines under their ids, and the built-in ones have none.
  const size_t id = xf->number_format;
  for (size_t i = 0; i < styles.get_number_format_count(); ++i) {
    const ss::number_format_t* nf = styles.get_number_format(i);
    if (nf && nf->identifier == id && !nf->format_string.empty()) return code_shows_date(nf->format_string);
  }
  return builtin_date(id);
}

Value number_value(double v, bool date, const ss::document& doc) {
  Value out;
  if (!date) {
    out.kind = Value::Kind::Number;
    out.number = v;
    return out;
  }
  const orcus::date_time_t origin = doc.get_origin_date();
  out.kind = Value::Kind::Date;
  out.number = v;
  out.date = Date::ymd(origin.year, origin.month, origin.day).plus_days(static_cast<int>(std::floor(v)));
  return out;
}

Value cell_value(const ss::document& doc, const ss::sheet& sh, const ixion::model_context& cx, ss::row_t row,
                 ss::col_t col) {
  const ixion::cell_access ca = cx.get_cell_access(ixion::abs_address_t(sh.get_index(), row, col));
  Value out;
  switch (ca.get_value_type()) {
    case ixion::cell_value_t::string:
      out.kind = Value::Kind::Text;
      out.text = from_utf8(ca.get_string_value());
      return out;
    case ixion::cell_value_t::numeric:
      return number_value(ca.get_numeric_value(), wears_date(doc, sh, row, col), doc);
    case ixion::cell_value_t::boolean:
      out.kind = Value::Kind::Logical;
      out.logical = ca.get_boolean_value();
      return out;
    case ixion::cell_value_t::error:
      out.kind = Value::Kind::Error;
      return out;
    default:
      return out;  // empty, or a formula saved without its value
  }
}

}  // namespace

std::string cell_name(int row, int col) {
  std::string letters;
  for (int c = col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

bool read_first_sheet(const std::string& path, Grid& out, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return fail("no existe el libro " + path);
  out = Grid{};
  try {
    ss::document doc{ss::range_size_t{1048576, 16384}};
    ss::import_factory factory(doc);
    orcus::orcus_xlsx filter(&factory);
    filter.read_file(path);
    if (doc.get_sheet_count() == 0) return fail("el libro no tiene hojas");
    const ss::sheet* sh = doc.get_sheet(0);
    const ixion::abs_range_t used = sh->get_data_range();
    if (!used.valid()) return true;
    out.first_row = used.first.row + 1;
    out.first_col = used.first.column + 1;
    out.rows = used.last.row - used.first.row + 1;
    out.cols = used.last.column - used.first.column + 1;
    // Two values far apart make a range of billions of cells: refused
    // before a cell is held rather than running out of memory.
    if (static_cast<int64_t>(out.rows) * out.cols > kMaxReadCells) {
      out = Grid{};
      return fail("la hoja pasa de " + std::to_string(kMaxReadCells) + " celdas");
    }
    out.cells.reserve(static_cast<size_t>(out.rows) * out.cols);
    const ixion::model_context& cx = doc.get_model_context();
    for (int r = used.first.row; r <= used.last.row; ++r)
      for (int c = used.first.column; c <= used.last.column; ++c) out.cells.push_back(cell_value(doc, *sh, cx, r, c));
    return true;
  } catch (const std::exception& e) {
    out = Grid{};
    return fail(std::string("no es un libro de cálculo legible: ") + e.what());
  }
}

}  // namespace vek::sheet
