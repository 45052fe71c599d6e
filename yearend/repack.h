// A month's movement packed without a moment in which a kill could leave
// half a file: its live lines are copied beside it (".TMP"), each line's
// HOREGI set to its new record number, the copy indexed (".TNX") and
// synced while held exclusively, then renamed over the table and over its
// index, and the folder synced. A kill before the first rename leaves the
// old file whole (the leftovers are replaced by the next pack); after it,
// the new one (an index left stale is rebuilt when attached).
//
//   yearend::repack_movement("HMOV");  // the alias open exclusively, with its index
//
// The alias is closed afterwards (the packed file is reopened by whoever
// needs it). TableError on an I/O failure before the first rename (the old
// file then stays in place, open).
#pragma once
#include <string>

namespace vek::yearend {

void repack_movement(const std::string& alias);

}  // namespace vek::yearend
