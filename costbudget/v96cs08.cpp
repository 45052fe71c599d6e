// V96CS08, the cost-centre auxiliary ledger: every cost-centre row with
// activity through the final period, and under each third party whose
// balance at the final period is not zero its journal lines of the
// periods from the current one to the final one.
//
// Amounts cover the range: the balance before the current period, the
// debits and credits of the periods listed, the balance at the final one.
// A code and third party range narrower than everything keeps the posting
// rows whose account part (characters 3-22) lies between its bounds, their
// journal lines and the titles above them.
//
// Work tables of this workstation: BALMOV1 (the periods' lines, index MOV)
// and VEKBCO. The company's tables are only read.
#include <set>

#include "catalog/layouts.h"
#include "costbudget/centre_page.h"
#include "costbudget/centre_rows.h"
#include "costbudget/centre_work.h"
#include "ledgers/auxiliary.h"
#include "ledgers/balance_auxiliaries.h"
#include "ledgers/gather.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::costbudget {
namespace {

using ledgers::Texts;
using table::Table;

// The journal lines' order: code, the date's month, voucher, number,
// document; the centre in front, so that a row's seek lands on its own
// lines and never walks another centre's.
const char* const kLinesOrder = "SUBS(HOCTO,1,2)+HOCODIGO+SUBS(DTOC(HOFECHA),1,2)+HOCOMPR+HOC3+HOC2";

struct Range {
  int first = 1, last = 12;
  std::string low, high;  // bounds on the account part; both empty: everything
};

// A bound on the account part: a code of six or more characters with its
// third party, in posting form (a six-digit sub-account: "*-" and two
// blanks); a shorter one cut to its typed length.
std::string bound(const std::string& code, const Amount& third) {
  const std::string digits = trim(code);
  if (digits.size() < 6) return digits;
  const std::string number = third.is_zero() ? std::string(10, ' ') : padl(std::to_string(third.whole()), 10);
  const bool sub_account = padr(code, 10).substr(6, 2) == "  ";
  return (sub_account ? digits + "*-  " : padr(code, 8).substr(0, 8) + "*-") + number;
}

// The range dialog; false on "Cancelar".
bool ask_range(Range& r) {
  State& s = st();
  Console& c = con();
  kit::draw_box({10, 12, 22, 66});
  std::string first(10, ' '), last(10, ' ');
  Amount first_third = Amount::of(1), last_third = Amount::of(9999999999LL);
  c.say(12, 14, L("Código Inicial"));
  c.say(13, 14, L("Código Final"));
  c.say(12, 39, "Tercero Inicial");
  c.say(13, 39, "Tercero Final");
  Fields f;
  f.add(12, 27, first, "@!");
  f.add(12, 55, first_third, "9999999999");
  f.add(13, 27, last, "@!");
  f.add(13, 55, last_third, "9999999999");
  c.read(f);
  r.first = period_number(s.MES);
  c.say(15, 31, "Periodo Inicial ");
  c.say(15, 47, strzero(r.first, 2));
  Amount final_period = Amount::of(12);
  for (;;) {
    c.say(17, 31, "Periodo Final   ");
    Fields p;
    p.add(17, 47, final_period, "99").valid([&] { return final_period.whole() >= 1 && final_period.whole() <= 13; });
    c.read(p);
    if (final_period.whole() >= r.first && final_period.whole() <= 13) break;
  }
  r.last = static_cast<int>(final_period.whole());
  if (kit::choose({{19, 32, "Aceptar"}, {19, 40, "Cancelar"}}) == 2) return false;
  r.low = bound(first, first_third);
  r.high = bound(last, last_third);
  return true;
}

// The rows the range keeps: everything, or its posting rows and the titles
// above them.
class Kept {
 public:
  Kept(Table& rows, const Range& r) : all_(r.low.empty() && r.high.empty()) {
    if (all_) return;
    rows.for_each({}, [&](Table& t) {
      const std::string code = t.c("HSCODIGO");
      if (!is_third_party(kind_of(code)) || !in_range(code, r)) return;
      postings_.insert(code);
      const std::string digits = code.substr(0, code.find('*'));
      for (size_t n = 1; n <= digits.size(); ++n) above_.insert(digits.substr(0, n));
    });
  }
  bool operator()(const Table& t) const {
    if (all_) return true;
    const std::string code = t.c("HSCODIGO");
    if (is_third_party(kind_of(code))) return postings_.count(code) > 0;
    return above_.count(code.substr(0, code.find('*'))) > 0;
  }

 private:
  static bool in_range(const std::string& code, const Range& r) {
    const std::string account = code.substr(2);
    return at_least(account, r.low) && at_most(account, r.high);
  }
  bool all_;
  std::set<std::string> postings_, above_;
};

class Ledger {
 public:
  Ledger(Table& rows, Table& lines, const Range& r) : rows_(rows), lines_(lines), range_(r) {}

  bool print() {
    Kept kept(rows_, range_);
    CentrePage page({.name = "CS08", .limit = 58, .heading = [this](int p) { return heading(p); }});
    INTERRUMPIR();
    if (!page.open()) return false;
    bool first = true;
    for (rows_.go_top(); !rows_.eof(); rows_.skip()) {
      if (!kept(rows_)) continue;
      if (page.cancelled()) return false;
      if (first) {
        // The first row is the first page's title line.
        first_name_ = trim(rows_.c("HSCUENTA"));
        page.new_page();
        first = false;
        continue;
      }
      row(page);
    }
    page.end();
    return true;
  }

