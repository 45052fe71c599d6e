// The write group's journal: a redo journal, with a rollback journal for
// the groups that write before their commit.
//
// Redo groups (every group whose writes all wait for its commit):
//   LOCKED      every table's file lock is held (or the table is exclusive);
//               changes live only in the engine's caches. Nothing on disk
//               differs from before the group. A crash loses the changes,
//               which is a rollback.
//   CAPTURED    commit() has run each table's write-back with the files'
//               hook catching the writes in memory: the exact bytes the
//               group will write are known, none written.
//   MARKED      the header mark byte of each table the group writes set to
//               1 (not flushed): whoever meets it while we are gone looks
//               for the journal before reading on. A mark with no
//               committed journal behind it is cleared by the next open.
//   COMMITTED   the journal file holds the header (state kJnlRedo), the
//               file records (each table's change counter at lock time), a
//               'W' record of every changed stretch with its new bytes, and
//               the 'E' end record; one flush wait made it durable (with
//               the tables the group builds on that a write outside any
//               group left perhaps unflushed: mark 3). The first
//               group of a file also names it and syncs the folder. A crash
//               from here on leaves a group that recovery rolls forward.
//   APPLYING    each table in turn, under its update latch: the captured
//               writes, then its mark set to 2 (written, not flushed:
//               kMarkUnflushed), with its header when that changed; then
//               its file lock and latch released in one call. A table
//               written and released is not written again, not even when
//               a later table's write is tried once more (ERROR).
//   DONE        the written files held for the next flush (file.h), the
//               locks of any table without writes released. Nothing is
//               flushed: the posting is durable through its journal. The
//               next groups of the process write the other files of its
//               ring; the group that comes round to this file again first
//               flushes every held file, so a journal file is written over
//               only once the group it holds is on the disk.
//   ERROR       a write failed while APPLYING: it is tried once more (the
//               writes can be repeated); if that fails too, the journal is
//               left hot (our lock on it released), commit() returns (the
//               group is committed), and the tables refuse use until the
//               group is rolled forward: each one's next use tries that,
//               and so does the next open.
// Whoever writes a table whose mark is 2 outside a redo group (a write
// without a group, a rollback-journal group) flushes its files first: a
// redo group is thus on the disk once anyone but a redo group of a journal
// wrote its tables after it.
//
// Rolling forward at recovery, table by table. Each redo group wrote each
// of its tables' change counter as its value at lock time plus one. The
// hot journals' committed groups on a table, ordered by that counter, end
// in a run of consecutive counters: those are replayed in order. A group
// before a gap is on the disk (whoever wrote in the gap flushed the table
// or wrote it after a flush), and so is the whole run when the table's
// counter on the disk is past the run's: such groups are skipped, never
// written over later bytes. After replaying, the files are synced and the
// marks cleared. A redo journal without its end record committed nothing
// and wrote no table: it is dropped. The table's counter on the disk is never
// short of the run's first group's counter at lock time (the bytes before
// that group are on the disk, or the run would reach further back): a table
// that is short is an older file put in place of the one the groups wrote
// (a copy brought back by hand), and is left as it is.
//
// Rollback groups (a memo or an early cache write reaches a file before the
// commit): their states are
//   JOURNALLED  the before-image of every byte the writes change (and each
//               file's length) in the journal file (state kJnlApplying),
//               flushed in one wait with the group's own table files and
//               the files held for earlier redo groups; the name in the
//               folder (folder fsynced once).
//   APPLYING    each table in turn, under its update latch: the header mark
//               byte set, then the captured writes. A crash here leaves a
//               hot journal; the next open, movement or lock rolls it back.
//   APPLIED     every written file fdatasynced.
//   DONE        the journal's header zeroed and synced (the commit point),
//               the marks cleared, the locks released.
//   ERROR       a write failed while APPLYING: the group is undone from
//               memory as a recovery would (below); if that fails too, the
//               journal is left hot (our lock on it released) and the
//               tables refuse further use.
//
// Deciding at recovery whether a hot rollback journal's group had
// committed: the group writes each table's change counter as exactly its
// value at lock time plus one. A table whose counter is now higher was
// written by someone after the group released it, so the group had
// committed (its zeroing was lost); such a journal is discarded. Otherwise
// it is undone, after the redo groups are replayed (it came after them).
//
// Undoing (a recovery, or a failed commit) runs in three steps, each made
// durable before the next, so that one killed at any write is simply done
// again by the next open:
//   RESTORE     every before-image of every table written back and each
//               file cut to its length, the group's mark byte kept set
//               (whoever meets it waits for the recovery), files synced.
//   UNDONE      the journal's state set to kJnlUndone and synced: from here
//               a later recovery only finishes the next step.
//   RELEASED    each table whose counter is not past the group's gets a
//               counter past it and its mark cleared in one header write;
//               synced; the journal discarded. A table whose counter is past
//               the group's was released already (and perhaps written since).
// Journals that share a table are undone newest first (the higher counter
// at lock time).
//
// Trust: a journal names only bare file names of its own folder. One whose
// header or names fail their crc, that names anything else, or whose named
// file is missing, not a plain file, or reached through a link, is refused:
// left in place, nothing opened from it, and the open that met it fails
// naming the journal (TableError) until someone looks at it.
//
// File layout (format.h): a header (magic, version, group id, state, length
// and number of the file records, crc32 of both), the 'F' file records, then
// 'R' before-images (rollback) or 'W' new bytes and an 'E' end (redo), each
// record with its own crc32 over the group id too. Reading stops at the
// first record that fails its check: it was never flushed.
#include "platform/table/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/table/format.h"
#include "platform/table/impl.h"
#include "platform/table/os.h"

