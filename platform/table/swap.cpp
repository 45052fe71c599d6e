// The swap set and its recovery; the states are in swap.h.
#include "platform/table/swap.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/table/file.h"
#include "platform/table/format.h"
#include "platform/table/os.h"

namespace vek::table {

namespace {

constexpr const char* kMagic = "VEKSWAP1\n";
constexpr const char* kExt = ".SWP";

// The folder ending with one "/", runs of "/" made one.
std::string with_slash(const std::string& in) {
  std::string f;
  // An empty folder becomes "./" and "a//b" becomes "a/b/". Folders are compared as text in
  // SwapSet::beside, so both sides must go through here.
  for (char ch : in.empty() ? std::string(".") : in)
    if (ch != '/' || f.empty() || f.back() != '/') f += ch;
  if (f.back() != '/') f += '/';
  return f;
}
std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}
std::string name_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void fail(const std::string& path, const std::string& what, int err) {
  throw TableError(path, what + ": " + cause_of(err));
}

std::string new_id() {
  const uint64_t id = unique_id();
  char b[17];
  std::snprintf(b, sizeof b, "%016llX", static_cast<unsigned long long>(id));
  return b;
}

// "VS" + 16 hex digits + ".SWP": the id, else "".
std::string record_id(const char* n) {
  // 22 is 2 for the prefix, 16 for the digits and 4 for the extension. Letter case is ignored in
  // the test, but the id is returned as spelled, since it also names the sub-folder.
  if (std::strlen(n) != 22 || std::toupper(static_cast<unsigned char>(n[0])) != 'V' ||
      std::toupper(static_cast<unsigned char>(n[1])) != 'S' || strcasecmp(n + 18, kExt) != 0)
    return {};
  for (int i = 2; i < 18; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(n[i]))) return {};
  return std::string(n + 2, 16);
}

// The temporaries live in the set's own sub-folder under their targets'
// names: a table opened on one names the right file wherever its path is
// kept (a write group's journal records bare names).
std::string temp_dir(const std::string& id) { return "VS" + id; }
std::string temp_name(const std::string& id, const std::string& target) { return temp_dir(id) + "/" + target; }

// Names are stored one per line and joined to a folder, so a newline would split one in two and a
// "/" would lead out of the folder. Checked on the way in by beside and again by settle, which
// reads them from disk.
bool bare_name(const std::string& n) {
  return !n.empty() && n.size() < 200 && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\0') == std::string::npos && n.find('\n') == std::string::npos;
}

// Makes names created, renamed or removed in the folder last through a power cut; syncing the
// files alone does not. errno is kept before close, which may change it.
void sync_folder(const std::string& folder) {
  int fd = os().open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) fail(folder, "no se pudo abrir la carpeta", errno);
  if (os().fsync(fd) != 0) {
    int err = errno;
    os().close(fd);
    fail(folder, "no se pudo asegurar la carpeta", err);
  }
  os().close(fd);
}

void sync_file(const std::string& path) {
  int fd = os().open(path.c_str(), O_RDONLY | O_NOFOLLOW, 0);
  if (fd < 0) {
    if (errno == ENOENT) return;  // a memo or index the set never made
    fail(path, "no se pudo abrir", errno);
  }
  if (os().fsync(fd) != 0) {
    int err = errno;
    os().close(fd);
    fail(path, "no se pudo asegurar", err);
  }
  os().close(fd);
}

// Tries the lock without waiting. It belongs to this open of the file, so a second open conflicts
// even within one process, and the system drops it when the process dies. That is how a live set
// is told from an abandoned one.
bool lock_whole(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return os().fcntl_lock(fd, F_OFD_SETLK, &fl) == 0;
}

