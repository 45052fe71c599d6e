// The workbook model and its writer over libxlsxwriter. The library writes
// the whole file when the workbook is closed, so every cell is kept here
// until save() and the file is made in one go, under a temporary name in
// the target's folder, then renamed over the target.
#include "platform/sheet/sheet.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/output/output.h"

namespace vek::sheet {

// ---- the model ---------------------------------------------------------------

Cell& Sheet::put(int row, int col) { return cells_[{row, col}]; }

void Sheet::text(int row, int col, std::string_view cp850, const Style& style) {
  Cell& c = put(row, col);
  c.value = std::string(cp850);
  c.style = style;
}

void Sheet::number(int row, int col, const Amount& v, const Style& style) {
  Cell& c = put(row, col);
  c.value = v;
  c.style = style;
}

void Sheet::number(int row, int col, int64_t v, const Style& style) { number(row, col, Amount::of(v), style); }

void Sheet::date(int row, int col, const Date& d, const Style& style) {
  Cell& c = put(row, col);
  if (d.empty())
    c.value = std::monostate{};
  else
    c.value = d;
  c.style = style;
}

Style& Sheet::style(int row, int col) { return put(row, col).style; }

void Sheet::width(int col, double chars) { widths_[col] = chars; }

const Cell* Sheet::at(int row, int col) const {
  auto it = cells_.find({row, col});
  return it == cells_.end() ? nullptr : &it->second;
}

int Sheet::last_row() const { return cells_.empty() ? 0 : cells_.rbegin()->first.first; }

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

namespace {

// A sheet name the file format accepts: at most 31 characters, none of
// []:*?/\ and not beginning or ending with an apostrophe.
std::string clean_name(std::string_view cp850) {
  std::string n(cp850.substr(0, 31));
  for (char& c : n)
    if (std::string_view("[]:*?/\\").find(c) != std::string_view::npos) c = '_';
  if (!n.empty() && n.front() == '\'') n.front() = '_';
  if (!n.empty() && n.back() == '\'') n.back() = '_';
  return n.empty() ? "Hoja" : n;
}

}  // namespace

Sheet& Workbook::add(std::string_view name) {
  const std::string base = clean_name(name);
  std::string n = base;
  auto taken = [&](const std::string& candidate) {
    for (const auto& s : sheets_)
      if (upper(s->name()) == upper(candidate)) return true;
    return false;
  };
  for (int k = 2; taken(n); ++k) {
    const std::string suffix = " (" + std::to_string(k) + ")";
    n = base.substr(0, 31 - suffix.size()) + suffix;
  }
  sheets_.push_back(std::make_unique<Sheet>(n));
  return *sheets_.back();
}

// ---- the writer -----------------------------------------------------------------
namespace {

constexpr const char* kDateFormat = "dd/mm/yyyy";

uint8_t lxw_align(Align a) {
  switch (a) {
    case Align::Left: return LXW_ALIGN_LEFT;
    case Align::Centre: return LXW_ALIGN_CENTER;
    case Align::Right: return LXW_ALIGN_RIGHT;
    case Align::CentreAcross: return LXW_ALIGN_CENTER_ACROSS;
    case Align::General: break;
  }
  return LXW_ALIGN_NONE;
}

// One library format per distinct style; a plain cell gets none.
class Formats {
 public:
  explicit Formats(lxw_workbook* wb) : wb_(wb) {}
  lxw_format* get(Style s, bool is_date) {
    if (is_date && s.format.empty()) s.format = kDateFormat;
    if (s == Style{}) return nullptr;
    auto it = made_.find(s);
    if (it != made_.end()) return it->second;
    lxw_format* f = workbook_add_format(wb_);
    if (s.bold) format_set_bold(f);
    if (s.border_bottom) format_set_bottom(f, LXW_BORDER_THIN);
    if (s.align != Align::General) format_set_align(f, lxw_align(s.align));
    if (!s.format.empty()) format_set_num_format(f, s.format.c_str());
    made_.emplace(s, f);
    return f;
  }

