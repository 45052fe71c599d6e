// The write group's rollback journal.
//
// States of a group (WriteGroup), and what holds in each:
//   LOCKED      every table's file lock is held (or the table is exclusive);
//               changes live only in the engine's caches. Nothing on disk
//               differs from before the group. A crash loses the changes,
//               which is a rollback.
//   CAPTURED    commit() has run each table's write-back with the files'
//               hook catching the writes in memory: the exact bytes the
//               group will write are known, none written.
//   JOURNALLED  the before-image of every byte those writes change (and
//               each file's length) is in the journal file, fsynced, and the
//               journal's name is in its folder (folder fsynced once).
//   APPLYING    each table in turn, under its update latch: the header mark
//               byte set, then the captured writes. A crash here leaves a
//               hot journal; the next open, movement or lock rolls it back.
//   APPLIED     every written file fdatasynced.
//   DONE        the journal's header zeroed and its name removed, the marks
//               cleared, the locks released. A crash after the zeroing
//               leaves the group committed.
//   ERROR       a write failed while APPLYING: the before-images are written
//               back from memory, lengths cut, counters bumped, the caches
//               dropped; if that fails too, the journal is left hot (our
//               lock on it released) and the tables refuse further use.
//
// Deciding at recovery whether a hot journal's group had committed: the
// group writes each table's change counter as exactly its value at lock
// time plus one. A table whose counter is now higher was written by someone
// after the group released it, so the group had committed (its name
// survived a power loss); such a journal is discarded. Otherwise every
// before-image is written back. Journals that share a table are rolled back
// newest first (the higher counter at lock time).
//
// File layout: a header (magic, version, group id, crc32), then records of
// type, length, payload and crc32: 'F' one per file of the group (number,
// table, kind, length at lock time, change counter at lock time, name), 'R'
// a before-image (file, offset, bytes). Reading stops at the first record
// that fails its check: it was never fsynced, so nothing it covers was
// written.
#include "platform/table/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/table/format.h"
#include "platform/table/impl.h"
#include "platform/table/os.h"

namespace vek::table {

namespace {

constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderLen = 24;  // magic 8, version 4, id 8, crc 4
constexpr uint64_t kMergeGap = 16;  // unchanged bytes kept inside one before-image
constexpr int kLitterSeconds = 60;   // an unreadable journal this old was abandoned

enum Kind : uint8_t { kData = 0, kIndex = 1, kMemo = 2 };

uint32_t crc_of(const void* p, size_t n) {
  return uint32_t(::crc32(0, static_cast<const Bytef*>(p), uInt(n)));
}
void put_u64(char* p, uint64_t v) {
  put_u32(p, uint32_t(v));
  put_u32(p + 4, uint32_t(v >> 32));
}
uint64_t get_u64(const char* p) { return get_u32(p) | uint64_t(get_u32(p + 4)) << 32; }

std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string name_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

uint64_t new_group_id() {
  uint64_t id = 0;
  while (id == 0) {
    if (::getrandom(&id, sizeof id, 0) != sizeof id) id = uint64_t(::getpid()) << 32 ^ uint64_t(::time(nullptr));
  }
  return id;
}

std::string journal_name(uint64_t id) {
  char b[32];
  std::snprintf(b, sizeof b, "VJ%016llX.JNL", static_cast<unsigned long long>(id));
  return b;
}

// "VJ" + 16 hex digits + ext.
bool is_journal_name(const char* n, const char* ext) {
  if (std::strlen(n) != 22 || (n[0] != 'V' && n[0] != 'v') || (n[1] != 'J' && n[1] != 'j')) return false;
  for (int i = 2; i < 18; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(n[i]))) return false;
  return ::strcasecmp(n + 18, ext) == 0;
}

void sync_folder(const std::string& folder) {
  int fd = os().open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) throw TableError(folder, "cannot open the folder to sync it");
  int rc = os().fsync(fd);
  os().close(fd);
  if (rc != 0) throw TableError(folder, "cannot sync the folder");
}

