// The output choosers, the device switch, the printer-ready prompt, the
// unbalanced-month refusal, the date in words and the report writer.
#include "shell/report_output.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/kit.h"
#include "shell/output_internal.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/solid_box.h"
#include "shell/state.h"

namespace fs = std::filesystem;

namespace vek {

// ---- messages -------------------------------------------------------------------

void output_notice(const std::vector<std::string>& lines) {
  Console& c = con();
  const State& s = st();
  // Three lines fit the standard box; more make it taller (a long path).
  const int bottom = std::min(22, std::max(14, 11 + static_cast<int>(lines.size())));
  // Text takes rows 11 to bottom - 1: five lines give bottom 16 and rows 11..15. At the limit of
  // 22 eleven lines fit, and the loop below drops the rest.
  ScreenArea under = c.save(10, 10, bottom, 70);
  helpers::shadow_box(10, 10, bottom, 70, s.COLOD, s.COLAB);
  c.set_colour(s.COLOS);
  int row = 11;
  for (const std::string& l : lines)
    if (row < bottom) helpers::say_centred(row++, l.substr(0, 57));
  MUSI();
  c.restore(under);
  helpers::back_to_caseo();
}

// A path in pieces that fit the message box, parted after a "/".
std::vector<std::string> path_lines(const std::string& real_path) {
  constexpr size_t kWidth = 57;
  const std::string p = from_utf8(real_path);
  std::vector<std::string> lines;
  size_t at = 0;
  while (p.size() - at > kWidth) {
    // The search starts at the piece's last column, so a piece that ends in "/" still fits in 57.
    // With no "/" after `at`, the piece is cut hard at 57, which also guarantees that `at`
    // advances.
    size_t cut = p.rfind('/', at + kWidth - 1);
    cut = cut == std::string::npos || cut <= at ? at + kWidth : cut + 1;
    lines.push_back(p.substr(at, cut - at));
    at = cut;
  }
  lines.push_back(p.substr(at));
  return lines;
}

bool open_with_index(std::string_view alias, const std::string& base) {
  try {
    return db().use(alias, resolve(base + ".DBF"), table::OpenMode::Shared, {resolve(base + ".NTX")});
  } catch (const table::TableError&) {
    return false;  // a missing or damaged file refuses the report as a lock does
  }
}

std::string user_printer() {
  std::string p = trim(st().LPT);
  return p.empty() ? "LPT1." : p;
}

// ---- choosers -------------------------------------------------------------------
namespace {

// Indexed by the numeric value of Sink. Both are off until set_sink_available turns them on.
bool sinks[2] = {false, false};

struct Choice {
  int col;
  const char* text;
};

// Sets the type-style strings from IMPARC, so it must run after IMPARC is final. Only destination
// 1, the printer, gets real control codes; the others get a single blank, which keeps the codes
// out of a report file.
void printer_strings() {
  State& s = st();
  const bool printer = s.IMPARC == 1;
  s.L15 = printer ? std::string(output::kCondensed) : " ";
  s.L14 = printer ? std::string(output::kExpanded) : " ";
  s.L71 = printer ? std::string(output::kDoubleOn) : " ";
  s.L72 = printer ? std::string(output::kDoubleOff) : " ";
  s.L = printer ? std::string(45, '_') : " ";
}

// Title and date, then the destinations on row 9; returns the choice.
int choose_output(const std::vector<Choice>& choices, bool report_file) {
  State& s = st();
  Console& c = con();
  // Without report_file, ARCH and CFILE keep what they held.
  if (report_file) s.ARCH = s.CFILE = "\\VEKTORA\\VEKTXT\\" + s.NOMARC + ".TXT";
  helpers::shadow_box(3, 14, 10, 64, s.COLOD, s.COLAB);
  s.DETA1 = upper(trim(s.MESNOM)) + " DE " + s.VEKA;
  const std::string label = "Fecha del Reporte 01/12/74";

  c.set_colour(s.COLOR);
  s.NOMEMP = trim(s.NOMEMP);
  helpers::say_centred(4, s.NOMEMP);
  Fields f;
  f.add(5, 16, s.DETA);
  helpers::say_centred(6, s.DETA1);
  helpers::say_centred(7, label);
  f.add(7, 45, s.FECHA);
  c.read(f);

  // FECHALETRA reads the date from FHEHA, so the date just typed has to be copied there first.
  s.FHEHA = s.FECHA.dmy();
  FECHALETRA();
  s.DETA = trim(s.DETA);
  c.set_colour(s.COLOD);
  c.clear(5, 15, 5, 63);
  c.set_colour(s.COLOR);
  helpers::say_centred(5, s.DETA);

  c.set_colour(s.COLOS);
  std::vector<Prompt> prompts;
  for (const Choice& ch : choices) prompts.push_back({9, static_cast<double>(ch.col), L(ch.text)});
  // The result is the 1-based position in `choices`, so the order of each chooser's list fixes the
  // numbers stored in the state.
  int chosen = helpers::choose(prompts);
  c.set_colour(s.COLOD);
  c.clear(11, 30, 19, 75);
  c.set_colour(s.COLOR);
  return chosen;
}

// Stores the choice in IMPARC, replacing Excel by 2 (Pantalla) when that sink is off. Choices
// start at 1, so an excel_choice of 0 never matches and means the chooser offers no Excel.
void set_destination(int chosen, int excel_choice) {
  State& s = st();
  s.IMPARC = chosen;
  if (chosen == excel_choice && !sink_available(Sink::Excel)) {
    output_notice({L("La salida a Excel no está disponible en este sistema."),
                   L("El reporte sale en Pantalla.")});
    s.IMPARC = 2;
    con().set_colour(s.COLOR);
  }
  // Comes after the fallback, because the strings depend on the final IMPARC.
  printer_strings();
}

}  // namespace

void set_sink_available(Sink sink, bool available) { sinks[static_cast<int>(sink)] = available; }
bool sink_available(Sink sink) { return sinks[static_cast<int>(sink)]; }

void FORMAIA() { set_destination(choose_output({{31, "Impresora"}, {41, "Pantalla"}}, true), 0); }

void FORMAPDF() {
  // The third choice is stored as 3 without a sink check; HPRN1 sends every value other than 1 to
  // the report file.
  set_destination(choose_output({{24, "Impresora"}, {34, "Pantalla"}, {43, "Formato Grafico"}}, true), 0);
}

void FORMAEXE() {
  set_destination(choose_output({{27, "Impresora"}, {37, "Pantalla"}, {46, "Excell"}}, true), 3);
}

void FORMAWIN() {
  set_destination(
      choose_output({{25, "Impresora"}, {35, "Pantalla"}, {44, "Excell"}, {51, "Windows"}}, true), 3);
}

// Records the choice in NDEVICE and leaves IMPARC alone. Choices 1 to 3 need the printing kit and
// 4 needs Excel. When the sink is off only the notice is shown: NDEVICE still holds the choice
// made.
void FORMAPS32() {
  State& s = st();
  s.NDEVICE = choose_output(
      {{19, "Impresora"}, {29, "Previzualizar"}, {43, "Archivo PDF"}, {55, "Excell"}}, false);
  const bool excel = s.NDEVICE == 4;
  if (!sink_available(excel ? Sink::Excel : Sink::PrintingKit)) {
    output_notice({excel ? L("La salida a Excel no está disponible en este sistema.")
                         : L("La impresión gráfica no está disponible en este sistema."),
                   L("El reporte sale en texto.")});
    con().set_colour(s.COLOR);
  }
}

void IMPRCONS() {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOD);
  c.box(9, 6, 21, 72, repl(L("▒")[0], 9));
  kit::say_centred(9, "Consulta Actual");
  kit::say_centred(11, trim(s.CONOPC));
  kit::say_centred(21, "Imprimir");
  c.set_colour(s.COLOS);
  s.IMPEXC = kit::choose({{13, 24, "Matriz"}, {13, 32, L("Laser/Inyección")}, {13, 49, "Excell"}});
  s.VIMP = "N";
  if (s.IMPEXC == 3 && !sink_available(Sink::Excel)) {
    output_notice({L("La salida a Excel no está disponible en este sistema."), L("El reporte sale en texto.")});
    // Unlike the choosers above, the fallback here is 1 (Matriz).
    s.IMPEXC = 1;
  }
  helpers::back_to_caseo();
}

