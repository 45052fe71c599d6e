// Pieces the report output routines share among their own files.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace vek {

// Closes the device switched by HPRN1 without writing or printing anything.
void discard_output();
// The user's printer name (VEKPRIN), "LPT1." when blank.
std::string user_printer();

}  // namespace vek
