// The page of the cost-centre reports and ledgers, on the report
// pipeline's text sink (printer or report file, the cancel key I).
//
// These reports count their rows as the program did: CL is the row last
// written, a line goes `at` rows below it (0 to 2: a title after an empty
// row, a third party straight under its title) and CL then grows by
// `grow`. Before every line, journal lines included, the page is tested:
// once CL has passed the limit the heading is written first and the line
// goes `at` rows below the heading's last row, so no line ever runs past
// the page's foot.
//
//   costbudget::CentrePage page({.name = "CS01", .limit = 58,
//                                .heading = [&](int page) { ...; return 7; }});
//   if (!page.open()) return;
//   page.put(2, 2, {{0, st().L71}, {1, "10"}, {13, "GERENCIA"}});
//   ...
//   page.end();          // eject, "Archivo:" line, viewer for the screen
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ledgers/auxiliary.h"
#include "reports/report.h"

namespace vek::costbudget {

struct PageSpec {
  std::string name;   // the report file's name (NOMARC)
  int limit = 58;     // a heading once CL has passed it
  // Writes page `page`'s heading rows; returns CL after them.
  std::function<int(int page)> heading;
};

// Rows 0-3 of the cost-centre reports' heading: the mark "VEK", the
// company and the title (expanded, centred), "Reporte" and the date, the
// level text `level` at 117, the period text and its underline.
void heading_top(const std::string& level);
// "Pág 9999".
std::string page_text(int page);

class CentrePage {
 public:
  explicit CentrePage(PageSpec spec);
  ~CentrePage();
  [[nodiscard]] bool open();  // HPRN1; false when refused (said on screen)
  // A line of texts at CL + at; CL then grows by `grow`.
  void put(int at, int grow, const ledgers::Texts& texts);
  // Texts printed over the row last written (CL).
  void over(const ledgers::Texts& texts);
  // A new page now, nothing under its heading.
  void new_page();
  // The cancel key polled: true once the report was cancelled (the cancel
  // line two rows below CL, the page ejected, the output ended).
  bool cancelled();
  // The end of the report: eject, the file's name for the file output,
  // the output closed, the file in the viewer for the screen.
  void end();
  int cl() const { return cl_; }
  int page() const { return page_; }

 private:
  PageSpec spec_;
  std::unique_ptr<reports::Sink> out_;
  int cl_ = 0, at_ = 0, page_ = 0;
};

}  // namespace vek::costbudget
