// The page of a movement query: the month's lines (or the view a query set
// up) drawn as the capture screens draw them, with the side of each amount
// spelled out, under the queries' own titles and key bar. The movement
// queries, the year's queries and the bank reconciliation share it with
// voucher entry.
//
//    CUENTA   TERCERO   CONCEPTO DEL ASIENTO               CD  VALOR DEL ASIENTO
//   110505    800123456 Dcto     1 AB PAGO FACTURA PROVE 08 C        965,000.00
//
// A screen built on the kit declares its browse with query_columns(); the
// routines below serve screens written in the program's style.
#pragma once
#include <vector>

#include "shell/kit.h"

namespace vek::entry {

// The columns of a movement line: the account (" Borrar " for a marked
// line), the third party, the document and detail, the voucher type, and
// the debit, or the credit in the credit colour. The capture screens put
// the amount at column 60; the queries put "D" or "C" at 59 and the amount
// at 61 in the movement picture.
std::vector<kit::Column> capture_columns();
std::vector<kit::Column> query_columns();

// The query page's cursor markers (columns 0, 9, 20, 55, 58 and 79).
kit::Markers query_markers();

// The key bar ("F2=Datos", "F3=Imprimir", "F7=Consulta", "F10=Salir") and
// the column titles on row 3, "CD" at `type_col` and the value's title at
// `value_col` (the month's queries: 56 and 59).
void query_titles(int type_col, int value_col);

}  // namespace vek::entry

namespace vek {

// When WOPA1 asks for it, draws the 19 rows of the current table from the
// current line (rows 4-22) and comes back to the current line.
void CONSULTAVER();
// The key bar ("F2=Datos", "F3=Imprimir", "F7=Consulta", "F10=Salir") and
// the column titles on row 3.
void TITULOVER();

}  // namespace vek
