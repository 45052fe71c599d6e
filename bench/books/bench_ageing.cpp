// The ageing of receivables and payables over a generated year
// (bench/books/generator.h, the statements' settings: 2,000 accounts, 5,000
// third parties) to which each of the 5,000 third parties adds invoices on
// the receivable 130505 and the payable 220505 and payments naming them
// (some in part, some in full, some naming nothing).
//
// Timed, each run in a process of its own (wall time and peak resident
// memory from wait4), in turns, three times, the median kept:
//   (a) a plain read of every line of the twelve months through the engine;
//   (b) V96RES1 over periods 01-12, every third party, to the printer's
//       report file (the printing program is /bin/true), from its menu
//       routine on the in-memory console;
//   (c) V96RES2 the same.
// Goals: (b) and (c) within 2x of (a), and the same peak memory at 250,000
// and 1,000,000 lines (run both sizes and compare).
//
// Usage: bench_ageing [lines=1000000] [folder=/tmp/vekageing] [reuse]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/books/generator.h"
#include "bench/books/measure.h"
#include "bench/books/sides.h"
#include "catalog/codes.h"
#include "entry/journal_line.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

using namespace vek;
namespace fs = std::filesystem;

namespace {

// Each third party's documents: every third month an invoice on each side
// and, later in the month, a payment of part of it naming it (every third
// invoice paid in full; every seventh payment names nothing).
long add_documents(const bench::Books& b) {
  long added = 0;
  for (int m = 1; m <= 12; ++m) {
    bench::sign_in(b, catalog::period_text(m));
    auto t = table::Table::open(resolve(st().HMOV + ".DBF"), table::OpenMode::Exclusive);
    if (!t) return -1;
    t->set_index({resolve(st().HMOV + ".NTX")});
    for (int third = 1; third <= b.config.third_parties; ++third) {
      if ((third + m) % 3 != 0) continue;  // a third of them each month
      for (int side = 0; side < 2; ++side) {
        const std::string account = side == 0 ? "130505" : "220505";
        const int number = m * 10 + side;
        entry::JournalLine inv;
        inv.code = catalog::posting_code(account, std::to_string(third));
        inv.class_letter = side == 0 ? "F" : "X";
        inv.document = side == 0 ? "FRA." : "CxP.";
        inv.number = padl(std::to_string(number), 5);
        inv.prefix = side == 0 ? "FV" : "  ";
        inv.detail = "DOCUMENTO";
        inv.date = Date::ymd(2000 + b.config.year, m, 1 + third % 28);
        inv.type = side == 0 ? "01" : "06";
        inv.period = catalog::period_text(m);
        (side == 0 ? inv.debit : inv.credit) = Amount::of(100000 + third, 2);
        if (!t->append_blank()) return -1;
        inv.record = t->recno();
        inv.write(*t);
        ++added;
        entry::JournalLine pay = inv;
        pay.class_letter = side == 0 ? "I" : "E";
        pay.document = side == 0 ? "R.C." : "EGR.";
        pay.number = padl(std::to_string(number + 5), 5);
        pay.prefix = "  ";
        pay.date = Date::ymd(2000 + b.config.year, m, 28);
        pay.type = side == 0 ? "02" : "04";
        if ((third + m) % 7 != 0) {
          pay.reference = inv.number;
          pay.ref_prefix = inv.prefix;
        }
        const Amount value = third % 3 == 0 ? Amount::of(100000 + third, 2) : Amount::of(40000, 2);
        pay.debit = side == 0 ? Amount() : value;
        pay.credit = side == 0 ? value : Amount();
        if (!t->append_blank()) return -1;
        pay.record = t->recno();
        pay.write(*t);
        ++added;
      }
    }
    t->commit(true);
  }
  // The two accounts and their posting rows in the chart, so the screens
  // find them and each group has its name.
  bench::sign_in(b, "12");
  auto master = table::Table::open(resolve(st().HMAE + ".DBF"), table::OpenMode::Exclusive);
  if (!master) return -1;
  master->set_index({resolve(st().HMAE + ".NTX")});
  std::vector<std::string> codes = {"130505*", "220505*"};
  for (int third = 1; third <= b.config.third_parties; ++third)
    for (const char* account : {"130505", "220505"}) codes.push_back(catalog::posting_code(account, std::to_string(third)));
  for (const std::string& code : codes)
    if (!master->seek_exact(code)) {
      if (!master->append_blank()) return -1;
      master->put("HMCODIGO", code);
      master->put("HMCUENTA", "TERCERO " + code.substr(10, 10));
    }
  master->commit(true);
  return added;
}

int prepare(const std::string& folder, long lines, bool reuse) {
  const std::string stamp = folder + "/ageing-" + std::to_string(lines);
  if (reuse && fs::exists(stamp)) return 0;
  if (bench::prepare_year(folder, bench::books_config(lines), false) != 0) return 1;
  const long added = add_documents(bench::books_at(folder, bench::books_config(lines)));
  if (added < 0) return 1;
  std::printf("added %ld invoices and payments\n", added);
  std::ofstream(stamp) << "ok\n";
  return 0;
}

int child(const std::string& mode, const std::string& folder, long lines) {
  MemoryConsole mc;
  ConScope scope(mc);
  if (mode == "prepare" || mode == "prepare-reuse") return prepare(folder, lines, mode == "prepare-reuse");
  mc.set_margin(1);
  reset_state();
  // The cut-off proposed is the year's last day: the items spread over the buckets.
  mc.set_today(Date::ymd(2000 + bench::books_config(lines).year, 12, 31));
  const bench::Books b = bench::books_at(folder, bench::books_config(lines));
  bench::print_to_nowhere(b);
  if (mode == "read") return bench::plain_read(b), 0;
  bench::sign_in(b, "12");
  const bool receivables = mode == "res1";
  // "Continuar", the chooser (printer), the account, the whole year, the cut-off.
  const std::string keys = receivables ? "S{Enter}{Enter}I130505{Enter}{Enter}{Enter}S1{Enter}12{Enter}{Enter}"
                                       : "S{Enter}{Enter}I220505{Enter}{Enter}S1{Enter}12{Enter}{Enter}";
  return bench::run_with_keys(receivables ? "V96RES1" : "V96RES2", keys, mc) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atol(argv[4]));
  const bench::Args a = bench::args(argc, argv, "/tmp/vekageing");
  if (!bench::prepare_in_child(a)) return 1;
  std::vector<bench::Side> sides = {{"(a) plain read of the year", bench::child_argv("read", a)},
                                    {"(b) V96RES1, periods 01-12", bench::child_argv("res1", a)},
                                    {"(c) V96RES2, periods 01-12", bench::child_argv("res2", a)}};
  if (!bench::run_in_turns(sides, 3)) return 1;
  std::printf("\n%ld lines; median of three runs in turns\n", a.lines);
  bench::print_header("", 32, true);
  for (const bench::Side& s : sides) bench::print_row(s, 32, &sides[0]);
  return 0;
}
