// Where the program's backslash paths live on this machine.
//
// "\VEKTORA\SYS\VEKUSUA.VEK" names $VEKTORA_RAIZ/VEKTORA/SYS/VEKUSUA.VEK: the
// drive root is a setting (default: the current folder). Names are created in
// the given upper case; finding them ignores case (the table engine does).
// Scratch tables that the program keeps in "the current folder" go to a
// private work folder of this workstation instead, so two workstations never
// write the same scratch file.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace vek {

std::string data_root();                        // VEKTORA_RAIZ or "."
std::string resolve(std::string_view dos_path); // backslash form -> real path
// The workstation's private work folder: VEKTORA_TRABAJO, else
// ~/.vektora/trabajo (the account's home when HOME is unset, else
// /tmp/vektora-<uid>). Made with mode 0700 when missing; WorkFolderError
// when it is not a folder of this user closed to everybody else (a link,
// another owner, any access for the group or others): scratch files and
// report copies written there must not be read or planted by others.
std::string work_folder();
std::string work_path(std::string_view name);   // a scratch file in it
class WorkFolderError : public std::runtime_error {
 public:
  WorkFolderError(std::string folder, const std::string& why)
      : std::runtime_error(folder + ": " + why), folder_(std::move(folder)), why_(why) {}
  const std::string& folder() const { return folder_; }
  const std::string& why() const { return why_; }  // UTF-8

 private:
  std::string folder_, why_;
};
// Makes the missing folders of `path` (a real path in the data tree) with
// mode 02770: the workstations' group shares them, new files and folders
// inherit the group, others have no access (install/README.md).
void make_data_folders(const std::string& path);
// A code that becomes part of a file name (company, year, journal): letters
// and digits of exactly `width` characters, nothing else.
bool valid_path_code(std::string_view code, size_t width);

}  // namespace vek
