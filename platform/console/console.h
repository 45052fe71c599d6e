// The console: a 25x80 screen of code page 850 cells with colour strings,
// the keyboard, field prompts, light-bar menus, a message box, a scrolling
// text editor, tones, the clock, and the output device switch.
//
// One Console is current for the whole program (`con()`); main opens the
// terminal one, tests install a MemoryConsole. The Console keeps the screen
// buffer and every behaviour; a backend (ConsoleDriver) only shows the
// buffer, reads keys, sounds tones and tells the time, so both backends
// behave alike.
//
//   MemoryConsole mc;  ConScope scope(mc);
//   mc.keys("ABC{Enter}");
//   std::string name = "     ";
//   Fields f;  f.add(5, 10, name, "@!");
//   con().read(f);                 // name == "ABC  "
//   mc.row_text(5);                // the screen row, as UTF-8
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"
#include "platform/text/text.h"

namespace vek {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// ---- colours ----------------------------------------------------------------
// A colour string holds up to five pairs separated by commas: standard,
// enhanced, border, background, unselected ("W+/B", "N,W,G+"). A pair is
// foreground/background of N B G BG R RB GR W (U underline, I inverse, X
// blank); "+" brightens the foreground, "*" (or "+" on the background) sets
// the blink bit, which terminals show as a bright background. A pair left
// out keeps its previous value, as the runtime did.
//
// Attr is the PC text attribute: bits 0-3 foreground (bit 3 bright), bits 4-6
// background, bit 7 blink.
using Attr = uint8_t;
Attr parse_colour_pair(std::string_view pair);  // unknown letters are ignored
std::string colour_name(Attr a);                // canonical: "W*+/R", "N/BG"

// The Unicode character a cell shows: the code page 850 glyph, and for the
// control bytes the pictures the PC screen gave them (0x10 ►, 0x18 ↑, 0x08 ◘);
// the soft hyphen 0xF0, which terminals draw as nothing, as a hyphen.
char32_t screen_glyph(unsigned char c);

struct Cell {
  unsigned char ch = ' ';
  Attr attr = 0x07;
};

// A saved rectangle of the screen (SAVESCREEN); opaque to its users.
class ScreenArea {
 public:
  ScreenArea() = default;
  bool empty() const { return cells_.empty(); }
  int top() const { return top_; }
  int left() const { return left_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  friend class Console;
  int top_ = 0, left_ = 0, rows_ = 0, cols_ = 0;
  std::vector<Cell> cells_;
};

enum class CursorShape { Off, Normal, Insert };
enum class Frame { Single, Double };
enum class Device { Screen, Printer };

// The frame strings of box(): corners and sides clockwise from the top left
// (top-left, top, top-right, right, bottom-right, bottom, bottom-left, left),
// in CP850.
std::string frame_chars(Frame f);

// quit() in the memory backend throws this, so a test sees "program ended".
struct ProgramExit : std::runtime_error {
  explicit ProgramExit(int status);
  int status;
};

// The memory backend throws this when something waits for a key and the
// script is used up; what() carries the screen.
struct KeyScriptEnded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- the backend ------------------------------------------------------------
// What a platform must provide. Times are seconds since 1970-01-01 00:00 of
// local time (so today is floor(now / 86400) days after that).
class ConsoleDriver {
 public:
  virtual ~ConsoleDriver() = default;
  // Shows the whole buffer (kRows x kCols cells) and the cursor.
  virtual void show(const Cell* cells, int cursor_row, int cursor_col,
                    CursorShape shape) = 0;
  // A key, or 0 when none came: timeout < 0 waits without limit, 0 polls,
  // otherwise waits up to that many seconds.
  virtual int read_key(double timeout) = 0;
  virtual void tone(double hz, double ticks) = 0;
  virtual double now() = 0;
  virtual void sleep(double seconds) = 0;
  [[noreturn]] virtual void exit_program(int status) = 0;
  // Lends the terminal to another program (its own modes back, the screen
  // as it is) and takes it back; backends without a terminal do nothing.
  virtual void suspend() {}
  virtual void resume() {}
};

class Fields;
struct Prompt;

// ---- the console --------------------------------------------------------------
class Console {
 public:
  explicit Console(std::unique_ptr<ConsoleDriver> driver);
  virtual ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Colour (SETCOLOR): returns the previous colour string.
  std::string set_colour(std::string_view colours);
  std::string colour() const;

