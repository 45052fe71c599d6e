// The screen kit: what every screen above shell/ draws with. Boxes that give
// back what they hid, centred text, light-bar choices that only an answer
// leaves, the key bar of row 24, and one browse: a page of rows over a table
// (in an index order, under a filter) or any other source of rows, with its
// columns and their captions, cursor markers, the record counter and a key
// table the screen fills. Rectangles are arguments; colours are the
// program's (COLOD, COLOR...), read when drawing.
//
// A lookup of third parties in a box, in name order, 13 rows a page; a
// letter jumps to the first name that begins with it, Enter takes a row:
//
//   kit::TableRows rows(db().at("HTER"), 2);          // index 2: by name
//   kit::Browse b(rows, {7, 8, 19, 70});                 // page rows 7-19
//   b.as_lookup({5, 7, 22, 71}, 6, 14);                  // box, captions, PgDn
//   b.columns = {{9, "NIT/CED/CO", kit::text("HTCODIGO")},
//                {24, "NOMBRE DEL TERCERO", kit::text("HTNOMBRE", 35)}};
//   b.markers.right = {8};
//   b.keys[key::Enter] = [] { return kit::After::Leave; };
//   b.other_key = [&](int k) {                            // not a cursor key
//     return rows.table().seek(std::string(1, char(k))) ? kit::After::Redraw : kit::After::Stay;
//   };
//   b.run();                      // the table stands on the row taken
//
// A catalogue is the same with a full-screen page (rows 4-22), the default
// paging, a key bar (key_bar) and commands for F2, F3, F5... that call the
// services and answer Redraw. A balance column is kit::balance(50).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/table/table.h"

namespace vek::kit {

struct Rect {
  int top = 0, left = 0, bottom = 0, right = 0;
};
// The pages of the full-screen browses, the whole width: rows 4-22 (19
// rows, the movement and the catalogues) and rows 5-22 (18 rows).
inline constexpr Rect kPage19{4, 0, 22, 79};
inline constexpr Rect kPage18{5, 0, 22, 79};
// Credits, and the posting rows of the chart, stand out in this colour.
inline constexpr const char* kCreditColour = "R/BG";

// ---- text, boxes, choices --------------------------------------------------------

// `cp850` centred on the 80 columns of `row`, in the current colour.
void say_centred(int row, std::string_view cp850);
// Clears `r` in `colour` (a colour string; empty: the current one).
void clear(const Rect& r, std::string_view colour = {});

enum class BoxStyle {
  Dialog,  // the standard dialog box: frame COLOD, shadow COLAB (CUADRO)
  Alert    // frame COLOS, shadow COLAA (NCUADRO)
};
// Clears `r` and draws the box; the colour is CASEO after.
void draw_box(const Rect& r, BoxStyle style = BoxStyle::Dialog);

// A rectangle of the screen kept while the object lives and put back when
// it goes (or at restore()). Left by an exception, it leaves the screen as
// it is, so that what failed can still be seen.
class Saved {
 public:
  explicit Saved(const Rect& r);
  ~Saved();
  Saved(const Saved&) = delete;
  Saved& operator=(const Saved&) = delete;
  void restore();  // now; the destructor then does nothing

 private:
  ScreenArea area_;
  bool kept_ = true;
  int unwinding_;
};

// A box that gives back what it hid:
//   { kit::Dialog box({12, 30, 17, 49});  ...  }     // the screen as it was
class Dialog {
 public:
  explicit Dialog(const Rect& r, BoxStyle style = BoxStyle::Dialog);
  const Rect& rect() const { return rect_; }
  void close() { under_.restore(); }

 private:
  Rect rect_;
  Saved under_;
};

// A light bar that only a choice leaves (Esc runs the key bound to it, the
// screen saver, and the bar asks again): the 1-based prompt chosen.
int choose(const std::vector<Prompt>& prompts, int start = 1);
// `label` at (row, label_col) in the current colour, then the light bar of
// `answers`: the 1-based answer.
int ask(int row, int label_col, std::string_view label, const std::vector<Prompt>& answers, int start = 1);

// A "¡ ATENCION !" notice: a dialog box on `r`, the title centred on
// `title_row` in COLOD, `body` drawing the rest, the acknowledge (MUSI),
// and the screen back as it was.
void attention(const Rect& r, int title_row, const std::function<void()>& body);
// The lock message (BLOQ), acknowledged, for a screen that goes on after
// it: what the message covered comes back.
void lock_notice();

// A message of one or more lines (CP850) in a dialog box centred on the
// screen from row `top`, each line centred, acknowledged with the tone;
// the screen comes back as it was.
void tell(const std::vector<std::string>& lines, int top = 10);
// The warning of a name left blank or beginning with a blank, at rows 6-10
// from column 52 (`what`: "nombre de la cuenta", "nombre  del Tercero"),
// acknowledged; what it covered comes back.
void blank_name_warning(std::string_view what = "nombre de la cuenta");

// A dialog's fields typed into copies that the dialog owns: each a label
// (COLOD) and a field (COLOR) bound to one copy; read() edits them
// together. Nothing reaches a table until the dialog hands the copies to
// a service, which locks, writes and unlocks at once.
//
//   std::string name = third.c("HTNOMBRE"), city = third.c("HTCIUDAD");
//   kit::Form f;
//   f.text(14, 10, "Nombre   ", 20, name);
//   f.text(15, 10, "Ciudad   ", 20, city);
//   f.read_until([&] { return name[0] != ' '; }, [] { kit::blank_name_warning(); });
class Form {
 public:
  Fields::Field& text(int row, int label_col, std::string_view label, int col, std::string& copy,
                      std::string_view picture = {});
  Fields::Field& number(int row, int label_col, std::string_view label, int col, Amount& copy,
                        std::string_view picture);
  // The labels, then every field edited together once.
  void read();
  // The same, again after `refused` while `ok` says no.
  void read_until(const std::function<bool()>& ok, const std::function<void()>& refused);

