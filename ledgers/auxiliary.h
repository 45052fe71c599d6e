// What the auxiliary ledgers share: a range of periods asked on screen and
// its heading line, an account row's balance before a period, the chain of
// level names over a code, the month files of the range visited in turn,
// and the text lines of a report written at their columns.
//
//   const ledgers::Periods p = ledgers::ask_periods({20, 22, 30}, 1, current);
//   const Amount opening = ledgers::balance_before(master, p.first);
//   ledgers::MonthFiles months;
//   if (months.open(p)) months.visit([&](int period, table::Table& month) { ... });
//
// Balances are debit-positive whatever the account's class: the running
// balance adds each line's debit and takes its credit.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/table/table.h"
#include "platform/text/text.h"
#include "reports/report.h"

namespace vek::ledgers {

struct Periods {
  int first = 1, last = 1;
};

// "Enero" .. "Diciembre", "Dic.Cierre" for 13.
std::string period_name(int period);
// first name + " A " + last name + " DE " + the year's four digits.
std::string periods_line(const Periods& p, bool capitals);

// "Periodo Inicial " and "Periodo Final   " at (row_first, col) and
// (row_last, col), proposed 1 and `proposed_last`; a first period outside
// 1..12 or a last one outside 1..`max_last` is asked again (the proposed
// last is taken as it stands), and both again until the first is not after
// the last.
Periods ask_periods(int row_first, int row_last, int col, int proposed_last, int max_last = 12);

// The balance of `row` (an accounts-master row) before period `first`:
// the year's opening plus the debits less the credits of the periods before.
Amount balance_before(const table::Table& row, int first);

// The names of the title rows over `code` in `master` (its first 1, 2, 4,
// 6 and 8 characters + "*"), class first, down to `levels` levels: each
// {code part, trimmed name}; a missing title row gives an empty name.
std::vector<std::pair<std::string, std::string>> level_names(table::Table& master, const std::string& code,
                                                             int levels);

// The month files of a range, every one opened shared before a report
// writes its first line and each held until it is read: a station that
// would take a month alone is refused meanwhile, and a month already held
// alone refuses the report while nothing is written (the lock message on
// the screen, not in the report).
//
//   ledgers::MonthFiles months;
//   if (!months.open(p)) return;  // said
//   ...open the output...
//   months.visit([&](int period, table::Table& month) { ...; return true; });
class MonthFiles {
 public:
  // Each month file of `p` that exists, with the month's own index, or
  // ordered by `index_key` (built in the work folder as `index_file` when
  // the month is visited). False, the lock message shown and none kept,
  // when one is refused; a month file that does not exist is passed over.
  [[nodiscard]] bool open(const Periods& p, const std::string& index_key = "", const std::string& index_file = "");
  // The months in turn, each handed to `month` from its first line and
  // closed once read. False when `month` returned false.
  bool visit(const std::function<bool(int period, table::Table& month)>& month);

 private:
  std::vector<std::pair<int, std::unique_ptr<table::Table>>> months_;
  std::string index_key_, index_file_;
};

// The months opened and visited at once (MonthFiles), for a caller that
// writes nothing before it returns. False when one was refused (the lock
// message shown) or `month` returned false.
bool visit_months(const Periods& p, const std::string& index_key, const std::string& index_file,
                  const std::function<bool(int period, table::Table& month)>& month);

// The account part of a posting code: 6 digits when its 7th character is
// "*", else 8.
std::string account_part(const std::string& code);

// Text written at columns on the report's current line.
using Texts = std::vector<std::pair<int, std::string>>;
// One line of texts (a new page first when it would pass the page).
void say_line(reports::Sink& out, const Texts& texts, bool keep = false);
// Texts printed over the line just written.
void over_line(reports::Sink& out, const Texts& texts);
// A line whose texts stand at the same columns every time (a listing's
// detail line): its layout made once, the texts replaced line by line;
// written as say_line writes them.
class FixedLine {
 public:
  explicit FixedLine(std::initializer_list<int> columns);
  // One text a column, in the columns' order.
  void say(reports::Sink& out, std::initializer_list<std::string_view> texts, bool keep = false);

 private:
  reports::Layout layout_;
  reports::Row row_;
};

// "▄▀▄▀▄▀ CUENTA ERRADA ▄▀▄▀▄▀": the name of a posting code the chart lacks.
std::string wrong_account();

// The start of a ledger: the title on row 0, the shaded row 2 and
// "Continuar"; with `printing` also the balanced month and the printer
// prompt. FECHA today, NOMEMP trimmed. False when it does not run.
bool report_start(const char* title, bool printing);
// The column that centres `text` in `width`.
int centred(int width, const std::string& text);
// A heading row: the expanded code at column 1 and `text` centred in 69.
void expanded_row(int row, const std::string& text);
std::string page_number(int page);  // "PAGINA  999"
// An amount through `picture` in the 18 columns the ledgers give it: the
// blanks of a wider picture's unused places go first.
std::string money(const Amount& a, const std::string& picture);
// The screen while a listing runs: `text` at `at`, and the cancel word
// at `key` with its first letter (the cancel key) highlighted.
struct At {
  int row, col;
};
void printing_notice(At at, const char* text, At key, const char* word);
// The end of a text listing: the page ejected, for the file "Archivo:" and
// its path, the output closed and the file in the viewer.
void report_end(reports::Sink& out);

}  // namespace vek::ledgers
