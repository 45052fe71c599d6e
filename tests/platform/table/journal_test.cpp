// Write groups: several tables change together or not at all, across a
// failed write, a process killed at any write, and other processes that
// keep the tables open meanwhile.
#include "platform/table/journal.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "fixture.h"
#include "platform/table/format.h"
#include "platform/table/os.h"
#include "crashes.h"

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

// The group under test, locked, made and committed in one group.
void commit_change(Open& o) {
  WriteGroup g;
  ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
  change(o);
  g.commit();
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
      EXPECT_TRUE(a->append_blank());
      a->put("CODE", "K" + std::to_string(100 + i));
      a->put("QTY", Amount::of(i));
    }
    a->index_on("CODE", d + "A.NTX");
    auto b = Table::open(d + "B.DBF");
    for (int i = 0; i < 10; ++i) {
      EXPECT_TRUE(b->append_blank());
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
    commit_change(o);
    return state(o);
  }

  // `work` done on a copy, and in a child that then loses power (seed 1:
  // every write no flush covered is dropped; other seeds: kept or dropped
  // at random per page and file): the next open finds what the copy holds.
  void expect_a_power_cut_keeps(const std::string& name, const std::function<void(Open&)>& work,
                                std::initializer_list<uint64_t> seeds = {1}) {
    std::string will;
    {
      Open o = open(copy_of_start(name + "_expected"));
      work(o);
      will = state(o);
    }
    for (uint64_t seed : seeds) {
      SCOPED_TRACE(seed);
      const std::string d = copy_of_start(name + std::to_string(seed));
      pid_t pid = ::fork();
      if (pid == 0) {
        testing::PowerCut power(seed, seed == 1 ? testing::PowerCut::DropAll : testing::PowerCut::Random);
        OsOverride guard(&power);
        Open o = open(d);
        work(o);
        power.cut();
        ::_exit(::testing::Test::HasFailure() ? 4 : 0);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(state_of(d), will);
    }
  }
};

using testing::DieAtWrite;

// Runs the group in a child process, which then does `then` with its
// tables and dies without its process's end; true when the child got that
// far (a kill inside the group ends it with 3).
bool group_in_child(const std::string& d, const std::function<void(Open&, WriteGroup&)>& commit,
                    const std::function<void(Open&)>& then = {}) {
  pid_t pid = ::fork();
  if (pid == 0) {
    Open o = open(d);
    WriteGroup g;
    if (!g.lock({o.a.get(), o.b.get()})) ::_exit(4);
    change(o);
    commit(o, g);
    if (then) then(o);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 4);
  return WEXITSTATUS(status) == 0;
}

// The group in a child process that dies at its Nth write; true when the
// child finished the group instead.
bool group_in_child_dying_at(const std::string& d, int n) {
  return group_in_child(d, [n](Open&, WriteGroup& g) {
    DieAtWrite die(n);
    OsOverride guard(&die);
    g.commit();
  });
}

// The redo records' check is the standard CRC-32C, the same with and
// without the processor's instruction (another workstation reads the
// journal at recovery), chained piece by piece as the records are.
TEST(JournalCheck, Crc32cGivesTheStandardValuesAndChains) {
  const struct {
    std::string bytes;
    uint32_t want;
  } cases[] = {
      {"", 0},
      {"123456789", 0xE3069283u},
      {std::string(32, '\0'), 0x8A9136AAu},
      {std::string(32, '\xFF'), 0x62A8AB43u},
  };
  std::string long_one;
  for (int i = 0; i < 1000; ++i) long_one += char(i * 7 + 3);
  for (auto crc : {fmt::crc32c, fmt::crc32c_portable}) {
    for (const auto& c : cases) EXPECT_EQ(crc(0, c.bytes.data(), c.bytes.size()), c.want) << c.bytes.size();
    const uint32_t whole = crc(0, long_one.data(), long_one.size());
    EXPECT_EQ(whole, fmt::crc32c(0, long_one.data(), long_one.size()));
    for (size_t cut : {0u, 1u, 7u, 8u, 9u, 500u, 999u})
      EXPECT_EQ(crc(crc(0, long_one.data(), cut), long_one.data() + cut, long_one.size() - cut), whole) << cut;
  }
}

