// The catalogue browses against SQLite: the first page and a page down of
// the chart of accounts (with each row's balance at the end of the period)
// and of the third parties, at two sizes of table, to show that a page
// costs what its rows cost and not what the table holds.
//
// Ours: the accounts master and the third parties as the company-year
// files (dBASE tables, index on the code), opened shared, drawn by the
// screen kit's browse onto the in-memory 25x80 console: the first page
// (go_top, 19 rows) and a page down (18 rows on), every cell formatted as
// the catalogue shows it (the balance through the balance picture).
// SQLite: the same rows in a table keyed on the code (WITHOUT ROWID), read
// with prepared statements: the first 19 rows in code order, then the 19
// after the last code shown (keyset paging, its fastest way to page), each
// row's balance summed and formatted with the same picture. Both read a
// warm cache; nothing is written while measuring, so durability settings
// play no part (SQLite's database is made with journal_mode=DELETE,
// synchronous=FULL, as in bench/posting).
//
// Usage: bench_catalogs [folder=/tmp] [small accounts=2000] [small thirds=10000]
//                       [large accounts=20000] [large thirds=100000]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/gen.h"
#include "catalog/layouts.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/kit.h"
#include "shell/state.h"

using namespace vek;
using table::OpenMode;
using table::Table;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPages = 200;  // page downs measured in a row

using vek::bench::Gen;

// Account row i: one sub-account level row for every nine posting rows.
std::string account_code(int i) {
  char b[32];
  const int sub = 110505 + (i / 10) * 5;
  if (i % 10 == 0)
    std::snprintf(b, sizeof b, "%d*", sub);
  else
    std::snprintf(b, sizeof b, "%d*-  %10d", sub, 800000000 + i);
  return padr(b, 20);
}
std::string third_code(int i) { return padl(std::to_string(10000000 + 7 * i), 10); }

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- ours -------------------------------------------------------------------------------------

void make_ours(const std::string& dir, int accounts, int thirds) {
  Table::create(dir + "HM.DBF", catalog::accounts_master_fields());
  {
    auto t = Table::open(dir + "HM.DBF");
    Gen g{1};
    for (int i = 0; i < accounts; ++i) {
      vek::bench::append(*t);
      t->put("HMCODIGO", account_code(i));
      t->put("HMCUENTA", "CUENTA NUMERO " + std::to_string(i));
      t->put("HMSALDOS", Amount::of(int64_t(g() % 10000000), 2));
      for (int m = 1; m <= 13; ++m) {
        t->put("HMDEBI" + strzero(m, 2), Amount::of(int64_t(g() % 1000000), 2));
        t->put("HMCRED" + strzero(m, 2), Amount::of(int64_t(g() % 1000000), 2));
      }
    }
    t->index_on("HMCODIGO", dir + "HM.NTX");
  }
  Table::create(dir + "HT.DBF", catalog::third_party_fields());
  auto t = Table::open(dir + "HT.DBF");
  for (int i = 0; i < thirds; ++i) {
    vek::bench::append(*t);
    t->put("HTCODIGO", third_code(i));
    t->put("HTNOMBRE", "TERCERO NUMERO " + std::to_string(i));
    t->put("HTCLASES", "I");
    t->put("HTDIRECC", "CALLE " + std::to_string(i % 200));
    t->put("HTTELEFO", "601" + std::to_string(1000000 + i));
  }
  t->index_on("HTCODIGO", dir + "H1.NTX");
  t->index_on("HTNOMBRE", dir + "H2.NTX");
}

struct Timing {
  double open = 0, first = 0, page = 0;  // seconds; page: per page down
};

// Opens the table, draws the first page, then pages down kPages times.
Timing browse_ours(const std::string& data, const std::vector<std::string>& indexes,
                   const std::vector<kit::Column>& columns) {
  Timing tm;
  auto t0 = Clock::now();
  auto t = Table::open(data, OpenMode::Shared);
  t->set_index(indexes);
  tm.open = seconds(Clock::now() - t0);
  kit::TableRows rows(*t, 1);
  kit::Browse b(rows, kit::kPage19);
  b.columns = columns;
  t0 = Clock::now();
  rows.go_top();
  b.redraw();
  tm.first = seconds(Clock::now() - t0);
  int row = kit::kPage19.top;
  t0 = Clock::now();
  for (int p = 0; p < kPages; ++p) {
    kit::page_keys(rows, kit::Paging::Catalogue, kit::kPage19.top, kit::kPage19.bottom, 18, key::PgDn, row);
    b.redraw();
  }
  tm.page = seconds(Clock::now() - t0) / kPages;
  return tm;
}

