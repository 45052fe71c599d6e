// The bank reconciliation's dialogs that other screens share: the bank
// account (BANCOS; SUBTERCBA for the corrections and the initial items) and
// the levels of an account without third party (MOSTRAR2).
#pragma once

namespace vek {

// Asks the bank account, its auxiliary and third party, and shows them:
// CODIGO the filter code (the account and third party, or the account and
// "*-" for every third party), SDOANT and BCONOM, OPCION "S" to go on.
void BANCOS();
// The same dialog without the screen's title and "Continuar": the
// corrections' and the initial items' account.
void SUBTERCBA();
// The levels of CODI6 (CODAUX) on rows 5-9 and, for an account with
// auxiliaries, "Auxiliar en Balance"; SDOANT and BCONOM from the title row
// of the account (with third party 0 the sub-account's or the auxiliary's).
void MOSTRAR2();

}  // namespace vek
