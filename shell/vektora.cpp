// The entry routine VEKTORA: everything below runs under it.
#include "shell/vektora.h"

#include <array>

#include "platform/console/console.h"
#include "platform/text/text.h"
#include "shell/areas.h"
#include "shell/audit.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/menu.h"
#include "shell/paths.h"
#include "shell/signin.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek {
namespace {

// The product mark in block letters, five rows high and seven wide.
using Letter = std::array<const char*, 5>;
// An X is a filled cell. Each string must have seven characters, because draw_letter reads
// kLetterWidth of them.
constexpr std::array<Letter, 7> kMark{{
    {"X     X", "X     X", " X   X ", "  X X  ", "   X   "},  // V
    {"XXXXXXX", "X      ", "XXXXX  ", "X      ", "XXXXXXX"},  // E
    {"X    X ", "X  X   ", "XXX    ", "X  X   ", "X    X "},  // K
    {"XXXXXXX", "   X   ", "   X   ", "   X   ", "   X   "},  // T
    {" XXXXX ", "X     X", "X     X", "X     X", " XXXXX "},  // O
    {"XXXXXX ", "X     X", "XXXXXX ", "X   X  ", "X     X"},  // R
    {"  XXX  ", " X   X ", "XXXXXXX", "X     X", "X     X"},  // A
}};
constexpr int kLetterWidth = 7, kLetterGap = 3;

// A letter of "█" cells, each stroke with a "░" shadow one column to its left.
void draw_letter(const Letter& letter, int top, int left) {
  Console& c = con();
  const std::string full = L("█"), shade = L("░");
  // Only the first X of a run gets a shade. The K row "X  X   " puts one at left - 1 and one at
  // left + 2, so the letter needs a free column before it: left must be at least 1.
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < kLetterWidth; ++k)
      if (letter[r][k] == 'X' && (k == 0 || letter[r][k - 1] != 'X'))
        c.say(top + r, left + k - 1, shade);
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < kLetterWidth; ++k)
      if (letter[r][k] == 'X') c.say(top + r, left + k, full);
}

// The copy of the splash that LOGO1 slides down.
ScreenArea& kept_splash() {
  // Empty until TONO1 stores the screen in it, which is how LOGO1 knows there is nothing to slide.
  static ScreenArea a;
  return a;
}

}  // namespace

void start_up_settings() {
  Console& c = con();
  c.clear_screen();
  c.set_printer(false);
  c.set_device(Device::Screen);
  // Active in every prompt, light bar, editor and list of the program.
  c.set_key(key::F12, CALCULA);
  c.set_key(key::Esc, PROTECTOR);
  db().close_all();
}

void start_up_defaults() {
  State& s = st();
  Console& c = con();
  // Takes the colour in force at this moment as the one to return to, so it has to run before LOGO
  // sets its own.
  s.CASEO = s.COLOASEO = c.colour();
  const Date today = c.today();
  // The year is kept in two forms: 2005 gives AANO 5 and ANO "05", while FECHAA holds "2005".
  s.AANO = today.year() % 100;
  s.ANO = strzero(s.AANO, 2);
  s.FECHAA = strzero(today.year(), 4);
  s.VEKF = today;
  s.PROSIGUE = 1;
}

void system_table_names() {
  State& s = st();
  auto name = [&s](std::string& base, std::string& data, const char* table) {
    // No separator is added, so DIRSYS must already end with its own. The first name has no
    // extension, the second adds ".VEK".
    base = s.DIRSYS + table;
    data = base + ".VEK";
  };
  name(s.HMUSUA, s.HMUSUA2, "VEKUSUA");
  name(s.HMMENU, s.HMMENU2, "VEKMENU");
  name(s.HMEMPR, s.HMEMPR2, "VEKEMPR");
  // From here the second names do not follow the letter of the first: HMPUCB goes with HMPUCA2,
  // HMPUCC with HMPUCA3 and HMPUCD with HMPUCA4.
  name(s.HMPUCA, s.HMPUCA1, "HMPUC01");
  name(s.HMPUCB, s.HMPUCA2, "HMPUC02");
  name(s.HMPUCC, s.HMPUCA3, "HMPUC03");
  name(s.HMPUCD, s.HMPUCA4, "HMPUC04");
  name(s.HMAYUDA, s.HMAYUDA2, "VEKAYUDA");
}

