// Four small screens: the pop-up calculator (F12 everywhere), the screen
// saver (Esc everywhere), the about box and the not-available screen that
// menu rows of unbuilt modules run.
#pragma once

namespace vek {

// ---- calculator ----------------------------------------------------------------
// A window that moves with the arrow keys and keeps its total (HOP1) and
// place (HF1, HC1, HF2, HC2) between calls; returns on F10 with the screen
// restored. The total is exact text with 4 decimals; an operation whose
// result does not fit that text leaves total and entry as they were.
void CALCULA();
void HVENT1();    // takes the window off the screen, keeping its image
void HVENT2();    // puts it back at HF1, HC1
void CALDATOS();  // draws the key pad

// ---- screen saver ----------------------------------------------------------------
// Moves the product name over a blank screen until a character key (or
// Shift+F1) comes; Esc and the function keys do not end it. Returns with the
// screen and colour restored.
void PROTECTOR();

// ---- menu entries ------------------------------------------------------------------
void V96ACERC();  // the about box
void V96NO();     // "MODULO NO DISPONIBLE"

// The security screen's four overlapping shade frames, rows 5-20, columns
// 7-72, in the current colour (the about box and the security stop).
void draw_security_frames();

}  // namespace vek
