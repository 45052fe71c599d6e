// AYUDA and field help.
#include "shell/ayuda.h"

#include <algorithm>
#include <array>

#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/paths.h"
#include "shell/signin.h"
#include "shell/state.h"

namespace vek {
namespace {

// What AYUDA found when it was called, for the field help to put back.
struct HelpCall {
  ScreenArea screen;
  std::string table;  // alias selected by the routine asking for help
};

// One record for the whole run: AYUDA fills it, and leave_field_help and menu_item_help read it.
HelpCall& call() {
  static HelpCall h;
  return h;
}

struct Rect {
  int top, left, bottom, right;
};

void select_again() {
  // An empty alias means no table was selected when help was asked for, so there is none to go
  // back to.
  if (!call().table.empty()) db().select(call().table);
}

// The end of every field-help path: screen, table, colour, and the keys
// that help leaves bound.
void leave_field_help() {
  Console& c = con();
  c.restore(call().screen);
  select_again();
  c.set_colour(st().CASEO);
  c.set_key(key::F1, AYUDA);
  c.set_key(key::Esc, AYU);
}

// A menu position is a window code and an order, all digits ("00102"); a
// routine's name is a word.
bool is_menu_position(std::string_view p) {
  // Trailing blanks are cut first: "00102  " counts as "00102". For an all-blank text npos + 1
  // wraps to 0, which leaves it empty and so not a position.
  p = std::string_view(p).substr(0, p.find_last_not_of(' ') + 1);
  return !p.empty() && std::all_of(p.begin(), p.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Reuses the table when the alias is already open, otherwise opens it with its index. Either way
// it becomes the selected table, so the caller's own must be selected again afterwards. Null when
// the data file is missing or will not open.
table::Table* open_shared(std::string_view alias, const std::string& data, const std::string& index) {
  if (db().select(alias)) return &db().current();
  if (data_file_exists(data) &&
      db().use(alias, resolve(data), table::OpenMode::Shared, {resolve(index + ".NTX")}))
    return &db().current();
  return nullptr;
}

// Corners as stored may be anything: keep the window on the screen with
// room for a line of text.
Rect on_screen(Rect r) {
  // The top left corner goes first because the other limits build on it: with top at most kRows -
  // 3, top + 2 never passes kRows - 1, and std::clamp needs its low bound no higher than its high
  // one.
  r.top = std::clamp(r.top, 0, kRows - 3);
  r.left = std::clamp(r.left, 0, kCols - 3);
  r.bottom = std::clamp(r.bottom, r.top + 2, kRows - 1);
  r.right = std::clamp(r.right, r.left + 2, kCols - 1);
  return r;
}

void show_field_help(table::Table& h) {
  Console& c = con();
  State& s = st();
  const Rect r = on_screen({static_cast<int>(h.n("HMA").whole()), static_cast<int>(h.n("HMI").whole()),
                            static_cast<int>(h.n("HMB").whole()), static_cast<int>(h.n("HMD").whole())});
  c.set_colour(s.COLOF);
  MOLDURA(r.top, r.left, r.bottom, r.right, true, "ESC para salir");
  c.set_colour(s.COLOZ);
  // The text area lies one cell inside the frame on each side, the same inset create_field_help
  // uses when the text is typed.
  Editor text(r.top + 1, r.left + 1, r.bottom - 1, r.right - 1);
  text.set_text(h.m("HMAYUDAS"));
  text.set_editable(false);
  text.edit(c);
}

// The operator places the new help window: first its top left corner, then
// the opposite one, with the arrows; Enter or Esc fixes each.
Rect place_window() {
  Console& c = con();
  const ScreenArea base = c.save_all();
  for (;;) {
    int row = 12, col = 39;
    do {
      // Restoring the clean screen before each drawing wipes the mark left at the previous
      // position.
      c.restore(base);
      c.say(row, col, L("┌"));
    } while (MONTAPANT(c.wait_key(), row, col));
    // The second corner starts a little below and to the right, held to MONTAPANT's limits: from
    // 12,39 it starts at 14,44.
    int row2 = std::min(row + 2, 23), col2 = std::min(col + 5, 78);
    do {
      c.restore(base);
      CUADRO1(std::min(row, row2), std::min(col, col2), std::max(row, row2), std::max(col, col2), 6);
    } while (MONTAPANT(c.wait_key(), row2, col2));
    // The second corner may end above or left of the first, so the corners are sorted: 12,39 and
    // then 10,30 give top 10, left 30, bottom 12, right 39.
    Rect r{std::min(row, row2), std::min(col, col2), std::max(row, row2), std::max(col, col2)};
    c.restore(base);
    CUADRO1(r.top, r.left, r.bottom, r.right, 6, "GR*/B");
    // A window needs an inside to hold the text.
    if (r.bottom - r.top >= 2 && r.right - r.left >= 2 &&
        CONFIRMA("ES CORRECTA LA POSICION DE LA VENTANA ?") == 1)
      return r;
  }
}

// Creates the help of `key`: placement, text, confirmation, append.
void create_field_help(table::Table& h, const std::string& key) {
  Console& c = con();
  for (;;) {
    const Rect r = place_window();
    c.set_colour(st().COLOZ);
    Editor text(r.top + 1, r.left + 1, r.bottom - 1, r.right - 1);
    // Esc drops the text and ends the creation. A text refused below, without cancelling, goes
    // round again with a new window and an empty editor.
    if (text.edit(c) == key::Esc) {
      MENSAGE(23, 10, "CREACION DE LA AYUDA CANCELADA POR <ESC>", 2);
      return;
    }
    if (CONFIRMA("EL TEXTO ES CORRECTO?") == 1) {
      if (h.append_blank()) {
        // The key stored here is the one AYUVARIA seeks, and the corners are those show_field_help
        // reads back.
        h.put("HMMODULO", key);
        h.put("HMA", Amount::of(r.top));
        h.put("HMI", Amount::of(r.left));
        h.put("HMB", Amount::of(r.bottom));
        h.put("HMD", Amount::of(r.right));
        h.put("HMAYUDAS", text.text());
        h.unlock();
        h.commit();
      }
      return;
    }
    if (CONFIRMA("CANCELA LA CREACION DE LA AYUDA S/N ?") == 1) return;
  }
}

// The help text of the highlighted menu item, edited in place.
void menu_item_help() {
  Console& c = con();
  State& s = st();
  table::Table* menu = open_shared("HMMENU", s.HMMENU2, s.HMMENU);
  if (!menu) {
    BLOQUEO();
    c.restore(call().screen);
    return;
  }
  const ScreenArea under = c.save(8, 8, 20, 71);
  s.FIL1 = 8, s.COL1 = 9, s.FIL2 = 20, s.COL2 = 70;
  CUADRO();
  // The editor opens even when the menu row is not found; found is kept so that such a text is not
  // written to whatever record the table stands on.
  const bool found = menu->seek_exact(s.PRUEBA);
  c.set_colour(s.COLOD);
  helpers::say_centred(9, "AYUDA DE " + trim(s.NPRUEBA));
  c.set_cursor(true);
  c.set_colour(s.COLOR);
  Editor text(10, 10, 19, 69);
  text.set_text(menu->m("VEKAYUDA"));
  const int k = text.edit(c);
  c.set_cursor(false);
  // Esc leaves the text as it was; a refused lock drops the edit.
  if (found && k != key::Esc && text.modified() && menu->lock_record()) {
    menu->put("VEKAYUDA", text.text());
    menu->unlock();
    menu->commit();
  }
  c.restore(under);
}

}  // namespace

void AYU() {}

void AYUDA() {
  Console& c = con();
  State& s = st();
  // F11 has no handler until the last line binds it again, so pressing it inside help does not
  // start another AYUDA over the same call(). Esc is freed too, as the editors and the window
  // placing use it as their way out.
  c.set_key(key::F11, {});
  c.set_key(key::Esc, {});
  call().screen = c.save_all();
  c.set_colour("R/W,W/R+");
  // Taken before any help table is opened, since open_shared changes the selection.
  call().table = db().has_current() ? db().current_alias() : std::string();
  // For example, PRUEBA "VENTAS" and VHELP "NIT" give "VENTAS000NIT".
  const std::string field_key = trim(s.PRUEBA) + "000" + s.VHELP;
  if (is_menu_position(s.PRUEBA)) {
    menu_item_help();
    c.set_key(key::Esc, AYU);
  } else {
    AYUVARIA(field_key);
    // Replaces the CASEO colour that leave_field_help has just set.
    c.set_colour(s.COLOV);
  }
  select_again();
  c.set_key(key::F11, AYUDA);
}

// Shows the help when the key exists, otherwise offers to create it. Every outcome, a table that
// will not open included, ends in leave_field_help, which restores the screen AYUDA saved.
void AYUVARIA(const std::string& key) {
  State& s = st();
  table::Table* h = open_shared("AYUDA", s.HMAYUDA2, s.HMAYUDA);
  if (!h) {
    BLOQUEO();
  } else if (h->seek_exact(key)) {
    show_field_help(*h);
  } else if (CONFIRMA("NO EXISTE AYUDA PARA ESTE CAMPO/PANT. CREAR UNO NUEVO?") == 1) {
    create_field_help(*h, key);
  }
  leave_field_help();
}

int CONFIRMA(std::string_view question) {
  Console& c = con();
  // A question of 20 characters gives width 22: it fills left + 2 to left + 21, just inside the
  // right border at left + 22. The minimum of 16 keeps room for the two answers.
  const int width = std::max(static_cast<int>(question.size()) + 2, 16);
  const int left = (kCols - width) / 2;
  const ScreenArea under = c.save(19, 0, 23, kCols - 1);
  c.set_colour(st().COLOY);
  c.clear(19, left, 22, left + width);
  c.frame(19, left, 22, left + width, Frame::Double);
  c.say(20, left + 2, question);
  const int si = left + (width - 9) / 2;
  // The answer is the position of the choice in this list, so "Si" must stay first: callers test
  // for 1 and take anything else as a no.
  const int answer = helpers::choose({{21, static_cast<double>(si), "Si"},
                                      {21, static_cast<double>(si + 6), "No"}});
  c.restore(under);
  return answer;
}

void MENSAGE(int row, int col, std::string_view text, double seconds) {
  Console& c = con();
  // Column 19 is the furthest start at which the area saved below, up to col + 60, still ends at
  // column 79.
  col = std::min(col, 19);
  const ScreenArea under = c.save(row, col, row, col + 60);
  c.say(row, col, std::string(60, ' '));
  c.say(row, col, text);
  if (seconds > 0)
    c.wait_key(seconds);
  else
    c.wait_key();
  c.restore(under);
}

void MOLDURA(int top, int left, int bottom, int right, bool clear, std::string_view title) {
  Console& c = con();
  if (clear) c.clear(top, left, bottom, right);
  c.box(top, left, bottom, right, L("▓"));
  // Written after the box because it overwrites part of the top edge. Between columns 10 and 50, a
  // title of 14 characters starts at 10 + (40 - 14) / 2 = 23.
  if (!title.empty())
    c.say(top, left + (right - left - static_cast<int>(title.size())) / 2, title);
}

void CUADRO1(int top, int left, int bottom, int right, int style, std::string_view colour,
             bool fill) {
  // Each string runs clockwise from the top left corner: corner, top, corner, right, corner,
  // bottom, corner, left. A ninth character, when added, is for the inside.
  static const std::array<std::string, 7> kStyles{
      L("╔═╗║╝═╚║"), L("┌─┐│┘─└│"), L("╔═╗│╝═╚│"), L("┌─┐║┘─└║"),
      L("█▀███▄██"), L("┌─╗║╝═└│"), L("╔═┐│┘─╚║")};
  std::string chars;
  if (style == 176 || style == 177 || style == 178 || style == 219) {
    chars = std::string(fill ? 9 : 8, static_cast<char>(style));
  } else {
    // A style outside 1 to 7 that is not a shade draws as style 1.
    chars = kStyles[(style >= 1 && style <= 7 ? style : 1) - 1];
    if (fill) chars += ' ';
  }
  Console& c = con();
  // set_colour hands back the colour it replaces, which is put back after drawing.
  const std::string before = colour.empty() ? std::string() : c.set_colour(colour);
  c.box(top, left, bottom, right, chars);
  if (!colour.empty()) c.set_colour(before);
}

void CUADRO1(int top, int left, int bottom, int right, char ch, std::string_view colour,
             bool fill) {
  Console& c = con();
  const std::string before = colour.empty() ? std::string() : c.set_colour(colour);
  // Here fill blanks the inside instead of filling it with ch, unlike the shades above. A char
  // argument selects this overload, an int the one with styles.
  c.box(top, left, bottom, right, std::string(8, ch) + (fill ? " " : ""));
  if (!colour.empty()) c.set_colour(before);
}

bool MONTAPANT(int k, int& row, int& col) {
  switch (k) {
    case key::Up: row = std::max(row - 1, 1); return true;
    case key::Down: row = std::min(row + 1, 23); return true;
    case key::Left: col = std::max(col - 1, 1); return true;
    case key::Right: col = std::min(col + 1, 78); return true;
    case key::Enter:
    case key::Esc: return false;
    // Other keys leave the position alone but keep the caller's loop going.
    default: return true;
  }
}

}  // namespace vek
