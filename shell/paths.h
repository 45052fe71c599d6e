// Where the program's backslash paths live on this machine.
//
// "\VEKTORA\SYS\VEKUSUA.VEK" names $VEKTORA_RAIZ/VEKTORA/SYS/VEKUSUA.VEK: the
// drive root is a setting (default: the current folder). Names are created in
// the given upper case; finding them ignores case (the table engine does).
// Scratch tables that the program keeps in "the current folder" go to a
// private work folder of this workstation instead, so two workstations never
// write the same scratch file.
#pragma once
#include <string>
#include <string_view>

namespace vek {

std::string data_root();                        // VEKTORA_RAIZ or "."
std::string resolve(std::string_view dos_path); // backslash form -> real path
std::string work_folder();                      // created on first use
std::string work_path(std::string_view name);   // a scratch file in it
// A code that becomes part of a file name (company, year, journal): letters
// and digits of exactly `width` characters, nothing else.
bool valid_path_code(std::string_view code, size_t width);

}  // namespace vek
