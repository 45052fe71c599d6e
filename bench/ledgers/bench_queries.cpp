// The month's movement queries on a large month: from the filter accepted
// to the first page drawn, and a page down, for each query with a sparse
// and a common filter, against a full scan of the month in the same run.
//
// The company comes from the books generator (bench/books/generator.h):
// 500 posting accounts with their levels, 2,000 third parties, the demo's
// voucher types and two more (ten). The month (January) is then written
// anew with `lines` journal lines; its record number HOREGI is N 6 here
// (N 5 in the company layout stops a real month at 99,999 lines).
//
// Each query runs as a person would use it, through its routine on the
// in-memory console: "Continuar", the filter dialog's keys, and the wait
// for the next key after the first page is drawn. The filter's cost is the
// run with the filter less the run without it (opening the tables and the
// first page of the whole month); a page down the run with {PgDn} less the
// run without. Best of three.
//
// Usage: bench_queries [lines=200000,20000] [folder=/tmp/vekqueries]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/books/generator.h"
#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "catalog/layouts.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

using namespace vek;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using table::OpenMode;
using table::Table;

namespace {

struct Rng {
  uint64_t s;
  uint64_t operator()() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>((*this)() % static_cast<uint64_t>(n)); }
};

// What the month holds that the filters look for.
struct Month {
  long lines = 0;
  std::string common_code;   // a sub-account with many lines
  std::string sparse_code;   // 8 digits, one posting code's few lines
  std::string sparse_third;  // its third party
};

std::vector<std::string> posting_codes() {
  const State& s = st();
  auto m = Table::open(resolve(s.HMAE + ".DBF"), OpenMode::Shared);
  std::vector<std::string> out;
  for (m->go_top(); !m->eof(); m->skip())
    if (m->c("HMCODIGO").find("*-") != std::string::npos) out.push_back(m->c("HMCODIGO"));
  return out;
}

// The month's lines: vouchers of two lines, type 1-8 evenly, 09 and 10
// rare; one line in ten of value 100.00 and cheque 0001; a day of 1-28.
Month write_month(long lines) {
  const State& s = st();
  const std::vector<std::string> codes = posting_codes();
  {
    auto types = Table::open(resolve(s.HCPD + ".DBF"), OpenMode::Exclusive);
    for (const char* code : {"09", "10"}) {
      if (!types->append_blank()) std::abort();
      types->put("HCCODIGO", code);
      types->put("HCNOMBRE", "TIPO " + std::string(code));
    }
    types->commit();
  }
  const std::string path = resolve(s.HMOV + ".DBF");
  auto fields = catalog::movement_fields();
  for (auto& f : fields)
    if (f.name == "HOREGI") f.width = 6;
  fs::remove(path);
  Table::create(path, fields);
  auto t = Table::open(path, OpenMode::Exclusive);
  Rng rng{7};
  std::vector<int> number(11, 0);
  Month month;
  // The sparse posting code: an auxiliary's, written a few times.
  for (const std::string& c : codes)
    if (c[8] == '*') {
      month.sparse_code = c.substr(0, 8);
      month.sparse_third = trim(c.substr(10, 10));
      break;
    }
  month.common_code = codes.front().substr(0, 6);
  for (long i = 0; i < lines; i += 2) {
    const int r = rng.below(1000);
    const int type = r == 0 ? 9 : r == 1 ? 10 : 1 + rng.below(8);
    const int doc = ++number[static_cast<size_t>(type)];
    const int day = 1 + rng.below(28);
    const bool marked = rng.below(10) == 0;
    const Amount value = marked ? Amount::parse("100.00") : Amount::of(100 + static_cast<int64_t>(rng() % 10000000), 2);
    for (int side = 0; side < 2 && i + side < lines; ++side) {
      std::string code = codes[static_cast<size_t>(rng.below(static_cast<int>(codes.size())))];
      if (i % 40000 == 0) code = codes.front();
      if (code.compare(0, 8, month.sparse_code) == 0 && i % 1000 != 0) code = codes.front();
      if (!t->append_blank()) std::abort();
      t->put("HOCODIGO", code);
      t->put("HOC1", "N");
      t->put("HOC2", marked ? "0001" : (i == lines / 2 ? "7777" : "Dcto"));
      t->put("HOC3", padl(std::to_string(doc % 100000), 5));
      t->put("HOC4", "MOVIMIENTO GENERADO");
      t->put("HOFECHA", Date::ymd(2026, 1, day));
      t->put("HOCOMPR", strzero(type, 2) + "01");
      t->put(side == 0 ? "HODEBIT" : "HOCREDI", i == lines / 2 ? Amount::parse("123456.78") : value);
      t->put("HOREGI", Amount::of(i + side + 1));
      ++month.lines;
    }
  }
  t->index_on(catalog::find_year_file("HO")->indexes[0].key, resolve(s.HMOV + ".NTX"));
  t->commit();
  return month;
}

// Seconds from the routine's start to its wait for the key after `keys`.
double run_to_wait(MemoryConsole& mc, const char* routine, const std::string& keys) {
  mc.keys(keys);
  const auto t0 = Clock::now();
  try {
    run_routine(routine);
  } catch (const KeyScriptEnded&) {
  }
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  reset_db();
  return s;
}

