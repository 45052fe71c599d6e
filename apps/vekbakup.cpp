// VEKBAKUP: the backup utility in this terminal. The data tree lies under
// $VEKTORA_RAIZ (default: the current folder).
//
//   vekbakup                          company, key and year chosen on screen
//   vekbakup -RP EMPRESA AÑO          that company and year (the key is asked)
//   vekbakup -DO EMPRESA AÑO ARCHIVO  restores that archive (the key is asked)
//
// When VEKTORA starts it (its own backup and restore screens, after its
// sign-in checked the company key), the key is not asked again. That is
// known from the parent process: it must be the program "vektora" of this
// program's own folder, not a flag anyone could type.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backup/vekbakup.h"
#include "platform/console/console.h"
#include "platform/console/terminal.h"

namespace {

std::string program_of(const std::string& proc_exe) {
  std::error_code ec;
  auto p = std::filesystem::read_symlink(proc_exe, ec);
  return ec ? std::string() : p.string();
}

bool started_by_vektora() {
  std::string self = program_of("/proc/self/exe");
  std::string parent = program_of("/proc/" + std::to_string(::getppid()) + "/exe");
  if (self.empty() || parent.empty()) return false;
  return parent == (std::filesystem::path(self).parent_path() / "vektora").string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  vek::backup::Start start;
  std::string error;
  if (!vek::backup::parse_arguments(args, start, error)) {
    std::fprintf(stderr, "vekbakup: %s\n", error.c_str());
    return 1;
  }
  start.from_vektora = start.mode != vek::backup::Start::Mode::Alone && started_by_vektora();

  std::unique_ptr<vek::Console> console;
  try {
    console = vek::open_terminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vekbakup: %s\n", e.what());
    return 1;
  }
  vek::set_con(console.get());
  int status = 1;
  try {
    status = vek::backup::VEKBAKUP(start);
  } catch (const std::exception& e) {
    vek::set_con(nullptr);
    console.reset();
    std::fprintf(stderr, "vekbakup: %s\n", e.what());
    return 1;
  }
  vek::set_con(nullptr);
  console.reset();
  return status;
}
