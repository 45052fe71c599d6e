/*
 * Rebuilds the executed side of the budget from the journal lines of a range of periods.
 * generate_execution sums the lines by account and third party, looks up the names, and only then
 * opens the budget exclusively. Bindings turns each account into a fourth-level concept, and the
 * sums become execution rows and concept totals that rewrite_budget writes in one locked write.
 * Former execution rows are discarded, so a run replaces the earlier figures and does not add to
 * them.
 */
#include "costbudget/budget_generation.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>

#include "catalog/chart.h"
#include "ledgers/gather.h"
#include "platform/output/output.h"
#include "platform/table/journal.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::costbudget {
namespace {

using table::Table;


std::string real(const std::string& dos_path) { return output::find_nocase(resolve(dos_path)); }
bool exists(const std::string& dos_path) { return std::filesystem::exists(real(dos_path)); }
// With no backslash find_last_of gives npos, and npos + 1 is 0, so the whole name is kept.
std::string bare(const std::string& dos_path) { return dos_path.substr(dos_path.find_last_of('\\') + 1); }

// The lines of one account and third party, summed, in the order their
// first line came.
struct Pair {
  std::string account, third;
  Amount debits, credits;
};

struct Gathered {
  std::vector<Pair> pairs;
  // Holds an index into pairs and not a pointer, because push_back may move the elements.
  std::unordered_map<std::string, size_t> at;
  long lines = 0;
  Amount debits, credits;

  void add(const Table& line) {
    const std::string code = line.c("HOCODIGO");
    const char cls = code.empty() ? ' ' : code[0];
    // Only codes starting with 4 to 7 count, in the pairs and in the totals alike; an empty code
    // reads as a blank and is dropped.
    if (cls < '4' || cls > '7') return;
    // Empty when no star stands where line_account looks; such lines are still summed and end up
    // unmatched.
    const std::string account = line_account(code);
    const std::string third = padr(code.size() > 10 ? code.substr(10) : std::string(), 10);
    auto [it, fresh] = at.try_emplace(account + '|' + third, pairs.size());
    if (fresh) pairs.push_back({account, third, {}, {}});
    Pair& p = pairs[it->second];
    const Amount d = line.n("HODEBIT"), c = line.n("HOCREDI");
    p.debits += d;
    p.credits += c;
    debits += d;
    credits += c;
    ++lines;
  }
};

// The journal lines of periods first..last, read shared.
Outcome gather_lines(int first, int last, Gathered& g, const GenerationProgress& progress) {
  for (int p = first; p <= last; ++p) {
    const std::string file = ledgers::month_file(p) + ".DBF";
    // A period without a file is passed over, not an error, and progress is not told of it.
    if (!exists(file)) continue;
    if (progress.month) progress.month(p);
    try {
      auto month = Table::open(real(file), table::OpenMode::Shared);
      if (!month) return Outcome::lock_refused();
      month->for_each({}, [&g](Table& line) {
        if (!line.deleted()) g.add(line);
      });
    } catch (const table::TableError& e) {
      return Outcome::failed(L("No se pudo leer ") + bare(file) + ": " + e.reason());
    }
  }
  return {};
}

// The execution rows to write, by code, in code order.
struct NewRow {
  std::string name;
  Amount executed;
};

Outcome rewrite_budget(Table& hy, const std::map<std::string, NewRow>& rows,
                       const std::map<std::string, Amount>& concepts) {
  return catalog::locked_write({&hy}, [&]() -> Outcome {
    // Records free for the new rows: those marked before and the old
    // execution rows (told by their shape, with or without third party).
    std::vector<uint32_t> free;
    // Walked from the last record to the first so that free.back() is the lowest number, and the
    // new rows, in code order, take the lowest free records first. Records deleted before this run
    // are reused as well, so what they held may be overwritten.
    for (uint32_t r = hy.reccount(); r >= 1; --r) {
      hy.go_to(r);
      if (hy.deleted()) {
        free.push_back(r);
        continue;
      }
      if (row_kind(hy.c("HPCODIGO")) == RowKind::Execution) {
        hy.delete_record();
        free.push_back(r);
      } else if (!hy.n("HPEJECUT").is_zero()) {
        // Cleared here because the totals below are added to what the field holds.
        hy.put("HPEJECUT", Amount());
      }
    }
    for (const auto& [code, row] : rows) {
      if (free.empty()) {
        if (!hy.append_blank()) return Outcome::lock_refused();
      } else {
        hy.go_to(free.back());
        free.pop_back();
        hy.recall();
      }
      // A reused record still holds its old row, so the budget is zeroed and the slots are blanked
      // along with the new values.
      hy.put("HPCODIGO", code);
      hy.put("HPNOMBRE", row.name);
      hy.put("HPPRESUP", Amount());
      hy.put("HPEJECUT", row.executed);
      for (int i = 1; i <= kSlots; ++i) hy.put("HPCODIG" + std::to_string(i), "");
    }
    catalog::ByCode by_code(hy);
    // A level absent from the table is passed over, and the other levels still get their amount.
    for (const auto& [key, amount] : concepts)
      if (hy.seek_exact(key)) hy.put("HPEJECUT", hy.n("HPEJECUT") + amount);
    Outcome done;
    done.count = static_cast<long>(rows.size());
    return done;
  });
}

}  // namespace

