// The backup and the restore of a company-year against zip and unzip
// (Info-ZIP), side by side on the same files: the demo company's year with
// N journal lines spread over the twelve months (1,000,000 by default,
// about 250 MB of tables and indexes), plus 2,000 third parties.
//
// Both sides do the same work to the same durability:
//   backup   ours: write_backup (the year held as a snapshot, deflate level 5,
//            the archive synced and renamed into place);
//            zip:  zip -5 -q -j ARCHIVE <the same files in the same order>,
//                  then the archive fsynced.
//   restore  ours: restore_archive (the year held exclusively, every entry
//            extracted and CRC-checked, the present files packed into the
//            safety archive at zlib's default level, synced, moved in);
//            unzip: zip -q -j SAFETY <the present files> (level 6), then
//                  unzip -o -q ARCHIVE -d <company folder>, then every
//                  extracted file and the folder fsynced.
// The restore without a safety copy (unzip -o -q alone, synced) is printed
// too, for reference.
//
// The sides take turns, round after round, so that the disk's slow and
// quick spells fall on both; each side's time is the median of its rounds.
//
// Usage: bench_backup [lines=1000000] [folder=/tmp] [rounds=3]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/gen.h"
#include "backup/copy.h"
#include "backup/file_list.h"
#include "backup/restore.h"
#include "catalog/fileset.h"
#include "install/installer.h"
#include "platform/output/output.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "shell/secret.h"

using namespace vek;
namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;

