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
#include "bench/books/sides.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

using namespace vek;
namespace fs = std::filesystem;

namespace {

int prepare(const std::string& folder, long lines, bool reuse) {
  const std::string stamp = folder + "/centres-" + std::to_string(lines);
  if (reuse && fs::exists(stamp)) return 0;
  const bench::BooksConfig c = bench::books_config(lines);
  if (bench::prepare_year(folder, c, false) != 0) return 1;
  const long rows = bench::add_centres(bench::books_at(folder, c));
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

int child(const std::string& mode, const std::string& folder, long lines) {
  MemoryConsole mc;
  ConScope scope(mc);
  if (mode == "prepare" || mode == "prepare-reuse") return prepare(folder, lines, mode == "prepare-reuse");
  mc.set_margin(1);
  reset_state();
  const bench::Books b = bench::books_at(folder, bench::books_config(lines));
  bench::print_to_nowhere(b);
  if (mode == "read") return bench::plain_read(b), 0;
  bench::sign_in(b, "01");
  if (mode == "cs08") return bench::run_with_keys("V96CS08", "S{Enter}{Enter}I{Enter}{Enter}{Enter}{Enter}12{Enter}A", mc) ? 0 : 1;
  const auto [code, third] = first_centre_posting();
  if (code.empty()) return 1;
  return bench::run_with_keys("V96CS06", "S{Enter}{Enter}I" + code + "{Enter}" + third + "{Enter}S1{Enter}12{Enter}", mc) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atol(argv[4]));
  const bench::Args a = bench::args(argc, argv, "/tmp/vekcentres");
  if (!bench::prepare_in_child(a)) return 1;

  std::vector<bench::Side> sides = {{"(a) plain read of the year", bench::child_argv("read", a)},
                                    {"(c) V96CS08, periods 01-12", bench::child_argv("cs08", a)},
                                    {"(d) V96CS06, periods 1-12", bench::child_argv("cs06", a)}};
  bench::run_in_turns(sides, 3, false);
  std::printf("\n%ld lines, median of three runs in turns\n", a.lines);
  bench::print_header("", 32);
  for (const bench::Side& s : sides) bench::print_row(s, 32);
  const double read = sides[0].median();
  std::printf("\n(c) %.2fx the plain read (goal 2x), (d) %.2fx (goal 1x)\n", sides[1].median() / read,
              sides[2].median() / read);
  return 0;
}
