// A report file's lines as the printer shows them, for comparing a report's
// text: the printer's control codes taken out (output::as_printed), the
// lines parted at CR LF, their right blanks trimmed.
#pragma once
#include <string>
#include <vector>

#include "platform/output/output.h"
#include "platform/text/text.h"

namespace vek::testing {

inline std::vector<std::string> printed_lines(const std::string& bytes) {
  std::vector<std::string> rows;
  const std::string p = output::as_printed(bytes);
  for (size_t at = 0, e; (e = p.find("\r\n", at)) != std::string::npos; at = e + 2)
    rows.push_back(rtrim(p.substr(at, e - at)));
  return rows;
}

}  // namespace vek::testing
