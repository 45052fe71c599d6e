// libFuzzer target over the workbook reader (built when the compiler is
// Clang): the input is written as a file and read as a workbook; it must be
// read or refused, never crash or hang.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/sheet/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char tmpl[] = "/tmp/vekbook-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl)) + "/LIBRO.XLSX";
  }();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  vek::sheet::Grid g;
  std::string why;
  (void)vek::sheet::read_first_sheet(path, g, &why);
  return 0;
}
