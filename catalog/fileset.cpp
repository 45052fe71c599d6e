/*
 * Names, lists and creates the tables and indexes of one company-year. year_files() drives both
 * year_set_files, which only computes paths, and create_year_files, which writes, so the names
 * tested for existence are the names later made. table_base builds the file names and rechecks the
 * codes, while checked_folder vets the folder in front of them. Creation opens the templates,
 * refuses existing files, makes the folder if needed, then copies and indexes table by table. A
 * MadeFiles object records the paths and undoes the work unless keep() is reached. CREARCHIVOS
 * turns the exceptions into an answer.
 */
#include "catalog/fileset.h"

#include <filesystem>
#include <memory>
#include <set>

#include "catalog/codes.h"
#include "platform/output/output.h"
#include "platform/text/text.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::catalog {
namespace {

using table::OpenMode;
using table::Table;
using table::TableError;

// Eleven characters in all (4 + 2 + 5). The monthly HO and the yearly HI share a layout and this
// key, so a change here reorders both.
const std::string kMovementKey = "HOCOMPR+HOC31+HOC3";

namespace fs = std::filesystem;

void check_codes(std::string_view company, std::string_view year) {
  if (!valid_path_code(company, 2))
    throw FileSetError("company code must be two letters or digits: \"" + std::string(company) + "\"",
                       L("Código de empresa inválido: ") + std::string(company));
  // valid_path_code must come first: year[0] and year[1] are read only after it has accepted the
  // year at width 2. The comparisons then refuse a letter, as in "2A".
  if (!valid_path_code(year, 2) || year[0] < '0' || year[0] > '9' || year[1] < '0' || year[1] > '9')
    throw FileSetError("year must be two digits: \"" + std::string(year) + "\"",
                       L("Año inválido: ") + std::string(year));
}

// A folder in the program's form: an optional drive, then backslash-separated
// names of letters and digits. Nothing else reaches a path.
std::string checked_folder(std::string_view folder) {
  std::string f(folder);
  // The drive is dropped, not kept: "C:\VEKTORA\VEK01" comes back as "\VEKTORA\VEK01\". A bare
  // "C:" is left empty and refused by the next test.
  if (f.size() >= 2 && f[1] == ':') f.erase(0, 2);
  if (f.empty() || f[0] != '\\')
    throw FileSetError("folder must start at the root: \"" + f + "\"", L("Carpeta no permitida: ") + f);
  // The closing backslash lets the loop below find an end for the last name too, and lets callers
  // append a file name directly.
  if (f.back() != '\\') f += '\\';
  size_t start = 1;
  while (start < f.size()) {
    size_t end = f.find('\\', start);
    std::string_view name = std::string_view(f).substr(start, end - start);
    // Two backslashes in a row give an empty name, which is refused like any other bad one.
    if (name.empty() || !is_alnum_code(name, name.size()))
      throw FileSetError("folder name not allowed: \"" + std::string(folder) + "\"",
                         L("Carpeta no permitida: ") + std::string(folder));
    start = end + 1;
  }
  return f;
}

// A yearly table yields one empty period, so the callers' loops still run once and table_base adds
// nothing to the name. A monthly one yields thirteen.
std::vector<std::string> periods_of(const YearFile& yf) {
  if (yf.span == Span::Year) return {""};
  std::vector<std::string> p;
  for (int m = 1; m <= 13; ++m) p.push_back(period_text(m));
  return p;
}

// Tells two failures apart: a TableError means the template cannot be read, a null result that
// another workstation holds it. The caller owns the table returned.
std::unique_ptr<Table> open_template(const YearFile& yf) {
  std::string path = resolve(st().DIRSYS + yf.template_name);
  std::unique_ptr<Table> t;
  try {
    t = Table::open(path, OpenMode::Exclusive);
  } catch (const TableError& e) {
    throw FileSetError("template " + yf.template_name + " cannot be read: " + e.what(),
                       L("Falta la plantilla ") + yf.template_name + L(" o no se puede leer"));
  }
  if (!t)
    throw FileSetError("template " + yf.template_name + " is in use by another workstation",
                       L("La plantilla ") + yf.template_name + L(" está en uso en otra estación"));
  return t;
}

// The files made so far, removed again when the set cannot be finished.
class MadeFiles {
 public:
  ~MadeFiles() {
    if (done_) return;
    std::error_code ec;
    // Newest first, and the folder after its files, because fs::remove deletes a directory only
    // when it is empty. The error code keeps a failed removal from throwing out of the destructor
    // and lets the rest go on.
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) fs::remove(*it, ec);
    if (!folder_.empty()) fs::remove(folder_, ec);  // only when we made it and it is empty again
  }
  void add(const std::string& real_path) { files_.push_back(real_path); }
  void folder(const std::string& real_path) { folder_ = real_path; }
  void keep() { done_ = true; }

