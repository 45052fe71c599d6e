// The detail window of a journal line: every field of the current line of
// the movement a query or a catalogue is showing, with the names the
// accounts master and the third parties give its codes; its document
// number and detail can be corrected in place.
//
//   Código.....► 110505      CAJA GENERAL
//   Tercero....►  800123456  PROVEEDOR SA
//   Detalle....► N Dcto   125 PAGO FACTURA PROVEEDOR
//
// A code the catalogues do not hold shows "Inconsistencia en el Catálogo"
// (or its third-party forms); nothing is repaired here. The corrected
// number and detail are typed into copies and written at once under the
// line's record lock; a refused lock says so and keeps the line as it was.
#pragma once

namespace vek {

// The window over the current line of the current table (a movement
// layout), on rows 12-23, columns 9-71; the accounts master and the third
// parties are read under HMAE and HTER when open.
void DATOCONS();

// F2 "Datos" of the movement views: rows 2-24 shaded with "Datos" on row
// 24, the window, then the screen as it was.
void line_details();

}  // namespace vek
