// Table::Impl: the state of one open table and the routines every part of
// the engine shares. Internal to platform/table.
//
// Invariants:
//  1. `rec` holds the current record (blanks at the end). When `dirty`,
//     `orig` holds it as it stands in the file and in every index (taken by
//     begin_write() before the first change).
//  2. A dirty record is written (and its index entries moved) before any
//     movement, lock change, commit or close: flush_record().
//  3. Shared and not under our file lock: others may write. Every movement
//     then runs under the read latch after refresh(), and every write under
//     the write latch, published (written, change counter bumped) before the
//     latch is released. Exclusive or under our file lock: nobody else
//     writes, so writes stay in the page caches until write_back().
//  4. Every index holds one entry per record, deleted ones included
//     (except a just-appended record in write-back mode, whose entries are
//     added when it is flushed: `pending_insert`).
//  5. In a write group (`group` set) the table is under our file lock (or
//     exclusive) and every change stays in memory until the group commits;
//     unlock() and commit() keep them there, and the header the group
//     writes carries the group's mark and the change counter `group_base`+1.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/table/dbf.h"
#include "platform/table/file.h"
#include "platform/table/format.h"
#include "platform/table/index.h"
#include "platform/table/memo.h"
#include "platform/table/table.h"

namespace vek::table {

class Journal;

class Table::Impl {
 public:
  Impl(std::string path, OpenMode mode, File dbf);
  ~Impl();

  // ---- latches and publication (invariant 3) ----
  class Scope {
   public:
    Scope(Impl& t, bool write);
    ~Scope();
    void publish();  // write scopes: make the changes visible now

   private:
    Impl& t_;
    bool latched_ = false, write_ = false, published_ = false;
  };
  bool others_may_write() const { return mode == OpenMode::Shared && !file_locked; }
  void refresh(bool honour_mark = false);
  void write_back();       // every cached change to the files
  void discard_changes();  // forget every cached change; re-read the header
  void settle_dead_group();  // a mark with no writer: roll back, clear it
  void check_usable();        // throws when broken (healing what can be)
  void settle_journals();     // no journal of ours names it any more
  void complete_committed();
  void flush_journalled(const char* header);  // before a write outside redo groups
  void seal_journalled();                      // before a file is rewritten whole
  void maybe_checkpoint(); // write back when the caches grow large
  // The caches' clean copies of changed blocks, for a group's before-images.
  void keep_originals(bool on) {
    pager->keep_originals(on);
    for (auto& ix : indexes) ix->keep_originals(on);
  }
  // Between calls: caches read past their budget shrink back (writes do at
  // write-back).
  void trim_caches() {
    if (pager->over_budget()) pager->trim();
    for (auto& ix : indexes)
      if (ix->over_budget()) ix->trim();
  }

  // ---- records ----
  uint64_t offset(uint32_t r) const { return header_len + uint64_t(r - 1) * layout.record_len(); }
  void load(uint32_t r);
  void phantom();
  bool visible();
  void flush_record();
  void set_count(uint32_t n);
  void begin_write(const char* what);  // lock check; keeps `orig`
  bool try_lock_record(uint32_t r);
  int field(std::string_view name) const;  // TableError when absent
  const Field& field_of(std::string_view name, char type) const;
  Where where(const Field& f) const;  // file, record and field, for messages

  // ---- the field filter and record runs ----
  // Whether a record's bytes are live and pass the field filter (not the
  // predicate, which needs the record built).
  bool passes(const char* record, uint32_t r) const {
    return record[0] != fmt::kDeleted && (!ftest.on || field_passes(record, r));
  }
  bool field_passes(const char* record, uint32_t r) const {
    const FieldTest& t = ftest;
    if (t.never) return false;
    const char* v = record + t.off;
    if (t.by_value) return decode_number({v, t.width}, t.dec, Where{path, r, t.name}) == t.value;
    const char* w = t.text.data();
    size_t k = 0;
    while (k < t.text.size() && v[k] == w[k]) ++k;  // short texts: no call
    if (k == t.text.size()) return true;
    // An empty date is stored as blanks or as zeros.
    return t.date && std::string_view(v, t.width) == "00000000";
  }
  // Record r's bytes from a run of records read around it in file order
  // (forward from r, or back to it), kept while the file does not change.
  const char* in_run(uint32_t r, int dir);
  void load_from(const char* record, uint32_t r);
  // The field filter's answer for every record, by one read of the file.
  void answer_whole();
  bool answered() const { return answers_gen == pager->generation() && answers_count == count && ftest.on; }
  // The first record from r on (dir 1) or back (dir -1) that passes by
  // the answers; count+1 or 0 when none.
  int64_t next_answer(int64_t r, int dir) const;
  bool answer(uint32_t r) const { return answers[(r - 1) >> 6] >> ((r - 1) & 63) & 1; }

