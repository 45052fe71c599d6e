/*
 * Builds a year of books from a seed and writes the same postings twice, into the real tables and
 * into a plain-text journal. generate_year() empties the folder, installs the demo company and
 * runs Generator, which draws a chart, posts openings and balanced four-line vouchers, and sums
 * them in memory in whole cents. Movement rows are written as they are drawn; the master,
 * third-party and control totals follow once the sums are complete. check_year() reads the tables
 * back month by month. The tables are found through the session state that sign_in() sets.
 */
#include "bench/books/generator.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "catalog/layouts.h"
#include "entry/check_month.h"
#include "install/installer.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/secret.h"
#include "shell/state.h"

namespace vek::bench {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;

// Marks a folder as generated books: a later generation may empty it.
constexpr const char* kGeneratedMark = ".vek_generated_books";

// The state moves on by a fixed step and each result is mixed from it, so one seed gives one
// sequence. Adding, removing or reordering a draw changes all the books generated after it.
struct Rng {
  uint64_t s;
  uint64_t operator()() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must be above zero, as it is the divisor.
  int below(int n) { return static_cast<int>((*this)() % static_cast<uint64_t>(n)); }
};

// Indexed by the class digit, 1 to 9; slot 0 only fills the place.
const char* const kClassNames[] = {"",        "ACTIVO",           "PASIVO",
                                   "PATRIMONIO", "INGRESOS",      "GASTOS",
                                   "COSTOS DE VENTAS", "COSTOS DE PRODUCCION", "DEUDORAS DE CONTROL",
                                   "ACREEDORAS DE CONTROL"};

// Distinct for each k: 0 gives 800000000 and 2 gives 800000074. The number keeps nine digits up to
// k = 5,405,405.
std::string third_number(int k) { return std::to_string(800000000 + 37 * k); }

// One row of the accounts master and what the year posted to it, in cents.
struct MasterRow {
  std::string name;
  char n = 'N', d = 'N', b = 'N';
  int64_t opening = 0;
  // Both sides are kept as positive sums, indexed by period 1 to 13. Slot 0 is unused because the
  // opening has a field of its own.
  std::array<int64_t, 14> debit{}, credit{};
};

struct Account {
  std::string digits;           // the posting account: 6 or 8 digits
  std::vector<int> thirds;      // the third parties it posts with
  std::vector<size_t> titles;   // its title rows, class first
  std::string journal_prefix;   // "1:11:1105:110505:"
};

// Holds the chart and all running totals for one generation; run() is meant to be called once,
// since the sums are never reset.
class Generator {
 public:
  Generator(const BooksConfig& c, Books& books) : c_(c), books_(books), rng_{c.seed} {}

  // The order matters: postings need the accounts and the zeroed counters, openings come first in
  // the journal, and the three tables of totals can be written only after the last voucher.
  void run() {
    chart();
    catalogue_third_parties();
    journal_ = std::fopen(books_.journal.c_str(), "wb");
    if (!journal_) throw std::runtime_error("cannot write " + books_.journal);
    std::setvbuf(journal_, nullptr, _IOFBF, 1 << 20);
    openings();
    vouchers();
    std::fclose(journal_);
    write_master();
    write_third_parties();
    write_control_totals();
  }

 private:
  // ---- the chart --------------------------------------------------------------------
  size_t row(const std::string& code, const std::string& name) {
    // Finds the row or adds it; for a code already known the name passed in is ignored. Callers
    // keep the index and not a pointer, because rows_ may move when it grows.
    auto [it, added] = index_.emplace(padr(code, 20), rows_.size());
    if (added) {
      rows_.push_back({});
      rows_.back().name = name;
    }
    return it->second;
  }

