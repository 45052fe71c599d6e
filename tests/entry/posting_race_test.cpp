// Postings of several processes into one month at once, and processes
// killed in the middle of a posting: the books end whole, every line there
// once or (the killed one) not at all.
#include <signal.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "platform/table/os.h"
#include "tests/platform/table/crashes.h"
#include "posting_fixture.h"

namespace vek::test {
namespace {

using entry::PostStatus;

class PostingRace : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    chart("110505");
    chart("51350501", "S");
    chart("413505");
    for (int i = 0; i < 8; ++i) third(std::to_string(900 + i), "CLIENTE " + std::to_string(i));
    centre("07*", "VENTAS");
  }

  // The line number i of worker k: its detail names it.
  static LineSpec line(int k, int i) {
    static const char* accounts[] = {"110505", "51350501", "413505"};
    LineSpec l;
    l.account = accounts[(k + i) % 3];
    l.third = std::to_string(900 + (k * 7 + i) % 8);
    l.side = (i % 2) ? "C" : "D";
    l.value = std::to_string(100 + k) + "." + strzero(i % 100, 2);
    l.type = (i % 3 == 0) ? "01" : "08";
    l.number = 1 + i;
    l.prefix = "P" + std::to_string(k);
    if (l.account.rfind("5135", 0) == 0) {
      l.centre = "07";
      l.auxiliaries = "S";
    }
    l.detail = "W" + std::to_string(k) + "-" + std::to_string(i);
    return l;
  }

  // Posts until done, trying again while another process holds a table.
  static void post_retrying(const LineSpec& l) {
    for (;;) {
      entry::PostingOptions o;
      o.auxiliary_centre = auxiliary_centre(l);
      auto r = entry::post(journal_line(l), o);
      if (r) return;
      if (r.status != PostStatus::LockRefused) {
        std::fprintf(stderr, "%s\n", to_utf8(r.message).c_str());
        ::_exit(5);
      }
      sched_yield();
    }
  }

  // A child process posting lines from..to of worker k with its own opens.
  pid_t worker(int k, int from, int to) {
    pid_t pid = ::fork();
    if (pid == 0) {
      reset_db();  // the parent's opens are not ours: their locks are the parent's
      open_books(dir);
      for (int i = from; i < to; ++i) post_retrying(line(k, i));
      reset_db();
      ::_exit(0);
    }
    return pid;
  }

  static int wait_for(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Detail -> times in the movement.
  std::map<std::string, int> lines_by_detail() {
    std::map<std::string, int> seen;
    t("HMOV").for_each({}, [&](table::Table& m) { ++seen[rtrim(m.c("HOC4"))]; });
    return seen;
  }

  void reopen() {
    reset_db();
    open_books(dir);
  }
};

TEST_F(PostingRace, ProcessesPostingIntoOneMonthLoseAndDoubleNothing) {
  const int kWorkers = 4, kLines = 40;
  reset_db();
  std::vector<pid_t> pids;
  for (int k = 0; k < kWorkers; ++k) pids.push_back(worker(k, 0, kLines));
  for (pid_t p : pids) EXPECT_EQ(wait_for(p), 0);
  reopen();
  auto seen = lines_by_detail();
  EXPECT_EQ(seen.size(), size_t(kWorkers * kLines));
  for (auto& [detail, n] : seen) EXPECT_EQ(n, 1) << detail;
  EXPECT_EQ(differences(), std::vector<std::string>{});
  // Every record number stored is its own.
  t("HMOV").for_each({}, [](table::Table& m) { EXPECT_EQ(m.n("HOREGI"), Amount::of(m.recno())); });
}

using table::testing::DieAtWrite;

TEST_F(PostingRace, KilledAtAnyWriteOfAPostingTheLineIsWholeOrAbsent) {
  ASSERT_TRUE(post(line(0, 0)));
  const std::string base = dir;
  int n = 0;
  bool finished = false;
  for (; !finished && n < 120; ++n) {
    SCOPED_TRACE(n);
    // A fresh copy of the books with one line for every try.
    reset_db();
    dir = base + "try" + std::to_string(n) + "/";
    std::filesystem::create_directory(dir);
    for (auto& e : std::filesystem::directory_iterator(base))
      if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir + e.path().filename().string());
    pid_t pid = ::fork();
    if (pid == 0) {
      open_books(dir);
      const entry::JournalLine l = journal_line(line(1, 1));
      DieAtWrite die(n);
      table::OsOverride guard(&die);
      ::_exit(entry::post(l) ? 0 : 6);
    }
    int rc = wait_for(pid);
    ASSERT_TRUE(rc == 0 || rc == 3) << rc;
    finished = rc == 0;
    open_books(dir);  // the open rolls back what the dead process left
    auto seen = lines_by_detail();
    const int lines = seen["W1-1"];
    EXPECT_TRUE(lines == 0 || lines == 1);
    if (finished) {
      EXPECT_EQ(lines, 1);
    }
    EXPECT_EQ(differences(), std::vector<std::string>{});
    // The books take the next line.
    ASSERT_TRUE(post(line(2, 2)));
    EXPECT_EQ(differences(), std::vector<std::string>{});
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(n, 10);
  dir = base;
}

TEST_F(PostingRace, KilledByASignalWhileOthersKeepTheBooksOpen) {
  // The parent keeps its opens; a child posts line after line and is killed
  // at some moment; the parent's next reads meet what it left.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const uint32_t before = t("HMOV").reccount();
    pid_t pid = worker(round, 0, 100000);
    // Lets it post a few lines, then kills it wherever it is.
    const uint32_t until = before + 2 + uint32_t(round);
    while (t("HMOV").reccount() < until) sched_yield();
    for (int spin = 0; spin < round * 2000; ++spin) sched_yield();
    ::kill(pid, SIGKILL);
    EXPECT_EQ(wait_for(pid), 128 + SIGKILL);
    EXPECT_EQ(differences(), std::vector<std::string>{});  // through the parent's own opens
    for (auto& [detail, n] : lines_by_detail()) EXPECT_EQ(n, 1) << detail;
    reopen();
    EXPECT_EQ(differences(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vek::test
