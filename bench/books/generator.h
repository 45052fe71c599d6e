// A year of books for the benchmarks of the statements, ledgers and
// official books: generated journal lines written into the real tables of
// a company-year with every total they feed, checked month by month
// against the movement, and exported as a plain-text journal that ledger
// and hledger read.
//
//   bench::BooksConfig c;                      // 1,000,000 lines, 12 months
//   bench::Books books = bench::generate_year("/tmp/books", c);
//   for (auto& p : bench::check_year(books)) std::puts(p.c_str());   // none
//
// The chart: `accounts` posting accounts spread over classes 1 to 9 with
// their class, group, account and sub-account titles (every fourth one
// posts to an auxiliary under its sub-account); each account draws
// `per_account` of the `third_parties` numbers, so the accounts master
// holds about accounts x per_account posting rows. Opening balances of the
// balance and memorandum classes cancel out. Vouchers of four lines, two
// debits and two credits of equal sums, fall evenly over the months.
//
// In the journal each posting row is an account "class:group:account:
// sub-account[:auxiliary]:third party", debits positive and credits
// negative; the opening balances are one entry dated the first day of the
// year.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vek::bench {

struct BooksConfig {
  long lines = 1'000'000;
  int months = 12;
  int accounts = 2'000;
  int third_parties = 5'000;
  int per_account = 50;
  int voucher_types = 1;  // 1: every voucher "08"; n: types "01".."n" in turn
  int year = 26;  // two digits: 2026
  uint64_t seed = 20260101;
};

struct Books {
  std::string root;     // the data root (VEKTORA_RAIZ)
  std::string journal;  // the exported journal's path
  BooksConfig config;
  long lines = 0;
  long master_rows = 0;
  // Debit-positive balances through the last month by class digit ("0".."9"),
  // in cents, as the generator summed them.
  std::vector<int64_t> class_totals = std::vector<int64_t>(10, 0);
};

// Installs a data tree at `root` (emptied first, when it is new, empty or
// a tree this generator made; any other folder is refused with
// std::invalid_argument, so that a mistaken path loses nothing) with the demo company, and
// writes the generated year into its tables: the accounts master, the third
// parties and their month counters, the twelve movement tables and the
// month control totals; the journal goes to root + "/books.journal". Leaves
// the program-wide state on company 01, period 12 of the year.
Books generate_year(const std::string& root, const BooksConfig& c);

// Sets the program-wide state as a sign-in on the generated company would
// (company 01, the year, period `mes`), with the data root of `books`.
void sign_in(const Books& books, const std::string& mes);

// Each month checked against its movement (entry::check_month): the
// differences found, described; none when the books agree.
std::vector<std::string> check_year(const Books& books);

}  // namespace vek::bench
