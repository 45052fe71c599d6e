/*
 * Creates companies, changes their keys, data and settings, and copies a chart of accounts from
 * one company to another. Requests are checked first and answered with a CompanyOutcome; changes
 * to an existing row go through change_row, while create_company and copy_chart append under a
 * WriteGroup and repeat their decisive checks once it holds the lock. The functions share the
 * caller's table, including its current row and order: find_company selects order 1 and moves the
 * row, and key_in_use moves it again. A row must therefore be sought again after a key scan.
 */
#include "catalog/company.h"

#include <filesystem>
#include <memory>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "platform/output/output.h"
#include "platform/table/journal.h"
#include "platform/text/text.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/secret.h"
#include "shell/state.h"

namespace vek::catalog {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;

CompanyOutcome refused(const std::string& why) { return {CompanyStatus::Refused, why}; }
CompanyOutcome lock_refused() { return {CompanyStatus::LockRefused, st().BLOQ}; }
CompanyOutcome failed(const std::string& why) { return {CompanyStatus::Failed, why}; }

// Clear text that is wiped whatever happens.
class ClearKey {
 public:
  explicit ClearKey(std::string_view k) : s_(k) {}
  ~ClearKey() { secret::wipe(s_); }
  ClearKey(const ClearKey&) = delete;
  ClearKey& operator=(const ClearKey&) = delete;
  std::string& str() { return s_; }

 private:
  std::string s_;
};

// The row field that stores a setting, with the lowest and highest value set_setting accepts, both
// included.
struct SettingField {
  const char* field;
  int low, high;
};

SettingField field_of(Setting s) {
  switch (s) {
    case Setting::Chart: return {"VEKCAMP1", 1, 4};
    case Setting::DisbursementFormat: return {"VEKCAMP2", 1, 999};
    case Setting::ReceiptFormat: return {"VEKCAMP3", 1, 999};
    case Setting::Nature: return {"VEKCAMP4", 1, 2};
  }
  return {"", 0, 0};
}

// The creation form gathers no notes, so create_company passes false; the edit writes all four,
// empty ones included. notes[0] goes to VEKENOT1.
void put_data(Table& t, const CompanyData& d, bool with_notes) {
  t.put("VEKENITC", d.nit);
  t.put("VEKEEMPR", d.name);
  t.put("VEKETELE", d.phones);
  t.put("VEKETFAX", d.fax);
  t.put("VEKEDIRE", d.address);
  t.put("VEKEGERE", d.manager);
  t.put("VEKEDOMI", d.domicile);
  if (!with_notes) return;
  for (int i = 0; i < 4; ++i) t.put("VEKENOT" + std::to_string(i + 1), d.notes[i]);
}

// Whether a folder of the data tree exists and holds anything at all.
bool folder_holds_anything(const std::string& folder) {
  std::error_code ec;
  const std::string real = output::find_nocase(resolve(folder));
  if (!fs::is_directory(real, ec)) return false;
  // A first iterator equal to the end one means no entry, so a single file or subfolder is enough
  // for true.
  return fs::directory_iterator(real, ec) != fs::directory_iterator();
}

// Runs `change` on the company's row under its record lock and commits.
template <class F>
CompanyOutcome change_row(Table& t, std::string_view code, F change) {
  // The row is sought here even if the caller already found it, because a check in between, such
  // as key_in_use, may have moved the table.
  if (!find_company(t, code)) return refused(L("Codigo de Empresa no Existe"));
  if (!t.lock_record()) return lock_refused();
  // An exception from the change or from the commit becomes a Failed outcome, and the record lock
  // is released on that path too.
  try {
    change(t);
    t.commit(true);
  } catch (const std::exception& e) {
    t.unlock();
    return failed(L("No se pudo grabar la empresa: ") + cause_text(e));
  }
  t.unlock();
  return {};
}

}  // namespace

