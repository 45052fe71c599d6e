// V96UTI1, "SEGURIDAD CAPTURA DE DATOS": the thirteen period flags of the
// company-year on one screen. F2 walks them all, each row starting on its
// current state; the answers are kept aside and written together under the
// record's lock once the walk is over, so no lock is held while the
// operator answers. A closed year's period 13 shows "Cerrado" and is left
// out of the walk.
#include <functional>

#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/kit.h"
#include "shell/month_locks.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

using month_locks::kPeriods;
using month_locks::PeriodState;

constexpr int kFirstRow = 7;  // period 1; period n on row 6 + n
constexpr int kYesCol = 50;
constexpr int kNoCol = 53;

constexpr const char* kLabels[kPeriods + 1] = {
    "",
    "Enero ...............",
    "Febrero .............",
    "Marzo ...............",
    "Abril ...............",
    "Mayo ................",
    "Junio ...............",
    "Julio ...............",
    "Agosto ..............",
    "Septiembre ..........",
    "Octubre .............",
    "Noviembre ...........",
    "Diciembre ...........",
    "Diciembre Cierre.....",
};

int row_of(int period) { return kFirstRow + period - 1; }

void draw_state(int period, PeriodState state) {
  Console& c = con();
  c.set_colour(st().COLOD);
  const int row = row_of(period);
  c.say(row, kYesCol, "       ");
  if (state == PeriodState::YearClosed)
    c.say(row, kYesCol, "Cerrado");
  else
    c.say(row, state == PeriodState::Open ? kYesCol : kNoCol, state == PeriodState::Open ? "Si" : "No");
}

void draw_states(const month_locks::States& states) {
  for (int p = 1; p <= kPeriods; ++p) draw_state(p, states[p]);
  helpers::back_to_caseo();
}

void draw_screen(const month_locks::States& states) {
  Console& c = con();
  const State& s = st();
  kit::clear({24, 0, 24, kCols - 1}, s.COLOC);
  kit::draw_box({5, 24, 20, 57});
  c.set_colour(s.COLOB);
  c.say(6, 26, "   M E S  ");
  c.say(6, 48, "Autorizar");
  c.set_colour(s.COLOR);
  for (int p = 1; p <= kPeriods; ++p) c.say(row_of(p), 26, kLabels[p]);
  draw_states(states);
  kit::key_bar("", {{0, "F2", "=Autorizar"}, {13, "F10", "=Salir"}});
}

// Esc ends the walk instead of starting the screen saver while it lasts.
class EscReleased {
 public:
  EscReleased() : saved_(con().set_key(key::Esc, {})) {}
  ~EscReleased() { con().set_key(key::Esc, saved_); }
  EscReleased(const EscReleased&) = delete;
  EscReleased& operator=(const EscReleased&) = delete;

 private:
  std::function<void()> saved_;
};

// The walk over the periods; false when Esc abandoned it.
bool walk(const month_locks::States& states, month_locks::Answers& open) {
  Console& c = con();
  EscReleased esc;
  c.set_colour(st().COLOD);
  open.fill(true);
  for (int p = 1; p <= kPeriods; ++p) {
    if (states[p] == PeriodState::YearClosed) continue;
    const int row = row_of(p);
    c.say(row, kYesCol, "       ");
    const int k = c.menu({{row, kYesCol, "Si"}, {row, kNoCol, "No"}},
                         states[p] == PeriodState::Closed ? 2 : 1);
    if (k == 0) return false;
    open[p] = k == 1;
    draw_state(p, open[p] ? PeriodState::Open : PeriodState::Closed);
  }
  return true;
}

}  // namespace

void V96UTI1() {
  State& s = st();
  if (!helpers::titled_screen("SEGURIDAD CAPTURA DE DATOS")) return;
  if (!db().use("HCII", resolve(s.HCII + ".DBF"), table::OpenMode::Shared)) {
    BLOQUEO();
    db().close_all();
    return;
  }
  table::Table& flags = db().current();
  flags.go_top();
  month_locks::States states = month_locks::read(flags);
  draw_screen(states);
  for (;;) {
    const int k = con().wait_key();
    if (k == key::F10) break;
    if (k != key::F2) continue;
    month_locks::Answers open;
    if (!walk(states, open)) {
      draw_states(states);
      continue;
    }
    if (!month_locks::write(flags, open)) BLOQUEO();
    break;
  }
  db().commit_all();
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96uti1("V96UTI1", V96UTI1);
}  // namespace

}  // namespace vek