  void chart() {
    for (int i = 0; i < c_.accounts; ++i) {
      // Splits i into class, group, account and sub-account, so no two values of i share a code.
      // For i = 47 the class is 3, g = 0, a = 1 and s = 0, which gives "3", "31", "3110" and
      // "311001". The sub-account number fits its two digits up to i = 40,094.
      const int cls = 1 + i % 9, g = (i / 9) % 5, a = (i / 45) % 9, s = i / 405;
      const std::string k = std::to_string(cls);
      const std::string group = k + std::to_string(1 + g);
      const std::string account = group + strzero(5 * (a + 1), 2);
      const std::string sub = account + strzero(s + 1, 2);
      Account acc;
      acc.titles.push_back(row(k + "*", kClassNames[cls]));
      acc.titles.push_back(row(group + "*", "GRUPO " + group));
      acc.titles.push_back(row(account + "*", "CUENTA " + account));
      const size_t sub_row = row(sub + "*", "SUBCUENTA " + sub);
      acc.titles.push_back(sub_row);
      acc.digits = sub;
      acc.journal_prefix = k + ":" + group + ":" + account + ":" + sub + ":";
      // Every fourth account gets one level more: i = 47 posts to "31100101". The 'S' in d and b
      // then goes to the auxiliary, and the sub-account has it in n instead.
      if (i % 4 == 3) {  // posts to an auxiliary under its sub-account
        acc.digits = sub + "01";
        rows_[sub_row].n = 'S';
        const size_t aux = row(acc.digits + "*", "AUXILIAR " + acc.digits);
        rows_[aux].d = rows_[aux].b = 'S';
        acc.titles.push_back(aux);
        acc.journal_prefix += acc.digits + ":";
      } else {
        rows_[sub_row].d = rows_[sub_row].b = 'S';
      }
      // The set drops repeated draws, so the loop runs until enough different third parties are
      // found. The std::min keeps it from waiting for more than exist.
      std::set<int> drawn;
      while (static_cast<int>(drawn.size()) < std::min(c_.per_account, c_.third_parties))
        drawn.insert(rng_.below(c_.third_parties));
      acc.thirds.assign(drawn.begin(), drawn.end());
      accounts_.push_back(std::move(acc));
    }
  }

  void catalogue_third_parties() {
    // Only sets the line counters to zero, by month and third party; the table itself is written
    // by write_third_parties().
    counters_.assign(14, std::vector<long>(static_cast<size_t>(c_.third_parties), 0));
  }

  // ---- postings -----------------------------------------------------------------------
  struct Posting {
    // Here third is a position in the account's own thirds list, not the k that third_number()
    // takes.
    int account, third;
    int64_t cents;  // debit positive
  };

  // The row of an account with a third party comes into being at its first posting, so pairs that
  // are never drawn have no row in the master.
  size_t posting_row(const Posting& p) {
    const Account& a = accounts_[p.account];
    return row(catalog::posting_code(a.digits, third_number(a.thirds[p.third])),
               "TERCERO " + third_number(a.thirds[p.third]));
  }

  // Adds one posting to its own row and to every title above it: five rows for a six-digit
  // account, six for an eight-digit one. Month 0 means the opening balance, which keeps its sign.
  void add(const Posting& p, int month) {
    const Account& a = accounts_[p.account];
    std::vector<size_t> reached = a.titles;
    // This may add to rows_, so it has to come before the loop takes references into it.
    reached.push_back(posting_row(p));
    for (size_t r : reached) {
      MasterRow& m = rows_[r];
      if (month == 0)
        m.opening += p.cents;
      else if (p.cents >= 0)
        m.debit[month] += p.cents;
      else
        m.credit[month] -= p.cents;
    }
    // Debits less credits, openings included.
    books_.class_totals[static_cast<size_t>(a.digits[0] - '0')] += p.cents;
  }

  void journal_posting(const Posting& p) {
    const Account& a = accounts_[p.account];
    // The sign is printed apart from the digits, since -5 / 100 is 0 and would lose it: -5 cents
    // comes out as "-0.05". The journal format needs at least two spaces between account and
    // amount.
    const int64_t v = p.cents < 0 ? -p.cents : p.cents;
    std::fprintf(journal_, "    %s%s    %s%lld.%02lld\n", a.journal_prefix.c_str(),
                 third_number(a.thirds[p.third]).c_str(), p.cents < 0 ? "-" : "",
                 static_cast<long long>(v / 100), static_cast<long long>(v % 100));
  }

  // Draws until an account of the wanted classes turns up, so the chart must hold one. As chart()
  // goes round the classes, nine accounts cover them all.
  int random_account(char cls_lo, char cls_hi) {
    for (;;) {
      const int i = rng_.below(c_.accounts);
      const char k = accounts_[i].digits[0];
      if (k >= cls_lo && k <= cls_hi) return i;
    }
  }

