/*
 * Carries the steps the catalogue screens have in common: run_catalogue opens the tables through
 * open_tables, hands control to the browse, then commits and closes. Inside the browse,
 * delete_checked and remove_idle_confirmed take the services as callbacks, put the questions to
 * the operator and answer with a kit::After that tells the browse whether to repaint. Refusals
 * reach the operator through told. Colours, pictures and the current company-year come from the
 * shared state st(), and figures_of supplies the numbers for both period displays.
 */
#include "catalog/catalogue_screen.h"

#include <cstdlib>
#include <stdexcept>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/small_screens.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::catalog {
bool open_tables(const std::vector<TableToOpen>& tables) {
  bool ok = true;
  try {
    for (const TableToOpen& t : tables) {
      std::vector<std::string> indexes;
      for (const std::string& ix : t.indexes) indexes.push_back(resolve(ix + ".NTX"));
      if (!db().use(t.alias, resolve(t.data), t.mode, indexes)) {
        ok = false;
        break;
      }
    }
  } catch (const table::TableError&) {
    ok = false;  // a missing or damaged file refuses as a lock does
  }
  if (!ok) {
    BLOQUEO();
    // The tables already opened from the list are closed too, so a caller that gets false has
    // nothing to clean up.
    db().close_all();
  }
  return ok;
}

TableToOpen year_table(std::string_view alias) {
  const State& s = st();
  // For tables whose one index shares the data file's name: base X gives X.DBF and index X, which
  // open_tables turns into X.NTX. HTER has two indexes with names of their own, so it is spelled
  // out.
  auto one = [&alias](const std::string& base) { return TableToOpen{std::string(alias), base + ".DBF", {base}}; };
  if (alias == "HMAE") return one(s.HMAE);
  if (alias == "HTER") return {"HTER", s.HTER + ".DBF", {s.HTE1, s.HTE2}};
  if (alias == "HCTO") return one(s.HCTO);
  if (alias == "HMOV") return one(s.HMOV);
  if (alias == "HCPD") return one(s.HCPD);
  if (alias == "HVRF") return one(s.HVRF);
  throw std::invalid_argument("no company-year table under " + std::string(alias));
}

TableToOpen chart_template_table() {
  const State& s = st();
  int type = std::atoi(s.PUCA.c_str());
  // atoi gives 0 for empty or non-numeric text, and 0 is accepted as a type; only numbers outside
  // 0 to 4, such as 7, fall back to 1.
  if (type < 0 || type > 4) type = 1;
  const std::string base = s.DIRSYS + chart_template(type);
  return {"HPUC", base + ".VEK", {base}};
}

YearMovement this_year() {
  const State& s = st();
  return {s.DIRARCEMP, s.CODEMP, s.ANO};
}

void run_catalogue(std::string_view title, const std::vector<TableToOpen>& tables,
                   const std::function<void()>& browse) {
  if (!kit::opening(title)) return;
  if (!open_tables(tables)) return;
  browse();
  db().commit_all();
  db().close_all();
}

bool deletion_confirmed() {
  SIBORRA();
  // SIBORRA leaves its answer in BORRASN, where 2 is acceptance; the screen under it is put back
  // on either answer.
  const bool accepted = st().BORRASN == 2;
  if (st().PLUS) con().restore(*st().PLUS);
  return accepted;
}

uint32_t row_before(table::Table& t) {
  const uint32_t here = t.recno();
  t.skip(-1);
  // Stepping back from the first row raises bof; 0 can stand for that because record numbers start
  // at 1, and stand_on reads it as the top.
  const uint32_t before = t.bof() ? 0 : t.recno();
  t.go_to(here);
  return before;
}

void stand_on(table::Table& t, uint32_t before) {
  if (before)
    t.go_to(before);
  else
    t.go_top();
}

void catalogue_keys(kit::Browse& b) {
  b.markers.right = {0};
  b.markers.left = 79;
  b.keys[key::F10] = [] {
    db().commit_all();
    return kit::After::Leave;
  };
  b.keys[key::F12] = [] {
    CALCULA();
    return kit::After::Stay;
  };
}

kit::After delete_checked(table::Table& t, bool confirm, const std::function<Outcome()>& check,
                          const std::function<Outcome()>& remove) {
  if (t.eof()) return kit::After::Stay;
  const uint32_t row = t.recno();
  Outcome checked;
  {
    kit::Dialog box({10, 14, 13, 65});
    con().set_colour(st().COLOD);
    kit::say_centred(11, "Verificando si posee movimiento o saldos.......");
    kit::say_centred(12, "VEK TORA");
    checked = check();
  }
  // The check may leave the table on another row, while row_before and the deletion below count on
  // the one the operator chose.
  t.go_to(row);
  if (!checked) {
    // Compared by text, so this literal must stay the same as kHasMovement in the chart and centre
    // services; a difference would send the refusal to told, without the second line.
    if (checked.status == Status::Refused && checked.message == L("La cuenta no se puede borrar, tiene movimiento."))
      kit::tell({checked.message, "VEK TORA"});
    else
      told(checked);
    return kit::After::Stay;
  }
  if (confirm && !deletion_confirmed()) return kit::After::Stay;
  // Taken before remove, while the row still has its place in the order. A level's own row sorts
  // ahead of its subtree ('*' comes before the digits), so the row before 1105* is not among those
  // deleted with 1105.
  const uint32_t before = row_before(t);
  con().set_colour(st().COLOR);
  con().say(st().CURS1, 69, "  Borrar  ");
  // Redraw even on a refusal, because "Borrar" has already been written over the row.
  if (!told(remove())) return kit::After::Redraw;
  con().tone(800, 1);
  stand_on(t, before);
  return kit::After::Redraw;
}

