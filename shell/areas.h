// The program's work areas: the tables open under aliases ("HMOV", "HTER")
// that every routine shares, as the program's routines select each other's
// tables by alias. The menu loop closes them all between items.
#pragma once
#include "platform/table/table.h"

namespace vek {

table::Workspace& db();
void reset_db();  // closes all and starts afresh (tests)

}  // namespace vek