  // Opening balances of the balance and memorandum classes, cancelling
  // out: assets against liabilities and equity, debit memorandum against
  // credit memorandum.
  void openings() {
    // Pairs drawn more than once are summed here, so each account and third party has a single
    // opening line.
    std::map<std::pair<int, int>, int64_t> opening;
    const int pairs = std::max(1, c_.accounts);
    for (int k = 0; k < pairs; ++k) {
      // Every tenth pair is a memorandum one. Each pair adds and subtracts the same v, so both
      // groups cancel out by themselves.
      const bool memo = k % 10 == 9;
      const int64_t v = 10000 + static_cast<int64_t>(rng_() % 500000000);
      const int debit = memo ? random_account('8', '8') : random_account('1', '1');
      const int credit = memo ? random_account('9', '9') : random_account('2', '3');
      opening[{debit, rng_.below(static_cast<int>(accounts_[debit].thirds.size()))}] += v;
      opening[{credit, rng_.below(static_cast<int>(accounts_[credit].thirds.size()))}] -= v;
    }
    std::fprintf(journal_, "20%02d-01-01 * Saldos iniciales\n", c_.year);
    for (const auto& [key, cents] : opening) {
      const Posting p{key.first, key.second, cents};
      add(p, 0);
      journal_posting(p);
    }
    std::fputs("\n", journal_);
  }

  struct Movement {
    // Null while no month is open; close_month() relies on this.
    std::unique_ptr<Table> t;
    int month = 0;
    long seq = 0;
    std::string path;
  };

  // Finishes the month before, then starts an empty movement table whose line numbers begin again
  // at 1.
  void open_month(Movement& mv, int month) {
    close_month(mv);
    const State& s = st();
    mv.path = resolve(s.DIRARCEMP + catalog::table_base("HO", "01", strzero(c_.year, 2), catalog::period_text(month)) + ".DBF");
    Table::create(mv.path, catalog::movement_fields());
    mv.t = Table::open(mv.path, OpenMode::Exclusive);
    mv.month = month;
    mv.seq = 0;
  }

  void close_month(Movement& mv) {
    // Nothing is open before the first voucher.
    if (!mv.t) return;
    // Indexing after the last append builds the index in one go and not row by row.
    mv.t->index_on(catalog::find_year_file("HO")->indexes[0].key,
                   fs::path(mv.path).replace_extension(".NTX").string());
    mv.t->commit();
    mv.t.reset();
  }

  void vouchers() {
    // Lines beyond a multiple of four are left out: 1,000,002 gives 250,000 vouchers and 1,000,000
    // lines.
    const long n = c_.lines / 4;
    Movement mv;
    for (long v = 0; v < n; ++v) {
      // Spreads the vouchers evenly and never goes back, so each month is opened once. With
      // 250,000 vouchers over 12 months, v = 20,833 is still month 1 and v = 20,834 is month 2.
      const int month = 1 + static_cast<int>(v * c_.months / n);
      if (month != mv.month) open_month(mv, month);
      // Day 28 is the last that exists in every month.
      const int day = 1 + rng_.below(28);
      const int64_t x = 100 + static_cast<int64_t>(rng_() % 100000000);
      const int64_t y = 100 + static_cast<int64_t>(rng_() % 100000000);
      // The division rounds down and the fourth line takes the rest, so the voucher sums to zero.
      // With x = 100 and y = 101, z is 67 and the last line is -134.
      const int64_t z = (x + y) / 3;
      const Posting lines[4] = {line(x), line(y), line(-z), line(-(x + y - z))};
      // Runs from 1 to 99999 and then starts again at 1, to fit the five places of HOC3.
      const int number = static_cast<int>(v % 99999) + 1;
      const std::string type = c_.voucher_types <= 1 ? "08" : strzero(1 + static_cast<int>(v % c_.voucher_types), 2);
      std::fprintf(journal_, "20%02d-%02d-%02d * %s-%05d\n", c_.year, month, day, type.c_str(), number);
      for (const Posting& p : lines) {
        add(p, month);
        journal_posting(p);
        write_line(mv, p, type, number, Date::ymd(2000 + c_.year, month, day));
        ++counters_[static_cast<size_t>(month)][static_cast<size_t>(accounts_[p.account].thirds[p.third])];
      }
      std::fputs("\n", journal_);
      books_.lines += 4;
    }
    close_month(mv);
  }

  Posting line(int64_t cents) {
    const int a = rng_.below(c_.accounts);
    return {a, rng_.below(static_cast<int>(accounts_[a].thirds.size())), cents};
  }