// TITULO and CASEO must be set beforehand: the title is centred by its length, and CASEO is the
// colour left in force at the end.
void draw_frame() {
  State& s = st();
  Console& c = con();
  c.clear_screen();
  c.set_colour(s.COLOA);
  c.clear(1, 0, 24, kCols - 1);
  c.set_colour(s.COLOS);
  c.clear(0, 0, 0, kCols - 1);
  c.say(0, (kCols - static_cast<int>(s.TITULO.size())) / 2, s.TITULO);
  c.set_colour(s.COLOB);
  c.say(1, 0, "EMPRESA: ");
  c.say(24, 0, std::string(kCols, ' '));
  c.set_colour(s.COLOC);
  c.say(24, 0, "F12=Calculadora");
  c.say(24, 15, "F10=Cambio Periodo");
  c.say(24, 53, s.ESTA);
  c.set_colour(s.COLOB);
  // The key names are written a second time over the start of their labels, to give them another
  // colour than the rest.
  c.say(24, 0, "F12");
  c.say(24, 15, "F10");
  c.say(24, 33, "Usuario=");
  c.say(24, 44, L("Estación="));
  c.set_colour(s.CASEO);
}

void LOGO() {
  State& s = st();
  Console& c = con();
  c.clear_screen();
  c.set_colour(s.COLOD);
  c.box(0, 3, 18, 79, L("█▀███▄██ "));
  // Seven letters of 7 columns with gaps of 3 make 67. The box leaves 75 columns inside, from
  // column 4, so the first letter starts at 4 + 8 / 2 = 8 and the last ends at 74.
  const int width = static_cast<int>(kMark.size()) * (kLetterWidth + kLetterGap) - kLetterGap;
  int left = 4 + (75 - width) / 2;
  for (const Letter& letter : kMark) {
    draw_letter(letter, 7, left);
    left += kLetterWidth + kLetterGap;
  }
  c.set_colour("W/R+");
  c.box(20, 3, 23, 79, L("█▀███▄███"));
  helpers::say_centred(20, std::string("Sistema ") + "Contable " + "2.0");
  helpers::say_centred(21, "Contabilidad de doble partida para empresas colombianas");
  helpers::say_centred(22, L("Multiempresa - Multiusuario - Año fiscal de 13 periodos"));
  helpers::say_centred(23, "VEKTORA");
  TONO1();
}

// Must follow the drawing of the splash, because the screen as it stands after the tune is what
// LOGO1 will slide.
void TONO1() {
  Console& c = con();
  for (double hz : {60, 70, 80, 90, 100, 90, 80, 70, 60}) c.tone(hz, 1.0 / 18);
  c.set_colour(st().CASEO);
  c.set_cursor(false);
  kept_splash() = c.save_all();
}

void LOGO1() {
  Console& c = con();
  if (kept_splash().empty()) return;
  for (int step = 0; step < kRows - 1; ++step) {
    c.restore(kept_splash());
    // Each step keeps one row less and puts it one row lower. With 25 rows, step 3 saves rows 0 to
    // 21 and shows them on rows 3 to 24; the rows below drop off the screen.
    ScreenArea top = c.save(0, 0, kRows - 1 - step, kCols - 1);
    c.clear_screen();
    c.restore(step, 0, top);
    c.pause(0.1);
    c.clear_screen();
  }
}

void NOMBRE() {
  con().set_colour(st().COLOD);
  draw_letter(kMark[0], 5, 1);
}

// Calls work_folder() only to see whether it throws. On failure it shows the folder and the
// wrapped reason, sounds MUSI and ends the program with code 1, so VEKTORA goes no further.
void check_work_folder() {
  try {
    (void)work_folder();
  } catch (const WorkFolderError& e) {
    State& s = st();
    Console& c = con();
    c.set_colour(s.COLOP);
    helpers::say_centred(11, " La carpeta de trabajo      ");
    helpers::say_centred(12, std::string(28, ' '));
    int row = 13;
    for (const std::string& r : wrap(from_utf8(e.why()), 76)) helpers::say_centred(row++, r);
    c.set_colour(s.COLOF);
    // Written over the blank band on row 12, after the colour change, and cut to the width of the
    // screen.
    helpers::say_centred(12, from_utf8(e.folder()).substr(0, kCols));
    MUSI();
    c.quit(1);
  }
}

// The order matters: start_up_defaults sets the CASEO that LOGO and the frame return to, TITULO is
// needed by draw_frame, and the work folder is checked before anyone signs in.
void VEKTORA() {
  State& s = st();
  start_up_settings();
  s.TITULO = std::string(" SISTEMA ") + "CONTABLE " + "VEKTORA";
  start_up_defaults();
  LOGO();
  system_table_names();
  draw_frame();
  check_work_folder();
  USUARIO();
  // CONTROL takes no arguments, so the entry mark and the module text have to be in the state
  // before it is called.
  s.ENSA = "E";
  s.MODU = "Entrada al Sistema Contable";
  CONTROL();
  s.VHELP.clear();
  Console& c = con();
  c.set_colour(s.COLOA);
  c.clear(2, 0, 23, kCols - 1);
  // Set before menu_loop, which takes no arguments either and does not return here.
  s.MENU = "001";
  menu_loop();
}

}  // namespace vek
