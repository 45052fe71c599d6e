// A side of a benchmark in a child process; the plain read of the year.
#include "bench/books/measure.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "catalog/codes.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::bench {

// The return value is the exit code, or 128 plus the signal number when the child was killed, so
// signal 9 gives 137 and zero always means success.
Measure spawn(const std::vector<std::string>& argv, const std::string& out) {
  // Text still buffered at the fork would be copied into the child, where freopen would write it
  // out a second time.
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!out.empty() && !std::freopen(out.c_str(), "w", stdout)) _exit(126);
    // execvp wants a mutable array ended by a null pointer; the strings stay owned by argv.
    // Reaching _exit means exec failed, and it leaves without running the parent's exit handlers
    // in the copy.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  // wait4 reports the usage of this one child, where RUSAGE_CHILDREN would mix in the peaks of
  // earlier ones.
  wait4(pid, &status, 0, &ru);
  Measure m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  m.peak_kb = ru.ru_maxrss;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return m;
}

std::string self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Taken by value so that sorting leaves the caller's run order alone. It needs at least one value;
// an even count gives the upper middle, 3 for {1, 2, 3, 4}.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void plain_read(const Books& b) {
  const State& s = st();
  Amount total;
  long n = 0;
  for (int m = 1; m <= b.config.months; ++m) {
    // Signing in moves the shared state to month m, so it must come before HMOV is read for the
    // file name.
    sign_in(b, catalog::period_text(m));
    auto t = table::Table::open(resolve(s.HMOV + ".DBF"), table::OpenMode::Shared);
    t->for_each({}, [&](table::Table& r) {
      if (!r.c("HOCODIGO").empty()) ++n;
      total += r.n("HODEBIT") - r.n("HOCREDI");
    });
  }
  if (n == 0 || !total.is_zero()) std::fputs("the movement does not balance\n", stderr);
}

BooksConfig official_books_config(long lines) {
  BooksConfig c;
  c.lines = lines;
  c.accounts = 500;
  c.third_parties = 2'000;
  c.per_account = 20;
  c.voucher_types = 10;
  return c;
}

int prepare_year(const std::string& folder, const BooksConfig& c, bool reuse) {
  const std::string stamp = folder + "/generated-" + std::to_string(c.lines);
  if (reuse && std::filesystem::exists(stamp)) return 0;
  const auto t0 = std::chrono::steady_clock::now();
  const Books books = generate_year(folder, c);
  std::printf("generated %ld lines, %ld master rows in %.1f s\n", books.lines, books.master_rows,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  const std::vector<std::string> problems = check_year(books);
  for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
  if (!problems.empty()) return 1;
  std::puts("checked every month against its movement");
  // Written only once the check has passed, so a year that failed it is generated again even with
  // reuse.
  std::ofstream(stamp) << "ok\n";
  return 0;
}

}  // namespace vek::bench
