// VEKBAKUP's start-up, its main screen and menu, the about box and help.
#include "backup/vekbakup.h"

#include <filesystem>
#include <fstream>

#include "backup/file_list.h"
#include "backup/restore.h"
#include "backup/screens_internal.h"
#include "platform/console/console.h"
#include "platform/output/output.h"
#include "platform/text/text.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "shell/vekedi.h"

namespace vek::backup {
namespace {

// PANTALLA puts the bar's prompts on this row and background() writes their captions on the row
// below, so both move together.
constexpr int kButtonRow = 4;

// What F1 shows, in the text viewer.
constexpr const char* kHelp =
    "VEKBAKUP - COPIAS DE SEGURIDAD DE VEKTORA\n"
    "\n"
    "Copias      Empaca los archivos del año elegido de la empresa en un\n"
    "            archivo ZIP (H + empresa + ANO + año + .ZIP). Mientras se\n"
    "            copia nadie puede grabar en ese año: la copia es una foto\n"
    "            completa de los libros.\n"
    "\n"
    "Restaurar   Pone los archivos de una copia en lugar de los del año.\n"
    "            Antes guarda los archivos actuales en la carpeta RESPALDO\n"
    "            de la empresa (ARCH0001.ZIP, ARCH0002.ZIP, ...). Solo acepta\n"
    "            copias de la misma empresa y año; si algo falla, los libros\n"
    "            quedan como estaban. Nadie debe estar trabajando en ese año.\n"
    "\n"
    "Menú        Copiar, restaurar, cambiar de año y salir.\n"
    "\n"
    "Teclas: flechas para moverse, Enter para aceptar, Esc para volver,\n"
    "F1 esta ayuda.\n";

// Rutas() assigns a new value into this one object, so references handed out by publica() stay
// valid across a reset.
Publica& settings() {
  static Publica p;
  return p;
}

// Leaves COLOA as the current colour; a caller that draws afterwards sets its own first.
void message_bar(std::string_view text) {
  Console& c = con();
  c.set_colour(st().COLOA);
  c.clear(24, 0, 24, kCols - 1);
  c.say(24, 1, text);
}

// Paints rows 1 to 23 and, through message_bar, row 24; row 0 is left to title_bar(), so the two
// are called as a pair.
void background() {
  Console& c = con();
  c.set_colour(st().COLOB);
  c.clear(1, 0, 23, kCols - 1);
  c.set_colour(st().COLOC);
  // L() yields one byte per character, so [0] is the whole shading character and mark.size() below
  // is a width in columns. The shading goes first because the mark is written over it on row 14.
  for (int r = 7; r <= 22; ++r) c.say(r, 0, repl(L("░")[0], kCols));
  c.set_colour(st().COLOB);
  std::string mark = L("  VEKTORA  -  COPIAS DE SEGURIDAD  ");
  c.say(14, (kCols - static_cast<int>(mark.size())) / 2, mark);
  c.say(2, 0, repl(L("─")[0], kCols));
  c.say(kButtonRow + 1, 2, "Hacer copias de respaldo");
  c.say(kButtonRow + 1, 27, "Restaurar los Datos a su Computador");
  c.say(kButtonRow + 1, 63, "Salir del Programa");
  message_bar(L("Entorno Principal Aplicación"));
}

bool leave_asked() {
  return ask_yes_no({L("Seleccione una Opción"), "", L("¿Desea Salir?")}, true);
}

}  // namespace

Publica& publica() { return settings(); }

// Wipes the chosen company, year and year list as well, so it has to run before any choice is
// made. The colours and captions start empty and are filled again after the wipe.
void Rutas(bool from_vektora) {
  Publica& p = settings();
  p = Publica{};
  p.from_vektora = from_vektora;
  p.Colores();
  p.Mensajes();
}

// Built afresh from the settings on each call, so it follows a change of year. Company "01" gives
// the folder \VEKTORA\VEK01\.
catalog::YearSet chosen_set() {
  const Publica& p = publica();
  return {p.CODEMP, p.ANO, p.DIRARCEMP + p.CODEMP + "\\"};
}

std::string company_dir() { return output::find_nocase(resolve(chosen_set().folder)); }

std::string proposed_archive() {
  const Publica& p = publica();
  std::string folder;
  if (p.from_vektora) {
    // Trailing slashes are dropped because the return adds its own; the size test keeps a lone "/"
    // from becoming empty.
    folder = output::find_nocase(resolve(p.DIRDBF));
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  } else {
    std::error_code ec;
    folder = std::filesystem::current_path(ec).string();
  }
  return folder + "/" + archive_name(p.CODEMP, p.ANO);
}

void title_bar() {
  Console& c = con();
  const Publica& p = publica();
  std::string title = "VEKTORA ";
  // Until both a company and a year are chosen (year 0 means none) only the product's name is
  // shown. NOMEMP is already CP850, so it does not pass through L().
  if (!p.CODEMP.empty() && p.year)
    title = "VEKTORA -Copias EMPRESA->" + trim(p.NOMEMP) + L("- año: ") + std::to_string(p.year);
  c.set_colour(st().COLOS);
  c.clear(0, 0, 0, kCols - 1);
  c.say(0, 1, title);
}

void about_box() { message({"VEKTORA", "", "Copias de Seguridad"}); }

void help() {
  std::string copy = work_path("VEKBAKUP.TXT");
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
  // closed before view_file opens it.
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << L(kHelp);
  view_file(copy, "AYUDA");
}

int MENUDW() {
  Console& c = con();
  const State& s = st();
  kit::Dialog box({1, 1, 8, 32});
  c.set_colour(s.COLOD);
  c.say(6, 2, repl(L("─")[0], 30));
  c.set_colour(s.COLOD + ",N/W");
  int k = c.menu({{2, 2, L("Copiar Datos Contables      ")},
                  {3, 2, L("Restaurar Datos Contables   ")},
                  {4, 2, L("Cambiar Periodo             ")},
                  {7, 2, L("Salida                      ")}});
  // The box is closed before returning, so the chosen action draws on the main screen and not over
  // the menu.
  box.close();
  c.set_colour(s.CASEO);
  if (k == 4) message_bar("Salir Programa");
  return k;
}

void PANTALLA() {
  Console& c = con();
  const State& s = st();
  int start = 1;
  for (;;) {
    title_bar();
    background();
    c.set_colour(s.COLOB + ",N/W");
    // The order here fixes the numbers in the switch: 1 Copias, 2 Restaurar, 3 Salir, 4 the
    // pull-down menu, 5 the about box, 6 Salida. 3, 6 and Esc (0) share the default case.
    const std::vector<Prompt> bar{
        {kButtonRow, 10, " Copias "},         {kButtonRow, 39, " Restaurar "},
        {kButtonRow, 68, " Salir "},          {1, 1, " COPIAS DE SEGURIDAD - VEKTORA DOS "},
        {1, 38, L(" Acerca de... ")},          {1, 54, " Salida "},
    };
    int k = c.menu(bar, start);
    // Keeps the highlight on the last choice: after Restaurar (2), an Esc followed by "no" comes
    // back to 2.
    start = k > 0 ? k : start;
    switch (k) {
      case 1: ZIPDATOS(); break;
      case 2: UNZIPDATOS(); break;
      case 4:
        switch (MENUDW()) {
          case 1: ZIPDATOS(); break;
          case 2: UNZIPDATOS(); break;
          case 3: PERIODO(); break;
          case 4:
            if (leave_asked()) return;
            break;
          default: break;
        }
        break;
      case 5: about_box(); break;
      default:  // Salir, Salida, Esc
        if (leave_asked()) return;
    }
  }
}

bool parse_arguments(const std::vector<std::string>& args, Start& start, std::string& error) {
  // Clears from_vektora too, so a caller sets that flag after parsing, not before.
  start = Start{};
  if (args.empty()) return true;
  const std::string& mode = args[0];
  // The count must match exactly: -RP with an archive, or -DO without one, falls through to the
  // usage line.
  if ((mode == "-RP" && args.size() == 3) || (mode == "-DO" && args.size() == 4)) {
    start.mode = mode == "-RP" ? Start::Mode::Backup : Start::Mode::Restore;
    start.company = args[1];
    start.year = args[2];
    // Checked here because chosen_set() later joins the code into a folder path.
    if (!valid_company(start.company)) {
      error = "empresa no valida: dos letras mayusculas o digitos";
      return false;
    }
    if (!valid_year(start.year)) {
      error = "año no valido: dos digitos";
      return false;
    }
    if (start.mode == Start::Mode::Restore) {
      start.archive = args[3];
      if (start.archive.empty()) {
        error = "falta el archivo a restaurar";
        return false;
      }
    }
    return true;
  }
  error = "uso: vekbakup [-RP EMPRESA AÑO | -DO EMPRESA AÑO ARCHIVO]";
  return false;
}

int VEKBAKUP(const Start& start) {
  Console& c = con();
  reset_state();
  reset_db();
  State& s = st();
  s.CASEO = s.COLOASEO = "W/N";
  c.set_colour(s.CASEO);
  c.clear_screen();
  c.set_key(key::F1, help);
  Rutas(start.from_vektora);
  Publica& p = publica();
  title_bar();
  background();

  if (start.mode == Start::Mode::Alone) {
    if (!USUA()) return 0;
  } else {
    if (!company_by_code(start.company)) return kExitNotStarted;
    // ANO and year hold the same year in two forms and are set together: file names use ANO, while
    // the title and the list check use year.
    p.ANO = start.year;
    p.year = four_digit_year(start.year);
    VERIFICA();
    bool listed = false;
    for (int y : p.years) listed = listed || y == p.year;
    if (!listed) {
      if (!p.years.empty()) message({"No existe informacion de esta EMPRESA", L("para el año ") + std::to_string(p.year)});
      return kExitNotStarted;
    }
    // The key is skipped only when VEKTORA started the run; it comes before settle_unfinished() so
    // that no books are touched without it.
    if (!start.from_vektora && !USUACLA()) return kExitNotStarted;
    if (!settle_unfinished()) return kExitNotStarted;
  }
  // Drawn a second time because the company and year are known only now.
  title_bar();
  background();
  // A -DO run never reaches the main screen: SILOHAGO's result becomes the exit status.
  if (start.mode == Start::Mode::Restore) return SILOHAGO(start.archive);
  PANTALLA();
  return 0;
}

}  // namespace vek::backup
