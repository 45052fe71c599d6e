// The menu loop. Each pass starts from closed tables and a fresh open of the
// menu table, so whatever an action routine left open or selected is gone.
#include "shell/menu.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/signin.h"
#include "shell/small_screens.h"
#include "shell/solid_box.h"
#include "shell/state.h"

namespace vek {
namespace {

constexpr char kAllowed = '\xFE';  // "■"
constexpr char kRefused = '\xF0';  // soft hyphen in code page 850
constexpr int kCaptionWidth = 30;

struct Window {
  std::string code;
  int top = 0, left = 0, items = 0;
  std::string parent;
};

// What a key leaves the loop to do.
enum class Then { Poll, Highlight, NextPass };

table::Table& menu_rows() { return db().at("HMMENU"); }

int two_digits(std::string_view s, size_t at) {
  int v = 0;
  for (size_t i = at; i < at + 2 && i < s.size(); ++i)
    if (s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i] - '0');
  return v;
}

bool open_menu_table() {
  State& s = st();
  if (!data_file_exists(s.HMMENU2)) missing_file_stop(s.HMMENU2, true);
  if (db().use("HMMENU", resolve(s.HMMENU2), table::OpenMode::Shared,
               {resolve(s.HMMENU + ".NTX")}))
    return true;
  // Another workstation holds it exclusively (the rights screen): say so
  // and try again once the operator has read it.
  con().say(10, 10, "FICHERO MENU");
  MUSI();
  return false;
}

std::string caption(const table::Table& row) { return padr(row.c("VEKMENU"), kCaptionWidth); }

int item_row(const Window& w, const table::Table& row) {
  return w.top + two_digits(row.c("VEKOR"), 0) - 1;
}

Window draw_window(table::Table& t) {
  State& s = st();
  Console& c = con();
  Window w;
  w.code = t.c("VEKVENT");
  const std::string geometry = t.c("VEKMODU");
  w.top = s.FI1 = two_digits(geometry, 0);
  w.left = s.CO1 = two_digits(geometry, 2);
  w.items = s.LI1 = two_digits(geometry, 4);
  c.set_colour(s.COLOD);
  c.say(w.top, w.left, repl(L("█")[0], kCaptionWidth + 2));
  c.say(w.top, w.left + 1, trim(caption(t)));
  c.set_colour(s.COLOC);
  int row = w.top + 1;
  for (t.skip(); !t.eof() && t.c("VEKVENT") == w.code; t.skip()) {
    AUTORIZA();
    c.say(row++, w.left, s.USUAENT + caption(t) + s.USUAENT);
  }
  return w;
}

void highlight(const Window& w, const table::Table& item) {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOV);
  c.say(item_row(w, item), w.left + 1, trim(caption(item)));
  s.PRUEBA = w.code + item.c("VEKOR");
  s.NPRUEBA = item.c("VEKMENU");
}

void unhighlight(const Window& w, const table::Table& item) {
  con().set_colour(st().COLOC);
  con().say(item_row(w, item), w.left + 1, caption(item));
}

// Follows the ring to the neighbour named in `field`; a ring that names no
// item of the window keeps the highlight where it was.
void move_to(const Window& w, table::Table& t, std::string_view field) {
  const uint32_t here = t.recno();
  if (!t.seek_exact(w.code + t.c(field))) t.go_to(here);
}

void clear_rows(int top, int left, int bottom, int right) {
  con().set_colour(st().COLOA);
  con().clear(std::max(top, 0), std::max(left, 0), std::min(bottom, kRows - 1),
              std::min(right, kCols - 1));
}

// A failure inside a routine is shown and the routine returns to the menu;
// the end of the program and the end of a test's key script go on up.
void run_action(const std::string& name) {
  try {
    run_routine(name);
  } catch (const ProgramExit&) {
    throw;
  } catch (const KeyScriptEnded&) {
    throw;
  } catch (const std::exception& e) {
    // The cause shown whole: "no queda espacio en el disco" is what the
    // operator needs to read.
    State& s = st();
    std::vector<std::string> rows = wrap(cause_text(e), 74);
    rows.resize(std::min<size_t>(rows.size(), 8));
    s.FIL1 = 10, s.COL1 = 2, s.FIL2 = 13 + int(rows.size()), s.COL2 = 77;
    NCUADRO();
    con().set_colour(s.COLOS);
    helpers::say_centred(11, padr(name, 12));
    for (size_t i = 0; i < rows.size(); ++i) helpers::say_centred(12 + int(i), rows[i]);
    MUSI();
  }
}