 private:
  std::vector<std::string> files_;
  std::string folder_;
  bool done_ = false;
};

// The real path of a file of the data tree, as the engine would find it
// (names in any case).
std::string real_path(const std::string& dos_path) { return output::find_nocase(resolve(dos_path)); }

// Looks the name up in any case, so an existing "hm0126.dbf" also counts as HM0126.DBF.
bool exists(const std::string& dos_path) {
  std::error_code ec;
  return fs::exists(real_path(dos_path), ec);
}

// A memo file comes with a table whose layout has a memo field.
std::string memo_of(const std::string& data) { return data.substr(0, data.size() - 4) + ".DBT"; }

// The new table's files, to be removed again if the set cannot be finished
// (a memo file only when it was not there before).
void will_make(const std::string& data, MadeFiles& made) {
  std::error_code ec;
  // Recorded before the table is written, so a copy that fails half way is removed as well.
  // Removing a path that was never made is no error.
  made.add(data);
  if (!fs::exists(output::find_nocase(memo_of(data)), ec)) made.add(memo_of(data));
}

// Makes one table for one period, then its indexes. A TableError on the way becomes a FileSetError
// naming the table, which is what create_year_files catches to extend the operator's message.
void create_one(Table& tmpl, const YearFile& yf, const std::string& dir, const std::string& company,
                const std::string& year, const std::string& period, MadeFiles& made) {
  std::string base = table_base(yf.prefix, company, year, period);
  std::string data = resolve(dir + base + ".DBF");
  try {
    will_make(data, made);
    if (yf.shipped == Shipped::Empty)
      tmpl.copy_structure(data);
    else
      tmpl.copy_to(data);
    // A table without indexes is finished here and is not opened again.
    if (yf.indexes.empty()) return;
    // The copy went through the template's handle; the indexes need one on the new table itself.
    auto t = Table::open(data, OpenMode::Exclusive);
    if (!t) throw FileSetError(base + " is in use by another workstation", base + L(" está en uso en otra estación"));
    for (const IndexSpec& ix : yf.indexes) {
      // The index takes its own prefix, not the table's: HT0126.DBF gets H10126.NTX and
      // H20126.NTX.
      std::string ntx = resolve(dir + table_base(ix.prefix, company, year, period) + ".NTX");
      made.add(ntx);
      t->index_on(ix.key, ntx);
    }
  } catch (const TableError& e) {
    throw FileSetError("creating " + base + ": " + e.what(), L("No se pudo crear ") + base + ": " + cause_text(e));
  }
}

}  // namespace

