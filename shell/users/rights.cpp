/*
 * Keeps the menu rights, one letter field per level on each menu row. set_right takes no lock
 * itself, so open_menu_exclusive has to succeed first.
 */
#include "shell/users/rights.h"

#include <string>

#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::users {
namespace {

std::string right_field(int level) { return "VEKAUTO0" + std::to_string(level); }

}  // namespace

bool open_menu_exclusive() {
  const State& s = st();
  db().close_all();
  return db().use("HMMENU", resolve(s.HMMENU2), table::OpenMode::Exclusive,
                  {resolve(s.HMMENU + ".NTX")});
}

bool allowed(const table::Table& menu, int level) {
  // The range is tested first, so level 6 answers false before any field is read; any letter but A
  // also denies.
  return level >= 1 && level <= 5 && menu.c(right_field(level)) == "A";
}

Result set_right(table::Table& menu, const Actor& by, int level, bool allow) {
  if (!by.administrator()) return Result::NotAllowed;
  if (level < 2 || level > 5) return Result::LevelInvalid;
  if (menu.eof()) return Result::NotFound;
  menu.put(right_field(level), allow ? "A" : "N");
  menu.commit();
  return Result::Done;
}

}  // namespace vek::users
