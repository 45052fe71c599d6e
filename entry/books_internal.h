// Row lookups that the posting and its corrections share: both find the
// rows a line reaches by their whole code, and both must find the same
// ones. Not for other folders.
#pragma once
#include <string>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::entry {

// The open table of `alias`; table::TableError when it is not open.
table::Table& area(const char* alias);
// Seeks `code` on the table's first index (its code), whatever order the
// caller left.
bool seek_code(table::Table& t, const std::string& code);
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

}  // namespace vek::entry
