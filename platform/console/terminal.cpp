// The ncursesw backend. Cells are CP850 bytes with PC attributes; here, and
// only here, they become wide characters and curses colour pairs. Keys come
// back as the runtime's codes; typed Unicode letters become CP850 bytes.
#include "platform/console/terminal.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <langinfo.h>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <ncurses.h>

namespace vek {
namespace {

// PC colour numbers (B=1, G=2, R=4) to curses colour numbers.
constexpr short kCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                              COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr int kEscWaitMs = 30;       // how long an Alt prefix may take
constexpr double kBeepSpacing = 0.3;  // a tune sounds as one beep

class TermDriver : public ConsoleDriver {
 public:
  TermDriver() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
      throw std::runtime_error("the console needs a terminal");
    std::setlocale(LC_ALL, "");
    // The glyphs need a UTF-8 locale; a plain "C" environment gets one.
    if (std::string(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
    if (!getenv("ESCDELAY")) set_escdelay(kEscWaitMs);
    if (!initscr()) throw std::runtime_error("cannot initialise the terminal");
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    if (has_colors()) {
      start_color();
      sixteen_ = COLORS >= 16 && COLOR_PAIRS > 256;
      int fgs = sixteen_ ? 16 : 8;
      for (int f = 0; f < fgs; ++f)
        for (int b = 0; b < fgs; ++b) {
          short pair = pair_of(f, b);
          if (pair > 0) init_pair(pair, colour(f), colour(b));
        }
      colours_ = true;
    }
    cells_.assign(kRows * kCols, Cell{});
  }

  ~TermDriver() override { close(); }

  void close() {
    if (!ended_) endwin();
    ended_ = true;
  }

  void show(const Cell* cells, int row, int col, CursorShape shape) override {
    std::copy(cells, cells + kRows * kCols, cells_.begin());
    row_ = row;
    col_ = col;
    shape_ = shape;
    paint();
  }

  int read_key(double timeout) override {
    double deadline = now() + (timeout > 0 ? timeout : 0);
    for (;;) {
      int ms = timeout < 0 ? -1 : static_cast<int>(std::max(0.0, deadline - now()) * 1000);
      wtimeout(stdscr, ms);
      wint_t wch = 0;
      int r = wget_wch(stdscr, &wch);
      if (r == ERR) return 0;
      if (r == KEY_CODE_YES && wch == KEY_RESIZE) {
        paint();
        continue;
      }
      if (too_small() && !waived_) {
        waived_ = true;  // a key shows the screen cut rather than waiting
        paint();
        continue;
      }
      int k = r == KEY_CODE_YES ? function_key(static_cast<int>(wch)) : char_key(wch);
      if (k != 0) return k;
      if (timeout == 0) return 0;
    }
  }

  void tone(double, double ticks) override {
    double t = now();
    if (t - last_beep_ > kBeepSpacing) beep();
    last_beep_ = t;
    sleep(ticks / 18.2);
  }

  double now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return static_cast<double>(ts.tv_sec + local.tm_gmtoff) + ts.tv_nsec / 1e9;
  }

  void sleep(double seconds) override {
    if (seconds > 0) napms(static_cast<int>(seconds * 1000));
  }

  // The terminal back in the modes it had before us while another program
  // runs; then ours again, and the whole screen painted, since the other
  // program drew over it.
  void suspend() override {
    if (ended_) return;
    def_prog_mode();
    endwin();
  }
  void resume() override {
    if (ended_) return;
    reset_prog_mode();
    clearok(curscr, TRUE);
    paint();
  }

  [[noreturn]] void exit_program(int status) override {
    close();
    std::exit(status);
  }

 private:
  short colour(int c) const { return static_cast<short>(kCurses[c & 7] + (c & 8)); }

  // Pair 0 is the terminal's own white on black and cannot be set, so that
  // combination takes it and black on black takes its number.
  short pair_of(int f, int b) const {
    int n = sixteen_ ? f * 16 + b : f * 8 + b;
    int white_on_black = sixteen_ ? 7 * 16 : 7 * 8;
    if (n == white_on_black) return 0;
    if (n == 0) return static_cast<short>(white_on_black);
    return static_cast<short>(n);
  }

  bool too_small() const { return LINES < kRows || COLS < kCols; }

