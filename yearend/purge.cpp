/*
 * Purges a company's tables for one period, then the shared system tables, by passing each through
 * a Rewrite. purge takes the year's exclusive hold and then opens the system tables exclusively,
 * so a busy table ends the run before anything is written. Run::company and Run::system each
 * gather their tables in a Rewrite of their own and commit it at the end, company first. The rows
 * removed are counted by table name in the outcome that Run hands back.
 */
#include "yearend/purge.h"

#include <filesystem>
#include <memory>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "catalog/layouts.h"
#include "platform/table/index.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "yearend/repack.h"
#include "yearend/rewrite.h"

namespace vek::yearend {
namespace {

using table::OpenMode;
using table::Table;

std::string real_folder(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// Each index file's key as the file holds it (read, not attached: a stale
// file is not rewritten in place); the catalogue's when the file is missing
// or unreadable. The file is made anew either way.
std::vector<IndexFile> stored_keys(const std::vector<IndexFile>& listed) {
  std::vector<IndexFile> out;
  for (const IndexFile& ix : listed) {
    // Declared inside the loop, so a key that cannot be read stays empty and the listed one is
    // used instead.
    std::string key;
    try {
      if (std::filesystem::exists(ix.path)) key = table::Index::stored_expr(ix.path);
    } catch (const std::exception&) {
    }
    out.push_back({ix.path, key.empty() ? ix.key : key});
  }
  return out;
}

class Run {
 public:
  Run(const Purge& p, catalog::YearHold& hold) : p_(p), hold_(hold), dir_(resolve(p.set.folder)) {}

  // The system tables, taken before anything is written.
  bool take_system(std::string& busy) {
    // The users table has to stay first in this list: system() handles entry 0 apart from the
    // templates that follow it.
    const State& s = st();
    struct Sys {
      std::string data, index;
    } sys[] = {{s.HMUSUA2, s.HMUSUA}, {s.HMPUCA1, s.HMPUCA}, {s.HMPUCA2, s.HMPUCB}, {s.HMPUCA3, s.HMPUCC},
               {s.HMPUCA4, s.HMPUCD}};
    for (const Sys& x : sys) {
      const std::string path = resolve(x.data);
      auto t = Table::open(path, OpenMode::Exclusive);
      if (!t) {
        busy = std::filesystem::path(path).filename().string();
        return false;
      }
      system_.push_back({std::move(t), resolve(x.index + ".NTX")});
    }
    return true;
  }

  // Only the accounts and cost-centre tables lose idle rows through a drop test. The movement and
  // the bank tables are looked up for the purged period, the others with an empty period. Nothing
  // is committed until all of them have gone through the same Rewrite.
  void company() {
    Rewrite w(dir_);
    tell(PurgeStep::Accounts);
    one(w, "HM", "", [](const Table& t) { return idle_row(t, false); });
    one(w, "HS", "", [](const Table& t) { return idle_row(t, true); });
    tell(PurgeStep::ThirdParties);
    one(w, "HT", "");
    tell(PurgeStep::OpeningItems);
    one(w, "HI", "");
    tell(PurgeStep::Movement);
    one(w, "HO", p_.period);
    tell(PurgeStep::BankItems);
    one(w, "HB", p_.period);
    one(w, "HA", p_.period);
    one(w, "HC", p_.period);
    w.commit(&hold_);
  }

  void system() {
    // Needs take_system to have succeeded, since front() has no meaning on an empty list. The
    // folder is taken from the opened table because it need not be the company's.
    Rewrite w(real_folder(system_.front().table->path()));
    tell(PurgeStep::Templates);
    for (size_t i = 1; i < system_.size(); ++i) sys(w, system_[i], "HMCODIGO", nullptr);
    tell(PurgeStep::Users);
    sys(w, system_[0], "VEKCODI", &catalog::user_fields());
    w.commit();
  }

  PurgeOutcome& out() { return out_; }

 private:
  struct Held {
    std::unique_ptr<Table> table;
    std::string index;
  };

  void tell(PurgeStep s) {
    if (p_.progress) p_.progress(s);
  }

  void one(Rewrite& w, const std::string& prefix, const std::string& period,
           std::function<bool(const Table&)> drop = {}) {
    Table* t = hold_.find(prefix, period);
    // A table that the hold does not contain for this period is passed over and does not appear in
    // the counts.
    if (!t) return;
    std::vector<IndexFile> listed;
    // The prefix must be one the catalogue knows, as the result is used without a null test.
    for (const catalog::IndexSpec& ix : catalog::find_year_file(prefix)->indexes)
      listed.push_back(
          {dir_ + "/" + catalog::table_base(ix.prefix, p_.set.company, p_.set.year, period) + ".NTX", ix.key});
    Rewrite::Options o;
    o.drop = std::move(drop);
    if (prefix == "HO") o.each = renumber_line;
    o.name = catalog::table_base(prefix, p_.set.company, p_.set.year, period);
    count(o.name, w.table(*t, t->path(), stored_keys(listed), o));
  }

  void sys(Rewrite& w, Held& h, const std::string& key, const catalog::Fields* layout) {
    Rewrite::Options o;
    o.layout = layout;
    o.name = std::filesystem::path(h.table->path()).filename().string();
    count(o.name, w.table(*h.table, h.table->path(), stored_keys({{h.index, key}}), o));
  }

  // Tables that lost nothing are not listed, so an empty list after a completed run means no rows
  // were removed.
  void count(const std::string& name, long gone) {
    if (gone > 0) out_.removed.emplace_back(name, gone);
  }

  // Both are references, so the request and the hold must outlive the Run; in purge the hold is
  // declared before it and is therefore destroyed after it.
  const Purge& p_;
  catalog::YearHold& hold_;
  std::string dir_;
  // Keeps the system tables open, and so exclusively held, until the Run is destroyed.
  std::vector<Held> system_;
  PurgeOutcome out_;
};

}  // namespace

// True only for a row that names a third party and has zero in every balance column. "110505*-
// 12345" with no balances is idle, while the title "110505*" is kept even at zero, because its
// third-party part is blank or absent. In cost-centre rows that part starts at offset 12.
bool idle_row(const Table& row, bool centres) {
  const std::string code = row.c(centres ? "HSCODIGO" : "HMCODIGO");
  const size_t at = centres ? 12 : catalog::kAccountPart;
  if (code.size() <= at || rtrim(code.substr(at, catalog::kThirdPartyWidth)).empty()) return false;
  for (const table::FieldSpec& f : catalog::balance_columns())
    if (!row.n(f.name).is_zero()) return false;
  return true;
}

PurgeOutcome purge(const Purge& p) {
  // Declared outside the try block so that the handlers can fill it in; a completed run returns
  // the Run's own outcome instead.
  PurgeOutcome failed;
  try {
    auto hold = catalog::YearHold::take(p.set, catalog::HoldKind::Exclusive, &failed.busy);
    if (!hold) {
      failed.status = PurgeStatus::LockRefused;
      return failed;
    }
    Run run(p, *hold);
    if (!run.take_system(failed.busy)) {
      failed.status = PurgeStatus::LockRefused;
      return failed;
    }
    run.company();
    run.system();
    return run.out();
  } catch (const RewriteError& e) {
    failed.status = PurgeStatus::Failed;
    failed.message = e.what();
  } catch (const std::exception& e) {
    failed.status = PurgeStatus::Failed;
    failed.message = L("No se depuró: ") + cause_text(e);
  }
  return failed;
}

}  // namespace vek::yearend
