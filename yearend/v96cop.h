// The backup and restore screens of the CIERRE Y MANTENIMIENTO menu (menu
// rows V96COP1 and V96COP2); see v96cop.cpp.
#pragma once

namespace vek {

void V96COP1();    // "COPIAS DE SEGURIDAD": the common start, then SACACOPIA
void V96COP2();    // "RESTAURA COPIAS DE SEGURIDAD": the common start, then RESTCOPIA
void SACACOPIA();  // VEKBAKUP on the year, then its archive copied to a drive
void RESTCOPIA();  // VEKBAKUP on the year, then an archive of a drive restored

}  // namespace vek
