/*
 * Sends file operations to Linux through a replaceable table, and gives out the process id and
 * unique numbers. os() returns the table that set_os last put in force, at first the real one.
 * ids() keeps the pid and the seed, both drawn again in a forked child, and the AIO context
 * compares its own pid with that one to notice a fork. fdatasync_many works in batches through
 * AIO, then syncs what is left file by file.
 */
#include "platform/table/os.h"

#include <fcntl.h>
#include <linux/aio_abi.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace vek::table {

namespace {
// Written at the first use and in a fork's child (one thread then); the
// counter may be drawn from by several threads.
struct ProcessIds {
  pid_t pid = 0;
  uint64_t seed = 0;
  std::atomic<uint64_t> n{0};
  ProcessIds();
  void draw() {
    pid = ::getpid();
    n = 0;
    if (::getrandom(&seed, sizeof seed, 0) != sizeof seed)
      seed = uint64_t(pid) << 32 ^ uint64_t(::time(nullptr)) ^ uint64_t(::clock());
  }
};
ProcessIds& ids() {
  static ProcessIds p;
  return p;
}
// Runs once, when ids() is first called, so the fork handler is registered once. The handler is
// the child-side one; the parent keeps its seed and counter.
ProcessIds::ProcessIds() {
  draw();
  ::pthread_atfork(nullptr, nullptr, [] { ids().draw(); });
}
}  // namespace

pid_t this_process() { return ids().pid; }

uint64_t unique_id() {
  ProcessIds& p = ids();
  for (;;) {
    // fetch_add gives each thread its own counter value. The multiplier is odd and the mixing
    // steps are reversible, so different values cannot meet in one id; zero is skipped by going
    // round again.
    uint64_t z = p.seed + (p.n.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;  // splitmix64
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    if (z != 0) return z;
  }
}

int Os::open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
int Os::close(int fd) { return ::close(fd); }
ssize_t Os::pread(int fd, void* buf, size_t n, off_t off) { return ::pread(fd, buf, n, off); }
ssize_t Os::pwrite(int fd, const void* buf, size_t n, off_t off) { return ::pwrite(fd, buf, n, off); }
int Os::fsync(int fd) { return ::fsync(fd); }
int Os::fdatasync(int fd) { return ::fdatasync(fd); }

namespace {
// One AIO context per process (a forked child needs its own).
struct Aio {
  aio_context_t ctx = 0;
  pid_t pid = 0;
  bool usable = true;
  // True when a context of this very process exists, making one if needed. A context from before a
  // fork is forgotten, and ctx must be 0 when io_setup is called. A failed setup turns AIO off for
  // good.
  bool ready() {
    if (!usable) return false;
    if (ctx != 0 && pid == this_process()) return true;
    ctx = 0;
    if (::syscall(SYS_io_setup, 64, &ctx) != 0) return usable = false;
    pid = this_process();
    return true;
  }
};
Aio aio;
}  // namespace

int Os::fdatasync_many(const int* fds, size_t n) {
  size_t done = 0;
  // Batches of up to 64; a single remaining file is left to the loop at the end. 65 files make one
  // batch of 64 and one plain fdatasync, 70 make batches of 64 and 6.
  while (n - done > 1 && aio.ready()) {
    size_t batch = std::min<size_t>(n - done, 64);
    iocb cbs[64];
    iocb* ptrs[64];
    for (size_t i = 0; i < batch; ++i) {
      std::memset(&cbs[i], 0, sizeof cbs[i]);
      cbs[i].aio_fildes = uint32_t(fds[done + i]);
      cbs[i].aio_lio_opcode = IOCB_CMD_FDSYNC;
      ptrs[i] = &cbs[i];
    }
    long sent = ::syscall(SYS_io_submit, aio.ctx, long(batch), ptrs);
    if (sent <= 0) {  // not offered for these files: one by one
      // EINVAL rules AIO out for later calls too; after another error the next call tries it
      // again.
      aio.usable = sent == 0 || errno != EINVAL;
      break;
    }
    int failed = 0;
    io_event ev[64];
    // Waits for every request sent, even after one has failed, so that no completion is left in
    // the context for the next batch to count as its own.
    for (long got = 0; got < sent;) {
      long g = ::syscall(SYS_io_getevents, aio.ctx, 1L, sent - got, ev, nullptr);
      if (g < 0 && errno == EINTR) continue;
      if (g < 0) return -1;
      for (long j = 0; j < g; ++j)
        if (int64_t(ev[j].res) < 0) failed = int(-int64_t(ev[j].res));
      got += g;
    }
    if (failed) {
      errno = failed;
      return -1;
    }
    // The kernel may accept fewer than were offered; the rest go into the next round.
    done += size_t(sent);
  }
  for (; done < n; ++done)
    if (fdatasync(fds[done]) != 0) return -1;
  return 0;
}
int Os::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int Os::fcntl_lock(int fd, int cmd, struct flock* fl) { return ::fcntl(fd, cmd, fl); }
int Os::ftruncate(int fd, off_t len) { return ::ftruncate(fd, len); }
int Os::rename(const char* from, const char* to) { return ::rename(from, to); }
int Os::unlink(const char* path) { return ::unlink(path); }

namespace {
Os real_os;
Os* current = &real_os;
}  // namespace

Os& os() { return *current; }

Os* set_os(Os* table) {
  // The real table is reported as nullptr, which set_os takes as "restore the real calls", so the
  // result can be passed back as it is.
  Os* prev = current;
  current = table ? table : &real_os;
  return prev == &real_os ? nullptr : prev;
}

}  // namespace vek::table
