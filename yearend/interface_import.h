// The import of interface files: journal lines and third parties that
// another system of the company (condominium administration, academic
// receivables, chemicals control, inventories) hands to the books as dBASE
// tables, one of lines per company, year, period and journal, one of third
// parties per company and year:
//
//   \VEKINTER\011503IN.INT    company 01, 2015, March, journal IN: lines
//                             with the movement's fields (HOCODIGO, HOCTO,
//                             HOC1 .. HOC4, HODEBIT, HOCREDI, HOFECHA,
//                             HOCOMPR ...), read by field name
//   \VEKINTER\0115TERC.INT    third parties: HTCODIGO, HTNOMBRE, HTIDENTI,
//                             HTDIRECC
//
// The files are outside input. read_lines and read_thirds take a file
// whole or not at all: a text longer than its field, a number that is not
// one (or not exact to the cent, negative, too wide), a date that is not a
// date, a line with both a debit and a credit, refuse the file with a
// message naming the line and the field.
//
// The transfer replaces documents: a staged line of document 00045, prefix
// "A ", voucher "0803" takes out every line of the month imported before
// (HOSEGCTO "S") with that document, prefix and voucher, never a line typed
// in a capture screen; then the staged lines go in, each marked imported
// with its own record number in HOREGI. Third parties the books lack are
// added first (class "C"). Lines whose period is not the month, whose date
// lies outside it, or whose account, third party or cost centre the books
// do not know refuse the whole transfer and come back as a list.
//
// One whole: the third parties added, the lines taken out (marked deleted;
// the purge packs them), the lines added, the month's totals rebuilt from
// its movement (yearend/recompute.h: accounts master, cost centres, third
// parties' counters) and the month's control totals set to what its
// movement holds are one write group. A refused lock, a failure or a kill
// anywhere leaves the month as it was. The document registry and the
// last-number counters are not touched.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/journal_line.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::yearend {

// The systems that write interface files. They share the layouts; the
// academic receivables prefix each third party's code with one character.
enum class InterfaceSource { Condominium, AcademicReceivables, Chemicals, Inventories };
// The choices as the import dialog shows them (CP850), in enum order.
const std::vector<std::string>& source_names();

// A journal code that becomes part of the file name: two of A-Z and 0-9.
bool valid_journal_code(std::string_view code);
// "011503IN.INT" and "0115TERC.INT".
std::string lines_file_name(std::string_view company, std::string_view year, std::string_view mes,
                            std::string_view journal);
std::string thirds_file_name(std::string_view company, std::string_view year);

// The interface file `name` in `folder` (both real paths): its real path,
// or why there is none. A name that leads out of the folder (a link to
// somewhere else) is refused, not followed.
struct FoundFile {
  enum class Status { Found, Missing, Outside } status = Status::Missing;
  std::string path;
};
FoundFile find_interface_file(const std::string& folder, std::string_view name);

// A third party as staged: its code as the books keep it (right-aligned in
// 10), name, identification and address.
struct StagedThird {
  std::string code, name, identification, address;
};

// What a reader gives back: the rows, or the message (CP850) naming the
// line and the field that refused the file.
struct ReadLines {
  std::vector<entry::JournalLine> lines;
  std::string error;
  explicit operator bool() const { return error.empty(); }
};
struct ReadThirds {
  std::vector<StagedThird> thirds;
  std::string error;
  explicit operator bool() const { return error.empty(); }
};
ReadLines read_lines(const std::string& path);
ReadThirds read_thirds(const std::string& path, InterfaceSource source);

// The staging tables (private to the workstation): the movement's layout,
// and the third parties' layout.
std::vector<table::FieldSpec> staged_lines_fields();
std::vector<table::FieldSpec> staged_thirds_fields();
void stage(table::Table& t, const std::vector<entry::JournalLine>& lines);
void stage(table::Table& t, const std::vector<StagedThird>& thirds);
std::vector<entry::JournalLine> staged_lines(table::Table& t);    // record order
std::vector<StagedThird> staged_thirds(table::Table& t);

// ---- the transfer ------------------------------------------------------------------

// The month's books, open with their indexes: the movement exclusively (so
// nobody posts into the month meanwhile), the others shared or exclusively;
// the accounts master ordered by its code index, the third parties by H1,
// the control totals by their period, the cost centres by their code.
struct ImportBooks {
  table::Table& movement;
  table::Table& master;
  table::Table& thirds;
  table::Table& totals;
  table::Table* centres = nullptr;
};

// A staged line the books cannot take.
struct ImportError {
  long line = 0;      // its place among the staged lines, from 1
  std::string code;   // HOCODIGO, or the centre
  std::string why;    // CP850
};

enum class ImportStep { Thirds, Removing, Adding, Rebuilding };

struct ImportRequest {
  std::string mes;  // "01".."13"
  int year = 0;     // four digits: the dates' year
  std::function<void(ImportStep)> progress;  // may be empty
};

enum class ImportStatus { Done, Refused, LockRefused, Failed };

struct ImportOutcome {
  ImportStatus status = ImportStatus::Done;
  std::string message;              // CP850, when Failed or LockRefused
  std::vector<ImportError> errors;  // when Refused
  long thirds_added = 0, removed = 0, added = 0;
  Amount debits, credits;  // the month's movement afterwards
  explicit operator bool() const { return status == ImportStatus::Done; }
};

ImportOutcome import_interface(const ImportBooks& books, const std::vector<entry::JournalLine>& lines,
                               const std::vector<StagedThird>& thirds, const ImportRequest& request);

}  // namespace vek::yearend
