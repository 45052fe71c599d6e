// The opening open items: documents still open when a company starts its
// first year in the system (unpaid invoices, payables, cash-receipt items),
// entered once into the year's opening-items table HI (the movement's
// layout) for the ageing and the third parties' statements to read beside
// the movement. Writing one changes nothing else: no movement line, no
// total of the accounts master, no counter, no control total.
//
// Invoice 123, prefix "A1", third party 800123 on 110505, 5,000.00 in
// period 01:
//
//   HOCODIGO "110505*-      800123"  HOC1 "F"  HOC2 "FRA."  HOC3 "  123"
//   HOC31 "A1"  HOCOMPR "0101"  HODEBIT 5,000.00  HOREGI its record number
//
// The three kinds, by the voucher type each keeps:
//
//   type  screen    class  document  side
//   01    V96FUN3   F      FRA.      debit   (receivables; prints them all)
//   06    V96FUN4   X      CxP.      credit  (payables)
//   02    V96FUN5   I      R.C.      debit   (cash receipts)
#pragma once
#include <string>
#include <vector>

#include "entry/journal_line.h"
#include "platform/table/table.h"

namespace vek::yearend {

struct ItemKind {
  std::string routine;        // "V96FUN3"
  std::string title;          // CP850
  std::string type;           // voucher type: "01", "06", "02"
  std::string class_letter;   // HOC1
  std::string document;       // HOC2
  std::string number_prompt;  // CP850, ending in the "12345" the number covers
  std::string box_label;      // CP850
  bool debit = true;          // the side every item of the kind takes
  bool prints = false;        // F3
};
const std::vector<ItemKind>& item_kinds();
const ItemKind* item_kind(const std::string& routine);

// Accounts no item may be entered on: banks (1110, 1120) and withholding
// (2365) have their own modules.
bool item_account_refused(const std::string& code);

// Appends `item` to the opening items (opened shared) under the new
// record's own lock: HOREGI its record number, the cost centre and the
// reference blank. False, with nothing appended, when another workstation
// holds the table's file lock. TableError when it cannot be written.
[[nodiscard]] bool append_item(table::Table& items, entry::JournalLine item, uint32_t* record = nullptr);

// Marks the current item deleted (`deleted`) or recalls it, under its
// record lock; false, with nothing changed, when the lock is refused.
[[nodiscard]] bool mark_item(table::Table& items, bool deleted);

}  // namespace vek::yearend
