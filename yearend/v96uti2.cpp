// V96UTI2, "TRANSFERENCIA DE Interfase": another system's interface files
// staged (F2) and written into the month's movement (F3) through the
// import service (yearend/interface_import.h).
//
// The staging tables are this workstation's own (HINTERFA and HINTETER in
// its work folder), emptied at every visit. The books are not held while
// the operator looks at the staged lines: F3 opens the month's movement
// exclusively and the year's tables shared, runs the transfer as one
// whole, and closes them again. A month closed to entry (or period 13 of
// a closed year) is refused at the start and again at F3.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "entry/query_display.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/audit.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/small_screens.h"
#include "shell/state.h"
#include "yearend/exclusive.h"
#include "yearend/interface_import.h"

namespace vek {
namespace {

using table::OpenMode;
using table::Table;
using yearend::ImportStep;

// Only the first proposal: the operator may type over it at F2, and what was typed is proposed
// next time within the visit.
constexpr const char* kProposedFolder = "\\VEKINTER\\";
constexpr int kFolderWidth = 35;

// VEKA holds the century, or the whole year once the period is chosen.
int full_year() { return std::stoi(st().VEKA.substr(0, 2)) * 100 + st().AANO; }
// The first two characters of VEKA give the century and AANO the rest: "20" and 24 make 2024. The
// same holds when VEKA is already "2024", since only its "20" is read.
std::string year_text() { return std::to_string(full_year()); }

// A message of up to three lines on rows 13-15 of the import box, with the
// acknowledge; the rows are cleared after.
void box_message(const std::vector<std::string>& lines, int first_row = 13) {
  // Each line is padded and cut to 52 so that it covers what the row showed before. After the loop
  // row stands one past the last line, hence row - 1 in the clear: three lines from 13 leave row
  // at 16 and clear 13 to 15.
  Console& c = con();
  c.set_colour(st().COLOD);
  int row = first_row;
  for (const std::string& l : lines) kit::say_centred(row++, padr(l, 52).substr(0, 52));
  MUSI();
  c.set_colour(st().COLOD);
  c.clear(first_row, 13, row - 1, 65);
  c.set_colour(st().CASEO);
}

// A file's refusal: its name, then the reason wrapped, from row 13.
void file_refused(const std::string& name, const std::string& why) {
  // The reason is cut to two lines because the name takes the first of the three rows; a longer
  // reason loses its tail.
  std::vector<std::string> lines = wrap(why, 52);
  lines.resize(std::min<size_t>(lines.size(), 2));
  lines.insert(lines.begin(), "Archivo " + name + ":");
  box_message(lines);
}

// One visit to the screen. F2 fills the two staging tables and sets the flags, the browse shows
// the staged lines, and F3 copies them to memory and hands them to the service. The staging tables
// belong to this object and not to db(), so the many close_all calls leave them open under the
// browse.
class ImportScreen {
 public:
  // The period is checked before the staging tables are created, so a refused month leaves the
  // previous visit's tables untouched. The staging tables are released before CONTROL runs.
  void run() {
    if (!kit::opening(L("TRANSFERENCIA DE Interfase"))) return;
    if (!period_open()) return;
    if (!open_staging()) {
      kit::lock_notice();
      return;
    }
    open_thirds_for_names();
    browse();
    db().close_all();
    lines_.reset();
    thirds_.reset();
    st().ENSA = "S";
    CONTROL();
    db().close_all();
  }

 private:
  // ENTRAR leaves its verdict in OPCION, and the work areas are closed whichever way it went. The
  // F3 path counts on that: nothing of ours is open when it asks for the movement exclusively.
  static bool period_open() {
    ENTRAR();
    db().close_all();
    return st().OPCION == "S";
  }

  // Fresh staging tables; false when this workstation has them open
  // already (another session of the program).
  bool open_staging() {
    // Creating the tables anew is what empties them. A null table and a TableError both mean the
    // same here, and the caller shows the lock notice for either. The index on HOC3 sets the order
    // of the browse.
    try {
      Table::create(work_path("HINTERFA.DBF"), yearend::staged_lines_fields());
      Table::create(work_path("HINTETER.DBF"), yearend::staged_thirds_fields());
      lines_ = Table::open(work_path("HINTERFA.DBF"), OpenMode::Exclusive);
      thirds_ = Table::open(work_path("HINTETER.DBF"), OpenMode::Exclusive);
      if (!lines_ || !thirds_) return false;
      lines_->index_on("HOC3", work_path("HINTERFA.NTX"));
      return true;
    } catch (const table::TableError&) {
      return false;
    }
  }