  void write_line(Movement& mv, const Posting& p, const std::string& type, int number, Date date) {
    const Account& a = accounts_[p.account];
    Table& t = *mv.t;
    if (!t.append_blank()) throw std::runtime_error("append refused");
    const std::string mm = catalog::period_text(mv.month);
    t.put("HOCODIGO", catalog::posting_code(a.digits, third_number(a.thirds[p.third])));
    t.put("HOC1", "N");
    t.put("HOC2", "Dcto");
    t.put("HOC3", padl(std::to_string(number), 5));
    t.put("HOC4", "MOVIMIENTO GENERADO");
    t.put("HOFECHA", date);
    t.put("HOCOMPR", type + mm);
    // The column carries the side, so a credit is stored as a positive amount.
    t.put(p.cents >= 0 ? "HODEBIT" : "HOCREDI", Amount::of(p.cents >= 0 ? p.cents : -p.cents, 2));
    t.put("HOREGI", Amount::of(++mv.seq));
    // These sums become the month's row in write_control_totals().
    month_debit_[mv.month] += p.cents >= 0 ? p.cents : 0;
    month_credit_[mv.month] += p.cents < 0 ? -p.cents : 0;
  }

  // ---- the tables ----------------------------------------------------------------------
  void write_master() {
    const State& s = st();
    const std::string base = resolve(s.HMAE + ".DBF");
    Table::create(base, catalog::accounts_master_fields());
    auto t = Table::open(base, OpenMode::Exclusive);
    // The column names are worked out once, not again for every row of the master.
    std::array<std::string, 14> dcol, ccol;
    for (int m = 1; m <= 13; ++m) {
      dcol[m] = catalog::debit_column(catalog::period_text(m));
      ccol[m] = catalog::credit_column(catalog::period_text(m));
    }
    std::map<std::string, size_t> ordered(index_.begin(), index_.end());
    for (const auto& [code, i] : ordered) {
      const MasterRow& r = rows_[i];
      if (!t->append_blank()) throw std::runtime_error("append refused");
      t->put("HMCODIGO", code);
      t->put("HMCUENTA", r.name);
      t->put("HMN", std::string(1, r.n));
      t->put("HMD", std::string(1, r.d));
      t->put("HMB", std::string(1, r.b));
      t->put("HMSALDOS", Amount::of(r.opening, 2));
      // Period 13 is written too, as zeros, because generated months end at 12.
      for (int m = 1; m <= 13; ++m) {
        t->put(dcol[m], Amount::of(r.debit[m], 2));
        t->put(ccol[m], Amount::of(r.credit[m], 2));
      }
    }
    t->index_on("HMCODIGO", resolve(s.HMAE + ".NTX"));
    t->commit();
    books_.master_rows = static_cast<long>(ordered.size());
  }

