// The PDF sink: a report's lines on the printing kit's grid, one grid row
// a line from the row the heading leaves, a new page (heading first) when
// a line would pass the last row; written to the report's PDF file when it
// closes, or shown as text in the viewer for a preview.
#include <unistd.h>

#include "platform/output/output.h"
#include "reports/sinks.h"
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
  PdfSink(const Report& r, bool preview) : r_(r), preview_(preview), doc_(r.title) {}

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
    if (preview_) return show();
    const std::string path = target_path(r_.pdf_file);
    if (!doc_.save(path)) {
      error_ = doc_.error();
      tell_failure(L("No se pudo grabar el documento PDF"), path, error_);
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

  const Report r_;
  const bool preview_;
  pdf::Document doc_;
  int page_ = 0;
  double row_ = 1;
};

}  // namespace

std::unique_ptr<Sink> make_pdf(const Report& r, bool preview) { return std::make_unique<PdfSink>(r, preview); }

}  // namespace vek::reports