// The name still leads to the file we hold (nobody removed or replaced it).
bool same_file(int fd, const std::string& path) {
  // lstat, so a link put under the name does not pass for the file it leads to.
  struct stat a, b;
  return os().fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string body_of(const std::vector<std::string>& names) {
  std::string s = kMagic;
  for (auto& n : names) s += n + "\n";
  return s;
}
// Covers the magic line and the names, so a record cut short or altered is told from a complete
// one.
std::string crc_line(const std::string& body) {
  char b[24];
  uLong c = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
  std::snprintf(b, sizeof b, "CRC %08lX\n", static_cast<unsigned long>(c));
  return b;
}

// The names a complete record holds; false when it fails its check.
bool parse_record(const std::string& bytes, std::vector<std::string>& names) {
  const size_t magic = std::strlen(kMagic);
  // 13 is the length of the CRC line: "CRC ", 8 digits and a newline.
  if (bytes.size() < magic + 13 || bytes.compare(0, magic, kMagic) != 0) return false;
  // The last "CRC " is taken because a file name may contain those letters too; it must also start
  // a line. With no names it stands right after the magic line.
  size_t crc_at = bytes.rfind("CRC ", bytes.size() - 1);
  if (crc_at == std::string::npos || crc_at < magic || bytes[crc_at - 1] != '\n') return false;
  std::string body = bytes.substr(0, crc_at);
  // Compared up to the last byte, so anything after the CRC line fails the record as well.
  if (crc_line(body) != bytes.substr(crc_at)) return false;
  names.clear();
  for (size_t at = magic; at < body.size();) {
    size_t nl = body.find('\n', at);
    names.push_back(body.substr(at, nl - at));
    at = nl + 1;
  }
  return true;
}

// False for a folder, a link or another special file, and also when lstat fails for a reason other
// than absence.
bool plain_or_absent(const std::string& path, bool& exists) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    exists = false;
    return errno == ENOENT;
  }
  exists = true;
  return S_ISREG(st.st_mode);
}

// The set's sub-folder, when it is one (not a link): its files and itself.
void remove_temporaries(const std::string& folder, const std::string& id) {
  const std::string dir = folder + temp_dir(id) + "/";
  struct stat st;
  // Tested without the final "/", with which lstat would follow a link and report the folder
  // behind it.
  if (::lstat(dir.substr(0, dir.size() - 1).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  // Names are collected first, so the folder does not change while it is being listed.
  std::vector<std::string> doomed;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) doomed.push_back(e->d_name);
    ::closedir(d);
  }
  for (auto& n : doomed) os().unlink((dir + n).c_str());
  ::rmdir(dir.c_str());
}

bool real_dir_or_absent(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) != 0 ? errno == ENOENT : S_ISDIR(st.st_mode);
}

// One record nobody holds; `fd` is open on it and locked by us.
void settle(const std::string& folder, const std::string& id, const std::string& record, int fd) {
  // Finishes a recorded set or undoes an unrecorded one. It can be run again after being cut short
  // at any step, because the record goes last and a temporary already moved is passed over.
  struct stat st;
  if (os().fstat(fd, &st) != 0) fail(record, "no se pudo leer", errno);
  if (st.st_size == 0) {  // never recorded: the set did not happen
    remove_temporaries(folder, id);
    os().unlink(record.c_str());
    return;
  }
  std::string bytes(size_t(st.st_size), '\0');
  if (os().pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) fail(record, "no se pudo leer", errno);
  std::vector<std::string> names;
  if (!parse_record(bytes, names))
    throw TableError(record, "registro de intercambio dañado; revíselo antes de abrir las tablas de esta carpeta");
  if (!real_dir_or_absent(folder + temp_dir(id)))
    throw TableError(record, "registro de intercambio cuya carpeta " + temp_dir(id) +
                                 " no es una carpeta; revíselo antes de abrir las tablas de esta carpeta");
  // Every name is checked before the first rename, so a bad record changes no table.
  for (auto& n : names) {
    bool a = false, b = false;
    if (!bare_name(n) || !plain_or_absent(folder + n, a) || !plain_or_absent(folder + temp_name(id, n), b))
      throw TableError(record, "registro de intercambio que nombra un archivo ajeno (" + n +
                                   "); revíselo antes de abrir las tablas de esta carpeta");
  }
  for (auto& n : names) {
    std::string tmp = folder + temp_name(id, n);
    bool exists = false;
    // No temporary means an earlier run already moved it to its target.
    plain_or_absent(tmp, exists);
    if (exists && os().rename(tmp.c_str(), (folder + n).c_str()) != 0) fail(folder + n, "no se pudo reemplazar", errno);
  }
  // The renames must be on disk before the record goes; otherwise a power cut could lose both and
  // leave old and new files mixed.
  sync_folder(folder);
  remove_temporaries(folder, id);
  if (os().unlink(record.c_str()) != 0 && errno != ENOENT) fail(record, "no se pudo borrar", errno);
  sync_folder(folder);
}

}  // namespace

