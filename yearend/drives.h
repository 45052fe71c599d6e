// The drives A to J that the backup and restore screens offer: each letter
// stands for a folder of this machine (a USB stick's mount point, a network
// share, a folder of copies), set in \VEKTORA\SYS\UNIDADES.TXT, one a line:
//
//   # Unidades de las copias: LETRA = carpeta
//   A = /media/contabilidad/USB
//   B = /srv/copias/vektora
//
// Letters A to J in either case; the folder must be absolute (double quotes
// around it are taken off; blanks inside are kept). Lines starting with #
// or ; are comments. A later line for a letter replaces an earlier one. A
// letter with no line is offered but refused as not configured.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::yearend {

inline constexpr const char* kDrivesFile = "\\VEKTORA\\SYS\\UNIDADES.TXT";

class Drives {
 public:
  static Drives parse(std::string_view text);
  // The setting file; missing: no drive configured.
  static Drives load();
  // The folder of a letter 'A'..'J' (either case); nullptr when not set.
  const std::string* folder(char letter) const;
  // Lines that could not be read ("línea 3: ..."); they are skipped.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::map<char, std::string> folders_;
  std::vector<std::string> errors_;
};

// Bytes free to an ordinary writer on the file system that holds `folder`
// (statvfs: available blocks times the fragment size); nothing when it
// cannot be asked.
std::optional<uint64_t> free_space(const std::string& folder);
// Tests replace the probe; an empty function puts statvfs back.
void set_free_space_probe(std::function<std::optional<uint64_t>(const std::string&)> probe);

}  // namespace vek::yearend
