// The movement of a whole fiscal year: the journal lines of the thirteen
// period files HO + company + year + "01".."13" of a company-year, read
// shared, one file after the other.
//
// Totals say how much a code moved; they cannot say whether a line names
// it: a line imported without its totals, or lines that cancel (a debit
// and a credit of 100.00), leave totals that a deletion would read as
// "never used". Deleting a code that some line still names leaves that
// line pointing at nothing, so the catalogues ask the movement itself:
//
//   catalog::YearMovement year{st().DIRARCEMP, st().CODEMP, st().ANO};
//   auto r = year.any_line([](std::string_view code) { return code.substr(0, 4) == "1105"; });
//   if (r.found) ...                      // a line of some period names it
//   if (!r) tell(r.message);              // a period file was busy or missing: nothing known
#pragma once
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/table/table.h"

namespace vek::catalog {

struct MovementScan {
  bool ok = true;        // every period file was read
  bool found = false;    // a line answered true
  std::string message;   // CP850, when not ok: the file busy or missing
  explicit operator bool() const { return ok; }
};

class YearMovement {
 public:
  // The company's folder (backslash form, "\VEKTORA\VEK01\"), its code and
  // the two-digit year.
  YearMovement(std::string folder, std::string company, std::string year);

  // Whether any live line of any period has an HOCODIGO for which `names`
  // answers true; stops at the first.
  MovementScan any_line(const std::function<bool(std::string_view code)>& names) const;
  // Whether any live line of any period is one `picks` answers true for.
  MovementScan any_line_where(const std::function<bool(const table::Table& line)>& picks) const;
  // Every HOCODIGO some live line of the year holds, into `codes`.
  MovementScan codes_used(std::set<std::string>& codes) const;
  // Every cost-centre row code a live line reaches as its posting row:
  // the first two characters of HOCTO and HOCODIGO (22), into `codes`.
  MovementScan centre_codes_used(std::set<std::string>& codes) const;

  // The period file's base name in backslash form ("\VEKTORA\VEK01\HO012603").
  std::string period_base(int period) const;

 private:
  MovementScan walk(const std::function<bool(const table::Table& line)>& line) const;
  std::string folder_, company_, year_;
};

}  // namespace vek::catalog