// Takes a fresh id, creates its record empty, locks it and makes the sub-folder. The lock is held
// until drop or commit closes the descriptor, and keeps recover_swaps away meanwhile. A clash of
// names or a lost lock leads to another id, nine attempts in all.
SwapSet::SwapSet(const std::string& folder) : folder_(with_slash(folder)) {
  for (int tries = 0;; ++tries) {
    id_ = new_id();
    record_ = folder_ + "VS" + id_ + kExt;
    record_fd_ = os().open(record_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kCreateMode);
    if (record_fd_ < 0) {
      if (errno == EEXIST && tries < 8) continue;
      fail(record_, "no se pudo crear el registro de intercambio", errno);
    }
    // A recovery may have met the empty record before our lock: then it
    // removed the name, and another id is taken.
    if (lock_whole(record_fd_) && same_file(record_fd_, record_)) {
      // Made only once the record is held, so a kill in between leaves an empty record, which
      // recovery clears, and no folder without one.
      if (::mkdir((folder_ + temp_dir(id_)).c_str(), 0770) == 0) break;
      const int err = errno;
      os().unlink(record_.c_str());
      os().close(record_fd_);
      record_fd_ = -1;
      fail(folder_ + temp_dir(id_), "no se pudo crear la carpeta del intercambio", err);
    }
    os().close(record_fd_);
    record_fd_ = -1;
    if (tries >= 8) throw TableError(record_, "no se pudo tomar el registro de intercambio");
  }
}

SwapSet::~SwapSet() { drop(); }

void SwapSet::drop() noexcept {
  // Held tables are closed before their files are removed.
  tables_.clear();
  if (record_fd_ < 0) return;
  // Once the state is Recorded the temporaries may be the only copy of the new data, so only the
  // descriptor is closed, which frees the lock for a recovery.
  if (state_ == State::Open) {  // nothing was moved: the set never happened
    for (auto& n : targets_) os().unlink((folder_ + temp_name(id_, n)).c_str());
    remove_temporaries(folder_, id_);
    os().unlink(record_.c_str());
  }
  // RECORDED and not DONE: the record stays for the next recovery.
  os().close(record_fd_);
  record_fd_ = -1;
}

// Registers a target and returns the path to write its new contents to; it creates no file there.
// In folder "/d/", a target resolved to "/d/A.DBF" gives "A.DBF" inside the set's sub-folder.
// Asking twice for one target returns the same path and lists it once.
std::string SwapSet::beside(const std::string& target) {
  if (state_ != State::Open) throw TableError(target, "el intercambio ya se hizo");
  std::string where = resolve_for_create(target);
  if (with_slash(folder_of(where)) != folder_)
    throw TableError(target, "no está en la carpeta del intercambio " + folder_);
  std::string n = name_of(where);
  if (!bare_name(n)) throw TableError(target, "nombre no permitido en un intercambio");
  bool known = false;
  for (auto& t : targets_) known = known || t == n;
  if (!known) targets_.push_back(n);
  return folder_ + temp_name(id_, n);
}

// The set owns the table from here: commit flushes it, and drop closes it unless take_tables has
// handed it over. Null is ignored.
void SwapSet::hold(std::unique_ptr<Table> t) {
  if (t) tables_.push_back(std::move(t));
}

