// The sink for a destination, and what the file sinks share: where their
// file goes and the words for a file written or refused.
#include "reports/sinks.h"

#include <filesystem>

#include "platform/output/output.h"
#include "shell/report_output.h"
#include "shell/paths.h"

namespace vek::reports {

// Turns a report's destination into the sink that will write it, and gives the file sinks one way
// to prepare a path and word the outcome. The three PDF destinations share a maker and differ only
// in the mode passed; Text, like a value outside the cases, ends at the text page.
std::unique_ptr<Sink> make_sink(Destination d, const Report& r) {
  switch (d) {
    case Destination::Sheet: return make_sheet(r);
    case Destination::Pdf: return make_pdf(r, PdfMode::File);
    case Destination::PdfPreview: return make_pdf(r, PdfMode::Preview);
    case Destination::PdfPrint: return make_pdf(r, PdfMode::Print);
    case Destination::Text: break;
  }
  return make_text_page(r);
}

std::string target_path(const std::string& backslash_path) {
  namespace fs = std::filesystem;
  const std::string real = output::find_nocase(resolve(backslash_path));
  std::error_code ec;
  // With ec passed, a folder that cannot be made does not throw; the path is returned all the
  // same.
  fs::create_directories(fs::path(real).parent_path(), ec);
  return output::find_nocase(real);
}

void tell_failure(const std::string& what, const std::string& path, const std::string& why) {
  std::vector<std::string> lines{what};
  for (std::string& l : path_lines(path)) lines.push_back(std::move(l));
  lines.push_back(from_utf8(why));
  output_notice(lines);
}

void tell_written(const std::string& what, const std::string& path) {
  std::vector<std::string> lines{what};
  for (std::string& l : path_lines(path)) lines.push_back(std::move(l));
  output_notice(lines);
}

}  // namespace vek::reports
