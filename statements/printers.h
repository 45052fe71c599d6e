// Row printers: how a statement turns its work rows into report lines.
//
// A statement's page has a column layout (captions on row 5, dashes under
// them on row 6) and each work row becomes at most one line of it, placed
// by level: a class title's amount in the class column, an account's in
// the account column, a third party's in the detail column; statements
// with movement put previous balance, debits, credits and new balance in
// four columns at every level. Titles stand out (emphasis, one blank line
// before) or print plain, by level and by the row's flags. The rows of the
// summing level add their amounts to the sums of their class, from which
// the totals of the whole statement are drawn.
//
// Most statements are data for the one LevelPrinter below; a statement
// whose lines follow other rules derives its own printer.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "statements/engine.h"
#include "statements/shape.h"

namespace vek::statements {

// ---- the lines a printer hands to the report ------------------------------------
struct Cell {
  int col;           // report column (the page adds its margin)
  std::string text;  // CP850, already formatted
};
struct Line {
  int skip = 0;           // blank lines before it
  bool emphasis = false;  // between the double-strike strings
  std::vector<Cell> cells;
};
struct Caption {
  int col;
  const char* text;  // UTF-8 source text
};

// A work row as the report reads it.
struct Row {
  char order = ' ';
  std::string code, name;
  char n = ' ', d = ' ', b = ' ';
  Amounts a;  // previous, debits, credits, new balance
  // The comparative's work table only: the debits of 01..13, then the
  // credits (a.balance is then the opening balance).
  std::vector<Amount> months;
};

// The sums one report run gathers: by class digit, and the debits and
// credits of every summing row.
struct Sums {
  std::array<Amounts, 10> cls{};
  Amount debits, credits;
  void add(const Row& r);
};

// What a printer sees of the run it prints in.
class Page {
 public:
  virtual ~Page() = default;
  virtual void print(const Line& line) = 0;
  virtual Sums& sums() = 0;
  virtual bool total() const = 0;  // the level chosen is the whole statement
  virtual bool zero_rows() const = 0;  // zero balances asked (CERO "S")
  // The codes printed last at each level (change-of-code statements).
  virtual std::array<std::string, 6>& last_codes() = 0;
  // The third party detail flag (HMD) of the last sub-account or
  // auxiliary title read.
  char title_detail = 'S';
};

class RowPrinter {
 public:
  virtual ~RowPrinter() = default;
  virtual std::vector<Caption> captions() const = 0;
  // Prints one row (or nothing); adds the summing rows to the sums.
  virtual void row(const Row& r, Page& page) const = 0;
  // The totals of the whole statement, from the sums.
  virtual void totals(Page& page) const = 0;
  // After every report, for output other than the printer: the report
  // file's name and folder two lines below the last.
  virtual bool file_name_lines() const { return false; }
};

// An output that takes the filtered work table whole (the spreadsheet, the
// printing kit) instead of the text page.
struct Module;
struct Choice;
class TableOutput {
 public:
  virtual ~TableOutput() = default;
  // The report of the choice; `next` gives the rows of the level in the
  // work table's order, false after the last.
  virtual void print(const Module& m, const Choice& c, const std::function<bool(Row&)>& next) const = 0;
};

// ---- the level printer --------------------------------------------------------------
enum class Emphasis {
  Plain,
  Always,
  WhenAuxiliaries,  // HMN "S"
  UnlessNoBalance,  // plain when HMB is "N"
  UnlessNoDetail,   // plain when HMB or HMD is "N"
  WhenAuxiliariesOrDetail,  // HMN or HMD "S"
};

enum class Recognition {
  Shape,         // each row by the shape of its code
  ChangeOfCode,  // titles by a change of their level's code; every title one line below the last
};

enum class SumLevel { AccountTitles, SubAccountLines };

enum class ThirdPartyRows {
  None,
  Balance,   // shown when zero balances were asked or the balance is not 0
  Movement,  // ... or any of previous balance, debits, credits is not 0
  Never,     // titles only: a posting row prints nothing
};

enum class TotalsRule {
  None,
  Balance,         // ACTIVO, PASIVO Y PATRIMONIO, RESULTADO with CUADRE
  TrialBalance,    // the same with previous balance, debits, credits, new balance
  ResultMonth,     // INGRESOS, MENOS; GASTOS Y COSTOS, RESULTADO
  ResultMovement,  // the same with movement
  StoredSigns,     // trial balance of stored signs: the result is minus the sum of classes 1-3
  Opening,         // ACTIVO, PASIVO Y PATRIMONIO, RESULTADO = -(ACTIVO + P) with CUADRE 0
};

struct PageLayout {
  std::vector<Caption> captions;
  int code = 1;
  int name = 21;
  int name_width = 35;             // what fits before the first amount
  bool movement = false;           // four amounts at every level
  std::array<int, 7> single{};     // one amount: its column by Level (1..6)
  std::array<int, 4> columns{};    // movement: previous, debits, credits, new balance
  int label = 19;                  // totals: labels
  int total = 0;                   // totals of one amount: their column
  int cuadre = 0;                  // the balance's check figure, right of the result
  const char* picture = nullptr;   // the amounts' picture; DIGS when none
};

struct LevelRules {
  Recognition recognition = Recognition::Shape;
  // By Level: class, group, account, sub-account, auxiliary (index 1..5).
  std::array<Emphasis, 6> emphasis{};
  SumLevel sums = SumLevel::AccountTitles;
  ThirdPartyRows third_parties = ThirdPartyRows::None;
  TotalsRule totals = TotalsRule::None;
  bool file_name_lines = false;
  // A third party shows only under a sub-account or auxiliary title whose
  // third party detail (HMD) is "S".
  bool detail_from_title = false;
};

class LevelPrinter : public RowPrinter {
 public:
  LevelPrinter(PageLayout layout, LevelRules rules) : layout_(std::move(layout)), rules_(rules) {}
  std::vector<Caption> captions() const override { return layout_.captions; }
  void row(const Row& r, Page& page) const override;
  void totals(Page& page) const override;
  bool file_name_lines() const override { return rules_.file_name_lines; }

