// Write groups: several tables change together or not at all, across a
// failed write, a process killed at any write, and other processes that
// keep the tables open meanwhile.
#include "platform/table/journal.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "platform/table/os.h"

namespace vek::table {
namespace {

using vek::Amount;

struct Open {
  std::unique_ptr<Table> a, b;
};
Open open(const std::string& d, OpenMode m = OpenMode::Shared) {
  Open o{Table::open(d + "A.DBF", m), Table::open(d + "B.DBF", m)};
  o.a->set_index({d + "A.NTX"});
  return o;
}

// The group under test: appends and a key change in A, amounts in B.
void change(Open& o) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(o.a->append_blank());
    o.a->put("CODE", "N" + std::to_string(i));
    o.a->put("QTY", Amount::of(1000 + i));
  }
  ASSERT_TRUE(o.a->seek_exact("K105"));
  o.a->put("CODE", "Z105");
  o.b->set_order(0);
  for (uint32_t r : {2u, 5u, 9u}) {
    o.b->go_to(r);
    o.b->put("AMT", o.b->n("AMT") + Amount::of(7, 2));
  }
}

// What a reader sees: every record of both tables, and A in index order.
std::string state(Open& o) {
  std::string s;
  o.a->set_order(0);
  for (o.a->go_top(); !o.a->eof(); o.a->skip()) s += o.a->c("CODE") + o.a->c("QTY") + ";";
  s += "|";
  o.a->set_order(1);
  for (o.a->go_top(); !o.a->eof(); o.a->skip()) s += o.a->c("CODE") + ",";
  s += "|";
  for (o.b->go_top(); !o.b->eof(); o.b->skip()) s += o.b->c("NAME") + o.b->c("AMT") + ";";
  return s;
}
std::string state_of(const std::string& d) {
  Open o = open(d);
  return state(o);
}

class JournalTest : public testing::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    make(dir);
  }

  // A: 40 rows with an index on CODE; B: 10 rows of amounts, no index.
  static void make(const std::string& d) {
    Table::create(d + "A.DBF", {{"CODE", 'C', 10}, {"QTY", 'N', 8, 0}});
    Table::create(d + "B.DBF", {{"NAME", 'C', 8}, {"AMT", 'N', 12, 2}});
    auto a = Table::open(d + "A.DBF");
    for (int i = 0; i < 40; ++i) {
      a->append_blank();
      a->put("CODE", "K" + std::to_string(100 + i));
      a->put("QTY", Amount::of(i));
    }
    a->index_on("CODE", d + "A.NTX");
    auto b = Table::open(d + "B.DBF");
    for (int i = 0; i < 10; ++i) {
      b->append_blank();
      b->put("NAME", "N" + std::to_string(i));
      b->put("AMT", Amount::of(100 * i, 2));
    }
  }

  // Journal files holding a group (between groups a process's journal is
  // kept with its header zeroed).
  static int journals(const std::string& d) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(d)) {
      if (e.path().extension() != ".JNL") continue;
      std::ifstream f(e.path(), std::ios::binary);
      char magic[8] = {};
      f.read(magic, 8);
      if (std::string(magic, 8) == "VEKJRNL1") ++n;
    }
    return n;
  }

  std::string copy_of_start(const std::string& name) {
    std::string d = dir + name + "/";
    std::filesystem::create_directory(d);
    for (const char* f : {"A.DBF", "A.NTX", "B.DBF"}) std::filesystem::copy_file(dir + f, d + f);
    return d;
  }

  // The states before and after the group, taken on copies.
  std::string before() { return state_of(copy_of_start("before")); }
  std::string after() {
    std::string d = copy_of_start("after");
    Open o = open(d);
    WriteGroup g;
    EXPECT_TRUE(g.lock({o.a.get(), o.b.get()}));
    change(o);
    g.commit();
    return state(o);
  }
};

// Dies at its Nth write, as a killed process would: nothing after it runs.
struct DieAtWrite : Os {
  int left;
  explicit DieAtWrite(int n) : left(n) {}
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
    if (--left < 0) ::_exit(3);
    return Os::pwrite(fd, buf, n, off);
  }
};

// Runs the group in a child process that dies at its Nth write; true when
// the child finished the group instead.
bool group_in_child_dying_at(const std::string& d, int n) {
  pid_t pid = ::fork();
  if (pid == 0) {
    Open o = open(d);
    WriteGroup g;
    if (!g.lock({o.a.get(), o.b.get()})) ::_exit(4);
    change(o);
    DieAtWrite die(n);
    OsOverride guard(&die);
    g.commit();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 4);
  return WEXITSTATUS(status) == 0;
}

