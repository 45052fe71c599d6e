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
// How it holds (journal.cpp's header has the states and invariants):
//  - lock() takes each table's file lock, in the order given, answered at
//    once; one refusal releases those taken. Under the file locks nobody
//    else writes, and the engine keeps every change in memory.
//  - commit() catches the exact writes each table's write-back would make
//    and, when none went out early, commits a redo group: each table's
//    header mark set, the new bytes of every changed stretch and an end
//    record appended to one of the ring of this process's journal files in
//    the tables' folder ("VJ" + 16 hex digits + ".JNL") and flushed in one
//    wait (the commit point); then the tables are written without flushing, each
//    under its update latch, their marks set to "written, not flushed",
//    and the locks released. Other workstations read the new bytes through
//    the system's cache as before.
//  - A group that wrote before its commit (a memo) keeps a rollback
//    journal: before-images flushed with its tables, the tables written and
//    flushed, the journal's header zeroed and flushed (its commit point).
//  - The journal's owner holds an open-file-description lock on it. A
//    journal whose owner holds no lock is hot: the next open of a table in
//    that folder, and the next movement or lock of a table still carrying a
//    dead group's mark, rolls committed redo groups forward and undoes
//    rollback groups that had not committed.
//  - A group writes each table's change counter as its value at lock time
//    plus one: the counters order the groups at recovery and tell which
//    ones the disk holds already.
//  - A process's unflushed files reach the disk when its ring of journal
//    files comes round to one whose group they hold (every sixteenth group),
//    at flush_groups(), at the close of a table a group wrote, at its end,
//    and before anyone but a redo group writes a table whose mark says
//    "written, not flushed".
//
// Errors: I/O failures throw TableError. A failure before the commit point
// forgets the group (or rolls it back from its journal). After it, commit()
// does not fail: the group is in the books. Tables it could not write
// refuse use (a TableError at their next use) until its journal is rolled
// forward, which their next use once the disk answers again, or the next
// open, does.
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
