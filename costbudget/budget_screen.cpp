/*
 * Opens, packs, shows and edits the budget table kept under HPRE. open_budget has to succeed
 * before budget_table, and so configure_row, can be used; pack_budget works on a handle of its
 * own. configure_row finds a row by its exact key, moves the browse to it, collects only what the
 * user changed in a RowChange and passes that to change_row.
 */
#include "costbudget/budget_screen.h"

#include <filesystem>

#include "catalog/catalogue_screen.h"
#include "catalog/chart.h"
#include "costbudget/budget_concepts.h"
#include "platform/console/console.h"
#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::costbudget {
namespace {

using catalog::label;
using catalog::value;
using kit::After;

const char* const kSlotLabels[kSlots] = {
    "Codigo Contable Uno   ", "Codigo Contable Dos   ", "Codigo Contable Tres  ",
    "Codigo Contable Cuatro", "Codigo Contable Cinco ", "Codigo Contable Seis  ",
    "Codigo Contable Siete ", "Codigo Contable Ocho  ", "Codigo Contable Nueve "};

// The code the dialog proposes: a concept's level digits, a fourth-level
// concept's or an execution row's six with its third party.
void proposed(const table::Table& t, std::string& code, Amount& third) {
  // The defaults come first, so at the end of the file the dialog opens with a blank code and no
  // third party.
  code = padr("", 8);
  third = Amount();
  if (t.eof()) return;
  const std::string c = t.c("HPCODIGO");
  code = padr(row_digits(c), 8);
  if (row_kind(c) == RowKind::Execution) third = Amount::parse(c.substr(10));
}

}  // namespace

bool open_budget() {
  const State& s = st();
  const std::string file = s.HPRE + ".DBF";
  // Tested before the open, since a refusal by open_tables shows the lock message, which would
  // mislead when the file is not there.
  if (!std::filesystem::exists(output::find_nocase(resolve(file)))) {
    kit::tell({"No existe el archivo del presupuesto", file.substr(file.find_last_of('\\') + 1)});
    db().close_all();
    return false;
  }
  return catalog::open_tables({{"HPRE", file, {s.HPRE}, table::OpenMode::Shared}});
}

table::Table& budget_table() { return db().at("HPRE"); }

bool pack_budget() {
  const State& s = st();
  auto t = table::Table::open(output::find_nocase(resolve(s.HPRE + ".DBF")), table::OpenMode::Exclusive);
  if (!t) return false;
  // The index is attached before the pack because packing renumbers the records the index points
  // to.
  t->set_index({output::find_nocase(resolve(s.HPRE + ".NTX"))});
  t->pack();
  t->commit(true);
  return true;
}

// The lambdas copy executed_shown and execution instead of referring to them, because the browse
// calls them after this function has returned.
void budget_columns(kit::Browse& b, bool executed_shown) {
  auto execution = [](const kit::RowSource& r) { return row_kind(r.c("HPCODIGO")) == RowKind::Execution; };
  b.caption_row = 3;
  b.columns = {
      {1, "NIV", [](const kit::RowSource& r) { return kind_label(r.c("HPCODIGO")); }},
      {5, "CODIGO  ", [](const kit::RowSource& r) { return row_digits(r.c("HPCODIGO")); }},
      {14, "          N O M B R E              ", kit::text("HPNOMBRE", 35)},
      {50, "VALOR PRESUPUESTO ",
       [=](const kit::RowSource& r) {
         return transform(executed_shown && execution(r) ? r.n("HPEJECUT") : r.n("HPPRESUP"), st().DIGS);
       },
       [=](const kit::RowSource& r) { return execution(r) ? st().COLOV : std::string(); }},
      {69, "IDENTIFICA",
       [=](const kit::RowSource& r) {
         // The deletion mark goes before the third party, so a deleted execution row shows
         // "Borrar" and not its number.
         if (r.deleted()) return std::string("  Borrar  ");
         return executed_shown && execution(r) ? r.c("HPCODIGO").substr(10, 10) : std::string();
       },
       [=](const kit::RowSource& r) { return r.deleted() || execution(r) ? st().COLOV : std::string(); }},
  };
  // Each marker stands one column before a column of the table, and the last one just after the
  // ten characters from 69, at 79. A column that moves takes its marker with it.
  b.markers.right = {0, 4, 13, 49, 68};
  b.markers.left = 79;
}

bool yes_at(int row, int col, std::string_view label_utf8, int si_col, int no_col, bool si_first) {
  con().set_colour(st().COLOD);
  con().say(row, col, L(label_utf8));
  const Prompt si{row, static_cast<double>(si_col), "Si"}, no{row, static_cast<double>(no_col), "No"};
  if (si_first) return kit::choose({si, no}) == 1;
  // choose answers with the position in the list, counted from 1, so "Si" is 2 when "No" comes
  // first.
  return kit::choose({no, si}) == 2;
}

After configure_row(const std::function<void(uint32_t)>& go_to) {
  table::Table& t = budget_table();
  const State& s = st();
  std::string code;
  Amount third;
  proposed(t, code, third);
  kit::Dialog box({4, 9, 21, 71});
  con().set_colour(s.COLOD);
  kit::say_centred(21, "Configurar");
  {
    kit::Form f;
    f.text(5, 12, L("Código "), 19, code);
    f.number(5, 30, "Terce.", 37, third, "9999999999");
    f.read();
  }
  const std::string key = configured_key(code, third.whole());
  // Records are numbered from 1, so 0 stands for "not found". The number carries the result out of
  // the block that holds the code order.
  uint32_t found = 0;
  {
    catalog::ByCode by_code(t);
    if (t.seek_exact(key)) found = t.recno();
  }
  if (!found) {
    catalog::not_found(21, 70);
    return After::Return;
  }
  // The browse moves first, so that the fields read below are those of the row found.
  go_to(found);
  RowChange change;
  if (row_kind(key) == RowKind::Execution) {
    con().set_colour(s.COLOA);
    con().say(7, 20, rtrim(t.c("HPNOMBRE")).substr(0, 50));
  } else {
    std::string name = padr(rtrim(t.c("HPNOMBRE")), 35);
    kit::Form f;
    f.text(7, 12, "Nombre ", 20, name);
    // The form comes back until the name starts with a character other than a blank.
    f.read_until([&name] { return !name.empty() && name[0] != ' '; }, [] { kit::blank_name_warning(); });
    if (rtrim(name) != rtrim(t.c("HPNOMBRE"))) change.name = rtrim(name);
  }
  if (row_kind(key) == RowKind::Level4) {
    std::vector<std::string> slots(kSlots);
    kit::Form f;
    for (int i = 0; i < kSlots; ++i) {
      slots[i] = padr(t.c("HPCODIG" + std::to_string(i + 1)), kSlotWidth);
      f.text(9 + i, 12, kSlotLabels[i], 36, slots[i]);
    }
    f.read();
    bool changed = false;
    // Accounts are compared without their padding. One difference sends all nine, since RowChange
    // takes the slots as a whole.
    for (int i = 0; i < kSlots; ++i) changed |= trim(slots[i]) != trim(t.c("HPCODIG" + std::to_string(i + 1)));
    if (changed) change.slots = slots;
  }
  if (change.name || change.slots) catalog::told(change_row(t, key, change));
  MUSI();
  go_to(found);
  return After::Redraw;
}

}  // namespace vek::costbudget
