// How VEKTORA's backup and restore screens hand a company-year to VEKBAKUP
// and take its archive back, as direct file operations (no batch file, no
// shell, no program copied anywhere):
//
//   1. The hand-over folder \VEKTORA\HCOPIA\ is made when missing, and an
//      archive of this company-year left there earlier is moved aside (to
//      H01ANO26.ANT), so an old archive is never taken for a new one.
//   2. VEKBAKUP runs from the installation folder by its absolute path with
//      an argument vector ("-RP", company, year), the terminal lent to it.
//   3. Only an archive written after the start is taken (fresh()).
//   4. A copy to a drive goes to a temporary name in the drive's folder, is
//      read back and compared (size and CRC-32) with the original, then
//      renamed; only then may the hand-over archive be deleted.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/output/output.h"
#include "platform/text/text.h"

namespace vek::yearend {

// The backup utility of this installation: "vekbakup" in the folder of the
// running program. Tests put a stand-in in its place ("" puts it back).
std::string backup_program();
void set_backup_program(std::string path);

// Starts the backup utility with `args`, in `folder` when one is given
// (its save dialog proposes the archive there), the terminal lent to it,
// and waits; its exit status in the result.
output::RunResult run_backup_program(const std::vector<std::string>& args, const std::string& folder = "");

struct HandOver {
  std::string folder;   // real path of \VEKTORA\HCOPIA
  std::string archive;  // real path of the archive VEKBAKUP is to leave there
  int64_t started = 0;  // nanoseconds since 1970, by the wall clock of this machine
};
// Step 1 for `company` and two-digit `year`; false with `error`
// when the folder cannot be made or an old archive cannot be moved aside.
bool prepare_hand_over(const std::string& company, const std::string& year, HandOver& h, std::string& error);
// Whether the archive is there and was written after the hand-over began.
bool fresh(const HandOver& h);

// What the screens show of a file.
struct FileFacts {
  bool exists = false;
  std::string name;  // as on disk
  uint64_t size = 0;
  Date date;
  std::string time;  // hh:mm:ss
};
FileFacts facts(const std::string& path);

// The archive of a company-year in a drive's folder: "H01ANO26.ZIP", else
// "H01ANO26.COP" (any case); "" when neither is there.
std::string find_archive(const std::string& folder, const std::string& company, const std::string& year);

// Step 4: `source` copied to `folder`/`name` (an existing file of that
// name, in any case, is replaced). false with `error` when any step fails;
// the temporary file is removed then and an old copy stays as it was.
bool copy_verified(const std::string& source, const std::string& folder, const std::string& name,
                   std::string& error);

}  // namespace vek::yearend
