// The cost-centre ledgers over a generated year (bench/books/generator.h,
// its default settings: by default 1,000,000 journal lines over 12 months)
// with 20 cost centres laid over the lines of classes 5 to 7
// (bench/books/centre_books.h).
//
// Timed, each in a process of its own (wall time and peak resident memory
// from wait4), in turns, the median of three runs:
//   (a) a plain read of every line of the twelve months through the table
//       engine;
//   (c) V96CS08, every centre from period 01 to 12, to the printer's report
//       file (the printing program is /bin/true), run from its menu
//       routine on the in-memory console;
//   (d) V96CS06, the centre ledger of the first posting row of the
//       cost-centre totals, over periods 1 to 12.
// Goals: (c) within 2x of (a), (d) within (a); the peak memory the same at
// 250,000 and 1,000,000 lines.
//
// Usage: bench_centre_ledgers [lines=1000000] [folder=/tmp/vekcentres] [reuse]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/books/centre_books.h"
#include "bench/books/generator.h"
#include "bench/books/measure.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

using namespace vek;
namespace fs = std::filesystem;

namespace {

bench::BooksConfig config(long lines) {
  bench::BooksConfig c;
  c.lines = lines;
  return c;
}

bench::Books books_at(const std::string& folder, long lines) {
  bench::Books b;
  b.root = fs::absolute(folder).string();
  b.journal = b.root + "/books.journal";
  b.config = config(lines);
  return b;
}

int prepare(const std::string& folder, long lines, bool reuse) {
  const std::string stamp = folder + "/centres-" + std::to_string(lines);
  if (reuse && fs::exists(stamp)) return 0;
  if (bench::prepare_year(folder, config(lines), false) != 0) return 1;
  const long rows = bench::add_centres(books_at(folder, lines));
  std::printf("cost centres: %ld rows\n", rows);
  std::ofstream(stamp) << "ok\n";
  return 0;
}

// The first posting row of the cost-centre totals: its code typed (centre
// and account part) and its third party.
std::pair<std::string, std::string> first_centre_posting() {
  auto t = table::Table::open(resolve(st().HCTO + ".DBF"), table::OpenMode::Shared);
  t->set_index({resolve(st().HCTO + ".NTX")});
  for (t->go_top(); !t->eof(); t->skip()) {
    const std::string code = t->c("HSCODIGO");
    const size_t star = code.find('*');
    if (star != std::string::npos && star + 1 < code.size() && code[star + 1] == '-')
      return {code.substr(0, star), trim(code.substr(12, 10))};
  }
  return {};
}

bool run(const char* routine, const std::string& keys, MemoryConsole& mc) {
  mc.keys(keys);
  run_routine(routine);
  db().close_all();
  if (mc.keys_pending() != 0) std::fprintf(stderr, "%s did not end:\n%s\n", routine, mc.dump().c_str());
  return mc.keys_pending() == 0;
}

int child(const std::string& mode, const std::string& folder, long lines) {
  MemoryConsole mc;
  ConScope scope(mc);
  if (mode == "prepare" || mode == "prepare-reuse") return prepare(folder, lines, mode == "prepare-reuse");
  mc.set_margin(1);
  reset_state();
  const bench::Books b = books_at(folder, lines);
  const std::string printers = b.root + "/impresoras.txt";
  // BENCH_KEEP_REPORT=1 keeps the last report printed as report.txt, to look at.
  const std::string print = std::getenv("BENCH_KEEP_REPORT") ? "cp {archivo} " + b.root + "/report.txt" : "/bin/true {archivo}";
  std::ofstream(printers) << "LPT1. = " << print << "\n";
  ::setenv("VEKTORA_IMPRESORAS", printers.c_str(), 1);
  if (mode == "read") return bench::plain_read(b), 0;
  bench::sign_in(b, "01");
  if (mode == "cs08") return run("V96CS08", "S{Enter}{Enter}I{Enter}{Enter}{Enter}{Enter}12{Enter}A", mc) ? 0 : 1;
  const auto [code, third] = first_centre_posting();
  if (code.empty()) return 1;
  return run("V96CS06", "S{Enter}{Enter}I" + code + "{Enter}" + third + "{Enter}S1{Enter}12{Enter}", mc) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atol(argv[4]));
  const long lines = argc > 1 ? std::atol(argv[1]) : 1'000'000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp/vekcentres";
  const bool reuse = argc > 3 && std::string(argv[3]) == "reuse";
  const std::string n = std::to_string(lines), self = bench::self();
  if (bench::spawn({self, "--child", reuse ? "prepare-reuse" : "prepare", folder, n}, "").status != 0) return 1;

  struct Side {
    const char* name;
    const char* mode;
    std::vector<double> seconds;
    long peak_kb = 0;
    bool failed = false;
  };
  std::vector<Side> sides = {{"(a) plain read of the year", "read", {}},
                             {"(c) V96CS08, periods 01-12", "cs08", {}},
                             {"(d) V96CS06, periods 1-12", "cs06", {}}};
  for (int turn = 0; turn < 3; ++turn)
    for (Side& s : sides) {
      const bench::Measure m = bench::spawn({self, "--child", s.mode, folder, n});
      s.failed = s.failed || m.status != 0;
      s.seconds.push_back(m.seconds);
      s.peak_kb = std::max(s.peak_kb, m.peak_kb);
    }
  std::printf("\n%ld lines, median of three runs in turns\n%-32s %10s %10s\n", lines, "", "seconds", "peak MB");
  for (const Side& s : sides) {
    if (s.failed) std::printf("%-32s failed\n", s.name);
    else std::printf("%-32s %10.3f %10.1f\n", s.name, bench::median(s.seconds), s.peak_kb / 1024.0);
  }
  const double read = bench::median(sides[0].seconds);
  std::printf("\n(c) %.2fx the plain read (goal 2x), (d) %.2fx (goal 1x)\n", bench::median(sides[1].seconds) / read,
              bench::median(sides[2].seconds) / read);
  return 0;
}
