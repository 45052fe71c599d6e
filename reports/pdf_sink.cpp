// The PDF sink: a report's lines on the printing kit's grid, one grid row
// a line from the row the heading leaves, a new page (heading first) when
// a line would pass the last row; when it closes, written to the report's
// PDF file, shown as text in the viewer for a preview, or handed to a
// printer from a scratch copy of this workstation.
#include <unistd.h>

#include "platform/output/output.h"
#include "reports/sinks.h"
#include "shell/report_output.h"
#include "shell/paths.h"
#include "shell/vekedi.h"

namespace vek::reports {
namespace {

pdf::Align pdf_align(Align a) {
  switch (a) {
    case Align::Centre: return pdf::Align::Centre;
    case Align::Right: return pdf::Align::Right;
    case Align::Left: break;
  }
  return pdf::Align::Left;
}

class PdfSink : public Sink {
 public:
  PdfSink(const Report& r, PdfMode mode) : r_(r), mode_(mode), doc_(r.title) {}

  bool open() override {
    heading();
    return true;
  }

  void line(const Layout& layout, const Row& row, const LineStyle& style) override {
    if (!(style.to & kPdf)) return;
    if (!style.keep && row_ > r_.pdf_last_row) next_page();
    doc_.font({.bold = style.bold, .size = 8});
    for (const Column& c : layout)
      if (const Value* v = row.get(c.key); v && !std::holds_alternative<std::monostate>(*v))
        doc_.text(row_, c.col, shown(c, *v), pdf_align(c.align));
    row_ += 1;
  }

  void rule(const Layout& layout, const LineStyle& style) override {
    if (!(style.to & kPdf)) return;
    for (const Column& c : layout) doc_.rule(row_, c.col, c.col + std::max(c.width, 1) - 1, 0.5);
  }

  void skip(int lines, unsigned to) override {
    if (to & kPdf) row_ += lines;
  }

  bool close() override {
    if (mode_ == PdfMode::Preview) return show();
    if (mode_ == PdfMode::Print) return print();
    const std::string path = target_path(r_.pdf_file);
    if (!doc_.save(path)) {
      error_ = doc_.error();
      tell_failure(L("No se pudo generar el documento"), path, error_);
      return false;
    }
    written_ = path;
    return true;
  }

  Target kind() const override { return kPdf; }

 private:
  void heading() {
    ++page_;
    row_ = r_.pdf_heading ? r_.pdf_heading(doc_, page_) : 1;
  }
  void next_page() {
    doc_.new_page();
    heading();
  }
  // The pages as text, in the viewer, from a scratch copy of this workstation.
  bool show() {
    std::string why;
    const std::string copy = output::make_temp(work_folder(), "PREVIA.TXT.", &why);
    if (copy.empty() || !output::replace_file(copy, doc_.text(), &why)) {
      error_ = why;
      tell_failure(L("No se pudo preparar la vista previa"), work_folder(), why);
      if (!copy.empty()) ::unlink(copy.c_str());
      return false;
    }
    view_file(copy, r_.title);
    ::unlink(copy.c_str());
    return true;
  }
  // The printer's command gets a whole file, which goes once it is done.
  bool print() {
    std::string why;
    const std::string copy = output::make_temp(work_folder(), "IMP.PDF.", &why);
    if (copy.empty() || !doc_.save(copy)) {
      error_ = copy.empty() ? why : doc_.error();
      tell_failure(L("No se pudo generar el documento"), work_folder(), error_);
      if (!copy.empty()) ::unlink(copy.c_str());
      return false;
    }
    const bool printed = print_file(r_.pdf_printer, copy, r_.title);  // says why itself
    ::unlink(copy.c_str());
    if (!printed) error_ = "la impresora no recibió el documento";
    return printed;
  }

  const Report r_;
  const PdfMode mode_;
  pdf::Document doc_;
  int page_ = 0;
  double row_ = 1;
};

}  // namespace

std::unique_ptr<Sink> make_pdf(const Report& r, PdfMode mode) { return std::make_unique<PdfSink>(r, mode); }

}  // namespace vek::reports
