/*
 * Prints the budget against its execution from a work copy. run_execution_report copies the wanted
 * rows to PRES, closes the budget and loops on the menu; each confirmed choice goes through
 * print_execution to an ExecutionPrinter, which walks the rows and sends them to a text sink. The
 * sink calls back to heading for its pages, so the title fields are shared between the row loop
 * and the heading, and must be set before the line that may open a page.
 */
#include "costbudget/budget_execution.h"

#include "catalog/catalogue_screen.h"
#include "costbudget/budget_concepts.h"
#include "costbudget/budget_screen.h"
#include "platform/console/console.h"
#include "reports/report.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/vekedi.h"

namespace vek::costbudget {
namespace {

using reports::Column;
using reports::Layout;
using reports::Row;


// Where a member prints: its amounts' columns and the name's.
struct Columns {
  int amounts[4];
  int name;
};
// The detailed member moves everything 8 columns right to make room for the third party at 10 to
// 19. In both, the 35-character name and a blank end just before the first amount (13+35+1 = 49,
// 21+35+1 = 57), and amounts stand 19 apart: 18 wide and a blank.
Columns columns_of(const ExecutionReport& r) {
  return r.detailed ? Columns{{57, 76, 95, 114}, 21} : Columns{{49, 68, 87, 106}, 13};
}

// The order ties these keys to Columns::amounts and to the titles in heading, which are read by
// the same index.
const char* const kAmountKeys[] = {"ANUAL", "MENSUAL", "EJECUTADO", "DIFERENCIAS"};

Layout row_layout(const ExecutionReport& r) {
  const Columns c = columns_of(r);
  const std::string& pic = st().DIGS;
  Layout l{{.key = "ON", .col = 0}, {.key = "CODE", .col = 1}, {.key = "THIRD", .col = 10},
           {.key = "NAME", .col = c.name}};
  for (int i = 0; i < 4; ++i) l.push_back({.key = kAmountKeys[i], .col = c.amounts[i], .width = 18, .picture = pic});
  // Must stay the last entry, because heading moves it through l.back().
  l.push_back({.key = "OFF", .col = 120});
  return l;
}

// The code as the report prints it by level: "1", "12", "12 05",
// "12 05 10".
std::string shown_code(std::string_view c, int level) {
  const std::string s = padr(c, 6);
  switch (level) {
    case 1: return s.substr(0, 1);
    case 2: return s.substr(0, 2);
    case 3: return s.substr(0, 2) + " " + s.substr(2, 2);
    default: return s.substr(0, 2) + " " + s.substr(2, 2) + " " + s.substr(4, 2);
  }
}

void set_figures(Row& row, const ExecutionFigures& f, bool difference) {
  row.set("ANUAL", f.annual).set("MENSUAL", f.monthly).set("EJECUTADO", f.executed);
  if (difference) row.set("DIFERENCIAS", f.difference);
}

// One report's run: the page heading's title line and the rows.
class ExecutionPrinter {
 public:
  ExecutionPrinter(const ExecutionReport& r, const LevelChoice& choice, int months)
      : r_(r), choice_(choice), months_(months), layout_(row_layout(r)) {}

  bool print(table::Table& rows) {
    State& s = st();
    const reports::Report report{.name = "PRES", .title = r_.title,
                                 .heading = [this](int page) { heading(page); }, .last_line = 58};
    auto out = reports::make_sink(reports::Destination::Text, report);
    if (!out->open()) return false;
    bool first = true;
    for (rows.go_top(); !rows.eof(); rows.skip()) {
      const std::string c = rows.c("HPCODIGO");
      if (c.compare(0, 6, kUnmatched) == 0 || !in_choice(choice_, c)) continue;
      const RowKind kind = row_kind(c);
      if (kind == RowKind::Other || (kind == RowKind::Execution && !r_.detailed)) continue;
      if (out->cancelled()) return false;
      if (first) {
        // The first row is the first page's title line, in the heading.
        first = false;
        // heading reads these three when page 1 opens, so they are filled before any line is sent.
        title_name_ = rtrim(rows.c("HPNOMBRE"));
        title_code_ = c.substr(0, 1);
        title_figures_ = figures(rows);
        continue;
      }
      print_row(*out, rows, kind);
    }
    // The closing rule is printed even when no row matched the choice.
    const Columns cols = columns_of(r_);
    Layout dashes;
    Row d;
    for (int i = 0; i < 4; ++i) {
      dashes.push_back({.key = kAmountKeys[i], .col = cols.amounts[i]});
      d.set(kAmountKeys[i], std::string(18, '-'));
    }
    out->skip(1);
    out->line(dashes, d);
    if (!to_printer() && !r_.detailed) out->line({{.key = "FILE", .col = 0}}, {{"FILE", "Archivo:" + s.CFILE}});
    // The general report ejects at either destination, the detailed one only on the printer.
    if (!r_.detailed || to_printer()) out->eject();
    if (!out->close()) return false;
    if (!to_printer()) PE(s.CFILE);
    return true;
  }