const std::vector<YearFile>& year_files() {
  using S = Span;
  using H = Shipped;
  // Prefixes must stay unique, since find_year_file stops at the first match, and index keys must
  // name fields of the table's template. Creation takes the structure from the template file, not
  // from the layout function in the last column.
  static const std::vector<YearFile> files{
      {"HN", "HNUM", S::Year, "VEKNUME.ARC", H::Empty, {}, document_number_fields},
      {"HE", "HCII", S::Year, "VEKCONT.ARC", H::Copy, {}, period_flag_fields},
      {"HU", "HCOU", S::Year, "VEKCONS.ARC", H::Copy, {}, last_number_fields},
      {"HV", "HVRF", S::Year, "VEKVERI.ARC", H::Copy, {{"HV", "HMES"}}, control_total_fields},
      {"HT", "HTER", S::Year, "VEKTERC.ARC", H::Empty, {{"H1", "HTCODIGO"}, {"H2", "HTNOMBRE"}},
       third_party_fields},
      {"HS", "HCTO", S::Year, "VEKCOST.ARC", H::Empty, {{"HS", "HSCODIGO"}}, cost_centre_fields},
      {"HM", "HMAE", S::Year, "VEKMAES.ARC", H::Empty, {{"HM", "HMCODIGO"}}, accounts_master_fields},
      {"HO", "HMOV", S::Month, "VEKMOVI.ARC", H::Empty, {{"HO", kMovementKey}}, movement_fields},
      {"HC", "HCPD", S::Month, "VEKCOMP.ARC", H::Copy, {{"HC", "HCCODIGO"}}, voucher_type_fields},
      {"HB", "HCLC", S::Month, "VEKBANB.ARC", H::Empty, {}, bank_item_fields},
      {"HA", "HCLA", S::Month, "VEKBANA.ARC", H::Empty, {}, bank_item_fields},
      {"HP", "HAXI", S::Year, "VEKAJUS.ARC", H::Copy, {}, inflation_rate_fields},
      {"HH", "HCHE", S::Year, "VEKCHEQ.ARC", H::Copy, {}, cheque_layout_fields},
      {"HI", "HINI", S::Year, "VEKINIC.ARC", H::Copy, {{"HI", kMovementKey}}, movement_fields},
      {"HY", "HPRE", S::Year, "VEKPRES.ARC", H::Copy, {{"HY", "HPCODIGO"}}, budget_fields},
      {"HF", "HFAC", S::Year, "VEKFACT.ARC", H::Copy, {}, invoice_layout_fields},
  };
  return files;
}

// Matches table prefixes only, so "HT" is found but its index prefix "H1" gives nullptr. The
// pointer leads into the static list and stays valid while the program runs.
const YearFile* find_year_file(std::string_view prefix) {
  for (const YearFile& yf : year_files())
    if (yf.prefix == prefix) return &yf;
  return nullptr;
}

const std::vector<SystemTable>& system_tables() {
  // The four charts share one key and one layout and differ only in their file names.
  static const std::vector<SystemTable> tables{
      {"VEKUSUA.VEK", "VEKUSUA.NTX", "VEKCODI", user_fields},
      {"VEKMENU.VEK", "VEKMENU.NTX", "VEKVENT+VEKOR", menu_fields},
      {"VEKEMPR.VEK", "VEKEMPR.NTX", "VEKECODI", company_fields},
      {"VEKAYUDA.VEK", "VEKAYUDA.NTX", "HMMODULO", field_help_fields},
      {"HMPUC01.VEK", "HMPUC01.NTX", "HMCODIGO", chart_template_fields},
      {"HMPUC02.VEK", "HMPUC02.NTX", "HMCODIGO", chart_template_fields},
      {"HMPUC03.VEK", "HMPUC03.NTX", "HMCODIGO", chart_template_fields},
      {"HMPUC04.VEK", "HMPUC04.NTX", "HMCODIGO", chart_template_fields},
  };
  return tables;
}

std::string chart_template(int chart_type) {
  // The range keeps the number to one digit, so the name built below is one of the four charts in
  // system_tables(): 0 and 1 give HMPUC01, 3 gives HMPUC03.
  if (chart_type < 0 || chart_type > 4) throw std::invalid_argument("chart type outside 0..4");
  return "HMPUC0" + std::to_string(chart_type == 0 ? 1 : chart_type);
}

std::string company_folder(std::string_view code) {
  if (!valid_path_code(code, 2))
    throw FileSetError("company code must be two letters or digits: \"" + std::string(code) + "\"");
  return "\\VEKTORA\\VEK" + std::string(code) + "\\";
}

