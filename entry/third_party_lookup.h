// The lookup of third parties: the company's third parties in name order,
// a typed character jumps to the first name beginning with it, Enter takes
// one. Every capture screen opens it when the third party typed is 0, and
// so do the change of code, the documents and the opening-balance screens.
#pragma once

namespace vek {

// Box rows 5-22; on Enter TERC holds the chosen number. Enter is the only
// way out; the code order comes back and the accounts master is selected.
void CONSTERC();
// Its cursor keys (HKEY): Up, Down, PgUp, PgDn.
void CATATERC();

}  // namespace vek
