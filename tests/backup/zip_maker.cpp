/*
 * Builds archives with libzip from names and bytes given in memory, and reads files, folders and
 * finished archives back so that tests can compare them.
 */
#include "tests/backup/zip_maker.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/output/output.h"

namespace vek::test {

void make_zip(const std::string& path, const std::vector<ZipItem>& items) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("zip_open");
  for (const ZipItem& it : items) {
    // The last argument leaves the bytes with the caller. libzip reads them only at zip_close, so
    // `items` must live until then.
    zip_source_t* s = zip_source_buffer(z, it.bytes.data(), it.bytes.size(), 0);
    // The raw flag stores the name as given, with no encoding guessed.
    zip_int64_t i = zip_file_add(z, it.name.c_str(), s, ZIP_FL_ENC_RAW);
    if (i < 0) throw std::runtime_error("zip_file_add " + it.name);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), it.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // The archive is written here, so errors in the data surface only now.
  if (zip_close(z) != 0) throw std::runtime_error("zip_close");
}

std::string read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::map<std::string, std::string> folder_files(const std::string& dir) {
  std::map<std::string, std::string> out;
  // Subfolders are skipped, not entered.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = read_bytes(e.path().string());
  return out;
}

void expect_unzip_agrees(const std::string& archive) {
  const output::RunResult r = output::run({"unzip", "-tqq", archive});
  // Status 127 is the shell's convention for a command not found.
  if (!r.started || r.status == 127) {
    std::printf("unzip is not installed: the archive is not checked with it\n");
    return;
  }
  EXPECT_TRUE(r.ok()) << "unzip -t refused " << archive << " (status " << r.status << ")";
}

}  // namespace vek::test
