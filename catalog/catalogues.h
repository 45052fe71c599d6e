// The catalogue screens of the company-year, reached from ARCHIVOS Y
// CATALOGOS by their routine names (each registers itself).
#pragma once

namespace vek {

void V96CAT0();  // "CATALOGO DE CUENTAS": the chart of accounts with balances
void V96CAT1();  // "CATALOGO DE TERCEROS": the third parties
void V96CAT2();  // "CATALOGO DE COSTOS": the cost centres with balances
void V96CAT3();  // "PLANES DE CUENTAS (PUC)": the chart template of the company's type

// The catalogue listings (catalog/listings.cpp): to the user's printer, a
// text file shown in the viewer, or a workbook in \VEKTORA\VEKTXT\.
void V96REPA();    // the chart of accounts by level ("CARTILLA")
void V96REPB();    // the third parties by kind and group ("CATALAGO")
void V96REPC();    // the cost centres by level ("CARTILLA")
void REPORTEEE();  // the outside report runner: the printers setting's REPORTEEE entry

// The class summary of the accounts master HMAE at the end of the current
// period (assets, liabilities, equity; income, expenses, costs; their
// result). No menu row or key reaches it.
void BAL();

}  // namespace vek
