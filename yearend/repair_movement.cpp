#include "yearend/repair_movement.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "catalog/year_hold.h"
#include "platform/output/output.h"
#include "platform/table/swap.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "yearend/recompute.h"

namespace vek::yearend {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;

// A month's lines go to periods 01..12; period 13 is the closing's.
constexpr int kMonths = 12;

// The tables a replacement changes, copied into a folder of this
// workstation's own and changed there; then each file (the table and its
// indexes) copied beside its original under the swap's temporary name and
// swapped in. The write groups of the recomputation journal only those
// private copies: a kill leaves nothing in the year's folder but the
// swap's own temporaries, which the next open clears.
class Staging {
 public:
  // One stage per folder and year: the caller holds those files, so no
  // other run uses the same stage while this one does.
  Staging(std::string dir, std::string company, std::string year)
      : dir_(std::move(dir)), stage_(work_path(stage_name(dir_, company, year))), company_(std::move(company)),
        year_(std::move(year)) {
    fs::remove_all(stage_);  // what a killed run left: nobody else opens it
    fs::create_directories(stage_);
  }
  ~Staging() {
    tables_.clear();
    std::error_code ec;
    fs::remove_all(stage_, ec);
  }

  // The table copied into the stage with its indexes built there; nullptr
  // when it has no file.
  Table* copy(const std::string& prefix, const std::string& period = {}) {
    const std::string target = output::find_nocase(dir_ + catalog::table_base(prefix, company_, year_, period) + ".DBF");
    std::error_code ec;
    if (!fs::exists(target, ec)) return nullptr;
    Staged st;
    st.files.emplace_back(target, stage_ + "/" + fs::path(target).filename().string());
    fs::copy_file(target, st.files.back().second, fs::copy_options::overwrite_existing);
    auto t = Table::open(st.files.back().second, OpenMode::Exclusive);
    if (!t) throw table::TableError(st.files.back().second, "en uso");
    std::vector<std::string> ntx;
    for (const catalog::IndexSpec& ix : catalog::find_year_file(prefix)->indexes) {
      const std::string name = catalog::table_base(ix.prefix, company_, year_, period) + ".NTX";
      st.files.emplace_back(dir_ + name, stage_ + "/" + name);
      t->index_on(ix.key, st.files.back().second);
      ntx.push_back(st.files.back().second);
    }
    if (!ntx.empty()) t->set_index(ntx);
    st.table = std::move(t);
    tables_.push_back(std::move(st));
    return tables_.back().table.get();
  }

  // Every staged file copied beside its original in `swap`, each table
  // held there, then swapped in as one.
  void swap_in(table::SwapSet& swap) {
    for (Staged& st : tables_) {
      st.table->commit(true);
      st.table.reset();
      for (const auto& [target, staged] : st.files) fs::copy_file(staged, swap.beside(target), fs::copy_options::overwrite_existing);
      auto held = Table::open(swap.beside(st.files.front().first), OpenMode::Exclusive);
      if (!held) throw table::TableError(st.files.front().first, "en uso");
      swap.hold(std::move(held));
    }
    swap.commit();
  }

 private:
  static std::string stage_name(const std::string& dir, const std::string& company, const std::string& year) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(dir));
    return "REPARA" + company + year + "_" + hash;
  }
  struct Staged {
    std::unique_ptr<Table> table;
    std::vector<std::pair<std::string, std::string>> files;  // original, staged copy
  };
  std::string dir_, stage_, company_, year_;
  std::vector<Staged> tables_;
};

// The twelve months held exclusively, all or none: through the year's hold
// in the company's folder, else each file on its own.
struct HeldMonths {
  std::unique_ptr<catalog::YearHold> hold;
  std::vector<std::unique_ptr<Table>> own;
  std::vector<std::string> present, missing;  // periods; base names
};

bool hold_months(const std::string& folder, const std::string& dir, const std::string& company,
                 const std::string& year, bool whole_year, HeldMonths& held) {
  if (whole_year) {
    held.hold = catalog::YearHold::take({company, year, folder}, catalog::HoldKind::Exclusive);
    if (!held.hold) return false;
  }
  for (int m = 1; m <= kMonths; ++m) {
    const std::string mes = catalog::period_text(m);
    const std::string base = catalog::table_base("HO", company, year, mes);
    const std::string path = output::find_nocase(dir + base + ".DBF");
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      held.missing.push_back(base);
      continue;
    }
    if (!whole_year) {
      auto t = Table::open(path, OpenMode::Exclusive);
      if (!t) return false;
      held.own.push_back(std::move(t));
    }
    held.present.push_back(mes);
  }
  return true;
}

}  // namespace