// ---- the device switch --------------------------------------------------------------
namespace {

// The report in progress between HPRN1 and HPRN2.
struct Job {
  // Stays true even when no temporary file could be opened, so a failed start is still a job that
  // HPRN2 has to end.
  bool active = false;
  std::string temp;     // what the device writes
  std::string target;   // the report file it replaces (file destination)
  std::string printer;  // the printer it goes to (printer destination)
};

Job& job() {
  static Job j;
  return j;
}

// The report file's real path, its folder made when missing.
std::string report_target(const std::string& arch) {
  std::string real = output::find_nocase(resolve(arch));
  make_data_folders(fs::path(real).parent_path().string());
  return output::find_nocase(real);
}

}  // namespace

// Starts a report: picks the destination from IMPARC, opens a temporary file for the printer
// device and switches output to it. On failure the device is switched all the same, so the
// report's lines do not land on the screen; the caller gets false and must still call HPRN2 or
// discard_output to get the screen back.
bool HPRN1() {
  State& s = st();
  Console& c = con();
  // A job left open is finished first, or its temporary file would be forgotten.
  if (job().active) HPRN2();
  Job j;
  j.active = true;
  // Starts the line count high: with a ReportWriter limit below 59, the first line() call already
  // prints a heading.
  s.CL = 59;
  if (s.IMPARC == 1) {
    j.printer = user_printer();
    if (!printers().find(j.printer)) {
      output_notice({L("Impresora no configurada: ") + j.printer,
                     L("Vea el archivo de impresoras IMPRESORAS.TXT")});
      j.printer.clear();
    } else {
      // Spooled in this workstation's own folder, handed over whole at HPRN2.
      j.temp = output::make_temp(work_folder(), "IMP");
    }
  } else {
    j.target = report_target(s.ARCH);
    fs::path t(j.target);
    std::string why;
    // Written beside its target under a dotted name, so the old report stays whole until HPRN2
    // moves the finished one over it.
    j.temp = output::make_temp(t.parent_path().string(), "." + t.filename().string() + ".", &why);
    if (j.temp.empty()) output_notice({L("No se puede escribir el reporte"), s.ARCH, why});
  }
  bool ok = !j.temp.empty() && c.set_printer_file(j.temp, false);
  if (!ok) {
    c.close_printer();
    c.set_prc(0, 0);
    if (!j.temp.empty()) ::unlink(j.temp.c_str());
    // An empty temp is how HPRN2 knows that there is nothing to print or move.
    j.temp.clear();
  }
  c.set_device(Device::Printer);
  job() = j;
  return ok;
}

