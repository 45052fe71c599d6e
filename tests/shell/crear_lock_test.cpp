// The creation dialogs when another workstation holds the table, and two
// workstations creating the same codes at the same moment: real processes
// on one table in a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "shell/crear.h"
#include "shell/crear_internal.h"
#include "shell/nit.h"
#include "tables_fixture.h"

namespace vek::test {
namespace {

using table::OpenMode;
using table::Table;

// A child process that runs `body` once the parent writes a byte to the
// go pipe; its exit status is the body's answer (99 when it threw).
class Child {
 public:
  explicit Child(const std::function<int(Child&)>& body) {
    if (pipe(go_) != 0 || pipe(ready_) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      int status = 99;
      try {
        status = body(*this);
      } catch (...) {
      }
      _exit(status);
    }
  }
  ~Child() {
    if (pid_ > 0) wait();
  }
  // Used by the body: tells the parent it is ready, then waits for its go.
  void ready_then_wait() {
    char b = 1;
    if (write(ready_[1], &b, 1) != 1) _exit(98);
    if (read(go_[0], &b, 1) != 1) _exit(97);
  }
  void wait_ready() {
    char b;
    ASSERT_EQ(read(ready_[0], &b, 1), 1);
  }
  void go() {
    char b = 1;
    ASSERT_EQ(write(go_[1], &b, 1), 1);
  }
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int go_[2] = {-1, -1}, ready_[2] = {-1, -1};
  pid_t pid_ = -1;
};

class CrearLockTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    open_table("HPUC", "HMPUC01.VEK", catalog::chart_template_fields(), {{"HMCODIGO", "HMPUC01.NTX"}});
    open_table("HTER", "HT0126.DBF", catalog::third_party_fields(),
               {{"HTCODIGO", "H10126.NTX"}, {"HTNOMBRE", "H20126.NTX"}});
    open_table("HCTO", "HS0126.DBF", catalog::cost_centre_fields(), {{"HSCODIGO", "HS0126.NTX"}});
    open_table("HMAE", "HM0126.DBF", catalog::accounts_master_fields(), {{"HMCODIGO", "HM0126.NTX"}});
  }
};

// A dialog, its table, and keys that reach the append of a new code: the
// code and every answer of the new row, typed before anything is locked.
struct Dialog {
  const char* name;
  void (*routine)();
  const char* alias;
  const char* file;
  std::string keys;
};

const Dialog kDialogs[] = {
    {"accounts", CREAR, "HMAE", "HM0126.DBF", "A2{Enter}PASIVO{Enter}"},
    {"third parties", CREAR1, "HTER", "HT0126.DBF",
     "I900{Enter}" + std::string(1, nit_check_digit("900")) + "{Enter}NUEVO{Enter}{Enter}{Enter}{Enter}{Enter}"},
    {"cost centres", CREAR2, "HCTO", "HS0126.DBF", "A0{Enter}CENTRO{Enter}"},
};

// A refused append went unnoticed: the new code and name were then written
// over whichever row happened to be current, and nothing was said. Now the
// row is typed first and written under the file lock; refused, the lock
// message shows and nothing is written.
TEST_F(CrearLockTest, ALockHeldByAnotherOpenShowsTheLockMessageAndWritesNothing) {
  for (const Dialog& d : kDialogs) {
    SCOPED_TRACE(d.name);
    auto other = Table::open(dir + d.file, OpenMode::Shared);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->lock_file());
    db().select(d.alias);
    run_to_wait(d.routine, d.keys);
    EXPECT_EQ(at(12, 21, int(st().BLOQ.size())), st().BLOQ) << screen();
    EXPECT_EQ(at(3, 67, 11), "Pulse Enter");
    // Acknowledged, the dialog is back at its menu and leaves on "S".
    run(d.routine, d.keys + "{Enter}S");
    EXPECT_EQ(t(d.alias).count(), 0) << screen();
    other.reset();
  }
}

TEST_F(CrearLockTest, ALockHeldByAnotherProcessShowsTheLockMessageAndWritesNothing) {
  for (const Dialog& d : kDialogs) {
    SCOPED_TRACE(d.name);
    const std::string path = dir + d.file;
    Child holder([&](Child& me) {
      auto mine = Table::open(path, OpenMode::Shared);
      if (!mine || !mine->lock_file()) return 1;
      me.ready_then_wait();
      return 0;
    });
    holder.wait_ready();
    db().select(d.alias);
    run(d.routine, d.keys + "{Enter}S");
    EXPECT_EQ(t(d.alias).count(), 0) << screen();
    holder.go();
    EXPECT_EQ(holder.wait(), 0);
  }
}

