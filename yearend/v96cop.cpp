// The backup and restore screens of CIERRE Y MANTENIMIENTO: V96COP1
// ("COPIAS DE SEGURIDAD", worker SACACOPIA) hands the company-year to
// VEKBAKUP and copies the archive it leaves to a drive; V96COP2 ("RESTAURA
// COPIAS DE SEGURIDAD", worker RESTCOPIA) offers the same backup first,
// then finds the year's archive on a drive and has VEKBAKUP restore it
// (with its safety archive), after a warning.
//
// The company and year are the signed-in ones: VEKTORA's sign-in has
// verified the company key, so VEKBAKUP takes them from its arguments.
// Drives are the configured letters of drives.h; the hand-over steps are
// handover.h's.
#include <unistd.h>

#include "backup/file_list.h"
#include "backup/vekbakup.h"
#include "platform/console/console.h"
#include "platform/text/text.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "yearend/drives.h"
#include "yearend/v96cop.h"
#include "yearend/handover.h"

namespace vek {
namespace {

using yearend::FileFacts;
using yearend::HandOver;

constexpr const char* kSizePicture = "9,999,999,999,999";

void warning_tone() {
  for (int hz : {440, 330}) con().tone(hz, 2);
}

// A message on `row` at `col`, acknowledged.
void tell(int row, int col, std::string_view cp850) {
  con().set_colour(st().COLOD);
  con().say(row, col, cp850);
  MUSI();
}

// VEKA is the century before the sign-in names the files, the whole year after.
std::string company_year() { return st().VEKA.substr(0, 2) + st().ANO; }

std::string archive_of_year() { return backup::archive_name(st().CODEMP, st().ANO); }

// Name, size, date and time of a file on rows 12-15.
void show_facts(int label_col, int value_col, const FileFacts& f, bool labels) {
  Console& c = con();
  if (labels) {
    c.say(12, label_col, L("Archivo...."));
    c.say(13, label_col, L("Tamaño....."));
    c.say(14, label_col, L("Fecha......"));
    c.say(15, label_col, L("Hora......."));
  }
  c.say(12, value_col, from_utf8(f.name));
  c.say(13, value_col, static_cast<int64_t>(f.size), kSizePicture);
  c.say(14, value_col, f.date);
  c.say(15, value_col, f.time);
}

// A drive letter from the light bar of A..J on `row`; 0 when left.
char choose_drive(int row, std::string_view label) {
  Console& c = con();
  c.set_colour(st().COLOD);
  c.say(row, 12, label);
  std::vector<Prompt> letters;
  for (int i = 0; i < 10; ++i) letters.push_back({row, 50.0 + 2 * i, std::string(1, static_cast<char>('A' + i))});
  int k = c.menu(letters);
  return k > 0 ? static_cast<char>('A' + k - 1) : 0;
}

// The folder of a letter, or the message that it has none.
const std::string* drive_folder(const yearend::Drives& drives, char letter) {
  const std::string* folder = drives.folder(letter);
  if (!folder) {
    warning_tone();
    tell(16, 20, std::string("Unidad ") + letter + " no configurada (\\VEKTORA\\SYS\\UNIDADES.TXT)");
  }
  return folder;
}

void clear_below(int row) {
  Console& c = con();
  c.set_colour(st().COLOA);
  c.clear(row, 0, 23, kCols - 1);
  c.set_colour(st().COLOD);
  c.clear(8, 11, 8, 69);
}

// Removes the hand-over archive; false (after the message) when it stays.
bool delete_hand_over(const HandOver& h) {
  if (::unlink(h.archive.c_str()) == 0) return true;
  tell(22, 10, "Error de Borrado: " + from_utf8(h.archive));
  return false;
}

// The common start of both screens; true when "Aceptar" was chosen.
bool common_start(std::string_view title) {
  Console& c = con();
  State& s = st();
  PANTALLA();
  kit::screen_title(title);
  c.set_colour(s.COLOA);
  c.say(2, 0, repl(L("─")[0], kCols));
  c.set_colour(s.CASEO);
  SINO();
  if (s.OPCION == "N") return false;
  kit::draw_box({3, 10, 9, 70});
  c.set_colour(s.COLOD);
  c.say(4, 12, "Codigo : " + s.CODEMP);
  c.say(5, 12, "Empresa: " + rtrim(s.NOMEMP));
  c.say(6, 12, L("Año    : ") + company_year());
  if (kit::choose({{7, 31, "Aceptar"}, {7, 40, "Cancelar"}}) != 1) {
    db().close_all();
    return false;
  }
  return true;
}

// VEKBAKUP on this company-year; false (after the message) when it did
// not run.
bool run_backup(HandOver& h) {
  std::string error;
  if (!yearend::prepare_hand_over(st().CODEMP, st().ANO, h, error)) {
    warning_tone();
    tell(16, 10, from_utf8(error));
    return false;
  }
  db().close_all();
  // Started in the hand-over folder, as the save dialog proposes the
  // archive in the current folder.
  output::RunResult r = yearend::run_backup_program({"-RP", st().CODEMP, st().ANO}, h.folder);
  if (!r.started || r.status == 127) {
    warning_tone();
    tell(16, 10, "No se pudo ejecutar VEKBAKUP: " + from_utf8(r.error));
    return false;
  }
  return true;
}

}  // namespace

void SACACOPIA() {
  Console& c = con();
  const State& s = st();
  HandOver h;
  if (!run_backup(h)) return;
  if (!yearend::fresh(h)) {
    warning_tone();
    tell(16, 10, L("No se realizó la copia de seguridad: no hay archivo que copiar"));
    return;
  }
  const FileFacts archive = yearend::facts(h.archive);
  const yearend::Drives drives = yearend::Drives::load();
  for (;;) {
    clear_below(10);
    char letter = choose_drive(8, "Unidad donde va a realizar la COPIA");
    if (!letter) return;  // nothing copied, nothing deleted
    const std::string* folder = drive_folder(drives, letter);
    if (!folder) continue;
    c.set_colour(s.COLOD);
    c.say(11, 10, "Archivo a copiar (C:)");
    show_facts(10, 21, archive, true);
    const std::string name = archive_of_year();
    const FileFacts there = yearend::facts(output::find_nocase(*folder + "/" + name));
    if (there.exists) {
      c.say(16, 20, "El archivo ya existe en la unidad destino ");
      c.set_colour(s.COLOI);
      c.say(16, 34, "EXISTE");
      c.set_colour(s.COLOD);
      c.say(11, 40, std::string("Archivo existente ") + letter);
      show_facts(40, 51, there, false);
      warning_tone();
    }
    c.say(17, 10, "Realizar copia Si No");
    if (kit::choose({{17, 25, "Si"}, {17, 28, "No"}}) == 2) {
      delete_hand_over(h);
      return;
    }
    const std::optional<uint64_t> space = yearend::free_space(*folder);
    c.say(19, 10, std::string("Total espacio disponible en Unidad ") + letter);
    if (space) c.say(19, 50, static_cast<int64_t>(*space), kSizePicture);
    if (space && archive.size >= *space) {
      c.say(20, 20, "No hay espacio suficiente en la unidad destino ");
      c.set_colour(s.COLOI);
      c.say(20, 27, "espacio");
      warning_tone();
      MUSI();
      continue;  // the archive stays: another drive
    }
    c.say(20, 10, "Por favor espere, copiando archivo.....");
    c.refresh();
    std::string error;
    if (yearend::copy_verified(h.archive, *folder, name, error)) {
      c.say(22, 10, "El archivo fue copiado con exito");
      warning_tone();
      if (delete_hand_over(h)) MUSI();
      return;
    }
    c.clear(19, 0, 21, kCols - 1);
    c.say(19, 10, "Hubo algun fallo en la copia");
    c.say(20, 10, "Por favor vuelva a intentarlo");
    c.say(21, 10, from_utf8(error).substr(0, 68));
    warning_tone();
    MUSI();  // the archive stays: another drive, or the same once mended
  }
}

void RESTCOPIA() {
  Console& c = con();
  const State& s = st();
  HandOver h;
  if (!run_backup(h)) return;
  const std::string name = archive_of_year();
  c.set_colour(s.COLOA);
  c.say(0, 0, name);
  clear_below(10);
  const yearend::Drives drives = yearend::Drives::load();
  const std::string* folder = nullptr;
  while (!folder) {
    char letter = choose_drive(8, "Unidad Origen de la COPIA");
    if (!letter) {
      db().close_all();
      return;
    }
    folder = drive_folder(drives, letter);
    if (!folder) continue;
    const std::string found = yearend::find_archive(*folder, s.CODEMP, s.ANO);
    if (found.empty()) {
      warning_tone();
      tell(16, 20, "El archivo NO EXISTE en la Unidad Origen");
      db().close_all();
      return;
    }
    c.set_colour(s.COLOD);
    c.say(11, 10, std::string("Archivo a Restaurar ") + letter);
    show_facts(10, 21, yearend::facts(found), true);
    c.set_colour(s.COLOI);
    kit::say_centred(15, "! ADVERTENCIA !");
    c.set_colour(s.COLOD);
    kit::say_centred(16, L("Los archivos a restaurar se sobrescribirán sobre los existentes"));
    kit::say_centred(17, L("en su Disco Duro......                                         "));
    warning_tone();
    // The question and its answers centred together, the answers where they were.
    c.say(19, 21, L("Desea realizar la restauración"));
    if (kit::choose({{19, 52, "Si"}, {19, 56, "No"}}) != 1) {
      db().close_all();
      return;
    }
    db().close_all();
    output::RunResult r = yearend::run_backup_program({"-DO", s.CODEMP, s.ANO, found});
    c.set_colour(s.COLOD);
    if (r.ok())
      c.say(22, 10, "El archivo fue restaurado con exito");
    else if (r.status == backup::kExitBroken)
      c.say(22, 10, L("La restauración falló y los datos no se devolvieron: abra VEKBAKUP"));
    else
      c.say(22, 10, L("La restauración no se pudo realizar; los datos quedaron como estaban"));
    warning_tone();
    MUSI();
  }
  db().close_all();
}

void V96COP1() {
  if (common_start("COPIAS DE SEGURIDAD")) SACACOPIA();
  db().close_all();
}

void V96COP2() {
  if (common_start("RESTAURA COPIAS DE SEGURIDAD")) RESTCOPIA();
  db().close_all();
}

namespace {
const RoutineRegistrar reg1("V96COP1", V96COP1);
const RoutineRegistrar reg2("V96COP2", V96COP2);
const RoutineRegistrar reg3("SACACOPIA", SACACOPIA);
const RoutineRegistrar reg4("RESTCOPIA", RESTCOPIA);
}  // namespace

}  // namespace vek
