// VEKTORA: the accounting program in this terminal. The data tree lies under
// $VEKTORA_RAIZ (default: the current folder).
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/console/console.h"
#include "platform/console/terminal.h"
#include "shell/vektora.h"

int main() {
  std::unique_ptr<vek::Console> console;
  try {
    console = vek::open_terminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vektora: %s\n", e.what());
    return 1;
  }
  vek::set_con(console.get());
  try {
    vek::VEKTORA();
  } catch (const std::exception& e) {
    // Past the menu's own reporting: give the terminal back, then say why.
    vek::set_con(nullptr);
    console.reset();
    std::fprintf(stderr, "vektora: %s\n", e.what());
    return 1;
  }
}
