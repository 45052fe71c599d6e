// Crashes for the engine's system-call table.
//
// DieAtWrite: the process is killed at its Nth write (counted from 0):
// nothing after it runs, and what it wrote stays in the page cache.
// DieAtCall: the same at any call that changes the disk.
//
// PowerCut: a power cut. Every write that
// no flush has covered yet sits in the page cache, and a cut leaves each
// dirty page of each file as it was at the file's last flush or as it was
// written since, and each file's length likewise, at random (or all kept,
// or all dropped). Installed in the process that writes; after cut() that
// process must end at once (_exit), as the machine would, and another
// process looks at what the disk holds.
//
//   PowerCut cut(seed);
//   table::OsOverride guard(&cut);
//   ... open tables, post lines ...
//   cut.cut(PowerCut::Random);  // or at the Nth system call: cut.at(n)
//   ::_exit(0);
//
// Directory entries (creations, renames, removals) are taken as durable at
// once; the engine syncs its folder before it relies on a new name.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/table/os.h"

namespace vek::table::testing {

// Under the sanitizers a fork costs a hundred times more: the crash
// matrices walk every write of the crashed process but sample those of the
// process that recovers (memory faults do not hide between neighbours).
#if defined(__SANITIZE_ADDRESS__)
#define VEK_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEK_TEST_SANITIZED 1
#endif
#endif
#ifdef VEK_TEST_SANITIZED
inline constexpr int kRecoveryStride = 5;
#else
inline constexpr int kRecoveryStride = 1;
#endif

struct DieAtWrite : Os {
  int left;
  explicit DieAtWrite(int n) : left(n) {}
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
    if (--left < 0) ::_exit(3);
    return Os::pwrite(fd, buf, n, off);
  }
};

// DieAtCall: killed at its Nth call (from 0) that changes what the disk
// holds: a write, flush, truncation, rename or removal. With no N it only
// counts them (`calls`), to size a kill matrix.
struct DieAtCall : Os {
  long die_at;
  long calls = 0;
  explicit DieAtCall(long n = -1) : die_at(n) {}
  void tick() {
    if (calls++ == die_at) ::_exit(3);
  }
  ssize_t pwrite(int fd, const void* b, size_t n, off_t o) override { return tick(), Os::pwrite(fd, b, n, o); }
  int fsync(int fd) override { return tick(), Os::fsync(fd); }
  int fdatasync(int fd) override { return tick(), Os::fdatasync(fd); }
  int fdatasync_many(const int* fds, size_t n) override { return tick(), Os::fdatasync_many(fds, n); }
  int ftruncate(int fd, off_t len) override { return tick(), Os::ftruncate(fd, len); }
  int rename(const char* a, const char* b) override { return tick(), Os::rename(a, b); }
  int unlink(const char* p) override { return tick(), Os::unlink(p); }
};

