// The initial pending items of a bank account: the cheques and deposits
// outstanding when its reconciliation starts (the first month of the year,
// or the first use), typed as pending items of an earlier period.
#include <string>

#include "documents/bank_item_browse.h"
#include "documents/bank_items.h"
#include "documents/bank_screens.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek {
namespace {

using documents::bank::InitialItem;
using documents::bank::ItemCheck;
using documents::bank::Written;

// Eleven lines, drawn by opening() from row 5 to row 15 at column 11, inside a box whose edges are
// rows 4 and 17. A line added here moves the last one down a row, and the trailing blanks keep the
// lines equal in width.
const char* const kNotice[] = {
    "               ¡ A D V E R T E N C I A !                  ",
    "Para utilizar  éste  módulo tenga en cuenta las siguientes",
    "recomendaciones:                                          ",
    "1. Utilize  el  MODULO  cuando vaya a  conciliar el primer",
    "   periodo ( MES ) del año gravable a trabajar,  siempre y",
    "   cuando  el  Saldo Contable sea  #  al  Saldo Extracto y",
    "   dicha diferencia sean cheques pendientes de cobro.     ",
    "2. Cuando  utilize  por  primera vez la Conciliación en el",
    "   Sistema VEK TORA y tenga cheques pendientes de cobro.  ",
    "Nota: Nunca utilize este MODULO entre periodos conciliados",
    "      normalmente por el Sistema VEK TORA.                ",
};

// Only "N" in OPCION turns the user back; any other value goes on. `s` refers to the shared state,
// so the return reads what OPCION holds after SINO().
bool opening() {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOD);
  c.clear(0, 0, 0, kCols - 1);
  kit::say_centred(0, "INICIAR CHEQUES PENDIENTES DE COBRO");
  c.say(2, 0, std::string(kCols, L("▒")[0]));
  c.set_colour(s.COLOA);
  c.clear(3, 0, 24, kCols - 1);
  kit::draw_box({4, 9, 17, 70});
  c.set_colour(s.COLOD);
  int row = 5;
  for (const char* line : kNotice) c.say(row++, 11, L(line));
  SINO();
  return s.OPCION != "N";
}

// Ok falls out of the switch to the empty text; add() leaves its loop on Ok and so asks only about
// real refusals.
std::string refusal(ItemCheck c) {
  switch (c) {
    case ItemCheck::Month: return L("El mes debe ser de 01 a 12");
    case ItemCheck::Year: return L("El año debe tener dos dígitos");
    case ItemCheck::NotEarlier: return L("El periodo debe ser anterior al actual");
    case ItemCheck::NoValue: return L("Falta el valor");
    case ItemCheck::Ok: break;
  }
  return {};
}

// Returns true only when the item was written; a form left blank and a refused lock both give
// false.
bool add(table::Table& pending, bool) {
  const State& s = st();
  Console& c = con();
  InitialItem item;
  {
    kit::Saved under({7, 10, 19, 72});
    DATOCON(L(" ChEque / Consignación"), 0);
    std::string letter = " ";
    do {
      Fields f;
      f.add(9, 25, letter, "!");
      c.read(f);
    } while (letter != "E" && letter != "C");
    item.letter = letter;
    item.month = item.year = "  ";
    // Set to blanks of fixed width before the form. For a "C" item the cheque and number fields
    // are not offered, so these blanks are what gets passed on.
    item.cheque = std::string(4, ' ');
    item.number = std::string(5, ' ');
    item.detail = std::string(35, ' ');
    // The item lives outside this loop, so after a refusal the form opens again with everything
    // typed still in it.
    for (;;) {
      c.set_colour(s.COLOD);
      c.say(8, 50, "Mes:");
      c.say(8, 59, L("Año:"));
      Fields f;
      f.add(8, 55, item.month, "99");
      f.add(8, 64, item.year, "99");
      if (item.letter == "E") {
        f.add(10, 25, item.cheque, "XXXX");
        f.add(11, 25, item.number, "XXXXX");
      }
      f.add(12, 25, item.detail);
      f.add(item.letter == "E" ? 14 : 13, 25, item.value, "9,999,999,999.99");
      c.read(f);
      // Left blank: nothing to add.
      if (trim(item.month + item.year).empty() && item.value.is_zero()) return false;
      // Only a blank period together with a zero value leaves the form. A value without a period,
      // or a period without a value, gets this far and is judged against the working month and
      // year.
      const ItemCheck check = documents::bank::check_initial(item, s.MES, s.ANO);
      if (check == ItemCheck::Ok) break;
      kit::tell({refusal(check)});
    }
  }
  // The block above has ended, so `under` is already gone when the write is tried or the lock
  // notice shown.
  uint32_t recno = 0;
  if (documents::bank::add_initial(pending, s.CODIGO, item, recno) == Written::Locked) {
    kit::lock_notice();
    return false;
  }
  return true;
}

// OPCION is used twice: opening() tests it for "N", then SUBTERCBA() must leave "S" in it, or the
// tables are closed and nothing is browsed.
void V96CBA4() {
  State& s = st();
  if (!opening()) return;
  SUBTERCBA();
  if (s.OPCION != "S") return db().close_all();
  if (!documents::bank::open_item_tables()) return;
  PANTALLA();
  // A copy, which the row filter captures by value, while add() reads CODIGO from the state.
  const std::string code = s.CODIGO;
  documents::bank::browse_items(
      db().at("HCLA"),
      [code](const table::Table& t) {
        // Compares only as many characters as the account code has, so a four-character code also
        // takes longer codes beginning with those four. The type must be "1" as well.
        return t.c("HOCODIGO").compare(0, code.size(), code) == 0 && t.c("HOTIPO") == "1";
      },
      {{key::F2, {0, "F2", "=Adicionar"}, add},
       {key::F3, {14, "F3", "=Borrar"}, documents::bank::mark_row},
       {key::F4, {28, "F4", "=Habilitar"}, documents::bank::recall_row}});
  db().commit_all();
  db().close_all();
}

const RoutineRegistrar reg("V96CBA4", V96CBA4);

}  // namespace
}  // namespace vek
