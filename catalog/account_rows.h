// How a row of the accounts master reads in a browse: the account lookup
// of the line entry and the chart of accounts catalogue show the same
// columns. By where the "*" of the code stands:
//
//   Cla 1         ACTIVO                                          (class)
//   Cta 1105      CAJA                            A x I Ctos      (account)
//   Sbc 110505    CAJA GENERAL                    Terceros        (sub-account)
//   Ter 110505    PROVEEDOR SA                     800123456      (posting row)
//   Aux 11050501  CAJA MENOR                      Terce.Blce      (auxiliary)
//
// "Ter" stands out in the credit colour; a row deleted while on screen
// shows "  Borrar  " where its identification goes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shell/kit.h"

namespace vek::catalog {

// The level label, "" for a code of no level.
std::string row_label(std::string_view code);
// The digits shown: the level's (1, 2, 4, 6, 8), or the posting row's
// account.
std::string row_digits(std::string_view code);
// The identification (10 columns; "A x I Ctos" may use them all) of a row
// with its flags HMI, HMC, HMD and HMN.
std::string row_identification(const kit::RowSource& row);

// The label at `label_col`, the digits at `digits_col` and the
// identification at `ident_col`, captioned "CUENTAS " over the digits and
// "IDENTIFICA" over the identification.
std::vector<kit::Column> account_columns(int label_col, int digits_col, int ident_col);

}  // namespace vek::catalog