// The order is the guarantee: contents on disk, then the record, then the renames, then the
// record's removal. A failure before the record is complete leaves the old files; after it,
// recovery can carry the renames through.
void SwapSet::commit() {
  if (state_ != State::Open) throw TableError(record_, "el intercambio ya se hizo");
  // FLUSHED
  for (auto& t : tables_) t->commit(true);
  // Contents must be on disk before the record names them, or a recovery could move unfinished
  // files over good ones.
  for (auto& n : targets_) sync_file(folder_ + temp_name(id_, n));
  sync_folder(folder_ + temp_dir(id_));
  // Only the temporaries that exist are moved: a memo or index a table
  // does not have is no part of the set.
  std::vector<std::string> present;
  for (auto& n : targets_) {
    bool exists = false;
    if (!plain_or_absent(folder_ + temp_name(id_, n), exists))
      throw TableError(folder_ + temp_name(id_, n), "no es un archivo");
    if (exists) present.push_back(n);
  }
  // Puts the names of the record and the sub-folder on disk, as a recovery needs to find both.
  sync_folder(folder_);
  // RECORDED
  std::string body = body_of(present);
  std::string bytes = body + crc_line(body);
  if (os().pwrite(record_fd_, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
    fail(record_, "no se pudo escribir el registro de intercambio", errno ? errno : ENOSPC);
  if (os().fsync(record_fd_) != 0) {
    int err = errno;
    // Nothing renamed yet: back to an empty record, so the set is dropped.
    if (os().ftruncate(record_fd_, 0) == 0) fail(record_, "no se pudo asegurar el registro de intercambio", err);
    // The complete record may still reach the disk, so the temporaries must stay for a recovery to
    // use.
    state_ = State::Recorded;
    fail(record_, "no se pudo asegurar el registro de intercambio", err);
  }
  // Set before the first rename: from here on a throw must not let drop delete temporaries not yet
  // moved.
  state_ = State::Recorded;
  // RENAMED
  for (auto& n : present) {
    std::string tmp = folder_ + temp_name(id_, n);
    if (os().rename(tmp.c_str(), (folder_ + n).c_str()) != 0) fail(folder_ + n, "no se pudo reemplazar", errno);
  }
  sync_folder(folder_);
  // DONE
  remove_temporaries(folder_, id_);
  // If this fails the state stays Recorded; a later recovery finds nothing to move and only
  // removes the record.
  if (os().unlink(record_.c_str()) != 0) fail(record_, "no se pudo borrar", errno);
  state_ = State::Done;
  os().close(record_fd_);
  record_fd_ = -1;
}

// Leaves the set with no tables, so its destructor does not close those handed over.
std::vector<std::unique_ptr<Table>> SwapSet::take_tables() { return std::move(tables_); }

// Settles the abandoned sets in the folder of any_path and returns how many. Records are listed
// first, since settling removes entries from that folder. A damaged record throws and ends the run
// there.
int recover_swaps(const std::string& any_path) {
  const std::string folder = with_slash(folder_of(any_path));
  std::vector<std::pair<std::string, std::string>> found;  // id, name
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string id = record_id(e->d_name); !id.empty()) found.emplace_back(id, e->d_name);
    ::closedir(d);
  }
  int settled = 0;
  for (auto& [id, name] : found) {
    const std::string record = folder + name;
    int fd = os().open(record.c_str(), O_RDWR | O_NOFOLLOW, 0);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // settled by someone else meanwhile
      fail(record, "no se pudo abrir el registro de intercambio", errno);
    }
    // Closes the descriptor, and so frees the lock, on every way out, including a throw from
    // settle.
    struct Closer {
      int fd;
      ~Closer() { os().close(fd); }
    } closer{fd};
    if (!lock_whole(fd) || !same_file(fd, record)) continue;  // a live set, or gone
    settle(folder, id, record, fd);
    ++settled;
  }
  return settled;
}

}  // namespace vek::table
