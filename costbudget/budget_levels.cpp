/*
 * Decides which budget rows belong to a level choice, asks for and checks the chosen code, sets
 * the printer strings for the destination and copies budget rows into a work table. A report fills
 * its table with budget_work_table, lets ask_level_code seek in it and then tests each row with
 * in_choice. The printer helpers share IMPARC and the L strings of the session state, so L14 and
 * L15 have to be set before heading_titles reads them.
 */
#include "costbudget/budget_levels.h"

#include "catalog/catalogue_screen.h"
#include "costbudget/budget_concepts.h"
#include "platform/console/console.h"
#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::costbudget {
namespace {

bool begins_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool in_choice(const LevelChoice& c, std::string_view code) {
  if (c.total()) return true;
  if (begins_with(code, c.code)) return true;
  // The concepts above the chosen one.
  for (int level = 1; level < c.level; ++level)
    if (padr(code, kBudgetCodeWidth) == concept_key(c.code.substr(0, static_cast<size_t>(level_width(level)))))
      return true;
  return false;
}

std::string level_text(const LevelChoice& c, bool dotted) {
  if (c.total()) return "Total  ";
  return "Nivel " + std::to_string(c.level) + (dotted ? ".." : "") + c.code;
}

bool ask_level_code(table::Table& rows, LevelChoice& c) {
  const int row = 11 + c.level;
  c.code = std::string(static_cast<size_t>(level_width(c.level)), ' ');
  kit::Form f;
  f.text(row, 31, L("Código "), 38, c.code);
  f.read();
  c.code = upper(c.code);
  // A blank at either end means the code does not fill its level's width, and it is refused
  // without a seek.
  if (trim(c.code).size() == c.code.size()) {
    // The seek needs every row and the code order. The order is put back afterwards, while the
    // filter stays removed.
    const int order = rows.order();
    rows.set_filter(nullptr);
    rows.set_order(1);
    const bool found = rows.seek_exact(concept_key(c.code));
    rows.set_order(order);
    if (found) return true;
  }
  static const int kNotFoundCol[] = {0, 42, 42, 44, 46};
  catalog::not_found(row, kNotFoundCol[c.level]);
  return false;
}

bool to_printer() { return st().IMPARC == 1; }

void printer_strings_in_force() {
  State& s = st();
  const bool printer = to_printer();
  s.L15 = printer ? std::string(output::kCondensed) : " ";
  s.L14 = printer ? std::string(output::kExpanded) : " ";
  s.L71 = printer ? std::string(output::kDoubleOn) : " ";
  s.L72 = printer ? std::string(output::kDoubleOff) : " ";
}

std::string printer_code(const std::string& bytes) { return to_printer() ? bytes : std::string(); }

void heading_titles(const std::string& mark) {
  const State& s = st();
  Console& c = con();
  auto centred = [](const std::string& t) { return (69 - static_cast<int>(t.size())) / 2; };
  c.say(0, 0, printer_code(s.L15) + mark);
  const std::string* lines[] = {&s.NOMEMP, &s.DETA, &s.DETA1};
  for (int row = 1; row <= 3; ++row) {
    c.say(row, 1, printer_code(s.L14));
    c.say(row, centred(*lines[row - 1]), *lines[row - 1]);
  }
}

bool budget_work_table(const std::string& alias, const std::string& name, const table::Predicate& keep) {
  table::Table* budget = db().find("HPRE");
  if (!budget) return false;
  const std::string path = work_path(name + ".DBF");
  try {
    table::Table::create(path, budget->structure());
  } catch (const table::TableError&) {
    BLOQUEO();  // in use in another session of this workstation
    return false;
  }
  if (!db().use(alias, path, table::OpenMode::Exclusive)) {
    BLOQUEO();
    return false;
  }
  // The work table is now the current area, so a caller that needs HPRE current has to select it
  // again.
  table::Table& work = db().current();
  const auto& fields = budget->structure();
  budget->for_each(keep, [&](table::Table& from) {
    if (!work.append_blank()) return;
    for (const table::FieldSpec& f : fields) {
      if (f.type == 'N')
        work.put(f.name, from.n(f.name));
      else
        work.put(f.name, from.c(f.name));
    }
  });
  work.index_on("HPCODIGO", work_path(name + ".NTX"));
  work.commit();
  return true;
}

}  // namespace vek::costbudget