// Enter or Right on the current item.
void open_item(const Window& w, table::Table& item) {
  State& s = st();
  Console& c = con();
  c.set_colour("");
  if (!may_choose(item, trim(s.USUAAUT))) {
    AUTORIZA1();
    return;
  }
  const std::string target = item.c("VEKVEN2");
  if (target == item.c("VEKVENT")) {
    s.PRUEBA = trim(item.c("VEKMODU"));
    ScreenArea title = c.save(0, 0, 0, kCols - 1);
    ScreenArea work = c.save(2, 0, kRows - 1, kCols - 1);
    run_action(s.PRUEBA);
    c.restore(title);
    c.restore(work);
    return;
  }
  // Back to a window of lower code: shade the one being left.
  if (w.code > target) {
    const int top = std::max(w.top - 1, 0), bottom = std::min(w.top + w.items + 1, kRows - 1);
    const int right = std::min(w.left + 32, kCols - 1);
    c.clear(top, w.left, bottom, right);
    c.box(top, w.left, bottom, right, repl(L("▒")[0], 9));
  }
  s.MENU = target;
}

Then act(int k, const Window& w, table::Table& item) {
  State& s = st();
  switch (k) {
    case key::Up:
    case key::Down:
      unhighlight(w, item);
      move_to(w, item, k == key::Up ? "VEKVEN4" : "VEKVEN3");
      return Then::Highlight;
    case key::Left:
      clear_rows(w.top, w.left, w.top + w.items + 1, kCols - 1);
      s.MENU = w.parent;
      return Then::NextPass;
    case key::Esc:
      clear_rows(4, 0, 23, kCols - 1);
      s.MENU = "001";
      return Then::NextPass;
    case key::F10:
      PERIODO();
      return Then::NextPass;
    case key::Enter:
    case key::Right:
      open_item(w, item);
      return Then::NextPass;
    case key::F12:
      CALCULA();
      return Then::Poll;
    case key::ShiftF1:
      PROTECTOR();
      return Then::Poll;
    default:
      return Then::Poll;
  }
}

}  // namespace

bool may_choose(const table::Table& row, std::string_view level) {
  if (level.size() != 1 || level[0] < '1' || level[0] > '5') return false;
  return row.c("VEKAUTO0" + std::string(level)) == "A";
}

bool level_may_run(std::string_view routine_prefix, std::string_view level) {
  const State& s = st();
  std::unique_ptr<table::Table> menu;
  try {
    menu = table::Table::open(resolve(s.HMMENU2), table::OpenMode::Shared);
  } catch (const table::TableError&) {
    return false;
  }
  if (!menu) return false;
  const std::string prefix(routine_prefix);
  return menu->locate([&](const table::Table& row) {
    return row.c("VEKMODU").compare(0, prefix.size(), prefix) == 0 && may_choose(row, level);
  });
}

void AUTORIZA() {
  State& s = st();
  s.USUAENT = std::string(1, may_choose(menu_rows(), trim(s.USUAAUT)) ? kAllowed : kRefused);
}

void AUTORIZA1() {
  Console& c = con();
  ScreenArea under = c.save(10, 20, 12, 58);
  solid_box(10, 20, 12, 58, st().COLOF);
  helpers::say_centred(11, "NO TIENE AUTORIZACION A LA RUTINA");
  MUSI();
  c.restore(under);
}

void menu_pass() {
  State& s = st();
  Console& c = con();
  db().close_all();
  c.set_cursor(false);
  c.set_margin(1);
  if (!open_menu_table()) return;
  table::Table& t = menu_rows();
  if (!t.seek(s.MENU)) {
    c.say(21, 1, "Error, 2012");
    MUSI();
    c.say(21, 1, std::string(11, ' '));
    s.MENU = "001";
    return;
  }
  if (t.c("VEKSEGU") != "H") c.quit(0);

  Window w = draw_window(t);
  t.seek(s.MENU);
  w.parent = t.c("VEKVEN2");
  t.skip();
  const bool has_items = !t.eof() && t.c("VEKVENT") == w.code;
  for (;;) {
    if (has_items) highlight(w, t);
    Then then = Then::Poll;
    while (then == Then::Poll) {
      c.set_colour(s.COLOC);
      c.say(24, 41, s.USUACOD);
      const int k = c.wait_key();
      // A window without items answers only the keys that leave it.
      if (!has_items && (k == key::Up || k == key::Down || k == key::Enter || k == key::Right))
        continue;
      then = act(k, w, t);
    }
    if (then == Then::NextPass) return;
  }
}

void menu_loop() {
  for (;;) menu_pass();
}

}  // namespace vek
