// System-call tables for tests that make the table engine meet a full disk
// or a killed process at its Nth write (platform/table/os.h).
//
//   vek::testing::FailingWrites fail(12);        // the 13th pwrite fails with ENOSPC
//   vek::table::OsOverride guard(&fail);
#pragma once
#include <errno.h>
#include <unistd.h>

#include "platform/table/os.h"

namespace vek::testing {

// Fails every pwrite after the first `n`, as a full disk would; `left`
// counts down, so a run with a large n tells how many writes it made.
struct FailingWrites : table::Os {
  long left;
  explicit FailingWrites(long n) : left(n) {}
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
    if (--left < 0) {
      errno = ENOSPC;
      return -1;
    }
    return Os::pwrite(fd, buf, n, off);
  }
};

// Ends the process (status 3) at its write number n + 1, as a kill would.
struct DieAtWrite : table::Os {
  long left;
  explicit DieAtWrite(long n) : left(n) {}
  ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
    if (--left < 0) ::_exit(3);
    return Os::pwrite(fd, buf, n, off);
  }
};

}  // namespace vek::testing