long change_line_third_parties(Table& movement, const std::vector<CodeRename>& changes) {
  std::map<std::string, std::string> to;
  for (const CodeRename& c : changes) to.emplace(c.from, c.to);
  auto named = [&](const Table& t) { return to.count(catalog::third_party_of(t.c("HOCODIGO"))) > 0; };
  return movement.for_each(named, [&](Table& t) {
    const std::string code = t.c("HOCODIGO");
    t.put("HOCODIGO", code.substr(0, catalog::kAccountPart) + to.at(catalog::third_party_of(code)));
  });
}

long CAMBIA(Table& movement, RepairSet& set) {
  const std::string old_code = set.code("CAMBIA", "ANTERIOR");
  const std::string new_code = set.code("CAMBIA", "NUEVO");
  if (!set.ok()) return -1;
  return change_line_third_parties(movement,
                                   {{catalog::third_party_key(old_code), catalog::third_party_key(new_code)}});
}

long CAMBIA222(Table& movement, RepairSet& set) {
  const std::vector<std::string> ten = set.codes("CAMBIA222", "DIEZ", 10);
  const std::vector<std::string> nine = set.codes("CAMBIA222", "NUEVE", 9);
  if (!set.ok()) return -1;
  return change_line_third_parties(movement, check_digit_changes(ten, nine));
}

MonthsOutcome change_over_months(const std::string& folder, const std::string& company, const std::string& year,
                                 const CodeRename& change, bool with_totals) {
  MonthsOutcome out;
  const std::string dir = resolve(folder) + "/";
  try {
    HeldMonths held;
    if (!hold_months(folder, dir, company, year, with_totals, held)) {
      out.status = MonthsOutcome::Status::Busy;
      return out;
    }
    out.missing = held.missing;
    Staging stage(dir, company, year);
    std::vector<std::pair<std::string, Table*>> months;
    for (const std::string& mes : held.present) {
      Table* t = stage.copy("HO", mes);
      out.lines += change_line_third_parties(*t, {change});
      months.emplace_back(mes, t);
    }
    if (with_totals) {
      Table* master = stage.copy("HM");
      Table* thirds = stage.copy("HT");
      Table* centres = stage.copy("HS");
      if (!master || !thirds) throw table::TableError(folder, "faltan el catálogo o los terceros del año");
      for (const auto& [mes, movement] : months) {
        Recompute r;
        r.mes = mes;
        r.centres = centres ? Centres::Posting : Centres::None;
        const RecomputeOutcome done = recompute({*movement, *master, *thirds, centres}, r);
        if (!done) {
          out.status = MonthsOutcome::Status::Failed;
          out.message = done.message;
          return out;  // nothing of the year was touched
        }
      }
    }
    table::SwapSet swap(dir);
    stage.swap_in(swap);
    if (held.hold)
      for (auto& t : swap.take_tables()) held.hold->adopt(std::move(t));
  } catch (const std::exception& e) {
    out.status = MonthsOutcome::Status::Failed;
    out.message = cause_text(e);
  }
  return out;
}

void PORSAPO() {
  RepairSet set = RepairSet::read();
  const std::string folder = set.text("PORSAPO", "CARPETA");
  const std::string old_code = set.code("CAMBIA", "ANTERIOR");
  const std::string new_code = set.code("CAMBIA", "NUEVO");
  if (!set.ok()) return kit::tell(set.problems());
  const State& s = st();
  std::error_code ec;
  const bool own_folder = fs::equivalent(resolve(folder), resolve(s.DIRARCEMP), ec);
  if (!fs::is_directory(resolve(folder), ec)) return kit::tell({L("No existe la carpeta ") + folder});
  kit::tell({L("Cambio del tercero ") + old_code + L(" por ") + new_code,
             L("en el movimiento de los meses 01 a 12")});
  const MonthsOutcome r = change_over_months(own_folder ? s.DIRARCEMP : folder, s.CODEMP, s.ANO,
                                             {catalog::third_party_key(old_code), catalog::third_party_key(new_code)},
                                             own_folder);
  if (r.status == MonthsOutcome::Status::Busy) return BLOQUEO();
  if (r.status == MonthsOutcome::Status::Failed) return kit::tell({L("No se hizo el cambio: "), r.message});
  std::vector<std::string> said{L("Proceso terminado"), L("Líneas cambiadas: ") + std::to_string(r.lines)};
  for (const std::string& m : r.missing) said.push_back(L("Sin archivo: ") + m);
  kit::tell(said);
}

namespace {
const RoutineRegistrar kPorsapo("PORSAPO", PORSAPO);
}  // namespace

}  // namespace vek::yearend
