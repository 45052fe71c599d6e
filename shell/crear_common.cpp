// The race-free append and the screen pieces of the creation dialogs.
#include "shell/areas.h"
#include "shell/crear.h"
#include "shell/crear_internal.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/state.h"

namespace vek {

bool storable_name(std::string_view name) {
  if (name.empty() || name[0] == ' ') return false;
  for (unsigned char ch : name)
    if (ch < 32 || ch == 127) return false;
  return true;
}

}  // namespace vek

namespace vek::crear {

Append append_unique(table::Table& t, std::string_view key_field, const std::string& code,
                     const std::function<void(table::Table&)>& fill) {
  if (!t.lock_file()) return Append::Refused;
  // Under the file lock nobody else appends: what the index says now holds
  // until we unlock.
  if (t.seek_exact(code)) {
    uint32_t found = t.recno();
    t.unlock();
    t.go_to(found);
    return Append::Exists;
  }
  if (!t.append_blank()) {
    t.unlock();
    return Append::Refused;
  }
  const uint32_t row = t.recno();
  t.put(key_field, code);
  if (fill) fill(t);
  t.commit();
  t.unlock();
  t.go_to(row);
  return Append::Created;
}

void say_lines(int row, int col, const Lines& utf8_lines, std::string_view colour) {
  Console& c = con();
  c.set_colour(colour);
  for (const char* line : utf8_lines) c.say(row++, col, L(line));
}

void clear_box(int top, int left, int bottom, int right) {
  con().set_colour(st().COLOD);
  con().clear(top, left, bottom, right);
}

char no_si(int row, int label_col, std::string_view label_utf8, int no_col, int si_col) {
  con().say(row, label_col, L(label_utf8));
  int k = helpers::choose({{row, static_cast<double>(no_col), "No"},
                           {row, static_cast<double>(si_col), "Si"}});
  return k == 1 ? 'N' : 'S';
}

void lock_refused() {
  // BLOQUEO leaves its box for a caller that goes back to the menu; the
  // dialogs go on, so the screen under the box comes back.
  ScreenArea under = con().save(10, 10, 14, 70);
  BLOQUEO();
  con().restore(under);
}

ScreenArea open_shaded(int right) {
  Console& c = con();
  ScreenArea under = c.save(4, 9, 21, right);
  c.set_colour(st().COLOD);
  c.clear(4, 9, 21, right);
  c.box(4, 9, 21, right, L("▒"));
  helpers::say_centred(21, "Crear");
  return under;
}

void leave(const ScreenArea& under, std::string_view alias) {
  State& s = st();
  con().restore(under);
  if (db().select(alias)) db().current().go_to(static_cast<uint32_t>(s.CURS3));
  s.CURS1 = 4;
  db().commit_all();
  helpers::back_to_caseo();
}

void read_until_named(Fields& fields, const std::string& name, const Lines& notice) {
  for (;;) {
    con().read(fields);
    if (storable_name(name)) break;
    say_lines(6, 52, notice, st().COLOA);
  }
}

const Lines& blank_name_notice() {
  static const Lines lines{"   ¡ A V I S O !   ", "Imposible  dejar el", "nombre de la cuenta",
                           "en blanco.         ", "           VEK     "};
  return lines;
}

}  // namespace vek::crear
