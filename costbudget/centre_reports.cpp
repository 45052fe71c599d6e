// The cost-centre balances: the member table, the selection loops (level
// menu, code range, code and third party range) and the two row printers
// (level members, third-party members).
#include "costbudget/centre_reports.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "catalog/codes.h"
#include "costbudget/centre_page.h"
#include "costbudget/centre_rows.h"
#include "costbudget/centre_work.h"
#include "ledgers/auxiliary.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::costbudget {
namespace {

using ledgers::Texts;
using table::Table;

// How a run picks its rows: a menu of levels, a range of codes, or a range of codes with third
// parties. run_member starts the matching loop.
enum class Selection { Levels, CodeRange, ThirdPartyRange };

// A member of the family: everything in which the six differ.
struct Member {
  // Also the key by which is() singles out a member where its layout departs from the flags below.
  const char* name;          // the entry routine
  const char* screen_title;  // row 0
  const char* report_title;  // DETA
  const char* file;          // NOMARC
  Shapes shapes;             // the rows taken
  Selection selection;
  // Prints the previous balance, debits, credits and new balance side by side. Otherwise only the
  // new balance is printed, in a column that depends on the kind of row.
  bool four_columns;
  bool third_parties;        // the third-party row printer and order
};

constexpr Shapes kLevels = Shapes::Levels;
constexpr Shapes kSubAccounts = Shapes::LevelsAndSubAccounts;
constexpr Shapes kAll = Shapes::All;

// The entry routines at the end take their member by position, and the positions do not follow the
// numbers in the names: 1 is V96CS04 and 2 is V96CS02. A reordering here has to be repeated there.
const Member kMembers[] = {
    {"V96CS01", "REPORTE CENTRO DE COSTOS- CUENTAS", "         CENTRO DE COSTOS -  CUENTAS         ", "CS01",
     kLevels, Selection::Levels, false, false},
    {"V96CS04", "REPORTE CENTRO DE COSTOS- CUENTAS SDOS ANTERIORES", "CENTRO DE COSTOS -  CUENTAS SALDOS ANTERIORES",
     "CS04", kLevels, Selection::Levels, true, false},
    {"V96CS02", "REPORTE CENTRO DE COSTOS- SUBCUENTAS", "       CENTRO DE COSTOS POR SUBCUENTAS       ", "BARS",
     kSubAccounts, Selection::CodeRange, false, false},
    {"V96CS05", "REPORTE CENTRO DE COSTOS- SUBCUENTAS", "       CENTRO DE COSTOS POR SUBCUENTAS       ", "BARS",
     kSubAccounts, Selection::Levels, true, false},
    {"V96CS03", "REPORTE CENTRO DE COSTOS POR TERCEROS", "       CENTRO DE COSTOS POR TERCEROS         ", "COSTOS",
     kAll, Selection::ThirdPartyRange, false, true},
    {"V96CS07", "REPORTE CENTRO DE COSTOS TERCEROS SDOS ANTERIORES", "CENTRO DE COSTOS POR TERCEROS SDOS ANTERIORES",
     "CS07", kAll, Selection::Levels, true, true},
};

// Compares the characters; comparing the two pointers would depend on where the literals are
// stored.
bool is(const Member& m, const char* name) { return std::string_view(m.name) == name; }

// ---- what one report prints ---------------------------------------------------------------
struct Choice {
  std::string level;            // NIVEL
  table::Predicate keep;        // empty: every row
};

// One run of a member: its work table and what the reports of the run share.
struct Run {
  // Both references have to outlive the run: the member sits in kMembers, the table belongs to
  // run_member.
  const Member& m;
  Table& rows;       // VEKBCO, or VEKTRAB for the third-party members
  int period = 0;
};

std::string money(const Amount& a) { return transform(a, st().DIGS); }

Texts amounts_at(const Amounts& a, std::array<int, 4> cols) {
  return {{cols[0], money(a.before)}, {cols[1], money(a.debits)}, {cols[2], money(a.credits)}, {cols[3], money(a.after)}};
}

void append(Texts& to, const Texts& more) { to.insert(to.end(), more.begin(), more.end()); }

// ---- the level members' lines ---------------------------------------------------------------
struct LevelLine {
  int at;           // rows below CL, and CL's growth
  int balance_col;  // the balance members' amount
  bool strike;      // double strike
};

// Where a level member prints a kind of row, or nothing for a kind it leaves out, which level_row
// then skips. The single balance moves left as the code gets deeper: 87 for a centre, 68 for a
// class, 49 for an account.
std::optional<LevelLine> level_line(const Member& m, Kind k) {
  const bool sub_members = m.shapes == kSubAccounts;
  switch (k) {
    case Kind::Group:
    case Kind::Centre: return LevelLine{2, 87, true};
    case Kind::Class: return LevelLine{2, 68, true};
    case Kind::AccountGroup: return LevelLine{1, 68, true};
    // Where sub-accounts are printed an account is a title above them and is struck twice. In the
    // other members it is the deepest row and stays plain.
    case Kind::Account: return LevelLine{1, 49, sub_members};
    case Kind::SubAccount:
      if (sub_members) return LevelLine{1, 49, false};
      return std::nullopt;
    default: return std::nullopt;
  }
}

// Nineteen columns apart: the 18 dashes of the heading and a blank.
constexpr std::array<int, 4> kLevelColumns{49, 68, 87, 106};

// ---- the third-party members' lines ----------------------------------------------------------
struct ThirdLine {
  int at, grow;
  int balance_col;
  bool strike;
};

// Here CL is the next free row, unlike in the level members, where it is the row last written.
// With CL 10 a title goes on row 11 and CL becomes 12; a third party follows on row 12 and leaves
// CL 13; the next title goes on row 14, with row 13 left empty.
ThirdLine third_line(Kind k) {
  switch (k) {
    case Kind::Group:
    case Kind::Centre: return {1, 2, 98, true};
    case Kind::Class:
    case Kind::AccountGroup:
    case Kind::Account: return {1, 2, 79, true};
    case Kind::SubAccount:
    case Kind::Auxiliary: return {1, 2, 60, true};
    default: return {0, 1, 60, false};  // a third party's posting row
  }
}

constexpr std::array<int, 4> kThirdColumns{60, 79, 98, 117};

// ---- the heading --------------------------------------------------------------------------
struct Captions {
  Texts titles, dashes;
  // 0 when the title row carries no page number; V96CS07 prints its own on row 4.
  int page_col;
};

// Each pair is a column and a length: {13, 10} gives ten dashes from column 13.
Texts dashes(std::initializer_list<std::pair<int, int>> runs) {
  Texts t;
  for (auto [col, n] : runs) t.push_back({col, std::string(static_cast<size_t>(n), '-')});
  return t;
}

Captions captions(const Member& m) {
  if (is(m, "V96CS03"))
    return {{{1, " CODIGO "}, {10, L("Nit/Céd/Có")}, {29, "NOMBRE DE LA CUENTA"}, {67, "P A R C I A L E S"}, {98, "S A L D O S"}},
            dashes({{1, 11}, {13, 10}, {24, 35}, {60, 18}, {79, 18}, {98, 18}, {128, 8}}),
            125};
  // Has to come before the four_columns test, which is true of V96CS07 as well.
  if (is(m, "V96CS07"))
    return {{{1, " CODIGO    "}, {13, L("Nit/Céd/Có")}, {32, "NOMBRE DE LA CUENTA"}, {62, "SALDO ANTERIOR"},
             {81, "D E B I T O S"}, {100, "C R E D I T O S"}, {119, "NUEVO SALDO"}},
            dashes({{1, 11}, {13, 10}, {24, 35}, {60, 18}, {79, 18}, {98, 18}, {117, 18}}),
            0};
  if (m.four_columns)
    return {{{1, "C O D I G O"}, {21, "NOMBRE DE LA CUENTA"}, {49, "  SALDO ANTERIOR  "}, {68, "   D E B I T O S  "},
             {87, "  C R E D I T O S "}, {106, "    NUEVO SALDO   "}},
            dashes({{1, 11}, {13, 35}, {49, 18}, {68, 18}, {87, 18}, {106, 18}, {126, 8}}),
            126};
  return {{{1, "C O D I G O"}, {21, "NOMBRE DE LA CUENTA"}, {59, "P A R C I A L E S"}, {90, "S A L D O S"}},
          dashes({{1, 11}, {13, 35}, {49, 18}, {68, 18}, {87, 18}, {125, 8}}),
          125};
}

// The heading rows 0-6 every member shares.
void heading_rows(const Member& m, const std::string& level, int page) {
  Console& c = con();
  heading_top(level);
  if (is(m, "V96CS07")) c.say(4, 128, page_text(page));
  const Captions cap = captions(m);
  for (const auto& [col, text] : cap.titles) c.say(5, col, text);
  if (cap.page_col) c.say(5, cap.page_col, page_text(page));
  for (const auto& [col, text] : cap.dashes) c.say(6, col, text);
}

// ---- one report -----------------------------------------------------------------------------
class Report {
 public:
  Report(const Run& run, const Choice& choice) : run_(run), choice_(choice) {}

