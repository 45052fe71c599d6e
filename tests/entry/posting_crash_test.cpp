// Postings cut short by a kill or a power cut, and recoveries cut short in
// turn: whatever happens, the books hold each line whole or not at all,
// every total agrees with the movement, and a line reported posted stays.
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "platform/table/os.h"
#include "posting_fixture.h"
#include "tests/platform/table/fixture.h"
#include "tests/platform/table/crashes.h"

namespace vek::test {
namespace {

using table::testing::DieAtWrite;

class PostingCrash : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    chart("51350501", "S");
    chart("110505");
    third("800123456", "CLIENTE UNO");
    centre("07*", "VENTAS");
    ASSERT_TRUE(post(first()));
    reset_db();
    // The books move to memory: the kills below need no disk.
    made_in_ = dir;
    dir = table::testing::memory_scratch("vek_crash");
    for (auto& e : std::filesystem::directory_iterator(made_in_))
      std::filesystem::copy_file(e.path(), dir + e.path().filename().string());
  }
  void TearDown() override {
    PostingTest::TearDown();
    std::filesystem::remove_all(made_in_);
  }
  std::string made_in_;

  // A line that reaches every table a posting writes: an invoice (registry
  // and counter) on an auxiliary with a cost centre.
  static LineSpec first() {
    LineSpec l;
    l.account = "110505";
    l.type = "01";
    l.number = 7;
    l.detail = "PRIMERA";
    return l;
  }
  static LineSpec line() {
    LineSpec l;
    l.account = "51350501";
    l.centre = "07";
    l.auxiliaries = "S";
    l.type = "01";
    l.number = 8;
    l.prefix = "FV";
    l.value = "2500.50";
    l.detail = "LA LINEA";
    return l;
  }

