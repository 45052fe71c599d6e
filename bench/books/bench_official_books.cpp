// The official books against ledger and hledger over one generated year
// (bench/books/generator.h): by default 1,000,000 journal lines over 12
// months (about 83,000 a month), 500 posting accounts with their levels,
// 2,000 third parties, 10 voucher types.
//
// Untimed: the year is generated into the real tables with their totals
// and every month is checked against its movement (entry::check_month).
//
// Timed, each side in a process of its own (wall time and peak resident
// memory from wait4), one run, side by side:
//   ours: the general ledger book of period 12 (V96OFI1, from the totals of
//         the accounts master) and the journal book of every month
//         (V96OFI2, from each month's movement), run from their menu
//         routines on the in-memory console to their report files
//         ("Windows": the text-printing program is /bin/true);
//   a plain read of the year's movement through the table engine;
//   ledger -f FILE balance and hledger -f FILE balance, output to /dev/null.
// A yardstick that is missing or fails is reported, not fatal.
//
// Usage: bench_official_books [lines=1000000] [folder=/tmp/vekofficial] [reuse]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/books/generator.h"
#include "bench/books/measure.h"
#include "bench/books/sides.h"
#include "catalog/codes.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/registry.h"
#include "shell/state.h"

using namespace vek;

namespace {

bench::Books books_at(const std::string& folder, long lines) {
  return bench::books_at(folder, bench::official_books_config(lines));
}

int child(const std::string& mode, const std::string& folder, long lines) {
  if (mode == "prepare" || mode == "prepare-reuse") {
    MemoryConsole mc;
    ConScope scope(mc);
    return bench::prepare_year(folder, bench::official_books_config(lines), mode == "prepare-reuse");
  }
  MemoryConsole mc;
  ConScope scope(mc);
  mc.set_margin(1);
  reset_state();
  const bench::Books b = books_at(folder, lines);
  bench::print_to_nowhere(b, {"LPT1.", "NODOSIMP"});
  if (mode == "read") return bench::plain_read(b), 0;
  if (mode == "ledger") {
    bench::sign_in(b, "12");
    return bench::run_with_keys("V96OFI1", "S{Enter}{Enter}W", mc) ? 0 : 1;
  }
  for (int m = 1; m <= b.config.months; ++m) {  // "journal"
    bench::sign_in(b, catalog::period_text(m));
    if (!bench::run_with_keys("V96OFI2", "S{Enter}{Enter}{Enter}W", mc)) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atol(argv[4]));
  const bench::Args a = bench::args(argc, argv, "/tmp/vekofficial");
  const bench::Books books = books_at(a.folder, a.lines);
  if (!bench::prepare_in_child(a)) return 1;

  std::vector<bench::Side> sides = {
      {"ours: general ledger, period 12", bench::child_argv("ledger", a)},
      {"ours: journal book, 12 months", bench::child_argv("journal", a)},
      {"plain read of the year", bench::child_argv("read", a)},
      {"ledger balance", {"ledger", "-f", books.journal, "balance"}},
      {"hledger balance", {"hledger", "-f", books.journal, "balance"}},
  };
  bench::run_in_turns(sides, 1, false);  // a yardstick missing or failing is reported, not fatal
  std::printf("\n");
  bench::print_header("one run", 34);
  for (const bench::Side& s : sides) bench::print_row(s, 34, nullptr, "failed or missing");
  const double ledger = sides[0].median(), journal = sides[1].median();
  double yardstick = 0;
  for (const bench::Side* y : {&sides[3], &sides[4]})
    if (!y->failed() && (yardstick == 0 || y->median() < yardstick)) yardstick = y->median();
  if (yardstick > 0)
    std::printf("\nthe faster yardstick takes %.1fx the general ledger's time, %.1fx the journal book's\n",
                yardstick / ledger, yardstick / journal);
  std::printf("journal book: %.2fx a plain read of the year's movement\n", journal / sides[2].median());
  return 0;
}
