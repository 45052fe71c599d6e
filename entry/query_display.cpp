// The movement line as a browse row, shared by the capture frame and the
// queries, and the query page's titles.
#include "entry/query_display.h"

#include <string>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

// The side is read from the debit alone, so a line with both amounts zero counts as a credit.
bool credit_side(const kit::RowSource& r) { return r.n("HODEBIT").is_zero(); }

std::string credit_colour(const kit::RowSource& r) { return credit_side(r) ? kit::kCreditColour : ""; }

// The columns before the amount.
std::vector<kit::Column> line_start() {
  return {
      {1, "", [](const kit::RowSource& r) {
         if (r.deleted()) return std::string(" Borrar ");
         const std::string code = r.c("HOCODIGO");
         // Position 6 tells a six-digit account from an eight-digit one: "110505*-" shows as
         // "110505", while "11050501" keeps all eight characters. The size test keeps a shorter
         // code from being indexed past its end.
         return code.substr(0, code.size() > 6 && code[6] == '*' ? 6 : 8);
       }},
      {10, "", kit::text("HOCODIGO", 10, 10)},
      {21, "", [](const kit::RowSource& r) {
         return r.c("HOC2") + " " + r.c("HOC3") + " " + r.c("HOC31") + " " + r.c("HOC4").substr(0, 19);
       }},
      {56, "", kit::text("HOCOMPR", 2)},
  };
}

}  // namespace

std::vector<kit::Column> capture_columns() {
  std::vector<kit::Column> c = line_start();
  c.push_back({60, "",
               [](const kit::RowSource& r) {
                 return transform(credit_side(r) ? r.n("HOCREDI") : r.n("HODEBIT"), st().DIGS);
               },
               credit_colour});
  return c;
}

std::vector<kit::Column> query_columns() {
  std::vector<kit::Column> c = line_start();
  c.push_back({59, "", [](const kit::RowSource& r) { return std::string(credit_side(r) ? "C" : "D"); }});
  c.push_back({61, "",
               [](const kit::RowSource& r) {
                 return transform(credit_side(r) ? r.n("HOCREDI") : r.n("HODEBIT"), st().DIGM);
               },
               credit_colour});
  return c;
}

// The right-hand markers stand one column before the texts at 1, 10, 21, 56 and 59, so moving a
// column in query_columns means moving its marker too.
kit::Markers query_markers() {
  kit::Markers m;
  m.right = {0, 9, 20, 55, 58};
  m.left = 79;
  m.erase = st().COLON;
  return m;
}

void query_titles(int type_col, int value_col) {
  const State& s = st();
  Console& c = con();
  kit::key_bar("", {{0, "F2", "=Datos"}, {9, "F3", "=Imprimir"}, {21, "F7", "=Consulta"}, {33, "F10", "=Salir"}});
  c.set_colour(s.COLOB);
  c.say(3, 1, " CUENTA ");
  c.say(3, 10, "TERCERO   ");
  // The title fills column 21 up to two before type_col, leaving one blank: with 56 it is 34 wide
  // and ends at 54. type_col must not be below 22, or the cast turns a negative width into a huge
  // one.
  c.say(3, 21, padr("CONCEPTO DEL ASIENTO", static_cast<size_t>(type_col - 22)));
  c.say(3, type_col, "CD");
  c.say(3, value_col, padr(" VALOR DEL ASIENTO", static_cast<size_t>(kCols - 1 - value_col)));
  c.set_colour(s.CASEO);
}

}  // namespace vek::entry

namespace vek {

void CONSULTAVER() {
  State& s = st();
  // With no table selected the request in WOPA1 stays pending; otherwise it is cleared before
  // drawing, so later calls draw nothing until a redraw is asked for again.
  if (s.WOPA1 != 1 || !db().has_current()) return;
  s.WOPA1 = 0;
  kit::TableRows rows(db().current());
  kit::Browse b(rows, kit::kPage19);
  b.columns = entry::query_columns();
  b.redraw();
  con().set_colour(s.CASEO);
}

void TITULOVER() { entry::query_titles(56, 59); }

}  // namespace vek
