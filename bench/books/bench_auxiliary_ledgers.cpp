// The auxiliary ledgers against `ledger register` and `hledger register`
// over the official books' year (bench/books/generator.h, the same
// settings as bench_official_books): by default 1,000,000 journal lines
// over 12 months, 500 posting accounts with their levels, 2,000 third
// parties, 10 voucher types.
//
// Timed, each side in a process of its own (wall time and peak resident
// memory from wait4), one run, side by side:
//   ours: the auxiliary ledger of every posting code (sub-account or
//         auxiliary with one third party) over periods 01-12, run from its
//         menu routine (V96AUX1) on the in-memory console, one after the
//         other in one process, to the printer's report file (the printing
//         program is /bin/true); `codes` limits it to the first codes of
//         the chart, the figure for all of them then scaled from theirs;
//   ours: the balance of auxiliaries of every posting code (V96BALM, all
//         third parties) over periods 01-12, one report of every line;
//   a plain read of the year's movement through the table engine;
//   ledger -f FILE register and hledger -f FILE register, output to
//   /dev/null.
// A yardstick that is missing or fails is reported, not fatal.
//
// Usage: bench_auxiliary_ledgers [lines=1000000] [folder=/tmp/vekofficial] [codes=all] [reuse]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/books/generator.h"
#include "bench/books/measure.h"
#include "bench/books/sides.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "shell/state.h"

using namespace vek;

namespace {

bench::Books books_at(const std::string& folder, long lines) {
  return bench::books_at(folder, bench::official_books_config(lines));
}

// The chart's posting codes in code order, the first `limit` (0: all).
std::vector<std::string> posting_codes(long limit) {
  std::vector<std::string> out;
  auto t = table::Table::open(resolve(st().HMAE + ".DBF"), table::OpenMode::Shared);
  t->set_index({resolve(st().HMAE + ".NTX")});
  for (t->go_top(); !t->eof() && (limit == 0 || static_cast<long>(out.size()) < limit); t->skip()) {
    const std::string code = t->c("HMCODIGO");
    if (code.find("*-") != std::string::npos) out.push_back(code);
  }
  return out;
}

// The keys of V96AUX1 for one posting code, printed: "Continuar", the
// printer prompt, the chooser, the code (its auxiliary), the third party,
// "Continuar" on the account panel, periods 1 to 12.
std::string ledger_keys(const std::string& code) {
  const bool auxiliary = code[8] == '*';
  std::string keys = "S{Enter}{Enter}{Enter}I" + code.substr(0, 6) + "{Enter}";
  if (auxiliary) keys += code.substr(6, 2) + "{Enter}";
  return keys + code.substr(10, 10) + "{Enter}S1{Enter}12{Enter}";
}

int child(const std::string& mode, const std::string& folder, long lines, long codes) {
  MemoryConsole mc;
  ConScope scope(mc);
  if (mode == "prepare" || mode == "prepare-reuse")
    return bench::prepare_year(folder, bench::official_books_config(lines), mode == "prepare-reuse");
  mc.set_margin(1);
  reset_state();
  const bench::Books b = books_at(folder, lines);
  bench::print_to_nowhere(b, {"LPT1.", "NODOSIMP"});
  if (mode == "read") return bench::plain_read(b), 0;
  bench::sign_in(b, "12");
  if (mode == "balance")
    return bench::run_with_keys("V96BALM", "S{Enter}{Enter}{Enter}IB1{Enter}12{Enter}A", mc) ? 0 : 1;
  if (mode == "count") {
    std::printf("%zu\n", posting_codes(codes).size());
    return 0;
  }
  for (const std::string& code : posting_codes(codes))  // "ledgers"
    if (!bench::run_with_keys("V96AUX1", ledger_keys(code), mc)) {
      std::fprintf(stderr, "(posting code %s)\n", code.c_str());
      return 1;
    }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child")
    return child(argv[2], argv[3], std::atol(argv[4]), argc > 5 ? std::atol(argv[5]) : 0);
  const bench::Args a = bench::args(argc, argv, "/tmp/vekofficial");
  const long codes = argc > 3 && std::string(argv[3]) != "all" ? std::atol(argv[3]) : 0;
  const std::string k = std::to_string(codes);
  // A child over the first `limit` posting codes (0: all).
  const auto over_codes = [&](const std::string& mode, const std::string& limit) {
    std::vector<std::string> v = bench::child_argv(mode, a);
    v.push_back(limit);
    return v;
  };
  const bench::Books books = books_at(a.folder, a.lines);
  if (!bench::prepare_in_child(a)) return 1;
  const std::string count_file = a.folder + "/codes.txt";
  const auto count_of = [&](const std::string& limit) {
    if (bench::spawn(over_codes("count", limit), count_file).status != 0) return 0L;
    long v = 0;
    std::ifstream(count_file) >> v;
    return v;
  };
  const long all = count_of("0"), run_codes = count_of(k);
  if (run_codes == 0) return 1;

  std::vector<bench::Side> sides = {
      {"ours: V96AUX1, " + std::to_string(run_codes) + " posting codes", over_codes("ledgers", k)},
      {"ours: V96BALM, every posting code", over_codes("balance", k)},
      {"plain read of the year", over_codes("read", k)},
      {"ledger register", {"ledger", "-f", books.journal, "register"}},
      {"hledger register", {"hledger", "-f", books.journal, "register"}},
  };
  bench::run_in_turns(sides, 1, false);  // a yardstick missing or failing is reported, not fatal
  std::printf("\n");
  bench::print_header("one run", 40);
  for (const bench::Side& s : sides) bench::print_row(s, 40, nullptr, "failed or missing");
  double yardstick = 0;
  for (const bench::Side* y : {&sides[3], &sides[4]})
    if (!y->failed() && (yardstick == 0 || y->median() < yardstick)) yardstick = y->median();
  const double each = sides[0].median() / static_cast<double>(run_codes), every = each * static_cast<double>(all);
  const double read = sides[2].median(), balance = sides[1].median();
  std::printf("\nV96AUX1: %.3f s a posting code, so about %.0f s for all %ld (%.1fx the plain read)\n", each,
              every, all, every / read);
  std::printf("V96BALM, every posting code: %.2fx the plain read\n", balance / read);
  if (yardstick > 0)
    std::printf("the faster yardstick takes %.1fx V96BALM's time, %.3fx V96AUX1's over every code\n",
                yardstick / balance, yardstick / every);
  return 0;
}
