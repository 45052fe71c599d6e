/*
 * Draws the item box and runs the page on which bank items are listed and acted on. browse_items
 * orders the kept rows by three HOC fields joined together, shows them through item_kind and the
 * column functions, and ties the caller's commands to their keys. After a command the page is
 * brought back into step with the table, and control stays in the loop until F10.
 */
#include "documents/bank_item_browse.h"

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "shell/kit_marked.h"
#include "shell/state.h"

namespace vek {

void DATOCON(const std::string& options, uint32_t recno) {
  State& s = st();
  Console& c = con();
  kit::draw_box({7, 10, 18, 70});
  c.set_colour(s.COLOD);
  kit::say_centred(7, " Datos ");
  const std::string arrow = std::string(1, '\x10') + " ";
  const char* labels[] = {"Opciones...", "Control....", "Cheque Nº..", "Egreso Nº..",
                          "Detalle....", "Débito.....", "Crédito...."};
  int row = 8;
  for (const char* l : labels) c.say(row++, 12, L(l) + arrow);
  c.say(8, 26, options);
  c.say(16, 12, L("Registro Nº. ") + (recno ? std::to_string(recno) : std::string()));
}

}  // namespace vek

namespace vek::documents::bank {

std::string item_kind(const kit::RowSource& r) {
  // Tested first, so that a marked row shows its mark whatever its letter.
  if (r.deleted()) return "B o r r a r";
  const std::string l = r.c("HOC1");
  if (l == "E") return L("Cheque Nº.");
  if (l == "C") return "Consignac.";
  if (l == "D") return L("Nta.Débito");
  if (l == "R") return L("Nta.Crédit");
  return "No detalle";
}

void browse_items(table::Table& items, const table::Predicate& keep, const std::vector<ItemKey>& keys) {
  kit::MarkedRows rows(
      items, [](const table::Table& t) { return t.c("HOC1") + t.c("HOC2") + t.c("HOC3"); }, keep);
  rows.go_top();
  kit::Browse b(rows, {4, 0, 23, 79});
  b.caption_row = 3;
  b.columns = {
      {0, "CLASIFICACI", item_kind},
      {13, "CHEQ", kit::text("HOC2", 4)},
      {18, "EGRES", kit::text("HOC3", 5)},
      {24, "       D E S C R I P C I O N       ", kit::text("HOC4", 35)},
      {60, " VALOR DEL ASIENTO ",
       [](const kit::RowSource& r) {
         const bool debit = !r.n("HODEBIT").is_zero();
         return (debit ? "D" : "C") + transform(debit ? r.n("HODEBIT") : r.n("HOCREDI"), "9,999,999,999.99");
       }},
  };
  b.counter = true;
  std::vector<kit::KeyLabel> labels;
  for (const ItemKey& k : keys) labels.push_back(k.label);
  labels.push_back({static_cast<int>(labels.size()) * 14, "F10", "=Salir"});
  kit::key_bar("", labels);
  // The captured references stay valid because b.run() ends before this function does; run is
  // copied.
  for (const ItemKey& k : keys)
    b.keys[k.key] = [&rows, &items, run = k.run] {
      const bool on_row = !rows.eof();
      // The command may move the table, so the record is noted first; a false answer brings the
      // page back to it.
      const uint32_t here = items.recno();
      if (run(items, on_row))
        rows.reload();  // stands on the row appended
      else
        rows.go_to(here);
      return kit::After::Redraw;
    };
  // Set after the loop, so F10 leaves the page even if a caller lists that key.
  b.keys[key::F10] = [] { return kit::After::Leave; };
  b.run();
}

}  // namespace vek::documents::bank