  void write_third_parties() {
    const State& s = st();
    const std::string base = resolve(s.HTER + ".DBF");
    Table::create(base, catalog::third_party_fields());
    auto t = Table::open(base, OpenMode::Exclusive);
    for (int k = 0; k < c_.third_parties; ++k) {
      if (!t->append_blank()) throw std::runtime_error("append refused");
      t->put("HTCODIGO", catalog::third_party_key(third_number(k)));
      t->put("HTNOMBRE", "TERCERO " + third_number(k));
      t->put("HTDIRECC", "CALLE " + std::to_string(1 + k % 200) + " # " + std::to_string(k % 97));
      // A month without lines leaves its counter as the blank record has it.
      for (int m = 1; m <= 13; ++m)
        if (long n = counters_[static_cast<size_t>(m)][static_cast<size_t>(k)])
          t->put(catalog::counter_column(catalog::period_text(m)), Amount::of(n));
    }
    t->index_on("HTCODIGO", resolve(s.HTE1 + ".NTX"));
    t->index_on("HTNOMBRE", resolve(s.HTE2 + ".NTX"));
    t->set_index({resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")});
    t->commit();
  }

  // Unlike the other tables, this one is opened and not created, so it must exist already. A
  // period's row is reused when found and appended when not, and its amounts are replaced, not
  // added to.
  void write_control_totals() {
    const State& s = st();
    auto t = Table::open(resolve(s.HVRF + ".DBF"), OpenMode::Exclusive);
    if (!t) throw std::runtime_error("the control totals are held open");
    t->set_index({resolve(s.HVRF + ".NTX")});
    for (int m = 1; m <= 13; ++m) {
      const std::string mm = catalog::period_text(m);
      if (!t->seek_exact(mm)) {
        if (!t->append_blank()) throw std::runtime_error("append refused");
        t->put("HMES", mm);
      }
      t->put("HDEBITO", Amount::of(month_debit_[m], 2));
      t->put("HCREDIT", Amount::of(month_credit_[m], 2));
    }
    t->commit();
  }

  // References to the caller's objects, which must outlive the generator; the results in books_
  // are filled in during run().
  const BooksConfig& c_;
  Books& books_;
  Rng rng_;
  std::vector<Account> accounts_;
  // The code padded to 20 places leads to its position in rows_. The map's order is also the order
  // in which the master is written.
  std::map<std::string, size_t> index_;
  std::vector<MasterRow> rows_;
  std::vector<std::vector<long>> counters_;  // [month][third party]
  std::array<int64_t, 14> month_debit_{}, month_credit_{};
  std::FILE* journal_ = nullptr;
};

}  // namespace

// Points the environment and the session state at these books and one period, without going
// through a sign-in screen. Callers read the table names from st() afterwards, so it must be
// called again before working on another month.
void sign_in(const Books& books, const std::string& mes) {
  ::setenv("VEKTORA_RAIZ", books.root.c_str(), 1);
  ::setenv("VEKTORA_TRABAJO", (books.root + "/trabajo").c_str(), 1);
  State& s = st();
  s.USUACOD = "HM ";
  s.CODEMP = install::kDemoCompany;
  s.NOMEMP = install::kDemoName;
  s.DIRARCEMP = catalog::company_folder(install::kDemoCompany);
  s.PUCA = "1";
  s.NATU = "0";
  set_period(mes, books.config.year);
  names_for_period();
}

// Leaves the session on the last generated month and returns the books with their line count,
// class totals and number of master rows.
Books generate_year(const std::string& root, const BooksConfig& c) {
  // Four lines make one voucher, the least that can be generated.
  if (c.lines < 4 || c.months < 1 || c.months > 12 || c.accounts < 1 || c.third_parties < 1)
    throw std::invalid_argument("nothing to generate");
  // The folder is emptied: only one this generator made (its mark file) or
  // one holding nothing.
  const fs::path mark = fs::path(root) / kGeneratedMark;
  if (fs::exists(root) && !fs::is_empty(root) && !fs::exists(mark))
    throw std::invalid_argument(root + " holds files the generator did not make: give a new or empty folder");
  fs::remove_all(root);
  fs::create_directories(root);
  // The mark is written before anything else, so a folder left by a run that broke off can still
  // be emptied by the next one.
  std::ofstream(mark) << "generated books, emptied by the next generation\n";
  Books books;
  books.root = fs::absolute(root).string();
  books.journal = books.root + "/books.journal";
  books.config = c;
  ::setenv("VEKTORA_RAIZ", books.root.c_str(), 1);
  install::Settings s;
  s.today = Date::ymd(2000 + c.year, 12, 31);
  s.admin_password = install::kDemoAdminPassword;
  s.company_key = install::kDemoCompanyKey;
  s.demo = true;
  s.cost = secret::Cost::Minimum;
  install::install(s);
  sign_in(books, strzero(c.months, 2));
  Generator(c, books).run();
  return books;
}

// Returns one text for each difference, headed by its month; an empty list means that every month
// agrees. The session stays on the last month checked.
std::vector<std::string> check_year(const Books& books) {
  std::vector<std::string> out;
  for (int m = 1; m <= books.config.months; ++m) {
    const std::string mm = catalog::period_text(m);
    sign_in(books, mm);
    const State& s = st();
    // Belongs to one pass of the loop, so a month's tables are released before the next month
    // opens the shared ones again.
    table::Workspace ws;
    auto use = [&](const char* alias, const std::string& base, std::vector<std::string> ix) {
      for (std::string& i : ix) i = resolve(i + ".NTX");
      // Exclusive: nobody else works on the generated books, and the engine
      // then reads from its caches without taking the readers' latch per row.
      if (!ws.use(alias, resolve(base + ".DBF"), OpenMode::Exclusive, ix))
        throw std::runtime_error(std::string(alias) + " is held open");
    };
    use("HMOV", s.HMOV, {s.HMOV});
    use("HMAE", s.HMAE, {s.HMAE});
    use("HTER", s.HTER, {s.HTE1, s.HTE2});
    use("HVRF", s.HVRF, {s.HVRF});
    for (const entry::Difference& d : entry::check_month(ws, mm)) out.push_back(mm + ": " + entry::describe(d));
  }
  return out;
}

}  // namespace vek::bench
