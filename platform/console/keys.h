// Key codes as the program reads them: the codes of the DOS runtime the
// screens were written for, so a screen can compare LASTKEY with a number.
// Printable code page 850 bytes 32..255 arrive as themselves. Control
// letters share codes with the cursor keys (Ctrl+E is Up, Ctrl+W is
// Ctrl+End), as they always did.
#pragma once

namespace vek::key {

inline constexpr int None = 0;  // "no key pending"
inline constexpr int Enter = 13, Esc = 27, Backspace = 8, Tab = 9;
inline constexpr int Up = 5, Down = 24, Left = 19, Right = 4;
inline constexpr int PgUp = 18, PgDn = 3, Home = 1, End = 6;
inline constexpr int Del = 7, Ins = 22;
inline constexpr int F1 = 28, F2 = -1, F3 = -2, F4 = -3, F5 = -4, F6 = -5,
                     F7 = -6, F8 = -7, F9 = -8, F10 = -9, F11 = -40, F12 = -41;
inline constexpr int ShiftF1 = -10;

// Keys the text editor understands besides the ones above.
inline constexpr int CtrlLeft = 26, CtrlRight = 2, CtrlHome = 29, CtrlEnd = 23;
inline constexpr int CtrlPgUp = 31, CtrlPgDn = 30, ShiftTab = 271;
inline constexpr int CtrlT = 20, CtrlW = 23, CtrlY = 25;
inline constexpr int CtrlBackspace = 127;
inline constexpr int AltQ = 272, AltW = 273, AltE = 274, AltR = 275, AltT = 276,
                     AltY = 277, AltU = 278, AltI = 279, AltO = 280, AltP = 281;
inline constexpr int AltA = 286, AltS = 287, AltD = 288, AltF = 289, AltG = 290,
                     AltH = 291, AltJ = 292, AltK = 293, AltL = 294;
inline constexpr int AltZ = 300, AltX = 301, AltC = 302, AltV = 303, AltB = 304,
                     AltN = 305, AltM = 306;

// Alt plus an ASCII letter (either case), 0 for anything else.
constexpr int alt(char letter) {
  constexpr int codes[26] = {AltA, AltB, AltC, AltD, AltE, AltF, AltG, AltH, AltI,
                             AltJ, AltK, AltL, AltM, AltN, AltO, AltP, AltQ, AltR,
                             AltS, AltT, AltU, AltV, AltW, AltX, AltY, AltZ};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  return letter >= 'A' && letter <= 'Z' ? codes[letter - 'A'] : 0;
}

}  // namespace vek::key
