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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/books/generator.h"
#include "bench/books/measure.h"
#include "catalog/codes.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/registry.h"
#include "shell/state.h"

using namespace vek;
namespace fs = std::filesystem;

namespace {

bench::Books books_at(const std::string& folder, long lines) {
  bench::Books b;
  b.root = fs::absolute(folder).string();
  b.journal = b.root + "/books.journal";
  b.config = bench::official_books_config(lines);
  return b;
}

// A book's menu routine with its keys, the report handed to /bin/true.
bool book(const char* routine, const std::string& keys, MemoryConsole& mc) {
  mc.keys(keys);
  run_routine(routine);
  db().close_all();
  return mc.keys_pending() == 0;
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
  const std::string printers = b.root + "/impresoras.txt";
  std::ofstream(printers) << "LPT1. = /bin/true {archivo}\nNODOSIMP = /bin/true {archivo}\n";
  ::setenv("VEKTORA_IMPRESORAS", printers.c_str(), 1);
  if (mode == "read") return bench::plain_read(b), 0;
  if (mode == "ledger") {
    bench::sign_in(b, "12");
    return book("V96OFI1", "S{Enter}{Enter}W", mc) ? 0 : 1;
  }
  for (int m = 1; m <= b.config.months; ++m) {  // "journal"
    bench::sign_in(b, catalog::period_text(m));
    if (!book("V96OFI2", "S{Enter}{Enter}{Enter}W", mc)) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atol(argv[4]));
  const long lines = argc > 1 ? std::atol(argv[1]) : 1'000'000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp/vekofficial";
  const bool reuse = argc > 3 && std::string(argv[3]) == "reuse";
  const bench::Books books = books_at(folder, lines);
  const std::string n = std::to_string(lines);
  const std::string self = bench::self();
  if (bench::spawn({self, "--child", reuse ? "prepare-reuse" : "prepare", folder, n}, "").status != 0) return 1;

  struct Side {
    const char* name;
    std::vector<std::string> argv;
    bench::Measure m{};
  };
  std::vector<Side> sides = {
      {"ours: general ledger, period 12", {self, "--child", "ledger", folder, n}},
      {"ours: journal book, 12 months", {self, "--child", "journal", folder, n}},
      {"plain read of the year", {self, "--child", "read", folder, n}},
      {"ledger balance", {"ledger", "-f", books.journal, "balance"}},
      {"hledger balance", {"hledger", "-f", books.journal, "balance"}},
  };
  std::printf("\n%-34s %10s %10s\n", "one run", "seconds", "peak MB");
  std::map<std::string, bench::Measure> t;
  for (Side& s : sides) {
    s.m = bench::spawn(s.argv);
    t[s.name] = s.m;
    if (s.m.status != 0)
      std::printf("%-34s failed or missing (status %d)\n", s.name, s.m.status);
    else
      std::printf("%-34s %10.3f %10.1f\n", s.name, s.m.seconds, s.m.peak_kb / 1024.0);
  }
  const double ledger = t["ours: general ledger, period 12"].seconds;
  const double journal = t["ours: journal book, 12 months"].seconds;
  double yardstick = 0;
  for (const char* y : {"ledger balance", "hledger balance"})
    if (t[y].status == 0 && (yardstick == 0 || t[y].seconds < yardstick)) yardstick = t[y].seconds;
  if (yardstick > 0)
    std::printf("\nthe faster yardstick takes %.1fx the general ledger's time, %.1fx the journal book's\n",
                yardstick / ledger, yardstick / journal);
  std::printf("journal book: %.2fx a plain read of the year's movement\n",
              journal / t["plain read of the year"].seconds);
  return 0;
}