namespace {

struct Gen {
  uint64_t s;
  uint64_t operator()() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

double secs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void fsync_path(const std::string& p) {
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void must(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "bench_backup: %s failed\n", what);
    std::exit(1);
  }
}

// The year's books: 2,000 third parties and `lines` journal lines over
// months 01..12, with their indexes.
void fill(const std::string& dir, const std::string& yy, uint64_t lines) {
  {
    auto ht = Table::open(dir + "/HT01" + yy + ".DBF", OpenMode::Exclusive);
    for (int k = 0; k < 2000; ++k) {
      vek::bench::append(*ht);
      ht->put("HTCODIGO", padl(std::to_string(800000000 + 37 * k), 10));
      ht->put("HTNOMBRE", "TERCERO NUMERO " + std::to_string(k) + " S.A.S.");
      ht->put("HTCLASES", "I");
      ht->put("HTCIUDAD", k % 3 ? "BOGOTA" : "MEDELLIN");
    }
    ht->index_on("HTCODIGO", dir + "/H101" + yy + ".NTX");
    ht->index_on("HTNOMBRE", dir + "/H201" + yy + ".NTX");
  }
  static const char* details[] = {"VENTA DE MERCANCIA", "PAGO A PROVEEDOR", "CONSIGNACION BANCO", "NOMINA QUINCENA",
                                  "RECAUDO CARTERA", "COMPRA DE INSUMOS", "ARRENDAMIENTO", "SERVICIOS PUBLICOS"};
  for (int m = 1; m <= 12; ++m) {
    const std::string mm = strzero(m, 2);
    auto ho = Table::open(dir + "/HO01" + yy + mm + ".DBF", OpenMode::Exclusive);
    uint64_t from = lines * (m - 1) / 12, to = lines * m / 12;
    for (uint64_t i = from; i < to; ++i) {
      Gen g{i};
      vek::bench::append(*ho);
      char acct[16];
      std::snprintf(acct, sizeof acct, "%d%d%02d%02d*-", 1 + int(g() % 5), 1 + int(g() % 4), 5 + int(g() % 20),
                    5 + int(g() % 10));
      ho->put("HOCODIGO", std::string(acct) + padl(std::to_string(800000000 + 37 * (g() % 2000)), 12));
      ho->put("HOC1", "F");
      ho->put("HOC3", strzero(int64_t(1 + (i / 4) % 99999), 5));
      ho->put("HOC31", "FV");
      ho->put("HOC4", details[g() % 8]);
      ho->put("HOFECHA", Date::ymd(2026, m, 1 + int(g() % 28)));
      ho->put("HOCOMPR", strzero(int64_t(1 + g() % 9), 2) + mm);
      ho->put(i % 4 < 2 ? "HODEBIT" : "HOCREDI", Amount::of(int64_t(100 + g() % 50000000), 2));
      ho->put("HOREGI", Amount::of(int64_t(i - from + 1)));
    }
    ho->index_on("HOCOMPR+HOC31+HOC3", dir + "/HO01" + yy + mm + ".NTX");
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t lines = argc > 1 ? std::stoull(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::string root = folder + "/bench_backup_" + std::to_string(::getpid());
  fs::create_directories(root);
  setenv("VEKTORA_RAIZ", root.c_str(), 1);
  setenv("VEKTORA_TRABAJO", (root + "/trabajo").c_str(), 1);

  install::Settings s;
  s.today = Date::ymd(2026, 3, 15);
  s.admin_password = "BENCH1";
  s.demo = true;
  s.company_key = "BENCH2";
  s.cost = secret::Cost::Minimum;
  install::install(s);
  const catalog::YearSet set{"01", "26", catalog::company_folder("01")};
  const std::string dir = resolve(set.folder);
  auto t0 = std::chrono::steady_clock::now();
  fill(dir, "26", lines);
  std::vector<std::string> files;
  uint64_t bytes = 0;
  for (const backup::Member& m : backup::present_files(set)) {
    files.push_back(m.path);
    bytes += fs::file_size(m.path);
  }
  std::printf("%llu journal lines, %zu files, %.1f MB of tables and indexes (made in %.1f s)\n",
              static_cast<unsigned long long>(lines), files.size(), bytes / 1e6, secs(t0));

  const std::string ours_zip = root + "/OURS.ZIP", their_zip = root + "/THEIRS.ZIP", safety = root + "/SAFETY.ZIP";
  std::vector<double> ours_b, zip_b, ours_r, unzip_r, unzip_only;
  for (int r = 0; r < rounds; ++r) {
    fs::remove(their_zip);
    auto t = std::chrono::steady_clock::now();
    must(backup::write_backup(set, ours_zip).status == backup::CopyStatus::Written, "our backup");
    ours_b.push_back(secs(t));

    std::vector<std::string> zip{"zip", "-5", "-q", "-j", their_zip};
    zip.insert(zip.end(), files.begin(), files.end());
    t = std::chrono::steady_clock::now();
    must(output::run(zip).ok(), "zip");
    fsync_path(their_zip);
    zip_b.push_back(secs(t));

    t = std::chrono::steady_clock::now();
    must(backup::restore_archive(set, ours_zip).status == backup::RestoreStatus::Restored, "our restore");
    ours_r.push_back(secs(t));
    fs::remove_all(dir + "/RESPALDO");

    fs::remove(safety);
    std::vector<std::string> keep{"zip", "-q", "-j", safety};
    keep.insert(keep.end(), files.begin(), files.end());
    t = std::chrono::steady_clock::now();
    must(output::run(keep).ok(), "zip of the safety copy");
    fsync_path(safety);
    auto u = std::chrono::steady_clock::now();
    must(output::run({"unzip", "-o", "-q", ours_zip, "-d", dir}).ok(), "unzip");
    for (const std::string& f : files) fsync_path(f);
    fsync_path(dir);
    unzip_only.push_back(secs(u));
    unzip_r.push_back(secs(t));
  }
  const double ob = median(ours_b), zb = median(zip_b), orr = median(ours_r), ur = median(unzip_r),
               uo = median(unzip_only);
  std::printf("backup:  ours %.2f s, zip -5 %.2f s: ratio %.2f (archives %.1f and %.1f MB)\n", ob, zb, ob / zb,
              fs::file_size(ours_zip) / 1e6, fs::file_size(their_zip) / 1e6);
  std::printf("restore: ours %.2f s, zip (safety copy) + unzip %.2f s: ratio %.2f\n", orr, ur, orr / ur);
  std::printf("         (unzip -o alone, synced: %.2f s; ours / that: %.2f)\n", uo, orr / uo);
  fs::remove_all(root);
  return 0;
}
