// The table engine: dBASE III+ data files (any extension: .DBF, .VEK, .ARC)
// with .DBT memos, single-key index files under .NTX names (a B+tree of our
// own that stores its key text), filters, deletion marks, and locks that
// exclude other processes and workstations on the same data tree.
//
//   vek::table::Workspace ws;
//   if (!ws.use("HMAE", dir + "HM0126", OpenMode::Shared, {dir + "HM0126"}))
//     return BLOQUEO();                    // refused open: caller's message
//   Table& t = ws.current();
//   if (t.seek("1105*") && t.lock_record()) { t.put("HMDEBI" + mes, v); t.unlock(); }
//
// Errors: a refused open or lock is an answer, not an error (nullptr/false),
// and [[nodiscard]]: a caller that drops it would write unlocked or lose rows.
// On a shared table a write needs the file lock or the record's lock
// (TableError otherwise): that is what keeps two workstations' updates apart.
// I/O failures and damaged files throw TableError, which names the file; a
// number too wide for its field throws vek::AmountOverflow and stores nothing.
// File names are found without regard to case and created as given.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace vek::table {

struct FieldSpec {
  std::string name;  // up to 10 characters, upper case
  char type;         // C N D L M
  int width;
  int dec = 0;
  bool operator==(const FieldSpec&) const = default;
};

enum class OpenMode { Shared, Exclusive };

// what() is the file followed by ": " and the reason, in Spanish and UTF-8
// (a system call's failure carries its cause: "no queda espacio en el
// disco"); screens show it whole, converted to CP850.
class TableError : public std::runtime_error {
 public:
  TableError(std::string file, const std::string& reason);
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_, reason_;
};

// A system call's error number as the operator reads it, in Spanish.
std::string cause_of(int err);

class Table;
using Predicate = std::function<bool(const Table&)>;  // empty = every record

// A range of keys of an index: the keys whose first from.size() bytes are
// not below `from` and whose first to.size() bytes are not above `to`, so
// that a key equals a shorter bound when it begins with it ({"01", "01"}:
// every key beginning with "01").
struct KeyRange {
  std::string from, to;
};

// A filter on one field's stored value, which the engine tests on the
// record's bytes before it builds the record: the field is found once, and
// since the answer depends on the record alone it is remembered until the
// file changes. A filter that finds few records in an index order is
// answered by one read of the file in file order, not record by record.
struct FieldFilter {
  std::string field;
  bool whole = false;    // the whole field, else its first bytes
  std::string text;      // C, D, L: as stored (whole: padded with blanks)
  bool by_value = false; // N: compared by value
  vek::Amount value;
  // The field's first text.size() bytes are `text` (C).
  static FieldFilter begins(std::string field, std::string text);
  // The field equals `text` padded to its width (C, L).
  static FieldFilter equals(std::string field, std::string text);
  static FieldFilter equals(std::string field, const vek::Amount& v);  // N
  static FieldFilter equals(std::string field, vek::Date d);           // D
};

struct CopyOptions {
  std::vector<std::string> fields;  // empty = all, else in this order
  Predicate cond;                   // read on the source
};

class Table {
 public:
  // Creates (replacing) a table and, with M fields, its memo file;
  // TableError when the table is open anywhere.
  static void create(const std::string& path, const std::vector<FieldSpec>& fields);
  // nullptr when another open excludes this one (exclusive vs any).
  [[nodiscard]] static std::unique_ptr<Table> open(const std::string& path, OpenMode mode = OpenMode::Exclusive);
  ~Table();
  const std::string& path() const;
  const std::vector<FieldSpec>& structure() const;
  int field_index(std::string_view name) const;  // -1 when absent

  // Indexes (".NTX" when no extension). The first attached orders the
  // table (order 1); a damaged or stale index is rebuilt when attached.
  void set_index(const std::vector<std::string>& ntx_paths);  // replaces the set
  void index_on(std::string_view key_expr, const std::string& ntx_path);  // build, sole order
  void reindex();
  void set_order(int n);  // 0 = record order
  int order() const;
  std::string index_key(int n = 0) const;  // key text of index n (0 = current)

