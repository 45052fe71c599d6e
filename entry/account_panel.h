// The account of a journal line, verified before it is posted.
//
// The chart has five levels (class 1, group 11, account 1105, sub-account
// 110505, auxiliary 11050501). A line is posted on a sub-account or an
// auxiliary and a third party; its posting row ("110505*-   800123456")
// is created by its first posting, but every level above it, the third
// party and, for an account that carries cost centres, the centre must
// exist. The panel shows each of them, with the third party's balances, and
// offers to create what is missing or to look the account up.
//
// All of them read the program-wide line variables (CODI6, CODAUX, CODI,
// TERC1, CODIGO, COSTOS) with the tables of the capture frame open.
#pragma once

namespace vek {

// The account's flags: CTOS := HMC of its 4-digit row and NISBAUXI := HMN of
// its 6-digit row (a blank for a row that is missing).
void CTASMOSTRAR();
// The account panel on rows 5-11 (the area saved first) and the creation
// offers; SEGUIR "S" when everything exists, else "N" with CREADO,
// CREADO1 or CREADOC "N" for what was missing. MOSDOINI "S" shows the
// opening balance instead of the month's figures.
void MOSTRAR();
// The panel of the queries, ledgers and bank reconciliation on rows 5-10:
// the levels, the posting row CODIGO with the third party's balances and
// the third party TERC1, with no offer to create anything. Leaves M_CL ..
// M_AU and M_TE (the names found), SDOANT, SDOFIN and BCONOM (the posting
// row's balances and its name, or the third party's), and CREADO "N" when
// the third party is missing (a missing level is shown on its row).
void MOSTRAR1();
// "Continuar " No/Si on row 19: OPADI "N" or "S".
void OPADICION();
// The account lookup: a browse of the accounts master that the typed
// digits position; Enter fills CODI6 (and CODAUX for an auxiliary) and sets
// CCCH to 1.
void CONSCTA();
// The lookup's cursor keys (HKEY).
void CATACTA();

}  // namespace vek

namespace vek::entry {

// Puts back the screen under the account panel.
void clear_account_panel();
// The level rows of the account CODI6 (and CODAUX when NISBAUXI is "S")
// from row 5, as the panels show them: M_CL .. M_AU set; false (CREADO
// "N") when a level is missing.
bool show_account_levels();

}  // namespace vek::entry
