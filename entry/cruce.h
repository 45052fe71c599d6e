// The open invoices a cash receipt is crossed with.
//
// The ageing of receivables leaves the open invoices of its last run in a
// work table of the workstation's private folder; a receipt line on a
// receivable (1305, 1345, 9185) offers the third party's invoices from it,
// and Enter on one fills the line's reference, detail and value:
//
//   FRAS.  <--FECHA-->  <---V A L O R-->  <--A B O N O S->  <---S A L D O-->
//      15  10.Ene/2026        300,000.00         50,000.00        250,000.00
//
// The table belongs to one company and one year: its name carries them,
// "CRUCE" + company code + two-digit year + ".DBF" (CRUCE0126.DBF for
// company 01, 2026), so a receipt of company 01 never offers the invoices
// of another company or year, even when that company's ageing ran last on
// this workstation. The ageing of receivables writes the same name
// (cruce_path()).
#pragma once
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace vek::entry {

// The table of the current company (CODEMP) and year (ANO); empty when the
// codes are not fit for a file name.
std::string cruce_path();
// Its layout, field by field.
const std::vector<table::FieldSpec>& cruce_layout();
// Creates it, empty, when it is missing; false when it cannot be.
bool create_cruce_if_missing();

}  // namespace vek::entry

namespace vek {

// The cross of the current receipt line (third party TERC1) with the open
// invoices in the work area HCRU: Enter sets OREF, PFJC, OC4 and VALOR from
// the invoice chosen; with no invoice of that third party nothing changes.
void CRUCE();
// The cursor markers of its browse (row CURS1).
void RCURSOR();
// Its cursor keys (HKEY): Up, Down, PgUp, PgDn.
void RCASE();

}  // namespace vek
