// The rows of the books a journal line reaches. Written once here and used
// by the posting, its corrections, the month check and the recomputation
// of totals, so that none of them can send an amount somewhere the others
// do not look.
//
// A line on sub-account 110505 for third party 800123456 with cost centre
// 07, every level row present, the sub-account without auxiliaries:
//
//   accounts  1*  11*  1105*  110505*             levels: where present
//   accounts  110505*-   800123456                posting row: created when
//                                                 missing, named after the
//                                                 third party
//   third     800123456                           its month counter counts
//                                                 the line, when it exists
//   centres   07*                                 the centre's own row:
//                                                 where present
//   centres   071*  0711*  071105*  07110505*     the centre's rows of each
//                                                 level found above: created
//                                                 when missing, named after
//                                                 the level
//   centres   07110505*-   800123456              the centre's posting row:
//                                                 created, named after the
//                                                 third party
//
// An auxiliary 11050501 adds its level row 11050501*, and the centre's row
// of it only when the sub-account has auxiliaries (HMN "S", or as the
// caller says). A level row missing from the accounts master is skipped,
// and so is the centre's row of that level. Rows are found by their whole
// code (exact seeks): a missing "110505*" is never stood in for by
// "110505*-..." nor "07*" by "075*".
//
// Not rows of a code, and so the posting's own: the month's control
// totals, the document registry and the last-number counter.
//
//   auto rows = catalog::rows_reached({code, "07", third_name}, catalog::find_in(master));
//   for (const auto& r : rows) ...   // seek r.code in r.book; append when r.create
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

namespace vek::catalog {

enum class Book { Accounts, ThirdParties, Centres };  // HMAE, HTER, HCTO

struct ReachedRow {
  enum class Kind { Level, Posting, ThirdParty, CentreOwn, CentreLevel, CentrePosting };
  Book book;
  Kind kind;
  std::string code;     // the whole key: HMCODIGO (20), HTCODIGO (10), HSCODIGO (22)
  bool create = false;  // appended when missing, named `name`; otherwise a missing row is skipped
  std::string name;     // HMCUENTA or HSCUENTA of a row the line creates
  int level = 0;        // 1..5 for Level and CentreLevel
};

// A row of the accounts master as the rule reads it.
struct AccountRow {
  std::string name;          // HMCUENTA
  bool auxiliaries = false;  // HMN "S": the sub-account has an auxiliary level
};
// The row of a whole 20-character code, or nothing when it is missing.
using FindAccount = std::function<std::optional<AccountRow>(const std::string& code)>;

// What the rule needs of a line.
struct LineAccount {
  std::string code;        // posting form, 20 characters (catalog::posting_code)
  std::string centre;      // the cost centre's two characters; blank: none
  std::string third_name;  // name of the posting rows the line creates
  // The centre's row of the auxiliary level: as the caller says (the
  // capture screens' NISBAUXI), or, when not said, as the sub-account's
  // HMN says.
  std::optional<bool> auxiliary_centre;
};

// Every row `line` reaches, in this order: its levels (class first), its
// posting row, its third party, and with a centre the centre's own row,
// the centre's levels and the centre's posting row. Levels are those
// `find` has; centre rows follow them.
std::vector<ReachedRow> rows_reached(const LineAccount& line, const FindAccount& find);

// The level codes of a posting code, present or not, each 20 wide: 1*,
// 11*, 1105*, 110505* and, for an auxiliary, its 8 digits + "*".
std::vector<std::string> level_codes(std::string_view posting_code);
// An auxiliary posting code: "*" in position 9 ("11050501*- ...").
bool is_auxiliary_posting(std::string_view posting_code);

// The posting form of an account code: 6 digits, "*-", two blanks and the
// third party when positions 7-8 are blank or "*-", else 8 digits, "*-"
// and the third party ("110505" + third party, "110505*-" + third party
// and "11050501" + third party). Empty when the account part is not 6 or 8
// digits.
std::string to_posting_form(std::string_view code);

// FindAccount over an open accounts master: exact seeks on its first
// index (its code), whatever order the caller left.
FindAccount find_in(table::Table& master);

}  // namespace vek::catalog
