// The budget of a company-year (HY): a four-level tree of concepts like the
// chart of accounts, each fourth-level concept bound to up to nine account
// codes, and below each concept its execution rows, one per third party,
// written by the generation. A row's kind is read from its code alone:
//
//   "1*"                     level 1     "Uno"
//   "11*"                    level 2     "Dos"
//   "1105*"                  level 3     "Tre"
//   "110505* "               level 4     "Cua"   (HPCODIG1..HPCODIG9 bound)
//   "110505*-   800123456"   execution   "Eje"   (the concept's lines of that third party)
//   "ZZZZZZ*-   800123456"   unmatched execution row: lines no concept binds
//
// HPPRESUP of a concept is what was budgeted for it and everything below
// it; HPEJECUT the debits minus credits of the lines assigned to it.
//
// The budget table is read shared; every change is checked whole, then
// written at once under the table's file lock (catalog/outcome.h), so no
// lock is held while a person types and a refused lock changes nothing.
//
//   if (auto r = costbudget::create_concept(hy, "1105", "CAJA"); !r) tell(r.message);
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/outcome.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::costbudget {

using catalog::Outcome;

inline constexpr int kBudgetCodeWidth = 20;  // HPCODIGO
inline constexpr int kSlots = 9;             // HPCODIG1..HPCODIG9
inline constexpr int kSlotWidth = 8;
inline constexpr const char* kUnmatched = "ZZZZZZ";

enum class RowKind { Level1 = 1, Level2, Level3, Level4, Execution, Other };
// By where "*" stands: positions 2, 3, 5, "* " at 7-8, "*-" at 7-8.
RowKind row_kind(std::string_view code);
int concept_level(RowKind k);         // 1..4 for a concept, 0 otherwise
int level_width(int level);           // 1, 2, 4, 6 (0 otherwise)
// "Uno", "Dos", "Tre", "Cua", "Eje"; "" for any other code.
std::string kind_label(std::string_view code);
// The digits the browse shows: the level's 1, 2, 4 or 6 characters; an
// execution row's concept part (6).
std::string row_digits(std::string_view code);

// A concept's key: the digits, "*", blanks to 20.
std::string concept_key(std::string_view digits);
// An execution row's key: the concept's six characters, "*-", two blanks
// and the third party's number right-aligned in positions 11-20.
std::string execution_key(std::string_view concept6, std::string_view third_party);
// The key the configuration dialog seeks for the typed code and third
// party (0: the concept itself).
std::string configured_key(std::string_view typed, int64_t third_party);

// ---- the catalogue's changes ------------------------------------------------------------
enum class NewConcept { Ok, BadCode, MissingParent, Exists };
// Whether `digits` (1, 2, 4 or 6 characters, the first not blank) may be
// created: its parent concept must exist and the concept must not.
NewConcept check_new_concept(table::Table& budget, std::string_view digits);
// The concept appended with its name, the checks made again under the lock.
Outcome create_concept(table::Table& budget, std::string_view digits, std::string_view name);

// What the configuration dialog changes on a row (empty optionals: kept).
struct RowChange {
  std::optional<std::string> name;
  std::optional<std::vector<std::string>> slots;  // nine account codes (fourth-level concepts)
};
// Refused for a name beginning with a blank, slots on a row that is not a
// fourth-level concept, and an account code that is not 6 or 8 digits.
Outcome change_row(table::Table& budget, std::string_view code, const RowChange& change);

// The rows F5 takes with a row: a concept's level digits (its concepts
// below and their execution rows), an execution row alone.
std::string family_key(std::string_view code);
// Every live row of the family marked deleted, refused ("No se puede
// borrar, tiene movimiento.") when any of them has a budgeted or executed
// amount. `marked` receives their record numbers, for a recall.
Outcome delete_family(table::Table& budget, std::string_view code, std::vector<uint32_t>* marked);
// The rows given recalled (those still marked).
Outcome recall_rows(table::Table& budget, const std::vector<uint32_t>& rows);
// Every execution row with neither a budgeted nor an executed amount marked.
Outcome mark_idle_execution_rows(table::Table& budget, std::vector<uint32_t>* marked);

// ---- valuation --------------------------------------------------------------------------
// The names of a code's chain (levels 1-4 of its first six characters); a
// missing level is an empty name.
struct Chain {
  std::string names[4];
  Amount budgeted;  // HPPRESUP of the fourth-level concept
  bool complete() const;
};
Chain chain_of(table::Table& budget, std::string_view code6);
// `value` added to HPPRESUP of the concepts of the first 1, 2, 4 and 6
// characters of `code6`; refused ("No creado") when one of them is missing.
Outcome add_budget(table::Table& budget, std::string_view code6, const Amount& value);

}  // namespace vek::costbudget