  // A copy of the books in folder `name`, with nothing open.
  std::string copy_books(const std::string& from, const std::string& name) {
    std::string to = dir + name + "/";
    std::filesystem::create_directory(to);
    for (auto& e : std::filesystem::directory_iterator(from))
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), to + e.path().filename().string());
    return to;
  }

  // Runs `fn` in a child process; its exit status.
  static int in_child(const std::function<int()>& fn) {
    pid_t pid = ::fork();
    if (pid == 0) {
      reset_db();
      ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Times the line is in the books of `books`, after the books check found
  // the totals in agreement with the movement.
  int lines_in(const std::string& books) {
    reset_db();
    open_books(books);
    EXPECT_EQ(differences(), std::vector<std::string>{});
    int n = 0;
    t("HMOV").for_each({}, [&](table::Table& m) { n += rtrim(m.c("HOC4")) == "LA LINEA"; });
    EXPECT_EQ(t("HMOV").reccount(), uint32_t(1 + n));
    reset_db();
    return n;
  }
};

// Undoing a dead posting table by table used to move a restored table's
// change counter on before the next table was restored: a recovery killed
// in between left a counter that made the next open take the posting for
// committed and drop its journal, with the movement line gone and its
// totals kept. Every pair: the posting dies at its write n, the opener that
// recovers it at its write m, then a last open finishes; the books check
// after every pair.
TEST_F(PostingCrash, APostingAndItsRecoveryKilledAtAnyWritesLeaveTheLineWholeOrAbsent) {
  const std::string base = dir;
  int pairs = 0, kept = 0;
  for (int n = 0;; ++n) {
    const std::string crashed = copy_books(base, "n" + std::to_string(n));
    const int rc = in_child([&] {
      open_books(crashed);
      set_line(line());
      DieAtWrite die(n);
      table::OsOverride guard(&die);
      return entry::GRABMVTO({.echo = false, .message = false}) ? 0 : 6;
    });
    ASSERT_TRUE(rc == 0 || rc == 3) << rc;
    if (rc == 0) {
      EXPECT_EQ(lines_in(crashed), 1);
      break;
    }
    ASSERT_LT(n, 400);
    for (int m = 0;; m += table::testing::kRecoveryStride) {
      SCOPED_TRACE("posting killed at write " + std::to_string(n) + ", recovery at write " + std::to_string(m));
      const std::string books = copy_books(crashed, "n" + std::to_string(n) + "m" + std::to_string(m));
      const int rec = in_child([&] {
        DieAtWrite die(m);
        table::OsOverride guard(&die);
        open_books(books);  // the opens undo what the posting left
        return 0;
      });
      ASSERT_TRUE(rec == 0 || rec == 3) << rec;
      kept += lines_in(books);
      ++pairs;
      std::filesystem::remove_all(books);
      if (rec == 0) break;
      ASSERT_LT(m, 400);
    }
    std::filesystem::remove_all(crashed);
  }
  EXPECT_GT(pairs, 30 / table::testing::kRecoveryStride);
  EXPECT_GT(kept, 0);  // some kills came after the commit point
  dir = base;
}

// The write that marks a posting committed was not flushed: after a power
// cut right after the line was echoed, the restart rolled it back.
TEST_F(PostingCrash, ALineReportedPostedSurvivesAPowerCutRightAfter) {
  const int rc = in_child([&] {
    table::testing::PowerCut power(1, table::testing::PowerCut::DropAll);
    table::OsOverride guard(&power);
    open_books(dir);
    set_line(line());
    if (!entry::GRABMVTO({.echo = false, .message = false})) return 6;
    power.cut();  // every write not flushed is lost
    return 0;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(lines_in(dir), 1);
}

// Power cuts at random points of a run of postings: every write no flush
// covered is kept or dropped at random, page by page and file by file, at
// any write or flush of the run (the postings', the journal's, the opens').
// After each cut the books are opened (the opens recover what the run
// left): every line reported posted is there once and whole, a line cut
// short is there once or not at all, no line after it is there, and the
// month check finds the totals in agreement with the movement.
TEST_F(PostingCrash, PowerCutsAtRandomPointsOfAPostingRunKeepEveryReportedLine) {
  constexpr int kLines = 4;
#ifdef VEK_TEST_SANITIZED
  constexpr int kCuts = 150;
#else
  constexpr int kCuts = 2000;
#endif
  auto spec = [](int k) {
    LineSpec l = line();
    l.detail = "CORTE " + std::to_string(k);
    l.number = 8 + k;
    l.value = std::to_string(100 + k) + ".25";
    if (k % 2) l.side = "C";
    if (k == 2) l.account = "110505", l.centre = "", l.auxiliaries = "";
    return l;
  };
  // A run with no cut, to count its writes and flushes and check it whole.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  auto run = [&](const std::string& books, uint64_t seed, uint64_t cut_at) {
    return in_child([&] {
      table::testing::PowerCut power(seed, table::testing::PowerCut::Random);
      power.at(cut_at);
      table::OsOverride guard(&power);
      open_books(books);
      for (int k = 1; k <= kLines; ++k) {
        set_line(spec(k));
        if (!entry::GRABMVTO({.echo = false, .message = false})) return 6;
        if (::write(pipe_fds[1], &k, sizeof k) != sizeof k) return 7;
      }
      uint64_t calls = power.calls();
      if (::write(pipe_fds[1], &calls, sizeof calls) != sizeof calls) return 7;
      power.cut();  // the run ended: a cut now loses nothing reported either
      return 0;
    });
  };
  auto reported = [&](std::vector<int>& lines, uint64_t* calls) {
    ::close(pipe_fds[1]);
    int k;
    while (lines.size() < kLines && ::read(pipe_fds[0], &k, sizeof k) == sizeof k) lines.push_back(k);
    if (calls && ::read(pipe_fds[0], calls, sizeof *calls) != sizeof *calls) *calls = 0;
    ::close(pipe_fds[0]);
    if (::pipe(pipe_fds) != 0) std::abort();
  };
  const std::string base = dir;
  uint64_t calls = 0;
  {
    const std::string books = copy_books(base, "whole");
    ASSERT_EQ(run(books, 1, 0), 0);
    std::vector<int> lines;
    reported(lines, &calls);
    ASSERT_EQ(lines.size(), size_t(kLines));
    std::filesystem::remove_all(books);
  }
  ASSERT_GT(calls, uint64_t(kLines));
  std::mt19937_64 rng(2026);
  int cut_short = 0, all_kept = 0;
  for (int c = 0; c < kCuts; ++c) {
    const uint64_t at = 1 + rng() % (calls + calls / 8);  // some runs end before their cut
    SCOPED_TRACE("cut " + std::to_string(c) + " at call " + std::to_string(at) + " of " + std::to_string(calls));
    const std::string books = copy_books(base, "cut");
    const int rc = run(books, rng(), at);
    ASSERT_TRUE(rc == 9 || rc == 0) << rc;
    std::vector<int> lines;
    reported(lines, nullptr);
    reset_db();
    open_books(books);
    const std::vector<std::string> diffs = differences();
    std::map<int, int> found;
    t("HMOV").for_each({}, [&](table::Table& m) {
      std::string d = rtrim(m.c("HOC4"));
      if (d.rfind("CORTE ", 0) == 0) ++found[std::stoi(d.substr(6))];
    });
    const uint32_t records = t("HMOV").reccount();
    reset_db();
    std::filesystem::remove_all(books);
    ASSERT_EQ(diffs, std::vector<std::string>{});
    const int done = int(lines.size());
    for (int k = 1; k <= kLines; ++k) {
      if (k <= done) ASSERT_EQ(found[k], 1) << "line " << k << " was reported posted";
      else if (k == done + 1) ASSERT_LE(found[k], 1) << "line " << k << " was being posted";
      else ASSERT_EQ(found[k], 0) << "line " << k << " was never posted";
    }
    int total = 0;
    for (auto& [k, n] : found) total += n;
    ASSERT_EQ(records, uint32_t(1 + total));
    cut_short += found[done + 1] == 0 && done < kLines;
    all_kept += done == kLines;
  }
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  EXPECT_GT(cut_short, 0);
  EXPECT_GT(all_kept, 0);
  dir = base;
}

}  // namespace
}  // namespace vek::test
