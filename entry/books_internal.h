// Row lookups that the posting and its corrections share: both find the
// rows a line reaches (catalog/reach.h) by their whole code, and both must
// find the same ones. Not for other folders.
#pragma once
#include <string>

#include "catalog/reach.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::entry {

// The open table of `alias`; table::TableError when it is not open.
table::Table& area(const char* alias);
// Seeks `code` on the table's first index (its code), whatever order the
// caller left.
bool seek_code(table::Table& t, const std::string& code);
// Appends a blank row and makes it current. The posting's appends run
// under the write group's file locks, so a refusal means the group is not
// holding them: TableError (the group rolls back) rather than writing the
// new row's fields over the current one.
void append_row(table::Table& t);
// Finds the row of `code` or appends it named `name`; the table stays on it.
void ensure_row(table::Table& t, const char* code_field, const char* name_field, const std::string& code,
                const std::string& name);
// Adds `step` to the month `mes` line counter of the third party numbered
// `third` (10 characters); false, and nothing counted, when it has no row.
// The third-party table stays on its row.
bool count_line(const std::string& third, const std::string& mes, int step);
// Adds `v` to the debit or credit control total of the month `mes`, when
// the month has its row.
void add_control_total(const std::string& mes, bool debit, const Amount& v);
// Adds `debit` and `credit` to the month `mes` columns of the current row
// of the accounts master or the cost centres; nothing at the end of the
// table, and a zero leaves its column alone.
void add_amounts(table::Table& t, const std::string& mes, const Amount& debit, const Amount& credit);

// The line reaches its rows (catalog/reach.h): the amounts go into the
// month `mes` columns of each, the rows it creates appended first, and its
// third party's month counter rises by 1.
void add_to_reached_rows(const catalog::LineAccount& line, const std::string& mes, const Amount& debit,
                         const Amount& credit);
// The work-area alias of a book of the rule.
const char* alias_of(catalog::Book book);

// The posting's notice to the operator (a refusal or a warning), in a box
// over the value box, with the acknowledge tone.
void posting_notice(const std::string& message);

}  // namespace vek::entry
