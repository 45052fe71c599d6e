#include "platform/table/os.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace vek::table {

int Os::open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
int Os::close(int fd) { return ::close(fd); }
ssize_t Os::pread(int fd, void* buf, size_t n, off_t off) { return ::pread(fd, buf, n, off); }
ssize_t Os::pwrite(int fd, const void* buf, size_t n, off_t off) { return ::pwrite(fd, buf, n, off); }
int Os::fsync(int fd) { return ::fsync(fd); }
int Os::fdatasync(int fd) { return ::fdatasync(fd); }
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
  Os* prev = current;
  current = table ? table : &real_os;
  return prev == &real_os ? nullptr : prev;
}

}  // namespace vek::table