// A record's check covers the group's id as well: records a longer earlier
// group left further on in a reused journal file fail it.
uint32_t record_crc(uint64_t id, const char* rec, size_t n) {
  char b[8];
  put_u64(b, id);
  return uint32_t(::crc32(::crc32(0, reinterpret_cast<const Bytef*>(b), 8), reinterpret_cast<const Bytef*>(rec), uInt(n)));
}

void append_record(std::string& out, uint64_t id, char type, const std::string& payload) {
  size_t at = out.size();
  out.resize(at + 5 + payload.size() + 4);
  out[at] = type;
  put_u32(&out[at + 1], uint32_t(payload.size()));
  std::memcpy(&out[at + 5], payload.data(), payload.size());
  put_u32(&out[at + 5 + payload.size()], record_crc(id, &out[at], 5 + payload.size()));
}

// ---- reading a journal ----------------------------------------------------------

struct FileEntry {
  uint32_t table = 0;
  uint8_t kind = kData;
  uint64_t length = 0;   // at lock time
  uint32_t counter = 0;  // data files: change counter at lock time
  std::string name;      // within the folder
};

struct Image {
  uint32_t file;
  uint64_t off;
  std::string bytes;
};

struct Parsed {
  uint64_t id = 0;
  std::vector<FileEntry> files;
  std::vector<Image> images;
};

std::optional<Parsed> parse(const std::string& bytes) {
  if (bytes.size() < kHeaderLen || std::memcmp(bytes.data(), fmt::kJournalMagic, 8) != 0) return std::nullopt;
  if (get_u32(bytes.data() + 20) != crc_of(bytes.data(), 20) || get_u32(bytes.data() + 8) != kVersion)
    return std::nullopt;
  Parsed p;
  p.id = get_u64(bytes.data() + 12);
  size_t at = kHeaderLen;
  while (at + 9 <= bytes.size()) {
    char type = bytes[at];
    uint32_t len = get_u32(&bytes[at + 1]);
    if (len > bytes.size() - at - 9) break;
    if (get_u32(&bytes[at + 5 + len]) != record_crc(p.id, &bytes[at], 5 + len)) break;
    const char* q = &bytes[at + 5];
    if (type == 'F' && len >= 21) {
      uint32_t no = get_u32(q);
      if (no != p.files.size()) break;
      FileEntry f;
      f.table = get_u32(q + 4);
      f.kind = uint8_t(q[8]);
      f.length = get_u64(q + 9);
      f.counter = get_u32(q + 17);
      f.name.assign(q + 21, len - 21);
      p.files.push_back(std::move(f));
    } else if (type == 'R' && len >= 12) {
      uint32_t no = get_u32(q);
      if (no >= p.files.size()) break;
      p.images.push_back({no, get_u64(q + 4), std::string(q + 12, len - 12)});
    } else {
      break;
    }
    at += 9 + len;
  }
  return p;
}

uint32_t header_counter(const File& f) {
  char h[fmt::kHeaderSize];
  if (f.read_some(0, h, sizeof h) < sizeof h) return 0;
  return get_u32(h + fmt::kOffChangeCounter);
}

// Writes a table's header counter and clears its mark.
void set_counter_unmarked(const File& f, uint32_t counter) {
  char c[4];
  put_u32(c, counter);
  f.write(fmt::kOffChangeCounter, c, 4);
  char zero = 0;
  f.write(fmt::kOffGroupMark, &zero, 1);
}

}  // namespace

// ---- this process's journal file of each folder ----------------------------------
//
// One file per process and folder, created by the first group that writes
// there and reused by the next ones: a group's commit zeroes its header, so
// between groups it holds nothing to roll back. Removed when the process
// ends; a dead process's zeroed file is removed by the next scan.

struct JournalFile {
  File file;
  std::string path;
  bool named = false;  // renamed from .TMP to .JNL, the folder synced
  pid_t pid = 0;
};

