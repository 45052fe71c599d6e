// The posting service against SQLite: N generated journal lines posted into
// one month, one line per transaction, each reaching the movement and every
// total it feeds (levels and posting row of the accounts master, the cost
// centre's rows, the third party's counter, the registry, the counters and
// the control totals). 500 sub-accounts with their levels, 2,000 third
// parties, 20 cost centres; vouchers of four balanced lines of mixed kinds.
//
// Durability, the same on every side: a line is on the disk when the call
// returns. Ours appends the group's new bytes and its end record to its
// redo journal and waits for one flush of it (which also flushes the table
// files the previous group wrote) before writing the tables; the tables
// are then written without a flush, the journal holding the group until
// the next one's flush.
// SQLite runs twice, in its two settings that give the same:
//   WAL, synchronous=FULL: the commit's frames appended to the write-ahead
//     log and the log synced once per commit (checkpoints now and then);
//     the setting an SQL user picks for this durability.
//   DELETE, synchronous=EXTRA: the rollback journal (and the folder) synced
//     before the database is written, the database before the journal is
//     deleted, and the folder after the deletion (with FULL the deletion is
//     not synced, and a power cut can bring the journal back and undo a
//     commit already reported).
//
// The movement's HOREGI is N 5 in the company layout, so a real month holds
// at most 99,999 lines (the 100,000th is refused); here it is N 6 so that
// 100,000 lines fit in one month.
//
// The sides take turns, 1,000 lines each, and each side's time is the sum
// of its turns.
//
// Usage: bench_posting [lines=100000] [folder=/tmp] [ours|sqlite|wal|both]
// (wal: ours and SQLite WAL, without the DELETE run)
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/gen.h"
#include "bench/month_books.h"
#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "entry/posting.h"
#include "shell/areas.h"
#include "shell/state.h"

using namespace vek;
using table::OpenMode;
using table::Table;