// ---- SQLite ------------------------------------------------------------------------------------

void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err);
    std::exit(1);
  }
}

void make_sqlite(const std::string& path, int accounts, int thirds) {
  fs::remove(path);
  sqlite3* db;
  sqlite3_open(path.c_str(), &db);
  exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
  std::string cols = "code TEXT PRIMARY KEY, name TEXT, opening INTEGER";
  for (int m = 1; m <= 13; ++m) cols += ", d" + strzero(m, 2) + " INTEGER, c" + strzero(m, 2) + " INTEGER";
  exec(db, "CREATE TABLE accounts(" + cols + ") WITHOUT ROWID;");
  exec(db, "CREATE TABLE thirds(code TEXT PRIMARY KEY, name TEXT, kind TEXT, address TEXT, phone TEXT) WITHOUT ROWID;");
  exec(db, "CREATE INDEX thirds_name ON thirds(name);");
  exec(db, "BEGIN");
  sqlite3_stmt* s;
  std::string q = "INSERT INTO accounts VALUES(?,?,?";
  for (int m = 0; m < 26; ++m) q += ",?";
  sqlite3_prepare_v2(db, (q + ")").c_str(), -1, &s, nullptr);
  Gen g{1};
  for (int i = 0; i < accounts; ++i) {
    const std::string code = account_code(i), name = "CUENTA NUMERO " + std::to_string(i);
    sqlite3_bind_text(s, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, int64_t(g() % 10000000));
    for (int k = 0; k < 26; ++k) sqlite3_bind_int64(s, 4 + k, int64_t(g() % 1000000));
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "INSERT INTO thirds VALUES(?,?,?,?,?)", -1, &s, nullptr);
  for (int i = 0; i < thirds; ++i) {
    const std::string code = third_code(i), name = "TERCERO NUMERO " + std::to_string(i),
                      address = "CALLE " + std::to_string(i % 200), phone = "601" + std::to_string(1000000 + i);
    sqlite3_bind_text(s, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, "I", -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 4, address.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 5, phone.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  exec(db, "COMMIT");
  sqlite3_close(db);
}

// A page of `select` rows formatted into lines; the last code shown.
using Format = std::function<std::string(sqlite3_stmt*)>;
std::string page_sqlite(sqlite3_stmt* s, const Format& format, std::vector<std::string>& lines) {
  std::string last;
  lines.clear();
  while (sqlite3_step(s) == SQLITE_ROW) {
    lines.push_back(format(s));
    last = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  }
  sqlite3_reset(s);
  return last;
}

Timing browse_sqlite(const std::string& path, const std::string& table, const std::string& columns,
                     const Format& format) {
  Timing tm;
  auto t0 = Clock::now();
  sqlite3* db;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt *first, *next;
  sqlite3_prepare_v2(db, ("SELECT " + columns + " FROM " + table + " ORDER BY code LIMIT 19").c_str(), -1, &first,
                     nullptr);
  sqlite3_prepare_v2(db, ("SELECT " + columns + " FROM " + table + " WHERE code >= ? ORDER BY code LIMIT 19").c_str(),
                     -1, &next, nullptr);
  tm.open = seconds(Clock::now() - t0);
  std::vector<std::string> lines;
  t0 = Clock::now();
  std::string last = page_sqlite(first, format, lines);
  tm.first = seconds(Clock::now() - t0);
  // A page down moves 18 rows: the next page starts at the last row shown.
  t0 = Clock::now();
  for (int p = 0; p < kPages; ++p) {
    sqlite3_bind_text(next, 1, last.c_str(), -1, SQLITE_TRANSIENT);
    last = page_sqlite(next, format, lines);
  }
  tm.page = seconds(Clock::now() - t0) / kPages;
  sqlite3_finalize(first);
  sqlite3_finalize(next);
  sqlite3_close(db);
  return tm;
}

// ---- the runs ------------------------------------------------------------------------------------

std::vector<kit::Column> chart_columns() {
  return {{1, "", kit::text("HMCODIGO", 8)}, {14, "", kit::text("HMCUENTA", 34)}, kit::balance(49)};
}
std::vector<kit::Column> third_columns() {
  return {{1, "", kit::text("HTCODIGO")},
          {12, "", kit::text("HTCLASES")},
          {16, "", kit::text("HTNOMBRE", 35)},
          {55, "", kit::text("HTDIRECC", 13)},
          {69, "", kit::text("HTTELEFO", 10)}};
}

std::string chart_line(sqlite3_stmt* s) {
  Amount balance = Amount::of(sqlite3_column_int64(s, 2), 2);
  for (int m = 0; m < 3; ++m)  // through March, as the browse at period 03
    balance = balance + Amount::of(sqlite3_column_int64(s, 3 + 2 * m), 2) -
              Amount::of(sqlite3_column_int64(s, 4 + 2 * m), 2);
  return padr(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), 20) + " " +
         padr(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), 34) + " " +
         transform(balance, st().DIGS);
}
std::string third_line(sqlite3_stmt* s) {
  std::string line;
  for (int c = 0; c < 5; ++c) line += reinterpret_cast<const char*>(sqlite3_column_text(s, c)) + std::string(" ");
  return line;
}