// ---- codes and keys ------------------------------------------------------------
bool valid_company_code(std::string_view code) {
  if (code.size() != 2) return false;
  for (char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool valid_year(std::string_view year) {
  return year.size() == 2 && year[0] >= '0' && year[0] <= '9' && year[1] >= '0' && year[1] <= '9';
}

bool key_as_typed(std::string& key) {
  const size_t n = static_cast<size_t>(secret::kTypedLength);
  // The work is done on a padded copy, so key keeps its value when a test fails. "AB12" becomes
  // "AB12" and two blanks; the max keeps a key that is too long from being given a narrower width
  // before the length test refuses it.
  std::string padded = padr(key, std::max(n, key.size()));
  if (key.size() > n || trim(padded).empty() || !secret::typeable_key(padded)) {
    secret::wipe(padded);
    return false;
  }
  // The old characters are wiped before the assignment, which would otherwise let go of them in
  // clear.
  secret::wipe(key);
  key = std::move(padded);
  return true;
}

bool key_in_use(Table& companies, std::string_view key, uint32_t from, uint32_t except) {
  const int order = companies.order();
  // The scan must run by record number for `from` to mean "this record and those after it". The
  // caller's order is put back at the end, but not its current row.
  companies.set_order(0);
  bool found = false;
  // The hash check comes last in the condition, so skipped and deleted rows cost no hashing. The
  // key of a deleted row counts as free.
  for (companies.go_to(from); !found && !companies.eof(); companies.skip())
    found = companies.recno() != except && !companies.deleted() &&
            secret::verify_company_key(companies.c("VEKECLAV"), key);
  companies.set_order(order);
  return found;
}

// ---- rows ------------------------------------------------------------------------
bool find_company(Table& companies, std::string_view code) {
  // Order 1, the index on the code, stays selected after the call.
  if (companies.order() != 1) companies.set_order(1);
  return companies.seek_exact(code);
}

CompanyData company_data(const Table& t) {
  // Trailing blanks that fill the fields are dropped; leading ones are kept.
  CompanyData d{rtrim(t.c("VEKENITC")), rtrim(t.c("VEKEEMPR")), rtrim(t.c("VEKETELE")),
                rtrim(t.c("VEKETFAX")), rtrim(t.c("VEKEDIRE")), rtrim(t.c("VEKEGERE")),
                rtrim(t.c("VEKEDOMI")), {}};
  for (int i = 0; i < 4; ++i) d.notes[i] = rtrim(t.c("VEKENOT" + std::to_string(i + 1)));
  return d;
}

std::string chart_label(int chart_type) {
  switch (chart_type) {
    case 2: return "PGCP";
    case 3: return "PSC";
    case 4: return "PSS";
    default: return "PUC ";
  }
}

// ---- creation -------------------------------------------------------------------------
CompanyOutcome create_company(Table& t, const NewCompany& n) {
  if (!valid_company_code(n.code)) return refused(L("Código de empresa inválido: ") + n.code);
  if (!valid_year(n.year)) return refused(L("Año inválido: ") + n.year);
  // The checks pad and hash this private copy, which is wiped on every return; n.key itself is
  // left for the caller to wipe.
  ClearKey key(n.key);
  if (!key_as_typed(key.str()))
    return refused(L("La clave lleva hasta 6 letras, dígitos o signos que se puedan digitar"));
  if (n.data.name.empty() || n.data.name[0] == ' ') return refused(L("Falta el nombre de la empresa"));
  if (find_company(t, n.code)) return refused(L("Ya existe ") + rtrim(t.c("VEKEEMPR")));
  // The count is taken before the scan, so a row appended while the scan runs falls into the
  // second check. With 12 rows here, that check starts at record 13.
  const uint32_t checked = t.reccount();
  if (key_in_use(t, key.str())) return refused(L("Clave ya existe"));
  const std::string folder = company_folder(n.code);
  if (folder_holds_anything(folder))
    return refused(L("La carpeta ") + folder + L(" ya tiene archivos; no se creó nada"));

  // The file lock keeps two workstations from making the same company;
  // what they may have appended since the checks above is checked again.
  table::WriteGroup group;
  if (!group.lock({&t})) return lock_refused();
  // The code is looked up again in full because it is a single seek; the key costs one hash check
  // per row, so only rows after `checked` are compared.
  if (find_company(t, n.code)) return refused(L("Ya existe ") + rtrim(t.c("VEKEEMPR")));
  if (key_in_use(t, key.str(), checked + 1)) return refused(L("Clave ya existe"));
  if (folder_holds_anything(folder))
    return refused(L("La carpeta ") + folder + L(" ya tiene archivos; no se creó nada"));

  // The files first: a set without its row can be seen and removed, a row
  // without its files would stop every sign-in to the company.
  if (YearSetOutcome made = CREARCHIVOS(folder, n.code, n.year); !made) return failed(made.message);
  try {
    // Throwing here sends a refused append through the same catch as a failed write, which rolls
    // back and removes the folder.
    if (!t.append_blank()) throw table::TableError(t.path(), "append refused");
    t.put("VEKECODI", n.code);
    t.put("VEKECLAV", secret::hash_company_key(key.str()));
    put_data(t, n.data, false);
    t.put("VEKEFECH", n.created);
    t.put("VEKERAIZ", folder);
    for (const char* f : {"VEKCAMP1", "VEKCAMP2", "VEKCAMP3", "VEKCAMP4"}) t.put(f, Amount());
    group.commit();
  } catch (const std::exception& e) {
    group.rollback();
    // With an error code, remove_all reports a failed deletion without throwing, so the operator
    // still gets the message about the original cause.
    std::error_code ec;
    fs::remove_all(output::find_nocase(resolve(folder)), ec);  // it held nothing before
    return failed(L("No se pudo grabar la empresa; se retiraron sus archivos: ") + cause_text(e));
  }
  return {};
}

// ---- key, data, settings -------------------------------------------------------------------
CompanyOutcome change_company_key(Table& t, std::string_view code, std::string_view current_key,
                                  std::string_view new_key, bool level_one) {
  if (!find_company(t, code)) return refused(L("Codigo de Empresa no Existe"));
  if (!level_one) {
    // find_company has just placed the table on this company, so VEKECLAV is its own hash. The
    // typed current key is wiped when this block ends.
    ClearKey current(current_key);
    if (!key_as_typed(current.str()) || !secret::verify_company_key(t.c("VEKECLAV"), current.str()))
      return refused(L("Clave actual errada"));
  }
  ClearKey key(new_key);
  if (!key_as_typed(key.str()))
    return refused(L("La clave lleva hasta 6 letras, dígitos o signos que se puedan digitar"));
  // No row is excepted, so the company's own present key also counts as taken. The scan leaves the
  // table on another row, and change_row seeks the company again.
  if (key_in_use(t, key.str())) return refused(L("Clave ya existe"));
  // Hashing before change_row keeps the record lock down to the write itself.
  const std::string stored = secret::hash_company_key(key.str());
  return change_row(t, code, [&](Table& r) { r.put("VEKECLAV", stored); });
}

CompanyOutcome update_company(Table& t, std::string_view code, const CompanyData& data) {
  // The same rule for the name as in create_company, so an edit cannot blank it.
  if (data.name.empty() || data.name[0] == ' ') return refused(L("Falta el nombre de la empresa"));
  return change_row(t, code, [&](Table& r) { put_data(r, data, true); });
}

int setting_of(const Table& t, Setting s) { return static_cast<int>(t.n(field_of(s).field).whole()); }

bool has_movement(Table& master) {
  bool any = false;
  // for_each still visits the remaining rows after a hit; the early return only makes them cheap.
  master.for_each({}, [&](Table& r) {
    if (any) return;
    if (!r.n("HMSALDOS").is_zero()) any = true;
    for (int m = 1; m <= 13 && !any; ++m) {
      const std::string mes = period_text(m);
      // Each amount is tested by itself and nothing is summed, so amounts of opposite sign cannot
      // cancel out. A single value in HMDEBI13 is enough.
      any = !r.n(debit_column(mes)).is_zero() || !r.n(credit_column(mes)).is_zero();
    }
  });
  return any;
}

CompanyOutcome set_setting(Table& t, std::string_view code, Setting s, int value, Table* master) {
  const SettingField f = field_of(s);
  // Nature 3 is refused here, while 999 is still accepted for either format.
  if (value < f.low || value > f.high) return refused(L("Valor no permitido"));
  // Without a master nothing shows that the books are empty, so a null one refuses a chart change
  // just as movement does. The other settings ignore master.
  if (s == Setting::Chart && (!master || has_movement(*master)))
    return refused(L("No puede Cambiar de Plan de Cuentas posee Valores"));
  return change_row(t, code, [&](Table& r) { r.put(f.field, Amount::of(value)); });
}

// ---- chart copy ----------------------------------------------------------------------------
CompanyOutcome copy_chart(Table& master, Table& companies, std::string_view active, std::string_view target,
                          std::string_view year) {
  if (!valid_company_code(target)) return refused(L("Codigo de Empresa no Existe"));
  if (target == active) return refused(L("Codigo de Empresa NO puede ser igual al activo"));
  if (!find_company(companies, target)) return refused(L("Codigo de Empresa no Existe"));
  if (!valid_year(year)) return refused(L("Año inválido: ") + std::string(year));

  const std::string base = company_folder(target) + table_base("HM", target, year);
  const std::string data = output::find_nocase(resolve(base + ".DBF"));
  std::error_code ec;
  if (!fs::is_regular_file(data, ec))
    return refused(" El archivo de trabajo      \n" + base + ".DBF\n no se encuentra...         ");
  std::unique_ptr<Table> to = Table::open(data, OpenMode::Shared);
  if (!to) return lock_refused();
  to->set_index({output::find_nocase(resolve(base + ".NTX"))});
  // This early test spares taking the lock for a table already in use; it is repeated under the
  // lock because another workstation may append in between.
  if (to->reccount() > 0) return refused(L("No se puede trasladar posee movimiento"));

  table::WriteGroup group;
  if (!group.lock({to.get()})) return lock_refused();
  if (to->reccount() > 0) return refused(L("No se puede trasladar posee movimiento"));
  // Opening balance and period columns are not in this list, so the new rows keep them as
  // append_blank left them.
  static const char* kFields[] = {"HMCODIGO", "HMCUENTA", "HMN", "HMB", "HMD", "HMI", "HMC", "HMAJUST1", "HMAJUST2"};
  // master belongs to the caller, so its order is saved and put back on success and on failure
  // alike.
  const int order = master.order();
  try {
    master.set_order(1);
    // A level row such as "110505*" has positions 11-20 blank and is copied; "110505*-
    // 800123456" carries a third party there and is passed over.
    master.for_each([](const Table& r) { return trim(third_party_of(r.c("HMCODIGO"))).empty(); },
                    [&](Table& from) {
                      if (!to->append_blank()) throw table::TableError(to->path(), "append refused");
                      for (const char* f : kFields) to->put(f, from.c(f));
                    });
    master.set_order(order);
    group.commit();
  } catch (const std::exception& e) {
    // The rows appended so far are rolled back together, so the target does not keep part of a
    // chart, which would make a second attempt be refused as not empty.
    group.rollback();
    master.set_order(order);
    return failed(L("No se pudo trasladar el plan: ") + cause_text(e));
  }
  return {};
}

}  // namespace vek::catalog
