// The import of an interface file against posting the same lines one by
// one: N generated journal lines (vouchers of two balanced lines over 300
// sub-accounts with their levels, 2,000 third parties, 10 cost centres on
// class 5) go into March of two identical sets of books.
//
//   import   the interface file read and checked, staged into a work table
//            and read back, then written into the month as one write
//            group: lines appended, the month's totals rebuilt from its
//            movement, the control totals set (yearend/interface_import.h)
//   posting  each line posted by itself through entry::post, one write
//            group (journal, flushes, commit point) per line
//
// Both must leave the same books: every month column of the accounts
// master and the cost centres, the third parties' counters and the control
// totals are compared, and each side is checked against its movement
// (entry::check_month). The goal: the import at least 5 times faster per
// line. HOREGI is N 6 here so that 100,000 lines fit in one month.
//
// Usage: bench_import [lines=100000] [folder=/tmp]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/gen.h"
#include "bench/month_books.h"
#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "entry/check_month.h"
#include "entry/posting.h"
#include "shell/areas.h"
#include "shell/state.h"
#include "yearend/interface_import.h"

using namespace vek;
using table::OpenMode;
using table::Table;

namespace {

constexpr int kSubAccounts = 300, kThirds = 2000, kCentres = 10;

std::string sub_account(int i) {
  return std::to_string(1 + i % 5) + std::to_string(1 + (i / 5) % 3) + strzero(5 + 5 * ((i / 15) % 4), 2) +
         strzero(5 + 5 * (i / 60), 2);
}
std::string third(int k) { return std::to_string(830000000 + 53 * k); }

// Line i: voucher i/2 of type 09, the debit then the credit of one value.
entry::JournalLine line(uint64_t i) {
  const uint64_t v = i / 2;
  bench::Gen g{i * 6151 + 17};
  entry::JournalLine l;
  const std::string account = sub_account(int(g() % kSubAccounts));
  l.code = catalog::posting_code(account, third(int(g() % kThirds)));
  if (account[0] == '5') l.centre = strzero(int(g() % kCentres) + 1, 2);
  l.class_letter = "N";
  l.document = "INT.";
  l.number = padl(std::to_string(v % 99999 + 1), 5);
  l.prefix = "IN";
  l.detail = "INTERFASE " + std::to_string(i);
  l.date = Date::ymd(2026, 3, 1 + int(v % 28));
  l.type = "09";
  l.period = "03";
  bench::Gen a{v * 92821};
  (i % 2 == 0 ? l.debit : l.credit) = Amount::of(int64_t(100 + a() % 50000000), 2);
  return l;
}

using bench::kPostingBooks;

void append(Table& t, const std::vector<std::pair<const char*, std::string>>& fields) {
  vek::bench::append(t);
  for (const auto& [f, v] : fields) t.put(f, v);
}

// One set of books in `dir`: the chart's levels and sub-accounts, the
// third parties, the centres, the control totals' rows.
void make_books(const std::string& dir) {
  std::filesystem::create_directories(dir);
  for (const auto& [alias, prefix] : kPostingBooks) {
    const catalog::YearFile& yf = *catalog::find_year_file(prefix);
    std::vector<table::FieldSpec> fields = yf.fields();
    for (auto& f : fields)
      if (f.name == "HOREGI") f.width = 6;
    Table::create(bench::book_path(dir, prefix), fields);
    auto t = Table::open(bench::book_path(dir, prefix));
    if (prefix == "HU") vek::bench::append(*t);
    if (prefix == "HV")
      for (int m = 0; m <= 13; ++m) append(*t, {{"HMES", strzero(m, 2)}});
    if (prefix == "HM") {
      std::map<std::string, bool> codes;
      for (int i = 0; i < kSubAccounts; ++i)
        for (size_t n : {1u, 2u, 4u, 6u}) codes[sub_account(i).substr(0, n) + "*"] = true;
      for (const auto& [code, _] : codes) append(*t, {{"HMCODIGO", code}, {"HMCUENTA", "CUENTA " + code}});
    }
    if (prefix == "HT")
      for (int k = 0; k < kThirds; ++k)
        append(*t, {{"HTCODIGO", catalog::third_party_key(third(k))}, {"HTNOMBRE", "TERCERO " + std::to_string(k)}});
    if (prefix == "HS")
      for (int c = 1; c <= kCentres; ++c) append(*t, {{"HSCODIGO", strzero(c, 2) + "*"}, {"HSCUENTA", "CENTRO"}});
    const auto ix = bench::book_indexes(dir, prefix);
    for (size_t i = 0; i < ix.size(); ++i) t->index_on(yf.indexes[i].key, ix[i]);
  }
}

void open_books(const std::string& dir, bool movement_alone) {
  reset_db();
  for (const auto& [alias, prefix] : kPostingBooks) {
    const OpenMode mode = alias == "HMOV" && movement_alone ? OpenMode::Exclusive : OpenMode::Shared;
    if (!db().use(alias, bench::book_path(dir, prefix), mode, bench::book_indexes(dir, prefix))) {
      std::fprintf(stderr, "cannot open %s in %s\n", alias.c_str(), dir.c_str());
      std::exit(2);
    }
  }
}

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double run_import(const std::string& dir, uint64_t n) {
  const std::string file = dir + "012603IN.INT";
  {
    Table::create(file, catalog::movement_fields());
    auto t = Table::open(file);
    for (uint64_t i = 0; i < n; ++i) {
      vek::bench::append(*t);
      line(i).write(*t);
    }
    t->commit(true);
  }
  open_books(dir, true);
  const auto t0 = std::chrono::steady_clock::now();
  const yearend::ReadLines read = yearend::read_lines(file);
  if (!read) {
    std::fprintf(stderr, "interface refused: %s\n", to_utf8(read.error).c_str());
    std::exit(3);
  }
  Table::create(dir + "HINTERFA.DBF", yearend::staged_lines_fields());
  auto staged = Table::open(dir + "HINTERFA.DBF");
  yearend::stage(*staged, read.lines);
  const std::vector<entry::JournalLine> lines = yearend::staged_lines(*staged);
  const yearend::ImportBooks books{*db().find("HMOV"), *db().find("HMAE"), *db().find("HTER"), *db().find("HVRF"),
                                   db().find("HCTO")};
  const yearend::ImportOutcome out = yearend::import_interface(books, lines, {}, {"03", 2026, {}});
  const double s = since(t0);
  if (!out) {
    std::fprintf(stderr, "import failed: %s\n", to_utf8(out.message).c_str());
    for (const auto& e : out.errors) std::fprintf(stderr, "  line %ld %s %s\n", e.line, e.code.c_str(), to_utf8(e.why).c_str());
    std::exit(4);
  }
  return s;
}

double run_posting(const std::string& dir, uint64_t n) {
  open_books(dir, false);
  const auto t0 = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < n; ++i) {
    const entry::PostOutcome r = entry::post(line(i));
    if (!r) {
      std::fprintf(stderr, "line %llu not posted: %s\n", static_cast<unsigned long long>(i), to_utf8(r.message).c_str());
      std::exit(5);
    }
  }
  return since(t0);
}