  // The third parties, for the name of the line's third party on row 23;
  // without them the row stays blank.
  static void open_thirds_for_names() {
    // A failure is swallowed on purpose: the names are only for display, and neither import nor
    // transfer needs this work area. Order 1 is the first index of the list, HTE1.
    const State& s = st();
    try {
      if (db().use("HTER", resolve(s.HTER + ".DBF"), OpenMode::Shared,
                   {resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")}))
        db().current().set_order(1);
    } catch (const table::TableError&) {
    }
  }

  // Called again after F2 and F3 as well as at the start, because those keys put other work on the
  // screen over the key bar and headings.
  static void titles() {
    Console& c = con();
    const State& s = st();
    kit::key_bar("", {{0, "F2", "=Importar "}, {13, "F3", "=Agregar a Contabilidad "}, {40, "F10", "=Salir"}});
    c.set_colour(s.COLOB);
    c.clear(3, 0, 3, kCols - 1);
    c.say(3, 1, " CUENTA ");
    c.say(3, 10, "TERCERO   ");
    c.say(3, 21, "DOCUMENTO  PF DETALLE ASIENTO      ");
    c.say(3, 57, "CD");
    c.say(3, 60, " VALOR DEL ASIENTO ");
    c.set_colour(s.CASEO);
  }

  void browse() {
    // rows and b live until run returns, so the key handlers may hold a reference to rows.
    // to_first is copied into each handler, but the copies all point to that same rows.
    kit::TableRows rows(*lines_, 1);
    kit::Browse b(rows, kit::kPage19);
    b.columns = entry::capture_columns();
    b.markers.right = {0, 9, 20, 54, 55, 59};
    b.markers.left = 79;
    b.markers.erase = st().COLON;
    b.counter = true;
    b.on_cursor = kit::line_third_party;
    auto to_first = [&rows] {
      rows.go_top();
      titles();
      return kit::After::Redraw;
    };
    // F2 and F3 both return to the first line with a full redraw, since the staged lines or the
    // screen may have changed beneath the cursor.
    b.keys[key::F2] = [this, to_first] {
      import_files();
      return to_first();
    };
    b.keys[key::F3] = [this, to_first] {
      transfer();
      return to_first();
    };
    b.keys[key::F9] = [] {
      CALCULA();
      return kit::After::Stay;
    };
    b.keys[key::F10] = [] { return kit::After::Leave; };
    titles();
    rows.go_top();
    b.run();
  }

  // ---- F2: the interface files into the staging tables -------------------------------

  void import_files() {
    Console& c = con();
    const State& s = st();
    // A second load is refused once a file has been staged in this visit; leaving the screen and
    // entering again starts with empty tables.
    if (imported_) {
      kit::Dialog box({13, 12, 17, 66});
      box_message({"Importar Interfase no se puede dos (2) veces"}, 15);
      return;
    }
    kit::Dialog box({2, 12, 17, 66});
    c.set_colour(s.COLOD);
    kit::say_centred(2, "Importar");
    // The prompts fill rows from 3 down, and choose counts from 1, so the first name gives
    // enumerator value 0. The order of source_names must therefore follow the order of
    // InterfaceSource.
    const std::vector<std::string>& names = yearend::source_names();
    std::vector<Prompt> prompts;
    for (size_t i = 0; i < names.size(); ++i) prompts.push_back({static_cast<int>(3 + i), 14, names[i]});
    source_ = static_cast<yearend::InterfaceSource>(kit::choose(prompts) - 1);

    c.set_colour(s.COLOD);
    c.say(7, 14, "Periodo Contable: " + trim(s.MESNOM) + " " + year_text());
    c.say(8, 13, "Comprobante de Diario: ");
    c.say(9, 14, L("Código Empresa: ") + s.CODEMP);
    c.say(10, 14, "Ruta          :");
    c.say(11, 14, "Nombre Archivo:");
    // The fields edit padded copies, because a field is as wide as its text: 2 for the journal and
    // 35 for the folder. The results go back into the members, where F3 and a repeated F2 find
    // them.
    std::string journal = padr(journal_, 2), folder = padr(folder_, kFolderWidth);
    Fields f;
    c.set_colour(s.COLOR);
    f.add(8, 36, journal, "!!");
    f.add(10, 30, folder);
    c.read(f);
    journal_ = journal;
    folder_ = trim(folder);
    c.set_colour(s.COLOD);
    const bool journal_ok = yearend::valid_journal_code(journal_);
    const std::string lines_name =
        yearend::lines_file_name(s.CODEMP, s.ANO, s.MES, journal_ok ? journal_ : std::string("??"));
    c.say(11, 30, lines_name);
    if (kit::ask(12, 28, "Generar Interfase", {{12, 47, "No"}, {12, 50, "Si"}}) != 2) return;
    if (!journal_ok) {
      box_message({L("Comprobante de Diario no válido:"), L("dos letras o dígitos")});
      return;
    }
    c.set_colour(s.COLOD);
    kit::say_centred(13, "Buscando Archivo...");
    const std::string folder_path = resolve(folder_);
    const Staged found = read_files(folder_path, lines_name, yearend::thirds_file_name(s.CODEMP, s.ANO));
    if (!found.error.empty()) {
      file_refused(found.file, found.error);
      return;  // nothing staged: the visit may import again
    }
    // Both tables are staged or neither: a failure in the second also empties the first. The inner
    // catch keeps a failing zap from hiding the cause that is then shown.
    try {
      yearend::stage(*lines_, found.lines.lines);
      yearend::stage(*thirds_, found.thirds.thirds);
    } catch (const std::exception& e) {
      try {
        lines_->zap();
        thirds_->zap();
      } catch (const std::exception&) {
      }
      file_refused("HINTERFA", cause_text(e));
      return;
    }
    // Either file uses up the visit's import, but only lines open the way to F3. When neither was
    // found both flags stay false, and F2 can be tried again with another folder.
    imported_ = found.lines_found || found.thirds_found;
    allowed_ = found.lines_found;
  }

  // What read_files brings back. An empty error means no refusal; a file that was not found is no
  // error, it only leaves its found flag false.
  struct Staged {
    yearend::ReadLines lines;
    yearend::ReadThirds thirds;
    bool lines_found = false, thirds_found = false;
    std::string file, error;  // the file refused and why
  };

  // Builds a fresh result, so lines already read are dropped when the third parties' file is the
  // one refused.
  static Staged refusal(const std::string& file, const std::string& why) {
    Staged s;
    s.file = file;
    s.error = why;
    return s;
  }

  // Both files read whole before anything is staged: a refusal of either
  // stages neither.
  Staged read_files(const std::string& folder, const std::string& lines_name, const std::string& thirds_name) {
    // A missing file is reported and the other is still looked for; a file that is there but
    // cannot be read ends the whole import.
    Staged out;
    const yearend::FoundFile lines_file = yearend::find_interface_file(folder, lines_name);
    if (lines_file.status == yearend::FoundFile::Status::Found) {
      kit::say_centred(13, L("Importación Transitoria...  "));
      out.lines = yearend::read_lines(lines_file.path);
      if (!out.lines) return refusal(lines_name, out.lines.error);
      out.lines_found = true;
    } else {
      not_found(" El archivo de Interfase    ", lines_name, lines_file.status);
    }
    const yearend::FoundFile thirds_file = yearend::find_interface_file(folder, thirds_name);
    if (thirds_file.status == yearend::FoundFile::Status::Found) {
      // The source chosen at F2 matters only here: the third parties' file is read according to
      // it, the lines' file is not.
      out.thirds = yearend::read_thirds(thirds_file.path, source_);
      if (!out.thirds) return refusal(thirds_name, out.thirds.error);
      out.thirds_found = true;
    } else {
      not_found(" Archivo Terceros Interfase ", thirds_name, thirds_file.status);
    }
    // Told only after the third parties' file has passed too, so the operator never sees
    // "terminada" for an import that is then refused.
    if (out.lines_found) box_message({L("Importación Transitoria terminada"),
                                      std::to_string(out.lines.lines.size()) + " registros"});
    return out;
  }

  static void not_found(const char* what, const std::string& name, yearend::FoundFile::Status status) {
    box_message({what, name,
                 status == yearend::FoundFile::Status::Outside ? L(" está fuera de la carpeta   ")
                                                                : " no se encuentra...         "});
  }

  // ---- F3: the staged lines into the month's movement -----------------------------

  void transfer() {
    Console& c = con();
    const State& s = st();
    // The flag is tested, not the table, so a staged file of lines with no rows in it still gets
    // past this point.
    if (!allowed_) {
      kit::Dialog box({12, 12, 16, 66});
      c.set_colour(s.COLOD);
      box_message({"No ha importado la Interfase"}, 14);
      return;
    }
    {
      // The block closes the question's box before write opens its own on the same rows.
      kit::Dialog box({5, 12, 17, 66});
      c.set_colour(s.COLOD);
      kit::say_centred(5, "Transferir al Comprobante de Diario");
      c.say(7, 14, "Periodo Contable: " + trim(s.MESNOM) + " " + year_text());
      c.say(8, 14, "Comprobante de Diario  " + journal_);
      c.say(9, 14, L("Código Empresa: ") + s.CODEMP);
      if (kit::ask(11, 24, "Copiar a Contabilidad", {{11, 47, "No"}, {11, 50, "Si"}}) != 2) return;
    }
    // Copied to memory before anything is closed, so the service works from these lists and not
    // from the staging tables.
    const std::vector<entry::JournalLine> lines = yearend::staged_lines(*lines_);
    const std::vector<yearend::StagedThird> thirds = yearend::staged_thirds(*thirds_);
    db().close_all();
    write(lines, thirds);
    db().close_all();
    // close_all took the third parties' area with it; without this the name on row 23 would stay
    // blank for the rest of the visit.
    open_thirds_for_names();
  }

  void write(const std::vector<entry::JournalLine>& lines, const std::vector<yearend::StagedThird>& thirds) {
    const State& s = st();
    // Asked again because the month may have been closed while the operator looked at the lines.
    if (!period_open()) return;
    // Only the movement is taken exclusively; the catalogues stay shared, so other stations can
    // keep reading them during the transfer.
    if (!yearend::open_tables({{"HMOV", OpenMode::Exclusive},
                               {"HTER", OpenMode::Shared},
                               {"HVRF", OpenMode::Shared},
                               {"HMAE", OpenMode::Shared},
                               {"HCTO", OpenMode::Shared}}))
      return;  // the lock message was shown
    kit::Dialog box({5, 12, 17, 66});
    yearend::ImportRequest req;
    req.mes = s.MES;
    req.year = full_year();
    req.progress = progress;
    // Built from the open work areas, so books may be used only until the close_all that follows
    // the import.
    const yearend::ImportBooks books{db().at("HMOV"), db().at("HMAE"), db().at("HTER"), db().at("HVRF"),
                                     db().find("HCTO")};
    const yearend::ImportOutcome out = yearend::import_interface(books, lines, thirds, req);
    // Closed before any outcome is shown, so that an unread message does not keep the month's
    // movement held.
    db().close_all();
    switch (out.status) {
      case yearend::ImportStatus::Done:
        con().set_colour(s.COLOD);
        kit::say_centred(15, "Transferencia realizada con Exito..");
        con().set_colour(s.CASEO);
        MUSI();
        break;
      case yearend::ImportStatus::Refused:
        // The box is closed first because the error listing takes over the display.
        box.close();
        list_errors(out.errors);
        break;
      case yearend::ImportStatus::LockRefused:
        BLOQUEO();
        break;
      case yearend::ImportStatus::Failed: {
        // At most two lines of the cause, so that with the closing sentence the message fits rows
        // 13 to 15.
        std::vector<std::string> text = wrap(out.message, 52);
        text.resize(std::min<size_t>(text.size(), 2));
        text.push_back(L("Nada se transfirió; el mes queda como estaba."));
        box_message(text, 13);
        break;
      }
    }
  }

  // Called by the service during the import. Each step writes on rows of its own, 7 to 12, so the
  // earlier ones stay readable, and row 15 is left for the final message.
  static void progress(ImportStep step) {
    Console& c = con();
    c.set_colour(st().COLOD);
    switch (step) {
      case ImportStep::Thirds:
        kit::say_centred(7, "Homologando Terceros de Interfase");
        break;
      case ImportStep::Removing:
        kit::say_centred(9, "Escribiendo sobre  movimiento existente");
        kit::say_centred(10, "Borrando movimiento existente");
        break;
      case ImportStep::Adding:
        kit::say_centred(11, "Agregando movimiento nuevo");
        break;
      case ImportStep::Rebuilding:
        kit::say_centred(12, "Actualizando saldos del mes");
        break;
    }
    c.set_colour(st().CASEO);
  }

  // ERRORES.TXT: one row a staged line the books cannot take; shown.
  void list_errors(const std::vector<yearend::ImportError>& errors) const {
    // Row ends one past the last error, and the closing advice skips one more: two errors take
    // rows 3 and 4, and the advice goes on row 6.
    const State& s = st();
    const std::string lines_name = yearend::lines_file_name(s.CODEMP, s.ANO, s.MES, journal_);
    yearend::error_listing([&](Console& c) {
      c.say(1, 0, "Errores de la Interfase " + lines_name + " - nada se ha transferido");
      int row = 3;
      for (const yearend::ImportError& e : errors)
        c.say(row++, 0, L("Línea ") + padl(std::to_string(e.line), 6) + "  " + padr(e.code, 20) + "  " + e.why);
      c.say(row + 1, 0, L("Corrija la interfase o cree los códigos en los catálogos y transfiera de nuevo"));
    });
  }

  // Null until open_staging succeeds; run resets them at the end, which closes the tables.
  std::unique_ptr<Table> lines_, thirds_;
  bool imported_ = false;  // once a visit
  bool allowed_ = false;   // a file of lines was staged
  // Only a starting value: F2 sets it from the operator's choice before any file is read.
  yearend::InterfaceSource source_ = yearend::InterfaceSource::Condominium;
  std::string journal_ = "  ";
  std::string folder_ = kProposedFolder;
};

}  // namespace

// A new object for each call, so flags, journal and folder start afresh at every visit.
void V96UTI2() { ImportScreen().run(); }

namespace {
const RoutineRegistrar reg_v96uti2("V96UTI2", V96UTI2);
}  // namespace

}  // namespace vek
