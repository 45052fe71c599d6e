// V96PRE2, "VALORAR PRESUPUESTO": the budget's browse (an execution row
// shows its budgeted amount and no third party) with
//
//   F2   values added to a fourth-level concept and its three parents: a
//        code typed, its chain shown (a missing level refuses it), the
//        value and "Continuar"; each value written at once
//   F4   the row's configuration, as in the catalogue
//   F10  leave; F11 help; F12 the calculator
#include "catalog/catalogue_screen.h"
#include "costbudget/budget_concepts.h"
#include "costbudget/budget_screen.h"
#include "entry/account_panel.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/ayuda.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

using costbudget::budget_table;
using kit::After;

// MOSTRARP: the chain of `code` on rows 5-8 with the concept's budget; true
// when every level exists.
bool MOSTRARP(const std::string& code) {
  const State& s = st();
  const costbudget::Chain chain = costbudget::chain_of(budget_table(), code);
  static const char* const kHeads[] = {"Cla ", "Gru ", "Cta ", "Sbc "};
  static const char* const kDots[] = {"........", ".......", ".....", "..."};
  static const char* const kMissing[] = {"Clase   NO CREADA", "Grupo   NO CREADO", "Cuenta  NO CREADA",
                                         "Subcta. NO CREADA"};
  con().set_colour(s.COLOA);
  for (int level = 1; level <= 4; ++level) {
    const std::string& name = chain.names[level - 1];
    const int row = 4 + level;
    con().say(row, 1, std::string(78, ' '));
    if (name.empty())
      con().say(row, 1, kMissing[level - 1]);
    else
      con().say(row, 1, std::string(kHeads[level - 1]) +
                            code.substr(0, static_cast<size_t>(costbudget::level_width(level))) + kDots[level - 1] +
                            name.substr(0, 35));
  }
  if (!chain.names[3].empty()) con().say(8, 50, transform(chain.budgeted, s.DIGS));
  return chain.complete();
}

// DATOSP: the value to add, kept from one code to the next.
void DATOSP(Amount& value) {
  const State& s = st();
  kit::draw_box({13, 20, 20, 61});
  con().set_colour(s.COLOD);
  const std::string title = "VALOR PRESUPUESTO";
  con().say(15, (79 - static_cast<int>(title.size())) / 2, title);
  con().say(17, 30, "$");
  kit::Form f;
  f.number(17, 31, "", 31, value, s.DIGM);
  f.read();
}

After value_concepts() {
  const State& s = st();
  kit::Saved screen({2, 0, 24, 79});
  CUADRO1(2, 0, 24, 79, '\xB1', s.COLOD, true);
  con().set_colour(s.COLOD);
  kit::say_centred(24, "Actualizar");
  kit::clear({3, 1, 23, 78}, s.COLOA);
  Amount value;
  for (;;) {
    kit::clear({21, 1, 21, 78}, s.COLOA);
    con().set_colour(s.COLOD);
    con().say(23, 70, "Finalizar");
    std::string code(6, ' ');
    kit::Form f;
    f.text(23, 2, L("Código"), 9, code, "!!!!!!");
    f.read();
    code = upper(code);
    if (trim(code) == "F") break;
    if (trim(code).size() < 6) continue;
    if (!MOSTRARP(code)) {
      kit::Dialog box({18, 29, 22, 48});
      con().set_colour(s.COLOD);
      con().say(20, 30, "No creado");
      MUSI();
      continue;
    }
    {
      kit::Saved under({13, 20, 21, 63});
      DATOSP(value);
      OPADICION();
      if (s.OPADI == "S") catalog::told(costbudget::add_budget(budget_table(), code, value));
    }
    kit::clear({5, 1, 11, 78}, s.COLOA);
  }
  return After::Redraw;
}

void browse() {
  kit::TableRows rows(budget_table(), 1);
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.counter = true;
  costbudget::budget_columns(b, false);
  kit::key_bar("", {{0, "F2", "=Valorar"}, {20, "F4", "=Configur"}, {59, "F10", "=Salir"}});
  catalog::catalogue_keys(b);
  b.keys[key::F2] = [&rows] {
    const After a = value_concepts();
    rows.go_top();
    return a;
  };
  b.keys[key::F4] = [&rows] { return costbudget::configure_row([&rows](uint32_t r) { rows.go_to(r); }); };
  b.keys[key::F11] = [] {
    st().PRUEBA = "V96PRE2";
    AYUDA();
    return After::Redraw;
  };
  b.run();
}

}  // namespace

void V96PRE2() {
  if (!kit::opening("VALORAR PRESUPUESTO")) return;
  if (!costbudget::open_budget()) return;
  browse();
  db().commit_all();
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96pre2("V96PRE2", V96PRE2);
}  // namespace

}  // namespace vek
