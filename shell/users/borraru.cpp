// BORRARU: the users marked for deletion removed for good, once the operator
// says so; the user table is rewritten whole (user_table.h), so a kill half
// way leaves the table as it was or without them.
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/menu.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "shell/users/dialogs.h"
#include "shell/users/user_table.h"
#include "shell/users/users.h"

namespace vek {
namespace {

int marked_users() {
  if (!users::open_shared()) return -1;
  table::Table& t = db().current();
  int marked = 0;
  for (uint32_t r = 1; r <= t.reccount(); ++r) {
    t.go_to(r);
    if (t.deleted()) ++marked;
  }
  db().close_all();
  return marked;
}

bool confirmed() {
  Console& c = con();
  const State& s = st();
  c.set_colour(s.COLOD);
  c.clear(8, 20, 13, 58);
  c.box(8, 20, 13, 58, L("▓"));
  c.say(10, 24, "USUARIOS MARCADOS PARA BORRAR");
  c.say(11, 24, "Los Borro Si/No (S/N) ");
  std::string answer = " ";
  do {
    Fields f;
    f.add(11, 46, answer, "!");
    c.read(f);
  } while (answer != "S" && answer != "N");
  if (answer == "S") c.say(12, 24, "Por favor, espere un momento...");
  helpers::back_to_caseo();
  return answer == "S";
}

}  // namespace

void BORRARU() {
  const users::Actor me = users::signed_in();
  if (!me.administrator()) return AUTORIZA1();
  db().close_all();
  const int marked = marked_users();
  if (marked < 0) return BLOQUEO();
  if (marked > 0) {
    MUSI();
    if (confirmed()) users::show(users::refresh_table(me));
  }
  db().close_all();
}

namespace {
const RoutineRegistrar reg_borraru("BORRARU", BORRARU);
}  // namespace

}  // namespace vek
