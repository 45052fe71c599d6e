/*
 * Builds the tables a statement prints from and leaves the printed one open in the work areas.
 * build_work_table picks a route from the spec: shared rows go through fill_shared_table and
 * order_shared_copy, range rows through build_range_table, and the rest through accumulate into
 * BALANCE, with an optional copy to VEKTRAB. Each route closes what an earlier run left open,
 * finds its targets free, writes, indexes, and reopens the result exclusively. A refused table
 * comes back as Locked and a table error as Failed, after close_all. order_shared_copy needs the
 * monthly table and its index as fill_shared_table left them.
 */
#include "statements/worktable.h"

#include <array>
#include <filesystem>

#include "catalog/codes.h"
#include "catalog/layouts.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "statements/shape.h"

namespace vek::statements {
namespace {

using table::FieldSpec;
using table::OpenMode;
using table::Table;
using table::TableError;

// Field names of the period columns, built once.
struct Columns {
  // Fourteen slots let the month number 1..13 index directly; slot 0 stays empty.
  std::array<std::string, 14> debit, credit;
  Columns() {
    for (int m = 1; m <= 13; ++m) {
      debit[m] = catalog::debit_column(catalog::period_text(m));
      credit[m] = catalog::credit_column(catalog::period_text(m));
    }
  }
};
const Columns& columns() {
  static const Columns c;
  return c;
}

std::string flag(char c) { return std::string(1, c); }

// Whether a run may write `path`: absent, or free for an exclusive open.
bool free_to_write(const std::string& path) {
  if (!std::filesystem::exists(path)) return true;
  // The handle dies with this expression, so a true answer reserves nothing; later opens are still
  // tested for null.
  return Table::open(path, OpenMode::Exclusive) != nullptr;
}

// The prune rule and the flags below add up: a row goes as soon as one of them matches. Only the
// code, balance and weight of the row are looked at.
bool pruned(const WorkTableSpec& spec, const BuildOptions& opt, const WorkRow& w) {
  switch (spec.prune) {
    case Prune::ZeroWeight:
      if (w.weight.is_zero()) return true;
      break;
    case Prune::ZeroBalance:
      if (w.a.balance.is_zero()) return true;
      break;
    case Prune::ZeroAccountTitles:
      if (is_account_title(w.code) && w.a.balance.is_zero()) return true;
      break;
    case Prune::None: break;
  }
  if (opt.orde && spec.prune_postings_ordered && is_posting(w.code)) return true;
  if (opt.orde && spec.prune_subtitles_ordered && (at(w.code, 7) == '*' || at(w.code, 9) == '*'))
    return true;
  if (!opt.orde && spec.prune_memorandum_unordered && class_in(w.code, '8', '9')) return true;
  return false;
}

// Puts fill the blank record just appended. The optional columns follow the same layout switches
// as fields(), so a column added in one place must be added in the other.
void write_row(Table& t, const WorkLayout& l, const WorkRow& w) {
  if (!t.append_blank()) throw TableError(t.path(), "append refused");
  t.put("HMCORDEN", flag(w.order));
  t.put("HMCODIGO", w.code);
  t.put("HMCUENTA", w.name);
  if (l.n) t.put("HMN", flag(w.n));
  if (l.d) t.put("HMD", flag(w.d));
  if (l.b) t.put("HMB", flag(w.b));
  if (l.movement) {
    t.put("HMANTERI", w.a.previous);
    t.put("HMDEBITO", w.a.debits);
    t.put("HMCREDIT", w.a.credits);
  }
  // In the comparative layout this column carries the previous balance, not the final one; the
  // month columns below hold the movement.
  t.put("HMSALDOS", l.months ? w.a.previous : w.a.balance);
  if (l.weight) t.put("HMBORRAR", w.weight);
  if (l.months)
    for (int m = 1; m <= 13; ++m) {
      const std::string mm = catalog::period_text(m);
      // The 26 month amounts lie debits first, then credits: month 1 uses indexes 0 and 13, month
      // 13 uses 12 and 25.
      t.put("HBDEBI" + mm, w.months[static_cast<size_t>(m - 1)]);
      t.put("HBCRED" + mm, w.months[static_cast<size_t>(m + 12)]);
    }
}

std::string ntx_of(const std::string& dbf) {
  return std::filesystem::path(dbf).replace_extension(".NTX").string();
}

// Opens the accounts master shared with its code index; nullptr when refused.
std::unique_ptr<Table> open_master() {
  const State& s = st();
  const std::string path = resolve(s.HMAE + ".DBF");
  auto t = Table::open(path, OpenMode::Shared);
  // MasterWalk moves and seeks along this index; its class jumps need the rows in code order.
  if (t) t->set_index({resolve(s.HMAE + ".NTX")});
  return t;
}

BuildResult locked() { return {BuildStatus::Locked, st().BLOQ, 0}; }

// An error can strike halfway through a build, so the work areas are closed before the message is
// returned.
BuildResult failed(const std::string& why) {
  db().close_all();
  return {BuildStatus::Failed, why, 0};
}

}  // namespace

// The default layout gives five columns: order, code, name, HMSALDOS and HMBORRAR. Setting
// `months` adds 26 more, all debits before all credits.
std::vector<FieldSpec> fields(const WorkLayout& l) {
  std::vector<FieldSpec> f{{"HMCORDEN", 'C', 1, 0}, {"HMCODIGO", 'C', catalog::kCodeWidth, 0},
                           {"HMCUENTA", 'C', l.name_width, 0}};
  if (l.n) f.push_back({"HMN", 'C', 1, 0});
  if (l.d) f.push_back({"HMD", 'C', 1, 0});
  if (l.b) f.push_back({"HMB", 'C', 1, 0});
  auto amount = [&](const char* name) { f.push_back({name, 'N', 18, 2}); };
  if (l.movement) {
    amount("HMANTERI");
    amount("HMDEBITO");
    amount("HMCREDIT");
  }
  amount("HMSALDOS");
  if (l.weight) amount("HMBORRAR");
  if (l.months) {
    for (int m = 1; m <= 13; ++m) f.push_back({"HBDEBI" + catalog::period_text(m), 'N', 18, 2});
    for (int m = 1; m <= 13; ++m) f.push_back({"HBCRED" + catalog::period_text(m), 'N', 18, 2});
  }
  return f;
}

// Alphabetical wins over `ordered`, and its key still starts with HMCORDEN. order_shared_copy
// writes a blank there when no class order is asked, so the digit then has no effect on the order.
std::string balance_key(bool ordered, bool alphabetical) {
  if (alphabetical) return "HMCORDEN+SUBS(HMCODIGO,1,8)+HMCUENTA";
  return ordered ? "HMCORDEN+HMCODIGO" : "HMCODIGO";
}

std::string copy_key(Copy copy, bool ordered) {
  std::string k = ordered ? "HMCORDEN+SUBS(HMCODIGO,1,8)" : "SUBS(HMCODIGO,1,8)";
  if (copy == Copy::ByPrefixAndThirdParty) k += "+SUBS(HMCODIGO,11,10)";
  return k;
}

std::string balance_path() { return work_path("BALANCE.DBF"); }
std::string vektrab_path() { return work_path("VEKTRAB.DBF"); }
std::string pyg_path() { return work_path("PYG.DBF"); }

// Month slots above `months` keep whatever `r` held before, so a caller reusing one row must not
// read past the count it asked for.
void read_master_row(const Table& t, MasterRow& r, int months) {
  const Columns& col = columns();
  r.code = t.c("HMCODIGO");
  r.name = t.c("HMCUENTA");
  r.n = t.c("HMN")[0];
  r.d = t.c("HMD")[0];
  r.b = t.c("HMB")[0];
  r.opening = t.n("HMSALDOS");
  for (int m = 1; m <= months; ++m) {
    r.debit[m] = t.n(col.debit[m]);
    r.credit[m] = t.n(col.credit[m]);
  }
}

// Walks the master in code order over the classes of `classes`, jumping
// over the classes left out. Reads the period columns 01..`months`.
class MasterWalk {
 public:
  // Keeps a reference to the table and the bare pointer to the class list, so both must outlive
  // the walk.
  MasterWalk(Table& t, const char* classes, int months) : t_(t), classes_(classes), months_(months) {
    t_.go_top();
  }
  // Returns true with `r` filled and the table already moved on to the next row, or false once no
  // wanted row is left.
  bool operator()(MasterRow& r) {
    while (!t_.eof()) {
      const char c = class_digit(t_.c("HMCODIGO"));
      if (wanted(c)) {
        read_master_row(t_, r, months_);
        t_.skip();
        return true;
      }
      bool moved = false;
      // Looks forward only. With classes "012389" and a row of class 4, it passes over 5, 6 and 7
      // and seeks "8"; if no such row exists it tries "9", and after that the walk ends. The test
      // k > c stops the loop should the increment wrap around.
      for (char k = static_cast<char>(c + 1); k > c && k <= '9' && !moved; ++k)
        moved = wanted(k) && t_.seek(std::string(1, k));
      if (!moved) return false;
    }
    return false;
  }