// ---- two workstations, one code -------------------------------------------------------

class CrearRaceTest : public TablesTest {
 protected:
  // The accounts master with sub-account 110505 (auxiliaries allowed), closed.
  void SetUp() override {
    TablesTest::SetUp();
    path = dir + "HM0126.DBF";
    ntx = dir + "HM0126.NTX";
    Table::create(path, catalog::accounts_master_fields());
    auto t = Table::open(path, OpenMode::Exclusive);
    ASSERT_TRUE(t);
    t->index_on("HMCODIGO", ntx);
    ASSERT_TRUE(t->append_blank());
    t->put("HMCODIGO", "110505*");
    t->put("HMCUENTA", "CAJA GENERAL");
  }

  std::unique_ptr<Table> open_master() {
    auto t = Table::open(path, OpenMode::Shared);
    if (t) t->set_index({ntx});
    return t;
  }

  static std::vector<std::string> auxiliaries(int n) {
    std::vector<std::string> codes;
    for (int i = 1; i <= n; ++i) codes.push_back("110505" + strzero(i, 2) + "*");
    return codes;
  }

  // How many rows each code has, read row by row, and whether the index
  // finds each code that is there.
  void expect_at_most_one_each(const std::vector<std::string>& codes, bool exactly_one) {
    auto t = open_master();
    ASSERT_TRUE(t);
    for (const std::string& code : codes) {
      const std::string want = padr(code, 20);
      const long n = t->count([&](const Table& r) { return r.c("HMCODIGO") == want; });
      if (exactly_one)
        EXPECT_EQ(n, 1) << code;
      else
        EXPECT_LE(n, 1) << code;
      EXPECT_EQ(t->seek_exact(code), n > 0) << code;
      if (n > 0) {
        EXPECT_NE(rtrim(t->c("HMCUENTA")), "") << code;
      }
    }
  }

  // Starts two processes, lets them go at the same moment and waits for
  // both to end well.
  static void race(const std::function<int(Child&)>& a_body, const std::function<int(Child&)>& b_body) {
    Child a(a_body), b(b_body);
    a.wait_ready();
    b.wait_ready();
    a.go();
    b.go();
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
  }

  std::string path, ntx;
};

// Two workstations could both pass the existence check and both append the
// same code. The check is now made again under the table's file lock. Both
// processes append the same codes in the same order, asking again after a
// refused lock: every code ends with exactly one row.
TEST_F(CrearRaceTest, TwoProcessesAppendingTheSameCodesMakeOneRowEach) {
  const std::vector<std::string> codes = auxiliaries(99);
  auto racer = [&](const char* who) {
    return [&, who](Child& me) {
      auto t = open_master();
      if (!t) return 1;
      me.ready_then_wait();
      for (const std::string& code : codes) {
        crear::Append a;
        do {
          a = crear::append_unique(*t, "HMCODIGO", code, [&](Table& r) { r.put("HMCUENTA", who); });
        } while (a == crear::Append::Refused);
        t->unlock();
      }
      return 0;
    };
  };
  race(racer("A"), racer("B"));
  expect_at_most_one_each(codes, true);
  auto t = open_master();
  EXPECT_EQ(t->reccount(), codes.size() + 1);
}

// The same race through the whole dialog: each workstation types the same
// auxiliaries, one dialog a code. Whichever way each code goes for a
// workstation (created, "Ya existe" before or after its answers, or the
// lock message) no code ends with two rows. A dialog left waiting at the
// acknowledgement of a "Ya existe" or a lock message found after the
// answers has told the operator; the next code starts a dialog afresh.
TEST_F(CrearRaceTest, TwoWorkstationsTypingTheSameAuxiliariesNeverMakeTwoRows) {
  const std::vector<std::string> codes = auxiliaries(30);
  auto workstation = [&](Child& me) {
    reset_db();
    if (!db().use("HMAE", path, OpenMode::Shared, {ntx})) return 1;
    me.ready_then_wait();
    for (const std::string& code : codes) {
      st().CURS3 = 1;
      mc.keys("E" + code.substr(0, 8) + "{Enter}X{Enter}NS");
      try {
        CREAR();
      } catch (const KeyScriptEnded&) {
        if (mc.row_text(3).find("Pulse Enter") == std::string::npos) return 3;
      }
      if (mc.keys_pending() != 0) return 2;
    }
    return 0;
  };
  race(workstation, workstation);
  expect_at_most_one_each(codes, false);
  auto t = open_master();
  EXPECT_GT(t->reccount(), 1u);
}

}  // namespace
}  // namespace vek::test
