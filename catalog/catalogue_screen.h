// What the catalogue screens of catalog/ share beyond the screen kit:
// opening their tables, the keys every catalogue has, the answer of a
// service told to the operator, and the period figures of a row of the
// accounts master or the cost centres (the same balance columns).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/outcome.h"
#include "catalog/year_movement.h"
#include "platform/table/table.h"
#include "shell/kit.h"

namespace vek::catalog {

// A table to open: alias, data file (backslash path with its extension)
// and index files (backslash paths without ".NTX").
struct TableToOpen {
  std::string alias;
  std::string data;
  std::vector<std::string> indexes;
  table::OpenMode mode = table::OpenMode::Shared;
};
// Opens them in order; the first refusal (busy, missing or damaged) shows
// the lock message, closes every table and answers false.
[[nodiscard]] bool open_tables(const std::vector<TableToOpen>& tables);
// A table of the current company-year under its alias, with its indexes:
// HMAE, HTER (both indexes), HCTO, HMOV and HCPD (the current period),
// HVRF; std::invalid_argument for another alias.
TableToOpen year_table(std::string_view alias);
// The company's chart template (by PUCA) under the alias HPUC.
TableToOpen chart_template_table();

// The current company-year's movement, every period.
YearMovement this_year();

// A catalogue's entry: its opening ("Continuar"), its tables, `browse`,
// then every table committed and closed.
void run_catalogue(std::string_view title, const std::vector<TableToOpen>& tables,
                   const std::function<void()>& browse);
// What every catalogue's browse has: the markers at columns 0 and 79, F10
// commits and leaves, F12 runs the calculator.
void catalogue_keys(kit::Browse& b);

// The deletion confirmation (SIBORRA), what it covered given back; true on
// "Aceptar".
bool deletion_confirmed();
// The record before the current one in the table's order (0 when it is
// the first); the table stays on the current one.
uint32_t row_before(table::Table& t);
// Where a browse stands after a deletion: `before`, or the first row.
void stand_on(table::Table& t, uint32_t before);

// F5 of the chart and the cost centres: "Verificando si posee movimiento
// o saldos......." while `check` looks; a refusal told (the movement's
// with "VEK TORA"); then, when `confirm` asks it, the deletion
// confirmation; "  Borrar  " on the row, `remove`, the tone, and the
// browse on the row before the one deleted.
kit::After delete_checked(table::Table& t, bool confirm, const std::function<Outcome()>& check,
                          const std::function<Outcome()>& remove);
// F7 of the chart and the cost centres: the warning and "Continuar"; on
// "Si", `remove` ("Por favor espere, marcando terceros...") and the
// browse from its first row.
kit::After remove_idle_confirmed(table::Table& t, const std::function<Outcome()>& remove);

// A service's refusal told: the lock message, or the message in a box with
// the tone. True when it was done.
bool told(const Outcome& r);
// A dialog's label (UTF-8 source text) in COLOD, and a value (CP850) in
// COLOR.
void label(int row, int col, std::string_view utf8);
void value(int row, int col, std::string_view cp850);
// "No existe" at (row, col) in COLOI with the tone.
void not_found(int row, int col);

// A row's figures of one period: previous balance, debits, credits, new
// balance.
struct PeriodFigures {
  Amount before, debits, credits, after;
};
PeriodFigures figures_of(const table::Table& row, int period);

// "Sdo.Anterior  ", "Débitos      +", "Créditos     -", "Nuevo Saldo  =" of
// the current period MES, from `row` at `label_col`, the values 15
// columns to the right (balance picture).
void show_period_figures(const table::Table& row, int top, int label_col);

// The thirteen periods of a row under the heads of the F4 query: one
// label per period, then previous balance, debits, credits and new
// balance, from row `top` + 1 + `gap` (heads on `top`).
void show_year_table(const table::Table& row, int top, const std::vector<std::string>& labels,
                     const std::vector<std::string>& heads, int gap = 0);

}  // namespace vek::catalog