  // False when cancelled or not written.
  bool print() {
    CentrePage page({.name = st().NOMARC, .limit = 58, .heading = [this](int p) { return heading(p); }});
    INTERRUMPIR();
    if (!page.open()) return false;
    Table& t = run_.rows;
    // No filter is set on the table: choice_.keep is tested row by row in the loop, and an empty
    // one takes every row.
    t.set_filter(nullptr);
    bool first = true;
    for (t.go_top(); !t.eof(); t.skip()) {
      if (choice_.keep && !choice_.keep(t)) continue;
      if (page.cancelled()) return false;
      if (first) {
        // The first row is the first page's title line.
        first_name_ = trim(t.c("HSCUENTA"));
        remembered_ = first_name_;
        // The heading prints this row's code and amounts from the table's current position, so it
        // has to be written before the loop skips on. The row then gets no line of its own.
        page.new_page();
        first = false;
        continue;
      }
      if (run_.m.third_parties)
        third_row(page, t);
      else
        level_row(page, t);
    }
    // Reached without any heading written when no row was taken; the output is still ended.
    page.end();
    return true;
  }

 private:
  // Writes a page's heading and title row and returns the CL from which put goes on counting. Page
  // 1 shows the first row's name and amounts. Later pages show the remembered name without
  // amounts, beside the first digit of the row about to be printed.
  int heading(int page) {
    const Member& m = run_.m;
    const State& s = st();
    heading_rows(m, choice_.level, page);
    Table& t = run_.rows;
    const std::string code = t.c("HSCODIGO");
    const bool third = m.third_parties;
    // V96CS07 has no title row after page 1, yet its lines start at the same height as there.
    if (page > 1 && is(m, "V96CS07")) return 8;
    Texts title = {{0, s.L71}, {1, code.substr(0, 1)}, {third ? 24 : 13, page == 1 ? first_name_ : remembered_}};
    if (page == 1) {
      const Amounts a = amounts_of(t, run_.period);
      if (m.four_columns)
        append(title, amounts_at(a, third ? kThirdColumns : kLevelColumns));
      else if (third)
        title.push_back({third_line(kind_of(code)).balance_col, money(a.after)});
      else if (auto l = level_line(m, kind_of(code)))
        title.push_back({l->balance_col, money(a.after)});
    }
    title.push_back({third ? 123 : 110, s.L72});
    for (const auto& [col, text] : title) con().say(7, col, text);
    // The title is on row 7. The level members count from the row last written, the third-party
    // members from the next free one.
    return third ? 8 : 7;
  }

