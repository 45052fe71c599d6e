/*
 * Runs bytes from outside through the two paths that read a backup archive: the verdict against a
 * fixed company-year, and the extraction of its entries. fuzz_seed() supplies a valid archive to
 * start from, and fuzz_one() takes one input at a time, reusing the same file names in the folder.
 */
#include "backup/archive_fuzz.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backup/archive.h"
#include "backup/restore.h"

namespace vek::backup {
namespace {

const catalog::YearSet kSet{"01", "26", "\\VEKTORA\\VEK01\\"};

void write_bytes(const std::string& path, const void* data, size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

std::string fuzz_seed() {
  char tmpl[] = "/tmp/vekbakup-seed-XXXXXX";
  std::string dir = ::mkdtemp(tmpl);
  std::string table(3000, ' ');
  // The pattern is 19 characters long, so 3000 bytes repeat it about 157 times and deflate has
  // something to shorten; the other member is a single byte.
  for (size_t i = 0; i < table.size(); ++i) table[i] = "0123456789*- CUENTA"[i % 19];
  write_bytes(dir + "/HM0126.DBF", table.data(), table.size());
  write_bytes(dir + "/HE0126.DBF", "S", 1);
  write_archive(dir + "/SEED.ZIP", {{"HM0126.DBF", dir + "/HM0126.DBF"}, {"HE0126.DBF", dir + "/HE0126.DBF"}}, 5);
  std::ifstream in(dir + "/SEED.ZIP", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return s.str();
}

int fuzz_one(const std::string& dir, const uint8_t* data, size_t size) {
  const std::string zip = dir + "/F.ZIP";
  write_bytes(zip, data, size);
  (void)check_archive(kSet, zip);
  try {
    ArchiveReader r(zip);
    (void)r.total_size();
    // The cap of 64 bounds the work for one input, however many entries its directory claims.
    for (size_t i = 0; i < r.entries().size() && i < 64; ++i) {
      std::string out = dir + "/E" + std::to_string(i);
      // Caught per entry, so one damaged entry does not keep the later ones from being tried.
      try {
        r.extract(i, out);
      } catch (const ArchiveError&) {
      }
      ::unlink(out.c_str());
    }
  } catch (const ArchiveError&) {
  }
  return 0;
}

}  // namespace vek::backup