// Every month figure of the books, by table and code; and what the month
// check finds against the movement.
std::map<std::string, std::string> figures(const std::string& dir, long& differences) {
  open_books(dir, false);
  std::map<std::string, std::string> out;
  auto each = [&](const char* alias, const char* key, std::vector<const char*> fields) {
    db().find(alias)->for_each({}, [&](Table& t) {
      std::string v;
      for (const char* f : fields) v += t.n(f).str() + " ";
      out[std::string(alias) + t.c(key)] = v;
    });
  };
  each("HMAE", "HMCODIGO", {"HMDEBI03", "HMCRED03"});
  each("HCTO", "HSCODIGO", {"HMDEBI03", "HMCRED03"});
  each("HTER", "HTCODIGO", {"HTNUM03"});
  each("HVRF", "HMES", {"HDEBITO", "HCREDIT"});
  differences = static_cast<long>(entry::check_month(db(), "03").size());
  reset_db();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t n = argc > 1 ? std::stoull(argv[1]) : 100000;
  const std::string root = (argc > 2 ? std::string(argv[2]) : std::string("/tmp")) + "/vek_bench_import/";
  std::filesystem::remove_all(root);
  const std::string imported = root + "import/", posted = root + "posting/";
  make_books(imported);
  make_books(posted);
  reset_state();
  st().BLOQ = "bloqueado";

  const double import_s = run_import(imported, n);
  const double posting_s = run_posting(posted, n);
  long d_import = 0, d_posting = 0;
  const bool same = figures(imported, d_import) == figures(posted, d_posting);

  std::printf("%llu lines into one month\n", static_cast<unsigned long long>(n));
  std::printf("import:  %8.2f s  %10.1f us/line\n", import_s, 1e6 * import_s / double(n));
  std::printf("posting: %8.2f s  %10.1f us/line\n", posting_s, 1e6 * posting_s / double(n));
  std::printf("posting / import per line: %.1f (goal: at least 5)\n", posting_s / import_s);
  std::printf("same totals: %s; month check differences: import %ld, posting %ld\n", same ? "yes" : "NO", d_import,
              d_posting);
  std::filesystem::remove_all(root);
  return same && d_import == 0 && d_posting == 0 && posting_s >= 5 * import_s ? 0 : 1;
}
