// VEKTORA's start-up: the console settings and hot keys, the program-wide
// defaults, the splash, the screen frame, the sign-in chain, the audit
// record, and then the menu loop, which the program never leaves but to end.
#pragma once

namespace vek {

// The program: never returns (the sign-in chain's stops or the menu loop's
// end finish it through the console's exit).
[[noreturn]] void VEKTORA();

void LOGO();    // the splash screen, ending with TONO1
void TONO1();   // the splash tune; keeps a copy of the screen for LOGO1
void LOGO1();   // slides the kept splash down the screen
void NOMBRE();  // one block letter of the product mark, rows 5-9

// Start-up steps, in the order VEKTORA runs them.
void start_up_settings();  // steps 1-5: console, hot keys F12 and Esc, no tables
void start_up_defaults();  // step 7: the defaults that depend on today
void system_table_names(); // step 9: HMUSUA .. HMPUCA4
void draw_frame();         // step 10: title row, "EMPRESA: ", the key bar
// Before the sign-in: the workstation's work folder (shell/paths.h) must be
// this user's alone; otherwise its name and the reason show and the
// program ends.
void check_work_folder();

}  // namespace vek
