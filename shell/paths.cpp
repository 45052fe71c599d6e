#include "shell/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
  if (!p.empty() && p[0] == '/') return data_root() + p;
  return p;
}

std::string work_folder() {
  std::string dir;
  if (const char* w = std::getenv("VEKTORA_TRABAJO"); w && *w) {
    dir = w;
  } else {
    const char* home = std::getenv("HOME");
    dir = std::string(home && *home ? home : "/tmp") + "/.vektora/trabajo";
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string work_path(std::string_view name) { return work_folder() + "/" + std::string(name); }

bool valid_path_code(std::string_view code, size_t width) { return is_alnum_code(code, width); }

}  // namespace vek
