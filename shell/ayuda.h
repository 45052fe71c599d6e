// Help: the menu item's help text (the memo VEKAYUDA of its menu row,
// edited in place) and field help, a text per routine and field kept in the
// field-help table VEKAYUDA (key HMMODULO = routine + "000" + field, the
// window's corners HMA, HMI, HMB, HMD, the text HMAYUDAS). A field without
// help can be given one: the operator places its window with the arrows and
// types the text.
//
// AYUDA reads PRUEBA (a menu position "00102", or the name of the routine
// running) and VHELP (the field). After the first call F11 runs it in every
// prompt; after field help also F1, and Esc no longer starts the screen
// saver.
#pragma once
#include <string>
#include <string_view>

namespace vek {

void AYUDA();
void AYUVARIA(const std::string& key);  // field help for the key
void AYU();                             // does nothing: what Esc runs after help

// Yes/no box on rows 19-22 in COLOY: 1 for "Si", 2 for "No".
int CONFIRMA(std::string_view question);
// A message over row `row` for `seconds` (or until a key when 0).
void MENSAGE(int row, int col, std::string_view text, double seconds = 0);
// Clears the rectangle and frames it with "▓", the title centred on top.
void MOLDURA(int top, int left, int bottom, int right, bool clear, std::string_view title);
// A frame of style 1..7 (1 double, 2 single, 5 blocks, 3, 4, 6, 7 mixed) or
// of a shade's code (176 "░", 177 "▒", 178 "▓", 219 "█"), which `fill`
// also fills the inside with; for the line styles `fill` clears it. An
// empty colour draws in the current one.
void CUADRO1(int top, int left, int bottom, int right, int style = 1,
             std::string_view colour = {}, bool fill = false);
// The same with one character for every side.
void CUADRO1(int top, int left, int bottom, int right, char ch, std::string_view colour = {},
             bool fill = false);
// Moves (row, col) by an arrow key within rows 1-23 and columns 1-78;
// false for Enter and Esc (stop), true for any other key.
bool MONTAPANT(int k, int& row, int& col);

}  // namespace vek
