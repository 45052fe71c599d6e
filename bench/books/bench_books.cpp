// The statements against ledger and hledger over one generated year
// (bench/books/generator.h): by default 1,000,000 journal lines over 12
// months, 2,000 posting accounts with their levels, 5,000 third parties,
// 50 drawn per account (about 100,000 rows in the accounts master).
//
// Untimed: the year is generated into the real tables, every month is
// checked against its movement (entry::check_month), and the journal's
// depth-1 balances by ledger and hledger must equal our class totals (the
// bench fails otherwise).
//
// Timed, each side in a process of its own (wall time and peak resident
// memory from wait4), in turns, three rounds, the median kept:
//   (a) ours: the trial balance with third parties (V96BAAA) and the income
//       statement with third parties (V96BART), Total, to their files,
//       through the statements' own code;
//   (b) ours: the same preceded by the year's balances recomputed from the
//       twelve movement tables, read only (every posting read, as the
//       yardsticks do); against a plain read of the year's movement
//       through the table engine in the same run;
//   hledger balance --tree and ledger balance, whole and for classes 4-7.
//
// Usage: bench_books [lines=1000000] [folder=/tmp/vekbooks] [reuse]
// ("reuse" keeps a year generated before with the same lines).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/books/generator.h"
#include "bench/books/measure.h"
#include "bench/books/sides.h"
#include "catalog/codes.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "statements/statement_frame.h"
#include "statements/modules.h"

using namespace vek;
namespace fs = std::filesystem;
using bench::spawn;

namespace {

bench::Books books_at(const std::string& folder, long lines) {
  return bench::books_at(folder, bench::books_config(lines));
}

// ---- our side, in a child process -----------------------------------------------
bool statement(const char* name) {
  std::string why;
  const bool ok = statements::produce(*statements::find_module(name), statements::Choice{}, {}, &why);
  if (!ok) std::fprintf(stderr, "%s: %s\n", name, why.c_str());
  return ok;
}

// The year's balances from its movement, read only: every line summed into
// its posting row and the level rows above it that the master holds.
void recompute_year(const bench::Books& b) {
  table::Workspace ws;
  const State& s = st();
  std::unordered_map<std::string, std::array<Amount, 2>> sums;
  sums.reserve(1 << 18);
  for (int m = 1; m <= b.config.months; ++m) {
    bench::sign_in(b, catalog::period_text(m));
    auto t = table::Table::open(resolve(s.HMOV + ".DBF"), table::OpenMode::Shared);
    t->for_each({}, [&](table::Table& r) {
      auto& v = sums[r.c("HOCODIGO")];
      v[0] += r.n("HODEBIT");
      v[1] += r.n("HOCREDI");
    });
  }
  std::unordered_map<std::string, std::array<Amount, 2>> levels;
  for (const auto& [code, v] : sums)
    for (int l = 1; l <= catalog::kLevels; ++l) {
      const std::string key = padr(rtrim(code.substr(0, catalog::level_digits(l))) + "*", 20);
      auto& x = levels[key];
      x[0] += v[0];
      x[1] += v[1];
    }
  if (levels.empty()) std::fputs("no movement\n", stderr);
}

int prepare(const std::string& folder, long lines, bool reuse);
int write_totals(const std::string& folder, long lines);

int child(const std::string& mode, const std::string& folder, long lines) {
  if (mode == "prepare" || mode == "prepare-reuse") return prepare(folder, lines, mode == "prepare-reuse");
  if (mode == "totals") return write_totals(folder, lines);
  MemoryConsole mc;
  ConScope scope(mc);
  mc.set_margin(1);
  reset_state();
  const bench::Books b = books_at(folder, lines);
  bench::sign_in(b, "12");
  if (mode == "read") return bench::plain_read(b), 0;
  if (mode == "check") return bench::check_year(b).empty() ? 0 : 1;
  if (mode == "year") {
    recompute_year(b);
    bench::sign_in(b, "12");
  }
  if (mode == "baaa") return statement("V96BAAA") ? 0 : 1;
  if (mode == "bart") return statement("V96BART") ? 0 : 1;
  return statement("V96BAAA") && statement("V96BART") ? 0 : 1;  // "both", "year"
}

// ---- the depth-1 balances ---------------------------------------------------------
// "amount  account" lines of a depth-1 balance report, by account.
std::map<std::string, Amount> depth_one(const std::string& text) {
  std::map<std::string, Amount> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::string amount, account;
    if (!(w >> amount >> account) || account.size() != 1 || !std::isdigit(account[0])) continue;
    amount.erase(std::remove(amount.begin(), amount.end(), ','), amount.end());
    out[account] = Amount::parse(amount);
  }
  return out;
}

