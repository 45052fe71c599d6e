// The spreadsheet sink: a report's lines as typed cells of one sheet, in
// the columns of the report's main layout, under a bold title block and a
// bold caption row; written to "\VEKTORA\VEKTXT\" + name + ".XLSX" when the
// report closes. Its presence makes the choosers' "Excell" real.
#include <filesystem>

#include "platform/output/output.h"
#include "platform/sheet/sheet.h"
#include "reports/sinks.h"
#include "shell/report_output.h"
#include "shell/paths.h"

namespace vek::reports {
namespace {

// The sheet's number format for a display picture: "9999,999,999,999.99"
// gives "#,##0.00", "999,999,999,999" gives "#,##0", "9999" gives "0".
std::string number_format(std::string_view picture) {
  const size_t point = picture.find('.');
  const size_t decimals = point == std::string_view::npos ? 0 : picture.size() - point - 1;
  std::string f = picture.find(',') != std::string_view::npos ? "#,##0" : "0";
  if (decimals > 0) f += "." + std::string(decimals, '0');
  return f;
}

sheet::Align sheet_align(Align a) {
  switch (a) {
    case Align::Centre: return sheet::Align::Centre;
    case Align::Right: return sheet::Align::Right;
    case Align::Left: break;
  }
  return sheet::Align::General;
}

class SheetSink : public Sink {
 public:
  explicit SheetSink(const Report& r) : r_(r) {}

  bool open() override {
    sheet_ = &book_.add(r_.title.empty() ? r_.name : r_.title);
    int row = 1;
    for (const std::string& t : r_.titles) sheet_->text(row++, r_.title_column, trim(t), {.bold = true});
    for (size_t i = 0; i < r_.columns.size(); ++i) {
      const Column& c = r_.columns[i];
      const int col = static_cast<int>(i) + 1;
      const sheet::Style caption =
          r_.caption_band ? sheet::Style{.bold = true, .border_bottom = true, .align = sheet::Align::CentreAcross}
                          : sheet::Style{.bold = true, .align = sheet_align(c.align)};
      sheet_->text(r_.caption_row, col, trim(c.caption), caption);
      if (c.width > 0) sheet_->width(col, c.width);
    }
    row_ = r_.first_row;
    return true;
  }

  void line(const Layout& layout, const Row& row, const LineStyle& style) override {
    if (!(style.to & kSheet)) return;
    for (const Column& c : layout)
      if (const Value* v = row.get(c.key)) put(c, *v, style);
    last_ = row_++;
  }

  void rule(const Layout& layout, const LineStyle& style) override {
    if (!(style.to & kSheet) || last_ == 0) return;
    for (const Column& c : layout)
      if (const int col = column_of(c.key); col > 0) sheet_->style(last_, col).border_bottom = true;
  }

  void skip(int lines, unsigned to) override {
    if (to & kSheet) row_ += lines;
  }

  bool close() override {
    const std::string path = target_path(sheet_file(r_));
    if (!book_.save(path)) {
      error_ = book_.error();
      if (r_.sheet_failed)
        r_.sheet_failed(path, error_);
      else
        tell_failure(L("No se pudo grabar la hoja de cálculo"), path, error_);
      return false;
    }
    written_ = path;
    return true;
  }

  Target kind() const override { return kSheet; }

 private:
  // The sheet's column (from 1) of a key: its place in the main layout.
  int column_of(const std::string& key) const {
    for (size_t i = 0; i < r_.columns.size(); ++i)
      if (r_.columns[i].key == key) return static_cast<int>(i) + 1;
    return 0;
  }

  void put(const Column& c, const Value& v, const LineStyle& style) {
    const int col = column_of(c.key);
    if (col == 0) return;
    const Column& main = r_.columns[static_cast<size_t>(col - 1)];
    sheet::Style s{.bold = style.bold, .align = sheet_align(c.align != Align::Left ? c.align : main.align)};
    if (const auto* text = std::get_if<std::string>(&v)) {
      // Codes and names as text, without the blanks that place them on paper.
      if (const std::string t = trim(*text); !t.empty()) sheet_->text(row_, col, t, s);
    } else if (const auto* a = std::get_if<Amount>(&v)) {
      s.format = number_format(main.picture.empty() ? c.picture : main.picture);
      sheet_->number(row_, col, *a, s);
    } else if (const auto* n = std::get_if<int64_t>(&v)) {
      sheet_->number(row_, col, *n, s);
    } else if (const auto* d = std::get_if<Date>(&v)) {
      sheet_->date(row_, col, *d, s);
    }
  }

  const Report r_;
  sheet::Workbook book_;
  sheet::Sheet* sheet_ = nullptr;
  int row_ = 0, last_ = 0;
};

// Linked in, the spreadsheet sink is there for every chooser's "Excell".
const bool registered = [] {
  set_sink_available(vek::Sink::Excel, true);
  return true;
}();

}  // namespace

std::unique_ptr<Sink> make_sheet(const Report& r) {
  (void)registered;
  return std::make_unique<SheetSink>(r);
}

std::string sheet_file(const Report& r) { return "\\VEKTORA\\VEKTXT\\" + r.name + ".XLSX"; }

}  // namespace vek::reports
