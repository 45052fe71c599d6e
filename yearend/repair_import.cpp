/*
 * Turns the first sheet of a workbook into a table, taking field names from its first row and
 * field types from its second. plan_import reads the sheet and checks every heading and cell in
 * memory, so a refusal there touches no table. write_import then fills a temporary file and moves
 * it over the target; it relies on a plan that plan_import accepted and does not check the cells
 * again. IMPORTA joins the two as a routine, reading the workbook and table names from the repair
 * settings and showing the result.
 */
#include "yearend/repair_import.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/output/output.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "yearend/repair_set.h"

namespace vek::yearend {
namespace {

namespace fs = std::filesystem;
using sheet::Value;
using Kind = sheet::Value::Kind;
using Status = WorkbookImport::Status;
using table::FieldSpec;

constexpr int kTextWidth = 80;
// The width counts the sign and the point: 999999999999.99 fills all 15 places, and a negative
// number has one digit fewer.
constexpr int kNumberWidth = 15, kNumberDecimals = 2;

// The default status is for faults in the workbook's content; callers pass Failed for file trouble
// and Busy for a table in use.
WorkbookImport refused(std::string message, Status status = Status::Refused) {
  WorkbookImport out;
  out.status = status;
  out.message = std::move(message);
  return out;
}

std::string column_letters(int col) {
  // Row 1 adds exactly one digit to the cell name, so dropping the last character leaves the
  // letters: "AB1" gives "AB".
  const std::string name = sheet::cell_name(1, col);
  return name.substr(0, name.size() - 1);
}

// A field name as the table format takes it: a letter, then letters,
// digits or "_", ten at most.
bool valid_name(const std::string& n) {
  // Accepts capitals only, so the caller must convert the name to upper case first.
  if (n.empty() || n.size() > 10 || n[0] < 'A' || n[0] > 'Z') return false;
  for (char c : n)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// One sample cell decides the whole column. If it is empty or an error the field becomes text, and
// a number further down that column is then refused by fits().
FieldSpec field_for(const std::string& name, const Value& sample) {
  switch (sample.kind) {
    case Kind::Number: return {name, 'N', kNumberWidth, kNumberDecimals};
    case Kind::Logical: return {name, 'L', 1, 0};
    case Kind::Date: return {name, 'D', 8, 0};
    case Kind::Text:
    case Kind::Empty:
    case Kind::Error: break;
  }
  return {name, 'C', kTextWidth, 0};
}

// The number as its field stores it; false when it does not fit.
bool stored_number(double v, Amount& out) {
  // A coarse limit that keeps infinities, NaN and huge values out of the conversion. The exact
  // test is the trial formatting below: 1234567890123.45 passes here but needs 16 places, so it
  // does not fit.
  if (!std::isfinite(v) || std::fabs(v) >= 1e15) return false;
  try {
    out = Amount::from_double(v, kNumberDecimals);
    (void)out.fixed(kNumberWidth, kNumberDecimals);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Whether a cell fits its field; empty cells fit every field.
bool fits(const Value& v, const FieldSpec& f) {
  // No conversion is tried between kinds: a number in a text column is refused, not written as
  // text. Text longer than the field is refused too, never cut.
  if (v.kind == Kind::Empty) return true;
  Amount a;
  switch (f.type) {
    case 'C': return v.kind == Kind::Text && v.text.size() <= static_cast<size_t>(f.width);
    case 'N': return v.kind == Kind::Number && stored_number(v.number, a);
    case 'L': return v.kind == Kind::Logical;
    case 'D': return v.kind == Kind::Date && !v.date.empty();
  }
  return false;
}

// Expects a cell that fits() has accepted, which is why the result of stored_number is ignored. An
// empty cell leaves the field as append_blank made it.
void put_cell(table::Table& t, const FieldSpec& f, const Value& v) {
  if (v.kind == Kind::Empty) return;
  Amount a;
  switch (f.type) {
    case 'C': t.put(f.name, v.text); break;
    case 'N': (void)stored_number(v.number, a), t.put(f.name, a); break;
    case 'L': t.put(f.name, v.logical); break;
    case 'D': t.put(f.name, v.date); break;
  }
}

}  // namespace

WorkbookImport plan_import(const std::string& book, ImportPlan& plan) {
  // Clears whatever an earlier call left. After a refusal the plan may be half filled, so use it
  // only when the result is ok.
  plan = ImportPlan{};
  std::string why;
  if (!sheet::read_first_sheet(book, plan.grid, &why)) return refused(from_utf8(why), Status::Failed);
  const sheet::Grid& g = plan.grid;
  if (g.rows == 0) return refused(L("La primera hoja del libro está vacía"));
  std::map<std::string, int> seen;  // name -> column
  for (int c = 0; c < g.cols; ++c) {
    // The grid may begin away from the sheet's corner, so messages add its first row and column:
    // with first_row 3, the first data row is reported as row 4.
    const int col = g.first_col + c;
    const std::string where = L("La columna ") + column_letters(col);
    const Value& head = g.at(0, c);
    const std::string name = head.kind == Kind::Text ? upper(trim(head.text)) : std::string();
    if (name.empty()) return refused(where + L(" no tiene nombre en la fila ") + std::to_string(g.first_row));
    if (name.size() > 10) return refused(where + L(": el nombre \"") + name + L("\" pasa de 10 caracteres"));
    if (!valid_name(name))
      return refused(where + L(": el nombre \"") + name + L("\" no es una letra seguida de letras, dígitos o _"));
    // Names are compared after trimming and upper-casing, so "Fecha" and "FECHA " clash. The map
    // keeps the first column's position for the message.
    if (auto [it, fresh] = seen.emplace(name, col); !fresh)
      return refused(where + L(": el nombre \"") + name + L("\" ya es el de la columna ") + column_letters(it->second));
    // A sheet with headings alone has no sample row; a default Value stands in, and the table is
    // created without records.
    plan.fields.push_back(field_for(name, g.rows > 1 ? g.at(1, c) : Value{}));
  }
  for (int r = 1; r < g.rows; ++r)
    for (int c = 0; c < g.cols; ++c) {
      const std::string cell = L("La celda ") + sheet::cell_name(g.first_row + r, g.first_col + c);
      // Tested before fits(), which would refuse an error value as well but with a less exact
      // message.
      if (g.at(r, c).kind == Kind::Error) return refused(cell + L(" tiene un valor de error"));
      if (!fits(g.at(r, c), plan.fields[c])) return refused(cell + L(" no cabe en el campo ") + plan.fields[c].name);
    }
  return {};
}

WorkbookImport write_import(const ImportPlan& plan, const std::string& target_in) {
  // A name without extension is a .DBF, as every open of it will read it.
  const std::string target =
      output::find_nocase(fs::path(target_in).has_extension() ? target_in : target_in + ".DBF");
  const fs::path dir = fs::path(target).parent_path();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return refused(L("No existe la carpeta ") + from_utf8(dir.string()), Status::Failed);
  // The old table is held until the new one has taken its name: nobody
  // reads it half replaced, and a workstation that has it open keeps it.
  std::unique_ptr<table::Table> old;
  if (fs::exists(target, ec)) {
    bool busy = false;
    try {
      old = table::Table::open(target, table::OpenMode::Exclusive);
      busy = !old;
    } catch (const table::TableError&) {
      // Not a table this engine reads: it is replaced all the same.
    }
    // Returned before the temporary file is made, so there is nothing to clean up.
    if (busy) return refused({}, Status::Busy);
  }
  std::string why;
  // Made in the target's own folder, which is why that folder was checked first.
  const std::string temp = output::make_temp(dir.string(), "." + fs::path(target).filename().string() + ".", &why);
  if (temp.empty()) return refused(L("No se pudo crear la tabla: ") + from_utf8(why), Status::Failed);
  WorkbookImport out;
  try {
    table::Table::create(temp, plan.fields);
    // Local to the try block, so the file is closed before it is moved over the target, and also
    // before the handler deletes it on failure.
    auto t = table::Table::open(temp, table::OpenMode::Exclusive);
    if (!t) throw table::TableError(temp, "en uso");
    const sheet::Grid& g = plan.grid;
    // Row 0 holds the headings, so the records start at row 1.
    for (int r = 1; r < g.rows; ++r) {
      if (!t->append_blank()) throw table::TableError(temp, "no se pudo agregar un registro");
      for (int c = 0; c < g.cols; ++c) put_cell(*t, plan.fields[c], g.at(r, c));
      ++out.records;
    }
    t->commit(true);
  } catch (const std::exception& e) {
    fs::remove(temp, ec);
    return refused(L("No se pudo crear la tabla: ") + cause_text(e), Status::Failed);
  }
  if (!output::move_over(temp, target, &why))
    return refused(L("No se pudo reemplazar la tabla: ") + from_utf8(why), Status::Failed);
  return out;
}

void IMPORTA() {
  RepairSet set = RepairSet::read();
  const std::string book = set.text("IMPORTA", "LIBRO");
  const std::string target = set.text("IMPORTA", "TABLA");
  // Both settings are read before this test, so problems with either are shown together.
  if (!set.ok()) return kit::tell(set.problems());
  ImportPlan plan;
  WorkbookImport r = plan_import(output::find_nocase(resolve(book)), plan);
  if (!r.ok()) return kit::tell({r.message});
  kit::tell({L("Columnas del libro: ") + std::to_string(plan.fields.size())});
  r = write_import(plan, resolve(target));
  // Handled apart because a Busy result carries no message of its own.
  if (r.status == Status::Busy) return BLOQUEO();
  if (!r.ok()) return kit::tell({r.message});
  kit::tell({L("Importación terminada"), L("Registros creados: ") + std::to_string(r.records)});
}

namespace {
// Its construction at program start ties the routine to its name.
const RoutineRegistrar kImporta("IMPORTA", IMPORTA);
}  // namespace

}  // namespace vek::yearend
