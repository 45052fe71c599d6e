// Report files: found without regard to case, written whole or not at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/output/output.h"

namespace fs = std::filesystem;

namespace vek::output {
namespace {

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
  fs::path p(path), found = p.is_absolute() ? p.root_path() : fs::path();
  for (const fs::path& part : p.relative_path()) {
    fs::path exact = found / part;
    if (!fs::exists(exact, ec)) {
      for (const auto& e : fs::directory_iterator(found.empty() ? fs::path(".") : found, ec))
        if (same_nocase(e.path().filename().string(), part.string())) {
          exact = found / e.path().filename();
          break;
        }
      if (!fs::exists(exact, ec)) return path;
    }
    found = exact;
  }
  return found.string();
}

std::string make_temp(const std::string& dir, std::string_view prefix) {
  std::string name = dir + "/" + std::string(prefix) + "XXXXXX";
  int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  // mkstemp makes it private; a report file is as readable as any other.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  return name;
}

bool replace_file(const std::string& path, std::string_view bytes) {
  fs::path p(path);
  std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
  std::string temp = make_temp(dir, "." + p.filename().string() + ".");
  if (temp.empty()) return false;
  int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = fd >= 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok) return move_over(temp, path);
  ::unlink(temp.c_str());
  return false;
}

bool move_over(const std::string& temp, const std::string& path) {
  if (::rename(temp.c_str(), path.c_str()) == 0) return true;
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
