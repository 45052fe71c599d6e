// Screen and prompt helpers: the look every screen shares. The screen reset
// below the title rows, the three box styles, the acknowledge, the
// "Continuar" prompt, the lock message, the report option prompts, the
// deletion confirmation, the input-error warning, and the cursor helpers of
// the hand-made browses.
//
// They take no arguments: the caller sets the program-wide variables they
// read (FIL1, COL1, FIL2, COL2 for rectangles; the browse variables) and
// reads the answers they leave (OPCION, IMP, ORDE, V_COMPARA, CERO, ALFA,
// BORRASN). After drawing, each sets the colour back to CASEO unless its
// line says otherwise.
//
//   SINO();
//   if (st().OPCION == "N") return;
//
// Every yes/no prompt here is a light-bar menu that only an answer leaves:
// Esc runs the routine bound to it (the screen saver) and the prompt asks
// again.
#pragma once
#include <exception>
#include <string>

namespace vek {

// ---- screen areas and boxes ------------------------------------------------
void PANTALLA();  // clears rows 3-24 in COLOA; leaves the colour at COLOB
void ASEO();      // clears FIL1,COL1 - FIL2,COL2 in the current colour
void ASEO1();     // the same in COLOA
void NCUADRO();   // shadowed box on the rectangle: frame COLOS, shadow COLAA
void NCUADRO1();  // the same with frame COLOD, shadow COLAB
void CUADRO();    // the standard dialog box (as NCUADRO1)

// ---- messages and prompts --------------------------------------------------
void MUSI();         // acknowledge: tones and "Pulse Enter" until Enter
void SINO();         // "Continuar" No/Si; OPCION := "N" or "S"
void BLOQUEO();      // the lock message BLOQ in a box, acknowledged
void PROCESO1();     // the "Procesando.." box
void CONTINUAR();    // "Continuar" Si/No on row 19; IMP := "S" or "N"
void REPORDE();      // "Cuentas de Orden" -> ORDE; with NDEVICE 4 also "Comparativo" -> V_COMPARA
void REPCERO();      // "Saldos en Cero" -> CERO
void REPALFA();      // "Orden Alfabético" (Si first) -> ALFA
void INTERRUMPIR();  // "Interrumpir" with its I marked: the running report stops on I
void SIBORRA();      // deletion confirmation, area kept in PLUS; BORRASN 1 cancel, 2 accept
void MALO();         // input-error warning; then the table goes to record CURS3

// The reason of a failure as the operator reads it, whole, in CP850: a
// table's failure names the file (without its folders) and the cause.
std::string cause_text(const std::exception& e);

// ---- browse cursor helpers ---------------------------------------------------
// For browses written in the program's style; new screens declare a
// kit::Browse (shell/kit.h), which these routines share their cursor with.
// A browse draws a page from the current record when WOPA1 is 1 (and resets
// it), calls PROCURSOR or PROCURSO1, polls a key into HKEY, handles its own
// keys, then calls CATACASE (page rows 4-22) or CATACASE1 (rows 5-22).
void CATACASE();
void CATACASE1();
void PROCURSO1();  // markers on row CURS1 (PCURNI 7) and the record counter
void PROCURSOR();  // PROCURSO1 plus the third party of the HMOV line on row 23

}  // namespace vek
