// The withholding reports over a generated year (bench/books/generator.h,
// the statements' settings: by default 1,000,000 journal lines over 12
// months, 2,000 accounts, 5,000 third parties) that gains withholding
// lines: each month one income tax line (236540, base x 3.5 %) for every
// 20 lines of the year's movement, and one ICA line (236805, per mille)
// for every 100, each with its supplier's debit on 220505, spread over all
// the third parties.
//
// Timed, each side in a process of its own (wall time and peak resident
// memory from wait4), in turns, the median of three:
//   (a) a plain read of every line of the twelve months through the table
//       engine;
//   (d) V96RET5 over periods 1-12 for account 2365, to the printer's
//       report file (the printing program is /bin/true);
//   (e) V96RET2 to its first certificate, from its menu routine; and the
//       second certificate of a run, timed inside the process: its rows
//       sought in the gathered totals and its page handed to the printer.
//
// Usage: bench_withholding [lines=1000000] [folder=/tmp/vekwithhold] [reuse]
#include <algorithm>
#include <chrono>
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
#include "catalog/layouts.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/report_output.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "thirdparty/certificate.h"

using namespace vek;
namespace fs = std::filesystem;

namespace {

// The third parties' codes, in the table's order.
std::vector<std::string> third_parties() {
  std::vector<std::string> out;
  auto t = table::Table::open(resolve(st().HTER + ".DBF"), table::OpenMode::Shared);
  for (t->go_top(); !t->eof(); t->skip()) out.push_back(t->c("HTCODIGO"));
  return out;
}

// The withholding accounts' titles, and the lines of every month.
int add_withholding(const bench::Books& b) {
  const std::string stamp = b.root + "/withheld-" + std::to_string(b.config.lines);
  if (fs::exists(stamp)) return 0;
  bench::sign_in(b, "12");
  {
    auto chart = table::Table::open(resolve(st().HMAE + ".DBF"), table::OpenMode::Exclusive);
    chart->set_index({resolve(st().HMAE + ".NTX")});
    for (auto [code, name] : {std::pair{"2*", "PASIVO"}, {"23*", "CUENTAS POR PAGAR"}, {"2365*", "RETENCION EN LA FUENTE"},
                              {"236540*", "COMPRAS"}, {"2368*", "ICA RETENIDO"}, {"236801*", "ICA"},
                              {"236805*", "ICA BOGOTA"}, {"2205*", "PROVEEDORES"}, {"220505*", "NACIONALES"}}) {
      if (chart->seek_exact(code)) continue;
      if (!chart->append_blank()) return 1;
      chart->put("HMCODIGO", code);
      chart->put("HMCUENTA", name);
    }
    chart->commit();
  }
  const std::vector<std::string> thirds = third_parties();
  const long per_month = b.config.lines / b.config.months / 20;
  size_t next = 0;
  for (int m = 1; m <= b.config.months; ++m) {
    bench::sign_in(b, catalog::period_text(m));
    auto t = table::Table::open(resolve(st().HMOV + ".DBF"), table::OpenMode::Exclusive);
    t->set_index({resolve(st().HMOV + ".NTX")});
    const auto line = [&](const std::string& account, const std::string& third, bool credit, const Amount& value,
                          const Amount& base, const std::string& rate, long number) {
      if (!t->append_blank()) throw table::TableError(t->path(), "registro no agregado");
      t->put("HOCODIGO", catalog::posting_code(account, third));
      t->put("HOC1", "N");
      t->put("HOC2", "RTE");
      t->put("HOC3", padl(std::to_string(number % 100000), 5));
      t->put("HOC4", "RETENCION");
      t->put("HOFECHA", Date::ymd(2000 + b.config.year, m, 15));
      t->put("HOCOMPR", "03" + catalog::period_text(m));
      t->put(credit ? "HOCREDI" : "HODEBIT", value);
      t->put("HORTE", base);
      t->put("HORTEP", rate);
      t->put("HOREGI", Amount::of(t->recno() % 100000));
    };
    for (long i = 0; i < per_month; ++i) {
      const std::string third = thirds[next++ % thirds.size()];
      const Amount base = Amount::of(100000 + 1000 * (i % 900));
      const bool ica = i % 5 == 0;
      const Amount held = ica ? base.div(Amount::of(1000), 0) * Amount::parse("6.9") : base.div(Amount::of(1000), 0) * Amount::of(35);
      line(ica ? "236805" : "236540", third, true, held, base, ica ? "06.90" : "03.50", i);
      line("220505", third, false, held, Amount(), "     ", i);
    }
    t->commit();
  }
  std::ofstream(stamp) << "done\n";
  return 0;
}

// V96RET2's run gathered as the screen gathers it, then two certificates
// to the printer, the second one timed: its milliseconds on stdout.
bool second_certificate(const std::vector<std::string>& thirds) {
  using namespace thirdparty;
  State& s = st();
  s.NOMARC = "CERTIFIC";
  s.IMPARC = 1;
  if (!open_with_index("HMAE", s.HMAE) ||
      !db().use("HTER", resolve(s.HTER + ".DBF"), table::OpenMode::Shared, {resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")}))
    return false;
  Certificate c;
  if (!agent_data(c)) return false;
  Gathered g = gather_withholding(tax(TaxKind::Income), {1, 12}, *db().find("HMAE"));
  if (!g.totals) return false;
  const auto one = [&](const std::string& third) {
    const auto start = std::chrono::steady_clock::now();
    if (!find_party(third, c.party)) return -1.0;
    certificate_rows(g, third, c);
    if (!write_page(certificate_page(c, printer_codes(), TaxKind::Income))) return -1.0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  if (one(thirds[0]) < 0) return false;
  const double ms = one(thirds[1]);
  std::printf("%.3f\n", ms);
  return ms >= 0;
}

int child(const std::string& mode, const std::string& folder, long lines) {
  MemoryConsole mc;
  ConScope scope(mc);
  const bench::BooksConfig c = bench::books_config(lines);
  if (mode == "prepare" || mode == "prepare-reuse") {
    if (const int r = bench::prepare_year(folder, c, mode == "prepare-reuse")) return r;
    reset_state();
    return add_withholding(bench::books_at(folder, c));
  }
  mc.set_margin(1);
  reset_state();
  const bench::Books b = bench::books_at(folder, c);
  bench::print_to_nowhere(b, {"LPT1.", "NODOSIMP"});
  if (mode == "read") return bench::plain_read(b), 0;
  bench::sign_in(b, "12");
  st().HMEMPR = st().DIRSYS + "VEKEMPR";  // the company table, as the start-up names it
  st().HMEMPR2 = st().HMEMPR + ".VEK";
  if (mode == "ret5") return bench::run_with_keys("V96RET5", "S{Enter}{Enter}IA2365{Enter}S1{Enter}12{Enter}", mc) ? 0 : 1;
  const std::vector<std::string> thirds = third_parties();
  if (mode == "cert1") return bench::run_with_keys("V96RET2", "S{Enter}{Enter}{Enter}IA" + trim(thirds[0]) + "{Enter}SS", mc) ? 0 : 1;
  return second_certificate(thirds) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "--child") return child(argv[2], argv[3], std::atol(argv[4]));
  const bench::Args a = bench::args(argc, argv, "/tmp/vekwithhold");
  if (!bench::prepare_in_child(a)) return 1;
  std::vector<bench::Side> sides = {{"(a) plain read of the year", bench::child_argv("read", a)},
                                    {"(d) V96RET5 2365, periods 1-12", bench::child_argv("ret5", a)},
                                    {"(e) V96RET2 to its first certificate", bench::child_argv("cert1", a)}};
  // The second certificate times itself, its milliseconds written out.
  std::vector<double> second;
  const std::string out = a.folder + "/second.txt";
  const auto time_second = [&] {
    if (bench::spawn(bench::child_argv("second", a), out).status != 0) return false;
    double ms = 0;
    std::ifstream(out) >> ms;
    second.push_back(ms);
    return true;
  };
  if (!bench::run_in_turns(sides, 3, true, time_second)) return 1;
  std::printf("\n%ld lines, median of three\n", a.lines);
  bench::print_header("side", 36);
  for (const bench::Side& s : sides) bench::print_row(s, 36);
  const double read = sides[0].median();
  std::printf("\nV96RET5: %.2fx the plain read\n", sides[1].median() / read);
  std::printf("V96RET2 to its first certificate: %.2fx the plain read\n", sides[2].median() / read);
  std::printf("the second certificate: %.1f ms\n", bench::median(second));
  return 0;
}
