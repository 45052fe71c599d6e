// V96PRE1, "CATALOGO DE PRESUPUESTO": the budget's concepts and execution
// rows on the screen kit's browse, in code order, and a key a command:
//
//   F2   concepts created, level by level, each typed whole (code, then
//        name) and appended at once
//   F3   the listing of the concepts by level (budget_listing.h)
//   F4   a row's name and, on a fourth-level concept, its nine accounts
//   F5   the row and its family marked, when none of them has an amount;
//        F6 the family recalled
//   F7   execution rows without amounts marked, the browse showing only
//        the execution rows while it asks
//   F10  the marked rows packed away after a yes, when the budget can be
//        had alone; otherwise they stay marked for a later pack
//
// The budget is open shared the whole time: another workstation may post,
// generate or report meanwhile; each change takes the file lock for the
// moment of its write.
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "catalog/catalogue_screen.h"
#include "catalog/chart.h"
#include "costbudget/budget_concepts.h"
#include "costbudget/budget_listing.h"
#include "costbudget/budget_screen.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/ayuda.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/kit_marked.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

using catalog::label;
using catalog::value;
using costbudget::budget_table;
using costbudget::kShade;
using kit::After;
using table::Table;

// What this screen marked: the rows it shows as "Borrar" and the family
// each F5 took, for F6.
struct Marks {
  std::set<uint32_t> rows;
  std::map<uint32_t, std::vector<uint32_t>> family_of;
  void add(const std::vector<uint32_t>& rs) { rows.insert(rs.begin(), rs.end()); }
  bool pending() const { return !rows.empty(); }
};

// The rows the browse shows: live ones and those this screen marked; only
// the execution rows while F7 asks about them.
struct Shown {
  const Marks& marks;
  bool executions_only = false;
  bool operator()(const Table& r) const {
    if (r.deleted() && marks.rows.count(r.recno()) == 0) return false;
    return !executions_only || costbudget::row_kind(r.c("HPCODIGO")) == costbudget::RowKind::Execution;
  }
};

// ---- F2 -------------------------------------------------------------------------------

const char* const kLevelLine[] = {"", "", "nivel dos (2)  sin", "nivel TRES (3) sin", "nivel cuatro 4 sin"};
const char* const kParentLine[] = {"", "", "el nivel uno (1)  ", "el nivel dos (2)  ", "el nivel tres (3) "};

void missing_parent(int level) {
  kit::tell({L("  ¡ A V I S O !   "), "No puede  crear el", kLevelLine[level], "antes haber creado",
             kParentLine[level], "Verifique  posible", L("error digitación. "), "               VEK"},
            12);
}

void create_level(int level) {
  const State& s = st();
  Table& t = budget_table();
  const int row = 6 + level;
  const size_t width = static_cast<size_t>(costbudget::level_width(level));
  std::string code(width, ' ');
  for (;;) {
    kit::Form f;
    f.text(row, 26, L("Código "), 33, code);
    f.read();
    code = upper(code);
    if (level > 1 || code[0] != ' ') break;
    st().CURS3 = static_cast<int>(t.recno());
    MALO();
  }
  switch (costbudget::check_new_concept(t, code)) {
    case costbudget::NewConcept::BadCode:
      st().CURS3 = static_cast<int>(t.recno());
      MALO();
      return;
    case costbudget::NewConcept::MissingParent:
      missing_parent(level);
      return;
    case costbudget::NewConcept::Exists: {
      catalog::ByCode by_code(t);
      if (t.seek_exact(costbudget::concept_key(code))) {
        label(row + 2, 26, "Nombre ");
        con().set_colour(s.COLOA);
        con().say(row + 2, 34, rtrim(t.c("HPNOMBRE")).substr(0, 35));
      }
      con().set_colour(s.COLOP);
      con().say(row + 4, 47, "Ya existe");
      MUSI();
      return;
    }
    case costbudget::NewConcept::Ok:
      break;
  }
  // The name is typed before anything is written: a row appears whole.
  std::string name(35, ' ');
  kit::Form f;
  f.text(row + 2, 26, "Nombre ", 34, name);
  f.read_until([&name] { return name[0] != ' '; }, [] { kit::blank_name_warning(); });
  catalog::told(costbudget::create_concept(t, code, rtrim(name)));
}

After CREAPRE(kit::MarkedRows& rows) {
  const State& s = st();
  const uint32_t here = budget_table().recno();
  {
    kit::Dialog box({4, 9, 21, 71});
    CUADRO1(4, 9, 21, 71, kShade, s.COLOD, true);
    con().set_colour(s.COLOD);
    kit::say_centred(21, "Crear");
    con().say(6, 11, L("▓▓▓▓NIVEL▓▓▓▓▓"));
    const std::vector<Prompt> levels{{7, 12, "A. Nivel 1  "}, {8, 12, "B. Nivel 2  "}, {9, 12, "C. Nivel 3  "},
                                     {10, 12, "D. Nivel 4  "}, {11, 12, "S. Salir    "}};
    for (;;) {
      con().set_colour(s.COLOV);
      const int level = kit::choose(levels);
      if (level == 5) break;
      create_level(level);
      CUADRO1(7, 25, 20, 70, kShade, s.COLOD, true);
    }
  }
  rows.reload();
  rows.go_to(here);
  return After::Redraw;
}

// ---- F5, F6, F7 -----------------------------------------------------------------------

