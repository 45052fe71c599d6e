// The table engine against SQLite on the same generated journal lines (the
// movement layout, index "HOCOMPR+HOC31+HOC3"):
//   (a) append N records with the index kept current (SQLite: one
//       transaction, one index);
//   (b) N random exact seeks (SQLite: a prepared indexed SELECT);
//   (c) a filtered full scan summing an amount (ours: a field filter,
//       tested on the stored bytes, only the summed field decoded; SQLite:
//       a WHERE on the column), best of three;
//   (d) a raw read of our data file (256 KB reads), the floor any scan
//       of it stands on (each cache line touched), in turns with (c).
// Peak memory is taken after our (a), (b) and (c), before SQLite runs.
// Neither side syncs to disk. Usage: bench_table [records] [folder=/tmp] [ours]
// ("ours" runs our engine alone, for profiling); the run works in a folder
// of its own inside `folder` and removes only that.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/gen.h"
#include "platform/table/table.h"

using namespace vek::table;
using vek::Amount;

namespace {

struct Line {
  char codigo[21], compr[5], c31[3], c3[6], c1[2], c4[36];
  int64_t debit, credit;
  int y, m, d;
};

using vek::bench::Gen;

// Record i of the generated movement; the same for both engines.
Line line(uint64_t i) {
  Gen g{i * 7919};
  Line l;
  std::snprintf(l.codigo, sizeof l.codigo, "%06u*-  %010u", unsigned(110505 + g() % 800000), unsigned(g() % 100000000));
  std::snprintf(l.compr, sizeof l.compr, "%02u03", unsigned(1 + g() % 12));
  std::snprintf(l.c31, sizeof l.c31, "%c%c", char('A' + g() % 4), char('A' + g() % 26));
  std::snprintf(l.c3, sizeof l.c3, "%05u", unsigned(g() % 100000));
  l.c1[0] = (g() % 2) ? 'C' : 'D';
  l.c1[1] = 0;
  std::snprintf(l.c4, sizeof l.c4, "detalle %llu", static_cast<unsigned long long>(i));
  l.debit = int64_t(g() % 100000000);
  l.credit = int64_t(g() % 100000000);
  l.y = 2026, l.m = 3, l.d = 1 + int(g() % 28);
  return l;
}

std::string key_of(const Line& l) { return std::string(l.compr) + l.c31 + l.c3; }

double secs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long peak_mb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024;
}

const std::vector<FieldSpec> kMovement{
    {"HOCODIGO", 'C', 20}, {"HOCTO", 'C', 6},  {"HOV", 'N', 14, 2},    {"HOC1", 'C', 1},
    {"HOVALOR", 'N', 14, 2}, {"HOC2", 'C', 4}, {"HOC3", 'C', 5},       {"HOC31", 'C', 2},
    {"HOC32", 'C', 5},     {"HOC33", 'C', 2},  {"HOF", 'C', 17},       {"HOR", 'C', 17},
    {"HORTE", 'N', 14, 2}, {"HODEBIT", 'N', 14, 2}, {"HOCREDI", 'N', 14, 2}, {"HBDEBIT", 'N', 14, 2},
    {"HBCREDI", 'N', 14, 2}, {"HOC4", 'C', 35}, {"HORTEP", 'C', 5},    {"HOFECHA", 'D', 8},
    {"HOCOMPR", 'C', 4},   {"HOGRAVA", 'C', 1}, {"HOSEGCTO", 'C', 1},  {"HOREGI", 'N', 5},
    {"HOFECH2", 'D', 8}};

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

struct Times {
  double append = 0, seek = 0, scan = 0, raw = 0;
  long hits = 0;
  Amount sum;
};

// The records the seeks look for: the same on both sides, drawn as they go
// (a list of them would weigh 32 MB at 4M records, counted as ours).
struct Probes {
  uint64_t n;
  template <class F>
  void each(F&& f) const {
    Gen g{42};
    for (uint64_t k = 0; k < n; ++k) f(g() % n);
  }
};

