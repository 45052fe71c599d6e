/*
 * Defines the three kinds of opening items and writes them to the items table one record at a
 * time. A screen finds its kind by routine name, and append_item and mark_item then each hold
 * their lock just for the one change, committing before they release it.
 */
#include "yearend/opening_items.h"

#include "shell/helpers.h"

namespace vek::yearend {

const std::vector<ItemKind>& item_kinds() {
  static const std::vector<ItemKind> kinds{
      {"V96FUN3", "SALDOS INICIALES -CUENTAS POR COBRAR", "01", "F", "FRA.", L("Factura (Vta/Servic) Nº.12345"),
       "Factura", true, true},
      {"V96FUN4", "SALDOS INICIALES -CUENTAS POR PAGAR", "06", "X", "CxP.", "Documento por Pagar  #  12345",
       "Dcto por Pagar", false, false},
      {"V96FUN5", "SALDOS INICIALES -CUENTAS POR COBRAR", "02", "I", "R.C.", "Recibo de Caja 12345", "Recibo de Caja",
       true, false},
  };
  return kinds;
}

// The pointer leads into the static list, so it stays valid for the whole run; an unknown routine
// gives null.
const ItemKind* item_kind(const std::string& routine) {
  for (const ItemKind& k : item_kinds())
    if (k.routine == routine) return &k;
  return nullptr;
}

bool item_account_refused(const std::string& code) {
  for (const char* prefix : {"1110", "1120", "2365"})
    if (code.compare(0, 4, prefix) == 0) return true;
  return false;
}

bool append_item(table::Table& items, entry::JournalLine item, uint32_t* record) {
  if (!items.append_blank()) return false;  // shared: the new record comes locked
  item.centre.clear();
  item.reference.clear();
  item.ref_prefix.clear();
  // The record number exists only after the append, so it is set here, just before the line is
  // written.
  item.record = items.recno();
  item.write(items);
  items.commit();
  items.unlock();
  if (record) *record = item.record;
  return true;
}

bool mark_item(table::Table& items, bool deleted) {
  if (items.eof() || !items.lock_record()) return false;
  if (deleted)
    items.delete_record();
  else
    items.recall();
  items.commit();
  items.unlock();
  return true;
}

}  // namespace vek::yearend
