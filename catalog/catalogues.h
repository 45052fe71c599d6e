// The catalogue screens of the company-year, reached from ARCHIVOS Y
// CATALOGOS by their routine names (each registers itself).
#pragma once

namespace vek {

void V96CAT0();  // "CATALOGO DE CUENTAS": the chart of accounts with balances
void V96CAT1();  // "CATALOGO DE TERCEROS": the third parties
void V96CAT2();  // "CATALOGO DE COSTOS": the cost centres with balances
void V96CAT3();  // "PLANES DE CUENTAS (PUC)": the chart template of the company's type

// The class summary of the accounts master HMAE at the end of the current
// period (assets, liabilities, equity; income, expenses, costs; their
// result). No menu row or key reaches it.
void BAL();

}  // namespace vek
