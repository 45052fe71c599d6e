// Files as the engine sees them: a descriptor whose every failure becomes a
// TableError naming the file, open-file-description locks, a block cache
// (Pager), and names found without regard to case.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
// write from reaching the file: the hook has taken it over. `before`, when
// not null, holds the n bytes the file holds at `off` (as far as it
// reaches): the writer's clean copy, which spares reading them back.
class WriteHook {
 public:
  virtual ~WriteHook() = default;
  virtual bool intercept(const class File& f, uint64_t off, const void* buf, size_t n, const void* before) = 0;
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
  // `before`: see WriteHook::intercept.
  void write(uint64_t off, const void* buf, size_t n, const void* before = nullptr) const;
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

// Files a committed write group wrote without flushing them: its journal
// holds their new bytes (journal.cpp). The next group's journal flush takes
// them in the same wait; closing one flushes it first; the process's end
// flushes the rest.
void hold_unflushed(int fd);
// Flushes every held file together with `also`, in one wait. false: a
// flush failed (errno set); the files stay held.
bool flush_unflushed(const int* also = nullptr, size_t n = 0);
bool any_unflushed();

// A cache of fixed-size blocks of one file. Blocks read beyond the end are
// zeros; writes stay in memory until flush(). Block pointers stay valid until
// trim() or drop(), which are called only between operations.
//
// The blocks live in one flat open-addressed table (a power of two of
// slots, linear probing, deletion by shifting back), which a lookup crosses
// in a probe or two; eviction picks the least recently used half with a
// partial selection, not a sort.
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
  bool over_budget() const { return blocks_.size() * block_ > budget_; }
  void flush();  // block 0 (the header) last
  // Changes bytes of a cached block without making it dirty: for bytes
  // already written to the file by other means.
  void poke(uint64_t off, const void* src, size_t n);
  void drop();   // forget every block; unflushed writes are lost
  void trim();   // evict clean blocks while over budget

  // While kept, a block read from the file keeps a copy of its bytes as
  // read when it is first changed: the file's bytes, which a write group
  // journals as before-images without reading them back. flush() hands
  // each write its copy (File::write's `before`). Ending it frees them.
  void keep_originals(bool on);

  // Moves on with every change of what reads would give (a write, a drop,
  // a cut): bytes read earlier through read_around() still stand while it
  // has not moved.
  uint64_t generation() const { return generation_; }
  // What read() would give for n bytes from `off`, read from the file in
  // one call with the unwritten (dirty) blocks laid over it, and kept
  // nowhere: for long runs of records that would only push others out of
  // the cache. Clean blocks are not copied: they hold what the file holds.
  void read_around(uint64_t off, void* dst, size_t n);

 private:
  struct Block {
    uint64_t no = 0;
    std::unique_ptr<char[]> data;
    std::unique_ptr<char[]> orig;  // the file's bytes, while originals are kept
    uint64_t used = 0;
    uint64_t read_len = 0;  // bytes of `orig` that came from the file
    bool dirty = false;
  };
  static constexpr uint32_t kEmpty = ~uint32_t(0);
  Block* find(uint64_t block);
  Block& load(uint64_t block, bool fresh);
  Block& insert(uint64_t block);  // a new entry, its data unset
  void forget_window();
  static constexpr size_t kWindowBytes = 256 << 10;
  void make_dirty(Block& b);
  void erase(uint64_t block);
  void grow();
  size_t slot_of(uint64_t block) const { return size_t((block * 0x9E3779B97F4A7C15ull) >> shift_); }
  void write_out(uint64_t off, const char* data, size_t n, const Block* single);

  const File& f_;
  size_t block_;
  size_t budget_;
  uint64_t size_ = 0;
  // At least the file's length: read from it when the cache is (re)filled,
  // raised by our writes. Others change the file only while the cache is
  // dropped (a refresh), which reads it again.
  uint64_t on_disk_ = 0;
  uint64_t tick_ = 0;
  std::vector<uint32_t> slots_;  // index into blocks_, or kEmpty
  std::vector<Block> blocks_;    // dense; erasing moves the last one in
  int shift_ = 64;
  std::vector<std::unique_ptr<char[]>> spare_;  // evicted buffers, reused (half the budget at most)
  uint64_t last_block_ = ~uint64_t(0);          // the block get() gave last
  char* last_data_ = nullptr;
  std::vector<uint64_t> dirty_blocks_;
  uint64_t last_miss_ = ~uint64_t(0) - 1;  // the block the last miss read
  int streak_ = 0;                          // misses in a row on consecutive blocks
  std::vector<char> win_;                   // a scan's window: blocks win_first_..
  uint64_t win_first_ = 0, win_blocks_ = 0;
  bool keep_orig_ = false;
  std::vector<uint64_t> with_orig_;  // blocks given a clean copy while kept
  uint64_t generation_ = 0;
  Hook on_load_, on_flush_;
};

}  // namespace vek::table
