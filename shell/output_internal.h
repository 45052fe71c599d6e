// Pieces the report output routines share among their own files.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace vek {

// A message in the standard box over rows 10-14, acknowledged, then the
// screen under it put back.
void output_notice(std::initializer_list<std::string> lines);
// Opens the table `base` (a path variable's value: no extension) shared
// with its own index under `alias`; false when refused, missing or damaged.
bool open_with_index(std::string_view alias, const std::string& base);
// Closes the device switched by HPRN1 without writing or printing anything.
void discard_output();
// The user's printer name (VEKPRIN), "LPT1." when blank.
std::string user_printer();

}  // namespace vek
