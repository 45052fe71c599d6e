// GRABMVTO: the posting of the journal line that a capture screen gathered
// in the program-wide variables. It reads them into a typed line
// (entry/journal_line.h), posts it through entry::post (entry/posting.h)
// and gives back the program-wide results the screens read.
//
//   auto& s = vek::st();
//   s.CODIGO = ...; s.DECR = "D"; s.VALOR = ...;      // the line, as the screens gather it
//   if (!entry::GRABMVTO()) { /* not posted: the operator was told why */ }
//
// The tables are those of entry::post, opened by the capture frame.
#pragma once
#include "entry/posting.h"

namespace vek::entry {

// The line of the program-wide variables: CODIGO (account part and third
// party), OC1, OC2, OC3 (the document number),
// PFJ, OC4, OFECHA, NCO, MES, OREF, PFJC, DECR ("D", any case, a debit;
// anything else a credit), VALOR, HEFEC when DOC3 is 1, RTE and RTEP,
// COSTOS when CTOS is "S".
JournalLine line_of_state();

// Posts the line of the program-wide variables; the centre's auxiliary
// level follows NISBAUXI and the voucher's last number is FRAS. On success CODIGO is in posting form, NOMBRE
// holds the third party's name and DEBITOS or CREDITO grew by the amount
// (also when the outcome carries a warning: the line is in the books).
// Otherwise no table and no variable changed. A screen posts with the echo
// and the messages, which is the default here.
PostOutcome GRABMVTO(const PostingOptions& opt = {.echo = true, .message = true});

// Adds VALOR to the current row's debit (DECR "D", any case) or credit
// column of period MES, of the selected table (HMAE or HCTO); nothing at
// the end of the table. The caller holds the table's lock.
void GRABADECR();

}  // namespace vek::entry
