// The opening balances' screen, "ACTUALIZAR SALDOS INICIALES", and its
// parts (yearend/opening_balances.h is the service they call).
#pragma once
#include <string>
#include <string_view>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek {

void V96FUN1();
// The amount and its side of the line being entered (box "SALDO INICIAL"):
// "D" or "C" into `side`; false when no amount was given.
bool DATOS30(char account_class, Amount& amount, std::string& side);
// The warning when the control row's debits and credits, in whole units,
// differ.
void CUADRESDO();
// Whether `base` + ".DBF" exists; when not, the notice that F6 is not
// available.
bool ARCHI(std::string_view base);
// Whether last year's result accounts ended at zero; when not, the amount
// is shown with the tone.
bool PYGCERO(table::Table& last_master);

}  // namespace vek
