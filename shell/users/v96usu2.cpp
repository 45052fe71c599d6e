// V96USU2, "CATALOGO NIVELES DE SEGURIDAD": the rows of the menu windows with
// the right of each level; F2..F5 change the right of level 2..5 of the
// row under the cursor.
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/kit.h"
#include "shell/menu.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "shell/users/dialogs.h"
#include "shell/users/rights.h"
#include "shell/users/users.h"

namespace vek {
namespace {

// Indexed by level, so entry 0 is only a filler. Columns are 8 apart: level 3 starts at 40 + 2 * 8
// = 56, and its marker in browse stands at 55.
constexpr int kLevelCol[6] = {0, 40, 48, 56, 64, 72};

kit::Column level_column(int level) {
  return {kLevelCol[level], "NIVEL " + std::to_string(level),
          [level](const kit::RowSource& r) {
            // Both words fill seven places, so one fully covers the other after a change. Like
            // users::allowed, anything but "A" counts as refused.
            return std::string(r.c("VEKAUTO0" + std::to_string(level)) == "A" ? "Autoriz" : "Negado ");
          },
          [level](const kit::RowSource& r) {
            return r.c("VEKAUTO0" + std::to_string(level)) == "A" ? std::string() : st().COLOS;
          }};
}

void browse(table::Table& menu) {
  // Only rows whose VEKSEGU is "H" are listed, so the rights of other rows cannot be edited here.
  kit::TableRows rows(menu, -1, [](const table::Table& t) { return t.c("VEKSEGU") == "H"; });
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.caption_row = 3;
  b.columns = {{1, "      OPCIONES DE MENU        ",
                [](const kit::RowSource& r) { return " " + r.c("VEKMENU"); }}};
  for (int level = 1; level <= 5; ++level) b.columns.push_back(level_column(level));
  b.markers.right = {0, 39, 47, 55, 63, 71};
  b.markers.left = 79;
  kit::key_bar("", {{1, "F2", "=Nivel 2"},
                    {12, "F3", "=Nivel 3"},
                    {23, "F4", "=Nivel 4"},
                    {34, "F5", "=Nivel 5"},
                    {45, "F10", "=Salir"}});
  // Two fillers let the level be the index: keys[2] is F2. Level 1 is shown but gets no key,
  // matching set_right, which refuses it.
  const int keys[] = {0, 0, key::F2, key::F3, key::F4, key::F5};
  for (int level = 2; level <= 5; ++level)
    b.keys[keys[level]] = [&menu, level] {
      users::edit_right(menu, level);
      return kit::After::Redraw;
    };
  b.keys[key::F10] = [] { return kit::After::Leave; };
  b.run();
}

}  // namespace

void V96USU2() {
  if (!helpers::titled_screen("CATALOGO NIVELES DE SEGURIDAD")) return;
  if (!users::signed_in().administrator()) return AUTORIZA1();
  if (!users::open_menu_exclusive()) {
    // Another workstation is at the menu: the rights wait until nobody is.
    con().say(10, 10, "FICHERO MENU");
    MUSI();
    return;
  }
  // The table stays exclusive for the whole browse, so edit_right can write without locks;
  // close_all then lets other workstations back into the menu.
  browse(db().current());
  db().commit_all();
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96usu2("V96USU2", V96USU2);
}  // namespace

}  // namespace vek
