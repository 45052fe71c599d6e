/*
 * Scans the period files of a company-year in order and passes each line to a callback. The
 * queries differ only in that callback: walk() does the opening, the looping and the error
 * results. A callback that answers true ends the scan, while the collecting ones answer false so
 * that it reaches the last period.
 */
#include "catalog/year_movement.h"

#include <memory>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/paths.h"

namespace vek::catalog {

YearMovement::YearMovement(std::string folder, std::string company, std::string year)
    : folder_(std::move(folder)), company_(std::move(company)), year_(std::move(year)) {}

std::string YearMovement::period_base(int period) const {
  return folder_ + table_base("HO", company_, year_, period_text(period));
}

// Each table closes before the next period opens. A match in period 2 returns with ok still true
// and periods 3 to 13 unopened; a busy period 5 returns not ok, with nothing found in 1 to 4.
MovementScan YearMovement::walk(const std::function<bool(const table::Table& line)>& line) const {
  MovementScan r;
  for (int m = 1; m <= 13 && !r.found; ++m) {
    const std::string file = period_base(m) + ".DBF";
    std::unique_ptr<table::Table> t;
    try {
      t = table::Table::open(resolve(file), table::OpenMode::Shared);
    } catch (const table::TableError&) {
      return {false, false, L("No se pudo leer el movimiento ") + file};
    }
    if (!t) return {false, false, L("Movimiento ocupado por otro usuario: ") + file};
    // Record order: no index is needed to look at every line once.
    for (t->go_top(); !t->eof(); t->skip())
      if (line(*t)) {
        r.found = true;
        break;
      }
  }
  return r;
}

MovementScan YearMovement::any_line(const std::function<bool(std::string_view code)>& names) const {
  return walk([&names](const table::Table& t) { return names(t.c("HOCODIGO")); });
}

MovementScan YearMovement::any_line_where(const std::function<bool(const table::Table& line)>& picks) const {
  return walk(picks);
}

// On a failed scan the codes from earlier periods stay in the set, so it is complete only when the
// result is ok.
MovementScan YearMovement::codes_used(std::set<std::string>& codes) const {
  return walk([&codes](const table::Table& t) {
    codes.emplace(t.c("HOCODIGO"));
    return false;
  });
}

MovementScan YearMovement::centre_codes_used(std::set<std::string>& codes) const {
  return walk([&codes](const table::Table& t) {
    // The centre goes first, so one HOCODIGO under two centres gives two entries.
    codes.emplace(centre_of_movement(t.c("HOCTO")) + t.c("HOCODIGO"));
    return false;
  });
}

}  // namespace vek::catalog
