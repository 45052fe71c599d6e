// PORSAPO on the in-memory console: a third party replaced over the twelve
// months as one, with the year's totals rebuilt from the changed lines in
// the company's folder; a busy month, a missing month, a folder of copies;
// and a kill at every write, flush, rename and removal, which leaves every
// month and total before or every one after.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "catalog/codes.h"
#include "platform/table/os.h"
#include "tests/platform/table/crashes.h"
#include "shell/paths.h"
#include "tests/yearend/repair_fixture.h"
#include "yearend/repair_movement.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using testing::RepairTest;

std::string key(const std::string& number) { return catalog::third_party_key(number); }

// Ends the process (status 3) at its step number n + 1, a step being a
// write, a flush, a cut, a rename or a removal.
struct DieAtStep : table::Os {
  long left;
  explicit DieAtStep(long n) : left(n) {}
  void step() {
    if (--left < 0) ::_exit(3);
  }
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override { return step(), Os::pwrite(fd, buf, n, off); }
  int fsync(int fd) override { return step(), Os::fsync(fd); }
  int fdatasync(int fd) override { return step(), Os::fdatasync(fd); }
  int ftruncate(int fd, off_t len) override { return step(), Os::ftruncate(fd, len); }
  int rename(const char* from, const char* to) override { return step(), Os::rename(from, to); }
  int unlink(const char* path) override { return step(), Os::unlink(path); }
};

class Porsapo : public RepairTest {
 protected:
  void SetUp() override {
    RepairTest::SetUp();
    data_set("PORSAPO.CARPETA = \\VEKTORA\\VEK01\\\nCAMBIA.ANTERIOR = 900111222\nCAMBIA.NUEVO = 800123456\n");
  }

  // What the replacement changes: the lines of every period, and the
  // stored totals of the two third parties' rows.
  struct State {
    std::map<std::string, std::vector<std::string>> lines;
    std::vector<std::string> totals;
    bool operator==(const State&) const = default;
  };
  static State state() {
    State s;
    for (int m = 1; m <= 13; ++m) s.lines[catalog::period_text(m)] = line_thirds(catalog::period_text(m));
    for (const char* code : {"233505*-   900111222", "233505*-   800123456", "510506*-   900111222",
                             "510506*-   800123456", "110505*-   900111222", "110505*-   800123456"}) {
      auto t = account(code);
      std::string row = code;
      if (t)
        for (int m = 1; m <= 13; ++m)
          row += " " + t->n(catalog::debit_column(catalog::period_text(m))).str() + "/" +
                 t->n(catalog::credit_column(catalog::period_text(m))).str();
      s.totals.push_back(row);
    }
    for (const char* n : {"900111222", "800123456"}) {
      auto t = third_party(n);
      std::string row = n;
      for (int m = 1; m <= 13; ++m) row += " " + t->n(catalog::counter_column(catalog::period_text(m))).str();
      s.totals.push_back(row);
    }
    return s;
  }

  static void expect_books_agree() {
    for (int m = 1; m <= 13; ++m) {
      const std::vector<std::string> d = month_differences(catalog::period_text(m));
      EXPECT_TRUE(d.empty()) << "period " << m << ": " << (d.empty() ? "" : d.front());
    }
  }
};

TEST_F(Porsapo, ReplacesTheThirdPartyInTheTwelveMonthsWithTheirTotals) {
  const State before = state();
  mc.keys("{Enter}");
  EXPECT_THROW(run_routine("PORSAPO"), KeyScriptEnded);
  EXPECT_NE(mc.dump().find("Líneas cambiadas: 4"), std::string::npos) << mc.dump();
  reset_db();

  const State after = state();
  for (const std::string mes : {"02", "12"})
    for (const std::string& code : after.lines.at(mes)) EXPECT_EQ(code.substr(10), key("800123456")) << mes;
  EXPECT_EQ(after.lines.at("13"), before.lines.at("13"));  // the closing period is not a month
  EXPECT_EQ(balance("233505*-   800123456", 12), Amount::parse("-450.00"));
  EXPECT_EQ(balance("233505*-   900111222", 12), Amount::parse("0"));
  expect_books_agree();
  for (const std::string mes : {"02", "12"}) expect_indexes_reach_every_row("HO", mes);
  expect_indexes_reach_every_row("HT");
  expect_indexes_reach_every_row("HM");

  run_keys("PORSAPO", "{Enter}{Enter}");  // a rerun finds nothing to change
  EXPECT_EQ(state(), after);
}

TEST_F(Porsapo, ABusyMonthShowsTheLockMessageAndChangesNothing) {
  const State before = state();
  {
    auto other = shared("HO", "05");
    mc.clear_screen();
    run_keys("PORSAPO", "{Enter}{Enter}");
    EXPECT_NE(mc.dump().find("Fichero Bloqueado"), std::string::npos) << mc.dump();
  }
  EXPECT_EQ(state(), before);
}