// Group and file ids: never zero, never repeated within a process, and a
// forked child does not go on with its parent's sequence (both would name
// the same journal files).
TEST(JournalIds, DistinctWithinAProcessAndAcrossAFork) {
  std::set<uint64_t> seen;
  for (int i = 0; i < 10000; ++i) {
    const uint64_t id = unique_id();
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(seen.insert(id).second) << i;
  }
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const uint64_t mine[2] = {unique_id(), uint64_t(this_process())};
    ssize_t w = ::write(pipefd[1], mine, sizeof mine);
    ::_exit(w == sizeof mine ? 0 : 1);
  }
  uint64_t child[2] = {};
  ASSERT_EQ(::read(pipefd[0], child, sizeof child), ssize_t(sizeof child));
  ::waitpid(pid, nullptr, 0);
  ::close(pipefd[0]), ::close(pipefd[1]);
  EXPECT_EQ(child[1], uint64_t(pid));
  EXPECT_EQ(this_process(), ::getpid());
  EXPECT_NE(child[0], unique_id());
  EXPECT_FALSE(seen.count(child[0]));
}

TEST_F(JournalTest, CommitWritesEverythingAndACheckpointLeavesNoJournal) {
  const std::string want = after();
  Open o = open(dir);
  WriteGroup g;
  ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
  change(o);
  g.commit();
  EXPECT_FALSE(g.active());
  EXPECT_EQ(state_of(dir), want);  // as another open reads it
  // The journal keeps the group until its files are flushed.
  EXPECT_EQ(journals(dir), 1);
  flush_groups();
  EXPECT_EQ(journals(dir), 0);
  EXPECT_EQ(state_of(dir), want);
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

TEST_F(JournalTest, AFailedWriteBeforeTheCommitForgetsTheGroupAndOneAfterIsWrittenAgain) {
  const std::string was = before(), will = after();
  // Fails the Nth write with EIO: before the journal is written the group
  // is forgotten; after it, the group is committed and the write repeated.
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
    if (!failed) flush_groups();
    EXPECT_EQ(journals(d), 0);
    if (!failed) break;
  }
  EXPECT_FALSE(failed);
}

// A committed group lets go of each table as soon as it is written: from
// then on another workstation may change it. When a later table's write
// fails and is tried once more, the tables already written are not written
// again over that change.
TEST_F(JournalTest, ATableWrittenBeforeAFailedWriteIsNotWrittenAgainOverAnotherWorkstation) {
  auto other_change = [](const std::string& d) {
    auto a = Table::open(d + "A.DBF", OpenMode::Shared);  // B is latched while it is written
    a->set_index({d + "A.NTX"});
    ASSERT_TRUE(a->lock_file());
    a->set_order(0);
    a->go_to(1);
    a->put("QTY", Amount::of(777));
    a->unlock();
  };
  std::string will;
  {
    std::string d = copy_of_start("expected");
    {
      Open o = open(d);
      commit_change(o);
    }
    other_change(d);
    will = state_of(d);
  }
  // The first write of B's records fails once; before it fails, another
  // open takes A (already free) and changes a row.
  struct OtherWritesABeforeBFails : Os {
    std::function<void()> meanwhile;
    bool done = false;
    static std::string name_of(int fd) {
      std::error_code ec;
      return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).filename().string();
    }
    ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
      if (!done && n > 1 && name_of(fd) == "B.DBF") {
        done = true;
        meanwhile();
        errno = EIO;
        return -1;
      }
      return Os::pwrite(fd, buf, n, off);
    }
  } os;
  Open o = open(dir);
  WriteGroup g;
  ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
  change(o);
  os.meanwhile = [&] { other_change(dir); };
  {
    OsOverride guard(&os);
    g.commit();
  }
  EXPECT_TRUE(os.done);
  EXPECT_EQ(state_of(dir), will);
  EXPECT_EQ(state(o), will);
  flush_groups();
  EXPECT_EQ(journals(dir), 0);
}