// Ends the job: closes the device, returns output to the screen, then prints the spool file or
// moves the temporary file over the report. True only when that last step succeeded; the temporary
// file is removed on failure.
bool HPRN2() {
  Console& c = con();
  // Has to be read before close_printer, after which the answer would be lost.
  const bool written = c.printer_open();
  c.close_printer();
  c.set_device(Device::Screen);
  Job j = job();
  // The shared job is cleared before printing or showing notices, so an error there cannot leave a
  // finished job marked active.
  job() = Job();
  if (!j.active || j.temp.empty()) return false;
  if (!j.printer.empty()) {
    const bool printed = written && print_file(j.printer, j.temp, trim(st().DETA));
    ::unlink(j.temp.c_str());
    return printed;
  }
  std::string why;
  if (!written || !output::move_over(j.temp, j.target, &why)) {
    ::unlink(j.temp.c_str());
    output_notice({L("No se pudo escribir el reporte"), st().ARCH, why});
    return false;
  }
  return true;
}

// Only the temporary file goes; a report file from an earlier run is left as it was.
void discard_output() {
  Console& c = con();
  c.close_printer();
  c.set_device(Device::Screen);
  if (!job().temp.empty()) ::unlink(job().temp.c_str());
  job() = Job();
}

// ---- prompts and checks ---------------------------------------------------------------