std::string read_all(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Our class totals: the class titles' new balances in the two statements'
// work tables, read back from the printed reports' work tables.
std::map<std::string, Amount> our_class_totals(const bench::Books& b) {
  std::map<std::string, Amount> out;
  MemoryConsole mc;
  ConScope scope(mc);
  bench::sign_in(b, "12");
  for (const char* name : {"V96BAAA", "V96BART"}) {
    const statements::Module& m = *statements::find_module(name);
    statements::BuildOptions o;
    o.mes = 12;
    if (statements::build_work_table(m.work, o).status != statements::BuildStatus::Built) continue;
    table::Table& t = db().current();
    for (t.go_top(); !t.eof(); t.skip()) {
      const std::string code = t.c("HMCODIGO");
      if (code[1] == '*') out[code.substr(0, 1)] = t.n("HMSALDOS");
    }
    db().close_all();
  }
  return out;
}

int prepare(const std::string& folder, long lines, bool reuse) {
  MemoryConsole mc;
  ConScope scope(mc);
  const std::string stamp = folder + "/generated-" + std::to_string(lines);
  if (reuse && fs::exists(stamp)) return 0;
  const auto t0 = std::chrono::steady_clock::now();
  bench::BooksConfig c;
  c.lines = lines;
  const bench::Books books = bench::generate_year(folder, c);
  std::printf("generated %ld lines, %ld master rows in %.1f s\n", books.lines, books.master_rows,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  const auto t1 = std::chrono::steady_clock::now();
  const std::vector<std::string> problems = bench::check_year(books);
  for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
  if (!problems.empty()) return 1;
  std::printf("checked every month against its movement in %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
  std::ofstream(stamp) << "ok\n";
  return 0;
}

int write_totals(const std::string& folder, long lines) {
  std::ofstream out(folder + "/ours.txt");
  for (const auto& [cls, a] : our_class_totals(books_at(folder, lines))) out << a.str() << "  " << cls << "\n";
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atol(argv[4]));
  const bench::Args opt = bench::args(argc, argv, "/tmp/vekbooks");
  const std::string& folder = opt.folder;
  const bench::Books books = books_at(folder, opt.lines);
  if (!bench::prepare_in_child(opt)) return 1;
  if (spawn(bench::child_argv("totals", opt)).status != 0) return 1;

  // Depth-1 balances: the yardsticks' and ours must agree.
  const std::map<std::string, Amount> ours = depth_one(read_all(folder + "/ours.txt"));
  const std::string tmp = folder + "/depth1.txt";
  int bad = 0;
  for (const auto& tool : std::vector<std::vector<std::string>>{
           {"hledger", "-f", books.journal, "balance", "--depth", "1", "-N"},
           {"ledger", "-f", books.journal, "balance", "--depth", "1", "--no-total"}}) {
    if (spawn(tool, tmp).status != 0) {
      std::printf("%s did not run\n", tool[0].c_str());
      return 1;
    }
    const std::map<std::string, Amount> theirs = depth_one(read_all(tmp));
    for (char k = '1'; k <= '9'; ++k) {
      const std::string cls(1, k);
      const Amount a = ours.count(cls) ? ours.at(cls) : Amount();
      const Amount t = theirs.count(cls) ? theirs.at(cls) : Amount();
      if (a != t) {
        std::printf("class %s: ours %s, %s %s\n", cls.c_str(), a.str().c_str(), tool[0].c_str(),
                    t.str().c_str());
        ++bad;
      }
    }
  }
  if (bad) return 1;
  std::printf("depth-1 totals of ledger and hledger equal our class totals\n");

  std::vector<bench::Side> sides = {
      {"ours (a) V96BAAA", bench::child_argv("baaa", opt)},
      {"ours (a) V96BART", bench::child_argv("bart", opt)},
      {"ours (b) year + both", bench::child_argv("year", opt)},
      {"plain read of the year", bench::child_argv("read", opt)},
      {"hledger balance --tree", {"hledger", "-f", books.journal, "balance", "--tree"}},
      {"hledger balance --tree 4-7", {"hledger", "-f", books.journal, "balance", "--tree", "^[4-7]"}},
      {"ledger balance", {"ledger", "-f", books.journal, "balance"}},
      {"ledger balance 4-7", {"ledger", "-f", books.journal, "balance", "^[4-7]"}},
  };
  if (!bench::run_in_turns(sides, 3)) return 1;
  std::printf("\n");
  bench::print_header("median of 3", 30);
  std::map<std::string, double> t;
  for (const bench::Side& s : sides) {
    t[s.name] = s.median();
    bench::print_row(s, 30);
  }
  const double a = t["ours (a) V96BAAA"] + t["ours (a) V96BART"];
  const double whole = std::min(t["hledger balance --tree"], t["ledger balance"]);
  const double part = std::min(t["hledger balance --tree 4-7"], t["ledger balance 4-7"]);
  std::printf("\n(a) both statements %.3f s: the faster yardstick takes %.1fx as long (whole), "
              "%.1fx (classes 4-7, against V96BART alone %.1fx)\n",
              a, whole / a, part / a, part / t["ours (a) V96BART"]);
  std::printf("(b) %.3f s: %.2fx a plain read of the year's movement (%.3f s)\n",
              t["ours (b) year + both"], t["ours (b) year + both"] / t["plain read of the year"],
              t["plain read of the year"]);
  return 0;
}
