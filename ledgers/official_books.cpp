// What the official books share: the account selection, their private work
// tables, the page, the cancelling figure and the destinations.
#include "ledgers/official_books.h"

#include <algorithm>
#include <cstdlib>

#include "catalog/codes.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "shell/vekedi.h"

namespace vek::ledgers {

using table::Table;

// Builds the work tables of the official books and writes their pages. Where a book lists
// accounts, book_accounts makes the table through book_from_master, with CUENTAS choosing the rows
// and copy_row copying them. BookPage then places text on the sink by row and column, and
// finish_book closes the output and passes it on as IMPARC says. The steps work through the
// selected table and the shared state, so their order matters.
void CUENTAS() {
  Table* master = db().find("HMAE");
  if (!master || !db().has_current()) return;
  Table& into = db().current();
  const int m = period_number(st().MES);
  for (master->go_top(); !master->eof(); master->skip()) {
    const std::string code = master->c("HMCODIGO");
    if (code.size() < 5 || code[4] != '*') continue;
    // The absolute value keeps the opening balance from cancelling the movement: -500 at opening
    // and 500 of debits weigh 1000 and the row is taken, where a plain sum would give 0 and drop
    // it.
    Amount weight = master->n("HMSALDOS").abs();
    for (int p = 1; p <= m; ++p) {
      const std::string mm = catalog::period_text(p);
      weight = weight + master->n(catalog::debit_column(mm)) + master->n(catalog::credit_column(mm));
    }
    if (!weight.is_zero()) copy_row(*master, into);
  }
}

void copy_row(const Table& from, Table& into) {
  if (!into.append_blank()) return;
  for (const table::FieldSpec& f : into.structure()) {
    // The target's structure drives the copy: a column the source lacks stays blank, and the
    // target's type picks the accessor for both sides.
    if (from.field_index(f.name) < 0) continue;
    switch (f.type) {
      case 'N': into.put(f.name, from.n(f.name)); break;
      case 'D': into.put(f.name, from.d(f.name)); break;
      case 'L': into.put(f.name, from.l(f.name)); break;
      default: into.put(f.name, from.c(f.name));
    }
  }
}

bool book_work_table(std::string_view alias, const std::string& shipped, const std::string& name) {
  std::vector<table::FieldSpec> fields;
  try {
    // Only the structure is taken; the shipped table is released when this block ends, before the
    // work table is created.
    auto model = Table::open(resolve(shipped + ".DBF"), table::OpenMode::Shared);
    if (!model) return false;
    fields = model->structure();
  } catch (const table::TableError&) {
    return false;
  }
  const std::string path = work_path(name + ".DBF");
  try {
    Table::create(path, fields);
  } catch (const table::TableError&) {
    return false;  // open in another session of this workstation
  }
  return db().use(alias, path, table::OpenMode::Exclusive);
}

bool book_start(const std::string& title, std::span<const char* const> advice, const char* report) {
  State& s = st();
  Console& c = con();
  PANTALLA();
  kit::screen_title(title);
  c.say(9, 12, L("               ¡ A D V E R T E N C I A !                  "));
  c.set_colour(s.COLOD);
  c.say(10, 12, std::string(58, ' '));
  int row = 11;
  for (const char* l : advice) c.say(row++, 12, *l ? L(l) : std::string(58, ' '));
  c.set_colour(s.COLOB);
  SINO();
  if (s.OPCION == "N") return false;
  PANTALLA();
  s.FECHA = c.today();
  s.IMPARC = 1;
  s.NOMARC = report;
  return true;
}

bool book_from_master(const std::function<void(Table& master, Table& book)>& fill) {
  const State& s = st();
  const std::string name = "VEKB" + s.MES;
  if (!book_work_table("VEKB", s.HBAL, name)) return false;
  Table& book = db().current();
  book.index_on("HMCODIGO", work_path(name + ".NTX"));
  if (!db().use("HMAE", resolve(s.HMAE + ".DBF"), table::OpenMode::Shared, {resolve(s.HMAE + ".NTX")}))
    return false;
  Table& master = db().current();
  if (!master.lock_file()) return false;
  fill(master, book);
  master.unlock();
  db().close("HMAE");
  db().select("VEKB");
  book.commit();
  return true;
}

bool book_accounts(const std::function<void(Table& master, Table& book)>& more) {
  const bool filled = book_from_master([&more](Table& master, Table& book) {
    // The master was opened last and is the selected table. CUENTAS appends to the selected table,
    // so without this line it would add rows to the master itself.
    db().select("VEKB");
    CUENTAS();
    // CUENTAS leaves the master past its last row, so `more` has to position it before reading.
    if (more) more(master, book);
  });
  if (filled) db().current().go_top();
  return filled;
}

// ---- the page -------------------------------------------------------------------------

void BookPage::say(int row, int col, std::string_view text) {
  st().CL = row;
  // A negative column, which centred gives for text wider than its width, becomes 0.
  out_.line({{.key = "T", .col = std::max(col, 0)}}, {{"T", std::string(text)}}, {.keep = true});
}

void BookPage::amount(int row, int col, const Amount& a, std::string_view picture) {
  say(row, col, transform(a, picture));
}

void BookPage::centred(int row, int width, std::string_view text) {
  // With a width of 80, a text of 31 characters starts at column 24, the half of 49 rounded down.
  say(row, (width - static_cast<int>(text.size())) / 2, text);
}

int BookPage::cancel_rest(int bar_row, int last_row, int last_output_row) {
  // With bar_row 20, last_row 23 and last_output_row 50, the bar fills columns 0 to 79, single
  // asterisks stand at columns 81, 82 and 83 of rows 21 to 23, and 83 is returned. When bar_row
  // equals last_row the loop is skipped and the 48 follow the bar on its own row.
  const int length = last_output_row + 30;
  say(bar_row, 0, std::string(static_cast<size_t>(length), '*'));
  int row = bar_row, col = length;
  while (row < last_row) {
    ++row, ++col;
    say(row, col, "*");
  }
  say(row, col, std::string(48, '*'));
  return col;
}

// ---- destinations -------------------------------------------------------------------------

void book_destination() {
  State& s = st();
  if (s.IMPARC != 3) return;
  output_notice({L("La salida a Excel no está disponible para los libros oficiales."),
                 L("El reporte sale en Pantalla.")});
  s.IMPARC = 2;
  con().set_colour(s.COLOR);
}

bool windows_destination() { return st().IMPARC == 4; }

std::unique_ptr<reports::Sink> book_sink() {
  const State& s = st();
  return reports::make_sink(reports::Destination::Text,
                            {.name = s.NOMARC, .title = s.DETA, .last_line = 1000});
}

bool finish_book(reports::Sink& out) {
  out.eject();
  // The file is closed before the viewer or the printing program reads it; when closing fails,
  // neither is started.
  if (!out.close()) return false;
  const State& s = st();
  if (s.IMPARC == 2) PE(s.CFILE);
  if (s.IMPARC == 4) NODOSIMP(s.CFILE, "80", "SEL");
  return true;
}

}  // namespace vek::ledgers
