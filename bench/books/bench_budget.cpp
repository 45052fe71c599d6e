// The budget's generation (V96PRE3) over a generated year of books
// (bench/books/generator.h, the statements' settings): by default
// 1,000,000 journal lines over 12 months, 2,000 posting accounts over
// classes 1-9, 5,000 third parties. The budget gets 300 fourth-level
// concepts (with their parents) on the sub-accounts of classes 4-7, each
// bound to its sub-account, so the auxiliaries' lines and the rest go to
// the unmatched rows.
//
// Timed, each side in a process of its own (wall time and peak resident
// memory from wait4), in turns, three rounds, the median kept:
//   (a) a plain read of every line of the twelve months through the table
//       engine;
//   (b) V96PRE3 over periods 1-12 from its menu routine on the in-memory
//       console.
// The goal: (b) within twice (a).
//
// Usage: bench_budget [lines=1000000] [folder=/tmp/vekbudget] [reuse]
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bench/books/generator.h"
#include "bench/books/measure.h"
#include "bench/books/sides.h"
#include "costbudget/budget_concepts.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

using namespace vek;

namespace {

constexpr size_t kConcepts = 300;

// The budget emptied and laid out again: 300 sub-accounts of classes 4-7
// as fourth-level concepts bound to themselves, with their parents.
int lay_out_budget(const bench::Books& b) {
  bench::sign_in(b, "12");
  const State& s = st();
  std::vector<std::string> subs;
  {
    auto master = table::Table::open(resolve(s.HMAE + ".DBF"), table::OpenMode::Shared);
    master->set_index({resolve(s.HMAE + ".NTX")});
    for (master->go_top(); !master->eof() && subs.size() < kConcepts; master->skip()) {
      const std::string c = master->c("HMCODIGO");
      if (c[0] >= '4' && c[0] <= '7' && costbudget::row_kind(c) == costbudget::RowKind::Level4)
        subs.push_back(c.substr(0, 6));
    }
  }
  auto hy = table::Table::open(resolve(s.HPRE + ".DBF"), table::OpenMode::Exclusive);
  if (!hy) return 1;
  hy->set_index({resolve(s.HPRE + ".NTX")});
  hy->zap();
  std::set<std::string> made;
  for (const std::string& sub : subs)
    for (int level = 1; level <= 4; ++level) {
      const std::string digits = sub.substr(0, static_cast<size_t>(costbudget::level_width(level)));
      if (!made.insert(digits).second) continue;
      if (!hy->append_blank()) return 1;
      hy->put("HPCODIGO", costbudget::concept_key(digits));
      hy->put("HPNOMBRE", "CONCEPTO " + digits);
      hy->put("HPPRESUP", Amount::of(1'200'000));
      if (level == 4) hy->put("HPCODIG1", sub);
    }
  hy->commit(true);
  std::printf("budget: %zu concepts bound, %zu rows\n", subs.size(), made.size());
  return 0;
}

int child(const std::string& mode, const std::string& folder, long lines) {
  MemoryConsole mc;
  ConScope scope(mc);
  const bench::BooksConfig c = bench::books_config(lines);
  if (mode == "prepare" || mode == "prepare-reuse") {
    if (bench::prepare_year(folder, c, mode == "prepare-reuse") != 0) return 1;
    reset_state();
    return lay_out_budget(bench::books_at(folder, c));
  }
  reset_state();
  const bench::Books b = bench::books_at(folder, c);
  if (mode == "read") return bench::plain_read(b), 0;
  bench::sign_in(b, "12");
  // "Continuar", periods 1 to 12, the totals acknowledged.
  return bench::run_with_keys("V96PRE3", "S1{Enter}12{Enter}{Enter}", mc) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atol(argv[4]));
  const bench::Args a = bench::args(argc, argv, "/tmp/vekbudget");
  if (!bench::prepare_in_child(a)) return 1;

  std::vector<bench::Side> sides = {{"(a) plain read of the year", bench::child_argv("read", a)},
                                    {"(b) V96PRE3 over periods 1-12", bench::child_argv("generate", a)}};
  if (!bench::run_in_turns(sides, 3)) return 1;
  std::printf("\n%ld lines, median of three      %10s %10s\n", a.lines, "seconds", "peak MB");
  for (const bench::Side& s : sides) bench::print_row(s, 32);
  std::printf("(b) / (a) = %.2f (goal: at most 2)\n", sides[1].median() / sides[0].median());
  return 0;
}
