/*
 * Counts the rows of a page itself and passes the lines to a text sink, which it makes write a
 * heading when one is due. The heading callback sets cl_ again from the page's spec in the middle
 * of a put, and the session's CL is set from cl_ before each line. open comes before any line, end
 * after the last.
 */
#include "costbudget/centre_page.h"

#include "platform/console/console.h"
#include "shell/state.h"

namespace vek::costbudget {
namespace {

// The sink writes its heading when CL passes its own last line: the page
// decides, and hands the sink a CL past this one when a heading is due.
constexpr int kSinkLast = 1000;

}  // namespace

void heading_top(const std::string& level) {
  const State& s = st();
  Console& c = con();
  c.say(0, 0, s.L15);
  c.say(0, 0, "VEK");
  ledgers::expanded_row(1, s.NOMEMP);
  ledgers::expanded_row(2, s.DETA);
  c.say(3, 1, "Reporte ");
  c.say(3, 10, s.FECHA);
  c.say(3, 117, level);
  c.say(3, 1, s.L14);
  c.say(3, ledgers::centred(69, s.DETA1), s.DETA1);
  c.say(3, ledgers::centred(65, s.L), s.L);
}

std::string page_text(int page) { return L("Pág ") + transform(static_cast<int64_t>(page), "9999"); }

CentrePage::CentrePage(PageSpec spec) : spec_(std::move(spec)) {
  reports::Report r{.name = spec_.name,
                    .title = st().DETA,
                    .heading =
                        [this](int page) {
                          page_ = page;
                          cl_ = spec_.heading(page);
                          // at_ is the offset of the line waiting behind the heading, so that line
                          // keeps its distance below it.
                          st().CL = cl_ + at_;
                        },
                    .last_line = kSinkLast};
  out_ = reports::make_sink(reports::Destination::Text, r);
}

CentrePage::~CentrePage() = default;

bool CentrePage::open() {
  if (!out_->open()) return false;
  // Starting past the limit makes the first put write the first heading.
  cl_ = spec_.limit + 1;
  return true;
}

void CentrePage::put(int at, int grow, const ledgers::Texts& texts) {
  at_ = at;
  // With limit 58 and cl_ 59, CL becomes 1001 and the sink calls the heading. If that returns 7, a
  // line with `at` 2 lands on row 9. With cl_ 58 the same line still goes on row 60 of the old
  // page.
  st().CL = cl_ > spec_.limit ? kSinkLast + 1 : cl_ + at;
  ledgers::say_line(*out_, texts);
  cl_ += grow;
}

void CentrePage::over(const ledgers::Texts& texts) {
  st().CL = cl_;
  ledgers::say_line(*out_, texts, true);
}

void CentrePage::new_page() {
  cl_ = spec_.limit + 1;
  put(0, 0, {});
}

bool CentrePage::cancelled() {
  st().CL = cl_;
  return out_->cancelled();
}

void CentrePage::end() {
  st().CL = cl_ + 1;
  ledgers::report_end(*out_);
}

}  // namespace vek::costbudget