namespace {

constexpr int kAccounts = 500, kThirds = 2000, kCentres = 20;

// Sub-account i: class 1-5, group, account, sub-account digits; class 5
// carries cost centres.
std::string sub_account(int i) {
  char b[8];
  std::snprintf(b, sizeof b, "%d%d%02d%02d", 1 + i % 5, 1 + (i / 5) % 4, 5 + 5 * ((i / 20) % 5), 5 + 5 * (i / 100));
  return b;
}
std::string third_party(int k) { return std::to_string(800000000 + 37 * k); }
std::string centre(int c) { return strzero(c + 1, 2); }

using vek::bench::Gen;

struct Line {
  std::string account, third, centre, type, detail;
  int number;
  bool debit;
  int64_t cents;
};

// Line i: vouchers of four lines, two debits and two credits of equal sums.
Line line(uint64_t i) {
  uint64_t v = i / 4;
  Gen g{v * 7919 + i % 4};
  Line l;
  l.account = sub_account(int(g() % kAccounts));
  l.third = third_party(int(g() % kThirds));
  l.centre = l.account[0] == '5' ? centre(int(g() % kCentres)) : "";
  static const char* kinds[] = {"01", "01", "02", "04", "03", "05", "06", "07", "08", "09",
                                "10", "11", "12", "13", "14", "15", "08", "08", "08", "08"};
  l.type = kinds[v % 20];
  l.number = int(v % 99999) + 1;
  l.debit = i % 4 < 2;
  Gen a{v * 104729};
  l.cents = int64_t(100 + a() % 10000000);
  l.detail = "LINEA " + std::to_string(i);
  return l;
}

double secs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ---- ours --------------------------------------------------------------------------

using bench::kPostingBooks;

void make_ours(const std::string& dir) {
  for (const auto& [alias, prefix] : kPostingBooks) {
    const catalog::YearFile& yf = *catalog::find_year_file(prefix);
    auto fields = yf.fields();
    if (prefix == "HO")
      for (auto& f : fields)
        if (f.name == "HOREGI") f.width = 6;
    Table::create(bench::book_path(dir, prefix), fields);
    auto t = Table::open(bench::book_path(dir, prefix));
    if (prefix == "HU") vek::bench::append(*t);
    if (prefix == "HV")
      for (int m = 0; m <= 13; ++m) vek::bench::append(*t), t->put("HMES", strzero(m, 2));
    if (prefix == "HM") {
      std::vector<std::string> codes;
      for (int i = 0; i < kAccounts; ++i) {
        std::string s = sub_account(i);
        for (size_t n : {1u, 2u, 4u, 6u}) codes.push_back(s.substr(0, n) + "*");
      }
      std::sort(codes.begin(), codes.end());
      codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
      for (auto& c : codes) {
        vek::bench::append(*t);
        t->put("HMCODIGO", c);
        t->put("HMCUENTA", "CUENTA " + c);
        if (c.size() == 5 && c[0] == '5') t->put("HMC", "S");
      }
    }
    if (prefix == "HT")
      for (int k = 0; k < kThirds; ++k) {
        vek::bench::append(*t);
        t->put("HTCODIGO", padl(third_party(k), 10));
        t->put("HTNOMBRE", "TERCERO " + std::to_string(k));
      }
    if (prefix == "HS")
      for (int c = 0; c < kCentres; ++c) {
        vek::bench::append(*t);
        t->put("HSCODIGO", centre(c) + "*");
        t->put("HSCUENTA", "CENTRO " + centre(c));
      }
    auto ix = bench::book_indexes(dir, prefix);
    for (size_t i = 0; i < ix.size(); ++i) t->index_on(yf.indexes[i].key, ix[i]);
  }
}

// Ours, set up once, then posting lines from..to a batch at a time.
void open_ours(const std::string& dir) {
  make_ours(dir);
  reset_state();
  for (const auto& [alias, prefix] : kPostingBooks)
    if (!db().use(alias, bench::book_path(dir, prefix), OpenMode::Shared, bench::book_indexes(dir, prefix))) std::exit(2);
}

double post_ours(uint64_t from, uint64_t to) {
  auto t0 = std::chrono::steady_clock::now();
  for (uint64_t i = from; i < to; ++i) {
    Line l = line(i);
    entry::JournalLine j;
    j.code = padr(l.account, 10) + padl(l.third, 10);
    j.class_letter = "N";
    j.document = "Dcto";
    j.number = padl(std::to_string(l.number), 5);
    j.prefix = "BN";
    j.detail = l.detail;
    j.date = Date::ymd(2026, 3, 10);
    j.type = l.type;
    j.period = "03";
    (l.debit ? j.debit : j.credit) = Amount::of(l.cents, 2);
    j.centre = l.centre;
    entry::PostOutcome r = entry::post(j);
    if (!r) {
      std::fprintf(stderr, "line %llu not posted: %s\n", static_cast<unsigned long long>(i), to_utf8(r.message).c_str());
      std::exit(3);
    }
  }
  return secs(t0);
}

void close_ours() {
  std::printf("ours: control totals %s / %s\n", [] {
    Table& v = *db().find("HVRF");
    v.seek_exact("03");
    return v.n("HDEBITO").str();
  }().c_str(), [] { return db().find("HVRF")->n("HCREDIT").str(); }().c_str());
  reset_db();
}

// ---- SQLite, as an SQL user would keep the same books -----------------------------

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
  }
}

struct Sql {
  sqlite3* db = nullptr;
  std::vector<sqlite3_stmt*> all;
  sqlite3_stmt* prep(const char* q) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, q, -1, &s, nullptr), db, q);
    all.push_back(s);
    return s;
  }
  void exec(const char* q) { check(sqlite3_exec(db, q, nullptr, nullptr, nullptr), db, q); }
  void run(sqlite3_stmt* s) {
    check(sqlite3_step(s), db, sqlite3_sql(s));
    sqlite3_reset(s);
  }
};

