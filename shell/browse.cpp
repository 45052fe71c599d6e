// The cursor of the hand-made browses: movement over the current table with
// the screen row that follows it, and the markers and record counter.
//
// A browse page holds 18 or 19 rows. The current record stands on screen row
// CURS1; when a movement would take that row off the page the page is
// redrawn with the current record on its top row (WOPA1 := 1). A forward
// movement may stop on the end-of-file position, which the page shows as a
// blank row; Down or Page Down there step back to the last record.
#include <string>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/state.h"

namespace vek {
namespace {

constexpr int kPageStep = 18;
constexpr int kBottomRow = 22;

// The page rows of a browse: its top row, and the row below which Up redraws.
struct Page {
  int top;
  int up_limit;
};

void redraw_from_current(const Page& p) {
  State& s = st();
  s.WOPA1 = 1;
  s.WOPA7 = 1;
  s.CURS1 = p.top;
}

// One record back from the end-of-file position (or from anywhere).
void step_back(table::Table& t, const Page& p) {
  State& s = st();
  t.skip(-1);
  s.CURS1 -= 1;
  if (s.CURS1 > kBottomRow || s.CURS1 < p.top) redraw_from_current(p);
}

void move(const Page& p) {
  if (!db().has_current()) return;
  table::Table& t = db().current();
  State& s = st();
  switch (s.HKEY) {
    case key::Up:
      if (t.bof()) break;
      t.skip(-1);
      s.CURS1 -= 1;
      if (s.CURS1 < p.up_limit) redraw_from_current(p);
      break;
    case key::PgUp:
      if (t.bof()) break;
      t.skip(-kPageStep);
      s.CURS1 -= kPageStep;
      if (s.CURS1 < p.top) redraw_from_current(p);
      break;
    case key::PgDn:
      if (t.eof()) {
        step_back(t, p);
        break;
      }
      t.skip(kPageStep);
      s.CURS1 += kPageStep;
      if (s.CURS1 > 20) redraw_from_current(p);
      break;
    case key::Down:
      if (t.eof()) {
        step_back(t, p);
        break;
      }
      t.skip(1);
      s.CURS1 += 1;
      if (s.CURS1 > kBottomRow) redraw_from_current(p);
      break;
    default:
      break;
  }
}

// The markers and the counter; the current table is the browsed one.
void markers_and_counter() {
  Console& c = con();
  State& s = st();
  if (s.PCURNI == 7) {
    c.set_colour(s.COLON);
    for (int i = 1; i <= 7; ++i) c.say(s.CURS2, s.PCURC[i], " ");
    c.set_colour(s.COLOI);
    for (int i = 1; i <= 6; ++i) c.say(s.CURS1, s.PCURC[i], "\x10");
    c.say(s.CURS1, s.PCURC[7], "\x11");
  }
  s.CURS2 = s.CURS1;
  int64_t recno = 0, count = 0;
  if (db().has_current()) {
    recno = db().current().recno();
    count = db().current().reccount();
  }
  c.set_colour(s.COLOB);
  c.say(24, 69, recno, "99999");
  c.set_colour(s.COLOC);
  c.say(24, 74, "/" + transform(count, "99999"));
  helpers::back_to_caseo();
}

// The name of the third party whose code stands in positions 11-20 of the
// current movement line's HOCODIGO, or blanks.
std::string third_party_name() {
  table::Table* mov = db().find("HMOV");
  table::Table* ter = db().find("HTER");
  if (!mov || !ter) return std::string();
  std::string code = mov->c("HOCODIGO");
  code = code.size() > 10 ? code.substr(10, 10) : std::string();
  if (!ter->seek(code)) return std::string();
  return ter->c("HTNOMBRE").substr(0, 35);
}

}  // namespace

void CATACASE() { move(Page{4, 6}); }

void CATACASE1() { move(Page{5, 7}); }

void PROCURSO1() { markers_and_counter(); }

void PROCURSOR() {
  if (st().PCURNI == 7) {
    std::string name = third_party_name();
    con().set_colour(st().COLOA);
    con().say(23, 1, padr(name, 35));
    db().select("HMOV");
  }
  markers_and_counter();
}

}  // namespace vek
