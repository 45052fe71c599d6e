// The cursor routines of the browses written in the program's own style
// (program-wide CURS1, CURS2, WOPA1, HKEY, PCURNI, PCURC over the selected
// table), on the screen kit's cursor and markers: the same movement and
// marks as a kit::Browse with Paging::Catalogue.
#include <string>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/kit.h"
#include "shell/state.h"

namespace vek {
namespace {

constexpr int kBottomRow = 22;
constexpr int kPageStep = 18;

void move(int top) {
  if (!db().has_current()) return;
  kit::TableRows rows(db().current());
  kit::page_keys(rows, kit::Paging::Catalogue, top, kBottomRow, kPageStep);
}

// The markers and the counter; the current table is the browsed one.
void markers_and_counter() {
  State& s = st();
  if (s.PCURNI == 7) {
    kit::Markers m;
    m.right.assign(s.PCURC.begin() + 1, s.PCURC.begin() + 7);
    m.left = s.PCURC[7];
    kit::draw_markers(m, s.CURS2, s.CURS1, s.COLON);
  }
  s.CURS2 = s.CURS1;
  if (db().has_current()) {
    kit::TableRows rows(db().current());
    kit::record_counter(rows);
  } else {
    Console& c = con();
    c.set_colour(s.COLOB);
    c.say(24, 69, int64_t{0}, "99999");
    c.set_colour(s.COLOC);
    c.say(24, 74, "/" + transform(int64_t{0}, "99999"));
  }
  helpers::back_to_caseo();
}

}  // namespace

void CATACASE() { move(4); }

void CATACASE1() { move(5); }

void PROCURSO1() { markers_and_counter(); }

void PROCURSOR() {
  if (st().PCURNI == 7) {
    if (table::Table* mov = db().find("HMOV")) {
      kit::TableRows line(*mov);
      kit::line_third_party(line);
    } else {
      con().set_colour(st().COLOA);
      con().say(23, 1, std::string(35, ' '));
    }
    db().select("HMOV");
  }
  markers_and_counter();
}

}  // namespace vek
