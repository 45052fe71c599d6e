// The restore of a company-year (the work behind UNZIPDATOS and SILOHAGO):
// a backup archive's files put in place of the year's files in the company
// folder, after the files they replace have been packed into a numbered
// safety archive (RESPALDO\ARCH0001.ZIP, ARCH0002.ZIP, ...).
//
//   auto out = backup::restore_archive({"01", "26", "\\VEKTORA\\VEK01\\"}, "/media/usb/H01ANO26.ZIP");
//   switch (out.status) { case RestoreStatus::Restored: ... }
//
// What an archive must be to be restored (check_archive): a readable ZIP
// archive whose every entry is a bare name of the chosen company-year's
// list (file_list.h) — no folder, no "..", no drive, no other company's or
// year's name, no name twice — holding at least the accounts master. The
// name is only matched against the list: files are always written under the
// list's own names, never under anything the archive says.
//
// States, each a routine that guarantees what it says on return:
//
//   HELD      every table of the year held exclusively (catalog/year_hold.h);
//             refused: nothing read, nothing written, the table named.
//             A restore left unfinished earlier is settled first (recover).
//   STAGED    every entry extracted into a new folder RESPALDO\RT<yy>xxxxxx,
//             its length and CRC-32 checked; each staged table opened
//             exclusively (it is a table, and it stays locked as it moves).
//   SAFE      the year's present files packed into the first free
//             RESPALDO\ARCHnnnn.ZIP, synced.
//   MARKED    RESPALDO\REST<yy>.PEN names the safety archive and the files
//             being moved, synced. From here a failure or a kill is undone.
//   MOVED     the accounts master taken away first, every other staged file
//             renamed over its place, the new accounts master put in last:
//             that rename is the commit point.
//   DONE      the mark removed, the staged folder removed, indexes the
//             archive lacked rebuilt, the hold released.
//   ERROR     before MARKED: the staged folder removed, books untouched.
//             After MARKED: the books put back from the safety archive.
//
// A kill at any point leaves either the old books, or a mark and a company
// year without its accounts master (VEKTORA refuses to open it, naming the
// file), or the new books complete with a mark. recover() reads the mark:
// with the accounts master in place the restore had committed and the mark
// is dropped; without it every file is put back from the safety archive
// and the files the archive had added are removed. vekbakup runs it
// whenever a company-year is chosen, and every restore runs it first.
#pragma once
#include <string>
#include <vector>

#include "backup/archive.h"
#include "catalog/year_hold.h"

namespace vek::backup {

enum class ArchiveVerdict {
  Good,
  Unreadable,  // not a ZIP archive, or damaged beyond reading its list
  Empty,       // no entries
  Foreign,     // an entry that is not a bare name of this company-year's list
  Duplicate,   // a name twice
  NoMaster,    // the accounts master is not in it
};

struct ArchiveCheck {
  ArchiveVerdict verdict = ArchiveVerdict::Unreadable;
  std::vector<std::string> names;  // Good: the entries' list names, archive order
  std::string detail;              // the offending entry, or why it is unreadable
};

// Reads the archive's entry list and judges it against the year's list.
ArchiveCheck check_archive(const catalog::YearSet& set, const std::string& path);

enum class RestoreStatus {
  Restored,
  Refused,      // the archive is not this company-year's backup (see verdict): nothing changed
  LockRefused,  // a table of the year is in use: nothing changed
  Unchanged,    // failed before any file was moved: nothing changed
  PutBack,      // failed while moving: the books were put back from the safety archive
  Broken,       // failed and could not put the books back: the mark stays for recover()
};

struct RestoreOutcome {
  RestoreStatus status = RestoreStatus::Unchanged;
  ArchiveVerdict verdict = ArchiveVerdict::Good;
  int files = 0;        // Restored: files put in place
  std::string safety;   // the safety archive written ("ARCH0003.ZIP"), when one was
  std::string busy;     // LockRefused: base name of the table in use
  std::string message;  // why it failed
};

RestoreOutcome restore_archive(const catalog::YearSet& set, const std::string& path,
                               const Progress& progress = {});

// ---- an interrupted restore ---------------------------------------------------

enum class RecoverStatus {
  Nothing,      // no restore was left unfinished
  Completed,    // it had committed: the mark was dropped
  PutBack,      // the books were put back from the safety archive
  LockRefused,  // the year is in use; nothing was done
  Failed,       // the books could not be put back (the mark stays)
};

struct RecoverOutcome {
  RecoverStatus status = RecoverStatus::Nothing;
  std::string safety;   // the safety archive used
  std::string busy;
  std::string message;
};

// Whether a restore of this company-year was left unfinished.
bool restore_pending(const catalog::YearSet& set);
// Settles it under an exclusive hold of the year (see the states above).
RecoverOutcome recover(const catalog::YearSet& set);

// ---- for tests: a kill at a chosen point ----------------------------------------
// Called with the name of each step as the restore reaches it ("staged",
// "safe", "marked", "taken" (the accounts master away), "moved:<name>",
// "committed", "done"). A test's hook may _exit() there, or throw to fail.
void set_step_hook(void (*hook)(const std::string& step));

}  // namespace vek::backup
