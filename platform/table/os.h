// The table engine's system calls, behind one overridable table: tests (and
// the posting journal) replace it to fail the Nth write, simulate a full disk
// or stop at a crash point, then check what the files hold.
//
//   struct FailNthWrite : vek::table::Os { ... pwrite(...) override ... };
//   vek::table::OsOverride guard(&my_os);  // restored when guard ends
#pragma once
#include <sys/types.h>

#include <cstdint>

struct flock;
struct stat;

namespace vek::table {

class Os {
 public:
  virtual ~Os() = default;
  virtual int open(const char* path, int flags, mode_t mode);
  virtual int close(int fd);
  virtual ssize_t pread(int fd, void* buf, size_t n, off_t off);
  virtual ssize_t pwrite(int fd, const void* buf, size_t n, off_t off);
  virtual int fsync(int fd);
  virtual int fdatasync(int fd);
  // fdatasync of several files at once: submitted together (Linux AIO), so
  // that the device flushes them in one go; one by one where AIO is missing.
  virtual int fdatasync_many(const int* fds, size_t n);
  virtual int fstat(int fd, struct stat* st);
  virtual int fcntl_lock(int fd, int cmd, struct flock* fl);  // F_OFD_SETLK(W)
  virtual int ftruncate(int fd, off_t len);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
};

// This process's id, asked of the system once and again after a fork.
pid_t this_process();
// A new non-zero 64-bit id at every call: distinct within the process, and
// random across processes (one random seed per process, drawn again after
// a fork, run through a counter and a mixing bijection).
uint64_t unique_id();

Os& os();              // the table in force
Os* set_os(Os* table);  // nullptr restores the real calls; returns the previous

class OsOverride {
 public:
  explicit OsOverride(Os* table) : prev_(set_os(table)) {}
  ~OsOverride() { set_os(prev_); }
  OsOverride(const OsOverride&) = delete;
  OsOverride& operator=(const OsOverride&) = delete;

 private:
  Os* prev_;
};

}  // namespace vek::table