TEST_F(Porsapo, AMonthWithoutItsFileIsSkippedAndNamed) {
  fs::remove(resolve(base("HO", "07") + ".DBF"));
  fs::remove(resolve(base("HO", "07") + ".NTX"));
  mc.keys("{Enter}");
  EXPECT_THROW(run_routine("PORSAPO"), KeyScriptEnded);
  EXPECT_NE(mc.dump().find("Sin archivo: HO012607"), std::string::npos) << mc.dump();
  reset_db();
  for (const std::string& code : line_thirds("12")) EXPECT_EQ(code.substr(10), key("800123456"));
}

// A folder of copies of the months: they change, the year does not.
TEST_F(Porsapo, AFolderOfCopiesChangesOnlyItsMonths) {
  const State before = state();
  const std::string copies = tree.path("\\VEKINTER\\MESES");
  fs::create_directories(copies);
  for (int m = 1; m <= 12; ++m)
    fs::copy_file(resolve(base("HO", catalog::period_text(m)) + ".DBF"),
                  copies + "/" + catalog::table_base("HO", "01", "26", catalog::period_text(m)) + ".DBF");
  data_set("PORSAPO.CARPETA = \\VEKINTER\\MESES\\\nCAMBIA.ANTERIOR = 900111222\nCAMBIA.NUEVO = 800123456\n");
  run_keys("PORSAPO", "{Enter}{Enter}");
  EXPECT_EQ(state(), before);
  auto t = table::Table::open(copies + "/HO012612.DBF");
  ASSERT_TRUE(t);
  for (t->go_top(); !t->eof(); t->skip()) EXPECT_EQ(t->c("HOCODIGO").substr(10), key("800123456"));
}

// A kill at any step: the next open finds every month and total as before
// or every one as after, and the books agree either way. The steps of the
// swap at the end (flushes, the record, the renames, its removal) are
// each killed, and for those a second kill lands in the recovery too.
TEST_F(Porsapo, AKillAtAnyStepLeavesTheYearBeforeOrAfter) {
  const State before = state();
  const std::string root = tree.root();
  const std::string saved = (fs::path(root).parent_path() / (fs::path(root).filename().string() + ".saved")).string();
  fs::copy(root, saved, fs::copy_options::recursive);
  auto restore = [&] {
    reset_db();
    fs::remove_all(root);
    fs::copy(saved, root, fs::copy_options::recursive);
  };
  // In a child, so that nothing of the run stays in this process.
  auto run_dying_at = [&](long n, const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      DieAtStep die(n);
      table::OsOverride guard(&die);
      try {
        work();
      } catch (...) {
        ::_exit(5);
      }
      ::_exit(die.left >= 0 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  };
  auto porsapo = [&] {
    mc.keys("{Enter}{Enter}");
    run_routine("PORSAPO");
  };
  // How many steps a whole run takes.
  long total = 0;
  {
    DieAtStep count(1L << 40);
    table::OsOverride guard(&count);
    porsapo();
    total = (1L << 40) - count.left;
  }
  const State after = state();
  ASSERT_NE(before, after);
  ASSERT_GT(total, 80);

  // The swap's steps (the copies' flushes, the record, some thirty
  // renames, the record's removal) lie within the last eighty.
  constexpr long kSwapSteps = 80;
  const long stride = table::testing::kRecoveryStride;  // sampled under the sanitizers
  std::vector<long> steps;
  for (long n = 0; n < total - kSwapSteps; n += stride + n / 6) steps.push_back(n);
  for (long n = total - kSwapSteps; n < total; n += stride) steps.push_back(n);
  int late_before = 0, late_after = 0;  // the window holds the swap's commit point
  for (long n : steps) {
    SCOPED_TRACE(n);
    restore();
    const int rc = run_dying_at(n, porsapo);
    ASSERT_EQ(rc, 3);
    const bool late = n >= total - kSwapSteps;
    if (late) {  // a second kill while the next open finishes or clears the swap
      const int again = run_dying_at(n % 3, [] { (void)shared("HO", "02"); });
      ASSERT_TRUE(again == 0 || again == 3) << again;
    }
    const State now = state();  // the first open finishes or clears the swap
    EXPECT_TRUE(now == before || now == after);
    if (late) ++(now == after ? late_after : late_before);
  }
  EXPECT_GT(late_before, 0);
  EXPECT_GT(late_after, 0);
  restore();
  EXPECT_EQ(run_dying_at(1L << 40, porsapo), 0);
  EXPECT_EQ(state(), after);
  expect_books_agree();
  fs::remove_all(saved);
}

}  // namespace
}  // namespace vek