class JournalFiles {
 public:
  ~JournalFiles() {
    for (auto& [folder, j] : open_)
      if (j->pid == ::getpid() && j->named) ::unlink(j->path.c_str());
  }
  JournalFile& get(const std::string& folder) {
    auto it = open_.find(folder);
    // A forked child's entry is the parent's file; a file whose name is gone
    // (the folder emptied or restored meanwhile) would hide its groups from
    // every recovery. Both are replaced by a new file.
    if (it != open_.end() && (it->second->pid != ::getpid() || !still_named(*it->second))) {
      open_.erase(it);
      it = open_.end();
    }
    if (it != open_.end()) return *it->second;
    auto j = std::make_unique<JournalFile>();
    j->path = folder + journal_name(new_group_id());
    j->path.replace(j->path.size() - 4, 4, ".TMP");  // named once it holds a durable group
    int fd = os().open(j->path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd < 0) throw TableError(j->path, "cannot create the journal");
    os().close(fd);
    j->file = File(j->path, false);
    j->file.wait_lock(fmt::kJournalOwner, 1, true);
    j->pid = ::getpid();
    return *open_.emplace(folder, std::move(j)).first->second;
  }
  static bool still_named(const JournalFile& j) {
    struct stat a, b;
    return os().fstat(j.file.fd(), &a) == 0 && ::stat(j.path.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
           a.st_dev == b.st_dev;
  }
  // Lets the file go with its contents, for the next open to roll back.
  void drop(const std::string& folder) { open_.erase(folder); }

 private:
  std::map<std::string, std::unique_ptr<JournalFile>> open_;
};

JournalFiles& journal_files() {
  static JournalFiles files;
  return files;
}

// ---- the journal of one live group ----------------------------------------------

class Journal final : public WriteHook {
 public:
  enum class Mode { Immediate, Capture, Apply };

  explicit Journal(std::string folder) : folder_(std::move(folder)), id_(new_group_id()) {}
  ~Journal() override { unhook(); }

  void add_table(Table::Impl& t) {
    uint32_t no = uint32_t(tables_.size());
    tables_.push_back(&t);
    add_file(t.dbf, no, kData, t.counter);
    for (auto& ix : t.indexes) add_file(ix->file(), no, kIndex, 0);
    if (t.memo) add_file(t.memo->file(), no, kMemo, 0);
    marked_.push_back(false);
  }

  bool intercept(const File& f, uint64_t off, const void* buf, size_t n) override {
    int fi = index_of(f);
    if (mode_ == Mode::Capture) {
      captured_.push_back({uint32_t(fi), off, std::string(static_cast<const char*>(buf), n)});
      return true;
    }
    if (mode_ == Mode::Apply) return false;
    // A write before the commit (a memo, a large cache written early): its
    // before-image is made durable first, and its table marked.
    note(uint32_t(fi), off, buf, n);
    mark_table(files_[fi].table);
    write_pending(true);
    return false;
  }

  void before_truncate(const File& f, uint64_t) override {
    throw TableError(f.path(), "a file cannot be cut inside a write group");
  }

  // ---- commit ----
  void capture(const std::function<void()>& write_backs) {
    mode_ = Mode::Capture;
    try {
      write_backs();
    } catch (...) {
      mode_ = Mode::Immediate;
      throw;
    }
    mode_ = Mode::Immediate;
  }
  bool has_writes() const { return !captured_.empty() || !images_.empty(); }

  void journal_captured() {
    for (auto& c : captured_) note(c.file, c.off, c.bytes.data(), c.bytes.size());
    for (auto& c : captured_) {  // the mark byte is written before the rest
      uint32_t data = first_file_[files_[c.file].table];
      static const char one = 1;
      note(data, fmt::kOffGroupMark, &one, 1);
    }
    write_pending(true);
  }

