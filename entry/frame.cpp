// The capture frame: opening, the browse of the month's movement, the key
// table, the balance check and the go-to-record prompt.
#include "entry/frame.h"

#include <string>
#include <vector>

#include "entry/query_display.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/audcuadre.h"
#include "shell/audit.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

// The first movement row, just below the titles that column_titles writes on row 3.
constexpr int kTopRow = 4;

struct Open {
  const char* alias;
  std::string data;
  std::vector<std::string> indexes;
};

// The chart template of the company's chart type: data file and index base.
std::pair<std::string, std::string> chart_template() {
  // The first name is the data file, used whole; the second is an index base to which
  // screen_tables adds .NTX. The two must stay paired, and a chart type other than 2, 3 or 4,
  // blank included, takes the first template.
  const State& s = st();
  if (s.PUCA == "2") return {s.HMPUCA2, s.HMPUCB};
  if (s.PUCA == "3") return {s.HMPUCA3, s.HMPUCC};
  if (s.PUCA == "4") return {s.HMPUCA4, s.HMPUCD};
  return {s.HMPUCA1, s.HMPUCA};
}

std::vector<Open> screen_tables() {
  const State& s = st();
  auto dbf = [](const std::string& base) { return resolve(base + ".DBF"); };
  auto ntx = [](const std::string& base) { return resolve(base + ".NTX"); };
  auto [chart, chart_index] = chart_template();
  // Opened in this order by MVTOMENU. The order of a table's indexes matters too, since set_order
  // picks one by its position; an empty list opens the table with no index.
  return {
      {"HMAE", dbf(s.HMAE), {ntx(s.HMAE)}},
      {"HTER", dbf(s.HTER), {ntx(s.HTE1), ntx(s.HTE2)}},
      {"HCTO", dbf(s.HCTO), {ntx(s.HCTO)}},
      {"HMOV", dbf(s.HMOV), {ntx(s.HMOV)}},
      {"HVRF", dbf(s.HVRF), {ntx(s.HVRF)}},
      {"HCPD", dbf(s.HCPD), {ntx(s.HCPD)}},
      {"HNUM", dbf(s.HNUM), {}},
      {"HCOU", dbf(s.HCOU), {}},
      {"HCHE", dbf(s.HCHE), {}},
      {"HPUC", resolve(chart), {ntx(chart_index)}},
  };
}

void column_titles() {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOB);
  c.say(3, 1, " CUENTA ");
  c.say(3, 10, "TERCERO   ");
  c.say(3, 21, "DOCUMENTO  PF DETALLE ASIENTO     ");
  c.say(3, 56, "CD");
  c.say(3, 59, "  VALOR DEL ASIENTO ");
}

table::Table& movement() { return db().at("HMOV"); }

// The movement browse of the frame.
void set_up(kit::Browse& b) {
  // Shared by the live browse and by the single redraw in PANMOSTRA, so that both show the same
  // page.
  b.columns = capture_columns();
  // The markers fit the titles of column_titles: " CUENTA " fills columns 1 to 8 and leaves 9
  // free, "TERCERO" with its padding fills 10 to 19 and leaves 20 free.
  b.markers.right = {0, 9, 20, 54, 55, 59};
  b.markers.left = 79;
  b.markers.erase = st().COLON;
  b.counter = true;
  b.on_cursor = kit::line_third_party;
}

}  // namespace

void read_month_totals() {
  State& s = st();
  table::Table* totals = db().find("HVRF");
  if (!totals) return;
  // When the month has no control row, or HVRF is not open, DEBITOS and CREDITO keep the values
  // they had.
  if (totals->seek_exact(s.VEKM)) {
    s.DEBITOS = totals->n("HDEBITO");
    s.CREDITO = totals->n("HCREDIT");
  }
}

void draw_key_bar() {
  kit::key_bar("", {{0, "F2", "=Adiciona"},
                    {11, "F3", "=Modifica"},
                    {22, "F4", "=Utilitario"},
                    {35, "F5", "=Registro"},
                    {46, "F9", "=Auditar"},
                    {58, "F10", "=Salir"}});
}

void draw_adding_frame() {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOD);
  c.box(2, 0, 24, kCols - 1, L("░"));
  c.set_colour(s.COLOA);
  c.clear(3, 1, 23, kCols - 2);
  c.set_colour(s.COLOD);
  say_centred(24, "Adicionar");
  c.set_colour(s.CASEO);
}

void place_on_type(const std::string& type) {
  table::Table& mov = movement();
  // With no line found for the type the cursor goes to the first line, so the browse still has a
  // place to start.
  if (!mov.seek(type)) mov.go_top();
}

// The commands hold a reference to the screen, so the table must not outlive it. The After each
// one returns tells the browse whether to redraw, stay or leave.
KeyTable default_keys(CaptureScreen& screen) {
  KeyTable k;
  k[key::F2] = [&screen] {
    screen.add_vouchers();
    return After::Return;
  };
  k[key::F3] = [] {
    run_routine("MODIFICA");
    return After::Redraw;
  };
  k[key::F4] = [] {
    UTILITA();
    return After::Redraw;
  };
  k[key::F5] = [] {
    REGISTRO();
    return After::Redraw;
  };
  k[key::F9] = [] {
    AUDCUADRE();
    return After::Redraw;
  };
  k[key::F10] = [] {
    CUADRE();
    // CUADRE leaves its verdict in FINCUA, and an unbalanced month keeps the user in the browse.
    // The commit is made here because the wrapper in browse flushes only for Redraw and Return,
    // not for Leave.
    if (st().FINCUA != 0) return After::Stay;
    db().commit_all();
    return After::Leave;
  };
  k[key::F12] = [] {
    CALCULA();
    return After::Stay;
  };
  return k;
}

