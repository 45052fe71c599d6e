/*
 * Asks the operator two things: a yes or no, and the third party of a document. The second is a
 * loop around the first, which ends only when a number found in HTER is confirmed; the lookup and
 * the creation screen are side trips that come back to the same box.
 */
#include "documents/prompts.h"

#include <string>
#include <vector>

#include "catalog/codes.h"
#include "entry/third_party_lookup.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/crear.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/state.h"

namespace vek::documents {

bool yes(int row, int col, std::string_view label, bool si_first) {
  con().set_colour(st().COLOD);
  // One blank after the label: "Correcto" at column 3 puts the first answer at 12 and the second
  // at 15.
  const double at = col + static_cast<double>(label.size()) + 1;
  const std::vector<Prompt> answers = si_first ? std::vector<Prompt>{{row, at, "Si"}, {row, at + 3, "No"}}
                                               : std::vector<Prompt>{{row, at, "No"}, {row, at + 3, "Si"}};
  const int k = kit::ask(row, col, label, answers);
  // The answer comes back as a position from 1, so which one means "Si" depends on the order
  // shown.
  return si_first ? k == 1 : k == 2;
}

int64_t confirmed_third_party(int top, int64_t proposed) {
  State& s = st();
  Console& c = con();
  table::Table& thirds = db().at("HTER");
  Amount number = Amount::of(proposed);
  // The number survives each round, so a party just created is proposed again and still has to be
  // confirmed.
  for (;;) {
    kit::draw_box({top, 1, top + 5, 78});
    c.set_colour(s.COLOD);
    c.say(top + 1, 3, "Tercero:");
    Fields f;
    c.set_colour(s.COLOR);
    f.add(top + 1, 12, number, "9999999999");
    c.read(f);
    if (number.is_zero()) {
      CONSTERC();
      number = Amount::parse(s.TERC);
      db().select("HMOV");
    }
    if (thirds.seek_exact(catalog::third_party_key(std::to_string(number.whole())))) {
      c.set_colour(s.COLOR);
      c.say(top + 1, 24, rtrim(thirds.c("HTNOMBRE")).substr(0, 50));
      if (yes(top + 3, 3, "Correcto", true)) return number.whole();
      continue;
    }
    c.set_colour(s.COLOI);
    c.say(top + 2, 3, "Tercero no Creado");
    if (yes(top + 3, 3, "Crear Tercero ", false)) {
      // The creation screen draws over this one, so the picture is kept and put back.
      ScreenArea under = c.save_all();
      db().select("HTER");
      s.CURS3 = static_cast<int>(thirds.recno());
      CREAR1();
      c.restore(under);
      db().select("HMOV");
    }
  }
}

}  // namespace vek::documents
