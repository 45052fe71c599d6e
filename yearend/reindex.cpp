/*
 * Rebuilds the tables of a company-year one after another and puts them in place with a single
 * commit. reindex_year takes the exclusive hold, then has a Run work through a fixed list of
 * Steps, each giving a table's prefix, layout, row filter and safety copy. For each step the Run
 * finds the open table in the hold, passes it to the shared Rewrite with its index files, and
 * notes removed rows or a missing table. The commit must come last, since an exception before it
 * ends the run as Failed. A failure is reported in a separate outcome, so it carries no removal
 * counts from work that was not kept.
 */
#include "yearend/reindex.h"

#include <memory>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "catalog/layouts.h"
#include "platform/table/table.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "yearend/repack.h"
#include "yearend/rewrite.h"

namespace vek::yearend {
namespace {

using table::Table;

// One table of the routine: which kind, its rows left out, its layout.
struct Step {
  ReindexStep step;
  const char* prefix;
  const catalog::Fields* (*layout)();     // null: the table's own
  bool (*drop)(const Table&);            // null: only the deleted rows
  const char* safety;                    // safety copy in the work folder, or null
};

bool bad_account(const Table& t) {
  const std::string code = t.c("HMCODIGO");
  // rfind with position 0 is a "begins with" test. The empty test must come before code[0] is
  // looked at.
  return code.rfind("*-", 0) == 0 || code.empty() || code[0] == ' ';
}
bool blank_third(const Table& t) { return rtrim(t.c("HTCODIGO")).empty(); }

const catalog::Fields* master_layout() { return &catalog::accounts_master_fields(); }
const catalog::Fields* third_layout() { return &catalog::third_party_fields(); }
const catalog::Fields* bank_layout() { return &catalog::bank_item_fields(); }

class Run {
 public:
  explicit Run(const Reindex& r, catalog::YearHold& hold)
      : r_(r), hold_(hold), dir_(resolve(r.set.folder)), w_(dir_) {}

  void yearly(const Step& s) {
    tell(s.step, 0);
    one(s, "");
  }
  void monthly(const Step& s, int m) {
    tell(s.step, m);
    one(s, catalog::period_text(m));
  }
  void budget() {
    tell(ReindexStep::Budget, 0);
    const std::string base = catalog::table_base("HY", r_.set.company, r_.set.year);
    // A missing budget table is not listed as missing like the others: it is created from the
    // template in the system folder, with the same index files.
    if (hold_.find("HY")) return one({ReindexStep::Budget, "HY", nullptr, nullptr, nullptr}, "");
    w_.copy_of(resolve(st().DIRSYS + catalog::find_year_file("HY")->template_name), dir_ + "/" + base + ".DBF",
               indexes("HY", ""));
  }
  void commit() { w_.commit(&hold_); }
  ReindexOutcome& out() { return out_; }

 private:
  void tell(ReindexStep s, int m) {
    if (r_.progress) r_.progress(s, m);
  }

  std::vector<IndexFile> indexes(const std::string& prefix, const std::string& period) const {
    std::vector<IndexFile> out;
    // The lookup's result is used unchecked, so the prefix must be one the catalogue knows.
    // Opening items take their key from kOpeningItemsKey in place of the catalogue's.
    for (const catalog::IndexSpec& ix : catalog::find_year_file(prefix)->indexes)
      out.push_back({dir_ + "/" + catalog::table_base(ix.prefix, r_.set.company, r_.set.year, period) + ".NTX",
                     prefix == "HI" ? std::string(kOpeningItemsKey) : ix.key});
    return out;
  }

  void one(const Step& s, const std::string& period) {
    const std::string base = catalog::table_base(s.prefix, r_.set.company, r_.set.year, period);
    Table* old = hold_.find(s.prefix, period);
    // An absent table does not stop the run: if one month has no movement file, its name is noted
    // and the other months are still rebuilt.
    if (!old) {
      out_.missing.push_back(base);
      return;
    }
    if (s.safety) {
      // Filter and order are cleared so that the copy is neither narrowed nor sorted. It is made
      // before the table is rewritten and lies outside the commit, so it is there even if the run
      // fails later.
      old->set_filter(nullptr);
      old->set_order(0);
      old->copy_to(work_path(std::string(s.safety) + ".DBF"));
    }
    Rewrite::Options o;
    o.layout = s.layout ? s.layout() : nullptr;
    if (s.drop) o.drop = s.drop;
    // Compared as a string because comparing the two pointers would test addresses, not text. Only
    // movement lines are renumbered.
    if (std::string(s.prefix) == "HO") o.each = renumber_line;
    o.name = base;
    const long gone = w_.table(*old, old->path(), indexes(s.prefix, period), o);
    if (gone > 0) out_.removed.emplace_back(base, gone);
  }

  const Reindex& r_;
  catalog::YearHold& hold_;
  // Must stay declared before w_, which is constructed from it.
  std::string dir_;
  Rewrite w_;
  ReindexOutcome out_;
};

}  // namespace

ReindexOutcome reindex_year(const Reindex& r) {
  ReindexOutcome refused;
  // Declared outside the try block so that it outlives the Run, which keeps a reference to it,
  // also when an exception unwinds.
  std::unique_ptr<catalog::YearHold> hold;
  try {
    hold = catalog::YearHold::take(r.set, catalog::HoldKind::Exclusive, &refused.busy);
  } catch (const std::exception& e) {
    refused.status = ReindexStatus::Failed;
    refused.message = L("No se hizo nada: ") + cause_text(e);
    return refused;
  }
  // A null hold without an exception means a table is in use elsewhere; take() was given `busy` to
  // fill with its name.
  if (!hold) {
    refused.status = ReindexStatus::LockRefused;
    return refused;
  }
  try {
    Run run(r, *hold);
    using S = ReindexStep;
    run.yearly({S::Accounts, "HM", master_layout, bad_account, "COPIAMAE"});
    run.yearly({S::ThirdParties, "HT", third_layout, blank_third, "COPIATER"});
    run.yearly({S::Centres, "HS", nullptr, nullptr, nullptr});
    run.yearly({S::ControlTotals, "HV", nullptr, nullptr, nullptr});
    run.yearly({S::Documents, "HN", nullptr, nullptr, nullptr});
    run.yearly({S::OpeningItems, "HI", nullptr, nullptr, nullptr});
    run.budget();
    for (int m = 1; m <= 13; ++m) run.monthly({S::Movement, "HO", nullptr, nullptr, nullptr}, m);
    for (int m = 1; m <= 13; ++m) run.monthly({S::VoucherTypes, "HC", nullptr, nullptr, nullptr}, m);
    // A period that is not a number throws here, before the commit, and is reported as Failed.
    const int period = std::stoi(r.period);
    run.monthly({S::BankItems, "HA", bank_layout, nullptr, "COPIABAN"}, period);
    run.monthly({S::BankItems, "HB", bank_layout, nullptr, "COPIABAN"}, period);
    run.commit();
    return run.out();
  } catch (const RewriteError& e) {
    refused.status = ReindexStatus::Failed;
    refused.message = e.what();
  } catch (const std::exception& e) {
    refused.status = ReindexStatus::Failed;
    refused.message = L("No se hizo nada: ") + cause_text(e);
  }
  return refused;
}

}  // namespace vek::yearend
