// V96FOR1, the cheque layouts, one per bank, on the screen kit's browse:
//
//   F2   a bank's layout: the bank (a third party), its fourteen positions
//        and the kind of print, typed into a copy and appended whole
//   F3   the positions edited on the cursor row, then the kind
//   F5   the row marked for deletion; F6 the mark removed
//   F10  leave; when rows were marked on this visit, BORRARCH offers to
//        remove them for good
//
// Both tables are open shared, so a voucher screen elsewhere does not keep
// anyone out; the rows are shown in bank order through a private index
// ("MOV") in the workstation's work folder.
#include <string>
#include <vector>

#include "catalog/catalogue_screen.h"
#include "catalog/codes.h"
#include "documents/print_layouts.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

using documents::ChequeLayout;
using kit::After;
using table::Table;

Table& layouts() { return db().at("HCHE"); }
Table& thirds() { return db().at("HTER"); }

// The page's columns of the fourteen positions.
constexpr int kPositionCols[14] = {12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 61, 65};
constexpr int kKindCol = 69;

bool marked_this_visit = false;

const char* kind_text(char kind) {
  switch (kind) {
    case 'C': return "Condensada";
    case 'D': return "Draft     ";
    default: return "          ";
  }
}

void headings() {
  Console& c = con();
  c.set_colour(st().COLOB);
  c.clear(3, 0, 4, 79);
  c.say(3, 1, " CODIGO O ");
  c.say(4, 1, "   NIT    ");
  const char* over[] = {"  DIA  ", "  MES  ", "", "VALOR  ", "PAGUESE"};
  const std::string year = L("  AÑO  ");
  for (int i = 0; i < 5; ++i) {
    c.say(3, kPositionCols[2 * i], i == 2 ? std::string_view(year) : std::string_view(over[i]));
    c.say(4, kPositionCols[2 * i], "FIL-COL");
  }
  c.say(3, 52, "LA SUMA DE      ");
  c.say(4, 52, "FI1-CO1  FI2-CO2");
  c.say(3, kKindCol, " TIPO DE  ");
  c.say(4, kKindCol, "  LETRA   ");
  c.set_colour(st().CASEO);
}

void key_bar() {
  kit::key_bar("", {{0, "F2", "=Crear"}, {9, "F3", "=Modificar"}, {22, "F5", "=Borrar"},
                    {32, "F6", "=Activar"}, {43, "F10", "=Salir"}});
}

// "Tipo de Letra": Condensada or Draft, starting on the row's own kind. A
// choice that ends without an answer keeps `kind`.
char ask_kind(int row, int col, char kind) {
  Console& c = con();
  c.set_colour(st().COLOD);
  c.say(row, col, "Tipo de Letra");
  c.set_colour(st().COLOS);
  const int k = c.menu({{row, col + 15.0, "Condensada"}, {row, col + 27.0, "Draft     "}}, kind == 'D' ? 2 : 1);
  c.set_colour(st().CASEO);
  return k == 1 ? 'C' : k == 2 ? 'D' : kind;
}

// A position's field: the first key typed replaces what it holds.
constexpr const char* kPositionPicture = "@K 999";

// A position typed: whole, 0-999.
int position(const Amount& typed) { return static_cast<int>(typed.whole()); }

// ---- F2 -------------------------------------------------------------------------------------

bool told_refusal(int row, int col, const std::string& message) {
  Console& c = con();
  c.set_colour(st().COLOI);
  c.say(row, col, message);
  MUSI();
  c.set_colour(st().CASEO);
  return false;
}

After create() {
  const State& s = st();
  const uint32_t here = layouts().recno();
  kit::Dialog box({5, 8, 22, 71});
  con().set_colour(s.COLOD);
  kit::say_centred(5, "Crear");
  Amount bank_number;
  kit::Form bank_form;
  bank_form.number(7, 12, "Banco:", 19, bank_number, "9999999999");
  bank_form.read();
  if (bank_number.is_zero() || bank_number.negative()) return After::Stay;
  ChequeLayout l;
  l.bank = catalog::third_party_key(std::to_string(bank_number.whole()));
  layouts().go_to(here);
  if (documents::find_cheque_layout(layouts(), l.bank)) {
    layouts().go_to(here);
    told_refusal(9, 12, "Banco ya existe");
    return After::Return;
  }
  layouts().go_to(here);
  if (!thirds().seek_exact(l.bank)) return told_refusal(9, 12, L("Tercero No existe en el Catálogo")), After::Return;
  catalog::value(7, 31, rtrim(thirds().c("HTNOMBRE")).substr(0, 38));

  std::array<Amount, 14> typed{};
  const char* labels[7] = {"Fecha Día = Fila", "Mes = Fila", "Año = Fila", "Valor     = Fila",
                           "Paguese a la Orden de = Fila", "La suma de = Fila 1", "Fila 2"};
  for (;;) {
    kit::Form f;
    for (int i = 0; i < 7; ++i) {
      const int row = 9 + i;
      f.number(row, 12, L(labels[i]), 42, typed[2 * i], kPositionPicture);
      f.number(row, 47, i == 5 ? "Columna 1" : i == 6 ? "Columna 2" : "Columna", 58, typed[2 * i + 1],
               kPositionPicture);
    }
    f.read();
    for (size_t i = 0; i < typed.size(); ++i) l.at[i] = position(typed[i]);
    const std::string why = documents::cheque_positions_refusal(l);
    if (why.empty()) break;
    kit::tell({why});
  }
  l.kind = ask_kind(18, 12, ' ');
  const catalog::Outcome r = documents::add_cheque_layout(layouts(), thirds(), l);
  catalog::told(r);
  if (!r || !documents::find_cheque_layout(layouts(), l.bank)) layouts().go_to(here);
  return After::Redraw;
}