void IMPRIMIR() {
  // No point in asking for paper when the printer is not configured; HPRN1 shows that notice.
  if (!printers().find(user_printer())) return;
  State& s = st();
  Console& c = con();
  s.OP = " ";
  solid_box(9, 12, 13, 68, s.COLOF);
  c.set_colour(s.COLOC);
  const std::string printer = "\x08" + std::string(7, L("█")[0]) + "\x08";
  c.say(10, 58, printer);
  c.say(11, 58, printer);
  c.say(10, 61, "VEK");
  c.say(12, 57, std::string(11, ' '));
  c.say(12, 65, "on");
  c.set_colour(s.COLOF);
  c.say(10, 13, L("Prepare la impresora, verifique que tenga"));
  c.say(11, 13, L("papel y esté en línea (on line).         "));
  c.say(12, 43, "Pulse Enter");
  Fields f;
  f.add(12, 55, s.OP);
  c.read(f);
  c.set_colour(s.COLOA);
  c.clear(9, 12, 13, 68);
  helpers::back_to_caseo();
}

// Refuses the report by setting OPCION to "N", either when the file cannot be opened or when the
// month's debits and credits differ. Otherwise OPCION is left as the caller set it.
void NOIMPRIME() {
  State& s = st();
  if (!open_with_index("HVRF", s.HVRF)) {
    BLOQUEO();
    db().close_all();
    s.OPCION = "N";
    return;
  }
  table::Table& t = db().current();
  if (!t.seek(s.VEKM)) return;
  const Amount debit = t.n("HDEBITO"), credit = t.n("HCREDIT");
  // Compared in whole units: 1000.10 against 1000.40 passes, since both round to 1000, while
  // 1000.40 against 1000.60 is refused as 1000 against 1001.
  if (debit.round(0) != credit.round(0)) {
    Console& c = con();
    kit::Dialog box({17, 18, 22, 60});
    c.set_colour(s.COLOD);
    c.say(18, 21, L("        ! A T E N C I O N ¡          "));
    c.set_colour(s.COLOC);
    c.say(19, 21, std::string(37, ' '));
    c.say(20, 21, " Movimiento descuadrado.             ");
    c.say(21, 21, "      Diferencia $                   ");
    // Shows the unrounded difference, negative when the credits are larger.
    c.say(21, 40, debit - credit, s.DIGS);
    MUSI();
    box.close();
    db().close_all();
    s.OPCION = "N";
    return;
  }
  db().close_all();
}

// Builds the short and long date texts from FHEHA. Day 5 of 2026 gives the first three letters of
// the month + ".05/2026" in HEHA, and the full month + " 05 del 2026" in HEHA1. An empty date
// blanks both.
void FECHALETRA() {
  State& s = st();
  const Date d = Date::parse_dmy(s.FHEHA);
  if (d.empty()) {
    s.HEHA = s.HEHA1 = "";
    return;
  }
  const std::string month = month_name(d.month());
  const std::string day = strzero(d.day(), 2), year = std::to_string(d.year());
  s.HEHA = month.substr(0, 3) + "." + day + "/" + year;
  s.HEHA1 = month + " " + day + " del " + year;
}

// ---- raw printing -----------------------------------------------------------------------

bool WRITESTREAM(const std::string& file, std::string_view text) {
  // Binary mode keeps the bytes as given, including the "\r\n" line ends.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing before the test lets an error in the final flush count; a file that never opened fails
  // the same test.
  out.close();
  return !out.fail();
}

