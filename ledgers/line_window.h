// The detail window of a journal line (DATOCONS, ledgers/query.h) and its
// read-only forms over the year's work tables, whose lines are copies: an
// edit there would vanish with the table, so those windows only show.
#pragma once

namespace vek::ledgers {

// The window over the current line of the current table. A work-table
// line shows its month record number (HOREGI) and is never edited.
void line_window(bool work_table);

}  // namespace vek::ledgers

namespace vek {

void DATOCONST();  // the third party's year (V96CON10)
void DATOCONSE();  // the document sequence check (V96CON11)

}  // namespace vek