 private:
  struct Label {
    int row, col;
    std::string text;
  };
  void add_label(int row, int col, std::string_view text);
  std::vector<Label> labels_;
  Fields fields_;
};

// One key of the key bar: its name lit at `col`, then "=label".
struct KeyLabel {
  int col;
  std::string key;    // "F2"
  std::string label;  // "=Adiciona", CP850
};
// Row 24 from column 0 to 68 (the record counter keeps 69-79): `title`,
// then each key.
void key_bar(std::string_view title, const std::vector<KeyLabel>& keys);

// The opening of a catalogue or maintenance screen: `title` centred on
// row 0, a band of shade on row 2, rows 3-24 cleared, then "Continuar";
// false when it was answered "No".
bool opening(std::string_view title);

// The screen's title centred on row 0 on a band of COLOS.
void screen_title(std::string_view cp850);

// ---- rows ---------------------------------------------------------------------------

// What a browse walks: rows in an order, some hidden (deleted, filtered
// out), with a position that may stand past the last row (the end). The
// names and meanings are the table engine's.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual void go_top() = 0;
  virtual void go_bottom() = 0;
  // Hidden rows are passed over; a move past either end stops there with
  // bof() or eof() set (past the last row: the end position).
  virtual void skip(long n) = 0;
  virtual void go_to(uint32_t recno) = 0;  // any row, hidden or not
  virtual bool bof() const = 0;
  virtual bool eof() const = 0;
  virtual uint32_t recno() const = 0;     // reccount()+1 at the end
  virtual uint32_t reccount() const = 0;  // hidden rows included
  virtual bool deleted() const = 0;
  // Whether skip() would stop on the current row.
  virtual bool visible() const = 0;
  // The current row's fields.
  virtual std::string c(std::string_view field) const = 0;
  virtual Amount n(std::string_view field) const = 0;
  virtual Date d(std::string_view field) const = 0;
};

// A table as rows: in index order `order` (-1: the order it has), under
// `filter` (none when empty). Order and filter set here are put back when
// the object goes.
class TableRows : public RowSource {
 public:
  explicit TableRows(table::Table& t, int order = -1, table::Predicate filter = {});
  ~TableRows() override;
  TableRows(const TableRows&) = delete;
  TableRows& operator=(const TableRows&) = delete;

  table::Table& table() const { return t_; }
  // Replaces the filter (empty: none); the position is the caller's.
  void set_filter(table::Predicate filter);

  void go_top() override { t_.go_top(); }
  void go_bottom() override { t_.go_bottom(); }
  void skip(long n) override { t_.skip(n); }
  void go_to(uint32_t recno) override { t_.go_to(recno); }
  bool bof() const override { return t_.bof(); }
  bool eof() const override { return t_.eof(); }
  uint32_t recno() const override { return t_.recno(); }
  uint32_t reccount() const override { return t_.reccount(); }
  bool deleted() const override { return t_.deleted(); }
  bool visible() const override;
  std::string c(std::string_view field) const override { return t_.c(field); }
  Amount n(std::string_view field) const override { return t_.n(field); }
  Date d(std::string_view field) const override { return t_.d(field); }

 private:
  table::Table& t_;
  int old_order_;
  bool filtered_ = false;
  table::Predicate filter_;
};

// ---- the browse -----------------------------------------------------------------------

// A column: the cell's text at `col` (cut at the page's right edge),
// `caption` above it on the caption row, and the cell's colour when it is
// not the row's.
using Cell = std::function<std::string(const RowSource&)>;
struct Column {
  Column(int col, std::string caption, Cell text, Cell colour = {})
      : col(col), caption(std::move(caption)), text(std::move(text)), colour(std::move(colour)) {}
  int col;
  std::string caption;  // CP850
  Cell text;
  Cell colour;  // empty, or answering "": the row colour
};
// Cells: a field as stored, cut to `width` characters from `from` (0-based;
// width 0: the rest); a number through `picture`; the balance of the
// accounts master's current row (HMAE) through the period MES, as SUMCTAS
// gives it, in the balances picture DIGS.
Cell text(std::string field, size_t width = 0, size_t from = 0);
Cell number(std::string field, std::string picture);
Column balance(int col, std::string caption = {});

