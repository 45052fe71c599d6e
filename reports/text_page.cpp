// The positioned text page: lines written through the console with the
// device switched to the user's printer or the report file (HPRN1), the
// line counter CL, the page heading when a line would pass the page's last
// line, the cancel key. Byte for byte what ReportWriter and say() give.
#include <algorithm>

#include "platform/console/console.h"
#include "reports/sinks.h"
#include "shell/report_output.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::reports {
namespace {

class TextPage : public Sink {
 public:
  explicit TextPage(const Report& r)
      : writer_(r.last_line, [h = r.heading](ReportWriter& w) {
          if (h) h(w.page());
        }, r.cancel_key), last_line_(r.last_line) {
    writer_.set_cancel_column(r.cancel_column);
  }

  bool open() override {
    if (writer_.start()) {
      // Whatever the page's length, the first line starts the first page.
      st().CL = std::max(st().CL, last_line_ + 1);
      return true;
    }
    writer_.finish();
    error_ = "salida rechazada";
    return false;
  }

  void line(const Layout& layout, const Row& row, const LineStyle& style) override {
    if (!(style.to & kText)) return;
    if (!style.keep) writer_.line();
    Console& c = con();
    for (const Column& col : layout)
      if (const Value* v = row.get(col.key); v && !std::holds_alternative<std::monostate>(*v))
        c.say(st().CL, col.col, shown(col, *v));
    ++st().CL;
  }

  void rule(const Layout& layout, const LineStyle& style) override {
    if (!(style.to & kText)) return;
    if (!style.keep) writer_.line();
    for (const Column& col : layout) con().say(st().CL, col.col, std::string(static_cast<size_t>(col.width), '_'));
    ++st().CL;
  }

  void skip(int lines, unsigned to) override {
    if (to & kText) st().CL += lines;
  }

  bool cancelled() override { return writer_.cancelled(); }
  bool cancel_pressed() override { return !writer_.was_cancelled() && writer_.cancel_key_pressed(); }
  void cancel() override { writer_.cancel(); }
  void eject() override { con().eject(); }

  bool close() override {
    if (writer_.was_cancelled()) return false;
    if (!writer_.finish()) {
      error_ = "no se pudo escribir el reporte";
      return false;
    }
    if (st().IMPARC != 1) written_ = output::find_nocase(resolve(st().ARCH));
    return true;
  }

  Target kind() const override { return kText; }

 private:
  ReportWriter writer_;
  int last_line_;
};

}  // namespace

std::unique_ptr<Sink> make_text_page(const Report& r) { return std::make_unique<TextPage>(r); }

}  // namespace vek::reports