 private:
  ExecutionFigures figures(const table::Table& t) const {
    return execution_figures(t.n("HPPRESUP"), t.n("HPEJECUT"), months_);
  }

  void heading(int page) {
    State& s = st();
    Console& c = con();
    const Columns cols = columns_of(r_);
    heading_titles("");
    c.say(4, 1, "Reporte ");
    c.say(4, 10, s.FECHA.dmy());
    c.say(4, 40, level_text(choice_, r_.detailed));
    c.say(4, 125, L("Pág ") + transform(static_cast<int64_t>(page), "9999"));
    const char* const titles[] = {"      ANUAL      ", "     MENSUAL     ", "    EJECUTADO    ", "   DIFERENCIAS   "};
    if (r_.detailed) {
      c.say(5, 1, " NIVEL    NIT/CED  ");
      c.say(5, 29, "C O N C E P T O");
    } else {
      c.say(5, 1, "N I V E L  ");
      c.say(5, 21, "C O N C E P T O");
    }
    for (int i = 0; i < 4; ++i) c.say(5, cols.amounts[i], titles[i]);
    if (r_.detailed) {
      c.say(6, 1, "-------- ----------");
      c.say(6, 21, std::string(35, '-'));
    } else {
      c.say(6, 1, std::string(11, '-'));
      c.say(6, 13, std::string(35, '-'));
    }
    for (int col : cols.amounts) c.say(6, col, std::string(18, '-'));
    s.CL = 7;
    const bool first_page = page == 1;
    if (first_page || !r_.detailed) {
      Row title;
      title.set("ON", printer_code(s.L71)).set("CODE", title_code_).set("NAME", title_name_.substr(0, 35));
      if (first_page) set_figures(title, title_figures_, true);
      Layout l = layout_;
      l.back().col = 110;
      title.set("OFF", printer_code(s.L72));
      // A key the row does not hold, or holds empty, writes nothing, which keeps the amount
      // columns blank on later pages.
      for (const Column& col : l)
        if (const reports::Value* v = title.get(col.key); v && !std::holds_alternative<std::monostate>(*v))
          c.say(7, col.col, reports::shown(col, *v));
    }
    s.CL = 8;
  }

  void print_row(reports::Sink& out, const table::Table& t, RowKind kind) {
    const State& s = st();
    const std::string c = t.c("HPCODIGO");
    const std::string name = rtrim(t.c("HPNOMBRE")).substr(0, 35);
    const ExecutionFigures f = figures(t);
    Row row;
    // Execution rows carry no strike codes, take their third party from positions 11 to 20 and
    // leave DIFERENCIAS unset.
    if (kind == RowKind::Execution) {
      row.set("CODE", shown_code(c, 4)).set("THIRD", c.substr(10, 10)).set("NAME", name);
      set_figures(row, f, false);
      out.line(layout_, row);
      return;
    }
    const int level = concept_level(kind);
    // Updated before anything is sent: if this row opens a page, the heading must already name the
    // new level 1 concept and not the one before.
    if (level == 1) title_name_ = rtrim(t.c("HPNOMBRE")), title_code_ = c.substr(0, 1);
    // In the general report levels 1 to 3 get the printer codes and level 4 is plain; in the
    // detailed one every concept gets them, which sets it off from its execution rows.
    const bool strike = level < 4 || r_.detailed;
    row.set("CODE", shown_code(c, level)).set("NAME", name);
    if (strike) row.set("ON", printer_code(s.L71)).set("OFF", printer_code(s.L72));
    set_figures(row, f, true);
    // The blank line goes through the page check as a line would: a skip
    // made before a new page is lost to its heading, and the row would
    // then stand right under the title line.
    const bool blank_before = level < 4 || r_.detailed;
    if (blank_before) out.line({}, Row{});
    out.line(layout_, row);
    if (r_.detailed && level == 1) out.skip(1);
  }