TEST_F(JournalTest, CommitWritesEverythingAndLeavesNoJournal) {
  const std::string want = after();
  Open o = open(dir);
  WriteGroup g;
  ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
  change(o);
  g.commit();
  EXPECT_FALSE(g.active());
  EXPECT_EQ(state_of(dir), want);  // as another open reads it
  EXPECT_EQ(journals(dir), 0);
  // The locks are gone: another open takes them.
  auto other = Table::open(dir + "B.DBF", OpenMode::Shared);
  EXPECT_TRUE(other->lock_file());
}

TEST_F(JournalTest, RollbackAndScopeEndForgetEverything) {
  const std::string want = before();
  Open o = open(dir);
  {
    WriteGroup g;
    ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
    change(o);
    g.rollback();
  }
  EXPECT_EQ(state(o), want);  // the open tables themselves forgot
  {
    WriteGroup g;
    ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
    change(o);
  }
  EXPECT_EQ(state(o), want);
  EXPECT_EQ(state_of(dir), want);
  EXPECT_EQ(journals(dir), 0);
}

TEST_F(JournalTest, ARefusedLockTakesNothing) {
  Open mine = open(dir), theirs = open(dir);
  ASSERT_TRUE(theirs.b->lock_file());
  WriteGroup g;
  EXPECT_FALSE(g.lock({mine.a.get(), mine.b.get()}));
  EXPECT_FALSE(g.active());
  // A was released: a third open can lock it.
  Open third = open(dir);
  EXPECT_TRUE(third.a->lock_file());
}

TEST_F(JournalTest, InsideAGroupUnlockAndCommitKeepTheChangesForTheGroup) {
  const std::string want = before();
  Open o = open(dir);
  WriteGroup g;
  ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
  change(o);
  o.b->commit();
  o.b->unlock();
  EXPECT_EQ(state_of(dir), want);  // nothing reached the files
  Open other = open(dir);
  EXPECT_FALSE(other.b->lock_file());  // still held
  g.rollback();
  EXPECT_EQ(state_of(dir), want);
}

TEST_F(JournalTest, AFailedWriteWhileApplyingRollsTheGroupBack) {
  const std::string was = before(), will = after();
  // Fails the Nth write with EIO: the group undoes what it wrote.
  struct FailAt : Os {
    int left;
    explicit FailAt(int n) : left(n) {}
    ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
      if (--left == 0) {
        errno = EIO;
        return -1;
      }
      return Os::pwrite(fd, buf, n, off);
    }
  };
  bool failed = true;
  for (int n = 1; n < 30; ++n) {
    SCOPED_TRACE(n);
    std::string d = copy_of_start("fail" + std::to_string(n));
    Open o = open(d);
    WriteGroup g;
    ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
    change(o);
    {
      FailAt fail(n);
      OsOverride guard(&fail);
      try {
        g.commit();
        failed = false;
      } catch (const TableError&) {
      }
    }
    // A failure before the journal goes undoes the group; after it (the
    // marks) the group stands.
    EXPECT_EQ(state(o), failed ? was : will);
    EXPECT_EQ(state_of(d), failed ? was : will);
    EXPECT_EQ(journals(d), 0);
    if (!failed) break;
  }
  EXPECT_FALSE(failed);
}

TEST_F(JournalTest, KilledAtAnyWriteTheNextOpenFindsBeforeOrAfter) {
  const std::string was = before(), will = after();
  bool finished = false;
  int n = 0;
  for (; !finished && n < 200; ++n) {
    SCOPED_TRACE(n);
    std::string d = copy_of_start("kill" + std::to_string(n));
    finished = group_in_child_dying_at(d, n);
    // Nobody holds anything now: the open rolls a hot journal back.
    std::string s = state_of(d);
    EXPECT_TRUE(s == was || s == will) << s;
    if (!finished) {
      EXPECT_EQ(journals(d), 0);
    }
    if (n < 3) {
      EXPECT_EQ(s, was);  // the first writes are the journal's
    }
  }
  EXPECT_TRUE(finished) << "the group never finished within " << n << " writes";
}

TEST_F(JournalTest, AProcessKeepingTheTablesOpenRollsADeadGroupBackBeforeReading) {
  const std::string was = before(), will = after();
  int rolled_back = 0;
  for (int n = 3; n < 40; ++n) {
    SCOPED_TRACE(n);
    std::string d = copy_of_start("live" + std::to_string(n));
    Open reader = open(d);
    const std::string seen = state(reader);
    ASSERT_EQ(seen, was);
    if (group_in_child_dying_at(d, n)) break;
    // The next movement meets the dead group's mark and rolls it back,
    // unless the group had passed its commit point.
    std::string s = state(reader);
    EXPECT_TRUE(s == was || s == will) << s;
    if (s == will) continue;
    // And a lock does too, and then writes on the state before the group.
    reader.b->go_to(1);
    ASSERT_TRUE(reader.b->lock_file());
    reader.b->put("AMT", Amount::of(1, 2));
    reader.b->unlock();
    EXPECT_EQ(journals(d), 0);
    ++rolled_back;
  }
  EXPECT_GT(rolled_back, 3);
}

