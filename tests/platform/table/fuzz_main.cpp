// libFuzzer target over the readers of the data, memo and index files
// (built when the compiler is Clang). The first byte picks the file; the
// rest replaces it beside a small valid table.
#include <cstdlib>
#include <string>

#include "platform/table/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string dir = [] {
    char tmpl[] = "/tmp/vektable-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  if (size == 0) return 0;
  auto which = static_cast<vek::table::FuzzFile>(data[0] % 3);
  return vek::table::fuzz_one(dir, which, data + 1, size - 1);
}
