// The month's movement of one row of a catalogue: the journal lines of the
// current period that reached a code of the chart (CATCONS) or a row of
// the cost centres (CATCONSCTO), sixteen to a page, over the catalogue.
//
//    CUENTA   TERCERO   CONCEPTO DEL ASIENTO               CD  VALOR DEL ASIENTO
//   110505    800123456 Dcto   125 PAGO FACTURA PROVEE   04 C      1,234,000.00
//
// F2 shows a line's detail (DATOCONS), F3 prints what is shown (CONSIMPRE),
// F7 (the chart only) narrows it to one third party or widens it to the
// whole month, F9 goes back. The movement is the catalogue's work area
// HMOV, read shared: other workstations go on posting meanwhile.
#pragma once
#include <string>
#include <string_view>

#include "platform/table/table.h"

namespace vek {

// The lines of the row whose code (HMCODIGO) is `code`: those beginning
// with its level's digits, or, for a posting row, of that very code. The
// caption CONOPC says which ("Código " and the code).
void CATCONS(std::string_view code);

// The lines of the cost-centre row `code` (HSCODIGO): of the centre, and,
// below the centre's own rows, of its account part too.
void CATCONSCTO(std::string_view code);

namespace catalog {

// The lines CATCONS shows for an accounts-master code.
table::Predicate lines_of_account(std::string_view code);
// The lines CATCONSCTO shows for a cost-centre code: those reaching the
// centre (a one-digit centre: every centre under that digit) and, below
// the centre's own rows, the account part cut at its level marker (a
// posting row: its whole code).
table::Predicate lines_of_centre_row(std::string_view code);

}  // namespace catalog
}  // namespace vek