TEST_F(JournalTest, AJournalWhoseGroupCommittedIsNotRolledBackOverLaterWrites) {
  // A power cut can keep a journal's name after its group committed. Its
  // tables were written by someone since: the journal must be discarded.
  // Simulated by an owner whose zeroing and removal of the journal never
  // happen.
  struct KeepJournal : Os {
    ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
      static const char zero[24] = {};
      if (off == 0 && n == 24 && std::memcmp(buf, zero, 24) == 0) return ssize_t(n);
      return Os::pwrite(fd, buf, n, off);
    }
    int unlink(const char* path) override {
      return std::string(path).find(".JNL") != std::string::npos ? 0 : Os::unlink(path);
    }
  };
  const std::string will = after();
  pid_t pid = ::fork();
  if (pid == 0) {
    KeepJournal keep;
    OsOverride guard(&keep);
    Open o = open(dir);
    WriteGroup g;
    if (!g.lock({o.a.get(), o.b.get()})) ::_exit(4);
    change(o);
    g.commit();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(journals(dir), 1);
  // A later writer of B: written outside any open of the folder's scan.
  {
    int fd = ::open((dir + "B.DBF").c_str(), O_RDWR);
    char h[32];
    ASSERT_EQ(::pread(fd, h, 32, 0), 32);
    uint32_t c = uint32_t(uint8_t(h[24])) | uint32_t(uint8_t(h[25])) << 8 | uint32_t(uint8_t(h[26])) << 16 |
                 uint32_t(uint8_t(h[27])) << 24;
    ++c;
    for (int i = 0; i < 4; ++i) h[24 + i] = char(c >> (8 * i));
    ASSERT_EQ(::pwrite(fd, h, 32, 0), 32);
    ::close(fd);
  }
  EXPECT_EQ(state_of(dir), will);
  EXPECT_EQ(journals(dir), 0);
}

TEST_F(JournalTest, AJournalFileRemovedUnderTheProcessIsMadeAgain) {
  // A restore or a cleaning of the folder removes our journal file; the
  // next group must not write its images into a file nobody can find.
  auto files = [&] {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".JNL";
    return n;
  };
  Open o = open(dir);
  for (int round = 0; round < 2; ++round) {
    WriteGroup g;
    ASSERT_TRUE(g.lock({o.b.get()}));
    o.b->go_top();
    o.b->put("AMT", o.b->n("AMT") + Amount::of(1, 2));
    g.commit();
    ASSERT_EQ(files(), 1);
    for (auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".JNL") std::filesystem::remove(e.path());
  }
  EXPECT_EQ(files(), 0);
}

TEST_F(JournalTest, AMemoWrittenInsideAGroupIsUndoneWithIt) {
  Table::create(dir + "M.DBF", {{"CODE", 'C', 4}, {"NOTE", 'M', 10}});
  {
    auto m = Table::open(dir + "M.DBF");
    m->append_blank();
    m->put("CODE", "X");
    m->put("NOTE", "old note");
  }
  auto m = Table::open(dir + "M.DBF", OpenMode::Shared);
  {
    WriteGroup g;
    ASSERT_TRUE(g.lock({m.get()}));
    m->go_top();
    m->put("NOTE", std::string(2000, 'n'));
    m->put("CODE", "Y");
    g.rollback();
  }
  m->go_top();
  EXPECT_EQ(m->m("NOTE"), "old note");
  EXPECT_EQ(rtrim(m->c("CODE")), "X");
  EXPECT_EQ(std::filesystem::file_size(dir + "M.DBT"), 512u + 512u);
  EXPECT_EQ(journals(dir), 0);
}

TEST_F(JournalTest, StructuralChangesAreRefusedInsideAGroup) {
  Open o = open(dir, OpenMode::Exclusive);
  WriteGroup g;
  ASSERT_TRUE(g.lock({o.a.get()}));
  EXPECT_THROW(o.a->reindex(), TableError);
  EXPECT_THROW(o.a->pack(), TableError);
  EXPECT_THROW(o.a->zap(), TableError);
  g.rollback();
  o.a->reindex();
}

}  // namespace
}  // namespace vek::table
