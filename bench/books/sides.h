// The frame every books benchmark runs in: `main` starts itself as a child
// for each side ("--child MODE FOLDER LINES"), so every side is timed in a
// process of its own; the sides run in turns so a warm cache favours none;
// the medians and peaks are printed as one table. In the child, the books
// are found by folder and lines, reports go to a printer that is /bin/true
// and a menu routine is run from its keys on the in-memory console.
//
//   bench::Args a = bench::args(argc, argv, "/tmp/vekbench");
//   if (!bench::prepare_in_child(a)) return 1;
//   std::vector<bench::Side> sides = {{"(a) plain read", bench::child_argv("read", a)}};
//   if (!bench::run_in_turns(sides, 3)) return 1;
//   bench::print_header("", 32);
//   for (const bench::Side& s : sides) bench::print_row(s, 32);
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/books/generator.h"

namespace vek {
class MemoryConsole;
}

namespace vek::bench {

// ---- the parent ---------------------------------------------------------------------
// "[lines=1000000] [folder=DEFAULT] [reuse]"; "reuse" is taken in any place
// after the folder, so a program may read arguments of its own before it.
struct Args {
  long lines = 1'000'000;
  std::string folder;
  bool reuse = false;
  std::string n;  // lines, as the child's argument
};
Args args(int argc, char** argv, const std::string& default_folder);

// This program as the child running `mode` over the books of `a`.
std::vector<std::string> child_argv(const std::string& mode, const Args& a);

// The child "prepare" (or "prepare-reuse" with `reuse`), its output shown;
// false when it fails.
bool prepare_in_child(const Args& a);

struct Side {
  Side(std::string name_, std::vector<std::string> argv_) : name(std::move(name_)), argv(std::move(argv_)) {}

  std::string name;
  std::vector<std::string> argv;
  std::vector<double> seconds;
  long peak_kb = 0;
  int status = 0;  // the last failure's, 0 when every run succeeded

  bool failed() const { return status != 0; }
  double median() const;
};

// Every side run once a turn, `turns` turns; `each_turn` (when given) runs
// first in every turn and ends them all by returning false. With
// `stop_at_failure` a side that fails ends them too, "NAME failed (status
// N)" on stdout; without, its failure is kept in its status and its turns
// go on.
bool run_in_turns(std::vector<Side>& sides, int turns, bool stop_at_failure = true,
                  const std::function<bool()>& each_turn = {});

// The table's head: `label` over the names, "seconds", "peak MB" (and
// "x (a)" with `ratio`), the names `width` wide.
void print_header(const char* label, int width, bool ratio = false);

// A side's median seconds and peak memory (and its median over `against`'s
// with `against`); a failed side as "NAME `failed` (status N)".
void print_row(const Side& s, int width, const Side* against = nullptr, const char* failed = "failed");

// ---- the child ----------------------------------------------------------------------
// The statements' year: `lines` lines, the generator's other settings.
BooksConfig books_config(long lines);

// The books generated into `folder` with `c` (their data root absolute).
Books books_at(const std::string& folder, const BooksConfig& c);

// A printers file in the books' root naming each of `printers` with
// "/bin/true {archivo}", made the program's printers. BENCH_KEEP_REPORT=1
// prints with "cp {archivo} ROOT/report.txt" instead, keeping the last
// report to look at.
void print_to_nowhere(const Books& b, const std::vector<std::string>& printers = {"LPT1."});

// A menu routine run with `keys` on `mc`, every area closed after it; false,
// with the screen on stderr, when it left keys unread (it stopped early).
bool run_with_keys(const std::string& routine, const std::string& keys, MemoryConsole& mc);

}  // namespace vek::bench