// The cursor markers: a right-pointing triangle (0x10) at each `right`
// column and a left-pointing one (0x11) at `left`, drawn in COLOI on the
// cursor row; the row the cursor leaves gets blanks there in `erase`
// (empty: the page's row colour).
struct Markers {
  std::vector<int> right;
  int left = -1;
  std::string erase;
};

// How the cursor keys page through the rows.
enum class Paging {
  // The full-screen browses: Up, Down, PgUp and PgDn (`step` rows). Down
  // or PgDn may stop on the end position, shown as a blank row; from there
  // they step back to the last row. The page is redrawn with the current
  // row on top when Up takes the cursor within two rows of the top, PgDn
  // within two rows of the bottom, Down below it or PgUp above it.
  Catalogue,
  // The lookups in a box: the cursor never leaves the rows; leaving the
  // page by a row, and every PgUp and PgDn, redraws the page with the
  // current row on top.
  Lookup
};

// What the browse does once a key's command has run.
enum class After {
  Stay,    // nothing more
  // The page drawn again around the current row: on the top row when a
  // full page follows it, else as low as keeps the page full. A current
  // row that is no longer shown (the end, deleted, filtered out) gives
  // way to the row the cursor stood on before the key, or the nearest one
  // after it, or before it.
  Redraw,
  Return,  // back to the row the cursor stood on before the key, then Redraw
  Leave    // run() ends
};
using Command = std::function<After()>;
using KeyTable = std::map<int, Command>;

class Browse {
 public:
  // `page`: the rows the browse fills, top to bottom, cleared from left to
  // right before each row is drawn.
  Browse(RowSource& rows, const Rect& page);

  // What is shown.
  std::optional<Rect> box;  // a dialog box drawn first, what it hid given back after
  int caption_row = -1;     // the columns' captions; -1 none
  std::vector<Column> columns;
  // Drawn after the columns of a row (the cursor is on it), for rows a
  // column cannot say.
  std::function<void(int row, const RowSource&)> draw_row;
  Markers markers;
  bool counter = false;  // record number and count at row 24, columns 69-79
  // After the markers, for the current row (the third party of a movement
  // line on row 23).
  std::function<void(const RowSource&)> on_cursor;
  std::string row_colour;      // empty: COLOR
  std::string caption_colour;  // empty: COLOD in a box, COLOB otherwise

  // How it moves.
  Paging paging = Paging::Catalogue;
  int step = 18;  // rows PgUp and PgDn move

  // What keys do: a key of the table runs its command; the cursor keys
  // move; any other key goes to `other_key` when there is one.
  KeyTable keys;
  std::function<After(int key)> other_key;

  // Shows the page from the current row (After::Redraw) and runs until a
  // command answers Leave; returns that key. While a command runs, CURS1
  // holds the cursor row; CURS1 is the caller's again afterwards.
  int run();

  // A lookup in a box: `box`, the captions on `caption_row`,
  // Paging::Lookup by `step` rows.
  void as_lookup(const Rect& box, int caption_row, int step);

  // For commands: the cursor's screen row, and the rows.
  int cursor_row() const { return row_; }
  RowSource& rows() { return rows_; }
  // Draws the page now as After::Redraw would.
  void redraw();

 private:
  void settle(uint32_t anchor);
  void place();
  void draw_page();
  void draw_one(int row);
  void draw_blank(int row);
  void draw_captions();
  void draw_cursor();
  void move(int key);

  RowSource& rows_;
  Rect page_;
  int row_;
  int marked_ = -1;
  std::vector<ScreenArea> under_markers_;
  bool pending_ = true;
};

// ---- pieces for browses a routine drives itself -------------------------------------------

// The cursor keys alone (Up, Down, PgUp, PgDn; anything else moves
// nothing): moves `rows` and the cursor `row` on the page rows top..bottom.
// True when the page must be drawn again from the current row, which the
// cursor then stands on at `top`.
bool page_keys(RowSource& rows, Paging paging, int top, int bottom, int step, int key, int& row);
// The same on the program-wide cursor of the browses written in the
// program's style: the key HKEY, the row CURS1, and WOPA1 and WOPA7 set to
// 1 for a redraw.
void page_keys(RowSource& rows, Paging paging, int top, int bottom, int step);
// The markers on `row`; those of `old_row` (-1: none) blanked in `erase`.
void draw_markers(const Markers& m, int old_row, int row, std::string_view erase);

// The third party of the current movement line (positions 11-20 of
// HOCODIGO, sought in HTER) on row 23, column 1, 35 characters in COLOA:
// the on_cursor of the movement browses.
void line_third_party(const RowSource& line);
// The record number and count at row 24, column 69 ("99999/99999").
void record_counter(const RowSource& rows);

}  // namespace vek::kit