  // Writing (@ SAY). A fractional column is cut to a whole one; text past
  // column 79 is cut; rows outside 0-24 are ignored. Writes in the standard
  // colour; the cursor ends after the text. With the device on Printer, the
  // text goes to the printer stream instead (see below).
  void say(int row, double col, std::string_view cp850);
  void say(int row, double col, std::string_view s, std::string_view picture);
  void say(int row, double col, const Amount& v, std::string_view picture);
  void say(int row, double col, int64_t v, std::string_view picture);
  void say(int row, double col, const Date& d);  // dd/mm/yyyy

  void clear(int top, int left, int bottom, int right);  // standard colour
  void clear_screen();
  // Scrolls the rectangle up by `rows` (down when negative), blanking the
  // rows that come free; 0 clears it.
  void scroll(int top, int left, int bottom, int right, int rows);
  // Frames in the standard colour; the inside is left alone.
  void frame(int top, int left, int bottom, int right, Frame f = Frame::Single);
  // A frame of 8 CP850 characters (see frame_chars) or one character used
  // for every side (a shade frame); a 9th character fills the inside.
  void box(int top, int left, int bottom, int right, std::string_view chars);

  ScreenArea save(int top, int left, int bottom, int right) const;
  ScreenArea save_all() const { return save(0, 0, kRows - 1, kCols - 1); }
  void restore(const ScreenArea& a);                    // where it was taken
  void restore(int top, int left, const ScreenArea& a);  // somewhere else

  void set_pos(int row, int col);  // cursor position (SETPOS)
  int row() const { return cur_row_; }
  int col() const { return cur_col_; }
  void set_cursor(bool on);  // on: the normal shape
  void set_cursor_shape(CursorShape s);
  CursorShape cursor_shape() const { return shape_; }
  bool insert_mode() const { return insert_; }  // shared by fields and editor
  void set_insert_mode(bool on) { insert_ = on; }

  // A tone of `hz` lasting `ticks` of 1/18.2 second; waits that long.
  void tone(double hz, double ticks);

  // Keyboard. poll_key and the waits do not run hot keys; wait_key_hot is
  // the wait of prompts, menus and the editor, where they do.
  int poll_key();                // 0 when none is pending
  int wait_key();                // until a key comes
  int wait_key(double seconds);  // 0 when none came in time
  int wait_key_hot();
  int last_key() const { return last_key_; }
  // Binds a routine to a key (SET KEY); an empty function releases it.
  // Returns the previous binding. While its routine runs, a key is not
  // hot, so the routine may wait for that same key; the cursor, its shape
  // and the colour are put back afterwards.
  std::function<void()> set_key(int key, std::function<void()> routine);

  // The clock: every wait goes through it.
  Date today();
  double seconds();        // since midnight
  std::string time_text();  // "hh:mm:ss"
  void pause(double seconds);  // no key cuts it short

  // Ends the program (the sign-in chain's stops, the end of the menu loop).
  [[noreturn]] void quit(int status = 0);

  // Runs `fn` with the terminal lent to another program (one that `fn`
  // starts and waits for), then takes it back and shows this screen again,
  // as it was before. An exception from `fn` still takes it back.
  void hand_over(const std::function<void()>& fn);

  // Field prompts (READ): edits the fields together, the cursor first in
  // field `start` (0-based; a retry goes back to the field in error); true
  // when a variable changed. See Fields.
  bool read(Fields& fields, size_t start = 0);
  // Light-bar menu (MENU TO): the 1-based prompt chosen, 0 on Esc when no
  // routine is bound to Esc. Prompts show in the standard colour, the bar in
  // the enhanced one; `start` is highlighted first.
  int menu(const std::vector<Prompt>& prompts, int start = 1);
  // Message box with buttons (ALERT): centred, in `colour`; the screen under
  // it is restored. Returns the 1-based button, 0 on Esc.
  int alert(const std::vector<std::string>& lines,
            const std::vector<std::string>& buttons,
            std::string_view colour = "W+/R,N/W");

  // Output device. With Printer, say() writes to the printer stream: a row
  // above prow() ejects the page (form feed) first, a row below is reached
  // with line ends, a column left of pcol() on the same row returns the
  // carriage (the line is overprinted); every column is shifted by the
  // margin. The stream is a file: the printer port's device or a report.
  void set_device(Device d) { device_ = d; }
  Device device() const { return device_; }
  // Opens the stream (SET PRINTER TO) at row 0, column 0; false when it
  // cannot be opened. Closes the previous one. An empty path closes only.
  // Without an open stream printed text is dropped; the counters still move.
  [[nodiscard]] bool set_printer_file(const std::string& path, bool append);
  void close_printer();
  bool printer_open() const;
  void set_printer(bool on) { printer_on_ = on; }  // the echo switch
  bool printer_on() const { return printer_on_; }
  void set_margin(int cols) { margin_ = cols; }
  int margin() const { return margin_; }
  int prow() const { return prow_; }
  int pcol() const { return pcol_; }
  void set_prc(int row, int col) { prow_ = row; pcol_ = col; }
  void eject();  // form feed; prow and pcol back to 0
  // Raw bytes to the stream at the current place (control codes).
  void print_raw(std::string_view bytes);

