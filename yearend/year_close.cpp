// The year-end close as a short driver of phases (yearend/year_close.h).
//
//   HELD     every table of the closing year open exclusively (take).
//   SETTLED  an interrupted close finished or undone (settle).
//   CHECKED  results at zero, opening balances, every period, the carry.
//   FREE     no file of the next year's set in the company folder.
//   STAGED   the next year's set made in the staging folder and filled:
//            accounts master, third parties, bank items; flushed.
//   MARKED   CIERRE.PEN written and synced in the staging folder.
//   MOVED    every file renamed into the company folder, the accounts
//            master last (its arrival is what "the next year exists" means).
//   CLOSED   VEKES13 "1" in the closing year's flags, synced.
//   DONE     the staging folder removed.
// A failure before MOVED removes the staging folder and what was moved;
// the closing year's tables are written only in CLOSED.
#include "yearend/year_close.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "platform/output/output.h"
#include "platform/table/os.h"
#include "shell/helpers.h"
#include "shell/paths.h"

namespace vek::yearend {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;
using table::TableError;

constexpr const char* kMark = "CIERRE.PEN";
constexpr const char* kBalance = "9999,999,999,999.99";

std::string real(const std::string& dos_path) { return output::find_nocase(resolve(dos_path)); }

bool exists(const std::string& dos_path) {
  std::error_code ec;
  return fs::exists(real(dos_path), ec);
}

// A folder in backslash form ("\\VEKTORA\\VEK01\\") as the system names it.
std::string folder_real(std::string dos_folder) {
  while (!dos_folder.empty() && dos_folder.back() == '\\') dos_folder.pop_back();
  return real(dos_folder);
}

// The file's name after the folder: "HM0127.DBF".
std::string name_of(const std::string& dos_path) { return dos_path.substr(dos_path.rfind('\\') + 1); }

// A folder's entries reach the disk (the renames into it, the files made).
void sync_folder(const std::string& real_dir) {
  table::Os& os = table::os();
  const int fd = os.open(real_dir.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) throw TableError(real_dir, table::cause_of(errno));
  const int r = os.fsync(fd);
  const int err = errno;
  os.close(fd);
  if (r != 0) throw TableError(real_dir, table::cause_of(err));
}

void write_mark(const std::string& real_path) {
  table::Os& os = table::os();
  const int fd = os.open(real_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0660);
  if (fd < 0) throw TableError(real_path, table::cause_of(errno));
  static constexpr char kText[] = "CIERRE EN CURSO\r\n";
  const bool ok = os.pwrite(fd, kText, sizeof kText - 1, 0) == static_cast<ssize_t>(sizeof kText - 1) &&
                  os.fsync(fd) == 0;
  const int err = errno;
  os.close(fd);
  if (!ok) throw TableError(real_path, table::cause_of(err));
}

void move(const std::string& from, const std::string& to) {
  if (table::os().rename(from.c_str(), to.c_str()) != 0) throw TableError(to, table::cause_of(errno));
}

Amount debits_of(const Table& t) {
  Amount d;
  for (int m = 1; m <= 13; ++m) d += t.n(catalog::debit_column(catalog::period_text(m)));
  return d;
}
Amount credits_of(const Table& t) {
  Amount c;
  for (int m = 1; m <= 13; ++m) c += t.n(catalog::credit_column(catalog::period_text(m)));
  return c;
}
// The balance after period 13, debit-positive.
Amount closing_balance(const Table& t) { return t.n("HMSALDOS") + debits_of(t) - credits_of(t); }

bool class_row(const std::string& code) { return code.size() > 1 && code[1] == '*'; }
bool result_class(char k) { return k >= '4' && k <= '7'; }
std::string shown(const Amount& v) { return trim(transform(v, kBalance)); }

CheckOutcome refused(CheckOutcome out, const std::string& message, const std::string& detail) {
  out.ok = false;
  out.message = L(message);
  out.detail = detail;
  return out;
}

bool balance_field(const std::string& name) {
  return name == "HMSALDOS" || name.compare(0, 6, "HMDEBI") == 0 || name.compare(0, 6, "HMCRED") == 0;
}

void copy_field(const Table& from, Table& to, const table::FieldSpec& f) {
  switch (f.type) {
    case 'N': to.put(f.name, from.n(f.name)); break;
    case 'D': to.put(f.name, from.d(f.name)); break;
    case 'L': to.put(f.name, from.l(f.name)); break;
    case 'M': to.put(f.name, from.m(f.name)); break;
    default: to.put(f.name, from.c(f.name));
  }
}

void append(Table& t) {
  if (!t.append_blank()) throw TableError(t.path(), "no se pudo agregar un registro");
}

// The rows carried into the next year's accounts master `to`, in code
// order (see the header's table): every field but the balances, and the
// opening balance. Answers how many.
long carry_accounts(Table& from, Table& to) {
  long n = 0;
  from.set_order(1);
  for (from.go_top(); !from.eof(); from.skip()) {
    const std::string code = from.c("HMCODIGO");
    const char k = catalog::class_of(code);
    const Amount balance = closing_balance(from);
    const bool with_third = !trim(catalog::third_party_of(code)).empty();
    if (with_third && (k == '0' || result_class(k) || balance.is_zero())) continue;
    append(to);
    for (const table::FieldSpec& f : from.structure())
      if (!balance_field(f.name) && to.field_index(f.name) >= 0) copy_field(from, to, f);
    // Memorandum rows start the year empty; a result row without a third
    // party (its title was checked at zero) must not open the year with
    // what the cancellation booked on the closing third party's row.
    to.put("HMSALDOS", k == '0' || result_class(k) ? Amount() : balance);
    ++n;
  }
  return n;
}

// A staged table of the next year, open exclusively with its indexes.
std::unique_ptr<Table> open_staged(const std::string& folder, const std::string& company, const std::string& year,
                                   const std::string& prefix, const std::string& period = {}) {
  const catalog::YearFile* yf = catalog::find_year_file(prefix);
  auto t = Table::open(real(folder + catalog::table_base(prefix, company, year, period) + ".DBF"),
                       OpenMode::Exclusive);
  if (!t) throw TableError(prefix, "en uso en otra estación");
  std::vector<std::string> ntx;
  for (const catalog::IndexSpec& ix : yf->indexes)
    ntx.push_back(real(folder + catalog::table_base(ix.prefix, company, year, period) + ".NTX"));
  if (!ntx.empty()) t->set_index(ntx);
  return t;
}

void copy_row(const Table& from, Table& to) {
  for (const table::FieldSpec& f : from.structure())
    if (to.field_index(f.name) >= 0) copy_field(from, to, f);
}

}  // namespace

