// Index files: one key per file, a B+tree of our own under the .NTX name.
// Page 0 holds the header (key text, key width, root, page and entry counts)
// twice, each copy with its crc; pages 1.. are nodes, each with a crc.
// Entries are the key followed by the record number big-endian, so entries
// are unique and equal keys stay in record order. Deleting an entry never
// merges pages: packs and zaps rebuild the file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/file.h"
#include "platform/table/keyexpr.h"

namespace vek::table {

// Thrown when an index file's bytes do not hold together; the table
// rebuilds the index from its records when it can.
struct IndexDamaged : TableError {
  using TableError::TableError;
};

class Index {
 public:
  struct Pos {
    uint32_t page = 0;  // 0: no entry (before the first or after the last)
    int slot = 0;
  };

  // Writes a complete index file from `entries` (key+record, sorted).
  static void build(const std::string& path, const std::string& expr, size_t key_len,
                    std::vector<char>& entries, size_t count);
  // The key text stored in an index file, when its header can be read.
  static std::string stored_expr(const std::string& path);

  Index(const std::string& path, const Layout& layout);  // IndexDamaged when broken
  const std::string& path() const { return file_.path(); }
  const File& file() const { return file_; }
  const KeyExpr& expr() const { return *expr_; }
  size_t key_len() const { return key_len_; }
  uint32_t entries() const { return entries_; }
  uint64_t version() const { return version_; }
  void check();  // walks every page: IndexDamaged on any fault

  void insert(const char* key, uint32_t recno);
  bool remove(const char* key, uint32_t recno);

  // First entry whose first `len` bytes are not below `probe`.
  Pos lower_bound(const char* probe, size_t len);
  Pos find(const char* key, uint32_t recno);  // that exact entry, or page 0
  Pos first();
  Pos last();
  Pos next(Pos p);
  Pos prev(Pos p);
  // From p on (dir 1) or back (dir -1), the first entry whose record
  // number lies in lo..hi and, with `marks`, has its bit (r-1) set; page 0
  // when none is left. Each leaf is read once, not once per entry.
  Pos next_marked(Pos p, int dir, const std::vector<uint64_t>* marks, uint32_t lo, uint32_t hi);
  uint32_t recno_at(Pos p);
  std::string_view key_at(Pos p);

  // Replaces the whole tree with `entries` (key+record, sorted) in the
  // cache; the file gets it at the next flush, marked as changing first.
  void replace_all(const std::vector<char>& entries, size_t count);

  bool dirty() const { return pager_.dirty() || header_dirty_; }
  size_t dirty_bytes() const { return pager_.dirty_bytes(); }
  // Marks the file on disk as being changed (before table records that its
  // pending changes refer to go out); flush() clears the mark last. A
  // write group's flush needs no mark: its journal undoes a half-written
  // index along with the records.
  void mark_in_flux();
  void flush(bool journalled = false);
  void reload(const Layout& layout);  // another process changed the file
  void trim() { pager_.trim(); }
  bool over_budget() const { return pager_.over_budget(); }
  uint64_t cached_length() const { return pager_.size(); }  // the file's, when not dirty()
  void keep_originals(bool on) { pager_.keep_originals(on); }

 private:
  void read_header(const Layout& layout);
  const char* node(uint32_t page);
  char* node_dirty(uint32_t page);
  uint32_t new_page(uint8_t type);
  size_t entry_len() const { return key_len_ + 4; }
  size_t leaf_cap() const;
  size_t inner_cap() const;
  uint32_t descend(const char* probe, size_t len, std::vector<std::pair<uint32_t, int>>* path);
  void insert_in_parent(std::vector<std::pair<uint32_t, int>>& path, const char* sep, uint32_t right);
  Pos settle(Pos p);  // moves past the end of a leaf onto the next entry
  [[noreturn]] void damaged(const std::string& why) const;
  void check_node(uint32_t page, int depth, std::vector<char>& seen, std::string& last,
                  uint32_t& prev_leaf, uint32_t& count, const char* lo, const char* hi);

  File file_;
  Pager pager_;
  std::unique_ptr<KeyExpr> expr_;
  size_t key_len_ = 0;
  uint32_t root_ = 0, pages_ = 0, entries_ = 0;
  bool header_dirty_ = false;
  bool flux_on_disk_ = false;
  uint64_t version_ = 0;
  std::string scratch_;
};

}  // namespace vek::table
