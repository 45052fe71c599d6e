// A month's movement packed as one piece: Table::pack writes its live
// lines beside it with each line's HOREGI set to its new record number,
// builds the month's index anew and renames both in under a swap set
// (platform/table/swap.h), so a kill leaves the old month or the new one.
//
//   yearend::repack_movement("HMOV");  // the alias open exclusively
//
// The alias is closed afterwards (the packed file is reopened by whoever
// needs it). TableError on an I/O failure before the swap (the old file
// then stays in place, open).
#pragma once
#include <string>

namespace vek::table {
class Table;
}

namespace vek::yearend {

void repack_movement(const std::string& alias);

// The per-line hook of every pack of a movement table: HOREGI := the
// line's new record number.
void renumber_line(table::Table& line);

}  // namespace vek::yearend
