// The two actions of VEKBAKUP's screens: the backup (ZIPDATOS) and the
// restore (UNZIPDATOS, SILOHAGO). The work itself is the services'
// (copy.h, restore.h); here the dialogs and the messages.
#include <filesystem>

#include "backup/copy.h"
#include "backup/file_list.h"
#include "backup/restore.h"
#include "backup/screens_internal.h"
#include "backup/vekbakup.h"
#include "platform/console/console.h"
#include "platform/text/text.h"
#include "shell/helpers.h"
#include "shell/state.h"

namespace vek::backup {
namespace {

namespace fs = std::filesystem;

// A chosen path that names a folder gets the archive's own name in it.
std::string in_folder(const std::string& path) {
  // The error_code overload keeps a path that does not exist yet from throwing: is_directory then
  // answers false and the path goes back as typed, taken as a file name.
  std::error_code ec;
  if (fs::is_directory(path, ec)) return (fs::path(path) / archive_name(publica().CODEMP, publica().ANO)).string();
  return path;
}

// Text from a file name or a service's message, safe for the screen: what
// cannot be shown becomes '?', and it is cut to a box's width.
std::string shown(const std::string& text, size_t width = 60) {
  std::string out;
  // The bytes are read as unsigned, so accented letters above 127 are not taken for control codes
  // below 32. A line feed (10) or a DEL (127) becomes '?'.
  for (unsigned char ch : from_utf8(text)) out += ch < 32 || ch == 127 ? '?' : static_cast<char>(ch);
  // The dots count within the width: at 60, a text of 75 characters becomes its first 57 plus
  // "...". The width must be at least 3, because the subtraction is unsigned.
  return out.size() > width ? out.substr(0, width - 3) + "..." : out;
}

void lock_message(const std::string& busy) {
  message({st().BLOQ, "", L("Tabla en uso: ") + busy});
}

}  // namespace

void ZIPDATOS() {
  std::string path = ask_path("Seleccione un lugar para grabar el Backup", proposed_archive());
  if (path.empty()) return;
  path = in_folder(path);
  CopyOutcome out;
  {
    // The inner block ends the meter's life before any of the messages below is shown.
    Meter meter("Espere ejecutando La copia de seguridad...");
    // The callback returns true each time, so this screen never asks for the copy to be stopped.
    out = write_backup(chosen_set(), path, [&](double f) {
      meter.show(f);
      return true;
    });
  }
  switch (out.status) {
    case CopyStatus::Written:
      message({"Copia realizada con EXITO ", "", L("AÑO ") + std::to_string(publica().year), "",
               L("Ubicación: ") + shown(path), "", "Total archivos " + std::to_string(out.files)});
      break;
    case CopyStatus::LockRefused:
      lock_message(out.busy);
      break;
    case CopyStatus::Failed:
      message({"La copia no se puede realizar", "", shown(out.message)});
      break;
  }
}

void UNZIPDATOS() {
  std::string path = ask_path("Seleccione el lugar donde esta la COPIA", proposed_archive());
  if (path.empty()) return;
  // The same completion as in ZIPDATOS, so that choosing the same folder for both finds the
  // archive under the name it was saved with.
  path = in_folder(path);
  ArchiveCheck check = check_archive(chosen_set(), path);
  // These two verdicts come first because the file is of no use as an archive. The verdicts
  // handled after them concern a readable archive with the wrong contents.
  if (check.verdict == ArchiveVerdict::Unreadable || check.verdict == ArchiveVerdict::Empty) {
    message({"Archivo de respaldo corrupto!", "", shown(check.detail)});
    return;
  }
  if (check.verdict != ArchiveVerdict::Good) {
    // Cut to 40 here because "Contiene " takes 9 more columns, 49 in all.
    std::string why = check.verdict == ArchiveVerdict::NoMaster ? "No contiene el plan de cuentas"
                                                                 : "Contiene " + shown(check.detail, 40);
    message({L("El archivo no es una copia de la EMPRESA ") + publica().CODEMP + L(" año ") +
                 std::to_string(publica().year),
             "", why});
    return;
  }
  if (!ask_yes_no({L("                ! A T E N CI O N ¡"), "", "Seguro que desea Restaurar los Datos,",
                   "se sobreescribiran los existentes en su", "Disco Duro C:\\                        ", "",
                   "Seleccione"},
                  false)) {
    message({L("Error, no se realizo la Restauración")});
    return;
  }
  // The exit code is dropped: SILOHAGO has already told the user the outcome.
  SILOHAGO(path);
}

// Asks for no confirmation and does not call check_archive itself, so a caller that wants the
// question must put it first, as UNZIPDATOS does. The value returned is one of the kExit codes.
int SILOHAGO(const std::string& archive) {
  RestoreOutcome out;
  {
    Meter meter("RECUPERANDO INFORMACION ...");
    out = restore_archive(chosen_set(), archive, [&](double f) {
      meter.show(f);
      return true;
    });
  }
  // Stays empty when no safety copy is named, so that no bare folder name is shown.
  const std::string safety = out.safety.empty() ? "" : "RESPALDO\\" + out.safety;
  switch (out.status) {
    case RestoreStatus::Restored:
      message({L("Información General del Proceso"), "", "Carpeta de Origen: " + shown(archive),
               "Carpeta de Destino: " + shown(company_dir()),
               "Archivos Recuperados de: " + archive_name(publica().CODEMP, publica().ANO),
               "Cantidad de Archivos Recuperados: " + std::to_string(out.files), "",
               L("Lo que había quedó en ") + safety});
      return kExitRestored;
    // The verdict is sorted again because this function can be called without the checks of
    // UNZIPDATOS.
    case RestoreStatus::Refused:
      message({L("La restauración no se puede realizar"), "",
               out.verdict == ArchiveVerdict::Unreadable || out.verdict == ArchiveVerdict::Empty
                   ? std::string("Archivo de respaldo corrupto!")
                   : L("El archivo no es una copia de esta empresa y año"),
               shown(out.message)});
      return kExitUnchanged;
    case RestoreStatus::LockRefused:
      lock_message(out.busy);
      return kExitUnchanged;
    case RestoreStatus::Unchanged:
      message({L("La restauración no se puede realizar"), "", shown(out.message), "",
               "Los datos quedaron como estaban."});
      return kExitUnchanged;
    // Counts as unchanged for the caller, since the earlier data are back in place.
    case RestoreStatus::PutBack:
      message({L("La restauración no se puede realizar"), "", shown(out.message), "",
               "Los datos se devolvieron desde " + safety + "."});
      return kExitUnchanged;
    // Shares its branch with default, so a status not listed here is reported as the worst case
    // and never as a success.
    case RestoreStatus::Broken:
    default:
      message({L("La restauración no se puede realizar"), "", shown(out.message), "",
               "Los datos no se pudieron devolver desde " + safety + ".",
               "Vuelva a abrir VEKBAKUP con esta empresa y año."});
      return kExitBroken;
  }
}

}  // namespace vek::backup