std::string next_year(std::string_view ano) {
  const int n = std::stoi(std::string(ano));
  return strzero((n + 1) % 100, 2);
}

YearClose::YearClose(std::unique_ptr<catalog::YearHold> hold)
    : hold_(std::move(hold)), next_(next_year(hold_->set().year)) {}

std::unique_ptr<YearClose> YearClose::take(const catalog::YearSet& closing, std::string* busy) {
  auto hold = catalog::YearHold::take(closing, catalog::HoldKind::Exclusive, busy, catalog::HoldIndexes::Attach);
  if (!hold) return nullptr;
  return std::unique_ptr<YearClose>(new YearClose(std::move(hold)));
}

std::string YearClose::next_file(std::string_view prefix, std::string_view period) const {
  const catalog::YearSet& s = hold_->set();
  return s.folder + catalog::table_base(prefix, s.company, next_, period) + ".DBF";
}

std::string YearClose::staging() const { return hold_->set().folder + "CIERRE" + next_ + "\\"; }

// ---- settling an interrupted close ---------------------------------------------------

Settled YearClose::settle() {
  std::error_code ec;
  if (!fs::exists(folder_real(staging()), ec)) return Settled::Nothing;
  if (!exists(staging() + kMark)) {  // killed before the move: nothing is in place
    remove_staging();
    return Settled::Undone;
  }
  const std::string master = name_of(next_file("HM"));
  if (exists(hold_->set().folder + master) && !exists(staging() + master)) {
    mark_closed();  // everything moved: only the mark was missing
    remove_staging();
    return Settled::Finished;
  }
  undo_move();
  return Settled::Undone;
}

