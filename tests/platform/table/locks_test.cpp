// Locks and visibility between real processes (fork) and between two opens
// of one table in one process, which must behave like two workstations.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "fixture.h"
#include "platform/table/format.h"

namespace vek::table::testing {
namespace {

// A child process running `fn`, talking to the test over two pipes; one
// byte at a time, so neither side ever sleeps.
class Peer {
 public:
  using Fn = std::function<int(Peer&)>;
  explicit Peer(const Fn& fn) {
    int a[2], b[2];
    if (::pipe(a) != 0 || ::pipe(b) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(a[1]);
      ::close(b[0]);
      in_ = a[0], out_ = b[1];
      int rc = 99;
      try {
        rc = fn(*this);
      } catch (...) {
        rc = 98;
      }
      ::_exit(rc);
    }
    ::close(a[0]);
    ::close(b[1]);
    in_ = b[0], out_ = a[1];
  }
  ~Peer() {
    if (pid_ > 0 && !reaped_) wait();
  }
  void send(char c) { ASSERT_EQ(::write(out_, &c, 1), 1); }
  char recv() {
    char c = 0;
    return ::read(in_, &c, 1) == 1 ? c : '\0';
  }
  int wait() {
    ::close(out_);
    int st = 0;
    ::waitpid(pid_, &st, 0);
    reaped_ = true;
    ::close(in_);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool reaped_ = false;
};

class LockTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    auto t = accounts();
    for (const char* c : {"1105", "1110", "2205"}) add(*t, c);
    t->index_on("HMCODIGO", p("HM0126.NTX"));
  }
  std::unique_ptr<Table> shared() {
    auto t = Table::open(p("HM0126.DBF"), OpenMode::Shared);
    if (t) t->set_index({p("HM0126.NTX")});
    return t;
  }
};

TEST_F(LockTest, OpenModesExcludeOtherProcesses) {
  for (OpenMode child_mode : {OpenMode::Exclusive, OpenMode::Shared}) {
    Peer peer([&](Peer& me) {
      auto t = Table::open(p("HM0126.DBF"), child_mode);
      me.send(t ? 'o' : 'x');
      me.recv();
      return 0;
    });
    ASSERT_EQ(peer.recv(), 'o');
    EXPECT_EQ(Table::open(p("HM0126.DBF"), OpenMode::Shared) != nullptr, child_mode == OpenMode::Shared);
    EXPECT_EQ(Table::open(p("hm0126.dbf"), OpenMode::Exclusive), nullptr);
    peer.send('q');
    EXPECT_EQ(peer.wait(), 0);
  }
  EXPECT_NE(Table::open(p("HM0126.DBF"), OpenMode::Exclusive), nullptr);
}

TEST_F(LockTest, RecordAndFileLocksAnswerAtOnceAcrossProcesses) {
  Peer peer([&](Peer& me) {
    auto t = shared();
    t->go_to(1);
    me.send(t->lock_record() ? 'r' : 'x');
    me.recv();
    t->unlock();
    me.send(t->lock_file() ? 'f' : 'x');
    me.recv();
    t->unlock();
    me.send('u');
    me.recv();
    return 0;
  });
  auto t = shared();
  ASSERT_EQ(peer.recv(), 'r');
  t->go_to(1);
  EXPECT_FALSE(t->lock_record());
  t->go_to(2);
  EXPECT_TRUE(t->lock_record());
  EXPECT_FALSE(t->lock_file());
  t->unlock();
  peer.send('n');
  ASSERT_EQ(peer.recv(), 'f');
  EXPECT_FALSE(t->lock_record());
  EXPECT_FALSE(t->lock_file());
  EXPECT_FALSE(t->append_blank());
  EXPECT_EQ(t->reccount(), 3u);
  peer.send('n');
  ASSERT_EQ(peer.recv(), 'u');
  EXPECT_TRUE(t->lock_file());
  peer.send('q');
  EXPECT_EQ(peer.wait(), 0);
}

TEST_F(LockTest, TwoOpensInOneProcessExcludeEachOther) {
  auto a = shared();
  auto b = shared();
  a->go_to(1);
  b->go_to(1);
  ASSERT_TRUE(a->lock_record());
  EXPECT_FALSE(b->lock_record());
  EXPECT_FALSE(b->lock_file());
  a->unlock();
  EXPECT_TRUE(b->lock_file());
  EXPECT_FALSE(a->lock_record());
  b->unlock();
  // Exclusive against a second open in the same process.
  b.reset();
  a.reset();
  auto x = Table::open(p("HM0126.DBF"), OpenMode::Exclusive);
  ASSERT_TRUE(x);
  EXPECT_EQ(Table::open(p("HM0126.DBF"), OpenMode::Shared), nullptr);
}

// Taking the file lock looks at what others wrote, whether the update
// latch is free (taken with the file lock in one call) or held by a reader
// at that moment (the file lock alone, then the latch shared with it).
TEST_F(LockTest, FileLockSeesOthersWritesWithTheLatchFreeOrHeldByAReader) {
  for (bool reader : {false, true}) {
    SCOPED_TRACE(reader ? "latch held by a reader" : "latch free");
    auto a = shared();
    auto b = shared();
    ASSERT_TRUE(a->seek("1105"));
    ASSERT_TRUE(b->lock_file());
    ASSERT_TRUE(b->append_blank());
    b->put("HMCODIGO", reader ? "3105" : "3100");
    b->unlock();
    int fd = ::open(p("HM0126.DBF").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct flock fl{};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = fmt::kLockUpdate;
    fl.l_len = 1;
    if (reader) {
      ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    }
    ASSERT_TRUE(a->lock_file());
    EXPECT_EQ(a->reccount(), reader ? 5u : 4u);
    EXPECT_TRUE(a->seek(reader ? "3105" : "3100"));
    EXPECT_FALSE(b->lock_file());  // a holds it, whichever way it took it
    a->unlock();
    EXPECT_TRUE(b->lock_file());
    b->unlock();
    ::close(fd);
  }
}

// A copy reads its source under the file lock when it is free, and all
// the same when another open holds a row of it; either way it leaves no
// lock behind.
TEST_F(LockTest, AppendFromReadsASourceWhateverItsLocksAndLeavesNone) {
  for (bool row_held : {false, true}) {
    SCOPED_TRACE(row_held ? "a row held elsewhere" : "nothing held");
    auto other = shared();
    other->go_to(2);
    if (row_held) {
      ASSERT_TRUE(other->lock_record());
    }
    Table::create(p("COPY.DBF"), {{"HMCODIGO", 'C', 20}});
    auto copy = Table::open(p("COPY.DBF"));
    EXPECT_EQ(copy->append_from(p("HM0126.DBF")), 3);
    other->unlock();
    EXPECT_TRUE(other->lock_file());
    other->unlock();
  }
}

// A row appended under the file lock goes on locked when the file lock is
// traded for it: the other open can lock the file again only once the row
// is let go, and meanwhile can lock any other row.
TEST_F(LockTest, TradingTheFileLockKeepsTheNewRowLocked) {
  auto a = shared();
  auto b = shared();
  EXPECT_FALSE(a->unlock_file_keep_record());  // no file lock to trade
  ASSERT_TRUE(a->lock_file());
  ASSERT_TRUE(a->append_blank());
  a->put("HMCODIGO", "1115");
  const uint32_t row = a->recno();
  ASSERT_TRUE(a->unlock_file_keep_record());
  EXPECT_EQ(a->recno(), row);
  EXPECT_FALSE(b->lock_file());
  b->go_to(row);
  EXPECT_EQ(code(*b), "1115");  // written back before the trade
  EXPECT_FALSE(b->lock_record());
  b->go_to(1);
  EXPECT_TRUE(b->lock_record());
  b->unlock();
  a->put("HMCUENTA", "NAMED");
  a->unlock();
  EXPECT_TRUE(b->lock_file());
  b->go_to(row);
  EXPECT_EQ(vek::rtrim(b->c("HMCUENTA")), "NAMED");
  b->unlock();
}

TEST_F(LockTest, TableInUseIsNotReplaced) {
  auto t = shared();
  EXPECT_THROW(Table::create(p("HM0126.DBF"), {{"X", 'C', 1}}), TableError);
  EXPECT_EQ(t->count(), 3);
  t.reset();
  Table::create(p("hm0126.dbf"), {{"X", 'C', 1}});  // the same file, whatever the case
  EXPECT_EQ(Table::open(p("HM0126.DBF"))->structure().size(), 1u);
}

TEST_F(LockTest, SharedTableRefusesWritesWithoutALock) {
  auto t = shared();
  t->go_to(1);
  EXPECT_THROW(t->put("HMCUENTA", "x"), TableError);
  EXPECT_THROW(t->delete_record(), TableError);
  EXPECT_THROW(t->pack(), TableError);
  ASSERT_TRUE(t->lock_record());
  t->put("HMCUENTA", "x");
  t->go_to(2);  // another record: not locked
  EXPECT_THROW(t->put("HMCUENTA", "y"), TableError);
  ASSERT_TRUE(t->append_blank());  // the new record comes locked
  t->put("HMCODIGO", "3");
  t->unlock();
  EXPECT_TRUE(t->seek("3"));
}

// What one process commits, another sees at its next movement: records,
// field values and index entries, under record locks and under a file lock.
TEST_F(LockTest, AnotherProcessSeesCommittedChangesAtItsNextMovement) {
  auto t = shared();
  ASSERT_TRUE(t->seek("1110"));
  Peer peer([&](Peer& me) {
    auto w = shared();
    w->seek("1110");
    if (!w->lock_record()) return 1;
    w->put("HMCODIGO", "9999");  // a key change
    w->put("HMSALDOS", vek::Amount::of(4200, 2));
    if (!w->append_blank()) return 2;
    w->put("HMCODIGO", "1106");
    w->unlock();
    me.send('1');
    me.recv();
    if (!w->lock_file()) return 3;
    for (int i = 0; i < 500; ++i) {
      if (!w->append_blank()) return 4;
      w->put("HMCODIGO", "5" + std::to_string(1000 + i));
    }
    w->unlock();
    me.send('2');
    me.recv();
    return 0;
  });
  ASSERT_EQ(peer.recv(), '1');
  EXPECT_EQ(t->reccount(), 4u);
  EXPECT_FALSE(t->seek("1110"));
  ASSERT_TRUE(t->seek("9999"));
  EXPECT_EQ(t->n("HMSALDOS"), vek::Amount::of(4200, 2));
  ASSERT_TRUE(t->seek("1106"));
  t->skip();
  EXPECT_EQ(code(*t), "2205");
  peer.send('n');
  ASSERT_EQ(peer.recv(), '2');
  EXPECT_TRUE(t->seek("51499"));
  EXPECT_EQ(t->count(), 504);
  peer.send('q');
  EXPECT_EQ(peer.wait(), 0);
  // And the files agree when opened afresh.
  t.reset();
  auto again = Table::open(p("HM0126.DBF"), OpenMode::Exclusive);
  again->set_index({p("HM0126.NTX")});
  EXPECT_EQ(again->count(), 504);
}

TEST_F(LockTest, MemoWrittenUnderALockIsReadByAnotherProcess) {
  Table::create(p("N.DBF"), {{"K", 'C', 2}, {"TXT", 'M', 10}});
  {
    auto t = Table::open(p("N.DBF"));
    EXPECT_TRUE(t->append_blank());
  }
  auto t = Table::open(p("N.DBF"), OpenMode::Shared);
  Peer peer([&](Peer& me) {
    auto w = Table::open(p("N.DBF"), OpenMode::Shared);
    w->go_top();
    if (!w->lock_record()) return 1;
    w->put("TXT", std::string(2000, 'm'));
    w->unlock();
    me.send('d');
    return 0;
  });
  ASSERT_EQ(peer.recv(), 'd');
  EXPECT_EQ(peer.wait(), 0);
  t->go_top();
  EXPECT_EQ(t->m("TXT"), std::string(2000, 'm'));
}

}  // namespace
}  // namespace vek::table::testing
