// IMPORTA: a workbook's first sheet becomes a table. Its used range gives
// one field per column, named by the column's cell in the first row and
// typed by its cell in the second, and one record per row from the second
// on:
//
//   row 2 holds    the field is
//   text           C 80
//   a number       N 15,2
//   a logical      L 1
//   a date         D 8      (a number in a date's format)
//   nothing        C 80
//
// The workbook is checked whole before anything is made: the names
// (upper-cased) must be a letter followed by letters, digits or "_", at
// most ten, none empty, none repeated, and every cell must fit its field
// (a text in a number's column, a text over 80, a number over
// 999999999999.99 are refused naming the cell). The table is written
// beside its target under a new name, then renamed over it, so the target
// is the old table or the new one, whole; a target another workstation
// has open is left alone with the lock message.
//
//   yearend::ImportPlan plan;
//   if (auto r = yearend::plan_import(book, plan); !r.ok) return kit::tell({r.message});
//   yearend::WorkbookImport w = yearend::write_import(plan, "/datos/VEKTORA/ARC/SALDOS.DBF");
#pragma once
#include <string>
#include <vector>

#include "platform/sheet/reader.h"
#include "platform/table/table.h"

namespace vek::yearend {

struct ImportPlan {
  std::vector<table::FieldSpec> fields;
  sheet::Grid grid;
};

struct WorkbookImport {
  enum class Status { Done, Refused, Busy, Failed };
  Status status = Status::Done;
  std::string message;  // CP850, when not Done
  long records = 0;
  bool ok() const { return status == Status::Done; }
};

// Reads the workbook at `book` (a path of this machine) and checks it
// whole; Refused names the column or the cell, Failed says why the file
// could not be read.
WorkbookImport plan_import(const std::string& book, ImportPlan& plan);
// Writes the planned table at `target` (a path of this machine; ".DBF"
// when it has no extension): Busy when the target is open elsewhere, Failed with the
// cause (nothing of the new table left) when it cannot be written.
WorkbookImport write_import(const ImportPlan& plan, const std::string& target);

void IMPORTA();

}  // namespace vek::yearend