  // Reading the screen back (tests, and routines that copy screen text).
  unsigned char char_at(int row, int col) const;
  Attr attr_at(int row, int col) const;
  std::string colour_at(int row, int col) const { return colour_name(attr_at(row, col)); }
  std::string row_bytes(int row) const;  // CP850, 80 bytes
  std::string row_text(int row) const;   // UTF-8
  std::string text_at(int row, int col, int len) const;  // UTF-8
  std::string dump() const;  // all rows, numbered, for failure messages

  // Pushes the buffer to the backend now (waits do it by themselves).
  void refresh();

  Attr standard_attr() const { return pairs_[0]; }
  Attr enhanced_attr() const { return pairs_[1]; }
  Attr unselected_attr() const { return pairs_[4]; }
  // Writes without colour or device logic (fields, menus, editor).
  void put(int row, int col, std::string_view cp850, Attr a);

 protected:
  ConsoleDriver& driver() { return *driver_; }

 private:
  int next_key(double timeout);
  void print_at(int row, int col, std::string_view text);

  std::unique_ptr<ConsoleDriver> driver_;
  std::vector<Cell> cells_;
  Attr pairs_[5] = {0x07, 0x70, 0x00, 0x00, 0x70};
  int cur_row_ = 0, cur_col_ = 0;
  CursorShape shape_ = CursorShape::Normal;
  bool insert_ = false;
  bool dirty_ = true;
  int last_key_ = 0;
  struct HotKey;
  std::vector<HotKey> hot_;
  Device device_ = Device::Screen;
  struct Printer;
  std::unique_ptr<Printer> printer_;
  bool printer_on_ = false;
  int margin_ = 0;
  int prow_ = 0, pcol_ = 0;
};

// The current console of the program. con() throws std::logic_error when
// none is installed.
Console& con();
void set_con(Console* c);
// Installs a console for a scope and puts the previous one back.
class ConScope {
 public:
  explicit ConScope(Console& c);
  ~ConScope();
  ConScope(const ConScope&) = delete;
  ConScope& operator=(const ConScope&) = delete;

 private:
  Console* previous_;
};

// ---- field prompts ------------------------------------------------------------
// Fields bound to variables, edited together by Console::read:
// - the cursor starts at the field's start; typed characters replace (or,
//   in insert mode, push in); Left, Right, Home, End, Backspace, Del edit,
//   Ins toggles the insert mode; a number field is cleared by the first
//   character typed at its start;
// - Enter leaves a field (typing past its end does not); Up and Down move
//   between fields; Enter on the last field or Page Down ends the read; Esc
//   does not (a routine bound to it runs; without one it does nothing);
// - leaving a field first stores the value in its variable and runs its
//   check; a failing check keeps the cursor in the field; a value not
//   changed since the field was entered passes without a check. A number
//   or date that cannot be read (or does not fit the picture) also keeps
//   the cursor there.
// Pictures: "@!" upper case, "@K" clears the field on the first key, "@S20"
// shows 20 columns and scrolls; template positions 9 # (digits; numbers
// also take - and .), ! (upper case), X (any), A (letters), N (letters and
// digits), L and Y (S/N); others are literals the cursor skips.
// Numbers are typed as text and read exactly at the picture's decimals;
// logical fields show S or N.
class Fields {
 public:
  class Field {
   public:
    // The check, run with the variable already holding the new value.
    Field& valid(std::function<bool()> check);
    Field& range(const Amount& lo, const Amount& hi);
    Field& range(const Date& lo, const Date& hi);

    struct Impl;
    explicit Field(std::unique_ptr<Impl> impl);
    ~Field();

   private:
    friend class Console;
    std::unique_ptr<Impl> impl_;
  };

  Fields();
  ~Fields();
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  // The colour in force when a field is added is the one it shows in.
  Field& add(int row, double col, std::string& var, std::string_view picture = {});
  Field& add(int row, double col, Amount& var, std::string_view picture);
  Field& add(int row, double col, Date& var, std::string_view picture = {});
  Field& add(int row, double col, bool& var, std::string_view picture = {});
  size_t size() const { return fields_.size(); }
  void clear() { fields_.clear(); }

