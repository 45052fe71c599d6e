// The movement queries: the journal lines of the current period (or of a
// work table gathered from the year) in one browse, narrowed by a filter of
// the query's own kind. Every query is a member of one family and differs
// only in data: its title, its filter dialog (F7), its print dialog (F3),
// its line detail (F2) and how it draws its titles and line counter.
//
//   CONSULTAR COMPROBANTES DE DIARIO                 (title, row 0)
//    CUENTA   TERCERO   CONCEPTO DEL ASIENTO               CD  VALOR DEL ASIENTO
//   110505    800123456 Dcto     1 AB PAGO FACTURA PROVE 08 C        965,000.00
//   ...
//   F2=Datos F3=Imprimir F7=Consulta F10=Salir  Comp.Diario No.08 - NOTAS  12/40
//
// A filter is what the table engine keeps the movement to (a scope of index
// keys, a range of record numbers, a test on each line), set on the table
// itself: the movement listing then prints exactly what the browse shows.
// A filter on the voucher type or a document range is a scope of the
// month's index, so its pages cost what they show, not the month.
//
// The queries read; the only write is the document number and detail of
// a line corrected in the detail window (DATOCONS), in an open period by a
// level that may enter vouchers, through the corrections service.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/table/table.h"
#include "shell/kit.h"

namespace vek::ledgers {

// What the browse keeps to.
struct Filter {
  std::vector<table::KeyRange> scope;  // of the table's index order
  uint32_t first = 0, last = 0;        // record numbers; 0, 0: all
  table::Predicate keep;               // a test on each line; empty: none
  std::string description;             // CONOPC, CP850
  // Instead of `keep`: a test of one field that the engine makes on the
  // stored line, remembering its answers (a rare value costs one read of
  // the month, not one per page).
  std::optional<table::FieldFilter> field{};
};
// Sets it on `t` (replacing the one in force); the position is the caller's.
void apply(table::Table& t, const Filter& f);
// Every line.
Filter no_filter(std::string description);

// One query of the family.
struct Query {
  std::string title;  // CP850, centred on row 0
  // F7: the filter dialog. True when the browse goes back to its first
  // line (a filter was accepted, or the query always goes there).
  std::function<bool(table::Table&)> filter;
  std::function<void()> print;                       // F3
  std::function<void()> details;                     // F2: the window over the line
  std::function<void()> titles;                      // key bar and column titles
  kit::Markers markers;                              // of the cursor row
  std::function<void(const kit::RowSource&)> counter;  // row 24 from column 69
};

// The browse of the selected table until F10: F2 the line's detail over a
// shaded screen, F3 the print dialog, F7 the filter dialog, F10 the month
// balance check of DEBITOS and CREDITO (it only informs). The description
// CONOPC shows on row 24 from column 43.
void browse(const Query& q);

// The standard print dialog: the description, "Desea Imprimir" Si/No, and
// on Si the movement listing (CONSIMPRE) of what the browse shows. With
// `between`, that runs after the description (an output chooser) and the
// listing is `listing`.
void print_dialog(const std::function<void()>& between = {}, const std::function<void()>& listing = {});

// The "Continuar" question of the filter dialogs at (row, col): true on Si.
bool go_on(int row, int col);

// The month's control totals copied into DEBITOS and CREDITO (zero when
// the period's row is missing).
void read_month_totals();

// The query tables (MVTOCONS) as a service: false when one did not open
// shared; the lock message was shown and every table closed.
[[nodiscard]] bool open_query_tables();

}  // namespace vek::ledgers

namespace vek {

// Opens shared, in this order: HMAE, HTER (code and name indexes), HCTO,
// HMOV, HVRF, HCPD, HNUM and HCOU. A refused open shows the lock message
// and closes every table (the calling query then ends).
void MVTOCONS();

// The detail window of the current line of the current table: its codes
// with the names the catalogues give them, document, detail, date, voucher
// type, amounts and record number. In a period open for entry, for a level
// that may enter vouchers, the document number and detail of a movement
// line may be corrected in place (written at once under the line's lock);
// otherwise the window only shows. Registered under "DATOCONS" for the
// catalogues' movement views.
void DATOCONS();

}  // namespace vek
