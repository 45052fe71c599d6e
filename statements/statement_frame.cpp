// The statement frame: entry dialog, work table and level menu.
#include "statements/statement_frame.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/output/output.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/nit.h"
#include "shell/report_output.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "statements/printers.h"

namespace vek::statements {
namespace {

using table::Table;

// A notice with the acknowledge; the screen comes back as it was.
void notice(const std::vector<std::string>& lines) {
  kit::attention({15, 10, 21, 70}, 16, [&] {
    con().set_colour(st().COLOC);
    int row = 17;
    // The text starts at column 12 and is cut to 57 characters, so it ends at column 68, inside
    // the box edge at 70.
    for (const std::string& l : lines) con().say(row++, 12, l.substr(0, 57));
  });
}

void title(const Module& m) {
  const State& s = st();
  PANTALLA();
  kit::screen_title(L(m.menu_title));
  con().set_colour(s.COLOD);
  con().say(2, 0, std::string(kCols, L("▒")[0]));
  con().set_colour(s.CASEO);
}

// Nothing an earlier report answered is read by this one.
void option_defaults() {
  State& s = st();
  s.CERO = "N";
  s.ALFA = "N";
  s.ORDE = "N";
  s.V_COMPARA = "N";
  s.MEDIOS = 1;
  s.NDEVICE = 0;
}

// A true result makes NATU a precondition: entry_dialog and produce both refuse the statement
// unless it holds a valid convention.
bool uses_sign_convention(const Module& m) {
  return accumulation(m.work.routine).sign != SignRule::None;
}

// entry_dialog asks these before the work table is built, because options() copies ORDE and ALFA
// from the state. report_total asks its own set when the table is already open.
void ask(const Prompts& p) {
  if (p.third_party_data) EXOGENA();
  if (p.memorandum) REPORDE();
  if (p.zero) REPCERO();
  if (p.alphabetical) REPALFA();
}

// The printer's control strings for the destination in force.
void printer_strings() {
  State& s = st();
  const bool printer = s.IMPARC == 1;
  s.L15 = printer ? std::string(output::kCondensed) : " ";
  s.L14 = printer ? std::string(output::kExpanded) : " ";
  s.L71 = printer ? std::string(output::kDoubleOn) : " ";
  s.L72 = printer ? std::string(output::kDoubleOff) : " ";
  // The page heading centres L in 65 columns: 45 underscores start at column 10, the single blank
  // at 32.
  s.L = printer ? std::string(45, '_') : " ";
}

// The annexes' own heading dialog: no output choice. They go where the
// last report of the run went (IMPARC): the printer, or their own file
// ANEXO.TXT, never the file another report left in ARCH.
void annex_heading() {
  State& s = st();
  Console& c = con();
  kit::draw_box({4, 14, 9, 64});
  c.set_colour(s.COLOR);
  s.DETA1 = upper(trim(s.MESNOM)) + " DE " + s.VEKA;
  kit::say_centred(5, s.NOMEMP);
  kit::say_centred(7, s.DETA1);
  c.say(8, 20, "Fecha del Reporte");
  Fields f;
  f.add(6, 16, s.DETA);
  f.add(8, 45, s.FECHA);
  c.read(f);
  // The annex heading centres DETA by its length, so blanks left at the end of the field would
  // push the title to the left.
  s.DETA = trim(s.DETA);
  s.NOMARC = "ANEXO";
  if (s.IMPARC != 1) s.ARCH = s.CFILE = "\\VEKTORA\\VEKTXT\\ANEXO.TXT";
  printer_strings();
  c.set_colour(s.CASEO);
}

void choose_output(const Module& m) {
  State& s = st();
  switch (m.chooser) {
    case Chooser::PrinterScreen: FORMAIA(); break;
    case Chooser::PrinterScreenSheet:
      FORMAEXE();
      if (s.IMPARC == 3 && !m.sheet) {
        notice({L("La salida a Excel de este estado no está disponible."), L("El reporte sale en Pantalla.")});
        // With the destination back at 2, options() no longer asks for Excel and run_report takes
        // the text path. The control strings depend on IMPARC, so they are set again after it
        // changes.
        s.IMPARC = 2;
        printer_strings();
      }
      break;
    case Chooser::Kit: FORMAPS32(); break;
    case Chooser::LastChosen: annex_heading(); break;
  }
}

BuildOptions options() {
  const State& s = st();
  BuildOptions o;
  o.mes = std::stoi(s.MES);
  // A statement whose own work routine has a sign rule was refused earlier if NATU is invalid, so
  // the 0 serves those without such a rule.
  o.natu = valid_sign_convention(s.NATU) ? std::stoi(trim(s.NATU)) : 0;
  o.excel = s.IMPARC == 3 && sink_available(Sink::Excel);
  o.orde = s.ORDE == "S";
  o.alfa = s.ALFA == "S";
  return o;
}

// The entry dialog; false when the statement does not start.
bool entry_dialog(const Module& m) {
  State& s = st();
  title(m);
  // Checked before the first question, so the user answers nothing for a statement that cannot be
  // produced.
  if (uses_sign_convention(m) && !valid_sign_convention(s.NATU)) {
    notice({L("La naturaleza de las cuentas de la empresa vale ") + trim(s.NATU) + ",",
            L("y debe ser 0, 1 o 2 (catálogo de empresas, \"Naturaleza"),
            L("Ctas\"): el estado no se produce.")});
    return false;
  }
  SINO();
  if (s.OPCION == "N") return false;
  NOIMPRIME();
  if (s.OPCION == "N") return false;
  IMPRIMIR();
  // The heading values come before choose_output because the annex dialog offers DETA and FECHA
  // for editing and replaces NOMARC with "ANEXO". Set afterwards, they would overwrite those
  // answers.
  s.FECHA = con().today();
  s.NOMEMP = trim(s.NOMEMP);
  s.DETA = L(m.report_title);
  s.NOMARC = m.file;
  choose_output(m);
  ask(m.prompts);
  PROCESO1();
  if (m.work.shared) con().say(14, 16, "Balance.....");
  return true;
}

// The statement's tables: the work table open as HBAL, and the third
// parties when the statement shows their addresses.
BuildResult open_tables(const Module& m) {
  // comparative_asked reads NDEVICE and V_COMPARA, so the output must be chosen before this call.
  // After a failed build the result goes back at once, without opening the third parties.
  BuildResult r = build_work_table(comparative_asked(m) ? *m.comparative_work : m.work, options());
  if (r.status != BuildStatus::Built || !m.third_parties) return r;
  const State& s = st();
  if (!db().use("HTER", resolve(s.HTER + ".DBF"), table::OpenMode::Shared,
                {resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")})) {
    // The work table is already open here, so both are released and the caller gets the same
    // Locked result as for a busy work table.
    db().close_all();
    return {BuildStatus::Locked, s.BLOQ, 0};
  }
  // The level menu searches db().current(), so the work table has to be the selected one again
  // after HTER is opened.
  db().select("HBAL");
  return r;
}

bool build(const Module& m) {
  const BuildResult r = open_tables(m);
  switch (r.status) {
    case BuildStatus::Built: break;
    case BuildStatus::Locked:
      BLOQUEO();
      db().close_all();
      return false;
    case BuildStatus::Failed:
      // The message is split at 57 characters over two lines, and notice cuts the second at 57 as
      // well: at most 114 characters are shown.
      notice({L("El estado no se produce:"), r.message.substr(0, 57),
              r.message.size() > 57 ? r.message.substr(57) : ""});
      db().close_all();
      return false;
  }
  return true;
}

// ---- the level menu ------------------------------------------------------------------
constexpr int kTop = 11, kLeft = 15, kBottom = 19, kRight = 28;
constexpr int kAreaLeft = 30, kAreaRight = 78;

constexpr kit::Rect kArea{kTop, kAreaLeft, kBottom, kAreaRight};

struct Menu {
  const Module& m;
  std::array<std::string, 6> codes;  // REPNI1..REPNI5, blank at every entry
  explicit Menu(const Module& mod) : m(mod) {
    // Index 0 stays unused so that the index is the level. The blanks give each entry field its
    // width, and a code typed at a level is offered again until the statement is left.
    for (int l = 1; l <= 5; ++l) codes[l] = std::string(level_width(static_cast<Level>(l)), ' ');
  }
};

void draw_menu() {
  const State& s = st();
  kit::draw_box({kTop, kLeft, kBottom, kRight});
  con().set_colour(s.COLOD);
  con().say(kTop, kLeft + 1, std::string(kRight - kLeft - 1, L("▒")[0]));
  con().set_colour(s.CASEO);
}

std::vector<Prompt> menu_prompts(const Module& m) {
  std::vector<Prompt> p;
  int row = kTop + 1;
  for (const std::string& text : level_choices(m.depth)) p.push_back({row++, kLeft + 1, text});
  return p;
}

struct Refusal {
  std::string first, second;
};

// The class check of the typed code; nothing when it passes.
std::optional<Refusal> class_refusal(const Module& m, char c) {
  // A blank is in none of the sets, so an empty code passes the class check and report_level then
  // answers that it does not exist.
  auto in = [c](const char* set) { return std::string_view(set).find(c) != std::string_view::npos; };
  switch (m.check) {
    case ClassCheck::None: break;
    case ClassCheck::Balance:
      // With memorandum_needs_order set, a code of class 8 or 9 is refused while ORDE is not "S"
      // and accepted once it is; without the flag it passes either way.
      if (in("4567") || (m.memorandum_needs_order && st().ORDE != "S" && in("89")))
        return Refusal{"Cuentas de Balance 1,2 y 3", "Cuentas de Orden 8 y 9"};
      break;
    case ClassCheck::BalancePeriods:
      if (in("4567")) return Refusal{"Cuentas de Balance 1,2,3 (8 y 9)", ""};
      break;
    case ClassCheck::Result:
      if (in("12389")) return Refusal{"Cuentas de Resultado 4,5,6 y 7", ""};
      break;
    case ClassCheck::ResultAccounts:
      // Classes 8 and 9 pass here, while Result refuses them.
      if (in("123")) return Refusal{"Ctas de Resultado 4,5,6 y 7", ""};
      break;
  }
  return std::nullopt;
}

// The work row of a title, whatever order the table is in; false when
// there is none.
bool find_title(Table& t, const std::string& digits, Row& out) {
  // The whole 20-character code is compared: "1105" becomes "1105*" and 15 blanks, so neither
  // "110505*" nor a posting row can match.
  const std::string code = padr(digits + "*", 20);
  // A filter still in force could hide the title. The search also moves the current row, which
  // does not matter to run_report, since it sets its own filter and goes to the top.
  t.set_filter(nullptr);
  const bool found = t.locate([&](const Table& r) { return r.c("HMCODIGO") == code; });
  if (found) {
    out.code = code;
    out.name = t.c("HMCUENTA");
  }
  return found;
}

void show_parents(Table& t, const std::string& code, int level) {
  Console& c = con();
  int row = kTop + 1;
  for (int l = 1; l <= level; ++l) {
    Row r;
    // For "110505" at level 4 the prefixes are "1", "11", "1105" and "110505". A prefix without a
    // title row is skipped and leaves no empty line, as the row advances only when something is
    // printed.
    const std::string digits = code.substr(0, level_width(static_cast<Level>(l)));
    if (!find_title(t, digits, r)) continue;
    c.say(row++, kAreaLeft + 1, padr(digits, 8) + " " + trim(r.name).substr(0, 38));
  }
}

bool confirm() {
  CONTINUAR();
  return st().IMP == "S";
}

void report_level(Menu& menu, int level, int choice_row) {
  const Module& m = menu.m;
  Console& c = con();
  kit::Saved area(kArea);
  c.say(choice_row, kAreaLeft, L("Código "));
  // A reference, so what is typed stays in the menu for the next time this level is chosen.
  std::string& code = menu.codes[level];
  Fields f;
  f.add(choice_row, kAreaLeft + 7, code, "@!");
  c.read(f);
  const int width = level_width(static_cast<Level>(level));
  const std::string typed = code.substr(0, width);
  auto refuse = [&](const std::vector<std::string>& lines, int row) {
    for (const std::string& l : lines) c.say(row++, kAreaLeft + 1, L(l));
    MUSI();
  };
  if (auto r = class_refusal(m, typed[0])) return refuse({r->first, r->second}, 17);
  Table& t = db().current();
  Row title_row;
  // A code short of its level's width names no title of that level.
  if (typed.find(' ') != std::string::npos || !find_title(t, typed, title_row)) {
    c.say(choice_row, kAreaLeft + 8 + width, "No existe");
    // With no lines to show, only MUSI is called; the row given is not used.
    return refuse({}, 0);
  }
  c.clear(kTop, kAreaLeft, kBottom, kAreaRight);
  show_parents(t, typed, level);
  if (m.prompts_per_report) {
    // A text comparison, decided by the first digit: "1105" sorts before "8" and gets the
    // question, "8" and "91" do not, and ORDE then keeps the value it had.
    if (typed < "8") REPORDE();
    REPCERO();
    REPALFA();
  }
  // run_report sums the periods held in range(), so they must be asked before it starts.
  if (m.work.range) BGMES();
  if (confirm()) run_report(m, Choice{level, typed});
}

void report_total(Menu& menu) {
  const Module& m = menu.m;
  kit::Saved area(kArea);
  con().say(14, 35, "Imprimir la totalidad del Reporte");
  ask(m.total_prompts);
  if (m.prompts_per_report) {
    REPORDE();
    REPCERO();
    REPALFA();
  }
  if (m.work.range) BGMES();
  // A Choice left at its defaults stands for the total, for which filter_for sets no filter and
  // every row of the table is read.
  if (confirm()) run_report(m, Choice{});
}

// The light bar with Esc its own: 0 on Esc. The routine bound to Esc (the
// screen saver) is released while the bar waits, else Esc never reaches it.
int choose_or_escape(const std::vector<Prompt>& prompts) {
  struct Released {
    // The routine taken off the key is kept here and bound again by the destructor, after the menu
    // has returned its choice or if it throws.
    std::function<void()> bound = con().set_key(key::Esc, {});
    ~Released() { con().set_key(key::Esc, bound); }
  } released;
  return con().menu(prompts);
}

void level_menu(const Module& m) {
  Menu menu(m);
  const std::vector<Prompt> prompts = menu_prompts(m);
  // Choices 1 to depth are levels, then the total, then the way out, so level_choices must return
  // them in that order. The box has seven rows inside, 12 to 18, enough for a depth of 5.
  const int total = m.depth + 1, leave = m.depth + 2;
  for (;;) {
    draw_menu();
    const int k = m.esc_leaves ? choose_or_escape(prompts) : kit::choose(prompts);
    if (k == 0 || k == leave) return;
    // The row of the chosen prompt is passed on so that the code is asked for beside its level.
    if (k == total)
      report_total(menu);
    else
      report_level(menu, k, prompts[k - 1].row);
  }
}

}  // namespace

// open_tables uses this to pick the table to build and run_report to pick the sheet that prints
// it. Its inputs must not change between the two calls, or the sheet would read the wrong table.
bool comparative_asked(const Module& m) {
  const State& s = st();
  return m.comparative_work && m.comparative_sheet && s.NDEVICE == 4 && s.V_COMPARA == "S" &&
         sink_available(Sink::Excel);
}

std::string level_text(const Choice& c) {
  // Each name takes seven characters so that the codes start in the same column: level 3 with
  // "1105" gives "Cuenta 1105".
  static const char* const kNames[] = {"", "Clase  ", "Grupo  ", "Cuenta ", "Subcta ", "Auxilia", "Total  "};
  return c.total() ? kNames[6] : kNames[c.level] + c.code;
}

void run_statement(const Module& m) {
  option_defaults();
  if (entry_dialog(m) && build(m)) level_menu(m);
  // Reached after a refused dialog, a failed build or the end of the menu, so no table stays open
  // for the next statement.
  db().close_all();
}

// Produces a statement without dialogs, by filling in the state they would have set. The text goes
// to why only when the statement is refused before run_report; a false result from the report
// itself leaves it untouched.
bool produce(const Module& m, const Choice& c, const Answers& a, std::string* why) {
  State& s = st();
  auto refuse = [&](const std::string& w) {
    if (why) *why = w;
    db().close_all();
    return false;
  };
  // Comes before the answers are copied, or it would wipe them. It also leaves NDEVICE at 0, so
  // neither a spreadsheet nor the comparative table is chosen here.
  option_defaults();
  if (uses_sign_convention(m) && !valid_sign_convention(s.NATU))
    return refuse("NATU " + s.NATU);
  s.ORDE = a.memorandum ? "S" : "N";
  s.CERO = a.zero ? "S" : "N";
  s.ALFA = a.alphabetical ? "S" : "N";
  s.MEDIOS = a.third_party_data;
  s.IMPARC = 2;
  s.NOMARC = m.file;
  s.ARCH = s.CFILE = "\\VEKTORA\\VEKTXT\\" + s.NOMARC + ".TXT";
  s.DETA = trim(L(m.report_title));
  s.DETA1 = upper(trim(s.MESNOM)) + " DE " + s.VEKA;
  s.FECHA = con().today();
  s.NOMEMP = trim(s.NOMEMP);
  // The same single blanks that printer_strings gives for a destination other than the printer.
  s.L15 = s.L14 = s.L71 = s.L72 = s.L = " ";
  const BuildResult r = open_tables(m);
  if (r.status != BuildStatus::Built) return refuse(r.message);
  const bool done = run_report(m, c, false);
  db().close_all();
  return done;
}

char DIGITO(std::string_view code) {
  State& s = st();
  // Positions 11-20 hold the number: "110505*-   800123456" gives "800123456", padded on the left
  // to 15. A code shorter than 20 characters passes 15 blanks.
  const std::string number = code.size() >= 20 ? std::string(code.substr(10, 10)) : "";
  const char digit = nit_check_digit(padl(trim(number), 15));
  s.FIN = digit - '0';
  s.FINA = std::string(1, digit);
  return digit;
}

namespace {

const char* const kPeriodNames[] = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",    "Julio",
                                    "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre", "Cierre"};

// Blank or non-numeric text gives 0, which fails the range tests in BGMES: "07" is 7, "x7" is 0.
int period_of(const std::string& field) {
  const std::string t = trim(field);
  return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos ? std::stoi(t) : 0;
}

}  // namespace

// One range shared by the dialog, the row reader and the page heading; it keeps its values until
// BGMES is run again.
Range& range() {
  static Range r;
  return r;
}

void BGMES() {
  Range& s = range();
  Console& c = con();
  // The closing period is never part of a range: in period 13 both start at 12.
  const int current = std::clamp(std::stoi(st().MES), 1, 12);
  std::string first = strzero(current, 2), last = first;
  c.say(17, 32, "Periodo Inicial");
  c.say(18, 32, "Periodo Final  ");
  for (;;) {
    Fields f;
    // Only the limits are tested here, as the last period has yet to be entered and may still be
    // lower.
    f.add(17, 50, first, "99").valid([&] { return period_of(first) >= 1 && period_of(first) <= 12; });
    f.add(18, 50, last, "99").valid([&] {
      return period_of(last) >= period_of(first) && period_of(last) <= 12;
    });
    c.read(f);
    // A first period moved past an untouched last one is asked again, the
    // last one starting at the first.
    if (period_of(first) >= 1 && period_of(first) <= period_of(last) && period_of(last) <= 12) break;
    MUSI();
    if (period_of(first) < 1 || period_of(first) > 12) first = strzero(current, 2);
    // With period 5 current, moving the first to "08" and leaving the last at "05" fails the test
    // above; the dialog comes back with "08" in both.
    last = first;
  }
  s.PYGMI = period_of(first);
  s.PYGMF = period_of(last);
  // The names count from 0 and the periods from 1. The break condition keeps both periods within 1
  // to 12, so the index stays inside the array.
  s.PYGMIN = kPeriodNames[s.PYGMI - 1];
  s.PYGMFN = kPeriodNames[s.PYGMF - 1];
  c.say(16, 55, "VER");
  s.SDOSN = kit::ask(17, 55, "Saldo Anterior", {{17, 70, "No"}, {17, 73, "Si"}});
  c.set_colour(st().CASEO);
}

void PYGMES() { BGMES(); }

void EXOGENA() {
  State& s = st();
  s.MEDIOS = 1;
  s.MEDIOS = kit::ask(16, 31, L("Datos Información Exógena"), {{16, 58, "No"}, {16, 61, "Si"}});
  con().set_colour(s.CASEO);
}

}  // namespace vek::statements