void YearClose::remove_staging() {
  std::error_code ec;
  fs::remove_all(folder_real(staging()), ec);
  if (ec) throw fs::filesystem_error("no se pudo retirar la carpeta " + staging(), ec);
  sync_folder(folder_real(hold_->set().folder));
}

// Every file of the next year's set that left the staging folder is one
// this close moved (none was present before it began): it goes.
void YearClose::undo_move() {
  const catalog::YearSet& s = hold_->set();
  for (const std::string& f : catalog::year_set_files(s.company, next_, s.folder)) {
    for (const std::string& name : {name_of(f), name_of(f).substr(0, name_of(f).size() - 4) + ".DBT"}) {
      if (!exists(s.folder + name) || exists(staging() + name)) continue;
      std::error_code ec;
      fs::remove(real(s.folder + name), ec);
      if (ec) throw fs::filesystem_error("no se pudo retirar " + s.folder + name, ec);
    }
  }
  remove_staging();
}

void YearClose::mark_closed() {
  Table* flags = hold_->find("HE");
  if (!flags) throw TableError(catalog::table_base("HE", hold_->set().company, hold_->set().year), "no existe");
  flags->set_order(0);
  flags->go_top();
  if (flags->eof()) append(*flags);
  flags->put(catalog::flag_column("13"), "1");
  flags->commit(true);
}

// ---- the checks ------------------------------------------------------------------------

Amount result_figure(Table& master) {
  Amount out;
  master.set_order(0);
  for (master.go_top(); !master.eof(); master.skip()) {
    const std::string code = master.c("HMCODIGO");
    if (class_row(code) && result_class(catalog::class_of(code))) out += closing_balance(master);
  }
  return out;
}

CheckOutcome YearClose::check() {
  CheckOutcome out;
  Table* master = hold_->find("HM");
  if (!master) return refused(out, "Falta el Catálogo Contable del año", "");
  master->set_order(1);
  std::string unbalanced_row;
  Amount unbalanced, carried;
  for (master->go_top(); !master->eof(); master->skip()) {
    const std::string code = master->c("HMCODIGO");
    const char k = catalog::class_of(code);
    if (class_row(code)) {
      out.opening += master->n("HMSALDOS");
      out.debits += debits_of(*master);
      out.credits += credits_of(*master);
      if (result_class(k)) out.results += closing_balance(*master);
      if (k != '0' && !result_class(k)) carried += closing_balance(*master);
    }
    if (unbalanced_row.empty() && result_class(k) && catalog::is_level_row(code) &&
        !closing_balance(*master).round(2).is_zero()) {
      unbalanced_row = rtrim(code);
      unbalanced = closing_balance(*master);
    }
  }
  out.results_checked = true;
  if (!unbalanced_row.empty())
    return refused(out, "Cuentas de Resultado no estan en cero",
                   L("Cuenta ") + unbalanced_row + L("  saldo ") + shown(unbalanced));
  if (!out.opening.round(2).is_zero())
    return refused(out, "Catálogo descuadrado en saldos", L("Saldos iniciales de las clases ") + shown(out.opening));

  for (int m = 1; m <= 13; ++m) {
    PeriodSums p;
    p.mes = catalog::period_text(m);
    Table* movement = hold_->find("HO", p.mes);
    if (!movement) return refused(out, "Falta el movimiento del periodo " + p.mes, "");
    movement->set_order(0);
    for (movement->go_top(); !movement->eof(); movement->skip()) {
      p.debits += movement->n("HODEBIT").round(2);
      p.credits += movement->n("HOCREDI").round(2);
    }
    movement->set_order(1);
    movement->go_bottom();
    p.last = movement->eof() ? 0 : movement->recno();
    out.periods.push_back(p);
    if (p.debits != p.credits)
      return refused(out, "Movimiento descuadrado",
                     L("Periodo ") + p.mes + L("  Débitos ") + shown(p.debits) + L("  Créditos ") + shown(p.credits));
  }
  if (!carried.round(2).is_zero())
    return refused(out, "Saldos a trasladar descuadrados",
                   L("Las clases 1-3 y 8-9 suman ") + shown(carried) + L("; revise la clase 0"));
  return out;
}

// ---- building the next year ---------------------------------------------------------