After remove(kit::MarkedRows& rows, Marks& marks) {
  Table& t = budget_table();
  if (rows.eof() || t.deleted()) return After::Stay;
  const State& s = st();
  const std::string code = t.c("HPCODIGO");
  const uint32_t here = t.recno();
  const int cursor = s.CURS1;
  std::vector<uint32_t> family;
  catalog::Outcome r;
  {
    // One box for both kinds of row: a concept's family is checked in it
    // first, and a refusal is told in it.
    kit::Dialog box({11, 14, 16, 66});
    con().set_colour(s.COLOD);
    kit::say_centred(16, "Borrar");
    if (costbudget::row_kind(code) != costbudget::RowKind::Execution)
      con().say(13, 17, "Verificando si posee movimiento o saldos.......");
    con().say(15, 55, "VEK TORA");
    r = costbudget::delete_family(t, code, &family);
    if (!r && r.status != catalog::Status::LockRefused) {
      con().set_colour(s.COLOD);
      con().say(13, 17, padr(r.message, 47));
      MUSI();
    }
  }
  if (r.status == catalog::Status::LockRefused) kit::lock_notice();
  if (r) {
    marks.add(family);
    marks.family_of[here] = family;
    value(cursor, 69, "  Borrar  ");
    MUSI();
  }
  rows.reload();
  rows.go_to(here);
  return After::Redraw;
}

After recall(kit::MarkedRows& rows, Marks& marks) {
  Table& t = budget_table();
  if (rows.eof() || !t.deleted()) return After::Stay;
  const uint32_t here = t.recno();
  auto it = marks.family_of.find(here);
  const std::vector<uint32_t> family = it != marks.family_of.end() ? it->second : std::vector<uint32_t>{here};
  value(st().CURS1, 69, std::string(10, ' '));
  if (catalog::told(costbudget::recall_rows(t, family))) {
    for (uint32_t r : family) marks.rows.erase(r);
    if (it != marks.family_of.end()) marks.family_of.erase(it);
  }
  rows.reload();
  rows.go_to(here);
  return After::Redraw;
}

After remove_idle(kit::Browse& b, kit::MarkedRows& rows, Marks& marks, Shown& shown) {
  const State& s = st();
  shown.executions_only = true;
  rows.reload();
  rows.go_top();
  b.redraw();
  {
    kit::Dialog box({7, 15, 14, 63});
    con().set_colour(s.COLOD);
    kit::say_centred(14, L("Automático"));
    kit::say_centred(9, L("El Sistema Contable VEK borrará del Catálogo"));
    con().say(10, 18, "los conceptos que no tengan movimiento en el");
    con().say(11, 18, L("año gravable actual del sistema.            "));
    if (costbudget::yes_at(12, 32, "Continuar", 42, 45)) {
      con().set_colour(s.COLOF);
      kit::say_centred(12, "Por favor espere, marcando conceptos..");
      std::vector<uint32_t> idle;
      if (catalog::told(costbudget::mark_idle_execution_rows(budget_table(), &idle))) marks.add(idle);
    }
  }
  shown.executions_only = false;
  rows.reload();
  rows.go_top();
  return After::Redraw;
}

// ---- F10 ------------------------------------------------------------------------------

bool has_marked_rows(Table& t) {
  for (uint32_t r = 1; r <= t.reccount(); ++r) {
    t.go_to(r);
    if (t.deleted()) return true;
  }
  return false;
}

// BORRARP: the marked rows removed for good, after a yes, when no other
// workstation has the budget open; otherwise they wait, marked.
void BORRARP() {
  const State& s = st();
  kit::Dialog box({8, 20, 13, 58});
  con().set_colour(s.COLOD);
  kit::say_centred(13, "Borrar");
  con().say(10, 25, "CONCEPTOS MARCADOS PARA BORRAR");
  if (!costbudget::yes_at(11, 32, "Borrarlas", 42, 45)) return;
  con().set_colour(s.COLOF);
  con().say(12, 25, "Por favor, espere un momento...");
  db().commit_all();
  db().close("HPRE");
  if (!costbudget::pack_budget())
    kit::tell({L("Otra estación tiene abierto el presupuesto:"), "los conceptos marcados esperan el",
               L("próximo empaque.")});
}

void browse() {
  Table& t = budget_table();
  Marks marks;
  Shown shown{marks};
  kit::MarkedRows rows(t, [](const Table& r) { return r.c("HPCODIGO"); }, std::ref(shown));
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.counter = true;
  costbudget::budget_columns(b, true);
  kit::key_bar("", {{0, "F2", "=Crea"},
                    {8, "F3", "=Imprimir"},
                    {20, "F4", "=Configur"},
                    {32, "F5", "=Borra"},
                    {41, "F6", "=Activa"},
                    {51, "F7", "=Auto"},
                    {59, "F10", "=Salir"}});
  catalog::catalogue_keys(b);
  b.keys[key::F2] = [&rows] { return CREAPRE(rows); };
  b.keys[key::F3] = [] {
    costbudget::budget_listing();
    return After::Redraw;
  };
  b.keys[key::F4] = [&rows] {
    return costbudget::configure_row([&rows](uint32_t r) {
      rows.reload();
      rows.go_to(r);
    });
  };
  b.keys[key::F5] = [&rows, &marks] { return remove(rows, marks); };
  b.keys[key::F6] = [&rows, &marks] { return recall(rows, marks); };
  b.keys[key::F7] = [&b, &rows, &marks, &shown] { return remove_idle(b, rows, marks, shown); };
  b.keys[key::F10] = [] { return After::Leave; };
  b.run();
  // Rows left marked by an earlier session wait for this pack too.
  if (marks.pending() || has_marked_rows(t)) BORRARP();
}

}  // namespace

void V96PRE1() {
  if (!kit::opening("CATALOGO DE PRESUPUESTO")) return;
  if (!costbudget::open_budget()) return;
  browse();
  db().commit_all();
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96pre1("V96PRE1", V96PRE1);
}  // namespace

}  // namespace vek