kit::After remove_idle_confirmed(table::Table& t, const std::function<Outcome()>& remove) {
  const State& s = st();
  {
    kit::Dialog box({8, 14, 16, 65});
    con().set_colour(s.COLOD);
    kit::say_centred(8, L("Automático"));
    con().say(10, 17, L("El Sistema Contable VEK borrará del Catálogo"));
    con().say(11, 17, L("los terceros que no  tengan movimiento en el"));
    con().say(12, 17, L("año gravable actual del sistema.            "));
    if (kit::ask(14, 17, "Continuar", {{14, 28, "Si"}, {14, 31, "No"}}) != 1) return kit::After::Stay;
    con().set_colour(s.COLOR);
    con().say(15, 17, "Por favor espere, marcando terceros...");
    told(remove());
  }
  // The row the browse stood on may be one of those just marked, so it starts again from the top,
  // also after a refusal.
  t.go_top();
  return kit::After::Redraw;
}

bool told(const Outcome& r) {
  if (r) return true;
  if (r.status == Status::LockRefused)
    kit::lock_notice();
  else
    kit::tell({r.message});
  return false;
}

void label(int row, int col, std::string_view utf8) {
  con().set_colour(st().COLOD);
  con().say(row, col, L(utf8));
}

void value(int row, int col, std::string_view cp850) {
  con().set_colour(st().COLOR);
  con().say(row, col, cp850);
  con().set_colour(st().CASEO);
}

void not_found(int row, int col) {
  Console& c = con();
  c.set_colour(st().COLOI);
  c.say(row, col, "No existe");
  MUSI();
  c.set_colour(st().CASEO);
}

PeriodFigures figures_of(const table::Table& row, int period) {
  PeriodFigures f;
  if (period < 1 || period > 13) return f;
  const std::string mes = period_text(period);
  f.before = period_balance([&row](std::string_view field) { return row.n(field); }, period).before;
  f.debits = row.n(debit_column(mes));
  f.credits = row.n(credit_column(mes));
  // Debits add and credits subtract: 500.00 before, 200.00 debits and 50.00 credits give 650.00,
  // and a credit balance is negative.
  f.after = f.before + f.debits - f.credits;
  return f;
}

void show_period_figures(const table::Table& row, int top, int label_col) {
  const State& s = st();
  Console& c = con();
  const PeriodFigures f = figures_of(row, period_number(s.MES));
  const char* labels[] = {"Sdo.Anterior  ", "Débitos      +", "Créditos     -", "Nuevo Saldo  ="};
  const Amount* values[] = {&f.before, &f.debits, &f.credits, &f.after};
  for (int i = 0; i < 4; ++i) {
    c.set_colour(s.COLOD);
    c.say(top + i, label_col, L(labels[i]));
    c.set_colour(s.COLOR);
    c.say(top + i, label_col + 15, *values[i], s.DIGS);
  }
  c.set_colour(s.CASEO);
}

void show_year_table(const table::Table& row, int top, const std::vector<std::string>& labels,
                     const std::vector<std::string>& heads, int gap) {
  const State& s = st();
  Console& c = con();
  // The period's label, then the balances (19 wide) and the movement (18).
  const int cols[] = {0, 4, 23, 42, 60};
  const int head_cols[] = {0, 5, 23, 42, 61};
  c.set_colour(s.COLOB);
  for (size_t i = 0; i < heads.size() && i < 5; ++i) c.say(top, head_cols[i], heads[i]);
  for (int m = 1; m <= 13; ++m) {
    const PeriodFigures f = figures_of(row, m);
    // With top 3 and gap 1, period 1 falls on row 5 and period 13 on row 17.
    const int r = top + gap + m;
    c.set_colour(s.COLOD);
    c.say(r, cols[0], m - 1 < static_cast<int>(labels.size()) ? labels[m - 1] : "");
    c.set_colour(s.COLOR);
    c.say(r, cols[1], f.before, s.DIGS);
    c.say(r, cols[2], f.debits, s.DIGM);
    c.say(r, cols[3], f.credits, s.DIGM);
    c.say(r, cols[4], f.after, s.DIGS);
  }
  c.set_colour(s.CASEO);
}

}  // namespace vek::catalog
