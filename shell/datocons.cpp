// F2 "Datos" of the movement views. The window itself (DATOCONS) lives
// with the queries in ledgers/ and is reached by name.
#include "shell/datocons.h"

#include <string>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {

void line_details(const std::function<void()>& window) {
  Console& c = con();
  kit::Saved under({2, 0, 24, kCols - 1});
  c.set_colour(st().COLOD);
  for (int r = 2; r <= 24; ++r) c.say(r, 0, std::string(kCols, L("▒")[0]));
  kit::say_centred(24, "Datos");
  if (window)
    window();
  else
    run_routine("DATOCONS");
  db().commit_all();
}

}  // namespace vek
