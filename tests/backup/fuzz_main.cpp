// libFuzzer target over the reader of backup archives (built when the
// compiler is Clang). Start it with a seed: fuzz_seed() writes one.
#include <cstdlib>
#include <string>

#include "backup/archive_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string dir = [] {
    char tmpl[] = "/tmp/vekbakup-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  return vek::backup::fuzz_one(dir, data, size);
}