  // The level a row shows at, nothing when it shows no line (a row below
  // the last printed code, a third party hidden); the summing level's rows
  // are added to the page's sums. Other outputs of the statement (the
  // spreadsheet) show the rows the text shows.
  std::optional<Level> shown_level(const Row& r, Page& page) const;
  bool emphasised(Level level, const Row& r) const;
  // The code as the row prints it: a title's digits, a third party's
  // account part, "-" and its number.
  virtual std::string code_text(const Row& r, Level level) const;

 protected:
  // The level a row prints at, or Other when it prints nothing.
  Level level_of(const Row& r, Page& page) const;
  virtual Line line_of(const Row& r, Level level) const;
  bool shows_third_party(const Row& r, const Page& page) const;
  std::string amount(const Amount& a) const;
  const PageLayout& layout() const { return layout_; }
  const LevelRules& rules() const { return rules_; }

 private:
  PageLayout layout_;
  LevelRules rules_;
};

// The column sets the families share. To the month, titles only: code at
// 1, names at 13, the amount stepping right as the level rises (49
// accounts and below, 68 groups, 87 classes).
PageLayout month_titles();
// With movement (previous balance,
// debits, credits, new balance) and titles only: names at 13, the amounts
// from column `first`, 19 apart, captions two columns right of them.
PageLayout movement_titles(int first);
// With movement and third parties: code and third party from column 1,
// names at 21, amounts at 57, 76, 95, 114; the code's caption at
// `code_caption`, the new balance's at `balance_caption`, totals' labels at
// `label`.
PageLayout movement_third_parties(int code_caption, int balance_caption, int label);

LevelRules level_rules(Recognition rec, std::array<Emphasis, 6> emphasis, SumLevel sums,
                       ThirdPartyRows third, TotalsRule totals, bool file_name_lines = false);

// The balance rule of the totals: the result that makes assets equal
// liabilities and equity (either sign convention), and the check figure
// left after it, 0 when the rule holds.
Amount balance_result(const Amount& assets, const Amount& p);
Amount balance_check(const Amount& assets, const Amount& p, const Amount& result);

// The totals lines of a rule, from the sums (the labels at the layout's
// label column).
std::vector<Line> totals_lines(TotalsRule rule, const Sums& s, const PageLayout& layout);

}  // namespace vek::statements
