/*
 * Pages through a table by moving its record pointer and the screen row CURS1 together. The loop
 * draws when WOPA1 is 1, marks the cursor row, waits for a key and gives it to the caller's
 * handler, which can use page_keys to move. Enter leaves the table where the last key put it.
 */
#include "entry/page_browse.h"

#include "platform/console/console.h"
#include "shell/state.h"

namespace vek::entry {

void draw_page(table::Table& t, const Page& page, const std::function<void(int row, const table::Table&)>& row) {
  const uint32_t current = t.recno();
  for (int r = page.first_row; r <= page.last_row; ++r) {
    row(r, t);
    if (!t.eof()) t.skip(1);
  }
  t.go_to(current);
}

void browse_until_enter(table::Table& t, const PageBrowse& b) {
  State& s = st();
  const int saved_row = s.CURS1;
  const int saved_redraw = s.WOPA1;
  s.CURS1 = b.page.first_row;
  s.WOPA1 = 1;
  int marked = s.CURS1;
  for (;;) {
    if (s.WOPA1 == 1) {
      s.WOPA1 = 0;
      draw_page(t, b.page, b.row);
    }
    // Unmark before marking: when the key left CURS1 unchanged, the row must end up marked.
    b.marker(marked, false);
    b.marker(s.CURS1, true);
    marked = s.CURS1;
    s.HKEY = con().wait_key();
    if (s.HKEY == key::Enter) break;
    b.key();
  }
  s.CURS1 = saved_row;
  s.WOPA1 = saved_redraw;
}

void page_keys(table::Table& t, const Page& page) {
  State& s = st();
  auto redraw = [&] {
    s.CURS1 = page.first_row;
    s.WOPA1 = 1;
  };
  switch (s.HKEY) {
    case key::Up:
      if (t.bof()) break;
      t.skip(-1);
      if (t.bof()) break;
      if (--s.CURS1 < page.first_row) redraw();
      break;
    case key::Down:
      t.skip(1);
      if (t.eof()) {
        // Stepping back from end of file keeps the last record under the unmoved cursor row.
        t.skip(-1);
        break;
      }
      if (++s.CURS1 > page.last_row) redraw();
      break;
    case key::PgUp:
      t.skip(-page.page_step);
      redraw();
      break;
    case key::PgDn:
      t.skip(page.page_step);
      if (t.eof()) t.skip(-1);
      redraw();
      break;
    default:
      break;
  }
}

}  // namespace vek::entry