TEST_F(JournalTest, TablesThatCannotBeWrittenAfterTheCommitAreCompletedByTheNextUseOrOpen) {
  // Every write fails from the first one after the journal (the two marks
  // and the journal come first): the group is committed (commit() does not
  // fail), its tables refuse use while the disk fails, and once it is back
  // the next use of a table, or the next open, writes it from its journal.
  struct FailFrom : Os {  // every write from the nth on
    int left;
    explicit FailFrom(int n) : left(n) {}
    ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
      return --left < 0 ? (errno = EIO, -1) : Os::pwrite(fd, buf, n, off);
    }
  };
  const std::string will = after();
  for (int n : {3, 4, 6})
    for (bool reopen : {false, true}) {
      SCOPED_TRACE(std::to_string(n) + (reopen ? " reopened" : " used again"));
      std::string d = copy_of_start("stuck" + std::to_string(n) + (reopen ? "r" : "u"));
      {
        Open o = open(d);
        WriteGroup g;
        ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
        change(o);
        {
          FailFrom fail(n);
          OsOverride guard(&fail);
          EXPECT_NO_THROW(g.commit());
          EXPECT_FALSE(g.active());
          EXPECT_THROW(o.a->go_top(), TableError);  // nothing can be completed yet
        }
        if (!reopen) {
          EXPECT_EQ(state(o), will);
          EXPECT_TRUE(o.b->lock_file()) << "usable again";
          o.b->unlock();
        }
      }
      EXPECT_EQ(state_of(d), will);
      EXPECT_EQ(journals(d), 0);
    }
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
      EXPECT_EQ(s, was);  // the first writes are the marks and the journal
    }
  }
  EXPECT_TRUE(finished) << "the group never finished within " << n << " writes";
}

// A committed group's journal outlives the group until a later flush, but
// not the tables' close: a table put in place of one it wrote once that is
// closed (a restore, a pack: a new file under the old name) keeps its own
// bytes when the process dies afterwards, and a table moved aside leaves
// the folder usable; the rest of the group stands.
TEST_F(JournalTest, ATableReplacedOrMovedAsideAfterAGroupIsNotWrittenByItsJournal) {
  const std::string was = before(), will = after();
  auto part = [](const std::string& s, bool a) {
    const size_t bar = s.rfind('|');
    return a ? s.substr(0, bar) : s.substr(bar + 1);
  };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> after_commit;
    std::string a, b;  // A's rows and order, B's rows once reopened
  } cases[] = {
      {"A replaced by its old copy",
       [&](const std::string& d) {
         for (const char* f : {"A.DBF", "A.NTX"}) {
           std::filesystem::copy_file(dir + f, d + f + std::string(".NEW"));
           std::filesystem::rename(d + f + std::string(".NEW"), d + f);
         }
       },
       part(was, true), part(will, false)},
      {"B moved aside",
       [](const std::string& d) { std::filesystem::rename(d + "B.DBF", d + "B.OLD"); }, part(will, true), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string d = copy_of_start(std::string("swap") + char('0' + (&c - cases)));
    ASSERT_TRUE(group_in_child(
        d, [](Open&, WriteGroup& g) { g.commit(); },
        [&](Open& o) {
          o = {};  // closed
          c.after_commit(d);
        }));
    if (c.b.empty()) std::filesystem::rename(d + "B.OLD", d + "B.DBF");  // back, to be read
    const std::string s = state_of(d);
    EXPECT_EQ(part(s, true), c.a);
    if (!c.b.empty()) {
      EXPECT_EQ(part(s, false), c.b);
    }
    EXPECT_EQ(journals(d), 0);
  }
}

