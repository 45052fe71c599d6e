// The small browses of the entry screens (the lookup of third parties, the
// invoice cross): a page of rows drawn from the current record and the
// cursor keys that move through it, with the cursor row in CURS1 and a
// redraw asked through WOPA1, as the capture browse keeps them.
#pragma once
#include <functional>

#include "platform/table/table.h"

namespace vek::entry {

struct Page {
  int first_row;
  int last_row;
  int page_step;  // rows PgUp and PgDn move
};

// Draws rows first..last from the current record, then comes back to it.
void draw_page(table::Table& t, const Page& page, const std::function<void(int row, const table::Table&)>& row);
// Runs a browse of `t` from its current record until Enter: the page is
// drawn when WOPA1 asks, the cursor row marked, and every other key goes
// to `key` (HKEY holds it). CURS1 and WOPA1 are the caller's again after.
struct PageBrowse {
  Page page;
  std::function<void(int row, const table::Table&)> row;
  std::function<void(int row, bool on)> marker;
  std::function<void()> key;
};
void browse_until_enter(table::Table& t, const PageBrowse& b);

// Up, Down, PgUp and PgDn (HKEY) through `t`; leaving the page asks for a
// redraw from the current record at the first row.
void page_keys(table::Table& t, const Page& page);

}  // namespace vek::entry