Times run_ours(const std::string& dir, uint64_t n, const Probes& probes, long* mem_mb) {
  Times t;
  auto t0 = std::chrono::steady_clock::now();
  Table::create(dir + "/HO012603.DBF", kMovement);
  auto ho = Table::open(dir + "/HO012603.DBF", OpenMode::Exclusive);
  ho->index_on("HOCOMPR+HOC31+HOC3", dir + "/HO012603.NTX");
  for (uint64_t i = 0; i < n; ++i) {
    Line l = line(i);
    vek::bench::append(*ho);
    ho->put("HOCODIGO", l.codigo);
    ho->put("HOC1", l.c1);
    ho->put("HOC3", l.c3);
    ho->put("HOC31", l.c31);
    ho->put("HODEBIT", Amount::of(l.debit, 2));
    ho->put("HOCREDI", Amount::of(l.credit, 2));
    ho->put("HOC4", l.c4);
    ho->put("HOFECHA", vek::Date::ymd(l.y, l.m, l.d));
    ho->put("HOCOMPR", l.compr);
    ho->put("HOREGI", Amount::of(int64_t(i % 100000)));
  }
  ho->commit();
  t.append = secs(t0);

  t0 = std::chrono::steady_clock::now();
  probes.each([&](uint64_t i) {
    if (ho->seek_exact(key_of(line(i)))) {
      ++t.hits;
      (void)ho->n("HODEBIT");
    }
  });
  t.seek = secs(t0);

  // The scan and the raw read in turns, best of three each: on a loaded
  // machine a single pass of a few tens of milliseconds says little.
  t.scan = t.raw = 1e9;
  std::vector<char> buf(256 << 10);
  for (int round = 0; round < 3; ++round) {
    t0 = std::chrono::steady_clock::now();
    ho->set_order(0);
    ho->set_field_filter(FieldFilter::equals("HOC1", "C"));
    t.sum = ho->sum("HODEBIT");
    t.scan = std::min(t.scan, secs(t0));

    t0 = std::chrono::steady_clock::now();
    int fd = ::open((dir + "/HO012603.DBF").c_str(), O_RDONLY);
    uint64_t touched = 0;
    for (off_t off = 0;;) {
      ssize_t got = ::pread(fd, buf.data(), buf.size(), off);
      if (got <= 0) break;
      for (ssize_t i = 0; i < got; i += 64) touched += uint8_t(buf[i]);
      off += got;
    }
    ::close(fd);
    t.raw = std::min(t.raw, secs(t0));
    if (touched == 0) std::printf("empty file\n");
  }
  *mem_mb = peak_mb();
  return t;
}