// A dead process's group is not replayed onto an older copy of a table put
// in its place before anyone opened the folder (brought back by hand: the
// engine's own restores and packs hold the tables first, which settles the
// journal): the copy keeps its own bytes and the rest of the group stands.
// A copy of the state the group started from takes the group, as the table
// it replaced would have.
TEST_F(JournalTest, ADeadGroupIsNotReplayedOntoAnOlderCopyPutInPlace) {
  const std::string was = before(), will = after();
  auto part = [](const std::string& s, bool a) {
    const size_t bar = s.rfind('|');
    return a ? s.substr(0, bar) : s.substr(bar + 1);
  };
  for (const bool older : {true, false}) {
    SCOPED_TRACE(older ? "an older copy" : "a copy of the state before the group");
    const std::string d = copy_of_start(older ? "dead_older" : "dead_same");
    ASSERT_TRUE(group_in_child(d, [](Open&, WriteGroup& g) { g.commit(); }));
    ASSERT_EQ(journals(d), 1);  // hot: its owner died with the tables open
    for (const char* f : {"A.DBF", "A.NTX"}) {
      std::filesystem::copy_file(dir + f, d + f + std::string(".NEW"));
      std::filesystem::rename(d + f + std::string(".NEW"), d + f);
    }
    if (older) {  // a counter from before the group's
      std::fstream a(d + "A.DBF", std::ios::in | std::ios::out | std::ios::binary);
      unsigned char c[4] = {};
      a.seekg(fmt::kOffChangeCounter);
      a.read(reinterpret_cast<char*>(c), 4);
      uint32_t counter = c[0] | c[1] << 8 | c[2] << 16 | uint32_t(c[3]) << 24;
      ASSERT_GT(counter, 0u);
      --counter;
      for (int k = 0; k < 4; ++k) c[k] = (counter >> (8 * k)) & 0xFF;
      a.seekp(fmt::kOffChangeCounter);
      a.write(reinterpret_cast<const char*>(c), 4);
    }
    const std::string s = state_of(d);
    EXPECT_EQ(part(s, true), part(older ? was : will, true));
    EXPECT_EQ(part(s, false), part(will, false));
    EXPECT_EQ(journals(d), 0);
  }
  // A pack replaces the table's files through a swap set: the exclusive
  // open before it settles the dead group, which never touches the packed
  // files afterwards.
  const std::string d = copy_of_start("dead_pack");
  ASSERT_TRUE(group_in_child(d, [](Open&, WriteGroup& g) { g.commit(); }));
  {
    Open o = open(d, OpenMode::Exclusive);
    EXPECT_EQ(journals(d), 0);
    o.a->pack();
  }
  EXPECT_EQ(state_of(d), will);
}

TEST_F(JournalTest, AProcessKeepingTheTablesOpenSettlesADeadGroupBeforeReading) {
  const std::string was = before(), will = after();
  int completed = 0;
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    std::string d = copy_of_start("live" + std::to_string(n));
    Open reader = open(d);
    const std::string seen = state(reader);
    ASSERT_EQ(seen, was);
    if (group_in_child_dying_at(d, n)) break;
    // The group committed with its journal, the write after the two
    // tables' marks: from there the next movement meets the dead group's
    // mark and completes the group from its journal.
    std::string s = state(reader);
    EXPECT_EQ(s, n < 3 ? was : will);
    // And a lock then writes on that state.
    reader.b->go_to(1);
    ASSERT_TRUE(reader.b->lock_file());
    reader.b->put("AMT", Amount::of(1, 2));
    reader.b->unlock();
    EXPECT_EQ(journals(d), 0);
    if (s == will) ++completed;
  }
  EXPECT_GT(completed, 3);
}