// Serves tables and indexes alike; the prefix is taken as given, while codes and period are
// checked. "HO", "01", "26", "03" give HO012603, eight characters; a yearly name has six.
std::string table_base(std::string_view prefix, std::string_view company, std::string_view year,
                       std::string_view period) {
  check_codes(company, year);
  if (!period.empty() && !valid_period(period))
    throw FileSetError("period must be 01 to 13: \"" + std::string(period) + "\"");
  return std::string(prefix) + std::string(company) + std::string(year) + std::string(period);
}

// Computes names without touching the disk. The twelve yearly and four monthly tables give 12 + 4
// x 13 = 64 data files, and with their 33 indexes 97 paths.
std::vector<std::string> year_set_files(std::string_view company, std::string_view year,
                                        std::string_view folder) {
  check_codes(company, year);
  std::string dir = checked_folder(folder);
  std::vector<std::string> out;
  for (const YearFile& yf : year_files()) {
    for (const std::string& p : periods_of(yf)) {
      out.push_back(dir + table_base(yf.prefix, company, year, p) + ".DBF");
      for (const IndexSpec& ix : yf.indexes)
        out.push_back(dir + table_base(ix.prefix, company, year, p) + ".NTX");
    }
  }
  return out;
}

void create_year_files(std::string_view company, std::string_view year, std::string_view folder) {
  check_codes(company, year);
  std::string dir = checked_folder(folder);
  std::string c(company), y(year);

  // Every template first: a missing or busy one stops the creation before
  // any file of the set exists, so the set is never left half made unseen.
  std::vector<std::unique_ptr<Table>> templates;
  // Kept in the order of year_files(), because the creation loop pairs templates[i] with files[i].
  // The vector holds the templates open until the function returns.
  for (const YearFile& yf : year_files()) templates.push_back(open_template(yf));

  // Another company's or year's data is never overwritten.
  for (const std::string& f : year_set_files(c, y, dir))
    if (exists(f))
      throw FileSetError("the file " + f + " already exists", L("Ya existe el archivo ") + f + L("; no se creó nada"));

  // Declared only after the existence check, so a refusal above removes nothing that was already
  // there.
  MadeFiles made;
  std::error_code ec;
  const std::string real_dir = real_path(dir);
  if (!fs::is_directory(real_dir, ec)) {
    make_data_folders(real_dir);  // 2770: the workstations' group shares it
    if (!fs::is_directory(real_dir, ec))
      throw FileSetError("cannot create the folder " + dir, L("No se pudo crear la carpeta ") + dir);
    // Recorded only in this branch: a folder that existed before is left alone even when the
    // creation fails.
    made.folder(real_dir);
  }
  const auto& files = year_files();
  try {
    for (size_t i = 0; i < files.size(); ++i)
      for (const std::string& p : periods_of(files[i])) create_one(*templates[i], files[i], dir, c, y, p, made);
  } catch (const FileSetError& e) {
    // Only the message changes here. The removal happens as the exception leaves the function and
    // destroys made; exceptions of other types pass this handler but trigger the same removal.
    throw FileSetError(e.what(), e.shown() + L("; se retiró lo creado"));
  }
  // Reached only after the last table and index; from here the destructor leaves the files in
  // place.
  made.keep();
}

// Takes the folder first, whereas create_year_files takes it last. The three parameters have one
// type, so the compiler will not notice a swap.
YearSetOutcome CREARCHIVOS(std::string_view folder, std::string_view company, std::string_view year) {
  try {
    create_year_files(company, year, folder);
    return {};
  } catch (const FileSetError& e) {
    // This handler must stand before the general one, since FileSetError is also a std::exception
    // and would lose its operator text there.
    return {false, e.shown()};
  } catch (const std::exception& e) {
    return {false, L("No se crearon los archivos del año: ") + cause_text(e)};
  }
}

FileSetError::FileSetError(const std::string& what, std::string shown)
    : std::runtime_error(what), shown_(std::move(shown)) {}
FileSetError::FileSetError(const std::string& what) : std::runtime_error(what), shown_(what) {}

}  // namespace vek::catalog
