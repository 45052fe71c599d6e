/*
 * Packs the existing files of a company-year into one archive while a snapshot hold keeps the year
 * steady. write_backup() checks the codes, takes the hold, looks for an unfinished restore and
 * only then lists and packs the files. Whatever is thrown on the way comes back as a Failed
 * outcome with its text.
 */
#include "backup/copy.h"

#include <filesystem>

#include "backup/file_list.h"
#include "backup/restore.h"
#include "catalog/fileset.h"
#include "platform/output/output.h"
#include "shell/paths.h"

namespace vek::backup {

std::vector<Member> present_files(const catalog::YearSet& set) {
  std::string dir = resolve(set.folder);
  std::vector<Member> out;
  std::error_code ec;
  for (const std::string& name : ARCHIVO(set.company, set.year)) {
    // The file is looked up in any case of letters, but the archive stores the list's own
    // spelling.
    std::string real = output::find_nocase(dir + "/" + name);
    if (std::filesystem::is_regular_file(real, ec)) out.push_back({name, real});
  }
  return out;
}

CopyOutcome write_backup(const catalog::YearSet& set, const std::string& path, const Progress& progress) {
  CopyOutcome out;
  if (!valid_company(set.company) || !valid_year(set.year)) {
    out.message = "invalid company or year";
    return out;
  }
  try {
    auto hold = catalog::YearHold::take(set, catalog::HoldKind::Snapshot, &out.busy);
    if (!hold) {
      out.status = CopyStatus::LockRefused;
      return out;
    }
    // Asked under the hold, since a half-moved year would give an archive that mixes old and new
    // files.
    if (restore_pending(set)) {
      out.message = "a restore of this year was left unfinished; it must be settled first";
      return out;
    }
    std::vector<Member> members = present_files(set);
    // An archive named like one of the year's own files would replace it.
    std::error_code ec;
    // Both sides are made canonical, so a relative path, a ".." or a symbolic link to a data file
    // is still recognised as that file.
    auto target = std::filesystem::weakly_canonical(path, ec);
    for (const Member& m : members)
      if (std::filesystem::weakly_canonical(m.path, ec) == target) {
        out.message = "the archive cannot replace the data file " + m.name;
        return out;
      }
    write_archive(path, members, kBackupLevel, progress);
    out.status = CopyStatus::Written;
    out.files = static_cast<int>(members.size());
  } catch (const std::exception& e) {
    out.status = CopyStatus::Failed;
    out.message = e.what();
  }
  return out;
}

}  // namespace vek::backup
