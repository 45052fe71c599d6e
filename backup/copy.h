// The backup of a company-year (the work behind ZIPDATOS): the year's files
// of the fixed list (file_list.h) packed into one ZIP archive, deflated at
// level 5, as one consistent picture of the books.
//
//   auto out = backup::write_backup({"01", "26", "\\VEKTORA\\VEK01\\"}, "/media/usb/H01ANO26.ZIP");
//   if (out.status == backup::CopyStatus::LockRefused) BLOQUEO();   // someone is posting
//
// Guarantees:
//  - Consistent: every table of the year is held in a snapshot
//    (catalog/year_hold.h) for the whole packing, so no posting, correction
//    or maintenance lands half in the archive. A refused hold writes nothing.
//  - All or nothing: the archive replaces `path` only when complete and on
//    disk (archive.h); a failure leaves the old archive, if any, as it was.
//  - Honest counts: `files` is the number of files really packed; files of
//    the list that do not exist (a year without budget has no HY) are left
//    out and not counted.
#pragma once
#include <string>

#include "backup/archive.h"
#include "catalog/year_hold.h"

namespace vek::backup {

enum class CopyStatus { Written, LockRefused, Failed };

struct CopyOutcome {
  CopyStatus status = CopyStatus::Failed;
  int files = 0;        // packed
  std::string busy;     // LockRefused: base name of the table in use
  std::string message;  // Failed: why
};

CopyOutcome write_backup(const catalog::YearSet& set, const std::string& path, const Progress& progress = {});

// The files of the list that exist in the company folder: stored name and
// real path, in the list's order (the safety archive packs the same).
std::vector<Member> present_files(const catalog::YearSet& set);

}  // namespace vek::backup
