// The query family's common run: the tables, the browse and its keys, the
// standard print dialog.
#include "ledgers/query.h"

#include <string>
#include <utility>

#include "entry/frame.h"
#include "entry/query_display.h"
#include "ledgers/line_window.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/datocons.h"
#include "shell/helpers.h"
#include "reports/consimpre.h"
#include "shell/report_output.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::ledgers {
namespace {

// Opens the tables the movement queries read and runs the browse they share. The query's table
// must be selected before browse, which ties the keys to the functions held in the Query. apply
// sets a filter on the table itself, and its description travels in CONOPC to row 24 and the print
// dialog.
struct Open {
  const char* alias;
  const std::string* data;
  std::vector<const std::string*> indexes;
};

// Row 24 from column 43: the description of the filter in force.
void show_description() {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOB);
  // Blanked first so that a shorter description leaves no tail of the last one; the 26 characters
  // end at column 68, just before the line counter.
  c.say(24, 43, std::string(26, ' '));
  c.say(24, 43, s.CONOPC.substr(0, 26));
  c.set_colour(s.CASEO);
}

// A box filled with the shade, the screen under it given back when it goes.
class ShadedBox {
 public:
  // The member under_ is built before this body runs, so the screen is saved before the shade
  // covers it.
  explicit ShadedBox(const kit::Rect& r) : under_(r) {
    Console& c = con();
    c.set_colour(st().COLOD);
    c.box(r.top, r.left, r.bottom, r.right, repl(L("▒")[0], 9));
  }

 private:
  kit::Saved under_;
};

}  // namespace

// A field test wins over `keep` when both are given. Scope and range are set even when empty,
// which lifts those of the filter before.
void apply(table::Table& t, const Filter& f) {
  if (f.field)
    t.set_field_filter(*f.field);
  else
    t.set_filter(f.keep);
  t.set_scope(f.scope);
  t.set_record_range(f.first, f.last);
  st().CONOPC = f.description;
}

Filter no_filter(std::string description) { return {{}, 0, 0, {}, std::move(description)}; }

bool go_on(int row, int col) {
  con().set_colour(st().COLOD);
  return kit::ask(row, col, "Continuar ", {{row, col + 10.0, "Si"}, {row, col + 13.0, "No"}}) == 1;
}

void read_month_totals() {
  State& s = st();
  // Cleared first, so a period without a row does not keep the totals read earlier.
  s.DEBITOS = Amount();
  s.CREDITO = Amount();
  entry::read_month_totals();
}

bool open_query_tables() {
  const State& s = st();
  const Open tables[] = {
      {"HMAE", &s.HMAE, {&s.HMAE}},
      {"HTER", &s.HTER, {&s.HTE1, &s.HTE2}},
      {"HCTO", &s.HCTO, {&s.HCTO}},
      {"HMOV", &s.HMOV, {&s.HMOV}},
      {"HVRF", &s.HVRF, {&s.HVRF}},
      {"HCPD", &s.HCPD, {&s.HCPD}},
      {"HNUM", &s.HNUM, {}},
      {"HCOU", &s.HCOU, {}},
  };
  for (const Open& t : tables) {
    std::vector<std::string> indexes;
    for (const std::string* i : t.indexes) indexes.push_back(resolve(*i + ".NTX"));
    if (!db().use(t.alias, resolve(*t.data + ".DBF"), table::OpenMode::Shared, indexes)) {
      // One refusal also closes the tables already opened, so the query is not left with part of
      // the set.
      BLOQUEO();
      db().close_all();
      return false;
    }
  }
  db().at("HTER").set_order(1);
  return true;
}

void browse(const Query& q) {
  const std::string alias = db().current_alias();
  table::Table& t = db().current();
  kit::TableRows rows(t);
  kit::Browse b(rows, kit::kPage19);
  b.columns = entry::query_columns();
  b.markers = q.markers;
  b.on_cursor = [&q](const kit::RowSource& r) {
    kit::line_third_party(r);
    q.counter(r);
  };
  // Every command runs with the browsed table selected.
  auto command = [alias](std::function<kit::After()> fn) {
    return [alias, fn = std::move(fn)] {
      db().select(alias);
      const kit::After after = fn();
      db().select(alias);
      return after;
    };
  };
  b.keys[key::F2] = command([&q] {
    line_details(q.details);
    return kit::After::Redraw;
  });
  b.keys[key::F3] = command([&q] {
    q.print();
    return kit::After::Return;
  });
  b.keys[key::F7] = command([&q, &t] {
    // apply leaves the position alone, so go_top is what brings the cursor to a line the new
    // filter keeps.
    if (q.filter(t)) t.go_top();
    show_description();
    return kit::After::Redraw;
  });
  b.keys[key::F10] = command([] {
    CUADRE();
    db().commit_all();
    return kit::After::Leave;
  });
  q.titles();
  show_description();
  b.run();
}

void print_dialog(const std::function<void()>& between, const std::function<void()>& listing) {
  const State& s = st();
  Console& c = con();
  bool yes;
  {
    // The box lives only in this block, so the screen under it is back before the listing starts.
    ShadedBox box({8, 22, 17, 56});
    kit::say_centred(17, "Imprimir");
    kit::say_centred(9, "Consulta Actual");
    kit::say_centred(11, s.CONOPC);
    if (between) between();
    c.set_colour(s.COLOD);
    yes = kit::ask(13, 30, "Desea Imprimir", {{13, 45, "Si"}, {13, 48, "No"}}) == 1;
  }
  if (!yes) return;
  if (listing) {
    listing();
  } else {
    CONSIMPRE();
  }
}

}  // namespace vek::ledgers

namespace vek {

// The result is dropped, so after a refusal a caller can tell only from the tables being closed.
void MVTOCONS() { (void)ledgers::open_query_tables(); }

}  // namespace vek