  // Movement; every one obeys the filter and skips deleted records, except go_to.
  void go_top();
  void go_bottom();
  void go_to(uint32_t recno);  // beyond the last: the end
  void skip(long n = 1);
  bool seek(std::string_view key);        // first key beginning with `key`
  bool seek_exact(std::string_view key);  // whole key equal after padding
  bool locate(const Predicate& cond);     // from the top, in order
  bool found() const;  // the answer of the last seek or locate
  bool eof() const;
  bool bof() const;
  uint32_t recno() const;     // reccount()+1 at the end
  uint32_t reccount() const;  // deleted included
  void set_filter(Predicate p);  // nullptr: none. It must not move this table.
  void set_field_filter(FieldFilter f);  // replaces any filter; TableError when no such field
  // The scope: the keys of the current order that movements keep to, as
  // ranges in ascending order that do not overlap. Movements, seeks,
  // locate, the loops and the copies jump from range to range, so they
  // cost what lies in range, not the table. Empty: none. A change of
  // order (set_order, set_index, index_on) drops it; in record order it
  // has no effect.
  void set_scope(std::vector<KeyRange> ranges);
  // Records numbered first..last only (both included), in any order; (0,
  // 0): all. In record order a movement goes straight into the range; in
  // an index order the entries outside it are passed over without reading
  // their records.
  void set_record_range(uint32_t first, uint32_t last);
  // Whether a movement would stop on the current record: not the end, not
  // deleted, inside the scope and the record range, passing the filter.
  bool visible() const;

  // Fields, by name (any case, may be built at run time). At the end every
  // read is blank/zero/empty and every write is ignored.
  std::string c(std::string_view field) const;  // C as stored (also D, L, N text)
  vek::Amount n(std::string_view field) const;   // scale = field decimals
  vek::Date d(std::string_view field) const;
  bool l(std::string_view field) const;
  std::string m(std::string_view field) const;  // memo text
  void put(std::string_view field, std::string_view v);  // C padded/cut; M memo
  void put(std::string_view field, const char* v) { put(field, std::string_view(v)); }
  void put(std::string_view field, const std::string& v) { put(field, std::string_view(v)); }
  void put(std::string_view field, const vek::Amount& v);  // rounded to field decimals
  void put(std::string_view field, vek::Date v);
  void put(std::string_view field, bool v);

  // Records.
  // Becomes current. Shared: the new record comes locked; false (nothing
  // appended) when another open holds the file lock.
  [[nodiscard]] bool append_blank();
  void delete_record();
  void recall();
  bool deleted() const;
  // Needs exclusive open. The live records, with every index file, replace
  // the table's files as one (platform/table/swap.h); `each` sees every
  // kept record at its new number and may change its fields (keys too).
  void pack(const std::function<void(Table&)>& each = {});
  void zap();   // needs exclusive open
  void commit(bool fsync = false);

  // Locks: granted or refused at once, never waiting.
  [[nodiscard]] bool lock_file();
  [[nodiscard]] bool lock_record();  // the current record, added to those held; re-read
  void unlock();       // every lock this table holds
  // Under the file lock: writes back and trades the file lock for a lock on
  // the current record, with no moment between in which another open could
  // lock the file or that record (a row just appended stays ours to fill).
  [[nodiscard]] bool unlock_file_keep_record();

  // Loops over visible records meeting `cond`, from the top in order; they
  // and the copies below leave the table at its end. for_each chooses the
  // records first, so `fn` may change keys.
  long for_each(const Predicate& cond, const std::function<void(Table&)>& fn);
  long count(const Predicate& cond = {});
  vek::Amount sum(std::string_view field, const Predicate& cond = {});

  // Copies: visible records, in order; equal keys keep their record order.
  void copy_to(const std::string& path, const CopyOptions& opt = {});
  void copy_structure(const std::string& path, const std::vector<std::string>& fields = {});
  long append_from(const std::string& path, const Predicate& cond = {});
  void export_sdf(const std::string& path, const Predicate& cond = {});  // default .TXT

  class Impl;

 private:
  friend class WriteGroup;
  explicit Table(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Work areas: open tables under aliases, one of them current.
class Workspace {
 public:
  Workspace();
  ~Workspace();
  // Opens under `alias` (closing what was there) and selects it; false when
  // refused, with nothing else changed except the alias's old table closed.
  [[nodiscard]] bool use(std::string_view alias, const std::string& path, OpenMode mode = OpenMode::Exclusive,
           const std::vector<std::string>& indexes = {});
  bool select(std::string_view alias);  // false when no such alias
  Table* find(std::string_view alias);
  Table& at(std::string_view alias);  // TableError when nothing is open under it
  Table& current();  // TableError when no table is selected
  bool has_current() const;
  std::string current_alias() const;
  void close(std::string_view alias);
  void close_current();
  void close_all();
  void commit_all(bool fsync = false);

 private:
  struct Area;
  std::vector<Area> areas_;
  std::string current_;
};

}  // namespace vek::table