void bind(sqlite3_stmt* s, int i, const std::string& v) { sqlite3_bind_text(s, i, v.c_str(), int(v.size()), SQLITE_TRANSIENT); }
void bind(sqlite3_stmt* s, int i, int64_t v) { sqlite3_bind_int64(s, i, v); }

// SQLite, set up once, then posting lines from..to a batch at a time.
struct Lite {
  Sql q;
  sqlite3_stmt *begin, *commit, *mov, *third, *reg, *counter, *tot_d, *tot_c, *lev_d, *lev_c, *post_d, *post_c,
      *own_d, *own_c, *cen_d, *cen_c;
  void open(const std::string& dir, bool wal);
  double post(uint64_t from, uint64_t to);
  void close() {
    for (auto* s : q.all) sqlite3_finalize(s);
    sqlite3_close(q.db);
  }
};

void Lite::open(const std::string& dir, bool wal) {
  std::string path = dir + (wal ? "wal.sqlite" : "delete.sqlite");
  std::filesystem::remove(path);
  check(sqlite3_open(path.c_str(), &q.db), q.db, "open");
  if (wal) {
    q.exec("PRAGMA journal_mode=WAL");
    q.exec("PRAGMA synchronous=FULL");
  } else {
    q.exec("PRAGMA journal_mode=DELETE");
    q.exec("PRAGMA synchronous=EXTRA");
  }
  std::string cols;
  for (int m = 1; m <= 13; ++m) cols += ", d" + strzero(m, 2) + " INTEGER DEFAULT 0, c" + strzero(m, 2) + " INTEGER DEFAULT 0";
  std::string nums;
  for (int m = 1; m <= 13; ++m) nums += ", n" + strzero(m, 2) + " INTEGER DEFAULT 0";
  q.exec(("CREATE TABLE accounts(code TEXT PRIMARY KEY, name TEXT, opening INTEGER DEFAULT 0" + cols + ")").c_str());
  q.exec(("CREATE TABLE centres(code TEXT PRIMARY KEY, name TEXT, opening INTEGER DEFAULT 0" + cols + ")").c_str());
  q.exec(("CREATE TABLE thirds(code TEXT PRIMARY KEY, name TEXT" + nums + ")").c_str());
  q.exec("CREATE TABLE movement(id INTEGER PRIMARY KEY, code TEXT, centre TEXT, c1 TEXT, c2 TEXT, c3 TEXT, "
         "c31 TEXT, c32 TEXT, c33 TEXT, detail TEXT, date TEXT, compr TEXT, debit INTEGER, credit INTEGER, "
         "base INTEGER, rate TEXT, date2 TEXT)");
  q.exec("CREATE INDEX movement_voucher ON movement(compr, c31, c3)");
  q.exec("CREATE TABLE registry(kind TEXT, doc TEXT, mes TEXT, UNIQUE(kind, doc))");
  q.exec("CREATE TABLE counters(kind TEXT PRIMARY KEY, last INTEGER)");
  q.exec("CREATE TABLE totals(mes TEXT PRIMARY KEY, debit INTEGER DEFAULT 0, credit INTEGER DEFAULT 0)");
  q.exec("BEGIN");
  for (int i = 0; i < kAccounts; ++i) {
    std::string s = sub_account(i);
    for (size_t k : {1u, 2u, 4u, 6u})
      q.exec(("INSERT OR IGNORE INTO accounts(code, name) VALUES('" + s.substr(0, k) + "*', 'CUENTA')").c_str());
  }
  for (int k = 0; k < kThirds; ++k)
    q.exec(("INSERT INTO thirds(code, name) VALUES('" + third_party(k) + "', 'TERCERO')").c_str());
  for (int c = 0; c < kCentres; ++c) q.exec(("INSERT INTO centres(code, name) VALUES('" + centre(c) + "*', 'CENTRO')").c_str());
  for (const char* k : {"01", "02", "03", "04", "05", "06", "99"})
    q.exec((std::string("INSERT INTO counters VALUES('") + k + "', 0)").c_str());
  for (int m = 0; m <= 13; ++m) q.exec(("INSERT INTO totals(mes) VALUES('" + strzero(m, 2) + "')").c_str());
  q.exec("COMMIT");

  begin = q.prep("BEGIN IMMEDIATE");
  commit = q.prep("COMMIT");
  mov = q.prep(
      "INSERT INTO movement(code, centre, c1, c2, c3, c31, c32, c33, detail, date, compr, debit, credit, base, rate) "
      "VALUES(?1, ?2, 'N', 'Dcto', ?3, 'BN', '', '', ?4, '20260310', ?5, ?6, ?7, 0, '')");
  third = q.prep("UPDATE thirds SET n03 = n03 + 1 WHERE code = ?1 RETURNING name");
  reg = q.prep("INSERT OR IGNORE INTO registry VALUES(?1, ?2, '03')");
  counter = q.prep("UPDATE counters SET last = ?2 WHERE kind = ?1");
  tot_d = q.prep("UPDATE totals SET debit = debit + ?1 WHERE mes = '03'");
  tot_c = q.prep("UPDATE totals SET credit = credit + ?1 WHERE mes = '03'");
  lev_d = q.prep("UPDATE accounts SET d03 = d03 + ?2 WHERE code = ?1 RETURNING name");
  lev_c = q.prep("UPDATE accounts SET c03 = c03 + ?2 WHERE code = ?1 RETURNING name");
  post_d = q.prep(
      "INSERT INTO accounts(code, name, d03) VALUES(?1, ?3, ?2) ON CONFLICT(code) DO UPDATE SET d03 = d03 + ?2");
  post_c = q.prep(
      "INSERT INTO accounts(code, name, c03) VALUES(?1, ?3, ?2) ON CONFLICT(code) DO UPDATE SET c03 = c03 + ?2");
  own_d = q.prep("UPDATE centres SET d03 = d03 + ?2 WHERE code = ?1");
  own_c = q.prep("UPDATE centres SET c03 = c03 + ?2 WHERE code = ?1");
  cen_d = q.prep(
      "INSERT INTO centres(code, name, d03) VALUES(?1, ?3, ?2) ON CONFLICT(code) DO UPDATE SET d03 = d03 + ?2");
  cen_c = q.prep(
      "INSERT INTO centres(code, name, c03) VALUES(?1, ?3, ?2) ON CONFLICT(code) DO UPDATE SET c03 = c03 + ?2");

}

