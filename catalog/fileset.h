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
// The company catalogue calls create_year_files for a new company's first
// year and the year-end close for the next year. Codes that become part of
// a path are checked first; a bad one is refused with FileSetError and no
// path is built from it.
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

class FileSetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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

// Creates (replacing) the company-year set in `folder` from the templates:
// empty tables take the template's structure, copies its rows too, and
// every table that has indexes gets them built. All templates are opened
// exclusively before anything is written, so a missing or busy template is
// reported and nothing is created; a failure later names the file it met.
void create_year_files(std::string_view company, std::string_view year, std::string_view folder);

}  // namespace vek::catalog