  void paint() {
    if (too_small() && !waived_) {
      erase();
      attrset(A_NORMAL);
      mvaddstr(0, 0, "VEKTORA necesita una ventana de 80 x 25 como minimo.");
      mvaddstr(1, 0, "Agrande la ventana, o pulse una tecla para seguir.");
      curs_set(0);
      refresh();
      return;
    }
    if (!too_small()) waived_ = false;
    for (int r = 0; r < std::min(kRows, LINES); ++r)
      for (int c = 0; c < std::min(kCols, COLS); ++c) put_cell(r, c, cells_[r * kCols + c]);
    curs_set(shape_ == CursorShape::Off ? 0 : shape_ == CursorShape::Insert ? 2 : 1);
    move(std::min(row_, LINES - 1), std::min(col_, COLS - 1));
    refresh();
  }

  void put_cell(int r, int c, const Cell& cell) {
    wchar_t wc[2] = {static_cast<wchar_t>(screen_glyph(cell.ch)), 0};
    int f = cell.attr & 0x0F, b = (cell.attr >> 4) & 0x07;
    bool blink = cell.attr & 0x80;
    attr_t a = A_NORMAL;
    short pair = 0;
    if (colours_) {
      if (sixteen_) {
        pair = pair_of(f, b | (blink ? 8 : 0));
      } else {
        pair = pair_of(f & 7, b);
        if (f & 8) a |= A_BOLD;
        if (blink) a |= A_BLINK;
      }
    } else {
      if (b != 0 && f == 0) a |= A_REVERSE;
      if (f & 8) a |= A_BOLD;
    }
    cchar_t cc;
    setcchar(&cc, wc, a, pair, nullptr);
    mvadd_wch(r, c, &cc);  // the last cell cannot advance the cursor; harmless
  }

  static int function_key(int k) {
    switch (k) {
      case KEY_UP: return key::Up;
      case KEY_DOWN: return key::Down;
      case KEY_LEFT: return key::Left;
      case KEY_RIGHT: return key::Right;
      case KEY_PPAGE: return key::PgUp;
      case KEY_NPAGE: return key::PgDn;
      case KEY_HOME: return key::Home;
      case KEY_END: return key::End;
      case KEY_DC: return key::Del;
      case KEY_IC: return key::Ins;
      case KEY_BACKSPACE: return key::Backspace;
      case KEY_ENTER: return key::Enter;
      case KEY_BTAB: return key::ShiftTab;
      default: break;
    }
    if (k == KEY_F(1)) return key::F1;
    if (k >= KEY_F(2) && k <= KEY_F(10)) return -(k - KEY_F(1));
    if (k == KEY_F(11)) return key::F11;
    if (k == KEY_F(12)) return key::F12;
    if (k == KEY_F(13)) return key::ShiftF1;
    // Shifted F2..F10 as the runtime numbered them (-11..-19), F11 and F12 -42, -43.
    if (k >= KEY_F(14) && k <= KEY_F(22)) return -(k - KEY_F(14) + 11);
    if (k == KEY_F(23)) return -42;
    if (k == KEY_F(24)) return -43;
    // Control-arrow keys have no fixed codes; the terminal description names them.
    std::string name = keyname(k) ? keyname(k) : "";
    if (name == "kLFT5") return key::CtrlLeft;
    if (name == "kRIT5") return key::CtrlRight;
    if (name == "kHOM5") return key::CtrlHome;
    if (name == "kEND5") return key::CtrlEnd;
    if (name == "kPRV5") return key::CtrlPgUp;
    if (name == "kNXT5") return key::CtrlPgDn;
    return 0;
  }

  int char_key(wint_t wc) {
    if (wc == '\r' || wc == '\n') return key::Enter;
    if (wc == 127 || wc == 8) return key::Backspace;
    if (wc == 27) {
      // Alt+letter arrives as Esc and the letter, at once.
      wtimeout(stdscr, kEscWaitMs);
      wint_t next = 0;
      int r = wget_wch(stdscr, &next);
      if (r == OK && key::alt(static_cast<char>(next < 128 ? next : 0)) != 0)
        return key::alt(static_cast<char>(next));
      if (r == OK) unget_wch(next);
      else if (r == KEY_CODE_YES) ungetch(static_cast<int>(next));
      return key::Esc;
    }
    if (wc < 32) return static_cast<int>(wc);  // control letters share the runtime's codes
    int b = unicode_to_cp850(static_cast<char32_t>(wc));
    return b > 0 ? b : 0;
  }

  std::vector<Cell> cells_;
  int row_ = 0, col_ = 0;
  CursorShape shape_ = CursorShape::Normal;
  bool colours_ = false, sixteen_ = false, ended_ = false, waived_ = false;
  double last_beep_ = -1;
};

}  // namespace

std::unique_ptr<Console> open_terminal() {
  return std::make_unique<Console>(std::make_unique<TermDriver>());
}

}  // namespace vek