double best(MemoryConsole& mc, const char* routine, const std::string& keys) {
  double b = 1e9;
  for (int k = 0; k < 3; ++k) b = std::min(b, run_to_wait(mc, routine, keys));
  return b;
}

double full_scan() {
  const State& s = st();
  auto t = Table::open(resolve(s.HMOV + ".DBF"), OpenMode::Shared);
  double b = 1e9;
  for (int k = 0; k < 3; ++k) {
    const auto t0 = Clock::now();
    const long n = t->count([](const Table& r) { return r.c("HOCODIGO").compare(0, 1, "X") == 0; });
    b = std::min(b, std::chrono::duration<double>(Clock::now() - t0).count());
    if (n != 0) std::abort();
  }
  return b;
}

struct Case {
  const char* routine;
  const char* what;
  std::string keys;  // the filter, after "Continuar"
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes = {200000, 20000};
  if (argc > 1) {
    sizes.clear();
    for (std::string list = argv[1]; !list.empty();) {
      const size_t comma = list.find(',');
      sizes.push_back(std::atol(list.substr(0, comma).c_str()));
      list = comma == std::string::npos ? "" : list.substr(comma + 1);
    }
  }
  const std::string root = argc > 2 ? argv[2] : "/tmp/vekqueries";
  MemoryConsole mc;
  ConScope scope(mc);
  bench::BooksConfig c;
  c.lines = 400;
  c.months = 1;
  c.accounts = 500;
  c.third_parties = 2000;
  c.per_account = 4;
  for (const long lines : sizes) {
    const bench::Books books = bench::generate_year(root, c);
    bench::sign_in(books, "01");
    st().USUAAUT = "1";
    const Month m = write_month(lines);
    const double scan = full_scan();
    const double open = best(mc, "V96CON01", "S");
    const double page = best(mc, "V96CON01", "S{PgDn}") - open;
    std::printf("month of %ld lines: full scan %.1f ms; open and first page %.1f ms; page down %.2f ms\n", m.lines,
                scan * 1e3, open * 1e3, page * 1e3);
    const Case cases[] = {
        {"V96CON01", "sub-account, every third party (common)", "{F7}" + m.common_code + "{Enter}0{Enter}S"},
        {"V96CON01", "auxiliary and third party (sparse)",
         "{F7}" + m.sparse_code + "{Enter}" + m.sparse_third + "{Enter}S"},
        {"V96CON02", "class 1 (common)", "{F7}A1{Enter}S"},
        {"V96CON02", "an auxiliary (sparse)", "{F7}E" + m.sparse_code + "{Enter}S"},
        {"V96CON03", "voucher type 01 (common, index)", "{F7}01{Enter}S"},
        {"V96CON03", "voucher type 09 (sparse, index)", "{F7}09{Enter}S"},
        {"V96CON04", "debit 100.00 (common)", "{F7}100.00{Enter}S"},
        {"V96CON04", "debit 123456.78 (sparse)", "{F7}123456.78{Enter}S"},
        {"V96CON05", "credit 100.00 (common)", "{F7}100.00{Enter}S"},
        {"V96CON05", "credit 123456.78 (sparse)", "{F7}123456.78{Enter}S"},
        {"V96CON06", "day 15 (common)", "{F7}15{Enter}S"},
        {"V96CON06", "day 30 (sparse: none)", "{F7}30{Enter}S"},
        {"V96CON07", "cheque 0001 (common)", "{F7}0001{Enter}S"},
        {"V96CON07", "cheque 7777 (sparse)", "{F7}7777{Enter}S"},
        {"V96CON08", "type 01, documents 1-99999 (common, index)", "{F7}01{Enter}1{Enter}99999{Enter}S"},
        {"V96CON08", "type 01, documents 500-505 (sparse, index)", "{F7}01{Enter}500{Enter}505{Enter}S"},
        {"V96CON09", "Normal (no filter)", "{F7}A"},
        {"V96CON09", "records 1 to the last (common, range)", "{F7}C{Enter}{Enter}"},
        {"V96CON09", "records from the middle, 20 (sparse, range)",
         "{F7}C" + std::to_string(lines / 2) + "{Enter}" + std::to_string(lines / 2 + 20) + "{Enter}"},
    };
    std::printf("%-9s %-46s %12s %12s %10s\n", "query", "filter", "first page", "page down", "/scan");
    for (const Case& k : cases) {
      const double base = best(mc, k.routine, "S");
      const double filtered = best(mc, k.routine, "S" + k.keys);
      const double down = best(mc, k.routine, "S" + k.keys + "{PgDn}");
      const double first = std::max(0.0, filtered - base);
      std::printf("%-9s %-46s %9.2f ms %9.2f ms %9.3f\n", k.routine, k.what, first * 1e3,
                  std::max(0.0, down - filtered) * 1e3, first / scan);
    }
    const double values = best(mc, "V96CON09", "S{F7}B") - best(mc, "V96CON09", "S");
    std::printf("V96CON09  the order by values (its index built) %9.1f ms\n\n", values * 1e3);
  }
  return 0;
}