  void level_row(CentrePage& page, const Table& t) {
    const Member& m = run_.m;
    const State& s = st();
    const std::string code = t.c("HSCODIGO");
    const Kind k = kind_of(code);
    const auto l = level_line(m, k);
    if (!l) return;
    // Thirty-five characters from column 13 end at column 47, clear of the first amount at 49.
    const std::string name = trim(t.c("HSCUENTA")).substr(0, 35);
    // Set before put, which may start a new page whose heading shows this name.
    if (k == Kind::Group) remembered_ = name;
    const Amounts a = amounts_of(t, run_.period);
    Texts line;
    if (l->strike) line.push_back({0, s.L71});
    line.push_back({1, printed_code(code)});
    line.push_back({13, name});
    if (m.four_columns)
      append(line, amounts_at(a, kLevelColumns));
    else
      line.push_back({l->balance_col, money(a.after)});
    if (l->strike) line.push_back({m.four_columns ? 126 : 120, s.L72});
    page.put(l->at, l->at, line);
  }

  void third_row(CentrePage& page, const Table& t) {
    const Member& m = run_.m;
    const State& s = st();
    const std::string code = t.c("HSCODIGO");
    const Kind k = kind_of(code);
    const Amounts a = amounts_of(t, run_.period);
    // Only third-party rows are dropped, so titles stay even at zero. The test looks at the new
    // balance alone: a third party with 100 of debits and 100 of credits from a zero start is left
    // out too, unless CERO is "S".
    if (is_third_party(k) && s.CERO != "S" && a.after.is_zero()) return;
    const ThirdLine l = third_line(k);
    Texts line;
    if (l.strike) line.push_back({0, s.L71});
    line.push_back({1, printed_code(code)});
    line.push_back({24, trim(t.c("HSCUENTA")).substr(0, 35)});
    if (m.four_columns)
      append(line, amounts_at(a, kThirdColumns));
    else
      line.push_back({l.balance_col, money(a.after)});
    if (l.strike) line.push_back({is(m, "V96CS07") && k != Kind::Auxiliary ? 127 : 123, s.L72});
    page.put(l.at, l.grow, line);
  }