  void apply() {
    mode_ = Mode::Apply;
    std::vector<std::vector<const Captured*>> by_table(tables_.size());
    for (auto& c : captured_) by_table[files_[c.file].table].push_back(&c);
    for (size_t t = 0; t < tables_.size(); ++t) {
      if (by_table[t].empty()) continue;
      Table::Impl& tb = *tables_[t];
      bool latch = tb.mode == OpenMode::Shared;
      if (latch) tb.dbf.wait_lock(fmt::kLockUpdate, 1, true);
      try {
        if (!marked_[t]) {
          char one = 1;
          tb.dbf.write(fmt::kOffGroupMark, &one, 1);
          marked_[t] = true;
        }
        for (const Captured* c : by_table[t]) {
          files_[c->file].file->write(c->off, c->bytes.data(), c->bytes.size());
          files_[c->file].written = true;
        }
      } catch (...) {
        if (latch) tb.dbf.unlock(fmt::kLockUpdate, 1);
        throw;
      }
      if (latch) tb.dbf.unlock(fmt::kLockUpdate, 1);
    }
    sync_files(true);
    mode_ = Mode::Immediate;
  }

  // After the commit point the marks go. One that cannot be cleared is
  // cleared by the next process that meets it (no journal behind it).
  void clear_marks() {
    unhook();
    for (size_t t = 0; t < tables_.size(); ++t) {
      if (!marked_[t]) continue;
      char zero = 0;
      try {
        tables_[t]->dbf.write(fmt::kOffGroupMark, &zero, 1);
      } catch (const TableError&) {
      }
      tables_[t]->pager->poke(fmt::kOffGroupMark, &zero, 1);
    }
  }

  // Writes every before-image back and cuts the files to their lengths at
  // lock time; the tables' counters move past any value the group used.
  void undo() {
    mode_ = Mode::Apply;
    unhook();
    bool wrote = jf_ || std::any_of(files_.begin(), files_.end(), [](const JFile& f) { return f.written; });
    if (!wrote) return;  // nothing reached any file
    for (auto it = images_.rbegin(); it != images_.rend(); ++it)
      files_[it->file].file->write(it->off, it->bytes.data(), it->bytes.size());
    for (auto& f : files_)
      if (f.file->size() > f.length) f.file->truncate(f.length);
    for (size_t t = 0; t < tables_.size(); ++t) {
      if (!marked_[t] && !touched(uint32_t(t))) continue;
      const File& d = tables_[t]->dbf;
      set_counter_unmarked(d, std::max(header_counter(d), tables_[t]->group_base + 1) + 1);
    }
    sync_files(false);
    remove_file();
  }

  // Our lock on a journal that could not be undone goes: the next open or
  // lock anywhere rolls it back.
  void abandon() {
    unhook();
    if (jf_) journal_files().drop(folder_);
    jf_ = nullptr;
  }

 private:
  struct JFile {
    const File* file;
    uint32_t table;
    uint8_t kind;
    uint64_t length;
    uint32_t counter;
    std::map<uint64_t, uint64_t> covered;  // start -> end of journalled bytes
    bool written = false;
  };
  struct Captured {
    uint32_t file;
    uint64_t off;
    std::string bytes;
  };

  void add_file(const File& f, uint32_t table, uint8_t kind, uint32_t counter) {
    if (kind == kData) first_file_.push_back(uint32_t(files_.size()));
    files_.push_back({&f, table, kind, f.size(), counter, {}, false});
    f.set_hook(this);
  }

  // Every written file (or every file) reaches the disk, all flushes at once.
  void sync_files(bool written_only) {
    std::vector<int> fds;
    for (auto& f : files_)
      if (!written_only || f.written) fds.push_back(f.file->fd());
    if (!fds.empty() && os().fdatasync_many(fds.data(), fds.size()) != 0)
      files_[0].file->fail("fdatasync failed");
  }

  int index_of(const File& f) const {
    for (size_t i = 0; i < files_.size(); ++i)
      if (files_[i].file == &f) return int(i);
    throw TableError(f.path(), "internal: a file outside its write group");
  }

