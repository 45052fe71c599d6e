// The books benchmarks' frame: sides in child processes, in turns, and the
// child's printer and routine runs.
#include "bench/books/sides.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/books/measure.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/registry.h"

namespace vek::bench {

Args args(int argc, char** argv, const std::string& default_folder) {
  Args a;
  if (argc > 1) a.lines = std::atol(argv[1]);
  a.folder = argc > 2 ? argv[2] : default_folder;
  // The scan starts after the folder, so a folder named "reuse" does not set the flag.
  for (int i = 3; i < argc; ++i) a.reuse = a.reuse || std::string(argv[i]) == "reuse";
  a.n = std::to_string(a.lines);
  return a;
}

std::vector<std::string> child_argv(const std::string& mode, const Args& a) {
  return {self(), "--child", mode, a.folder, a.n};
}

bool prepare_in_child(const Args& a) {
  return spawn(child_argv(a.reuse ? "prepare-reuse" : "prepare", a), "").status == 0;
}

double Side::median() const { return bench::median(seconds); }

bool run_in_turns(std::vector<Side>& sides, int turns, bool stop_at_failure, const std::function<bool()>& each_turn) {
  for (int turn = 0; turn < turns; ++turn) {
    // This runs before the turn's first side and outside the timed part, so its cost enters no
    // measure.
    if (each_turn && !each_turn()) return false;
    for (Side& s : sides) {
      const Measure m = spawn(s.argv);
      if (m.status != 0) {
        s.status = m.status;
        if (stop_at_failure) {
          std::printf("%s failed (status %d)\n", s.name.c_str(), m.status);
          return false;
        }
      }
      // Without stop_at_failure a failed run's time is kept as well, but print_row shows the
      // status in place of the median.
      s.seconds.push_back(m.seconds);
      s.peak_kb = std::max(s.peak_kb, m.peak_kb);
    }
  }
  return true;
}

void print_header(const char* label, int width, bool ratio) {
  std::printf("%-*s %10s %10s", width, label, "seconds", "peak MB");
  std::printf(ratio ? " %8s\n" : "\n", "x (a)");
}

void print_row(const Side& s, int width, const Side* against, const char* failed) {
  // Tested before any median is taken: a failed side prints no figures, and median needs at least
  // one run.
  if (s.failed()) {
    std::printf("%-*s %s (status %d)\n", width, s.name.c_str(), failed, s.status);
    return;
  }
  std::printf("%-*s %10.3f %10.1f", width, s.name.c_str(), s.median(), s.peak_kb / 1024.0);
  // Medians of 3.0 s against 1.5 s print 2.00, so below 1 means faster than the reference.
  if (against) std::printf(" %8.2f", s.median() / against->median());
  std::printf("\n");
}

BooksConfig books_config(long lines) {
  BooksConfig c;
  c.lines = lines;
  return c;
}

// Builds the description from the path and settings without reading the disk, so lines,
// master_rows and class_totals keep their zero defaults. Use c as the year was generated, since
// plain_read takes its month count from it.
Books books_at(const std::string& folder, const BooksConfig& c) {
  Books b;
  b.root = std::filesystem::absolute(folder).string();
  b.journal = b.root + "/books.journal";
  b.config = c;
  return b;
}

void print_to_nowhere(const Books& b, const std::vector<std::string>& printers) {
  const std::string file = b.root + "/impresoras.txt";
  const std::string print =
      std::getenv("BENCH_KEEP_REPORT") ? "cp {archivo} " + b.root + "/report.txt" : "/bin/true {archivo}";
  std::ofstream out(file);
  for (const std::string& p : printers) out << p << " = " << print << "\n";
  // Closed first so that the whole list is on disk before the variable points to it.
  out.close();
  ::setenv("VEKTORA_IMPRESORAS", file.c_str(), 1);
}

// The keys are queued before the routine starts and must take it all the way out. Success is
// judged only by none being left over, not by what the routine produced.
bool run_with_keys(const std::string& routine, const std::string& keys, MemoryConsole& mc) {
  mc.keys(keys);
  run_routine(routine);
  // Areas are closed before the verdict, so a run that stopped early leaves none open for the
  // next.
  db().close_all();
  if (mc.keys_pending() == 0) return true;
  std::fprintf(stderr, "%s did not end:\n%s\n", routine.c_str(), mc.dump().c_str());
  return false;
}

}  // namespace vek::bench