namespace {

// The steps before the browse; false: back to the menu.
bool open_screen(CaptureScreen& screen) {
  State& s = st();
  PANTALLA();
  kit::screen_title(screen.title());
  SINO();
  if (s.OPCION == "N") return false;
  ENTRAR();
  if (s.OPCION == "N" || s.MES == "13") return false;
  // The order matters: if before_open refuses, no table is opened. If after_open refuses, the
  // tables are already open and run_capture closes them.
  if (!screen.before_open() || !MVTOMENU()) return false;
  if (!screen.after_open()) return false;
  screen.place_browse();
  return true;
}

// Each command runs with the movement selected; one that redraws the page
// flushes every table first.
void browse(CaptureScreen& screen) {
  KeyTable keys = default_keys(screen);
  // The screen binds its keys after the defaults, so it can replace a default command as well as
  // add one.
  screen.bind_keys(keys);
  kit::TableRows rows(movement());
  kit::Browse b(rows, kit::kPage19);
  set_up(b);
  for (auto& [k, command] : keys)
    b.keys[k] = [command] {
      db().select("HMOV");
      const After after = command();
      // Selected again because a command may leave another table current.
      db().select("HMOV");
      if (after == After::Redraw || after == After::Return) db().commit_all();
      return after;
    };
  b.run();
}

}  // namespace

void run_capture(CaptureScreen& screen) {
  State& s = st();
  if (open_screen(screen)) {
    browse(screen);
    screen.leaving();
    // The tables are closed before CONTROL runs. When open_screen gives up, this block is skipped
    // and only the last close_all applies, which also covers tables opened before the refusal.
    db().close_all();
    s.ENSA = 'S';  // a char: GCC 12 warns falsely on this literal's copy here
    CONTROL();
  }
  db().close_all();
}

}  // namespace vek::entry

namespace vek {

bool MVTOMENU() {
  State& s = st();
  for (const entry::Open& t : entry::screen_tables()) {
    // All the tables or none: the first that fails to open shows the notice, and those already
    // opened are closed again.
    if (!db().use(t.alias, t.data, table::OpenMode::Shared, t.indexes)) {
      BLOQUEO();
      db().close_all();
      return false;
    }
  }
  db().select("HTER");
  db().current().set_order(1);
  entry::read_month_totals();
  // HMOV is selected after the work on HTER, so that go_top below moves the movement and the
  // caller starts with it current.
  db().select("HMOV");
  entry::draw_key_bar();
  entry::column_titles();
  db().current().go_top();
  s.CURS1 = entry::kTopRow;
  s.CURS2 = entry::kTopRow;
  // Asks for one drawing of the page; PANMOSTRA clears the flag, and further calls draw nothing
  // until it is set again.
  s.WOPA1 = 1;
  s.RTE = Amount();
  s.RTEP = std::string(5, ' ');
  s.RTEANT = Amount();
  return true;
}

void PANMOSTRA() {
  State& s = st();
  if (s.WOPA1 != 1) return;
  s.WOPA1 = 0;
  kit::TableRows rows(entry::movement());
  kit::Browse b(rows, kit::kPage19);
  entry::set_up(b);
  b.redraw();
  con().set_colour(s.CASEO);
}

void CUADRE() {
  State& s = st();
  Console& c = con();
  // Uses the totals held in the state and does not read HVRF, so they must be current. Each side
  // is rounded to cents first: 100.004 against 100.00 counts as balanced.
  const Amount difference = s.DEBITOS.round(2) - s.CREDITO.round(2);
  if (difference.is_zero()) {
    s.FINCUA = 0;
    return;
  }
  entry::attention(12, 27, 20, 52, 14, [&] {
    entry::say_centred(16, "Movimiento descuadrado");
    c.say(18, 31, "$");
    c.say(18, 32, difference, s.DIGM);
  });
  c.set_colour(s.CASEO);
  s.FINCUA = 1;
}

void REGISTRO() {
  State& s = st();
  Console& c = con();
  table::Table& mov = entry::movement();
  ScreenArea under = c.save(12, 30, 17, 49);
  entry::dialog_box(12, 30, 17, 49);
  c.set_colour(s.COLOD);
  entry::say_centred(14, L("Registro Nº.9999"));
  // The prompt starts with the current record's number, or 0 at the end of the table. An answer of
  // 0 searches for nothing and just closes the box.
  Amount number = Amount::of(mov.eof() ? 0 : mov.recno());
  Fields f;
  f.add(14, 43, number, "99999");
  c.read(f);
  const int64_t wanted = number.whole();
  if (wanted != 0) {
    const bool found =
        mov.locate([wanted](const table::Table& t) { return t.recno() == static_cast<uint32_t>(wanted); });
    if (!found) {
      c.set_colour(s.COLOD);
      entry::say_centred(16, L("¡No Existe!"));
      MUSI();
    }
  }
  c.restore(under);
  c.set_colour(s.CASEO);
}

}  // namespace vek