  bool touched(uint32_t table) const {
    for (auto& f : files_)
      if (f.table == table && (!f.covered.empty() || f.written)) return true;
    return false;
  }

  void unhook() {
    for (auto& f : files_) f.file->set_hook(nullptr);
  }

  // Journals the before-image of the bytes of [off, off+n) that the write
  // changes and that no earlier image covers; bytes beyond the file's
  // length at lock time need none (the length is cut back).
  void note(uint32_t fi, uint64_t off, const void* buf, size_t n) {
    JFile& jf = files_[fi];
    uint64_t end = std::min<uint64_t>(off + n, jf.length);
    if (off >= end) return;
    std::string disk(end - off, '\0');
    jf.file->read_exact(off, disk.data(), disk.size());
    const char* want = static_cast<const char*>(buf);
    uint64_t i = 0, len = end - off;
    while (i < len) {
      // Equal stretches are skipped a word at a time: most of a block is.
      while (i + 8 <= len && std::memcmp(disk.data() + i, want + i, 8) == 0) i += 8;
      if (i >= len) break;
      if (disk[i] == want[i]) {
        ++i;
        continue;
      }
      uint64_t a = i, b = i + 1, same = 0;
      for (uint64_t j = b; j < len && same <= kMergeGap; ++j) {
        if (disk[j] != want[j]) {
          b = j + 1;
          same = 0;
        } else {
          ++same;
        }
      }
      journal_uncovered(fi, off + a, off + b, disk.data() + a);
      i = b;
    }
  }

  void journal_uncovered(uint32_t fi, uint64_t a, uint64_t b, const char* before) {
    auto& cov = files_[fi].covered;
    uint64_t at = a;
    auto it = cov.upper_bound(a);
    if (it != cov.begin()) --it;
    for (; at < b; ) {
      while (it != cov.end() && it->second <= at) ++it;
      uint64_t stop = b;
      if (it != cov.end() && it->first <= at) {
        at = std::min(b, it->second);
        continue;
      }
      if (it != cov.end()) stop = std::min(b, it->first);
      add_image(fi, at, std::string(before + (at - a), stop - at));
      at = stop;
    }
    // Merge [a, b) into the covered set.
    uint64_t lo = a, hi = b;
    auto m = cov.upper_bound(a);
    if (m != cov.begin() && std::prev(m)->second >= a) --m;
    while (m != cov.end() && m->first <= hi) {
      lo = std::min(lo, m->first);
      hi = std::max(hi, m->second);
      m = cov.erase(m);
    }
    cov[lo] = hi;
  }

  void add_image(uint32_t fi, uint64_t off, std::string bytes) {
    std::string p(12, '\0');
    put_u32(&p[0], fi);
    put_u64(&p[4], off);
    p += bytes;
    append_record(pending_, id_, 'R', p);
    images_.push_back({fi, off, std::move(bytes)});
  }

  void mark_table(uint32_t t) {
    if (marked_[t]) return;
    marked_[t] = true;
    static const char one = 1;
    uint32_t data = first_file_[t];
    note(data, fmt::kOffGroupMark, &one, 1);
    write_pending(true);
    files_[data].file->write(fmt::kOffGroupMark, &one, 1);
  }

  // A new file is written under a name that no scan reads; it takes its
  // journal name once its header and first images are durable.
  void create_file() {
    jf_ = &journal_files().get(folder_);
    std::string head(kHeaderLen, '\0');
    std::memcpy(head.data(), fmt::kJournalMagic, 8);
    put_u32(&head[8], kVersion);
    put_u64(&head[12], id_);
    put_u32(&head[20], crc_of(head.data(), 20));
    for (size_t i = 0; i < files_.size(); ++i) {
      const JFile& f = files_[i];
      std::string p(21, '\0');
      put_u32(&p[0], uint32_t(i));
      put_u32(&p[4], f.table);
      p[8] = char(f.kind);
      put_u64(&p[9], f.length);
      put_u32(&p[17], f.counter);
      p += name_of(f.file->path());
      append_record(head, id_, 'F', p);
    }
    pending_.insert(0, head);
    jsize_ = 0;
  }