// Runs `fn` in a child process under `Die(n)` (a DieAtCall or one of its
// kind) and answers the child's exit status: 3 killed at call n, 0 ran to
// its end, 5 `fn` threw.
template <class Die, class Fn>
int status_of_child(long n, Fn fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    Die die(n);
    OsOverride guard(&die);
    try {
      fn();
    } catch (...) {
      ::_exit(5);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class PowerCut : public Os {
 public:
  enum Mode { KeepAll, DropAll, Random };

  explicit PowerCut(uint64_t seed = 1, Mode mode = Random) : rng_(seed), mode_(mode) {}

  // Cuts the power when the nth write, truncation or flush (counted from
  // 1) is about to run, and ends the process with `status`. 0: never.
  void at(uint64_t n, int status = 9) {
    cut_at_ = n;
    status_ = status;
  }
  uint64_t calls() const { return calls_; }

  int open(const char* path, int flags, mode_t mode) override {
    int fd = Os::open(path, flags, mode);
    if (fd >= 0) {
      struct stat st;
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        Key k{st.st_dev, st.st_ino};
        fds_[fd] = k;
        files_[k].path = path;
      }
    }
    return fd;
  }
  int close(int fd) override {
    fds_.erase(fd);
    return Os::close(fd);
  }
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
    tick();
    if (File* f = file_of(fd)) {
      Op op{Op::Write, uint64_t(off), std::string(static_cast<const char*>(buf), n), {}, size_of(fd)};
      if (uint64_t(off) < op.old_size) {
        op.old.resize(std::min<uint64_t>(n, op.old_size - off));
        if (::pread(fd, op.old.data(), op.old.size(), off) != ssize_t(op.old.size())) return -1;
      }
      f->ops.push_back(std::move(op));
    }
    return Os::pwrite(fd, buf, n, off);
  }
  int ftruncate(int fd, off_t len) override {
    tick();
    if (File* f = file_of(fd)) {
      Op op{Op::Truncate, uint64_t(len), {}, {}, size_of(fd)};
      if (uint64_t(len) < op.old_size) {
        op.old.resize(op.old_size - len);
        if (::pread(fd, op.old.data(), op.old.size(), len) != ssize_t(op.old.size())) return -1;
      }
      f->ops.push_back(std::move(op));
    }
    return Os::ftruncate(fd, len);
  }
  int fsync(int fd) override {
    tick();
    synced(fd);
    return Os::fsync(fd);
  }
  int fdatasync(int fd) override {
    tick();
    synced(fd);
    return Os::fdatasync(fd);
  }
  int fdatasync_many(const int* fds, size_t n) override {
    tick();
    // The device may finish some before the power goes: each one at random.
    // One by one: a process that set up Linux AIO takes tens of
    // milliseconds to end, which thousands of cut processes cannot afford.
    for (size_t i = 0; i < n; ++i) {
      synced(fds[i]);
      if (Os::fdatasync(fds[i]) != 0) return -1;
    }
    return 0;
  }
  int rename(const char* from, const char* to) override {
    int rc = Os::rename(from, to);
    if (rc == 0)
      for (auto& [k, f] : files_)
        if (f.path == from) f.path = to;
    return rc;
  }

  // Leaves every file as the power cut does.
  void cut(Mode mode) {
    for (auto& [k, f] : files_) {
      if (f.ops.empty()) continue;
      int fd = ::open(f.path.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0) continue;  // removed since: nothing to leave
      struct stat st;
      ::fstat(fd, &st);
      std::string now(st.st_size, '\0');
      if (::pread(fd, now.data(), now.size(), 0) != ssize_t(now.size())) std::abort();
      std::string flushed = now;
      for (auto it = f.ops.rbegin(); it != f.ops.rend(); ++it) undo(flushed, *it);
      std::string out = mix(f, flushed, now, mode);
      if (::pwrite(fd, out.data(), out.size(), 0) != ssize_t(out.size()) || ::ftruncate(fd, off_t(out.size())) != 0)
        std::abort();
      ::close(fd);
      f.ops.clear();
    }
  }
  void cut() { cut(mode_); }

 private:
  struct Key {
    dev_t dev;
    ino_t ino;
    bool operator<(const Key& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  };
  struct Op {
    enum Kind { Write, Truncate } kind;
    uint64_t off;      // Write: where; Truncate: the new length
    std::string data;  // Write: the bytes written
    std::string old;   // the bytes they replaced (within the old length)
    uint64_t old_size;
  };
  struct File {
    std::string path;
    std::vector<Op> ops;  // since the last flush
  };
  static constexpr uint64_t kPage = 4096;

  void tick() {
    if (++calls_ == cut_at_) {
      cut(mode_);
      ::_exit(status_);
    }
  }
  File* file_of(int fd) {
    auto it = fds_.find(fd);
    return it == fds_.end() ? nullptr : &files_[it->second];
  }
  static uint64_t size_of(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
  }
  void synced(int fd) {
    if (File* f = file_of(fd)) f->ops.clear();
  }
  static void undo(std::string& bytes, const Op& op) {
    if (op.kind == Op::Write) {
      if (bytes.size() < op.off + op.data.size()) bytes.resize(op.off + op.data.size(), '\0');
      std::memcpy(bytes.data() + op.off, op.old.data(), op.old.size());
      bytes.resize(op.old_size, '\0');
    } else {
      bytes.resize(op.old_size, '\0');
      std::memcpy(bytes.data() + op.off, op.old.data(), op.old.size());
    }
  }
  // Each page the ops touched from one side, the length from one side; a
  // page beyond what its side holds reads as zeros.
  std::string mix(const File& f, const std::string& flushed, const std::string& now, Mode mode) {
    auto pick = [&] { return mode == KeepAll || (mode == Random && (rng_() & 1)); };
    std::string out = pick() ? now : flushed;
    const uint64_t len = out.size();
    out.resize(std::max(flushed.size(), now.size()), '\0');
    std::vector<uint64_t> pages;
    for (const Op& op : f.ops) {
      uint64_t a = op.kind == Op::Write ? op.off : std::min(op.off, op.old_size);
      uint64_t b = op.kind == Op::Write ? op.off + op.data.size() : std::max(op.off, op.old_size);
      for (uint64_t p = a / kPage; p * kPage < b; ++p) pages.push_back(p);
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    for (uint64_t p : pages) {
      const std::string& from = pick() ? now : flushed;
      for (uint64_t i = p * kPage; i < (p + 1) * kPage && i < out.size(); ++i) out[i] = i < from.size() ? from[i] : '\0';
    }
    out.resize(len);
    return out;
  }

  std::mt19937_64 rng_;
  Mode mode_;
  uint64_t calls_ = 0, cut_at_ = 0;
  int status_ = 9;
  std::map<int, Key> fds_;
  std::map<Key, File> files_;
};

}  // namespace vek::table::testing