 private:
  friend class Console;
  std::vector<std::unique_ptr<Field>> fields_;
};

// ---- light-bar menus ------------------------------------------------------------
struct Prompt {
  int row = 0;
  double col = 0;
  std::string text;  // CP850
};

// ---- the text editor (MEMOEDIT) ---------------------------------------------
// A text shown in a window and edited there. Lines and columns count from 0.
// One editing pass, edit(), runs until a key ends it: Esc and Ctrl+W by
// default, or any key for which the hook answers Exit. The hook sees:
//   Start: once, when a pass begins;
//   Key:   each key before the editor handles it (Default: handle it,
//          Ignore: drop it, Exit: end the pass with this key);
//   Idle:  after each key is handled and the window is drawn again (status
//          lines); the answer is not used.
// Keys handled: arrows, Home, End (of the line), Page Up/Down,
// Ctrl+Left/Right (a word), Ctrl+Home (top of the window), Ctrl+Page Up/Down
// (start and end of the text), Enter (new line), Del, Backspace, Tab
// (spaces to the next stop), Ctrl+Y (delete the line), Ctrl+T (delete the
// word to the right), Ins (insert mode, with the cursor shape), printable
// characters. Ctrl+End shares its code with Ctrl+W and ends the pass.
// Lines longer than the line length are kept whole; typing does not make a
// line longer than it. The window scrolls both ways to follow the cursor.
class Editor {
 public:
  enum class Event { Start, Key, Idle };
  enum class Action { Default, Ignore, Exit };
  using Hook = std::function<Action(Editor&, Event, int key)>;

  Editor(int top, int left, int bottom, int right);
  // Lines end at CR LF or LF; tabs become spaces to the next tab stop.
  void set_text(std::string_view cp850);
  std::string text(std::string_view eol = "\r\n") const;
  int line_count() const { return static_cast<int>(lines_.size()); }
  const std::string& line_at(int i) const { return lines_.at(i); }

  int line() const { return line_; }
  int column() const { return column_; }
  int window_row() const { return line_ - top_line_; }
  int window_col() const { return column_ - left_col_; }
  // Puts the cursor at a place in the text: when that line is already in the
  // window the window stays; otherwise it scrolls so that the line stands on
  // the cursor's former window row.
  void go_to(int line, int column);

  bool modified() const { return modified_; }
  void set_modified(bool m) { modified_ = m; }
  void set_line_length(int n) { line_length_ = n; }
  void set_tab_size(int n) { tab_size_ = n; }
  void set_editable(bool e) { editable_ = e; }  // false: read-only, keys move

  // One editing pass in the console's current standard colour; returns the
  // key that ended it.
  int edit(Console& c, const Hook& hook = {});
  void draw(Console& c) const;

 private:
  bool handle(Console& c, int key);  // true when the text changed
  void follow_cursor();
  void type_char(unsigned char ch, bool insert);
  void new_line();
  void delete_char();
  void backspace();
  void word_left();
  void word_right();
  void delete_word_right();

  int top_, left_, bottom_, right_;
  std::vector<std::string> lines_{std::string()};
  int line_ = 0, column_ = 0, top_line_ = 0, left_col_ = 0;
  int line_length_ = 140, tab_size_ = 4;
  bool editable_ = true, modified_ = false;
  Attr attr_ = 0x07;
};

// ---- the in-memory backend (tests) ----------------------------------------------
// Keys come from a script, time moves only when something waits, tones go
// to a log. A wait for a key when the script is used up throws
// KeyScriptEnded with the screen; so does a long run of empty polls.
class MemoryConsole : public Console {
 public:
  MemoryConsole();
  ~MemoryConsole() override;
  // Appends keys: UTF-8 text typed as CP850 bytes, and names in braces:
  // {Enter} {Esc} {Up} {Down} {Left} {Right} {PgUp} {PgDn} {Home} {End}
  // {Del} {Ins} {Backspace} {Tab} {F1}..{F12} {ShiftF1} {CtrlW} {CtrlY}
  // {CtrlT} {CtrlLeft} {CtrlRight} {CtrlHome} {CtrlEnd} {CtrlPgUp}
  // {CtrlPgDn} {AltA}..{AltZ}, a code {-41}, a pause {wait:2.5} (seconds
  // with no key), and {{ for a brace. std::invalid_argument on a bad name.
  void keys(std::string_view script);
  void key(int code);
  size_t keys_pending() const;

  struct Tone {
    double hz;
    double ticks;
  };
  const std::vector<Tone>& tones() const;
  void clear_tones();

  void set_today(const Date& d);
  void set_time(double seconds_since_midnight);
  // How many times the terminal was lent (hand_over) and is lent now.
  int hand_overs() const;
  bool handed_over() const;

 private:
  class Driver;
  Driver* mem_;  // owned by the Console
};

}  // namespace vek