  void write_pending(bool sync) {
    if (pending_.empty() && jf_) return;
    if (!jf_) create_file();
    jf_->file.write(jsize_, pending_.data(), pending_.size());
    jsize_ += pending_.size();
    pending_.clear();
    if (!sync && jf_->named) return;
    jf_->file.sync_data();
    if (!jf_->named) {
      std::string name = jf_->path.substr(0, jf_->path.size() - 4) + ".JNL";
      if (os().rename(jf_->path.c_str(), name.c_str()) != 0) throw TableError(name, "cannot name the journal");
      jf_->path = name;
      jf_->named = true;
      sync_folder(folder_);
    }
  }

 public:
  // The commit point: the header zeroed. Not synced: should a power cut
  // bring it back, the tables' counters tell that the group committed, or
  // else nobody wrote them since and rolling it back leaves them whole.
  void remove_file() {
    if (!jf_) return;
    char zero[kHeaderLen] = {};
    jf_->file.write(0, zero, sizeof zero);
    jf_ = nullptr;
  }

 private:

  std::string folder_;
  uint64_t id_;
  std::vector<Table::Impl*> tables_;
  std::vector<JFile> files_;
  std::vector<uint32_t> first_file_;  // per table: its data file
  std::vector<bool> marked_;
  std::vector<Captured> captured_;
  std::vector<Image> images_;
  Mode mode_ = Mode::Immediate;
  std::string pending_;
  JournalFile* jf_ = nullptr;
  uint64_t jsize_ = 0;
};

// ---- WriteGroup -------------------------------------------------------------------

WriteGroup::WriteGroup() = default;

WriteGroup::~WriteGroup() {
  try {
    rollback();
  } catch (...) {
  }
}

bool WriteGroup::active() const { return journal_ != nullptr; }

bool WriteGroup::lock(const std::vector<Table*>& tables) {
  if (journal_) throw TableError(tables.empty() ? "" : tables[0]->path(), "write group already holds its tables");
  if (tables.empty()) return true;
  std::string folder = folder_of(tables[0]->path());
  for (Table* t : tables) {
    if (folder_of(t->path()) != folder) throw TableError(t->path(), "a write group's tables must share one folder");
    if (t->impl_->group) throw TableError(t->path(), "the table is in another write group");
  }
  std::vector<Table*> taken, locked_here;
  for (Table* t : tables) {
    if (std::find(taken.begin(), taken.end(), t) != taken.end()) continue;
    bool had = t->impl_->file_locked || t->impl_->mode == OpenMode::Exclusive;
    if (!had) {
      if (!t->lock_file()) {
        for (Table* u : locked_here) u->unlock();
        return false;
      }
      locked_here.push_back(t);
    }
    taken.push_back(t);
  }
  journal_ = std::make_unique<Journal>(folder);
  for (Table* t : taken) {
    Table::Impl& im = *t->impl_;
    im.flush_record();
    im.group = journal_.get();
    im.group_base = im.counter;
    journal_->add_table(im);
  }
  tables_ = std::move(taken);
  return true;
}

void WriteGroup::commit() {
  if (!journal_) return;
  Journal& j = *journal_;
  try {
    j.capture([&] {
      for (Table* t : tables_) {
        Table::Impl& im = *t->impl_;
        im.flush_record();
        ++im.latch_depth;  // nothing reaches the files here: no latch to take
        try {
          im.write_back();
        } catch (...) {
          --im.latch_depth;
          throw;
        }
        --im.latch_depth;
      }
    });
  } catch (...) {
    rollback();
    throw;
  }
  if (j.has_writes()) {
    try {
      j.journal_captured();
    } catch (...) {
      rollback();
      throw;
    }
    try {
      j.apply();
      j.remove_file();
    } catch (...) {
      fail_applied();
      throw;
    }
  }
  j.clear_marks();
  release();
}

void WriteGroup::rollback() {
  if (!journal_) return;
  try {
    journal_->undo();
  } catch (...) {
    fail_applied();
    throw;
  }
  for (Table* t : tables_) t->impl_->discard_changes();
  release();
}

// A failure while writing the tables: undo from memory; when that fails too
// the journal is left for the next open, and the tables refuse further use.
void WriteGroup::fail_applied() {
  bool undone = false;
  try {
    journal_->undo();
    undone = true;
    for (Table* t : tables_) t->impl_->discard_changes();
  } catch (...) {
  }
  if (!undone) {
    journal_->abandon();
    for (Table* t : tables_) t->impl_->broken = true;
  }
  release();
}

void WriteGroup::release() {
  for (Table* t : tables_) {
    Table::Impl& im = *t->impl_;
    im.group = nullptr;
    try {
      if (im.broken) {
        // No write-back: drop the locks as they are.
        for (uint32_t r : im.rec_locks) im.dbf.unlock(fmt::kLockRecord + r, 1);
        if (im.file_locked) im.dbf.unlock(fmt::kLockFile, 1);
        im.rec_locks.clear();
        im.file_locked = false;
      } else {
        t->unlock();
      }
    } catch (...) {
    }
  }
  tables_.clear();
  journal_.reset();
}

// ---- recovery ------------------------------------------------------------------------

namespace {

struct Claimed {
  std::string path;
  File file;
  Parsed journal;
};

// A journal that never got its name: its group died before writing any
// table. Removed when its owner is gone and it is old enough that no owner
// can be between creating and locking it.
void remove_litter(const std::string& path) {
  try {
    File f(path, false);
    struct stat st;
    if (os().fstat(f.fd(), &st) != 0 || ::time(nullptr) - st.st_mtime <= kLitterSeconds) return;
    if (f.try_lock(fmt::kJournalOwner, 1, true)) os().unlink(path.c_str());
  } catch (const TableError&) {
  }
}

std::optional<Claimed> claim(const std::string& path) {
  for (;;) {
    std::optional<File> f;
    try {
      f.emplace(path, false);
    } catch (const TableError&) {
      return std::nullopt;  // gone
    }
    if (!f->try_lock(fmt::kJournalRecovering, 1, true)) {
      // Someone is rolling it back: wait for them, then look again.
      f->wait_lock(fmt::kJournalRecovering, 1, false);
      f->unlock(fmt::kJournalRecovering, 1);
      continue;
    }
    if (!f->try_lock(fmt::kJournalOwner, 1, true)) return std::nullopt;  // a live group
    std::string bytes(f->size(), '\0');
    f->read_exact(0, bytes.data(), bytes.size());
    std::optional<Parsed> p = parse(bytes);
    if (!p) {
      // Zeroed by a group that committed: litter.
      os().unlink(path.c_str());
      return std::nullopt;
    }
    return Claimed{path, std::move(*f), std::move(*p)};
  }
}

// Open files of a folder, shared by the journals being rolled back.
class Files {
 public:
  explicit Files(std::string folder) : folder_(std::move(folder)) {}
  const File* get(const std::string& name) {
    auto it = open_.find(name);
    if (it != open_.end()) return it->second.get();
    std::string path = folder_ + name;
    if (::access(path.c_str(), F_OK) != 0) return open_.emplace(name, nullptr).first->second.get();
    return open_.emplace(name, std::make_unique<File>(path, false)).first->second.get();
  }
  void sync_all() {
    for (auto& [n, f] : open_)
      if (f) f->sync_data();
  }

