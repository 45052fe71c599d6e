// The official charts of accounts (HMPUC01..HMPUC04), shared by every
// company: their class, group, account and sub-account title rows, which
// account creation reads for names, the control flag (HMCONTRO "S": codes
// below it that the template lacks may be created) and the inflation
// adjustment (HMAJUSTE, with its counter-account HMAJUST1).
//
// A change here reaches every company of that chart, so a row is written
// whole or not at all: its code, name and flags checked first, then one
// append under the template's file lock, where the checks are made again.
//
//   catalog::TemplateRow r{"1199", "OTROS", "S", "N"};
//   if (auto ok = catalog::create_template_row(chart, r); !ok) tell(ok.message);
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "catalog/outcome.h"
#include "platform/table/table.h"

namespace vek::catalog {

// The chart type a company's PUCA names: 0 and 1 the commercial chart, 2
// public, 3 cooperative, 4 health; nothing for anything else.
std::optional<int> chart_type(std::string_view puca);
// The catalogue's title of a chart type.
std::string template_title(int type);

// Where a new row's checks stop, before any write.
enum class TemplateRefusal {
  None,
  BadCode,        // not a level's count of digits
  MissingParent,  // its class, group or account is not there
  Exists,         // the code is there already
};
TemplateRefusal check_new_template_row(table::Table& chart, std::string_view digits);

struct TemplateRow {
  std::string digits;   // 1, 2, 4 or 6
  std::string name;     // HMCUENTA
  std::string control;  // HMCONTRO: "S" or blank
  std::string adjusts;  // HMAJUSTE: "S" or "N"
};
// Appends the row whole under the file lock, after the checks again.
Outcome create_template_row(table::Table& chart, const TemplateRow& row);

// What F3 changes; unset parts are left as they are.
struct TemplateChange {
  std::optional<std::string> name;     // HMCUENTA
  std::optional<std::string> control;  // HMCONTRO
  std::optional<std::string> adjusts;  // HMAJUSTE
  std::optional<std::string> counter;  // HMAJUST1: a code of the template (up to 8 digits)
};
// Whether `code` (trimmed, then "*") is a row of the template.
bool template_has(table::Table& chart, std::string_view code);
// Writes the change on the row of `code` under the file lock; a blank
// name or a counter-account the template lacks refuses it whole.
Outcome change_template_row(table::Table& chart, std::string_view code, const TemplateChange& change);

// Marks record `recno` deleted under the file lock; the rows below it stay.
Outcome mark_template_row(table::Table& chart, uint32_t recno);

}  // namespace vek::catalog