// The account is what stands before a star at position 7 or 9: "110505*" gives "110505" and
// "11050501*" gives "11050501". Other shapes give an empty account.
std::string line_account(std::string_view code) {
  if (code.size() >= 7 && code[6] == '*') return std::string(code.substr(0, 6));
  if (code.size() >= 9 && code[8] == '*') return std::string(code.substr(0, 8));
  return "";
}

Bindings::Bindings(Table& budget) {
  const uint32_t here = budget.recno();
  budget.for_each([](const Table& t) { return row_kind(t.c("HPCODIGO")) == RowKind::Level4; },
                  [this](Table& t) {
                    std::array<std::string, kSlots> s;
                    for (int i = 0; i < kSlots; ++i) s[i] = t.c("HPCODIG" + std::to_string(i + 1));
                    bind(t.c("HPCODIGO").substr(0, 6), s);
                  });
  budget.go_to(here);
}

// Each slot number has its own list, kept sorted by inserting at upper_bound, as the binary search
// in concept_for needs.
void Bindings::bind(std::string_view concept6, const std::array<std::string, kSlots>& slots) {
  for (int i = 0; i < kSlots; ++i) {
    Entry e{trim(slots[i]), std::string(concept6)};
    if (e.slot.empty()) continue;
    auto& v = slots_[i];
    v.insert(std::upper_bound(v.begin(), v.end(), e), std::move(e));
  }
}

// Lower slot numbers win over higher ones, and within one number the lowest concept code wins. A
// slot matches when it begins with the account: "110505" finds slot "11050501", but "11050501"
// does not find slot "110505". An empty account would match every slot, hence the early return.
std::string Bindings::concept_for(std::string_view account) const {
  if (account.empty()) return "";
  for (const auto& v : slots_) {
    const std::string* best = nullptr;
    for (auto it = std::lower_bound(v.begin(), v.end(), Entry{std::string(account), ""});
         it != v.end() && std::string_view(it->slot).substr(0, account.size()) == account; ++it)
      if (!best || it->concept_code < *best) best = &it->concept_code;
    if (best) return *best;
  }
  return "";
}

Outcome generate_execution(int first, int last, GenerationTotals* totals, const GenerationProgress& progress) {
  const State& s = st();
  if (first < 1 || last > 12 || first > last) return Outcome::refused("Periodos errados");
  for (const std::string& f : {s.HPRE + ".DBF", s.HTER + ".DBF"})
    if (!exists(f)) return Outcome::refused("No existe el archivo " + bare(f));

  // All reading comes before the exclusive open, so a failed read changes nothing and other
  // stations are kept out of the budget for less time.
  Gathered g;
  if (Outcome r = gather_lines(first, last, g, progress); !r) return r;

  // The third parties' names, each sought once.
  std::unordered_map<std::string, std::string> names;
  try {
    auto thirds = Table::open(real(s.HTER + ".DBF"), table::OpenMode::Shared);
    if (!thirds) return Outcome::lock_refused();
    thirds->set_index({real(s.HTE1 + ".NTX")});
    for (const Pair& p : g.pairs) {
      auto [it, fresh] = names.try_emplace(p.third);
      if (fresh) it->second = thirds->seek_exact(p.third) ? rtrim(thirds->c("HTNOMBRE")) : " 3o ERRADO";
    }
  } catch (const table::TableError& e) {
    return Outcome::failed(L("No se pudo leer ") + bare(s.HTER + ".DBF") + ": " + e.reason());
  }

  if (progress.crossing) progress.crossing();
  try {
    auto hy = Table::open(real(s.HPRE + ".DBF"), table::OpenMode::Exclusive);
    if (!hy) return Outcome::lock_refused();
    hy->set_index({real(s.HPRE + ".NTX")});
    const Bindings bindings(*hy);
    std::map<std::string, NewRow> rows;
    std::map<std::string, Amount> concepts;
    for (const Pair& p : g.pairs) {
      const std::string bound = bindings.concept_for(p.account);
      // Accounts bound to one concept share a row per third party. Debits of 300.00 and credits of
      // 50.00 under "110505" put 250.00 on that row and on "1*", "11*", "1105*" and "110505*".
      const std::string code = execution_key(bound.empty() ? kUnmatched : bound, p.third);
      const Amount net = p.debits - p.credits;
      auto [it, fresh] = rows.try_emplace(code);
      // The first pair to make the row names it, so a ZZZZZZ row that gathers several accounts of
      // one third party shows the first account only.
      if (fresh) it->second.name = bound.empty() ? p.account + "-" + names[p.third] : names[p.third];
      it->second.executed += net;
      if (bound.empty()) continue;
      for (int level = 1; level <= 4; ++level) concepts[concept_key(bound.substr(0, level_width(level)))] += net;
    }
    Outcome r = rewrite_budget(*hy, rows, concepts);
    // Filled only after a successful write; the lines and amounts include the unmatched ones.
    if (r && totals) *totals = {g.lines, g.debits, g.credits, r.count};
    return r;
  } catch (const table::TableError& e) {
    return Outcome::failed(L("No se pudo grabar ") + bare(s.HPRE + ".DBF") + ": " + e.reason());
  }
}

}  // namespace vek::costbudget