 private:
  std::string folder_;
  std::map<std::string, std::unique_ptr<File>> open_;
};

bool committed(const Parsed& j, Files& files) {
  for (auto& f : j.files) {
    if (f.kind != kData) continue;
    const File* d = files.get(f.name);
    if (d && header_counter(*d) > f.counter + 1) return true;
  }
  return false;
}

void roll_back(const Parsed& j, Files& files) {
  std::map<uint32_t, std::vector<uint32_t>> by_table;  // table -> its files
  for (uint32_t i = 0; i < j.files.size(); ++i) by_table[j.files[i].table].push_back(i);
  for (auto& [table, members] : by_table) {
    bool any = false;
    for (auto& im : j.images) any = any || std::find(members.begin(), members.end(), im.file) != members.end();
    const FileEntry* data = nullptr;
    for (uint32_t i : members)
      if (j.files[i].kind == kData) data = &j.files[i];
    if (!data) continue;
    const File* d = files.get(data->name);
    if (!d) continue;
    bool longer = false;
    for (uint32_t i : members) {
      const File* f = files.get(j.files[i].name);
      longer = longer || (f && f->size() > j.files[i].length);
    }
    if (!any && !longer) continue;
    d->wait_lock(fmt::kLockUpdate, 1, true);
    try {
      uint32_t now = header_counter(*d);
      for (auto it = j.images.rbegin(); it != j.images.rend(); ++it) {
        if (std::find(members.begin(), members.end(), it->file) == members.end()) continue;
        if (const File* f = files.get(j.files[it->file].name)) f->write(it->off, it->bytes.data(), it->bytes.size());
      }
      for (uint32_t i : members) {
        const File* f = files.get(j.files[i].name);
        if (f && f->size() > j.files[i].length) f->truncate(j.files[i].length);
      }
      set_counter_unmarked(*d, std::max(now, data->counter + 1) + 1);
    } catch (...) {
      d->unlock(fmt::kLockUpdate, 1);
      throw;
    }
    d->unlock(fmt::kLockUpdate, 1);
  }
}

// Newest first among journals that share a table: the one that took the
// table at the higher counter came later.
size_t pick_newest(const std::vector<Claimed*>& left) {
  for (size_t a = 0; a < left.size(); ++a) {
    bool newest = true;
    for (size_t b = 0; b < left.size() && newest; ++b) {
      if (a == b) continue;
      for (auto& fa : left[a]->journal.files)
        for (auto& fb : left[b]->journal.files)
          if (fa.kind == kData && fb.kind == kData && fa.name == fb.name && fb.counter > fa.counter) newest = false;
    }
    if (newest) return a;
  }
  return 0;
}

void discard(Claimed& c) {
  char zero[kHeaderLen] = {};
  c.file.write(0, zero, sizeof zero);
  os().unlink(c.path.c_str());
}

}  // namespace

int recover_folder(const std::string& any_path) {
  std::string folder = folder_of(any_path);
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (is_journal_name(e->d_name, ".JNL")) names.push_back(e->d_name);
      if (is_journal_name(e->d_name, ".TMP")) remove_litter(folder + e->d_name);
    }
    ::closedir(d);
  }
  if (names.empty()) return 0;
  std::vector<Claimed> hot;
  for (auto& n : names)
    if (auto c = claim(folder + n)) hot.push_back(std::move(*c));
  if (hot.empty()) return 0;
  Files files(folder);
  std::vector<bool> keep(hot.size());
  for (size_t i = 0; i < hot.size(); ++i) keep[i] = !committed(hot[i].journal, files);
  std::vector<Claimed*> left;
  for (auto& c : hot) left.push_back(&c);
  int rolled = 0;
  while (!left.empty()) {
    size_t k = pick_newest(left);
    Claimed* c = left[k];
    left.erase(left.begin() + long(k));
    if (keep[size_t(c - hot.data())]) {
      roll_back(c->journal, files);
      ++rolled;
    }
  }
  files.sync_all();
  for (auto& c : hot) discard(c);
  return rolled;
}

}  // namespace vek::table
