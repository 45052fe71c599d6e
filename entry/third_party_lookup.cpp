// CONSTERC: the third parties in name order, 13 to a page, on the screen
// kit's browse. A character typed moves to the first name that begins with
// it; Enter takes the current one.
#include "entry/third_party_lookup.h"

#include <string>

#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

constexpr kit::Rect kPage{7, 8, 19, 70};
constexpr int kPageStep = 14;
constexpr int kCodeOrder = 1;  // H1, on HTCODIGO
constexpr int kNameOrder = 2;  // H2, on HTNOMBRE

table::Table& thirds() { return db().at("HTER"); }

std::string kind_of(const kit::RowSource& r) {
  const std::string letter = r.c("HTCLASES");
  if (letter == "C") return L("Cód");
  if (letter == "N") return L("Céd");
  if (letter == "I") return "Nit";
  return "   ";
}

// A character typed: the first name beginning with it becomes current.
kit::After seek_initial(int key) {
  State& s = st();
  Console& c = con();
  table::Table& t = thirds();
  if (key < 30 || key > 250) return kit::After::Stay;
  const uint32_t before = t.recno();
  c.set_colour(s.COLOD);
  c.clear(21, 8, 21, 70);
  if (t.seek(std::string(1, static_cast<char>(key)))) return kit::After::Redraw;
  c.say(21, 24, "No existe ningna concidencia");
  t.go_to(before);
  return kit::After::Stay;
}

}  // namespace
}  // namespace vek::entry

namespace vek {

void CATATERC() {
  kit::TableRows rows(entry::thirds());
  kit::page_keys(rows, kit::Paging::Lookup, entry::kPage.top, entry::kPage.bottom, entry::kPageStep);
}

void CONSTERC() {
  State& s = st();
  table::Table& t = entry::thirds();
  {
    kit::TableRows rows(t, entry::kNameOrder);
    t.go_top();
    kit::Browse b(rows, entry::kPage);
    b.as_lookup({5, 7, 22, 71}, 6, entry::kPageStep);
    b.columns = {{9, "NIT/CED/CO", kit::text("HTCODIGO")},
                 {20, "CLA", entry::kind_of},
                 {24, "         NOMBRE DEL TERCERO        ", kit::text("HTNOMBRE", 35)},
                 {60, "TELE/IDENT", [](const kit::RowSource& r) {
                    return r.deleted() ? std::string("  Borrar  ") : r.c("HTTELEFO").substr(0, 10);
                  }}};
    b.markers.right = {8};
    b.keys[key::Enter] = [] { return kit::After::Leave; };
    b.other_key = entry::seek_initial;
    b.run();
    if (!t.eof()) s.TERC = trim(t.c("HTCODIGO"));
  }
  t.set_order(entry::kCodeOrder);
  con().set_colour(s.CASEO);
  db().select("HMAE");
}

namespace {
const RoutineRegistrar reg_consterc("CONSTERC", CONSTERC);
}  // namespace

}  // namespace vek
