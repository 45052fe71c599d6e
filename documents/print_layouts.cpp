/*
 * Copies cheque and invoice print settings between table rows and plain structs, and guards each
 * write. Readers take a row's fields as they stand; for a cheque layout the caller must first be
 * on the right row, for instance through the bank search. Writers of cheque positions check the
 * whole struct before asking for the lock, then find or append the row inside it, so a refusal
 * leaves the table as it was. Packing works apart from the rest, on its own exclusive open of the
 * file.
 */
#include "documents/print_layouts.h"

#include "catalog/codes.h"
#include "shell/helpers.h"

namespace vek::documents {

using catalog::Outcome;
using table::Table;

namespace {

int whole(const Table& t, std::string_view field) { return static_cast<int>(t.n(field).whole()); }

// Leaves HCHCOD1 alone: a new row gets its bank from add_cheque_layout, and a changed row keeps
// the one it has.
void put_positions(Table& t, const ChequeLayout& l) {
  for (size_t i = 0; i < kChequePositions.size(); ++i) t.put(kChequePositions[i], Amount::of(l.at[i]));
  t.put("HCHCONT", std::string(1, l.kind));
}

// The row `recno` current and live, or why not.
Outcome live_row(Table& t, uint32_t recno) {
  t.go_to(recno);
  // A number that matches no row leaves the table at end of file, where a put would have no row to
  // write to.
  if (t.eof()) return Outcome::refused(L("El formato ya no existe"));
  return {};
}

}  // namespace

ChequeLayout cheque_layout_of(const Table& layouts) {
  ChequeLayout l;
  l.bank = layouts.c("HCHCOD1");
  const std::string kind = layouts.c("HCHCONT");
  l.kind = kind.empty() ? ' ' : kind[0];
  for (size_t i = 0; i < kChequePositions.size(); ++i) l.at[i] = whole(layouts, kChequePositions[i]);
  return l;
}

bool find_cheque_layout(Table& layouts, std::string_view bank) {
  const std::string key = catalog::third_party_key(bank);
  return layouts.locate([&key](const Table& t) { return t.c("HCHCOD1") == key; });
}

std::string cheque_positions_refusal(const ChequeLayout& l) {
  // Even indexes are rows and odd ones columns, so the loop steps by pairs: at[0] = 2 with at[1] =
  // 60 passes, at[1] = 132 is refused. The first bad pair decides the message.
  for (size_t i = 0; i < l.at.size(); i += 2) {
    if (l.at[i] < 0 || l.at[i] > kChequeLastRow)
      return L("La fila debe estar entre 0 y ") + std::to_string(kChequeLastRow);
    if (l.at[i + 1] < 0 || l.at[i + 1] > kChequeLastColumn)
      return L("La columna debe estar entre 0 y ") + std::to_string(kChequeLastColumn);
  }
  return {};
}

Outcome add_cheque_layout(Table& layouts, Table& thirds, const ChequeLayout& layout) {
  // Works on a copy so the bank can be put in key form; the third-party seek, the duplicate search
  // and the stored field then all use the same text.
  ChequeLayout l = layout;
  l.bank = catalog::third_party_key(trim(l.bank));
  if (std::string why = cheque_positions_refusal(l); !why.empty()) return Outcome::refused(why);
  if (!thirds.seek_exact(l.bank)) return Outcome::refused(L("Tercero No existe en el Catálogo"));
  return catalog::locked_write({&layouts}, [&]() -> Outcome {
    // Checked again under the lock: another workstation may have added it.
    if (find_cheque_layout(layouts, l.bank)) return Outcome::refused("Banco ya existe");
    if (!layouts.append_blank()) return Outcome::lock_refused();
    layouts.put("HCHCOD1", l.bank);
    put_positions(layouts, l);
    return {catalog::Status::Done, {}, 1};
  });
}

Outcome change_cheque_layout(Table& layouts, uint32_t recno, const ChequeLayout& layout) {
  if (std::string why = cheque_positions_refusal(layout); !why.empty()) return Outcome::refused(why);
  return catalog::locked_write({&layouts}, [&]() -> Outcome {
    if (Outcome r = live_row(layouts, recno); !r) return r;
    put_positions(layouts, layout);
    return {catalog::Status::Done, {}, 1};
  });
}

Outcome mark_cheque_layout(Table& layouts, uint32_t recno, bool deleted) {
  return catalog::locked_write({&layouts}, [&]() -> Outcome {
    // Does not go through live_row; the number itself is tested against the row count before
    // either mark is touched.
    layouts.go_to(recno);
    if (recno == 0 || recno > layouts.reccount()) return Outcome::refused(L("El formato ya no existe"));
    if (deleted)
      layouts.delete_record();
    else
      layouts.recall();
    return {catalog::Status::Done, {}, 1};
  });
}

Outcome pack_cheque_layouts(const std::string& path) {
  try {
    std::unique_ptr<Table> t = Table::open(path, table::OpenMode::Exclusive);
    // No table means the exclusive open was refused, which is reported as a lock; a TableError
    // becomes a failure with its text converted from UTF-8.
    if (!t) return Outcome::lock_refused();
    t->pack();
    t->commit(true);
    return {};
  } catch (const table::TableError& e) {
    return Outcome::failed(from_utf8(e.what()));
  }
}

// ---- the invoice layout ------------------------------------------------------------------------

InvoiceLayout invoice_layout_of(Table& layouts) {
  InvoiceLayout l;
  layouts.go_to(1);
  if (layouts.eof()) return l;
  // Item i fills slots 2i and 2i+1: for i = 1, HFFECHAF goes to at[2] and HFFECHAC to at[3].
  // save_invoice_layout must keep the same order.
  for (size_t i = 0; i < kInvoiceItems.size(); ++i) {
    l.at[2 * i] = whole(layouts, std::string(kInvoiceItems[i]) + "F");
    l.at[2 * i + 1] = whole(layouts, std::string(kInvoiceItems[i]) + "C");
  }
  l.city = layouts.c("HFCIUDAD");
  l.income_account = layouts.c("HFINGCTA");
  l.vat_account = layouts.c("HFIVACTA");
  l.receivable_account = layouts.c("HFCXCCTA");
  // Read as 64 bits, not through whole(): a ten-digit number such as 9,999,999,999 does not fit an
  // int.
  l.income_third = layouts.n("HFINGTER").whole();
  l.vat_third = layouts.n("HFIVATER").whole();
  l.receivable_third = layouts.n("HFCXCTER").whole();
  return l;
}

Outcome save_invoice_layout(Table& layouts, const InvoiceLayout& l) {
  return catalog::locked_write({&layouts}, [&]() -> Outcome {
    layouts.go_to(1);
    // Appends only when there is no first row, so repeated saves overwrite the same one.
    if (layouts.eof() && !layouts.append_blank()) return Outcome::lock_refused();
    for (size_t i = 0; i < kInvoiceItems.size(); ++i) {
      layouts.put(std::string(kInvoiceItems[i]) + "F", Amount::of(l.at[2 * i]));
      layouts.put(std::string(kInvoiceItems[i]) + "C", Amount::of(l.at[2 * i + 1]));
    }
    layouts.put("HFCIUDAD", l.city);
    layouts.put("HFINGCTA", l.income_account);
    layouts.put("HFIVACTA", l.vat_account);
    layouts.put("HFCXCCTA", l.receivable_account);
    layouts.put("HFINGTER", Amount::of(l.income_third));
    layouts.put("HFIVATER", Amount::of(l.vat_third));
    layouts.put("HFCXCTER", Amount::of(l.receivable_third));
    return {catalog::Status::Done, {}, 1};
  });
}

}  // namespace vek::documents