  // ---- indexes ----
  Index* ordering() { return order > 0 ? indexes[order - 1].get() : nullptr; }
  void key_of(const Index& ix, const std::string& record, std::string& out) const;
  std::vector<char> sorted_entries(const KeyExpr& expr);
  std::unique_ptr<Index> rebuilt(const std::string& ntx_path, const std::string& expr_text);
  void rebuild_stale(Index& ix);
  void rebuild_all();
  void attach(const std::string& ntx_path);
  Index::Pos cursor_here(bool& exact);

  // ---- movement helpers: position on the first visible record from a
  // start, going forward or back; false leaves the position unchanged ----
  bool walk_natural(int64_t r, int dir, const Predicate* cond);
  bool walk_index(Index::Pos p, int dir, const Predicate* cond);
  bool walk_from_top(const Predicate* cond);
  bool walk_from_bottom();
  // The first entry from `p` in direction `dir` that lies in the scope,
  // jumping over the keys between ranges; page 0 when none is left.
  Index::Pos into_scope(Index& ix, Index::Pos p, int dir);
  bool in_record_range(uint32_t r) const { return range_first == 0 || (r >= range_first && r <= range_last); }
  bool in_scope();  // the current record's key, under the current order
  void move_prepare();  // invariant 2, then the read scope is the caller's
  long each_visible(const Predicate& cond, const std::function<void()>& fn);
  // The same visit, when it needs no record built (no predicate, no cond,
  // record order, nobody else writing): `fn` gets each passing record's
  // bytes and number, straight from the runs. false: not the case, nothing
  // done; the caller takes each_visible().
  bool each_passing(const std::function<void(const char* record, uint32_t r)>& fn, long& n);

  Table* self = nullptr;
  std::string path;
  OpenMode mode;
  File dbf;
  std::unique_ptr<Pager> pager;
  Layout layout;
  size_t header_len = 0;
  uint32_t count = 0;
  uint32_t counter = 0;
  std::unique_ptr<Memo> memo;
  std::vector<std::unique_ptr<Index>> indexes;
  int order = 0;

  uint32_t recno = 1;
  bool at_eof = true, at_bof = true, was_found = false;
  std::string rec, orig;
  bool dirty = false;
  bool pending_insert = false;
  Index::Pos cursor;
  uint64_t cursor_version = ~uint64_t(0);
  Predicate filter;
  struct FieldTest {
    bool on = false;
    bool never = false;  // a text longer than the field
    bool whole = false, by_value = false, date = false;
    size_t off = 0, width = 0;
    int dec = 0;
    std::string text, name;
    vek::Amount value;
  } ftest;
  uint64_t turned_away = 0;  // records the field filter refused one by one
  std::vector<uint64_t> answers;  // bit r-1: record r is live and passes
  uint64_t answers_gen = ~uint64_t(0);
  uint32_t answers_count = 0;
  std::vector<char> run;  // records run_first.. (run_n of them)
  uint32_t run_first = 0, run_n = 0;
  uint64_t run_gen = ~uint64_t(0);
  uint32_t last_walked = 0;  // the record a natural walk looked at last
  int streak = 0;            // records it looked at in a row in one direction
  std::vector<KeyRange> scope;
  uint32_t range_first = 0, range_last = 0;

  bool file_locked = false;
  std::vector<uint32_t> rec_locks;
  bool broken = false;  // a change failed half way: refuse everything
  // ... because a committed group could not write its files: usable again
  // once its journal is rolled forward (complete_committed()).
  bool unwritten_group = false;
  Journal* group = nullptr;  // the write group this table belongs to
  uint32_t group_base = 0;         // change counter when the group took it
  bool mark_seen = false;          // the last header read carried a group mark
  bool mark_unflushed = false;     // ... or a redo group's "not flushed" mark
  bool mark_loose = false;         // ... or a write's outside any group (format.h)
  bool redo_written = false;       // a redo group of ours wrote it: a journal may name it
  bool lock_pending = false;       // lock_file() holds the file byte, not yet the state
  int latch_depth = 0;
  bool latch_write = false;
  std::string kbuf, kbuf2;
  mutable std::string last_name;  // the field field() found last
  mutable int last_field = -1;
};

}  // namespace vek::table
