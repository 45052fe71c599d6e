// The opening open items' screens: receivables (V96FUN3), payables
// (V96FUN4) and cash-receipt items (V96FUN5), one screen on the capture
// frame told apart by yearend::item_kinds(). Their amount box (DATOSI,
// DATOSI1, DATOSI2 of the three) and their utilities (UTILITAI,
// UTILITAI1, UTILITAI2) are one routine each, given the kind.
#pragma once
#include "yearend/opening_items.h"

namespace vek {

void V96FUN3();
void V96FUN4();
void V96FUN5();
// The amount box (rows 12-20, columns 15-61): the document, its date, the
// detail and the value, on the kind's side; sets OC4, VALOR and DECR.
void DATOSI(const yearend::ItemKind& kind);
// F6 marks the current item deleted, F7 recalls one just marked, F10
// leaves; each under the item's record lock.
void UTILITAI();

}  // namespace vek
