/*
 * Turns backslash paths into real ones under the data root and provides the folders behind them.
 * resolve() only rewrites text and touches no disk. work_folder() makes the private folder when
 * needed and checks it again on each call, throwing WorkFolderError instead of returning a folder
 * that fails a check.
 */
#include "shell/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek {

std::string data_root() {
  const char* r = std::getenv("VEKTORA_RAIZ");
  return r && *r ? std::string(r) : std::string(".");
}

std::string resolve(std::string_view dos_path) {
  std::string p(dos_path);
  // A drive letter ("C:") names the one data tree here.
  if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
  for (char& c : p)
    if (c == '\\') c = '/';
  // Only a rooted path goes under the data root: "C:\VEKTORA\SYS" becomes the root +
  // "/VEKTORA/SYS", while "X.DBF" stays relative.
  if (!p.empty() && p[0] == '/') return data_root() + p;
  return p;
}

namespace {

std::string home_folder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "";
}

// Makes `dir` with exactly `mode` when it is missing.
void make_folder(const std::string& dir, mode_t mode) {
  // chmod runs only when this call made the folder, so an existing one keeps its mode. A failed
  // mkdir is not reported here.
  if (::mkdir(dir.c_str(), mode) == 0) ::chmod(dir.c_str(), mode);  // not the umask's
}

}  // namespace

std::string work_folder() {
  std::string dir;
  if (const char* w = std::getenv("VEKTORA_TRABAJO"); w && *w) {
    dir = w;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(dir).parent_path(), ec);
    make_folder(dir, 0700);
  } else if (std::string home = home_folder(); !home.empty()) {
    make_folder(home + "/.vektora", 0700);
    dir = home + "/.vektora/trabajo";
    make_folder(dir, 0700);
  } else {
    dir = "/tmp/vektora-" + std::to_string(::getuid());
    make_folder(dir, 0700);
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  struct stat st;
  // lstat looks at a link itself; stat would follow it and the link test below could never match.
  // A folder that could not be made also surfaces here.
  if (::lstat(dir.c_str(), &st) != 0)
    throw WorkFolderError(dir, "no se pudo crear la carpeta de trabajo (" + table::cause_of(errno) + ")");
  if (S_ISLNK(st.st_mode)) throw WorkFolderError(dir, "la carpeta de trabajo es un enlace simbólico");
  if (!S_ISDIR(st.st_mode)) throw WorkFolderError(dir, "la carpeta de trabajo no es una carpeta");
  if (st.st_uid != ::geteuid()) throw WorkFolderError(dir, "la carpeta de trabajo es de otro usuario");
  // 0750 & 077 leaves 050 and is refused; 0700 leaves 0 and passes.
  if (st.st_mode & 077) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    throw WorkFolderError(dir, std::string("la carpeta de trabajo está abierta a otros usuarios (permisos ") + mode +
                                   "); debe tener permisos 0700");
  }
  return dir;
}

void make_data_folders(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty() || ::access(p.c_str(), F_OK) == 0) return;
  size_t slash = p.find_last_of('/');
  // Parents come first, since mkdir makes one level; the recursion ends at a folder that exists.
  if (slash != std::string::npos && slash > 0) make_data_folders(p.substr(0, slash));
  make_folder(p, 02770);
}

std::string work_path(std::string_view name) { return work_folder() + "/" + std::string(name); }

bool valid_path_code(std::string_view code, size_t width) { return is_alnum_code(code, width); }

}  // namespace vek