  // Held by reference, so the report must outlive the printer; general_report and detailed_report
  // return statics.
  const ExecutionReport& r_;
  LevelChoice choice_;
  int months_;
  Layout layout_;
  std::string title_name_, title_code_;
  ExecutionFigures title_figures_;
};

// The position in this list is what counts: the first four are levels 1 to 4, and the sixth ends
// the loop in run_execution_report.
const char* const kMenuChoices[] = {"A. Nivel 1  ", "B. Nivel 2  ", "C. Nivel 3  ",
                                    "D. Nivel 4  ", "E. Total    ", "S. Salir    "};

// The names of a chosen concept's chain at column 31.
void show_chain(table::Table& rows, const LevelChoice& choice) {
  const State& s = st();
  con().set_colour(s.COLOA);
  for (int level = 1; level <= choice.level; ++level) {
    // A level with no concept writes nothing on its screen line (13 to 16), and the search goes on
    // to the next.
    if (!rows.seek_exact(concept_key(choice.code.substr(0, static_cast<size_t>(level_width(level)))))) continue;
    con().say(12 + level, 31, rtrim(rows.c("HPNOMBRE")).substr(0, 40));
  }
}

// "# Meses" until it is 1 to 12.
int ask_months(int months) {
  for (;;) {
    // Started again from the caller's value on each turn, so a refused 0 or 13 does not stay in
    // the field.
    Amount m = Amount::of(months);
    kit::Form f;
    f.number(17, 31, "# Meses", 39, m, "99");
    f.read();
    if (m.whole() >= 1 && m.whole() <= 12) return static_cast<int>(m.whole());
    MALO();
  }
}

}  // namespace

ExecutionFigures execution_figures(const Amount& budgeted, const Amount& executed, int months) {
  const Amount twelve = Amount::of(12);
  const Amount scaled = budgeted * Amount::of(months);  // exact: months / 12 applied once, below
  ExecutionFigures f;
  f.annual = budgeted;
  f.executed = executed;
  f.monthly = scaled.div(twelve, 2);
  f.difference = (scaled - executed * twelve).div(twelve, 2);
  return f;
}

const ExecutionReport& general_report() {
  static const ExecutionReport r{false, "EJECUCION PRESUPUESTAL"};
  return r;
}
const ExecutionReport& detailed_report() {
  static const ExecutionReport r{true, "EJECUCION PRESUPUESTAL DETALLADO"};
  return r;
}

bool print_execution(const ExecutionReport& r, const LevelChoice& choice, int months) {
  table::Table& rows = db().at("PRES");
  rows.set_filter(nullptr);
  // The walk needs code order, where a parent comes before its children, as "*" sorts before
  // digits ("11*" before "1105*"), and a concept before its execution rows, as a blank sorts
  // before "-".
  rows.set_order(1);
  ExecutionPrinter p(r, choice, months);
  return p.print(rows);
}

void run_execution_report(const ExecutionReport& r) {
  State& s = st();
  if (!kit::opening("REPORTE PRESUPUESTO GENERAL ")) return;
  int months = 1;
  s.FECHA = con().today();
  s.DETA = r.title;
  s.NOMARC = "PRES";
  FORMAIA();
  PROCESO1();
  if (!open_budget()) return;
  // The general report copies concepts only; the detailed one also takes execution rows, among
  // them the ZZZZZZ rows that print passes over.
  const bool built = budget_work_table("PRES", "VEKPRES", [&r](const table::Table& t) {
    const RowKind k = row_kind(t.c("HPCODIGO"));
    return r.detailed ? k != RowKind::Other : concept_level(k) > 0;
  });
  // The budget is needed only for the copy, so it is not kept open while the menu waits.
  db().close("HPRE");
  if (!built) {
    db().close_all();
    return;
  }
  table::Table& rows = db().at("PRES");
  std::vector<Prompt> menu;
  for (int i = 0; i < 6; ++i) menu.push_back({12 + i, 16, kMenuChoices[i]});
  for (;;) {
    kit::clear({11, 15, 18, 28}, s.COLOD);
    con().set_colour(s.COLOD);
    con().say(11, 14, L("▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓"));
    con().set_colour(s.COLOV);
    const int chosen = kit::choose(menu);
    if (chosen == 6) break;
    // Choices 1 to 4 are the level itself. months lives outside the loop, so the number last
    // accepted is offered again.
    LevelChoice choice{chosen, ""};
    kit::Saved area({11, 30, 19, 78});
    kit::clear({11, 30, 19, 75}, s.COLOA);
    if (choice.total()) {
      months = ask_months(months);
      con().set_colour(s.COLOA);
      con().say(14, 35, "Imprimir la totalidad del Reporte");
    } else {
      if (!ask_level_code(rows, choice)) continue;
      show_chain(rows, choice);
    }
    CONTINUAR();
    if (s.IMP != "S") continue;
    kit::Saved screen({0, 0, 24, 79});
    print_execution(r, choice, months);
  }
  db().close_all();
}

}  // namespace vek::costbudget
