// The sinks' makers, one per file, and what they share.
#pragma once
#include <memory>
#include <string>

#include "reports/report.h"

namespace vek::reports {

std::unique_ptr<Sink> make_text_page(const Report& r);
std::unique_ptr<Sink> make_sheet(const Report& r);
enum class PdfMode { File, Preview, Print };
// File: the report's PDF file; Preview: the pages as text in the viewer;
// Print: the document handed to the report's printer.
std::unique_ptr<Sink> make_pdf(const Report& r, PdfMode mode);

// A file the sheet or the PDF sink writes, as a path of this machine: found
// without regard to case, its folder made when missing.
std::string target_path(const std::string& backslash_path);
// The standard words for a file that could not be written: what, where, why.
void tell_failure(const std::string& what, const std::string& path, const std::string& why);
// The standard words for a file written: what, and where it is.
void tell_written(const std::string& what, const std::string& path);

}  // namespace vek::reports
