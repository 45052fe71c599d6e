// A swap set: files of one folder replaced together or not at all.
//
// The new files (tables, their memos and every index file) are written
// beside the old ones under temporary names, then moved over them by
// rename(2) once a swap record naming them is durable. A reader never sees
// half a set: whoever opens a table of the folder first finishes or clears
// what a dead swap left (recover_swaps, called by Table::open).
//
//   table::SwapSet swap(dir);                        // the record exists, locked
//   std::string tmp = swap.beside(dir + "HM0126.DBF");
//   Table::create(tmp, fields);  ... fill it ...
//   swap.hold(Table::open(tmp));                     // exclusive from here on
//   swap.beside(dir + "HM0126.NTX");                 // index written there too
//   swap.commit();                                   // renamed in, as one
//   for (auto& t : swap.take_tables()) hold.adopt(std::move(t));
//
// States of a set, and what holds in each:
//   OPEN        the record "VS" + 16 hex digits + ".SWP" exists, empty, with
//               our lock on it; the temporaries are being written in the
//               set's sub-folder "VS<id>" under their targets' own names
//               (so a table opened on one and kept after the rename names
//               the right file wherever it records its name: a journal). A kill or an error here leaves every target
//               as it was; the destructor (or the next recovery, once our
//               lock is gone) removes the temporaries and the record.
//   FLUSHED     every temporary fsynced, the folder fsynced.
//   RECORDED    the record holds its magic, the target names and their
//               crc32, fsynced: from here the set is done, whatever dies.
//   RENAMED     each temporary moved over its target (a table held here
//               stays held: the lock lives on the open file, not its name),
//               the folder fsynced.
//   DONE        the sub-folder and the record removed.
// A recovery meeting a record nobody holds: empty, it removes the record's
// sub-folder and the record (the set never happened); complete, it moves
// every temporary still present over its target, syncs the folder and
// removes the sub-folder and the record (the set happened). Killed part way it is simply run
// again by the next open.
//
// Trust: a record names only bare file names of its own folder. One whose
// crc fails, that names anything else, whose sub-folder is not a folder, or
// whose target or temporary is a link or not a plain file is refused: left in place, nothing renamed, and
// the open that met it fails naming the record (TableError) until someone
// looks at it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace vek::table {

class SwapSet {
 public:
  // `folder`: the folder of the files (a trailing "/" or not). TableError
  // when the record cannot be made (its cause: a full disk, no rights).
  explicit SwapSet(const std::string& folder);
  // Not committed: the temporaries and the record are removed; the
  // targets were never touched.
  ~SwapSet();
  SwapSet(const SwapSet&) = delete;
  SwapSet& operator=(const SwapSet&) = delete;

  // The temporary path that stands for `target` (a file of the folder,
  // found without regard to case); registers the target. A memo or index
  // file created from a temporary table name (same stem) matches the
  // temporary of its own target.
  std::string beside(const std::string& target);
  // A table opened on a temporary: kept open (and so held) through the
  // renames, until take_tables() or the end of the set.
  void hold(std::unique_ptr<Table> t);

  // FLUSHED, RECORDED, RENAMED, DONE. TableError before RECORDED changes
  // no target (the set is dropped at destruction); after it the next
  // recovery finishes the set.
  void commit();
  bool committed() const { return state_ == State::Done; }

  // The held tables, still open on the files now under the targets' names.
  std::vector<std::unique_ptr<Table>> take_tables();

  const std::string& folder() const { return folder_; }
  const std::string& record() const { return record_; }

 private:
  enum class State { Open, Recorded, Done };
  void drop() noexcept;

  std::string folder_;  // ends with "/"
  std::string id_;      // 16 hex digits
  std::string record_;
  int record_fd_ = -1;
  std::vector<std::string> targets_;  // bare names
  std::vector<std::unique_ptr<Table>> tables_;
  State state_ = State::Open;
};

// Finishes or clears every swap record of the folder of `any_path` that
// no live set holds; the number of records dealt with. TableError naming a
// refused record (see Trust above).
int recover_swaps(const std::string& any_path);

}  // namespace vek::table
