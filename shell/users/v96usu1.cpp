// V96USU1, "CATALOGO DE USUARIOS": the structure refresh, then a browse of
// the users in code order with the keys that create them, change their
// passwords and data, and mark or recall them.
#include <vector>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/kit.h"
#include "shell/kit_marked.h"
#include "shell/menu.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "shell/users/dialogs.h"
#include "shell/users/user_table.h"
#include "shell/users/users.h"

namespace vek {
namespace {

using users::Result;

// The password column never reads the hash: it draws a fixed pattern, or BORRAR on a marked user.
// Column starts and widths must agree with the markers in browse: the name starts at 13 and is 40
// wide, so its marker stands at 53.
std::vector<kit::Column> columns() {
  return {
      {1, "CODI", [](const kit::RowSource& r) { return " " + r.c("VEKCODI"); }},
      {6, "CLAVE ",
       [](const kit::RowSource& r) { return r.deleted() ? std::string("BORRAR") : L("▄▀▄▀▄▀"); },
       [](const kit::RowSource& r) { return r.deleted() ? st().COLOI : std::string(); }},
      {13, "          NOMBRES Y APELLIDOS           ", kit::text("VEKUSUA", 40)},
      {54, "NIVEL", [](const kit::RowSource& r) { return "  " + r.c("VEKNIVE") + "  "; }},
      {60, " TELEFONO ", kit::text("VEKTELE", 10)},
      {71, "IMPRESOR", [](const kit::RowSource& r) { return users::printer_label(r.c("VEKPRIN")); }},
  };
}

void browse(table::Table& t) {
  // By code; rows marked for deletion stay shown.
  kit::MarkedRows rows(t, [](const table::Table& u) { return u.c("VEKCODI"); });
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.counter = true;
  b.caption_row = 3;
  b.columns = columns();
  b.markers.right = {0, 5, 12, 53, 59, 70};
  b.markers.left = 79;
  b.counter = true;
  kit::key_bar("", {{0, "F2", "=Crear "},
                    {9, "F3", L("=Cambio Clave")},
                    {25, "F4", "=Modificar"},
                    {38, "F5", "=Borrar"},
                    {48, "F6", "=Activa"},
                    {58, "F10", "=Salir"}});
  // Turns a dialog into a key action. The dialog pointer is captured by value because command has
  // returned by the time a key is pressed; the table and rows live until run ends. The reload lets
  // the browse show users just created, changed or marked.
  auto command = [&t, &rows](void (*dialog)(table::Table&)) {
    return [&t, &rows, dialog] {
      dialog(t);
      rows.reload();
      return kit::After::Redraw;
    };
  };
  b.keys[key::F2] = command(users::add_user);
  b.keys[key::F3] = command(users::change_password);
  b.keys[key::F4] = command(users::update_user);
  b.keys[key::F5] = command(users::delete_user);
  b.keys[key::F6] = command(users::recall_user);
  b.keys[key::F10] = [] { return kit::After::Leave; };
  b.run();
}

}  // namespace

void V96USU1() {
  if (!helpers::titled_screen("CATALOGO DE USUARIOS")) return;
  const users::Actor me = users::signed_in();
  if (!me.administrator()) return AUTORIZA1();
  // The refresh opens the table exclusively, so this workstation's own areas are closed first.
  db().close_all();
  const Result refreshed = users::refresh_table(me);
  if (refreshed != Result::Done) return users::show(refreshed);
  // refresh_table has let go of its exclusive open, so another workstation may get in between and
  // this open can still be refused. On success the table becomes the current area that browse
  // receives.
  if (!users::open_shared()) return BLOQUEO();
  browse(db().current());
  db().commit_all();
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96usu1("V96USU1", V96USU1);
}  // namespace

}  // namespace vek