TEST_F(JournalTest, AJournalWhoseGroupCommittedIsNotRolledBackOverLaterWrites) {
  // A power cut can keep a journal's name after its group committed. Its
  // tables were written by someone since: the journal must be discarded.
  // Simulated by an owner whose zeroing and removal of the journal never
  // happen.
  struct KeepJournal : Os {
    ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
      static const char zero[fmt::kJnlHeaderLen] = {};
      if (off == 0 && n == sizeof zero && std::memcmp(buf, zero, n) == 0) return ssize_t(n);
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

TEST_F(JournalTest, AGroupReportedDoneSurvivesAPowerCutRightAfter) {
  // The commit point, the zeroing of the journal's header, was written but
  // not flushed: a power cut right after the commit brought the journal
  // back whole, nobody had written the tables since, and the next open
  // undid a group whose success had been reported.
  const std::string will = after();
  pid_t pid = ::fork();
  if (pid == 0) {
    testing::PowerCut power(1, testing::PowerCut::DropAll);
    OsOverride guard(&power);
    Open o = open(dir);
    WriteGroup g;
    if (!g.lock({o.a.get(), o.b.get()})) ::_exit(4);
    change(o);
    g.commit();
    power.cut();  // every write not flushed is lost
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(state_of(dir), will);
}

// A write outside any group (a catalogue row) is not flushed by itself; a
// group that then writes the same table builds on those bytes, so they
// reach the disk in the group's own flush wait: a power cut right after the
// group keeps both, never the group without what it was built on.
TEST_F(JournalTest, AGroupBuiltOnAWriteOutsideAnyGroupKeepsItAcrossAPowerCut) {
  expect_a_power_cut_keeps("loose", [](Open& o) {
    ASSERT_TRUE(o.a->lock_file());
    ASSERT_TRUE(o.a->append_blank());
    o.a->put("CODE", "LOOSE");
    o.a->put("QTY", Amount::of(77));
    o.a->unlock();
    commit_change(o);
  });
}

// A run of groups longer than the process's ring of journal files: the
// tables are flushed only when the ring comes round, so a power cut after
// the run finds some groups on the disk and the rest in the journals, in
// any mix of the pages each file kept; every group is there.
TEST_F(JournalTest, ARunOfGroupsLongerThanTheRingSurvivesAPowerCut) {
  expect_a_power_cut_keeps(
      "ring",
      [](Open& o) {
        for (int k = 0; k < 21; ++k) {
          WriteGroup g;
          ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
          ASSERT_TRUE(o.a->append_blank());
          o.a->put("CODE", "G" + std::to_string(k));
          o.a->put("QTY", Amount::of(k));
          o.b->go_to(uint32_t(1 + k % 10));
          o.b->put("AMT", o.b->n("AMT") + Amount::of(k + 1, 2));
          g.commit();
        }
      },
      {1, 2, 3, 4, 5, 6, 7, 8});
}

// A recovery killed at any of its writes leaves the next one to finish it;
// every pair (the group dies at its write n, the recovery at its write m)
// ends with the tables before or after the group. Undoing table by table
// used to move a restored table's counter on before the next table was
// restored: a recovery killed there left a counter that made the next one
// take the group for committed and drop its journal, the other table half
// written for good.
TEST_F(JournalTest, ARecoveryKilledAtAnyWriteIsDoneAgainByTheNext) {
  const std::string was = before(), will = after();
  const std::string made_in = dir;
  dir = testing::memory_scratch("vek_recovery");  // thousands of kills: no disk needed
  for (auto& e : std::filesystem::directory_iterator(made_in))
    if (e.is_regular_file()) std::filesystem::copy_file(e.path(), dir + e.path().filename().string());
  int pairs = 0;
  for (int n = 0;; ++n) {
    std::string d = copy_of_start("g" + std::to_string(n));
    if (group_in_child_dying_at(d, n)) break;
    ASSERT_LT(n, 200);
    for (int m = 0;; m += testing::kRecoveryStride) {
      SCOPED_TRACE("group died at write " + std::to_string(n) + ", recovery at " + std::to_string(m));
      std::string r = dir + "r" + std::to_string(n) + "_" + std::to_string(m) + "/";
      std::filesystem::create_directory(r);
      for (auto& e : std::filesystem::directory_iterator(d)) std::filesystem::copy_file(e.path(), r + e.path().filename().string());
      pid_t pid = ::fork();
      if (pid == 0) {
        DieAtWrite die(m);
        OsOverride guard(&die);
        Open o = open(r);  // the open undoes what the group left
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      std::string s = state_of(r);
      EXPECT_TRUE(s == was || s == will) << s;
      EXPECT_EQ(journals(r), 0);
      std::filesystem::remove_all(r);
      ++pairs;
      if (WEXITSTATUS(status) == 0) break;
      ASSERT_LT(m, 200);
    }
    std::filesystem::remove_all(d);
  }
  EXPECT_GT(pairs, 20 / testing::kRecoveryStride);
  std::filesystem::remove_all(dir);
  dir = made_in;
}

// ---- journals planted by whoever can write the folder ----------------------------------

// Rewrites the names of a journal's file records; `fix` recomputes the
// crcs as a forger would.
void rename_in_journal(const std::string& path, const std::function<std::string(const std::string&)>& to, bool fix) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), {});
  in.close();
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
  };
  auto put32 = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
  };
  const size_t names_len = u32(fmt::kJnlOffNamesLen);
  std::string names, rest = b.substr(fmt::kJnlHeaderLen + names_len);
  for (size_t at = fmt::kJnlHeaderLen; at < fmt::kJnlHeaderLen + names_len;) {
    uint32_t len = u32(at + 1);
    std::string payload = b.substr(at + 5, fmt::kJnlFileFixed);
    std::string name = to(b.substr(at + 5 + fmt::kJnlFileFixed, len - fmt::kJnlFileFixed));
    std::string rec(1, 'F');
    rec += std::string(4, '\0');
    put32(rec, 1, uint32_t(payload.size() + name.size()));
    rec += payload + name;
    uint32_t crc = u32(at + 5 + len);
    if (fix) {
      crc = uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(b.data() + fmt::kJnlOffId), 8));
      crc = uint32_t(::crc32(crc, reinterpret_cast<const Bytef*>(rec.data()), uInt(rec.size())));
    }
    rec += std::string(4, '\0');
    put32(rec, rec.size() - 4, crc);
    names += rec;
    at += 9 + len;
  }
  std::string head = b.substr(0, fmt::kJnlHeaderLen);
  if (fix) {
    put32(head, fmt::kJnlOffNamesLen, uint32_t(names.size()));
    uint32_t crc = uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(head.data()), fmt::kJnlOffCrc));
    crc = uint32_t(::crc32(crc, reinterpret_cast<const Bytef*>(names.data()), uInt(names.size())));
    put32(head, fmt::kJnlOffCrc, crc);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << head << names << rest;
}

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(JournalTest, APlantedJournalIsRefusedLeftInPlaceAndNeverOpensAnythingOutside) {
  // A journal's file names were trusted: one planted in a shared folder
  // made the next workstation that opened a table there write before-images
  // into, and cut, a file outside the data tree. A journal names bare names
  // of its own folder, and the header and names carry a crc.
  std::string hot;  // a folder holding the journal of a group that died writing the tables
  for (int n = 3; n < 60 && hot.empty(); ++n) {
    std::string d = copy_of_start("hot" + std::to_string(n));
    if (!group_in_child_dying_at(d, n) && journals(d) == 1) hot = d;
  }
  ASSERT_FALSE(hot.empty());
  std::string jname;
  for (auto& e : std::filesystem::directory_iterator(hot))
    if (e.path().extension() == ".JNL") jname = e.path().filename();
  const std::string victim_text = "someone else's file, kept whole\n";
  struct Case {
    const char* what;
    std::function<void(const std::string& d)> plant;
    const char* says;
  } cases[] = {
      {"a name two folders up",
       [&](const std::string& d) {
         rename_in_journal(d + jname, [](const std::string& n) { return n == "B.DBF" ? "../../VICTIM" : n; }, true);
       },
       "fuera de su carpeta"},
      {"an absolute name",
       [&](const std::string& d) {
         rename_in_journal(d + jname, [&](const std::string& n) { return n == "B.DBF" ? dir + "VICTIM" : n; }, true);
       },
       "fuera de su carpeta"},
      {"a link in the folder to a file outside",
       [&](const std::string& d) {
         std::filesystem::create_symlink(dir + "VICTIM", d + "L.DBF");
         rename_in_journal(d + jname, [](const std::string& n) { return n == "B.DBF" ? "L.DBF" : n; }, true);
       },
       "L.DBF"},
      {"a name not in the folder",
       [&](const std::string& d) {
         rename_in_journal(d + jname, [](const std::string& n) { return n == "B.DBF" ? "Q.DBF" : n; }, true);
       },
       "Q.DBF"},
      {"names changed without their crc",
       [&](const std::string& d) {
         rename_in_journal(d + jname, [](const std::string& n) { return n == "B.DBF" ? "A.DBF" : n; }, false);
       },
       "control"},
      {"the journal itself a link to a file outside",
       [&](const std::string& d) {
         std::filesystem::copy_file(d + jname, dir + "VICTIM", std::filesystem::copy_options::overwrite_existing);
         std::filesystem::remove(d + jname);
         std::filesystem::create_symlink(dir + "VICTIM", d + jname);
       },
       "no es un archivo corriente"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string d = dir + "case/sub/";
    std::filesystem::remove_all(dir + "case");
    std::filesystem::create_directories(d);
    for (auto& e : std::filesystem::directory_iterator(hot)) std::filesystem::copy_file(e.path(), d + e.path().filename().string());
    std::ofstream(dir + "VICTIM", std::ios::trunc) << victim_text;
    std::ofstream(dir + "case/VICTIM", std::ios::trunc) << victim_text;
    c.plant(d);
    const std::string victim = bytes_of(dir + "VICTIM"), a = bytes_of(d + "A.DBF"), b = bytes_of(d + "B.DBF");
    try {
      auto opened = Table::open(d + "A.DBF");
      ADD_FAILURE() << "the open trusted the journal";
    } catch (const TableError& e) {
      EXPECT_EQ(e.file(), d + jname) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(bytes_of(dir + "VICTIM"), victim);
    EXPECT_EQ(bytes_of(dir + "case/VICTIM"), victim_text);
    EXPECT_EQ(bytes_of(d + "A.DBF"), a);
    EXPECT_EQ(bytes_of(d + "B.DBF"), b);
    struct stat st;
    EXPECT_EQ(::lstat((d + jname).c_str(), &st), 0) << "the journal was not left in place";
  }
}

TEST_F(JournalTest, FilesTheEngineMakesAreTheGroupsAndNobodyElses) {
  // Tables, memos, indexes and journals were made 0666 less the umask:
  // readable by every account, and not writable by the other workstations
  // of the group that shares the tree (a journal another workstation
  // cannot open cannot be undone by it).
  const mode_t was = ::umask(022);
  Table::create(dir + "M.DBF", {{"CODE", 'C', 4}, {"NOTE", 'M', 10}});
  auto m = Table::open(dir + "M.DBF", OpenMode::Shared);
  m->index_on("CODE", dir + "M.NTX");
  std::string journal;
  {
    WriteGroup g;
    ASSERT_TRUE(g.lock({m.get()}));
    ASSERT_TRUE(m->append_blank());
    m->put("CODE", "X");
    g.commit();
    for (auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".JNL") journal = e.path();
  }
  ::umask(was);
  ASSERT_FALSE(journal.empty());
  for (const std::string& f : {dir + "M.DBF", dir + "M.DBT", dir + "M.NTX", journal}) {
    struct stat st;
    ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 0777, 0660u) << f;
  }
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

// A work folder written by groups and then removed whole (a repair's
// folder): once a checkpoint has emptied its journal files the process
// holds nothing of them, however long it lives.
TEST_F(JournalTest, ACheckpointLetsGoOfTheJournalsOfARemovedFolder) {
  auto deleted_journals = [] {
    std::vector<std::string> held;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      const std::string to = std::filesystem::read_symlink(e.path(), ec).string();
      const size_t slash = to.rfind('/');
      if (!ec && slash != std::string::npos && to.compare(slash + 1, 2, "VJ") == 0 &&
          to.find(".JNL (deleted)") != std::string::npos)
        held.push_back(to);
    }
    return held;
  };
  const std::string work = dir + "work/";
  std::filesystem::create_directory(work);
  make(work);
  {
    Open o = open(work);
    // Two groups, with no checkpoint between them: both files of the pair.
    for (int round = 0; round < 2; ++round) {
      WriteGroup g;
      ASSERT_TRUE(g.lock({o.a.get(), o.b.get()}));
      o.b->go_top();
      o.b->put("AMT", o.b->n("AMT") + Amount::of(1, 2));
      g.commit();
    }
  }
  std::filesystem::remove_all(work);
  flush_groups();
  EXPECT_EQ(deleted_journals(), std::vector<std::string>{});
  // The folder made again under its name takes groups as before.
  std::filesystem::create_directory(work);
  make(work);
  {
    Open o = open(work);
    WriteGroup g;
    ASSERT_TRUE(g.lock({o.b.get()}));
    o.b->go_top();
    o.b->put("AMT", Amount::of(5, 2));
    g.commit();
  }
  flush_groups();
  EXPECT_EQ(journals(work), 0);
  auto b = Table::open(work + "B.DBF", OpenMode::Shared);
  b->go_top();
  EXPECT_EQ(b->n("AMT"), Amount::of(5, 2));
}

TEST_F(JournalTest, AMemoWrittenInsideAGroupIsUndoneWithIt) {
  Table::create(dir + "M.DBF", {{"CODE", 'C', 4}, {"NOTE", 'M', 10}});
  {
    auto m = Table::open(dir + "M.DBF");
    EXPECT_TRUE(m->append_blank());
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

// Memo text goes to its file while the group runs, before the commit.
// That file was never flushed with the group's other files, so a power cut
// after a reported commit lost the text the committed record points at.
TEST_F(JournalTest, AMemoWrittenInsideACommittedGroupSurvivesAPowerCut) {
  struct Case {
    const char* what;
    std::string note;  // the new text: in the old block, or in new blocks
    testing::PowerCut::Mode mode;
    uint64_t seed;
  };
  const std::string in_place(20, 'p'), longer(1500, 'l');
  const Case cases[] = {
      {"same blocks, all dropped", in_place, testing::PowerCut::DropAll, 1},
      {"new blocks, all dropped", longer, testing::PowerCut::DropAll, 1},
      {"same blocks, pages at random", in_place, testing::PowerCut::Random, 7},
      {"new blocks, pages at random", longer, testing::PowerCut::Random, 7},
      {"new blocks, pages at random", longer, testing::PowerCut::Random, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + (" seed " + std::to_string(c.seed)));
    const std::string d = dir + "m" + std::to_string(&c - cases) + "/";
    std::filesystem::create_directory(d);
    Table::create(d + "M.DBF", {{"CODE", 'C', 4}, {"NOTE", 'M', 10}});
    {
      auto m = Table::open(d + "M.DBF");
      EXPECT_TRUE(m->append_blank());
      m->put("CODE", "X");
      m->put("NOTE", "old note");
    }
    pid_t pid = ::fork();
    if (pid == 0) {
      testing::PowerCut power(c.seed, c.mode);
      OsOverride guard(&power);
      auto m = Table::open(d + "M.DBF", OpenMode::Shared);
      WriteGroup g;
      if (!g.lock({m.get()})) ::_exit(4);
      m->go_top();
      m->put("NOTE", c.note);
      m->put("CODE", "Y");
      g.commit();  // reported done
      power.cut();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto m = Table::open(d + "M.DBF");
    m->go_top();
    EXPECT_EQ(rtrim(m->c("CODE")), "Y");
    std::string note;
    EXPECT_NO_THROW(note = m->m("NOTE"));
    EXPECT_TRUE(note == c.note) << "the memo holds " << note.size() << " bytes: " << note.substr(0, 30);
  }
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
