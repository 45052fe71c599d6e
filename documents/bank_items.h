// The bank items around a reconciliation, kept between its runs: the
// month's pending items (HA, what earlier months left outstanding) and the
// month's reconciliation items (HB, the operator's statement entries and,
// after a closing, the items the closing left pending).
//
//   - The carry: the pending rows a month's closing wrote into its items
//     become the next month's pending items, the file replaced whole.
//   - The initial items: cheques and deposits outstanding when the
//     reconciliation starts (first month of the year, or first use), typed
//     as pending items of an earlier period.
//   - The corrections: an item's fields edited by its own letter, an item
//     marked for deletion or recalled.
//
// Every write here takes its lock after the operator's input is complete
// and gives it back at once; a refused lock writes nothing (Locked).
#pragma once
#include <string>
#include <vector>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::documents::bank {

enum class Written { Done, Locked };

// ---- the carry ----------------------------------------------------------------------

// What a carry would do, read with shared opens before the operator is
// asked: the current pending file's live rows as they stand, and how many
// of them are not among the rows carried (typed items, say), which the
// carry would drop.
struct CarryPlan {
  std::vector<std::string> current;  // each row's fields as stored
  long carried = 0;
  long dropped = 0;
};
CarryPlan plan_carry(table::Table& previous_items, table::Table& pending);

enum class CarryResult { Done, Locked, Changed };
// Holds both files exclusively, checks that the pending file still holds
// what `asked` read (Changed: nothing written), then replaces it whole by
// the previous month's rows whose type is not "C" (of every account).
CarryResult carry(const std::string& previous_items_path, const std::string& pending_path,
                  const CarryPlan& asked);

// ---- the initial items ----------------------------------------------------------------

struct InitialItem {
  std::string letter;  // "E" cheque or "C" deposit
  std::string month, year;  // of the item's period, two digits each
  std::string cheque, number, detail;
  Amount value;  // the credit of a cheque, the debit of a deposit
};

enum class ItemCheck { Ok, Month, Year, NotEarlier, NoValue };
// Month 01-12, a two-digit year (90-99 being 19xx), a period before the
// current one (`period`: "01".."13", `year`: two digits), a value over 0.
ItemCheck check_initial(const InitialItem& item, const std::string& period, const std::string& year);

// Appends the item as a pending row of `code` (HOTIPO "1", HOANOME month
// and year, HOREGIS and HBREGIS its record number) under the file lock;
// `recno` gets the row's record number.
Written add_initial(table::Table& pending, const std::string& code, const InitialItem& item, uint32_t& recno);

// ---- the corrections ------------------------------------------------------------------

// The fields an item may have changed; which of them are written follows
// the row's own letter: "E" the cheque, the document number, the detail
// and the credit; "C" and "R" the debit; "D" the credit.
struct ItemEdit {
  std::string cheque, number, detail;
  Amount debit, credit;
};
ItemEdit read_item(const table::Table& items);  // the current row's
Written edit_item(table::Table& items, uint32_t recno, const ItemEdit& edit);
// Marks the row for deletion under the file lock, or recalls it under its
// record lock.
Written mark_item(table::Table& items, uint32_t recno);
Written recall_item(table::Table& items, uint32_t recno);

}  // namespace vek::documents::bank