  const Run& run_;
  const Choice& choice_;
  std::string first_name_, remembered_;
};

void report(const Run& run, const Choice& choice) {
  Report r(run, choice);
  (void)r.print();
}

// ---- the selection loops -------------------------------------------------------------------
constexpr kit::Rect kArea{11, 30, 19, 78};

void draw_menu_box() {
  const State& s = st();
  kit::draw_box({11, 15, 18, 28});
  con().set_colour(s.COLOD);
  // L turns the UTF-8 shade into the screen's own character set, where it is one byte, and that
  // byte is repeated. Sixteen of them from column 14 reach one column past the box on either side.
  con().say(11, 14, std::string(16, L("▓")[0]));
  con().set_colour(s.CASEO);
}

// CONTINUAR leaves its answer in IMP; anything but "S" counts as a refusal.
bool confirmed() {
  CONTINUAR();
  return st().IMP == "S";
}

// Code widths of menu levels 1 to 4, so a level's width is at index level - 1.
constexpr int kLevelWidths[] = {1, 2, 4, 6};

// Rows of a level choice: the code's own subtree and the titles above it.
table::Predicate level_rows(int level, const std::string& code) {
  std::vector<std::string> titles;
  // For level 3 and code "1205" this builds "1*", "12*" and "1205*", and the last is dropped
  // below. The asterisk keeps "1*" to the title itself; a bare "1" would take every code that
  // begins with it.
  for (int l = 0; l < level; ++l) titles.push_back(code.substr(0, static_cast<size_t>(kLevelWidths[l])) + "*");
  titles.pop_back();  // the code's own title is among the rows it begins
  // The captures are copies, because the predicate travels in a Choice and outlives this call.
  return [titles, code](const Table& t) {
    const std::string c = t.c("HSCODIGO");
    if (begins(c, code)) return true;
    for (const std::string& p : titles)
      if (begins(c, p)) return true;
    return false;
  };
}

void show_chain(Table& rows, int level, const std::string& code) {
  int row = 12;
  for (int l = 0; l < level; ++l) {
    const std::string part = code.substr(0, static_cast<size_t>(kLevelWidths[l]));
    // A title that is not in the table is passed over without leaving a gap, since the row moves
    // on only after a print.
    if (!rows.seek_exact(part + "*")) continue;
    // Eight characters of code and 39 of name from column 31 end at column 77, inside the area
    // that is saved and given back.
    con().say(row++, 31, padr(part, 8) + trim(rows.c("HSCUENTA")).substr(0, 39));
  }
}

void level_menu(const Run& run) {
  Console& c = con();
  // Declared outside the loop, so each level proposes the code last typed for it. The blanks also
  // fix the width of each field.
  std::array<std::string, 4> codes{" ", "  ", "    ", "      "};  // REPNI1..REPNI4
  const std::vector<Prompt> prompts = {{12, 16, "A. Clase    "}, {13, 16, "B. Grupo    "}, {14, 16, "C. Cuenta   "},
                                       {15, 16, "D. Subcuenta"}, {16, 16, "E. Total    "}, {17, 16, "S. Salir    "}};
  static const int kNotFound[] = {42, 42, 44, 46};
  for (;;) {
    draw_menu_box();
    const int k = kit::choose(prompts);
    if (k == 6) return;
    // Gives the area back at the end of each turn, also when a code is not found and the loop
    // continues early.
    kit::Saved area(kArea);
    c.clear(11, 30, 19, 75);
    Choice choice;
    if (k == 5) {
      c.say(14, 35, "Imprimir la totalidad del Reporte");
      choice.level = level_text(5, "");
    } else {
      const int level = k;
      const int row = 11 + level;
      std::string& code = codes[static_cast<size_t>(level - 1)];
      c.say(row, 31, L("Código "));
      Fields f;
      f.add(row, 38, code, "@!");
      c.read(f);
      // Looked up in the whole work table: an earlier report limits nothing.
      run.rows.set_filter(nullptr);
      // A blank means the code does not fill its level's width. The asterisk makes the seek hit
      // the title row itself: "12" looks for "12*".
      if (code.find(' ') != std::string::npos || !run.rows.seek_exact(code + "*")) {
        c.say(row, kNotFound[level - 1], "No existe");
        MUSI();
        continue;
      }
      c.clear(11, 30, 19, 75);
      show_chain(run.rows, level, code);
      choice.level = level_text(level, code);
      choice.keep = level_rows(level, code);
    }
    if (confirmed()) report(run, choice);
  }
}

// The menu of the range members: "A. Código" asks the range (`ask` gives
// the rows it selects, nothing when "Continuar" was not answered "S") and
// prints it, until "S. Salir".
void range_menu(const Run& run, const std::function<std::optional<table::Predicate>()>& ask) {
  const std::vector<Prompt> prompts = {{12, 16, L("A. Código   ")}, {13, 16, "S. Salir    "}};
  for (;;) {
    draw_menu_box();
    if (kit::choose(prompts) == 2) return;
    kit::Saved area(kArea);
    con().clear(11, 30, 19, 75);
    // This tests whether there is an answer, not whether the predicate is empty. An empty
    // predicate inside the answer still prints, and takes every row.
    if (auto keep = ask()) report(run, Choice{.level = "", .keep = *keep});
  }
}

// V96CS02: a range of codes, or with the centre filter one account part
// across every centre.
void code_range(const Run& run, bool by_account) {
  Console& c = con();
  // Kept outside the question, so the range typed last is proposed again on the next turn of the
  // menu.
  std::string first(10, ' '), last(10, ' ');
  range_menu(run, [&]() -> std::optional<table::Predicate> {
    Fields f;
    c.say(13, 31, "Inicial:");
    f.add(13, 40, first, "@!");
    if (!by_account) {
      c.say(14, 31, "Final  :");
      f.add(14, 40, last, "@!");
    }
    c.read(f);
    if (!confirmed()) return std::nullopt;
    const std::string lo = trim(first), hi = trim(last);
    // The first two characters of the code are the centre and are skipped. A typed "51" takes the
    // rows "1051..." and "2051..." alike, and the final code, which was not asked for, plays no
    // part.
    if (by_account) return [lo](const Table& t) { return begins(t.c("HSCODIGO").substr(2), lo); };
    return [lo, hi](const Table& t) {
      const std::string code = t.c("HSCODIGO");
      return at_least(code, lo) && at_most(code, hi);
    };
  });
}

// The bound of V96CS03 for a code and a third party (0: the code alone).
std::string range_bound(const std::string& code, int64_t third) {
  const std::string digits = trim(code);
  if (third == 0) return digits;
  return posting_key(digits, std::to_string(third));
}

table::Predicate third_party_rows(const std::string& first, int64_t first_third, const std::string& last,
                                  int64_t last_third) {
  const std::string digits = trim(first);
  const size_t n = digits.size();
  // No level has a code of 5, 7 or 9 characters. For these, and for an empty first code, the
  // predicate returned is empty and the whole table is printed.
  if (n == 0 || n == 5 || n == 7 || n == 9) return {};
  std::vector<std::string> titles;
  // The titles above the first code sort before the lower bound, so the range alone would lose
  // them. "10510505" adds "1*", "10*", "105*", "1051*" and "105105*", and the line after the loop
  // adds its own "10510505*".
  for (size_t p : {1, 2, 3, 4, 6, 8})
    if (p < n) titles.push_back(digits.substr(0, p) + "*");
  if (n > 1) titles.push_back(digits + "*");
  const std::string lo = range_bound(first, first_third), hi = range_bound(last, last_third);
  return [titles, lo, hi](const Table& t) {
    const std::string code = t.c("HSCODIGO");
    if (at_least(code, lo) && at_most(code, hi)) return true;
    for (const std::string& p : titles)
      if (begins(code, p)) return true;
    return false;
  };
}

bool takes_third_party(const std::string& code) {
  // Trimmed first, because the field always holds ten characters, padded with blanks.
  const size_t n = trim(code).size();
  return n == 8 || n == 10;
}

// A code, and a third party when the code names a sub-account or an
// auxiliary of a centre (8 or 10 characters); otherwise the number is 0.
void ask_code_and_third(int row, const char* label, std::string& code, Amount& third, int64_t proposed) {
  Console& c = con();
  c.say(row, 31, label);
  Fields f;
  f.add(row, 40, code, "@!");
  c.read(f);
  if (!takes_third_party(code)) {
    // With 0 the range bound is built from the code alone.
    third = Amount();
    return;
  }
  // A zero, as left by an earlier code that took no third party, is replaced by the proposed
  // bound. A number typed before is kept.
  if (third.is_zero()) third = Amount::of(proposed);
  c.say(row, 52, "Tercero:");
  Fields t;
  t.add(row, 61, third, "9999999999");
  c.read(t);
}

void third_party_range(const Run& run) {
  std::string first(10, ' '), last(10, ' ');
  // The widest range the ten-digit field can hold. The upper bound does not fit in 32 bits, hence
  // the LL.
  Amount first_third = Amount::of(1), last_third = Amount::of(9999999999LL);
  range_menu(run, [&]() -> std::optional<table::Predicate> {
    ask_code_and_third(13, "Inicial:", first, first_third, 1);
    ask_code_and_third(14, "Final  :", last, last_third, 9999999999LL);
    if (!confirmed()) return std::nullopt;
    return third_party_rows(first, first_third.whole(), last, last_third.whole());
  });
}

// ---- the run ----------------------------------------------------------------------------------
// The heading and output dialog and the member's own prompts; false when
// the report does not run.
bool entry_dialog(const Member& m, int& by_account) {
  State& s = st();
  if (!ledgers::report_start(m.screen_title, true)) return false;
  s.DETA = m.report_title;
  s.NOMARC = m.file;
  FORMAIA();
  if (m.selection == Selection::CodeRange) {
    // "Si" is the second answer. by_account keeps the caller's 0 in the members that are not
    // asked.
    by_account = kit::ask(17, 31, "Filtra C.Costo", {{17, 46, "No"}, {17, 49, "Si"}}) == 2;
    con().set_colour(s.CASEO);
  }
  if (m.third_parties) {
    REPCERO();
    REPALFA();
    kit::draw_box({11, 15, 18, 28});
    con().say(12, 16, "Procesando..");
    con().say(14, 16, "Balance.....");
  } else {
    PROCESO1();
  }
  return true;
}

// One run of a member from its dialog to the closing of the tables. Once the work rows have been
// asked for, each way out closes every table, so a new exit added here has to do the same.
void run_member(const Member& m) {
  State& s = st();
  int by_account = 0;
  if (!entry_dialog(m, by_account)) return;
  const int period = period_number(s.MES);
  WorkRows rows = centre_rows(m.shapes, period);
  if (!rows.table) {
    // Without a table, an empty message stands for a lock and any other text is the reason to
    // show, cut to fit the box.
    if (rows.message.empty())
      BLOQUEO();
    else
      kit::tell({L("El reporte no se produce:"), rows.message.substr(0, 57)});
    db().close_all();
    return;
  }
  // Declared outside the block below because Run refers to the table it owns, and the menus use
  // that table until the end.
  std::unique_ptr<Table> trab;
  if (m.third_parties) {
    if (s.ALFA == "S") con().say(16, 16, "Ordenando...");
    // Made for every third-party member, whatever ALFA holds; the flag only tells which order is
    // wanted.
    trab = third_party_order(*rows.table, s.ALFA == "S");
    if (!trab) {
      BLOQUEO();
      db().close_all();
      return;
    }
  }
  const Run run{m, trab ? *trab : *rows.table, period};
  switch (m.selection) {
    case Selection::Levels: level_menu(run); break;
    case Selection::CodeRange: code_range(run, by_account); break;
    case Selection::ThirdPartyRange: third_party_range(run); break;
  }
  db().close_all();
}

void V96CS01() { run_member(kMembers[0]); }
void V96CS04() { run_member(kMembers[1]); }
void V96CS02() { run_member(kMembers[2]); }
void V96CS05() { run_member(kMembers[3]); }
void V96CS03() { run_member(kMembers[4]); }
void V96CS07() { run_member(kMembers[5]); }

// These objects are constructed when the program starts, which enters each routine under its name;
// nothing else in the code calls the routines directly.
const RoutineRegistrar reg1("V96CS01", V96CS01);
const RoutineRegistrar reg2("V96CS02", V96CS02);
const RoutineRegistrar reg3("V96CS03", V96CS03);
const RoutineRegistrar reg4("V96CS04", V96CS04);
const RoutineRegistrar reg5("V96CS05", V96CS05);
const RoutineRegistrar reg7("V96CS07", V96CS07);

}  // namespace

// Takes a level from 1 to 5; 5 ignores the code. Level 2 with "12" gives "Grupo  12".
std::string level_text(int level, const std::string& code) {
  static const char* const kNames[] = {"Clase  ", "Grupo  ", "Cuenta ", "Subcta ", "Total  "};
  return level == 5 ? kNames[4] : kNames[level - 1] + code;
}

}  // namespace vek::costbudget
