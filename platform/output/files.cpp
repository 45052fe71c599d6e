// Report files: found without regard to case, written whole or not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/output/output.h"

namespace fs = std::filesystem;

namespace vek::output {
namespace {

// Finds files without regard to case and replaces them so that a name holds either its old content
// or the complete new one. replace_file writes the bytes to a temporary file from make_temp in the
// target's own folder, then hands it to move_over, which syncs it and renames it over the target.
// A system error comes back through the optional `why`, worded by cause from errno, which is read
// right after the failing step, before another call can change it.
bool same_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// One write may take fewer bytes than offered, so the rest is offered again: of 10 bytes with 4
// taken, the next call gets 6. Empty input succeeds without a write. On failure errno still holds
// the reason for the caller.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string find_nocase(const std::string& path) {
  std::error_code ec;
  if (path.empty() || fs::exists(path, ec)) return path;
  // The walk starts at "/" for an absolute path and at an empty path for a relative one, so a
  // relative request gives a relative result.
  fs::path p(path), found = p.is_absolute() ? p.root_path() : fs::path();
  for (const fs::path& part : p.relative_path()) {
    fs::path exact = found / part;
    // An exact spelling wins over a scan of the folder. Among several names that differ only in
    // case, the scan takes the first the system lists, an order that is not defined.
    if (!fs::exists(exact, ec)) {
      for (const auto& e : fs::directory_iterator(found.empty() ? fs::path(".") : found, ec))
        if (same_nocase(e.path().filename().string(), part.string())) {
          exact = found / e.path().filename();
          break;
        }
      // One part without a match gives back the caller's path as it came, not a half-corrected
      // one.
      if (!fs::exists(exact, ec)) return path;
    }
    found = exact;
  }
  return found.string();
}

std::string cause(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return "permiso denegado";
    case ENOENT:
    case ENOTDIR: return "la carpeta no existe";
    case ENOSPC: return "disco lleno";
    case EDQUOT: return "cuota de disco agotada";
    case EROFS: return "disco de solo lectura";
    case EIO: return "error de lectura o escritura del disco";
    case ENAMETOOLONG: return "nombre demasiado largo";
    default: return std::strerror(err);
  }
}

std::string make_temp(const std::string& dir, std::string_view prefix, std::string* why) {
  std::string name = dir + "/" + std::string(prefix) + "XXXXXX";
  // mkstemp writes the random characters over the X's in place, so `name` holds the real file name
  // afterwards.
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    if (why) *why = cause(errno);
    return {};
  }
  // mkstemp makes it private; a report file is shared with the workstations'
  // group like the rest of the data tree, and closed to others: it holds the
  // books.
  ::fchmod(fd, 0660);
  ::close(fd);
  return name;
}

bool replace_file(const std::string& path, std::string_view bytes, std::string* why) {
  fs::path p(path);
  std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
  // rename cannot cross file systems, hence the same folder. For "out/a.txt" the temporary name is
  // "out/.a.txt." plus six characters.
  std::string temp = make_temp(dir, "." + p.filename().string() + ".", why);
  if (temp.empty()) return false;
  int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = fd >= 0 && write_all(fd, bytes);
  if (!ok && why) *why = cause(errno);
  // close can be the first to report a failed write. When the write had already failed, `ok` is
  // false and the earlier reason stays.
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    if (why) *why = cause(errno);
  }
  // From here move_over owns the temporary file and removes it if it fails.
  if (ok) return move_over(temp, path, why);
  ::unlink(temp.c_str());
  return false;
}

bool move_over(const std::string& temp, const std::string& path, std::string* why) {
  // The bytes reach the disk before the name does, so a crash leaves the
  // old file or the whole new one.
  int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = fd >= 0 && ::fsync(fd) == 0;
  if (!ok && why) *why = cause(errno);
  if (fd >= 0) ::close(fd);
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  if (ok && why) *why = cause(errno);
  ::unlink(temp.c_str());
  return false;
}

bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace vek::output