 private:
  lxw_workbook* wb_;
  std::map<Style, lxw_format*> made_;
};

// Writes one cell; the library's status.
lxw_error write_cell(lxw_worksheet* ws, int row, int col, const Cell& c, Formats& formats) {
  const auto r = static_cast<lxw_row_t>(row - 1);
  const auto k = static_cast<lxw_col_t>(col - 1);
  if (const auto* text = std::get_if<std::string>(&c.value)) {
    lxw_format* f = formats.get(c.style, false);
    if (text->empty()) return f ? worksheet_write_blank(ws, r, k, f) : LXW_NO_ERROR;
    return worksheet_write_string(ws, r, k, to_utf8(*text).c_str(), f);
  }
  if (const auto* v = std::get_if<Amount>(&c.value)) {
    // The nearest double to the exact decimal: what the file format holds.
    return worksheet_write_number(ws, r, k, std::strtod(v->str().c_str(), nullptr), formats.get(c.style, false));
  }
  if (const auto* d = std::get_if<Date>(&c.value)) {
    lxw_datetime dt{d->year(), static_cast<uint8_t>(d->month()), static_cast<uint8_t>(d->day()), 0, 0, 0};
    return worksheet_write_datetime(ws, r, k, &dt, formats.get(c.style, true));
  }
  lxw_format* f = formats.get(c.style, false);
  return f ? worksheet_write_blank(ws, r, k, f) : LXW_NO_ERROR;
}

std::string library_cause(lxw_error e) {
  if (errno != 0) return output::cause(errno);
  return lxw_strerror(e);
}

}  // namespace

bool Workbook::save(const std::string& path) {
  error_.clear();
  for (const auto& s : sheets_)
    for (const auto& [at, cell] : s->cells())
      if (at.first < 1 || at.first > kMaxRows || at.second < 1 || at.second > kMaxCols) {
        error_ = "la hoja " + s->name() + " pasa de " + std::to_string(kMaxRows) + " filas o " +
                 std::to_string(kMaxCols) + " columnas";
        return false;
      }

  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
  std::string why;
  const std::string temp = output::make_temp(dir, "." + target.filename().string() + ".", &why);
  if (temp.empty()) {
    error_ = why;
    return false;
  }

  // The library's own scratch files go to the same folder: it is writable,
  // and nothing of the report lands in a shared temporary folder.
  lxw_workbook_options opts{};
  opts.tmpdir = const_cast<char*>(dir.c_str());
  lxw_workbook* wb = workbook_new_opt(temp.c_str(), &opts);
  if (!wb) {
    error_ = "no hay memoria para la hoja";
    ::unlink(temp.c_str());
    return false;
  }
  Formats formats(wb);
  lxw_error failed = LXW_NO_ERROR;
  if (sheets_.empty()) add("Hoja1");
  for (const auto& s : sheets_) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, to_utf8(s->name()).c_str());
    if (!ws) {
      failed = LXW_ERROR_SHEETNAME_ALREADY_USED;
      break;
    }
    for (const auto& [col, chars] : s->widths())
      if (col >= 1 && col <= kMaxCols)
        worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), chars, nullptr);
    for (const auto& [at, cell] : s->cells())
      if (lxw_error e = write_cell(ws, at.first, at.second, cell, formats); e != LXW_NO_ERROR && !failed) failed = e;
  }
  errno = 0;
  const lxw_error closed = workbook_close(wb);  // writes the file and frees the workbook
  if (!failed && closed != LXW_NO_ERROR) failed = closed;
  if (failed) {
    error_ = library_cause(failed);
    ::unlink(temp.c_str());
    return false;
  }
  if (!output::move_over(temp, path, &why)) {
    error_ = why;
    return false;
  }
  return true;
}

}  // namespace vek::sheet
