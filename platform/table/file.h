// Files as the engine sees them: a descriptor whose every failure becomes a
// TableError naming the file, open-file-description locks, a block cache
// (Pager), and names found without regard to case.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/table/table.h"

namespace vek::table {

// Mode of every file the engine creates: read and write for the owner and
// the workstations' group that shares the data tree, nothing for others.
inline constexpr mode_t kCreateMode = 0660;

// Path helpers. `resolve` finds an existing file whatever the case of each
// name; "" when there is none. `resolve_for_create` keeps an existing
// file's spelling (so no two names differ only in case) or returns `path`.
std::string resolve(const std::string& path);
std::string resolve_for_create(const std::string& path);
std::string with_default_ext(const std::string& path, const char* ext);  // ext ".DBF"
std::string replace_ext(const std::string& path, const char* ext);

// Sees every write and truncation of the files it is set on, before they
// happen (the write group's journal). `intercept` returning true keeps the
// write from reaching the file: the hook has taken it over.
class WriteHook {
 public:
  virtual ~WriteHook() = default;
  virtual bool intercept(const class File& f, uint64_t off, const void* buf, size_t n) = 0;
  virtual void before_truncate(const class File& f, uint64_t len) = 0;
};

class File {
 public:
  File() = default;
  // Opens read-write; `create` makes or empties the file. A file this
  // creates gets mode 0660 whatever the umask: the data tree is shared by
  // the workstations' group and closed to others (install/README.md).
  File(const std::string& path, bool create);
  // Opens an existing regular file of a folder read-write, never through a
  // symbolic link: for names read from files that others can write.
  static File open_plain(const std::string& path);
  ~File();
  File(File&& o) noexcept;
  File& operator=(File&& o) noexcept;
  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  void close();

  size_t read_some(uint64_t off, void* buf, size_t n) const;  // short at end of file
  void read_exact(uint64_t off, void* buf, size_t n) const;   // TableError when short
  void write(uint64_t off, const void* buf, size_t n) const;
  uint64_t size() const;
  void truncate(uint64_t len) const;
  void sync() const;
  void sync_data() const;  // fdatasync: the contents and the length

  // The journal of a write group watches this file (nullptr: nobody).
  void set_hook(WriteHook* hook) const { hook_ = hook; }
  WriteHook* hook() const { return hook_; }
  int fd() const { return fd_; }

  // Open-file-description locks: held per open, not per process, so two
  // opens of one file in one process exclude each other like two
  // workstations, and closing some other descriptor of the file (a copy,
  // a directory scan, a library call) does not silently drop our locks,
  // as it would with POSIX process locks (F_SETLK).
  bool try_lock(int64_t start, int64_t len, bool write) const;  // never waits
  // Whether another open holds a write lock on the range (our own locks
  // do not count).
  bool write_locked_by_other(int64_t start, int64_t len) const;
  void wait_lock(int64_t start, int64_t len, bool write) const; // short latches only
  void unlock(int64_t start, int64_t len) const;

  [[noreturn]] void fail(const std::string& what) const;  // with errno text

 private:
  int fd_ = -1;
  std::string path_;
  mutable WriteHook* hook_ = nullptr;
};

// A cache of fixed-size blocks of one file. Blocks read beyond the end are
// zeros; writes stay in memory until flush(). Block pointers stay valid until
// trim() or drop(), which are called only between operations.
class Pager {
 public:
  using Hook = std::function<void(uint64_t block, char* data)>;
  Pager(const File& f, size_t block_size, size_t budget);
  void set_hooks(Hook on_load, Hook on_flush);  // verify / seal blocks

  char* get(uint64_t block);        // for reading
  char* get_dirty(uint64_t block);  // for writing
  char* get_fresh(uint64_t block);  // zeroed, dirty, never read from disk
  void read(uint64_t off, void* dst, size_t n);
  void write(uint64_t off, const void* src, size_t n);

  uint64_t size() const { return size_; }  // file length including unflushed writes
  void set_size(uint64_t n);               // truncation is done by the caller
  void reload_size();
  bool dirty() const { return !dirty_blocks_.empty(); }
  size_t dirty_bytes() const { return dirty_blocks_.size() * block_; }
  size_t cached_bytes() const { return blocks_.size() * block_; }
  void flush();  // block 0 (the header) last
  // Changes bytes of a cached block without making it dirty: for bytes
  // already written to the file by other means.
  void poke(uint64_t off, const void* src, size_t n);
  void drop();   // forget every block; unflushed writes are lost
  void trim();   // evict clean blocks while over budget

 private:
  struct Block {
    std::unique_ptr<char[]> data;
    uint64_t used = 0;
    bool dirty = false;
  };
  Block& load(uint64_t block, bool fresh);

  const File& f_;
  size_t block_;
  size_t budget_;
  uint64_t size_ = 0;
  uint64_t tick_ = 0;
  std::unordered_map<uint64_t, Block> blocks_;
  std::vector<std::unique_ptr<char[]>> spare_;  // evicted buffers, reused
  uint64_t last_block_ = ~uint64_t(0);          // the block get() gave last
  char* last_data_ = nullptr;
  std::vector<uint64_t> dirty_blocks_;
  Hook on_load_, on_flush_;
};

}  // namespace vek::table
