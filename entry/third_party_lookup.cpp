// CONSTERC: the third parties in name order, 13 to a page. A character
// typed moves to the first name that begins with it; Enter takes the
// current one.
#include "entry/third_party_lookup.h"

#include <string>

#include "entry/page_browse.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

constexpr int kFirstRow = 7;
constexpr Page kPage{kFirstRow, 19, 14};
constexpr int kCodeOrder = 1;  // H1, on HTCODIGO
constexpr int kNameOrder = 2;  // H2, on HTNOMBRE

table::Table& thirds() { return *db().find("HTER"); }

std::string kind_of(const std::string& letter) {
  if (letter == "C") return L("Cód");
  if (letter == "N") return L("Céd");
  if (letter == "I") return "Nit";
  return "   ";
}

void draw_row(int row, const table::Table& t) {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOR);
  c.clear(row, 8, row, 70);
  if (t.eof()) return;
  c.say(row, 9, t.c("HTCODIGO"));
  c.say(row, 20, kind_of(t.c("HTCLASES")));
  c.say(row, 24, t.c("HTNOMBRE").substr(0, 35));
  c.say(row, 60, t.deleted() ? "  Borrar  " : t.c("HTTELEFO").substr(0, 10));
}

void titles() {
  State& s = st();
  Console& c = con();
  dialog_box(5, 7, 22, 71);
  c.set_colour(s.COLOD);
  c.say(6, 9, "NIT/CED/CO");
  c.say(6, 20, "CLA");
  c.say(6, 24, "         NOMBRE DEL TERCERO        ");
  c.say(6, 60, "TELE/IDENT");
}

void marker(int row, bool on) {
  con().set_colour(on ? st().COLOI : st().COLOR);
  con().say(row, 8, on ? "\x10" : " ");
}

// A character typed: the first name beginning with it becomes the top row.
void seek_initial(int key) {
  State& s = st();
  Console& c = con();
  table::Table& t = thirds();
  const uint32_t before = t.recno();
  c.set_colour(s.COLOD);
  c.clear(21, 8, 21, 70);
  if (t.seek(std::string(1, static_cast<char>(key)))) {
    s.CURS1 = kFirstRow;
    s.WOPA1 = 1;
  } else {
    c.say(21, 24, "No existe ningna concidencia");
    t.go_to(before);
  }
}

}  // namespace
}  // namespace vek::entry

namespace vek {

void CATATERC() { entry::page_keys(entry::thirds(), entry::kPage); }

void CONSTERC() {
  State& s = st();
  Console& c = con();
  ScreenArea under = c.save(5, 7, 22, 71);
  table::Table& t = entry::thirds();
  t.set_order(entry::kNameOrder);
  t.go_top();
  entry::titles();
  entry::browse_until_enter(t, {entry::kPage, entry::draw_row, entry::marker, [&s] {
                                  if (s.HKEY >= 30 && s.HKEY <= 250)
                                    entry::seek_initial(s.HKEY);
                                  else
                                    CATATERC();
                                }});
  if (!t.eof()) s.TERC = trim(t.c("HTCODIGO"));
  t.set_order(entry::kCodeOrder);
  c.restore(under);
  c.set_colour(s.CASEO);
  db().select("HMAE");
}

namespace {
const RoutineRegistrar reg_consterc("CONSTERC", CONSTERC);
}  // namespace

}  // namespace vek