 private:
  Texts amounts(const Amounts& a) const {
    const std::string& p = st().DIGS;
    return {{60, transform(a.before, p)}, {79, transform(a.debits, p)}, {98, transform(a.credits, p)},
            {117, transform(a.after, p)}};
  }

  int heading(int page) {
    const State& s = st();
    Console& c = con();
    heading_top("");
    c.say(4, 128, page_text(page));
    const Texts titles = {{1, " CODIGO    "},    {13, L("Nit/Céd/Có")}, {32, "NOMBRE DE LA CUENTA"},
                          {62, "SALDO ANTERIOR"}, {81, "D E B I T O S"}, {100, "C R E D I T O S"},
                          {119, "NUEVO SALDO"}};
    for (const auto& [col, text] : titles) c.say(5, col, text);
    for (auto [col, n] : {std::pair{1, 11}, {13, 10}, {24, 35}, {60, 18}, {79, 18}, {98, 18}, {117, 18}})
      c.say(6, col, std::string(static_cast<size_t>(n), '-'));
    Texts title = {{0, s.L71}, {1, rows_.c("HSCODIGO").substr(0, 1)}, {24, first_name_}};
    for (const auto& t : amounts(amounts_of(rows_, range_.first, range_.last))) title.push_back(t);
    title.push_back({123, s.L72});
    for (const auto& [col, text] : title) c.say(7, col, text);
    return 8;
  }

  void row(CentrePage& page) {
    const State& s = st();
    const std::string code = rows_.c("HSCODIGO");
    const Kind k = kind_of(code);
    const Amounts a = amounts_of(rows_, range_.first, range_.last);
    if (is_third_party(k) && a.after.is_zero()) return;
    Texts line = {{0, s.L71}, {1, printed_code(code)}, {24, trim(rows_.c("HSCUENTA")).substr(0, 35)}};
    for (const auto& t : amounts(a)) line.push_back(t);
    line.push_back({k == Kind::Auxiliary ? 123 : 127, s.L72});
    const bool title = k == Kind::SubAccount || k == Kind::Auxiliary;
    page.put(0, title ? 2 : 1, line);
    if (!is_third_party(k)) return;
    journal_lines(page, code);
    page.put(0, 1, {{79, std::string(18, '-')}, {98, std::string(18, '-')}});
  }

  // The lines of a third party's row: its account code, its centre.
  void journal_lines(CentrePage& page, const std::string& code) {
    const std::string& picture = st().DIGS;
    const std::string centre = code.substr(0, 2), account = code.substr(2);
    for (lines_.seek(centre + account); !lines_.eof() && lines_.c("HOCODIGO") == account; lines_.skip()) {
      if (!begins(lines_.c("HOCTO"), centre)) break;
      const uint32_t rec = lines_.recno();
      page.put(0, 1, {{10, lines_.c("HOC2")},
                      {15, lines_.c("HOC3")},
                      {21, lines_.c("HOC4").substr(0, 36)},
                      {58, ledgers::line_date(lines_.d("HOFECHA"), ledgers::DateForm::Letters)},
                      {70, lines_.c("HOCOMPR").substr(0, 2)},
                      {79, transform(lines_.n("HODEBIT"), picture)},
                      {98, transform(lines_.n("HOCREDI"), picture)},
                      {120, rec <= 9999 ? transform(static_cast<int64_t>(rec), "9999") : std::to_string(rec)}});
    }
  }

  Table& rows_;
  Table& lines_;
  const Range& range_;
  std::string first_name_;
};

// BALMOV1 with the lines of the range's periods, index MOV.
std::unique_ptr<Table> lines_of(const Range& r) {
  std::vector<table::FieldSpec> fields = catalog::movement_fields();
  try {
    if (auto month = Table::open(output::find_nocase(resolve(st().HMOV + ".DBF")), table::OpenMode::Shared))
      fields = month->structure();
  } catch (const table::TableError&) {
    // no month file of the current period: the movement's layout
  }
  auto t = ledgers::work_table("BALMOV1", fields);
  if (!t) {
    BLOQUEO();  // in use in another session of this workstation
    return nullptr;
  }
  if (!ledgers::gather(*t, r.first, r.last)) return nullptr;
  t->index_on(kLinesOrder, work_path("MOV.NTX"));
  return t;
}

void V96CS08() {
  State& s = st();
  if (!ledgers::report_start("LIBRO AUXILIAR DE COSTOS", false)) return;
  s.DETA = "          LIBRO AUXILIAR DE COSTOS           ";
  s.NOMARC = "CS08";
  FORMAIA();
  Range range;
  if (!ask_range(range)) return db().close_all();
  s.DETA1 = ledgers::periods_line({range.first, range.last}, true);
  con().say(21, 20, "Procesando.....");
  db().close_all();
  auto lines = lines_of(range);
  if (!lines) return db().close_all();
  WorkRows rows = centre_rows(Shapes::All, range.last);
  if (!rows.table) {
    if (rows.message.empty())
      BLOQUEO();
    else
      kit::tell({L("El libro no se produce:"), rows.message.substr(0, 57)});
    return db().close_all();
  }
  Ledger ledger(*rows.table, *lines, range);
  (void)ledger.print();
  db().close_all();
}

const RoutineRegistrar reg("V96CS08", V96CS08);

}  // namespace
}  // namespace vek::costbudget