double Lite::post(uint64_t from, uint64_t to) {
  auto t0 = std::chrono::steady_clock::now();
  for (uint64_t i = from; i < to; ++i) {
    Line l = line(i);
    const std::string posting = catalog::posting_code(l.account, l.third);
    const std::string doc = padl(std::to_string(l.number), 5) + "BN";
    q.run(begin);
    bind(mov, 1, posting), bind(mov, 2, l.centre), bind(mov, 3, padl(std::to_string(l.number), 5));
    bind(mov, 4, l.detail), bind(mov, 5, l.type + "03");
    bind(mov, 6, l.debit ? l.cents : 0), bind(mov, 7, l.debit ? 0 : l.cents);
    q.run(mov);
    bind(third, 1, l.third);
    std::string name;
    if (sqlite3_step(third) == SQLITE_ROW) name = reinterpret_cast<const char*>(sqlite3_column_text(third, 0));
    while (sqlite3_step(third) == SQLITE_ROW) {
    }
    sqlite3_reset(third);
    if (l.type == "01" || l.type == "02" || l.type == "04") {
      bind(reg, 1, l.type), bind(reg, 2, doc);
      q.run(reg);
    }
    if (l.type != "07") {
      bind(counter, 1, l.type > "07" ? std::string("99") : l.type), bind(counter, 2, int64_t(l.number));
      q.run(counter);
    }
    sqlite3_stmt* tot = l.debit ? tot_d : tot_c;
    bind(tot, 1, l.cents);
    q.run(tot);
    std::vector<std::pair<std::string, std::string>> levels;  // code, name
    sqlite3_stmt* lev = l.debit ? lev_d : lev_c;
    for (size_t k : {1u, 2u, 4u, 6u}) {
      std::string code = l.account.substr(0, k) + "*";
      bind(lev, 1, code), bind(lev, 2, l.cents);
      if (sqlite3_step(lev) == SQLITE_ROW) levels.push_back({code, reinterpret_cast<const char*>(sqlite3_column_text(lev, 0))});
      while (sqlite3_step(lev) == SQLITE_ROW) {
      }
      sqlite3_reset(lev);
    }
    sqlite3_stmt* pst = l.debit ? post_d : post_c;
    bind(pst, 1, posting), bind(pst, 2, l.cents), bind(pst, 3, name);
    q.run(pst);
    if (!l.centre.empty()) {
      sqlite3_stmt* own = l.debit ? own_d : own_c;
      bind(own, 1, l.centre + "*"), bind(own, 2, l.cents);
      q.run(own);
      sqlite3_stmt* cen = l.debit ? cen_d : cen_c;
      for (auto& [code, nm] : levels) {
        bind(cen, 1, l.centre + code), bind(cen, 2, l.cents), bind(cen, 3, nm);
        q.run(cen);
      }
      bind(cen, 1, l.centre + posting), bind(cen, 2, l.cents), bind(cen, 3, name);
      q.run(cen);
    }
    q.run(commit);
  }
  return secs(t0);
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t n = argc > 1 ? std::stoull(argv[1]) : 100000;
  std::string root = argc > 2 ? argv[2] : "/tmp";
  std::string mode = argc > 3 ? argv[3] : "both";
  std::string dir = root + "/bench_posting_" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(dir);
  const bool with_ours = mode != "sqlite", with_lite = mode != "ours";
  const bool with_delete = mode != "wal";
  std::printf("durability per line: ours one flush wait (its redo journal, with the previous line's table "
              "files); SQLite (1) journal_mode=WAL, synchronous=FULL; (2) journal_mode=DELETE, "
              "synchronous=EXTRA\n");
  if (with_ours) open_ours(dir);
  Lite wal_books, delete_books;
  if (with_lite) wal_books.open(dir, true);
  if (with_lite && with_delete) delete_books.open(dir, false);
  // The sides take turns, a batch each, so that the disk's slow and quick
  // spells (flush times vary several-fold on a shared machine) fall on all.
  constexpr uint64_t kBatch = 1000;
  double ours = 0, wal = 0, del = 0;
  for (uint64_t from = 0; from < n; from += kBatch) {
    const uint64_t to = std::min(n, from + kBatch);
    if (with_ours) ours += post_ours(from, to);
    if (with_lite) wal += wal_books.post(from, to);
    if (with_lite && with_delete) del += delete_books.post(from, to);
  }
  auto rate = [&](const char* who, double s) {
    std::printf("%-34s %llu lines in %.2f s = %.0f lines/s\n", who, static_cast<unsigned long long>(n), s, n / s);
  };
  if (with_ours) {
    close_ours();
    rate("ours:", ours);
  }
  if (with_lite) {
    wal_books.close();
    rate("sqlite WAL, synchronous=FULL:", wal);
    if (with_delete) {
      delete_books.close();
      rate("sqlite DELETE, synchronous=EXTRA:", del);
    }
  }
  if (ours > 0 && wal > 0) {
    std::printf("ratio ours/sqlite WAL+FULL (lines per second): %.2f\n", wal / ours);
    if (del > 0) std::printf("ratio ours/sqlite DELETE+EXTRA (lines per second): %.2f\n", del / ours);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
