// The corrections of a month's reconciliation items of one bank account:
// an item's fields edited by its own letter (F2), marked for deletion (F3)
// or recalled (F4). The tables open shared; each change is typed into
// copies and written under a short lock.
#include <string>

#include "documents/bank_item_browse.h"
#include "documents/bank_items.h"
#include "documents/bank_screens.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

using documents::bank::ItemEdit;
using documents::bank::Written;

// "Control": a letter asked until it is one of `allowed`; it chooses
// nothing, as it never did.
std::string ask_control(const std::string& allowed) {
  std::string letter = " ";
  do {
    Fields f;
    f.add(9, 25, letter, "!");
    con().read(f);
  } while (letter == " " || allowed.find(letter) == std::string::npos);
  return letter;
}

bool correct(table::Table& items, bool on_row) {
  const State& s = st();
  Console& c = con();
  if (!on_row) return false;
  const uint32_t recno = items.recno();
  const std::string letter = items.c("HOC1");
  ItemEdit e = documents::bank::read_item(items);
  {
    kit::Saved under({7, 10, 19, 72});
    DATOCON(L(" ChEque/Consignación/Nota Débito y CRédito"), recno);
    c.set_colour(s.COLOR);
    c.say(10, 25, e.cheque);
    c.say(11, 25, e.number);
    c.say(12, 25, e.detail);
    c.say(13, 25, e.debit, s.DIGM);
    c.say(14, 25, e.credit, s.DIGM);
    ask_control("ECDR");
    Fields f;
    if (letter == "E") {
      f.add(10, 25, e.cheque, "XXXX");
      f.add(11, 25, e.number, "XXXXX");
      f.add(12, 25, e.detail);
      f.add(14, 25, e.credit, s.DIGM);
    } else if (letter == "C" || letter == "R") {
      f.add(13, 25, e.debit, s.DIGM);
    } else if (letter == "D") {
      f.add(14, 25, e.credit, s.DIGM);
    }
    c.read(f);
  }
  if (documents::bank::edit_item(items, recno, e) == Written::Locked) kit::lock_notice();
  return false;
}

}  // namespace

namespace documents::bank {

bool mark_row(table::Table& items, bool on_row) {
  if (on_row && !items.deleted() && mark_item(items, items.recno()) == Written::Locked) kit::lock_notice();
  return false;
}

bool recall_row(table::Table& items, bool on_row) {
  if (on_row && items.deleted() && recall_item(items, items.recno()) == Written::Locked) kit::lock_notice();
  return false;
}

bool open_item_tables() {
  const State& s = st();
  db().close_all();
  if (db().use("HCLA", resolve(s.HCLA + ".DBF"), table::OpenMode::Shared) &&
      db().use("HCLC", resolve(s.HCLC + ".DBF"), table::OpenMode::Shared))
    return true;
  BLOQUEO();
  db().close_all();
  return false;
}

}  // namespace documents::bank

namespace {

void V96CBA2() {
  State& s = st();
  if (!kit::opening("CONCILIACION BANCARIA - MODIFICAR O CORREGIR")) return;
  SUBTERCBA();
  if (s.OPCION != "S") return db().close_all();
  if (!documents::bank::open_item_tables()) return;
  PANTALLA();
  const std::string code = s.CODIGO;
  documents::bank::browse_items(
      db().at("HCLC"), [code](const table::Table& t) { return t.c("HOCODIGO").compare(0, code.size(), code) == 0; },
      {{key::F2, {0, "F2", "=Modificar"}, correct},
       {key::F3, {14, "F3", "=Borrar"}, documents::bank::mark_row},
       {key::F4, {28, "F4", "=Habilitar"}, documents::bank::recall_row}});
  db().commit_all();
  db().close_all();
}

const RoutineRegistrar reg("V96CBA2", V96CBA2);

}  // namespace
}  // namespace vek