struct Result {
  Timing ours, sqlite;
};

Result run(const std::string& dir, int accounts, int thirds, bool chart) {
  Result r;
  r.ours = chart ? browse_ours(dir + "HM.DBF", {dir + "HM.NTX"}, chart_columns())
                 : browse_ours(dir + "HT.DBF", {dir + "H1.NTX", dir + "H2.NTX"}, third_columns());
  r.sqlite = chart ? browse_sqlite(dir + "cat.db", "accounts", "code, name, opening, d01, c01, d02, c02, d03, c03",
                                   chart_line)
                   : browse_sqlite(dir + "cat.db", "thirds", "code, name, kind, address, phone", third_line);
  (void)accounts;
  (void)thirds;
  return r;
}

void report(const char* what, int rows, const Result& r) {
  std::printf("%-16s %7d rows  open %8.3f ms / %8.3f ms   first page %7.3f ms / %7.3f ms (%.2f)   "
              "page down %7.3f ms / %7.3f ms (%.2f)\n",
              what, rows, r.ours.open * 1e3, r.sqlite.open * 1e3, r.ours.first * 1e3, r.sqlite.first * 1e3,
              r.ours.first / r.sqlite.first, r.ours.page * 1e3, r.sqlite.page * 1e3, r.ours.page / r.sqlite.page);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string base = argc > 1 ? argv[1] : "/tmp";
  const int sizes[2][2] = {{argc > 2 ? std::atoi(argv[2]) : 2000, argc > 3 ? std::atoi(argv[3]) : 10000},
                           {argc > 4 ? std::atoi(argv[4]) : 20000, argc > 5 ? std::atoi(argv[5]) : 100000}};
  MemoryConsole mc;
  ConScope scope(mc);
  st().MES = "03";
  std::printf("times: ours / SQLite (ratio ours/SQLite; below 1 is faster); a page is 19 rows, a page down 18\n");
  for (const auto& size : sizes) {
    const std::string dir = base + "/vek_bench_catalogs_" + std::to_string(size[0]) + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    make_ours(dir, size[0], size[1]);
    make_sqlite(dir + "cat.db", size[0], size[1]);
    // Each measured three times, the best kept: the machine is shared.
    auto best = [&](bool chart) {
      Result b = run(dir, size[0], size[1], chart);
      for (int k = 0; k < 2; ++k) {
        Result r = run(dir, size[0], size[1], chart);
        b.ours.open = std::min(b.ours.open, r.ours.open);
        b.ours.first = std::min(b.ours.first, r.ours.first);
        b.ours.page = std::min(b.ours.page, r.ours.page);
        b.sqlite.open = std::min(b.sqlite.open, r.sqlite.open);
        b.sqlite.first = std::min(b.sqlite.first, r.sqlite.first);
        b.sqlite.page = std::min(b.sqlite.page, r.sqlite.page);
      }
      return b;
    };
    report("chart", size[0], best(true));
    report("third parties", size[1], best(false));
    fs::remove_all(dir);
  }
}