Times run_sqlite(const std::string& dir, uint64_t n, const Probes& probes) {
  Times t;
  sqlite3* db = nullptr;
  std::filesystem::remove(dir + "/ho.sqlite");
  check(sqlite3_open((dir + "/ho.sqlite").c_str(), &db), db, "open");
  // As ours: no sync, the file held exclusively (no lock and change check
  // per statement), a page cache as large as ours (32 MB table + 64 MB index).
  check(sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-98304",
                     nullptr, nullptr, nullptr),
        db, "pragma");
  auto t0 = std::chrono::steady_clock::now();
  check(sqlite3_exec(db,
                     "CREATE TABLE ho(hocodigo TEXT, hocto TEXT, hov INTEGER, hoc1 TEXT, hovalor INTEGER,"
                     " hoc2 TEXT, hoc3 TEXT, hoc31 TEXT, hoc32 TEXT, hoc33 TEXT, hof TEXT, hor TEXT,"
                     " horte INTEGER, hodebit INTEGER, hocredi INTEGER, hbdebit INTEGER, hbcredi INTEGER,"
                     " hoc4 TEXT, hortep TEXT, hofecha TEXT, hocompr TEXT, hograva TEXT, hosegcto TEXT,"
                     " horegi INTEGER, hofech2 TEXT);"
                     "CREATE INDEX ho_key ON ho(hocompr, hoc31, hoc3);",
                     nullptr, nullptr, nullptr),
        db, "create");
  sqlite3_stmt* ins = nullptr;
  check(sqlite3_prepare_v2(db,
                           "INSERT INTO ho(hocodigo, hoc1, hoc3, hoc31, hodebit, hocredi, hoc4, hofecha, hocompr, horegi)"
                           " VALUES(?,?,?,?,?,?,?,?,?,?)",
                           -1, &ins, nullptr),
        db, "prepare insert");
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  char date[9];
  for (uint64_t i = 0; i < n; ++i) {
    Line l = line(i);
    std::snprintf(date, sizeof date, "%04d%02d%02d", l.y, l.m, l.d);
    sqlite3_bind_text(ins, 1, l.codigo, -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 2, l.c1, -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 3, l.c3, -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 4, l.c31, -1, SQLITE_STATIC);
    sqlite3_bind_int64(ins, 5, l.debit);
    sqlite3_bind_int64(ins, 6, l.credit);
    sqlite3_bind_text(ins, 7, l.c4, -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 8, date, -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 9, l.compr, -1, SQLITE_STATIC);
    sqlite3_bind_int64(ins, 10, int64_t(i % 100000));
    check(sqlite3_step(ins), db, "insert");
    sqlite3_reset(ins);
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_finalize(ins);
  t.append = secs(t0);

  sqlite3_stmt* sel = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT hodebit FROM ho WHERE hocompr=? AND hoc31=? AND hoc3=? LIMIT 1", -1, &sel, nullptr),
        db, "prepare select");
  t0 = std::chrono::steady_clock::now();
  probes.each([&](uint64_t i) {
    Line l = line(i);
    sqlite3_bind_text(sel, 1, l.compr, -1, SQLITE_STATIC);
    sqlite3_bind_text(sel, 2, l.c31, -1, SQLITE_STATIC);
    sqlite3_bind_text(sel, 3, l.c3, -1, SQLITE_STATIC);
    if (sqlite3_step(sel) == SQLITE_ROW) {
      ++t.hits;
      (void)sqlite3_column_int64(sel, 0);
    }
    sqlite3_reset(sel);
  });
  sqlite3_finalize(sel);
  t.seek = secs(t0);

  t.scan = 1e9;
  for (int round = 0; round < 3; ++round) {
    t0 = std::chrono::steady_clock::now();
    sqlite3_stmt* sum = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT sum(hodebit) FROM ho WHERE hoc1='C'", -1, &sum, nullptr), db, "prepare sum");
    check(sqlite3_step(sum), db, "sum");
    t.sum = Amount::of(sqlite3_column_int64(sum, 0), 2);
    sqlite3_finalize(sum);
    t.scan = std::min(t.scan, secs(t0));
  }
  sqlite3_close(db);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::string root = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
  const std::string dir = root + "/vek_bench_table_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const Probes probes{n};

  long mem = 0;
  Times ours = run_ours(dir, n, probes, &mem);  // first, so the peak is ours alone
  if (argc > 3 && std::string(argv[3]) == "ours") {
    std::printf("ours: append %.3f s, seeks %.3f s, scan %.3f s, raw read %.3f s, peak %ld MB\n", ours.append, ours.seek,
                ours.scan, ours.raw, mem);
    std::filesystem::remove_all(dir);
    return 0;
  }
  Times lite = run_sqlite(dir, n, probes);
  std::printf("records %llu in %s\n", static_cast<unsigned long long>(n), dir.c_str());
  auto row = [](const char* what, double a, double b) {
    std::printf("%-34s ours %7.3f s  sqlite %7.3f s  ours/sqlite %.2f\n", what, a, b, a / b);
  };
  row("(a) append, one index kept", ours.append, lite.append);
  row("(b) random exact seeks", ours.seek, lite.seek);
  row("(c) filtered scan summing", ours.scan, lite.scan);
  std::printf("(d) raw read of our data file       %7.3f s  scan/raw %.2f\n", ours.raw, ours.scan / ours.raw);
  std::printf("peak memory after our (a)-(c): %ld MB (caches: 32 MB data, 64 MB index)\n", mem);
  bool same = ours.hits == lite.hits && ours.sum == lite.sum;
  std::printf("results agree: %s (hits %ld, sum %s)\n", same ? "yes" : "NO", ours.hits, ours.sum.str().c_str());
  std::filesystem::remove_all(dir);
  return same ? 0 : 1;
}