namespace vek::table {

uint32_t fmt::crc32c_portable(uint32_t crc, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0x82F63B78u : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  while (n--) crc = table[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

namespace {

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t crc32c_sse(uint32_t crc, const unsigned char* p, size_t n) {
  uint64_t c = ~crc;
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    c = __builtin_ia32_crc32di(c, v);
  }
  uint32_t c32 = uint32_t(c);
  while (n--) c32 = __builtin_ia32_crc32qi(c32, *p++);
  return ~c32;
}
#endif

}  // namespace

uint32_t fmt::crc32c(uint32_t crc, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
#if defined(__x86_64__)
  static const bool sse = __builtin_cpu_supports("sse4.2");
  if (sse) return crc32c_sse(crc, p, n);
#endif
  return crc32c_portable(crc, p, n);
}

namespace {

constexpr size_t kHeaderLen = fmt::kJnlHeaderLen;
constexpr uint64_t kMergeGap = 16;  // unchanged bytes kept inside one before-image
constexpr int kLitterSeconds = 60;   // an unreadable journal this old was abandoned

enum Kind : uint8_t { kData = 0, kIndex = 1, kMemo = 2 };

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

uint64_t new_group_id() { return unique_id(); }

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
  if (fd < 0) throw TableError(folder, "no se puede abrir la carpeta para asegurarla (" + cause_of(errno) + ")");
  int rc = os().fsync(fd);
  int err = errno;
  os().close(fd);
  if (rc != 0) throw TableError(folder, "no se pudo asegurar la carpeta en el disco (" + cause_of(err) + ")");
}

// A record's check covers the group's id as well: records a longer earlier
// group left further on in a reused journal file fail it. A redo group's
// 'W' and 'E' records, most of what a group writes, take CRC-32C (the
// processor's own instruction); the other records zlib's crc32, as before.
uint32_t record_crc(uint64_t id, const char* rec, size_t n) {
  char b[8];
  put_u64(b, id);
  if (n > 0 && (rec[0] == 'W' || rec[0] == 'E')) return fmt::crc32c(fmt::crc32c(0, b, 8), rec, n);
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

// An image record ('R' or 'W'), made in place at the end of `out`: file
// number, offset, the bytes.
void append_image(std::string& out, uint64_t id, char type, uint32_t file, uint64_t off, const char* bytes, size_t n) {
  const size_t at = out.size();
  out.resize(at + 17 + n + 4);
  char* r = &out[at];
  r[0] = type;
  put_u32(r + 1, uint32_t(12 + n));
  put_u32(r + 5, file);
  put_u64(r + 9, off);
  std::memcpy(r + 17, bytes, n);
  put_u32(r + 17 + n, record_crc(id, r, 17 + n));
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
  uint32_t state = fmt::kJnlApplying;
  std::string names;  // the file records as stored, which the header's crc covers
  std::vector<FileEntry> files;
  std::vector<Image> images;  // 'R' before-images, or 'W' new bytes (redo)
  bool ended = false;         // redo: the end record counted every 'W'
};

// The header of a group: magic, version, id, state, the file records' length
// and number, and the crc32 of all of that and of the file records.
std::string encode_header(uint64_t id, uint32_t state, const std::string& names, uint32_t files) {
  std::string h(kHeaderLen, '\0');
  std::memcpy(h.data(), fmt::kJournalMagic, 8);
  put_u32(&h[fmt::kJnlOffVersion], fmt::kJournalVersion);
  put_u64(&h[fmt::kJnlOffId], id);
  put_u32(&h[fmt::kJnlOffState], state);
  put_u32(&h[fmt::kJnlOffNamesLen], uint32_t(names.size()));
  put_u32(&h[fmt::kJnlOffFiles], files);
  uint32_t crc = uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(h.data()), uInt(fmt::kJnlOffCrc)));
  crc = uint32_t(::crc32(crc, reinterpret_cast<const Bytef*>(names.data()), uInt(names.size())));
  put_u32(&h[fmt::kJnlOffCrc], crc);
  return h;
}

// A name a journal may hold: a file of its own folder, named bare.
bool bare_name(const std::string& n) {
  return !n.empty() && n.size() <= 255 && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\\') == std::string::npos && n.find('\0') == std::string::npos;
}

bool all_zero(const std::string& bytes, size_t n) {
  for (size_t i = 0; i < n && i < bytes.size(); ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// What a journal file holds: nothing (zeroed header), a group, or something
// that cannot be trusted (`why` says what).
struct Reading {
  enum Kind { Empty, Group, Refused } kind = Empty;
  Parsed group;
  std::string why;
};

Reading parse(const std::string& bytes) {
  Reading r;
  if (all_zero(bytes, kHeaderLen)) return r;
  r.kind = Reading::Refused;
  if (bytes.size() < kHeaderLen || std::memcmp(bytes.data(), fmt::kJournalMagic, 8) != 0) {
    r.why = "no es un diario de escritura";
    return r;
  }
  if (get_u32(bytes.data() + fmt::kJnlOffVersion) != fmt::kJournalVersion) {
    r.why = "diario de una versión que este programa no conoce";
    return r;
  }
  const size_t names_len = get_u32(bytes.data() + fmt::kJnlOffNamesLen);
  const uint32_t files = get_u32(bytes.data() + fmt::kJnlOffFiles);
  Parsed& p = r.group;
  p.id = get_u64(bytes.data() + fmt::kJnlOffId);
  p.state = get_u32(bytes.data() + fmt::kJnlOffState);
  if (names_len > bytes.size() - kHeaderLen ||
      encode_header(p.id, p.state, bytes.substr(kHeaderLen, names_len), files) != bytes.substr(0, kHeaderLen) ||
      (p.state != fmt::kJnlApplying && p.state != fmt::kJnlUndone && p.state != fmt::kJnlRedo)) {
    r.why = "la cabecera o los nombres del diario no pasan su control";
    return r;
  }
  p.names = bytes.substr(kHeaderLen, names_len);
  // The file records, all of them whole.
  size_t at = kHeaderLen, end = kHeaderLen + names_len;
  while (at < end) {
    if (end - at < 9) break;
    uint32_t len = get_u32(&bytes[at + 1]);
    if (bytes[at] != 'F' || len < fmt::kJnlFileFixed || len > end - at - 9 ||
        get_u32(&bytes[at + 5 + len]) != record_crc(p.id, &bytes[at], 5 + len))
      break;
    const char* q = &bytes[at + 5];
    FileEntry f;
    if (get_u32(q) != p.files.size()) break;
    f.table = get_u32(q + 4);
    f.kind = uint8_t(q[8]);
    f.length = get_u64(q + 9);
    f.counter = get_u32(q + 17);
    f.name.assign(q + fmt::kJnlFileFixed, len - fmt::kJnlFileFixed);
    if (!bare_name(f.name)) {
      r.why = "nombra un archivo fuera de su carpeta";
      return r;
    }
    if (f.kind > kMemo) break;
    p.files.push_back(std::move(f));
    at += 9 + len;
  }
  if (at != end || p.files.size() != files) {
    r.why = "la lista de archivos del diario está dañada";
    return r;
  }
  // Every table has its data file.
  std::map<uint32_t, int> data_files;
  for (auto& f : p.files)
    if (f.kind == kData) ++data_files[f.table];
  for (auto& f : p.files)
    if (data_files[f.table] != 1) {
      r.why = "la lista de archivos del diario está dañada";
      return r;
    }
  // The images, up to the first that was never made durable.
  const char image = p.state == fmt::kJnlRedo ? 'W' : 'R';
  while (at + 9 <= bytes.size()) {
    uint32_t len = get_u32(&bytes[at + 1]);
    if (len > bytes.size() - at - 9) break;
    if (get_u32(&bytes[at + 5 + len]) != record_crc(p.id, &bytes[at], 5 + len)) break;
    const char* q = &bytes[at + 5];
    if (image == 'W' && bytes[at] == 'E' && len == 4) {
      p.ended = get_u32(q) == p.images.size();
      break;
    }
    if (bytes[at] != image || len < 12) break;
    uint32_t no = get_u32(q);
    if (no >= p.files.size()) break;
    p.images.push_back({no, get_u64(q + 4), std::string(q + 12, len - 12)});
    at += 9 + len;
  }
  r.kind = Reading::Group;
  return r;
}

uint32_t header_counter(const File& f) {
  char h[fmt::kHeaderSize];
  if (f.read_some(0, h, sizeof h) < sizeof h) return 0;
  return get_u32(h + fmt::kOffChangeCounter);
}

// Gives a table a counter past the group's and clears its mark, in one
// write of the header (so no reader sees the one without the other). A
// table whose counter is already past the group's was released before.
void release_table(const File& f, uint32_t group_counter) {
  char h[fmt::kHeaderSize];
  f.read_exact(0, h, sizeof h);
  uint32_t now = get_u32(h + fmt::kOffChangeCounter);
  if (now > group_counter + 1 && h[fmt::kOffGroupMark] == 0) return;
  put_u32(h + fmt::kOffChangeCounter, std::max(now, group_counter + 1) + 1);
  h[fmt::kOffGroupMark] = 0;
  f.write(0, h, sizeof h);
}

// Writes a before-image back with the group's mark byte left set: until the
// group is released nobody may take the table for whole.
void restore_image(const File& f, bool data_file, uint64_t off, std::string bytes) {
  if (data_file && off <= fmt::kOffGroupMark && fmt::kOffGroupMark < off + bytes.size())
    bytes[fmt::kOffGroupMark - off] = 1;
  f.write(off, bytes.data(), bytes.size());
}

}  // namespace

// ---- this process's journal files of each folder ---------------------------------
//
// A ring of files per process and folder, created by the first groups that
// write there and taken in turn by the next ones. A rollback group leaves
// its file zeroed. A redo group leaves its group in it until the files it
// wrote are flushed: its own flush wait covers only its journal, and the
// tables wait until the ring comes round to a file whose group may not be
// on the disk yet, when every held file is flushed at once (or a
// checkpoint, a close, the process's end comes first). So no group writes
// over a group whose tables a power cut could still lose, and the tables
// are flushed once every kRing groups rather than at every one. Removed
// when the process ends, after the held files are flushed; a dead
// process's files are rolled forward or removed by the next scan.

struct JournalFile {
  File file;
  std::string path;
  bool named = false;  // renamed from .TMP to .JNL, the folder synced
  pid_t pid = 0;
  bool live = false;   // holds a redo group whose files may not be flushed
  bool holds = false;  // its header names a group (not zeroed)
  dev_t dev = 0;       // the file's identity, to tell it is still under its name
  ino_t ino = 0;
};

class JournalFiles {
 public:
  ~JournalFiles() {
    // The groups' files reach the disk first; when they cannot, the
    // journals stay for the next open to roll forward.
    if (!flush_unflushed()) return;
    for (auto& [folder, p] : pairs_)
      for (auto& j : p.files)
        if (j && j->pid == this_process() && j->named) ::unlink(j->path.c_str());
  }
  // The file the next group of the folder writes: the next in turn whose
  // group's files were flushed (or that holds none); when every file's may
  // not be, the next in turn, and its writer flushes them all first.
  JournalFile& next(const std::string& folder) {
    Pair& p = pairs_[folder];
    const pid_t me = this_process();
    for (auto& f : p.files)
      if (f && f->pid != me) f.reset();  // a forked child's entry is the parent's file
    int t = (p.turn + 1) % kRing;
    for (int k = 0; k < kRing; ++k) {
      const int u = (p.turn + 1 + k) % kRing;
      if (!p.files[u] || !p.files[u]->live) {
        t = u;
        break;
      }
    }
    // A file whose name is gone (the folder emptied or restored meanwhile)
    // would hide its groups from every recovery: a new one is made.
    if (p.files[t] && !still_named(*p.files[t])) p.files[t].reset();
    if (!p.files[t]) p.files[t] = make(folder);
    p.turn = t;
    return *p.files[t];
  }
  // The held files were flushed: no journal file is needed for them.
  void flushed() {
    for (auto& [folder, p] : pairs_)
      for (auto& j : p.files)
        if (j) j->live = false;
  }
  static std::unique_ptr<JournalFile> make(const std::string& folder) {
    auto j = std::make_unique<JournalFile>();
    j->path = folder + journal_name(new_group_id());
    j->path.replace(j->path.size() - 4, 4, ".TMP");  // named once it holds a durable group
    int fd = os().open(j->path.c_str(), O_RDWR | O_CREAT | O_EXCL, kCreateMode);
    if (fd < 0) throw TableError(j->path, "no se puede crear el diario de escritura (" + cause_of(errno) + ")");
    ::fchmod(fd, kCreateMode);  // any workstation of the group may have to undo it
    os().close(fd);
    j->file = File(j->path, false);
    j->file.wait_lock(fmt::kJournalOwner, 1, true);
    j->pid = this_process();
    struct stat st;
    if (os().fstat(j->file.fd(), &st) != 0) j->file.fail("no se puede leer su estado");
    j->dev = st.st_dev;
    j->ino = st.st_ino;
    return j;
  }
  static bool still_named(const JournalFile& j) {
    struct stat st;
    return ::stat(j.path.c_str(), &st) == 0 && st.st_ino == j.ino && st.st_dev == j.dev;
  }
  // A checkpoint: the held files flushed, then every journal file that
  // holds a group zeroed and flushed. Nothing to do costs nothing.
  void checkpoint() {
    if (!flush_unflushed()) throw TableError("", "no se pudo asegurar en el disco (" + cause_of(errno) + ")");
    std::vector<int> fds;
    for (auto& [folder, p] : pairs_)
      for (auto& j : p.files)
        if (j && j->pid == this_process() && j->named && j->holds) {
          char zero[kHeaderLen] = {};
          j->file.write(0, zero, sizeof zero);
          j->live = j->holds = false;
          fds.push_back(j->file.fd());
        }
    if (!fds.empty() && os().fdatasync_many(fds.data(), fds.size()) != 0)
      throw TableError("", "no se pudo asegurar el diario en el disco (" + cause_of(errno) + ")");
    // A folder removed meanwhile (a repair's work folder): its emptied
    // files are let go, or the process would hold them for its whole life.
    for (auto it = pairs_.begin(); it != pairs_.end();) {
      struct stat st;
      const bool gone = ::stat(it->first.empty() ? "." : it->first.c_str(), &st) != 0 && errno == ENOENT;
      bool empty = true;
      for (auto& j : it->second.files)
        if (j && j->pid == this_process() && (j->holds || j->live)) empty = false;
      if (gone && empty)
        it = pairs_.erase(it);
      else
        ++it;
    }
  }
  // Lets the files go with their contents, for the next open to recover.
  void drop(const std::string& folder) { pairs_.erase(folder); }

 private:
  static constexpr int kRing = 16;
  struct Pair {
    std::unique_ptr<JournalFile> files[kRing];
    int turn = kRing - 1;
  };
  std::map<std::string, Pair> pairs_;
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

  // Each file's length is the one its cache knows when the cache holds no
  // change (the lock just refreshed it, and nobody else writes under it);
  // asked of the system otherwise.
  void add_table(Table::Impl& t) {
    uint32_t no = uint32_t(tables_.size());
    tables_.push_back(&t);
    add_file(t.dbf, no, kData, t.counter, t.pager->dirty() ? t.dbf.size() : t.pager->size());
    for (auto& ix : t.indexes) add_file(ix->file(), no, kIndex, 0, ix->dirty() ? ix->file().size() : ix->cached_length());
    if (t.memo) add_file(t.memo->file(), no, kMemo, 0, t.memo->file().size());
    marked_.push_back(false);
    applied_.push_back(false);
  }

  bool intercept(const File& f, uint64_t off, const void* buf, size_t n, const void* before) override {
    int fi = index_of(f);
    if (mode_ == Mode::Capture) {
      captured_.push_back({uint32_t(fi), off, std::string(static_cast<const char*>(buf), n),
                           before ? std::string(static_cast<const char*>(before), n) : std::string()});
      return true;
    }
    if (mode_ == Mode::Apply) return false;
    // A write before the commit (a memo, a large cache written early): its
    // before-image is made durable first, and its table marked. Its file is
    // flushed with the others before the commit point.
    early_ = true;
    note(uint32_t(fi), off, buf, n, static_cast<const char*>(before));
    files_[fi].written = true;
    mark_table(files_[fi].table);
    write_pending(true);
    return false;
  }

  void before_truncate(const File& f, uint64_t) override {
    throw TableError(f.path(), "no se puede acortar un archivo dentro de un grupo de escrituras");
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
  bool has_writes() const {
    return !captured_.empty() || !images_.empty() ||
           std::any_of(files_.begin(), files_.end(), [](const JFile& f) { return f.written; });
  }

  void journal_captured() {
    for (auto& c : captured_) changed_span(c);
    for (auto& c : captured_)
      note(c.file, c.off, c.bytes.data(), c.bytes.size(), c.before.empty() ? nullptr : c.before.data());
    for (auto& c : captured_) {  // the mark byte is written before the rest
      uint32_t data = first_file_[files_[c.file].table];
      static const char one = 1;
      note(data, fmt::kOffGroupMark, &one, 1);
    }
    write_pending(true);
  }

  // A group none of whose writes went out before the commit is a redo
  // group (journal.cpp's header).
  bool redo() const { return !early_; }

  // COMMITTED: the new bytes of every changed stretch and the end record,
  // flushed in one wait.
  void journal_redo() {
    redo_ = true;
    struct Stretch {
      const Captured* c;
      size_t a, b;
    };
    std::vector<Stretch> stretches;
    for (auto& c : captured_) {
      changed_span(c);
      each_change(c, [&](size_t a, size_t b) { stretches.push_back({&c, a, b}); });
    }
    if (stretches.empty()) return;
    // The header and names first, so the records are made where they are
    // written from.
    if (!jf_) create_file();
    for (const Stretch& s : stretches)
      append_image(pending_, id_, 'W', s.c->file, s.c->off + s.a, s.c->bytes.data() + s.a, s.b - s.a);
    std::string e(4, '\0');
    put_u32(&e[0], uint32_t(stretches.size()));
    append_record(pending_, id_, 'E', e);
    // The marks go first: once the journal is written, whoever meets a
    // table of the group knows to complete it before anything else. A
    // mark whose journal never got its end is cleared by the next open.
    mode_ = Mode::Apply;
    try {
      for (auto& c : captured_) {
        uint32_t t = files_[c.file].table;
        if (marked_[t] || c.span_end <= c.span_begin) continue;
        static const char one = 1;
        marked_[t] = true;
        tables_[t]->dbf.write(fmt::kOffGroupMark, &one, 1);
      }
    } catch (...) {
      mode_ = Mode::Immediate;
      throw;
    }
    mode_ = Mode::Immediate;
    write_pending(true);
  }
  bool journalled() const { return jf_ != nullptr; }

  // DONE: the marks say "written, not flushed", the written files are held
  // for the next flush, and the journal file keeps the group until then.
  void finish_redo() {
    unhook();
    for (size_t t = 0; t < tables_.size(); ++t) {
      if (!marked_[t]) continue;
      const char two = fmt::kMarkUnflushed;  // on the file already: apply()
      tables_[t]->pager->poke(fmt::kOffGroupMark, &two, 1);
      tables_[t]->mark_unflushed = true;
      tables_[t]->redo_written = true;
      marked_[t] = false;  // nothing for clear_marks() to do
    }
    for (auto& f : files_)
      if (f.written) hold_unflushed(f.file->fd());
    jf_->live = true;
    jf_ = nullptr;
  }

  // A redo group's tables could not be written: the journal, which holds
  // the group, is let go for the next open to roll forward.
  void abandon_committed() { abandon(); }

  void apply() {
    mode_ = Mode::Apply;
    std::vector<std::vector<const Captured*>> by_table(tables_.size());
    for (auto& c : captured_) by_table[files_[c.file].table].push_back(&c);
    for (size_t t = 0; t < tables_.size(); ++t) {
      if (by_table[t].empty() || applied_[t]) continue;
      Table::Impl& tb = *tables_[t];
      bool latch = tb.mode == OpenMode::Shared;
      if (latch) tb.dbf.wait_lock(fmt::kLockUpdate, 1, true);
      try {
        // Noted before each write: one that fails half way has written.
        if (!marked_[t]) {
          char one = 1;
          marked_[t] = true;
          tb.dbf.write(fmt::kOffGroupMark, &one, 1);
        }
        // A redo group's data header goes last and carries the mark that
        // says the table is written (2), sparing a write of its own; until
        // then the mark says a group is under way (1).
        const Captured* header = nullptr;
        for (const Captured* c : by_table[t]) {
          files_[c->file].written = true;
          if (redo_ && !header && c->file == first_file_[t] && c->off == 0 && c->bytes.size() > fmt::kOffGroupMark) {
            header = c;
            continue;
          }
          if (c->span_end > c->span_begin)
            files_[c->file].file->write(c->off + c->span_begin, c->bytes.data() + c->span_begin,
                                        c->span_end - c->span_begin);
        }
        if (header) {
          const size_t a = std::min<size_t>(header->span_begin, fmt::kOffGroupMark);
          const size_t b = std::max<size_t>(header->span_end, fmt::kOffGroupMark + 1);
          std::string bytes = header->bytes.substr(a, b - a);
          bytes[fmt::kOffGroupMark - a] = fmt::kMarkUnflushed;
          tb.dbf.write(a, bytes.data(), bytes.size());
        } else if (redo_) {
          const char two = fmt::kMarkUnflushed;
          tb.dbf.write(fmt::kOffGroupMark, &two, 1);
        }
      } catch (...) {
        if (latch) tb.dbf.unlock(fmt::kLockUpdate, 1);
        throw;
      }
      applied_[t] = true;
      // A redo group is done with a table once it is written: its file
      // lock goes with the latch, in one call (the two are neighbours).
      // The locks of a rollback group stay until its commit point.
      if (latch && redo_ && tb.file_locked && tb.rec_locks.empty()) {
        tb.dbf.unlock(fmt::kLockFile, 2);
        tb.file_locked = false;
      } else if (latch) {
        tb.dbf.unlock(fmt::kLockUpdate, 1);
      }
    }
    if (!redo_) sync_files(true);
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

  // Undoes the group from memory as a recovery would (RESTORE, UNDONE,
  // RELEASED, journal.cpp's header), each table under its update latch.
  void undo() {
    mode_ = Mode::Apply;
    unhook();
    const bool tables_touched = std::any_of(marked_.begin(), marked_.end(), [](bool m) { return m; }) ||
                                std::any_of(files_.begin(), files_.end(), [](const JFile& f) { return f.written; });
    if (!tables_touched) {
      // Only the journal was written: it is let go. Should its zeroing
      // fail (a full disk), the next group of this process writes over it,
      // and a recovery finds the tables' counters moved past it or
      // writes back images of bytes nobody changed.
      try {
        remove_file();
      } catch (const TableError&) {
        jf_ = nullptr;
      }
      return;
    }
    for (size_t t = 0; t < tables_.size(); ++t) {
      Latched latch(*tables_[t]);
      for (auto it = images_.rbegin(); it != images_.rend(); ++it) {
        const JFile& f = files_[it->file];
        if (f.table == t) restore_image(*f.file, f.kind == kData, it->off, it->bytes);
      }
      for (auto& f : files_)
        if (f.table == t && f.file->size() > f.length) f.file->truncate(f.length);
    }
    sync_files(false);
    if (jf_) {
      std::string h = encode_header(id_, fmt::kJnlUndone, names_, uint32_t(files_.size()));
      jf_->file.write(0, h.data(), h.size());
      jf_->file.sync_data();
    }
    for (size_t t = 0; t < tables_.size(); ++t) {
      if (!marked_[t] && !touched(uint32_t(t))) continue;
      Latched latch(*tables_[t]);
      release_table(tables_[t]->dbf, tables_[t]->group_base);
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
  // A shared table's update latch, for as long as this lives.
  class Latched {
   public:
    explicit Latched(Table::Impl& t) : f_(t.mode == OpenMode::Shared ? &t.dbf : nullptr) {
      if (f_) f_->wait_lock(fmt::kLockUpdate, 1, true);
    }
    ~Latched() {
      if (f_) try {
          f_->unlock(fmt::kLockUpdate, 1);
        } catch (...) {
        }
    }

   private:
    const File* f_;
  };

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
    std::string before;  // the file's bytes there, when the cache had them; else empty
    size_t span_begin = 0, span_end = 0;  // the part that goes out (changed_span)
  };

  // Only the stretch from the first byte that differs from what the file
  // holds to the last goes out: one write, as short as it can be (all of
  // it when the file's bytes are not known).
  static void changed_span(Captured& c) {
    const size_t n = c.bytes.size();
    c.span_begin = 0;
    c.span_end = n;
    if (c.before.size() != n) return;
    const char* now = c.bytes.data();
    const char* was = c.before.data();
    size_t a = 0, b = n;
    while (a + 8 <= n && std::memcmp(now + a, was + a, 8) == 0) a += 8;
    while (a < n && now[a] == was[a]) ++a;
    if (a == n) {
      c.span_begin = c.span_end = 0;
      return;
    }
    while (b - a >= 8 && std::memcmp(now + b - 8, was + b - 8, 8) == 0) b -= 8;
    while (now[b - 1] == was[b - 1]) --b;
    c.span_begin = a;
    c.span_end = b;
  }

  // The changed stretches of a write's span, for its redo records: a run of
  // unchanged bytes long enough to outweigh a record of its own splits it
  // (an index's header changes a few bytes at the start of each of its two
  // halves). Compared a word at a time; a word that differs goes out whole,
  // which only rewrites bytes with what they hold.
  template <class Fn>
  static void each_change(const Captured& c, Fn&& emit) {
    const size_t a = c.span_begin, b = c.span_end;
    if (b <= a) return;
    if (c.before.size() != c.bytes.size()) return emit(a, b);
    constexpr size_t kWord = 8, kGap = 64;
    const char* now = c.bytes.data();
    const char* was = c.before.data();
    auto same = [&](size_t i) { return i + kWord <= b && std::memcmp(now + i, was + i, kWord) == 0; };
    size_t from = a, i = a;
    while (i < b) {
      if (!same(i)) {
        i += kWord;
        continue;
      }
      size_t k = i;
      while (same(k)) k += kWord;
      if (k - i >= kGap) {  // the span ends on a change: k < b
        emit(from, i);
        from = k;
      }
      i = k;
    }
    emit(from, b);
  }

  void add_file(const File& f, uint32_t table, uint8_t kind, uint32_t counter, uint64_t length) {
    if (kind == kData) first_file_.push_back(uint32_t(files_.size()));
    files_.push_back({&f, table, kind, length, counter, {}, false});
    f.set_hook(this);
  }

  // Every written file (or every file) reaches the disk, all flushes at once.
  void sync_files(bool written_only) {
    std::vector<int> fds;
    for (auto& f : files_)
      if (!written_only || f.written) fds.push_back(f.file->fd());
    if (!fds.empty() && os().fdatasync_many(fds.data(), fds.size()) != 0)
      files_[0].file->fail("no se pudo asegurar en el disco");
  }

  int index_of(const File& f) const {
    for (size_t i = 0; i < files_.size(); ++i)
      if (files_[i].file == &f) return int(i);
    throw TableError(f.path(), "interno: un archivo fuera de su grupo de escrituras");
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
  // `before`, when given, holds the file's bytes there (the cache's clean
  // copy) and spares reading them back.
  void note(uint32_t fi, uint64_t off, const void* buf, size_t n, const char* before = nullptr) {
    JFile& jf = files_[fi];
    uint64_t end = std::min<uint64_t>(off + n, jf.length);
    if (off >= end) return;
    std::string disk;
    if (before) {
      disk.assign(before, end - off);
    } else {
      disk.resize(end - off);
      jf.file->read_exact(off, disk.data(), disk.size());
    }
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
    append_image(pending_, id_, 'R', fi, off, bytes.data(), bytes.size());
    images_.push_back({fi, off, std::move(bytes)});
  }

  void mark_table(uint32_t t) {
    if (marked_[t]) return;
    static const char one = 1;
    uint32_t data = first_file_[t];
    note(data, fmt::kOffGroupMark, &one, 1);
    write_pending(true);
    marked_[t] = true;
    files_[data].file->write(fmt::kOffGroupMark, &one, 1);
  }

  // A new file is written under a name that no scan reads; it takes its
  // journal name once its header and first images are durable.
  void create_file() {
    jf_ = &journal_files().next(folder_);
    if (jf_->live) {  // its group's files were never flushed: now
      if (!flush_unflushed()) jf_->file.fail("no se pudo asegurar en el disco");
      journal_files().flushed();
    }
    names_.clear();
    for (size_t i = 0; i < files_.size(); ++i) {
      const JFile& f = files_[i];
      std::string p(fmt::kJnlFileFixed, '\0');
      put_u32(&p[0], uint32_t(i));
      put_u32(&p[4], f.table);
      p[8] = char(f.kind);
      put_u64(&p[9], f.length);
      put_u32(&p[17], f.counter);
      p += name_of(f.file->path());
      append_record(names_, id_, 'F', p);
    }
    pending_.insert(0, encode_header(id_, redo_ ? fmt::kJnlRedo : fmt::kJnlApplying, names_, uint32_t(files_.size())) +
                           names_);
    jsize_ = 0;
  }

  void write_pending(bool sync) {
    if (pending_.empty() && jf_) return;
    if (!jf_) create_file();
    jf_->file.write(jsize_, pending_.data(), pending_.size());
    jf_->holds = true;
    jsize_ += pending_.size();
    pending_.clear();
    if (!sync && jf_->named) return;
    // One wait: the journal and, for a rollback group, the files earlier
    // redo groups left unflushed and the group's own tables (a redo group
    // of another process may have left them unflushed).
    std::vector<int> fds{jf_->file.fd()};
    if (redo_) {
      // Tables last written outside any group: the bytes the group builds
      // on. The files earlier redo groups wrote wait for the ring to come
      // round (JournalFiles).
      for (auto& f : files_)
        if (tables_[f.table]->mark_loose) fds.push_back(f.file->fd());
      if (os().fdatasync_many(fds.data(), fds.size()) != 0) jf_->file.fail("no se pudo asegurar en el disco");
    } else {
      if (!pre_flushed_)
        for (auto& f : files_) fds.push_back(f.file->fd());
      if (!flush_unflushed(fds.data(), fds.size())) jf_->file.fail("no se pudo asegurar en el disco");
      journal_files().flushed();
    }
    pre_flushed_ = true;
    for (auto* t : tables_) t->mark_loose = false;
    if (!jf_->named) {
      std::string name = jf_->path.substr(0, jf_->path.size() - 4) + ".JNL";
      if (os().rename(jf_->path.c_str(), name.c_str()) != 0)
        throw TableError(name, "no se puede nombrar el diario de escritura (" + cause_of(errno) + ")");
      jf_->path = name;
      jf_->named = true;
      sync_folder(folder_);
    }
  }

 public:
  // The commit point: the header zeroed, and synced before the group is
  // reported done. Unsynced, a power cut could bring the journal back with
  // nobody having written its tables since, and the next open would undo a
  // group whose success the operator had already seen.
  void remove_file() {
    if (!jf_) return;
    char zero[kHeaderLen] = {};
    jf_->file.write(0, zero, sizeof zero);
    jf_->file.sync_data();
    jf_->holds = false;
    jf_ = nullptr;
  }

 private:

  std::string folder_;
  uint64_t id_;
  std::vector<Table::Impl*> tables_;
  std::vector<JFile> files_;
  std::vector<uint32_t> first_file_;  // per table: its data file
  std::vector<bool> marked_;
  std::vector<bool> applied_;  // its writes are out (and, for a redo group, its locks released)
  std::vector<Captured> captured_;
  std::vector<Image> images_;
  Mode mode_ = Mode::Immediate;
  bool early_ = false;        // a table file was written before the commit
  bool redo_ = false;         // committing as a redo group
  bool pre_flushed_ = false;  // the group's own files were flushed with its journal
  std::string pending_;
  std::string names_;  // the file records, as the header's crc covers them
  JournalFile* jf_ = nullptr;
  uint64_t jsize_ = 0;
};

void flush_groups() { journal_files().checkpoint(); }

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
  if (journal_) throw TableError(tables.empty() ? "" : tables[0]->path(), "el grupo de escrituras ya tiene sus tablas");
  if (tables.empty()) return true;
  std::string folder = folder_of(tables[0]->path());
  for (Table* t : tables) {
    if (folder_of(t->path()) != folder)
      throw TableError(t->path(), "las tablas de un grupo de escrituras deben estar en una misma carpeta");
    if (t->impl_->group) throw TableError(t->path(), "la tabla ya está en otro grupo de escrituras");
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
    im.keep_originals(true);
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
    forget();
    throw;
  }
  if (j.has_writes() && j.redo()) {
    try {
      j.journal_redo();
    } catch (...) {
      forget();
      throw;
    }
    if (j.journalled()) {
      // Committed: the writes are repeated once when they fail; after that
      // the journal is left for a recovery, and the tables refuse use until
      // one has written the group (their next use tries, as does the next
      // open). The group stands: the caller hears of the failure from the
      // tables' next use, if the disk still fails then.
      try {
        try {
          j.apply();
        } catch (const TableError&) {
          j.apply();
        }
        j.finish_redo();
      } catch (const TableError&) {
        j.abandon_committed();
        for (Table* t : tables_) t->impl_->broken = t->impl_->unwritten_group = true;
        release();
        return;
      }
    }
  } else if (j.has_writes()) {
    try {
      j.journal_captured();
    } catch (...) {
      forget();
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

// A failure before any table was written: everything forgotten; a failure
// of that too is left to fail_applied(), and the first failure is the one
// the caller hears of (a full disk, not what undoing met after it).
void WriteGroup::forget() {
  try {
    rollback();
  } catch (...) {
  }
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
    im.keep_originals(false);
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

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  throw TableError(path, "diario de escritura rechazado: " + why +
                             "; quedó en su sitio y nada se abrió por él: que lo revise el administrador");
}

// A journal that never got its name: its group died before writing any
// table. Removed when its owner is gone and it is old enough that no owner
// can be between creating and locking it.
void remove_litter(const std::string& path) {
  try {
    File f = File::open_plain(path);
    struct stat st;
    if (os().fstat(f.fd(), &st) != 0 || ::time(nullptr) - st.st_mtime <= kLitterSeconds) return;
    if (f.try_lock(fmt::kJournalOwner, 1, true)) os().unlink(path.c_str());
  } catch (const TableError&) {
  }
}

std::optional<Claimed> claim(const std::string& path) {
  for (;;) {
    std::optional<File> f;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;  // gone
    if (!S_ISREG(st.st_mode)) refuse(path, "no es un archivo corriente");
    try {
      f.emplace(File::open_plain(path));
    } catch (const TableError&) {
      if (::lstat(path.c_str(), &st) != 0) return std::nullopt;  // gone meanwhile
      throw;
    }
    if (!f->try_lock(fmt::kJournalRecovering, 1, true)) {
      // Someone is undoing it: wait for them, then look again.
      f->wait_lock(fmt::kJournalRecovering, 1, false);
      f->unlock(fmt::kJournalRecovering, 1);
      continue;
    }
    if (!f->try_lock(fmt::kJournalOwner, 1, true)) return std::nullopt;  // a live group
    std::string bytes(f->size(), '\0');
    f->read_exact(0, bytes.data(), bytes.size());
    Reading r = parse(bytes);
    if (r.kind == Reading::Empty) {
      os().unlink(path.c_str());  // a process's spare journal, left by its end
      return std::nullopt;
    }
    if (r.kind == Reading::Refused) refuse(path, r.why);
    return Claimed{path, std::move(*f), std::move(r.group)};
  }
}

// The files of a folder that the journals being undone name, each opened
// once, by its bare name, never through a link.
class Files {
 public:
  explicit Files(std::string folder) : folder_(std::move(folder)) {}
  const File& get(const std::string& name) {
    auto it = open_.find(name);
    if (it != open_.end()) return *it->second;
    return *open_.emplace(name, std::make_unique<File>(File::open_plain(folder_ + name))).first->second;
  }
  // Refuses the journal when a file it names cannot be opened as a plain
  // file of the folder.
  void check(const Claimed& c) {
    for (auto& f : c.journal.files) {
      try {
        get(f.name);
      } catch (const TableError& e) {
        refuse(c.path, "el archivo " + f.name + " que nombra no sirve: " + e.reason());
      }
    }
  }
  void sync_all() {
    for (auto& [n, f] : open_) f->sync_data();
  }

 private:
  std::string folder_;
  std::map<std::string, std::unique_ptr<File>> open_;
};

bool committed(const Parsed& j, Files& files) {
  if (j.state == fmt::kJnlUndone) return false;
  for (auto& f : j.files)
    if (f.kind == kData && header_counter(files.get(f.name)) > f.counter + 1) return true;
  return false;
}

// A journal's files by table: the data file first.
std::map<uint32_t, std::vector<uint32_t>> by_table(const Parsed& j) {
  std::map<uint32_t, std::vector<uint32_t>> out;
  for (uint32_t i = 0; i < j.files.size(); ++i) {
    auto& m = out[j.files[i].table];
    if (j.files[i].kind == kData) m.insert(m.begin(), i);
    else m.push_back(i);
  }
  return out;
}

// RESTORE: every before-image back, each file cut to its length, the mark
// byte kept set; under each table's update latch.
void restore(const Parsed& j, Files& files) {
  for (auto& [table, members] : by_table(j)) {
    const File& d = files.get(j.files[members[0]].name);
    d.wait_lock(fmt::kLockUpdate, 1, true);
    try {
      for (auto it = j.images.rbegin(); it != j.images.rend(); ++it) {
        if (std::find(members.begin(), members.end(), it->file) == members.end()) continue;
        const FileEntry& f = j.files[it->file];
        restore_image(files.get(f.name), f.kind == kData, it->off, it->bytes);
      }
      for (uint32_t i : members) {
        const File& f = files.get(j.files[i].name);
        if (f.size() > j.files[i].length) f.truncate(j.files[i].length);
      }
    } catch (...) {
      d.unlock(fmt::kLockUpdate, 1);
      throw;
    }
    d.unlock(fmt::kLockUpdate, 1);
  }
}

void mark_undone(Claimed& c) {
  const Parsed& j = c.journal;
  std::string h = encode_header(j.id, fmt::kJnlUndone, j.names, uint32_t(j.files.size()));
  c.file.write(0, h.data(), h.size());
  c.file.sync_data();
}

// RELEASED: each table past the group's counter, its mark cleared.
void release(const Parsed& j, Files& files) {
  for (auto& [table, members] : by_table(j)) {
    const FileEntry& data = j.files[members[0]];
    const File& d = files.get(data.name);
    d.wait_lock(fmt::kLockUpdate, 1, true);
    try {
      release_table(d, data.counter);
    } catch (...) {
      d.unlock(fmt::kLockUpdate, 1);
      throw;
    }
    d.unlock(fmt::kLockUpdate, 1);
  }
}

// Rolls the committed redo groups forward (journal.cpp's header): on each
// table, the run of groups with consecutive counters that ends at the
// newest is replayed in order, unless the table's counter on the disk is
// already past it. Returns the data files written and their counters now.
std::vector<std::pair<std::string, uint32_t>> roll_forward(const std::vector<Claimed*>& groups, Files& files) {
  struct Step {
    const Parsed* j;
    uint32_t counter;
    std::vector<uint32_t> members;  // the table's files in this journal
  };
  std::map<std::string, std::vector<Step>> by_data;
  for (const Claimed* c : groups) {
    const Parsed& j = c->journal;
    for (auto& [table, members] : by_table(j)) {
      bool wrote = false;
      for (auto& im : j.images)
        if (std::find(members.begin(), members.end(), im.file) != members.end()) wrote = true;
      if (wrote) by_data[j.files[members[0]].name].push_back({&j, j.files[members[0]].counter, members});
    }
  }
  std::vector<std::pair<std::string, uint32_t>> written;
  for (auto& [name, steps] : by_data) {
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.counter < b.counter; });
    size_t first = steps.size() - 1;
    while (first > 0 && steps[first - 1].counter + 1 == steps[first].counter) --first;
    const File& d = files.get(name);
    d.wait_lock(fmt::kLockUpdate, 1, true);
    try {
      const uint32_t now = header_counter(d);
      // Past them: written after them, so on the disk. Short of the run's
      // first: not the file the groups wrote on (an older copy put in its
      // place), which they must not be written over.
      if (now > steps.back().counter + 1 || now < steps[first].counter) {
        d.unlock(fmt::kLockUpdate, 1);
        continue;
      }
      for (size_t s = first; s < steps.size(); ++s) {
        const Parsed& j = *steps[s].j;
        for (auto& im : j.images)
          if (std::find(steps[s].members.begin(), steps[s].members.end(), im.file) != steps[s].members.end())
            restore_image(files.get(j.files[im.file].name), j.files[im.file].kind == kData, im.off, im.bytes);
      }
    } catch (...) {
      d.unlock(fmt::kLockUpdate, 1);
      throw;
    }
    d.unlock(fmt::kLockUpdate, 1);
    written.emplace_back(name, steps.back().counter + 1);
  }
  return written;
}

// Clears the mark of a table rolled forward, its files synced, unless
// someone wrote it since.
void clear_mark(const File& d, uint32_t counter) {
  d.wait_lock(fmt::kLockUpdate, 1, true);
  try {
    char m = 0;
    d.read_exact(fmt::kOffGroupMark, &m, 1);
    if (m != 0 && header_counter(d) == counter) {
      m = 0;
      d.write(fmt::kOffGroupMark, &m, 1);
    }
  } catch (...) {
    d.unlock(fmt::kLockUpdate, 1);
    throw;
  }
  d.unlock(fmt::kLockUpdate, 1);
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
  std::sort(names.begin(), names.end());
  std::vector<Claimed> hot;
  for (auto& n : names)
    if (auto c = claim(folder + n)) hot.push_back(std::move(*c));
  if (hot.empty()) return 0;
  Files files(folder);
  for (auto& c : hot) files.check(c);
  // Decided once, before anything is written: a journal left undone by a
  // killed recovery is finished, one whose group committed is dropped; the
  // committed redo groups are rolled forward (before any rollback group,
  // which came after them), those without their end record dropped.
  std::vector<Claimed*> undo, finish, redo;
  for (auto& c : hot) {
    if (c.journal.state == fmt::kJnlRedo) {
      if (c.journal.ended) redo.push_back(&c);
    } else if (c.journal.state == fmt::kJnlUndone) {
      finish.push_back(&c);
    } else if (!committed(c.journal, files)) {
      undo.push_back(&c);
    }
  }
  if (!redo.empty()) {
    auto rolled = roll_forward(redo, files);
    files.sync_all();
    for (auto& [name, counter] : rolled) clear_mark(files.get(name), counter);
  }
  std::vector<Claimed*> left = undo;
  while (!left.empty()) {
    size_t k = pick_newest(left);
    restore(left[k]->journal, files);
    left.erase(left.begin() + long(k));
  }
  files.sync_all();
  for (Claimed* c : undo) mark_undone(*c);
  for (Claimed* c : undo) release(c->journal, files);
  for (Claimed* c : finish) release(c->journal, files);
  files.sync_all();
  for (auto& c : hot) discard(c);
  return int(undo.size());
}

}  // namespace vek::table
