// The file set of a company-year: which tables a company keeps for one
// fiscal year, how each is named, from which template of \VEKTORA\SYS\ it
// is made and whether the template's rows come with it, and its indexes.
//
// A name is a two-letter kind, the company code and the two-digit year, and
// for the monthly tables the period "01".."13": HM0126 is the accounts
// master of company 01 for 2026, HO012603 its journal of March. Data files
// end ".DBF", indexes ".NTX"; the third parties have two indexes, H1 and H2.
//
//   catalog::create_year_files("01", "26", "\\VEKTORA\\VEK01\\");
//
// The company catalogue calls CREARCHIVOS for a new company's first year
// and the year-end close for the next year:
//
//   if (auto r = catalog::CREARCHIVOS("\\VEKTORA\\VEK07\\", "07", "27"); !r)
//     tell(r.message);   // nothing of the set is left behind
//
// The set is made whole or not at all: codes that become part of a path are
// checked first (a bad one builds no path), every template is opened before
// anything is written, a set that any existing file of the same name would
// overwrite is refused, and a failure part way removes every file made.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/layouts.h"

namespace vek::catalog {

enum class Span { Year, Month };  // one table a year, or one per period 01..13
enum class Shipped { Empty, Copy };  // template's structure only, or with its rows

struct IndexSpec {
  std::string prefix;  // index file kind: "HM", or "H1"/"H2" for third parties
  std::string key;     // key expression, a concatenation of character fields
};

struct YearFile {
  std::string prefix;         // "HM"
  std::string variable;       // program-wide path variable: "HMAE"
  Span span;
  std::string template_name;  // in \VEKTORA\SYS\: "VEKMAES.ARC"
  Shipped shipped;
  std::vector<IndexSpec> indexes;
  const Fields& (*fields)();
};

// In the order the set is created.
const std::vector<YearFile>& year_files();
const YearFile* find_year_file(std::string_view prefix);  // nullptr when none

// Tables of \VEKTORA\SYS\ with their index ("VEKEMPR.VEK", "VEKEMPR.NTX").
struct SystemTable {
  std::string name;   // file name with extension
  std::string index;  // index file name, "" when none
  std::string key;
  const Fields& (*fields)();
};
const std::vector<SystemTable>& system_tables();  // users, menu, companies, field help, charts

// The chart template of a company's chart type (VEKCAMP1): 0 and 1 the
// commercial chart HMPUC01, 2 public sector, 3 cooperative, 4 health.
std::string chart_template(int chart_type);  // "HMPUC01"; invalid_argument outside 0..4

// what() is for logs and the installer; shown() says it to the operator
// (CP850), naming the file or template concerned.
class FileSetError : public std::runtime_error {
 public:
  FileSetError(const std::string& what, std::string shown);
  explicit FileSetError(const std::string& what);  // shown() = what()
  const std::string& shown() const { return shown_; }

 private:
  std::string shown_;
};

// "\VEKTORA\VEK" + code + "\", the company's folder as VEKERAIZ holds it.
std::string company_folder(std::string_view code);
// Base name of a table: prefix + company + year (+ period for monthly ones).
std::string table_base(std::string_view prefix, std::string_view company, std::string_view year,
                       std::string_view period = {});
// Every data and index file of a company-year set, in the program's
// backslash form under `folder`.
std::vector<std::string> year_set_files(std::string_view company, std::string_view year,
                                        std::string_view folder);

// Creates the company-year set in `folder` from the templates: empty
// tables take the template's structure, copies its rows too, and every
// table that has indexes gets them built. The folder is made when missing.
// All or nothing: FileSetError, and then no file of the set (nor a folder
// it made) remains, when a code is bad, a template is missing or busy, any
// file of the set already exists (another company's or year's data is
// never overwritten), or a file cannot be written.
void create_year_files(std::string_view company, std::string_view year, std::string_view folder);

// The same, answered instead of thrown: the routine the catalogue and the
// year-end close call.
struct YearSetOutcome {
  bool ok = true;
  std::string message;  // CP850, for the operator, when not ok
  explicit operator bool() const { return ok; }
};
[[nodiscard]] YearSetOutcome CREARCHIVOS(std::string_view folder, std::string_view company,
                                         std::string_view year);

}  // namespace vek::catalog