BuildOutcome YearClose::failed(const std::string& cp850) {
  BuildOutcome out;
  out.status = BuildStatus::Failed;
  out.message = cp850;
  try {
    undo_move();
  } catch (const std::exception& e) {
    out.message += L("; no se pudo retirar lo creado: ") + cause_text(e);
    return out;
  }
  out.message += L("; se retiró lo creado");
  return out;
}

BuildOutcome YearClose::build(const std::function<void(BuildStep)>& progress) {
  const catalog::YearSet& s = hold_->set();
  auto tell = [&](BuildStep step) {
    if (progress) progress(step);
  };
  BuildOutcome out;
  // FREE: ARCHCIERRE's two files say the close ran; any other would be
  // overwritten by the move.
  for (const std::string& f : {next_file("HM"), next_file("HO", "01")})
    if (exists(f)) {
      out.status = BuildStatus::AlreadyClosed;
      out.present_file = f;
      return out;
    }
  for (const std::string& f : catalog::year_set_files(s.company, next_, s.folder))
    if (exists(f)) {
      out.status = BuildStatus::Refused;
      out.message = L("Ya existe ") + f + L(" del año siguiente; no se creó nada");
      return out;
    }

  std::error_code ec;
  try {  // STAGED
    tell(BuildStep::Creating);
    if (fs::exists(folder_real(staging()), ec)) remove_staging();
    if (catalog::YearSetOutcome made = catalog::CREARCHIVOS(staging(), s.company, next_); !made)
      return failed(L("No se creó el año siguiente: ") + made.message);
    tell(BuildStep::Carrying);
    {
      auto master = open_staged(staging(), s.company, next_, "HM");
      out.accounts = carry_accounts(*hold_->find("HM"), *master);
      master->commit(true);
    }
    tell(BuildStep::ThirdParties);
    {
      auto thirds = open_staged(staging(), s.company, next_, "HT");
      Table& from = *hold_->find("HT");
      from.set_order(0);
      for (from.go_top(); !from.eof(); from.skip()) {
        append(*thirds);
        copy_row(from, *thirds);
        for (int m = 1; m <= 13; ++m) thirds->put(catalog::counter_column(catalog::period_text(m)), Amount());
        thirds->put("HTSDOINI", " ");
        ++out.third_parties;
      }
      thirds->commit(true);
    }
    tell(BuildStep::BankItems);
    {
      Table* items = hold_->find("HB", "13");
      out.bank_period = "13";
      if (items && items->count() == 0) {
        items = hold_->find("HB", "12");
        out.bank_period = "12";
      }
      auto pending = open_staged(staging(), s.company, next_, "HA", "01");
      if (items) {
        items->set_order(0);
        for (items->go_top(); !items->eof(); items->skip()) {
          if (items->c("HOTIPO") != "1") continue;
          append(*pending);
          copy_row(*items, *pending);
          ++out.bank_items;
        }
      }
      pending->commit(true);
    }
    sync_folder(folder_real(staging()));
  } catch (const std::exception& e) {
    return failed(L("No se creó el año siguiente: ") + cause_text(e));
  }

  try {  // MARKED, MOVED
    tell(BuildStep::Moving);
    write_mark(resolve(staging() + kMark));
    sync_folder(folder_real(staging()));
    std::vector<std::string> names;
    for (const std::string& f : catalog::year_set_files(s.company, next_, staging())) {
      names.push_back(name_of(f));
      const std::string memo = name_of(f).substr(0, name_of(f).size() - 4) + ".DBT";
      if (exists(staging() + memo)) names.push_back(memo);
    }
    const std::string master = name_of(next_file("HM"));
    for (const std::string& n : names)
      if (n != master) move(real(staging() + n), resolve(s.folder + n));
    move(real(staging() + master), resolve(s.folder + master));
    sync_folder(folder_real(s.folder));
  } catch (const std::exception& e) {
    return failed(L("No se creó el año siguiente: ") + cause_text(e));
  }

  try {  // CLOSED, DONE
    tell(BuildStep::Marking);
    mark_closed();
    remove_staging();
  } catch (const std::exception& e) {
    out.status = BuildStatus::MarkPending;
    out.message = L("El año siguiente quedó creado, pero el año no se marcó cerrado: ") + cause_text(e) +
                  L(". Ejecute el cierre otra vez para terminarlo.");
  }
  return out;
}

}  // namespace vek::yearend