// ---- F3 -------------------------------------------------------------------------------------

After modify() {
  Table& t = layouts();
  if (t.eof()) return After::Stay;
  const uint32_t row = t.recno();
  ChequeLayout l = documents::cheque_layout_of(t);
  std::array<Amount, 14> typed{};
  for (size_t i = 0; i < typed.size(); ++i) typed[i] = Amount::of(l.at[i]);
  const int at = st().CURS1;
  for (;;) {
    kit::Form f;
    for (size_t i = 0; i < typed.size(); ++i) f.number(at, kPositionCols[i], "", kPositionCols[i], typed[i], kPositionPicture);
    f.read();
    for (size_t i = 0; i < typed.size(); ++i) l.at[i] = position(typed[i]);
    const std::string why = documents::cheque_positions_refusal(l);
    if (why.empty()) break;
    kit::tell({why});
  }
  {
    kit::Dialog box({19, 20, 21, 69});
    l.kind = ask_kind(20, 22, l.kind);
  }
  catalog::told(documents::change_cheque_layout(t, row, l));
  t.go_to(row);
  return After::Redraw;
}

// ---- F5, F6 ------------------------------------------------------------------------------------

After mark(bool deleted) {
  Table& t = layouts();
  if (t.eof()) return After::Stay;
  const uint32_t row = t.recno();
  if (catalog::told(documents::mark_cheque_layout(t, row, deleted))) {
    if (deleted) marked_this_visit = true;
    catalog::value(st().CURS1, kKindCol, deleted ? "Borrar    " : kind_text(documents::cheque_layout_of(t).kind));
  }
  t.go_to(row);
  return After::Stay;
}

// ---- the browse --------------------------------------------------------------------------------

void browse() {
  Table& t = layouts();
  // The bank order lives in this workstation's work folder: rebuilt at
  // every start, never shared with another one.
  t.index_on("HCHCOD1", work_folder() + "/MOV.NTX");
  kit::TableRows rows(t, 1);
  rows.go_top();
  kit::Browse b(rows, {5, 0, 23, 79});
  b.columns.push_back({1, "", kit::text("HCHCOD1", 10)});
  for (size_t i = 0; i < documents::kChequePositions.size(); ++i)
    b.columns.push_back({kPositionCols[i], "", kit::number(documents::kChequePositions[i], "999")});
  b.columns.push_back({kKindCol, "", [](const kit::RowSource& r) {
                         if (r.deleted()) return std::string("Borrar    ");
                         const std::string k = r.c("HCHCONT");
                         return std::string(kind_text(k.empty() ? ' ' : k[0]));
                       }});
  b.keys = {{key::F2, create},
            {key::F3, modify},
            {key::F5, [] { return mark(true); }},
            {key::F6, [] { return mark(false); }}};
  catalog::catalogue_keys(b);
  headings();
  key_bar();
  b.run();
}

}  // namespace

void BORRARCH() {
  const State& s = st();
  Console& c = con();
  kit::Dialog box({8, 20, 13, 58});
  c.set_colour(s.COLOD);
  c.say(10, 24, "BANCOS MARCADOS PARA BORRAR");
  if (kit::ask(11, 24, "Borrarlos", {{11, 34, "Si"}, {11, 37, "No"}}, 2) != 1) return;
  c.set_colour(s.COLOD);
  c.say(12, 24, "Por favor, espere un momento...");
  // Removing rows for good needs the table alone, for that moment only.
  db().close("HCHE");
  catalog::told(documents::pack_cheque_layouts(resolve(s.HCHE + ".DBF")));
}

void V96FOR1() {
  const State& s = st();
  marked_this_visit = false;
  if (!kit::opening("CATALOGO FORMATO CHEQUES")) return;
  if (!catalog::open_tables({catalog::year_table("HTER"), {"HCHE", s.HCHE + ".DBF", {}}})) return;
  browse();
  db().commit_all();
  if (marked_this_visit) BORRARCH();
  db().close_all();
  marked_this_visit = false;
}

namespace {
const RoutineRegistrar reg_v96for1("V96FOR1", V96FOR1);
const RoutineRegistrar reg_borrarch("BORRARCH", BORRARCH);
}  // namespace

}  // namespace vek
