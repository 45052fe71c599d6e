// What the corrections and the initial items screens share: the page of a
// bank-item table's rows of one account (marked rows shown "B o r r a r"),
// in class letter + document type + number order held in memory, and the
// item box "Datos" (DATOCON).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/table/table.h"
#include "shell/kit.h"

namespace vek {

// The box "Datos" on rows 7-18: the labels with their arrows, `options`
// after the first, and "Registro Nº. " with `recno` (0: none yet).
void DATOCON(const std::string& options, uint32_t recno);

}  // namespace vek

namespace vek::documents::bank {

// Runs the page over `items` (rows that `keep` takes) with the key bar of
// `keys` until F10. A command gets the table standing on the row shown
// (nothing when the page is empty) and answers whether the order must be
// read again (a row appended); afterwards the page stands on the table's
// current row.
struct ItemKey {
  int key;
  kit::KeyLabel label;
  std::function<bool(table::Table& items, bool on_row)> run;
};
void browse_items(table::Table& items, const table::Predicate& keep, const std::vector<ItemKey>& keys);

// The row's kind as the page shows it.
std::string item_kind(const kit::RowSource& r);

// The commands both screens share: F3 marks the row for deletion under the
// file lock, F4 recalls it under its record lock (the lock message when
// refused).
bool mark_row(table::Table& items, bool on_row);
bool recall_row(table::Table& items, bool on_row);
// The month's pending items (HCLA) and reconciliation items (HCLC), shared;
// false when refused (the lock message shown, everything closed).
bool open_item_tables();

}  // namespace vek::documents::bank
