// Write groups: changes to several tables that reach the files together or
// not at all, across processes and workstations, and across a crash or a
// kill at any point.
//
//   WriteGroup g;                                  // one group at a time per table
//   if (!g.lock({&hmov, &hter, &hvrf, &hmae}))     // the caller's fixed order
//     return BLOQUEO();                            // refused: nothing taken, nothing written
//   hmov.append_blank(); hmov.put(...); hmae.put(...); ...
//   g.commit();                                    // all reach the files, locks released
//   // leaving the scope without commit(): every change is forgotten, locks released
//
// How it holds (the rollback journal):
//  - lock() takes each table's file lock, in the order given, answered at
//    once; one refusal releases those taken. Under the file locks nobody
//    else writes, and the engine keeps every change in memory.
//  - commit() catches the exact writes each table's write-back would make,
//    writes the before-image of every byte they change (records, headers,
//    index pages, memo blocks; taken from the caches' clean copies of the
//    blocks, read back only where the cache lacks one) and each file's
//    length (the cache's, when it holds no change) to the journal of
//    this process in the tables' folder ("VJ" + 16 hex digits + ".JNL"),
//    fdatasyncs it, then, table by table under its update latch, sets the
//    header's group mark and writes (each block from its first changed byte
//    to its last); fdatasyncs the written files together;
//    zeroes the journal's header (the commit point); clears the marks and
//    releases the locks. The journal file stays for the process's next
//    group and is removed when the process ends.
//  - The journal's owner holds an open-file-description lock on it. A
//    journal with a group in it whose owner holds no lock is hot: its group
//    died half way. The next open of a table in that folder, and the next
//    movement or lock of a table still carrying a dead group's mark, rolls
//    it back first (before-images written back, lengths cut, change
//    counters moved on so every process drops its caches).
//  - A group writes each table's change counter as its value at lock time
//    plus one. A hot journal one of whose tables has a higher counter had
//    committed (its zeroing was lost to a power cut) and someone wrote
//    after it: it is discarded, not rolled back.
// Fsync policy: the journal (and its folder, when the file is new) before
// any table is written; the written tables before the commit point. The
// zeroing is not synced: a journal that a power cut brings back is either
// recognised as committed or rolled back whole.
//
// Errors: I/O failures throw TableError. A failure while the tables are
// being written rolls the group back from its journal; when even that
// fails, the journal is left hot for the next open and the tables refuse
// further use until they are reopened.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace vek::table {

class Journal;

class WriteGroup {
 public:
  WriteGroup();
  ~WriteGroup();  // not committed: rollback()
  WriteGroup(const WriteGroup&) = delete;
  WriteGroup& operator=(const WriteGroup&) = delete;

  // File locks on every table, in this order, all or none. A table opened
  // exclusively needs no lock but still joins the group. All tables must
  // lie in one folder (the journal's). false: a lock was refused, nothing
  // is held and the group is empty.
  [[nodiscard]] bool lock(const std::vector<Table*>& tables);
  [[nodiscard]] bool lock(std::initializer_list<Table*> tables) { return lock(std::vector<Table*>(tables)); }
  bool active() const;

  // Every change made to the group's tables since lock() reaches the files,
  // all or nothing; then the locks are released.
  void commit();
  // Forgets every change made since lock() and releases the locks.
  void rollback();

 private:
  void forget();
  void fail_applied();
  void release();
  std::unique_ptr<Journal> journal_;
  std::vector<Table*> tables_;
};

// A checkpoint: the files this process's redo groups wrote reach the disk
// and their journals are emptied. The process's end does the same; a
// process that leaves its tables alone for long may call it sooner.
void flush_groups();

// Rolls back every hot journal in the folder of `path` (a table or any
// file in that folder). The engine calls it on open; tests and repair
// routines may call it too. Returns the number of groups rolled back.
int recover_folder(const std::string& path);

}  // namespace vek::table
