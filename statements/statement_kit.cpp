#include "statements/statement_kit.h"

#include <memory>

#include "reports/report.h"
#include "reports/sinks.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "statements/modules.h"
#include "statements/statement_frame.h"

namespace vek::statements {
namespace {

// Linking the kit's statements makes the chooser's devices real.
const bool kKitRegistered = [] {
  set_sink_available(vek::Sink::PrintingKit, true);
  return true;
}();

constexpr double kFirstRow = 7;
constexpr double kLastRow = 58;

// What the row printer sees while the document is written: the sums and
// codes it keeps.
class KitPage : public Page {
 public:
  explicit KitPage(bool total) : total_(total) {}
  void print(const Line&) override {}
  Sums& sums() override { return sums_; }
  bool total() const override { return total_; }
  bool zero_rows() const override { return st().CERO == "S"; }
  std::array<std::string, 6>& last_codes() override { return last_; }

 private:
  bool total_;
  Sums sums_;
  std::array<std::string, 6> last_;
};

// One grid row: texts at their columns, left from or ending on them.
struct Cells {
  reports::Layout layout;
  reports::Row row;
  void put(int col, std::string text, reports::Align align = reports::Align::Left) {
    const std::string key = std::to_string(layout.size());
    layout.push_back({.key = key, .col = col, .align = align});
    row.set(key, std::move(text));
  }
  void right(int col, const std::string& amount) { put(col, ltrim(amount), reports::Align::Right); }
};

// HEADERBALS: the page heading; the rows start on row 7.
double heading(pdf::Document& d, int page) {
  const State& s = st();
  d.font({.bold = true, .size = 12});
  d.text(1, 2, s.FECHA.dmy());
  d.text(1, 71, L("Pág: ") + transform(static_cast<int64_t>(page), "999"));
  d.text(1, 39, trim(s.NOMEMP), pdf::Align::Centre);
  d.text(2, 39, "NIT " + trim(s.NITC), pdf::Align::Centre);  // the sign-in gave it its check digit
  d.text(3, 39, trim(s.DETA), pdf::Align::Centre);
  d.font({.bold = false, .size = 8});
  d.rule(4.25, 1, 81, 0.5);
  d.font({.bold = true, .size = 8});
  d.text(5, 2, "CODIGO");
  d.text(5, 10, "N O M B R E  D E  L A  C U E N T A");
  d.text(5, 47, "P A R C I A L E S");
  d.text(5, 70, "S A L D O S");
  d.rule(6.5, 1, 81, 1);
  return kFirstRow;
}

// The column a level's amount ends on.
int amount_column(Level level) {
  switch (level) {
    case Level::Class: return 78;
    case Level::Group: return 65;
    default: return 52;
  }
}

std::string digits_of(const std::string& code) {
  const size_t star = code.find('*');
  return star == std::string::npos ? rtrim(code) : code.substr(0, star);
}

// A name from `col` that stops a column short of the amount ending on `end`.
std::string fitted(const std::string& name, int col, int end, const std::string& amount, size_t most) {
  const int room = end - static_cast<int>(amount.size()) - col;
  return rtrim(rtrim(name).substr(0, std::min(most, static_cast<size_t>(std::max(room, 0)))));
}

// The device of the run; nothing when no document is to be made.
std::optional<reports::Destination> device(const Module& m, std::string& printer) {
  switch (st().NDEVICE) {
    case 1:
      printer = choose_printer();
      if (printer.empty()) return std::nullopt;
      return reports::Destination::PdfPrint;
    case 2: return reports::Destination::PdfPreview;
    case 3: return reports::Destination::Pdf;
    case 4:
      if (m.sheet) return std::nullopt;  // the frame gave the spreadsheet its rows
      output_notice({L("La salida a Excel de este estado no está disponible."),
                     L("El reporte sale en la vista previa.")});
      return reports::Destination::PdfPreview;
    default: return std::nullopt;
  }
}

}  // namespace

void KitOutput::print(const Module& m, const Choice& c, const std::function<bool(Row&)>& next) const {
  State& s = st();
  s.NFILE = style_.nfile;
  std::string printer;
  const std::optional<reports::Destination> d = device(m, printer);
  if (!d) return;
  const reports::Report report{.name = style_.stem,
                               .title = style_.doc_title,
                               .pdf_file = "\\VEKTORA\\VEKPDF\\" + std::string(style_.stem) +
                                           std::to_string(s.NFILE) + ".pdf",
                               .pdf_heading = heading,
                               .pdf_last_row = kLastRow,
                               .pdf_printer = printer};
  const std::unique_ptr<reports::Sink> out = reports::make_sink(*d, report);
  if (!out->open()) return;
  KitPage page(c.total());
  bool first = true;
  for (Row r; next(r);) {
    const std::optional<Level> shown = printer_.shown_level(r, page);
    if (!shown) {
      // A hidden third party still takes its row: the page fills by rows read.
      if (style_.by_shape) out->line({}, {});
      continue;
    }
    // The first row is printed as a class, whatever its shape.
    const Level level = first ? Level::Class : *shown;
    first = false;
    const int end = amount_column(level);
    const std::string amount = ltrim(transform(r.a.balance, s.DIGS));
    Cells line;
    if (level == Level::ThirdParty || level == Level::Other) {
      const std::string code = rtrim(r.code);
      line.put(1, code);
      const int name_col = 1 + static_cast<int>(code.size()) + 1;
      line.put(name_col, fitted(r.name, name_col, end, amount, 50));
    } else if (style_.by_shape) {
      line.put(1, level == Level::Class ? std::string(1, class_digit(r.code)) : digits_of(r.code));
      line.put(15, fitted(r.name, 15, end, amount, 35));
    } else if (level == Level::Class) {
      line.put(1, std::string(1, class_digit(r.code)));
      line.put(7, rtrim(r.name));
    } else {
      line.put(2, digits_of(r.code));
      line.put(11, rtrim(r.name));
    }
    line.right(end, amount);
    const bool bold = style_.by_shape || level == Level::Class || printer_.emphasised(level, r);
    out->line(line.layout, line.row, {.bold = bold});
  }
  if (style_.closing_rule) out->rule({{.key = "R", .col = 2, .width = 80}}, {.keep = true});
  if (c.total()) {
    PageLayout totals;
    totals.label = 28;
    totals.total = style_.total;
    totals.cuadre = style_.cuadre;
    for (const Line& l : totals_lines(TotalsRule::Balance, page.sums(), totals)) {
      Cells line;
      for (const Cell& cell : l.cells)
        if (cell.col == totals.label)
          line.put(cell.col, rtrim(cell.text));
        else
          line.right(cell.col, cell.text);
      out->line(line.layout, line.row, {.bold = style_.bold_totals, .keep = true});
    }
  }
  out->rule({{.key = "R", .col = 28, .width = 54}}, {.keep = true});
  if (!out->close()) return;
  if (*d == reports::Destination::Pdf) {
    reports::tell_written(L("Documento grabado"), out->written());
    ++s.NFILE;
  }
}

}  // namespace vek::statements