 private:
  bool wanted(char c) const { return c != '\0' && std::string_view(classes_).find(c) != std::string_view::npos; }
  Table& t_;
  const char* classes_;
  int months_;
};

namespace {

// PYG: the master's rows of the statement's classes without third party,
// whole, in code order; each report sums the periods it asks for.
BuildResult build_range_table(const WorkTableSpec& spec, const BuildOptions& opt) {
  // The last run left its table open exclusively as HBAL; unless it is closed first, the check
  // below could be refused by our own hold.
  db().close_all();
  const std::string path = pyg_path();
  if (!free_to_write(path)) return locked();
  const std::string_view classes = opt.excel && spec.excel_classes ? spec.excel_classes : spec.classes;
  try {
    auto master = open_master();
    if (!master) return locked();
    // PYG takes the master's own field list, so the period columns come along for the reports to
    // sum.
    Table::create(path, catalog::accounts_master_fields());
    {
      // The inner block closes this handle before db().use asks for the same file exclusively. The
      // other builds scope their handles for the same reason.
      auto pyg = Table::open(path, OpenMode::Exclusive);
      if (!pyg) return locked();
      pyg->append_from(master->path(), [&](const Table& t) {
        const std::string code = t.c("HMCODIGO");
        const char c = class_digit(code);
        return !has_third_party(code) && c != ' ' && classes.find(c) != std::string_view::npos;
      });
      pyg->index_on("HMCODIGO", ntx_of(path));
    }
    if (!db().use("HBAL", path, OpenMode::Exclusive, {ntx_of(path)})) return locked();
    db().current().go_top();
    return {BuildStatus::Built, "", static_cast<long>(db().current().reccount())};
  } catch (const TableError& e) {
    return failed(e.what());
  }
}

}  // namespace

BuildResult build_work_table(const WorkTableSpec& spec, const BuildOptions& opt) {
  // `shared` is tested before `range`, so a spec with both set takes the shared route.
  if (spec.shared) return fill_shared_table(spec, opt);
  if (spec.range) return build_range_table(spec, opt);
  const Accumulation& acc = accumulation(spec.routine);
  db().close_all();
  // Every table this run writes is taken or free before any is written.
  for (const std::string& p : {balance_path(), vektrab_path()})
    if (!free_to_write(p)) return locked();
  try {
    std::vector<WorkRow> rows;
    {
      // One pass over the shared master, read only, in code order; under
      // its file lock when no posting holds it, so that no posting is seen
      // half way (and the rows come from the engine's caches).
      auto master = open_master();
      if (!master) return locked();
      const char* classes = opt.excel && spec.excel_classes ? spec.excel_classes : spec.classes;
      // The comparative needs all 13 periods whatever month was asked; otherwise month 3 reads
      // only columns 01 to 03.
      const int months = acc.kind == AmountKind::Months ? 13 : opt.mes;
      // A refused lock does not stop the run; `held` keeps unlock for a lock that was really
      // obtained.
      const bool held = master->lock_file();
      rows = accumulate(acc, MasterWalk(*master, classes, months), opt.mes, opt.natu,
                        master->reccount());
      if (held) master->unlock();
    }
    // Both the statement and the user must want an order: an option the spec does not offer is
    // ignored.
    const bool ordered = spec.class_order && opt.orde;
    const bool alpha = spec.alphabetical && opt.alfa;
    for (WorkRow& w : rows) {
      if (ordered) w.order = class_order(w.code, !spec.class0_apart);
      // A blank sorts below letters and digits, which is what puts the title ahead of its third
      // parties under the same 8-character prefix.
      if (alpha && !has_third_party(w.code)) w.name = " " + w.name;
    }
    // BALANCE holds every row when VEKTRAB is the one pruned and printed.
    const bool prune_here = spec.copy == Copy::None;
    Table::create(balance_path(), fields(spec.layout));
    long written = 0;
    {
      auto bal = Table::open(balance_path(), OpenMode::Exclusive);
      if (!bal) return locked();
      for (const WorkRow& w : rows) {
        if (prune_here && pruned(spec, opt, w)) continue;
        write_row(*bal, spec.layout, w);
        ++written;
      }
      // This index must exist before the copy: copy_to follows it, and the shorter key of VEKTRAB
      // leaves rows with equal prefixes in the sequence they were copied.
      bal->index_on(balance_key(ordered, alpha), ntx_of(balance_path()));
      if (spec.copy != Copy::None) {
        // Rows pruned from the copy are those the same rules name, read back.
        written = 0;
        bal->copy_to(vektrab_path(), {{}, [&](const Table& t) {
                                        WorkRow w;
                                        // Loads just what pruned() reads. A new rule there that
                                        // looks at another member needs it loaded here too, or it
                                        // would see the default value.
                                        w.code = t.c("HMCODIGO");
                                        w.a.balance = t.n("HMSALDOS");
                                        if (spec.layout.weight) w.weight = t.n("HMBORRAR");
                                        const bool keep = !pruned(spec, opt, w);
                                        // Adds 1 for a kept row and 0 for a pruned one, so the
                                        // count returned is that of the printed copy.
                                        written += keep;
                                        return keep;
                                      }});
      }
    }
    const std::string printed = spec.copy == Copy::None ? balance_path() : vektrab_path();
    if (spec.copy != Copy::None) {
      auto trab = Table::open(printed, OpenMode::Exclusive);
      if (!trab) return locked();
      trab->index_on(copy_key(spec.copy, ordered), ntx_of(printed));
    }
    if (!db().use("HBAL", printed, OpenMode::Exclusive, {ntx_of(printed)})) return locked();
    db().current().go_top();
    return {BuildStatus::Built, "", written};
  } catch (const StatementError& e) {
    return failed(e.what());
  } catch (const AmountOverflow& e) {
    return failed(e.what());
  } catch (const TableError& e) {
    return failed(e.what());
  }
}

BuildResult fill_shared_table(const WorkTableSpec& spec, const BuildOptions& opt) {
  const Accumulation& acc = accumulation(spec.routine);
  db().close_all();
  const State& s = st();
  const std::string shared = resolve(s.HBAL + ".DBF");
  if (!free_to_write(vektrab_path())) return locked();
  try {
    auto vekb = Table::open(shared, OpenMode::Exclusive);
    if (!vekb) return locked();
    auto master = open_master();
    if (!master) return locked();
    // Emptied only after both the shared table and the master have opened, so a busy master leaves
    // the month's rows as they were.
    vekb->zap();
    // order_shared_copy attaches this same index file again to read the rows by code.
    vekb->index_on("HMCODIGO", ntx_of(shared));
    for (int pass = 1; pass <= passes(acc); ++pass) {
      MasterRow r;
      // Each pass goes over the whole master, and appends() decides from the row, the month and
      // the pass number whether it is taken.
      vekb->append_from(master->path(), [&](const Table& t) {
        read_master_row(t, r);
        return appends(acc, r, opt.mes, pass);
      });
    }
    // Both handles are released at the end of this block. The ordering step stands outside it
    // because it opens the shared table exclusively again.
    vekb->commit();
  } catch (const TableError& e) {
    return failed(e.what());
  }
  // The copy in the entry's orders is the table the level menu finds its
  // codes in; each report orders it again with the answers given there.
  return order_shared_copy(opt, "HBAL");
}

BuildResult order_shared_copy(const BuildOptions& opt, std::string_view alias) {
  // Frees the VEKTRAB this alias held from the previous report. A copy open under a different
  // alias is not closed here.
  db().close(alias);
  const std::string shared = resolve(st().HBAL + ".DBF");
  const std::string scratch = work_path("VEKORDEN.DBF");
  for (const std::string& p : {scratch, vektrab_path()})
    if (!free_to_write(p)) return locked();
  try {
    {
      auto vekb = Table::open(shared, OpenMode::Exclusive);
      if (!vekb) return locked();
      vekb->set_index({ntx_of(shared)});
      vekb->copy_to(scratch);
    }
    {
      // Each report starts from the raw rows, so asking again never stacks
      // leading blanks on the names.
      auto rows = Table::open(scratch, OpenMode::Exclusive);
      if (!rows) return locked();
      // The rows are changed before any index is built on the scratch table, so rewriting key
      // fields cannot move a row during the walk.
      rows->for_each({}, [&](Table& t) {
        const std::string code = t.c("HMCODIGO");
        // Passing false always leaves class 0 at "9"; no spec reaches this function to say
        // otherwise.
        t.put("HMCORDEN", flag(opt.orde ? class_order(code, false) : ' '));
        if (opt.alfa && !has_third_party(code)) t.put("HMCUENTA", " " + t.c("HMCUENTA"));
      });
      rows->index_on(balance_key(opt.orde, opt.alfa), ntx_of(scratch));
      // Copied under the full key, so the coarser index built next on VEKTRAB still finds names in
      // order within each prefix.
      rows->copy_to(vektrab_path());
    }
    {
      auto copy = Table::open(vektrab_path(), OpenMode::Exclusive);
      if (!copy) return locked();
      copy->index_on(copy_key(Copy::ByPrefix, opt.orde), ntx_of(vektrab_path()));
    }
    if (!db().use(alias, vektrab_path(), OpenMode::Exclusive, {ntx_of(vektrab_path())}))
      return locked();
    db().current().go_top();
    return {BuildStatus::Built, "", static_cast<long>(db().current().reccount())};
  } catch (const TableError& e) {
    return failed(e.what());
  }
}

}  // namespace vek::statements
