// The journal lines of a range of periods gathered into one work table:
// the month files of the current company and year, period after period,
// each in record order, lines marked deleted left out. The work table has
// the movement's columns or some of them (matched by name); HOREGI keeps
// each line's record number in its month file.
//
//   auto t = ledgers::work_table("MOVTERC", ledgers::year_query_fields());
//   if (!t || !ledgers::gather(*t, 1, 12)) return;   // the lock message shown
//
// Work tables belong to this workstation: they live in its work folder and
// are opened exclusively, so no other station (or query) fills them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace vek::ledgers {

// The base name (backslash form, no extension) of period `period`'s month
// file of the current company and year.
std::string month_file(int period);

// Creates `name` (".DBF" added) in the work folder with `fields`, replacing
// an earlier one, and opens it exclusively; nullptr when it is in use.
std::unique_ptr<table::Table> work_table(const std::string& name, const std::vector<table::FieldSpec>& fields);

// Appends the lines of periods first..last to `into`; a month file that
// does not exist is passed over. False when one is held exclusively by
// another workstation: the lock message has been shown.
[[nodiscard]] bool gather(table::Table& into, int first, int last);

// The columns of the third party's year (V96CON10): the movement's but its
// second amount, second date and the invoice columns.
std::vector<table::FieldSpec> year_query_fields();

}  // namespace vek::ledgers
