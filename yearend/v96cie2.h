// The year-end close screen of the CIERRE Y MANTENIMIENTO menu (menu row
// V96CIE2); the close itself is yearend/year_close.h.
#pragma once
#include <string>

namespace vek {

void V96CIE2();  // "CIERRE AÑO GRAVABLE"
// When `file` (backslash form, with its extension) exists: the box "El
// proceso de Cierre ya fue realizado", acknowledged, and true (refuse);
// false (go on) when it does not.
bool ARCHCIERRE(const std::string& file);

}  // namespace vek
