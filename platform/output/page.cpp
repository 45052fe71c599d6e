// The page as it comes out of the printer, for showing a report file that
// was laid out for paper (overprinted lines, control codes) on a screen.
#include <string_view>

#include "platform/output/output.h"

namespace vek::output {
namespace {

// ESC sequences the reports use that carry one parameter byte; the rest
// are ESC and one letter.
constexpr std::string_view kEscWithParam = "!-3AJQWCltx";

// A mark printed over another: a blank leaves what is under it, and a
// rule under text leaves the text readable.
void strike(std::string& line, size_t col, char c) {
  if (line.size() <= col) line.resize(col + 1, ' ');
  char& under = line[col];
  if (c == ' ') return;
  if (under == ' ' || (under == '_' && c != '_')) under = c;
}

}  // namespace

std::string as_printed(std::string_view b) {
  std::string out, line;
  size_t col = 0;
  auto end_line = [&] {
    size_t e = line.find_last_not_of(' ');
    out.append(line, 0, e == std::string::npos ? 0 : e + 1);
    out += "\r\n";
    line.clear();
    col = 0;
  };
  for (size_t i = 0; i < b.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    if (c == '\r' && i + 1 < b.size() && b[i + 1] == '\n') {
      end_line();
      ++i;
    } else if (c == '\n' || c == '\f') {
      end_line();
    } else if (c == '\r') {
      col = 0;
    } else if (c == 0x1B) {
      if (i + 1 < b.size() && kEscWithParam.find(b[i + 1]) != std::string_view::npos) ++i;
      ++i;
    } else if (c == '\t') {
      col = (col / 8 + 1) * 8;
    } else if (c >= 0x20) {
      strike(line, col++, static_cast<char>(c));
    }
  }
  if (!line.empty() || col > 0) end_line();
  return out;
}

}  // namespace vek::output