void PRINTDOSFORWIN() {
  std::string rule;
  // Twenty pairs make 40 columns, the width of the padded lines below.
  for (int i = 0; i < 20; ++i) rule += "*-";
  std::string page;
  for (const std::string& line :
       {std::string("Esta es la primera linea del texto"), rule, std::string("!LETRAS GRANDES!"),
        std::string("Esta es otra linea de texto..."), padl("Izquierza", 40),
        padc("CENTRALIZADO", 40), padr("Derecha", 40), padc("< Linea Final >", 40, '-')})
    page += line + "\r\n";
  const std::string file = output::make_temp(work_folder(), "texto.prn.");
  if (file.empty() || !WRITESTREAM(file, page)) {
    output_notice({L("No se pudo escribir el texto de prueba")});
  } else {
    (void)print_file(user_printer(), file, "Impresion En Formato DOS desde Windows");  // says why itself
  }
  // Removed whether or not it was printed.
  if (!file.empty()) ::unlink(file.c_str());
}

namespace {
const RoutineRegistrar reg_print("PRINTDOSFORWIN", PRINTDOSFORWIN);
// The menu table's routine field holds 12 characters: its rows name the
// routine by what the field keeps.
const RoutineRegistrar reg_print_menu("PRINTDOSFORW", PRINTDOSFORWIN);
}  // namespace

// ---- the report writer ---------------------------------------------------------------------

ReportWriter::ReportWriter(int limit, Heading heading, char cancel_key)
    : limit_(limit), heading_(std::move(heading)), cancel_key_(cancel_key) {}

ReportWriter::~ReportWriter() {
  if (!open_) return;
  // Left open by an error on its way up: nothing may wait for a key here.
  if (std::uncaught_exceptions() > 0) {
    discard_output();
    return;
  }
  // An exception leaving a destructor would end the program, so it is caught here and the output
  // dropped.
  try {
    (void)finish();
  } catch (...) {
    discard_output();
  }
}

bool ReportWriter::start() {
  // Set before HPRN1 and whatever it answers, because HPRN1 switches the device even on failure
  // and finish() must switch it back.
  open_ = true;
  cancelled_ = false;
  return HPRN1();
}

// Meant to be polled while the report runs. Once cancelled it keeps answering true without reading
// another key.
bool ReportWriter::cancelled() {
  if (cancelled_) return true;
  if (!cancel_key_pressed()) return false;
  cancel();
  return true;
}

bool ReportWriter::cancel_key_pressed() {
  const int k = con().poll_key();
  // The range test keeps codes that do not fit one character from being cut down to a false match.
  // The typed key is raised to upper case, so a letter in cancel_key_ must be upper case: 'c'
  // typed matches 'C'.
  return k > 0 && k <= 255 && upper(std::string(1, static_cast<char>(k)))[0] == cancel_key_;
}

void ReportWriter::cancel() {
  if (cancelled_) return;
  // Must be written before finish(), while output still goes to the report.
  con().say(st().CL + 2, cancel_col_, L("▄▀▄▀▄ REPORTE CANCELADO ▄▀▄▀▄"));
  con().eject();
  cancelled_ = true;
  (void)finish();  // a cancelled report's file is kept as it stands
}

void ReportWriter::line() {
  // With a limit of 55, a CL of 55 still prints and 56 calls for a heading. Nothing here lowers
  // CL, so the heading callback has to, or each later line would print a heading again.
  if (st().CL > limit_) heading();
}

void ReportWriter::heading() {
  if (heading_) heading_(*this);
  // Counted after the callback, which therefore sees the value before this page is added.
  ++page_;
}

bool ReportWriter::finish() {
  if (!open_) return false;
  // Cleared first, so a second call, or the destructor after an error in HPRN2, does not end the
  // job twice.
  open_ = false;
  return HPRN2();
}

// Restores IMPARC when the scope ends, also by an exception. The strings from printer_strings are
// not put back with it.
ImparcGuard::ImparcGuard() : saved_(st().IMPARC) {}
ImparcGuard::~ImparcGuard() { st().IMPARC = saved_; }

}  // namespace vek
