// The maintenance routines on a generated year (bench/books/generator.h,
// the official books' settings: by default 1,000,000 journal lines over
// 12 months), each side in a process of its own, timed with its peak
// resident memory (wait4):
//   ours: V96FUN0's service, the whole year upgraded, packed and every
//         index file rebuilt in one swap set;
//   ours: V96FUN6's service, one third party replaced by another over
//         months 1-12 with every month's totals rebuilt;
//   a plain read of the year's movement through the table engine;
//   SQLite: the same movement rows in one table with the movement's index,
//         VACUUM (the file rewritten) and REINDEX, the rows loaded first in
//         a process of their own.
// The memory of both of ours should stay near the engine's caches, not grow
// with the year. Afterwards every month is checked against its movement.
//
// Usage: bench_maintenance [lines=1000000] [folder=/tmp/vekmaint] [reuse]
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/books/generator.h"
#include "bench/books/measure.h"
#include "bench/books/sides.h"
#include "catalog/codes.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "yearend/reindex.h"
#include "yearend/replace.h"

using namespace vek;
namespace fs = std::filesystem;

namespace {

catalog::YearSet year() {
  const State& s = st();
  return {s.CODEMP, s.ANO, s.DIRARCEMP};
}

// The first two third parties of the catalogue that have lines.
bool two_third_parties(std::string& a, std::string& b) {
  auto t = table::Table::open(resolve(st().HTER + ".DBF"), table::OpenMode::Shared);
  for (t->go_top(); !t->eof(); t->skip()) {
    int64_t lines = 0;
    for (int m = 1; m <= 12; ++m) lines += t->n(catalog::counter_column(catalog::period_text(m))).whole();
    if (lines == 0) continue;
    (a.empty() ? a : b) = t->c("HTCODIGO");
    if (!b.empty()) return true;
  }
  return false;
}

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

// The year's movement rows into one SQLite table with the movement's key.
int sqlite_load(const std::string& path) {
  fs::remove(path);
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db), db, "open");
  check(sqlite3_exec(db,
                     "PRAGMA journal_mode=OFF; CREATE TABLE ho(mes TEXT, compr TEXT, c31 TEXT, c3 TEXT, codigo TEXT,"
                     " debit INTEGER, credit INTEGER, c4 TEXT, regi INTEGER); BEGIN;",
                     nullptr, nullptr, nullptr),
        db, "create");
  sqlite3_stmt* ins = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO ho VALUES(?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr), db, "prepare");
  for (int m = 1; m <= 12; ++m) {
    const std::string mes = catalog::period_text(m);
    auto t = table::Table::open(resolve(st().DIRARCEMP + "HO" + st().CODEMP + st().ANO + mes + ".DBF"),
                                table::OpenMode::Shared);
    for (t->go_top(); !t->eof(); t->skip()) {
      const std::string f[] = {mes, t->c("HOCOMPR"), t->c("HOC31"), t->c("HOC3"), t->c("HOCODIGO"), t->c("HOC4")};
      for (int i = 0; i < 5; ++i) sqlite3_bind_text(ins, i + 1, f[i].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(ins, 6, t->n("HODEBIT").units());
      sqlite3_bind_int64(ins, 7, t->n("HOCREDI").units());
      sqlite3_bind_text(ins, 8, f[5].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(ins, 9, t->recno());
      check(sqlite3_step(ins), db, "insert");
      sqlite3_reset(ins);
    }
  }
  sqlite3_finalize(ins);
  check(sqlite3_exec(db, "COMMIT; CREATE INDEX ho_key ON ho(mes, compr, c31, c3);", nullptr, nullptr, nullptr), db,
        "index");
  sqlite3_close(db);
  return 0;
}

int sqlite_vacuum(const std::string& path) {
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db), db, "open");
  check(sqlite3_exec(db, "VACUUM; REINDEX ho_key;", nullptr, nullptr, nullptr), db, "vacuum");
  sqlite3_close(db);
  return 0;
}

int child(const std::string& mode, const std::string& folder, long lines) {
  MemoryConsole mc;
  ConScope scope(mc);
  if (mode == "prepare" || mode == "prepare-reuse")
    return bench::prepare_year(folder, bench::official_books_config(lines), mode == "prepare-reuse");
  reset_state();
  const bench::Books b = bench::books_at(folder, bench::official_books_config(lines));
  if (mode == "read") return bench::plain_read(b), 0;
  bench::sign_in(b, "12");
  const std::string db = b.root + "/movement.sqlite";
  if (mode == "sqlite-load") return sqlite_load(db);
  if (mode == "sqlite-vacuum") return sqlite_vacuum(db);
  if (mode == "check") {  // every month against its movement, after the runs
    const std::vector<std::string> found = bench::check_year(b);
    for (const std::string& p : found) std::fprintf(stderr, "%s\n", p.c_str());
    return found.empty() ? 0 : 1;
  }
  if (mode == "reindex") {
    const yearend::ReindexOutcome out = yearend::reindex_year({year(), "12", {}});
    if (!out) std::fprintf(stderr, "V96FUN0: %s %s\n", out.message.c_str(), out.busy.c_str());
    return out ? 0 : 1;
  }
  std::string a, c;  // "replace"
  if (!two_third_parties(a, c)) return 1;
  const yearend::ReplaceOutcome out =
      yearend::replace_code(year(), {yearend::CodeKind::ThirdParty, "", a, "", c, 1, 12});
  if (!out) std::fprintf(stderr, "V96FUN6: %s %s\n", out.message.c_str(), out.busy.c_str());
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atol(argv[4]));
  const bench::Args a = bench::args(argc, argv, "/tmp/vekmaint");
  if (!bench::prepare_in_child(a)) return 1;
  if (bench::spawn(bench::child_argv("sqlite-load", a)).status != 0) return 1;
  std::vector<bench::Side> sides = {{"plain read of the year", bench::child_argv("read", a)},
                                    {"ours: V96FUN0, the whole year", bench::child_argv("reindex", a)},
                                    {"SQLite: VACUUM and REINDEX", bench::child_argv("sqlite-vacuum", a)},
                                    {"ours: V96FUN6, months 1-12", bench::child_argv("replace", a)}};
  bench::run_in_turns(sides, 1, false);
  std::printf("\n");
  bench::print_header("one run", 40);
  for (const bench::Side& s : sides) bench::print_row(s, 40);
  const bool agree = bench::spawn(bench::child_argv("check", a), "").status == 0;
  std::printf("\nafter the runs every month %s its movement\n", agree ? "agrees with" : "DISAGREES with");
  return agree ? 0 : 1;
}
