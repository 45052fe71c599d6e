/*
 * Turns work rows into report lines and closing totals. For a row, shown_level finds the level,
 * drops what prints nothing and adds the summing level's rows to the page's sums; line_of then
 * places code, name and amounts in the layout's columns. After the rows, totals prints dashes and,
 * for a whole statement, the lines totals_lines draws from those sums. The printer holds no
 * running state: sums, last codes and the title flag live in the Page, so rows must arrive in code
 * order and pass through shown_level once.
 */
#include "statements/printers.h"

#include <algorithm>
#include <set>

#include "shell/state.h"

namespace vek::statements {
namespace {

int index(Level l) { return static_cast<int>(l); }

// "1105*" gives "1105"; a code without a star only loses its trailing blanks.
std::string digits_of(const std::string& code) {
  const size_t star = code.find('*');
  return star == std::string::npos ? rtrim(code) : code.substr(0, star);
}

// Debit-positive result rule: a negative (credit) first sum is netted with
// the second; a positive one has it taken away.
Amount net(const Amount& first, const Amount& second) {
  // The result keeps the sign convention of the first sum: -500 and 300 give -200, while 500 and
  // 300 give 200.
  return first.negative() ? first + second : first - second;
}

Amounts plus(const Amounts& x, const Amounts& y) {
  return {x.previous + y.previous, x.debits + y.debits, x.credits + y.credits, x.balance + y.balance};
}

}  // namespace

// The result takes the sign convention of p: assets 130 with p -100 give -30, with p 100 they give
// 30.
Amount balance_result(const Amount& assets, const Amount& p) {
  return p.negative() ? -(assets + p) : assets - p;
}

// With the result above, both branches come to 0: 130 - 100 - 30, or 130 - (100 + 30).
Amount balance_check(const Amount& assets, const Amount& p, const Amount& result) {
  return p.negative() ? assets + p + result : assets - (p + result);
}

void Sums::add(const Row& r) {
  const char c = class_digit(r.code);
  // The test guards the index into the ten class sums; a row whose class is not a digit still
  // counts in the debits and credits below.
  if (c >= '0' && c <= '9') cls[c - '0'] = plus(cls[c - '0'], r.a);
  debits += r.a.debits;
  credits += r.a.credits;
}

std::string LevelPrinter::amount(const Amount& a) const {
  // A picture means whole units, so the amount is rounded before it is formatted; totals_lines
  // repeats this choice and must stay in step with it.
  return layout_.picture ? transform(a.round(0), layout_.picture) : transform(a, st().DIGS);
}

bool LevelPrinter::emphasised(Level level, const Row& r) const {
  const int i = index(level);
  // Only the five title levels have an emphasis entry; third parties and Other print plain.
  if (i < 1 || i > 5) return false;
  switch (rules_.emphasis[i]) {
    case Emphasis::Always: return true;
    case Emphasis::Plain: return false;
    case Emphasis::WhenAuxiliaries: return r.n == 'S';
    case Emphasis::UnlessNoBalance: return r.b != 'N';
    case Emphasis::UnlessNoDetail: return r.b != 'N' && r.d != 'N';
    case Emphasis::WhenAuxiliariesOrDetail: return r.n == 'S' || r.d == 'S';
  }
  return false;
}

bool LevelPrinter::shows_third_party(const Row& r, const Page& page) const {
  // Tested before the zero-balance option, so asking for zero balances does not bring posting rows
  // into a titles-only statement.
  if (rules_.third_parties == ThirdPartyRows::Never) return false;
  if (page.zero_rows()) return true;
  switch (rules_.third_parties) {
    case ThirdPartyRows::Balance: return !r.a.balance.is_zero();
    case ThirdPartyRows::Movement:
      return !r.a.previous.is_zero() || !r.a.debits.is_zero() || !r.a.credits.is_zero();
    case ThirdPartyRows::None: return true;
    case ThirdPartyRows::Never: return false;
  }
  return true;
}

// Under ChangeOfCode this call changes the page: it records the title's code, so a second call for
// the same row would answer Other and the title would be lost.
Level LevelPrinter::level_of(const Row& r, Page& page) const {
  const Level level = shape_of(r.code);
  if (rules_.recognition == Recognition::Shape) return level;
  if (level == Level::ThirdParty || level == Level::Other) return Level::Other;  // no line
  std::array<std::string, 6>& last = page.last_codes();
  const std::string code = r.code.substr(0, level_width(level));
  if (last[index(level)] == code) return Level::Other;
  last[index(level)] = code;
  // A new title starts its branch afresh: when "12*" follows "1105*", the account code remembered
  // from group 11 is forgotten.
  for (int deeper = index(level) + 1; deeper <= 5; ++deeper) last[deeper].clear();
  return level;
}

std::string LevelPrinter::code_text(const Row& r, Level level) const {
  if (level != Level::ThirdParty) return digits_of(r.code);
  const std::string number = r.code.size() >= 20 ? r.code.substr(10, 10) : std::string(10, ' ');
  // Both forms put the number after nine characters, six digits, "-" and two blanks or eight and
  // "-", so the numbers line up.
  return at(r.code, 7) == '*' ? r.code.substr(0, 6) + "-  " + number
                              : r.code.substr(0, 8) + "-" + number;
}

Line LevelPrinter::line_of(const Row& r, Level level) const {
  Line l;
  const bool title = level >= Level::Class && level <= Level::Auxiliary;
  l.emphasis = title && emphasised(level, r);
  l.skip = title && (l.emphasis || rules_.recognition == Recognition::ChangeOfCode) ? 1 : 0;
  l.cells.push_back({layout_.code, code_text(r, level)});
  l.cells.push_back({layout_.name, rtrim(r.name.substr(0, layout_.name_width))});
  if (layout_.movement) {
    const Amount values[4] = {r.a.previous, r.a.debits, r.a.credits, r.a.balance};
    for (int i = 0; i < 4; ++i) l.cells.push_back({layout_.columns[i], amount(values[i])});
  } else {
    // Other has no column of its own and borrows the third party's. Such rows get here only under
    // Shape, since shown_level drops them under ChangeOfCode.
    const int i = level == Level::Other ? index(Level::ThirdParty) : index(level);
    l.cells.push_back({layout_.single[i], amount(r.a.balance)});
  }
  return l;
}

std::optional<Level> LevelPrinter::shown_level(const Row& r, Page& page) const {
  const Level level = level_of(r, page);
  // Leaving here also keeps a repeated title out of the sums, so its amount counts once.
  if (level == Level::Other && rules_.recognition == Recognition::ChangeOfCode) return std::nullopt;
  // Must come before the test below, which reads the flag for the third parties that follow this
  // title.
  if (level == Level::SubAccount || level == Level::Auxiliary) page.title_detail = r.d;
  if (level == Level::ThirdParty && rules_.detail_from_title && page.title_detail != 'S') return std::nullopt;
  if ((level == Level::ThirdParty || level == Level::Other) && !shows_third_party(r, page)) return std::nullopt;
  // One level alone feeds the sums, because titles repeat the amounts of the rows under them: 130
  // held by "1*", "11*" and "1105*" would otherwise count as 390.
  const Level sums = rules_.sums == SumLevel::AccountTitles ? Level::Account : Level::SubAccount;
  if (level == sums) page.sums().add(r);
  return level;
}

void LevelPrinter::row(const Row& r, Page& page) const {
  if (const std::optional<Level> level = shown_level(r, page)) page.print(line_of(r, *level));
}

void LevelPrinter::totals(Page& page) const {
  // Every report ends with dashes under the amounts; the whole statement
  // then adds its totals.
  Line dashes;
  // Levels may share a column, and the set keeps one run of dashes for each: 87, 68, 49, 49, 49,
  // 49 give three runs. A column of 0 means the level has no amount.
  std::set<int> cols;
  if (layout_.movement)
    cols.insert(layout_.columns.begin(), layout_.columns.end());
  else
    for (int i = 1; i <= 6; ++i)
      if (layout_.single[i]) cols.insert(layout_.single[i]);
  // Movement columns stand 19 apart, so their four runs of 19 join into one unbroken rule.
  for (int c : cols) dashes.cells.push_back({c, std::string(19, '-')});
  page.print(dashes);
  if (!page.total()) return;
  for (const Line& l : totals_lines(rules_.totals, page.sums(), layout_)) page.print(l);
}

PageLayout month_titles() {
  PageLayout l;
  l.captions = {{1, "C O D I G O"}, {21, "NOMBRE DE LA CUENTA"}, {59, "P A R C I A L E S"},
                {90, "S A L D O S"}};
  l.name = 13;
  // Indexed by Level, which starts at 1, so the first entry is a filler. The cuadre column stays 0
  // here, and a statement whose totals print the check figure has to set it.
  l.single = {0, 87, 68, 49, 49, 49, 49};
  l.label = 13;
  l.total = 87;
  return l;
}

PageLayout movement_titles(int first) {
  PageLayout l;
  l.captions = {{1, "C O D I G O"},          {21, "NOMBRE DE LA CUENTA"},     {first + 2, "SALDO ANTERIOR"},
                {first + 21, "D E B I T O S"}, {first + 40, "C R E D I T O S"}, {first + 61, "NUEVO SALDO"}};
  l.name = 13;
  // Leaves one blank before the amounts: with first at 57, names starting at 13 get 43 characters
  // and end at 55.
  l.name_width = first - 14;
  l.movement = true;
  l.columns = {first, first + 19, first + 38, first + 57};
  l.label = 19;
  return l;
}

// Sets the four movement columns but no single-amount total column, so it belongs with totals
// rules that print four amounts.
PageLayout movement_third_parties(int code_caption, int balance_caption, int label) {
  PageLayout l;
  l.captions = {{code_caption, " CODIGO "}, {10, "Nit/Céd/Có"},      {29, "NOMBRE DE LA CUENTA"},
                {59, "SALDO ANTERIOR"},       {78, "D E B I T O S"},   {97, "C R E D I T O S"},
                {balance_caption, "NUEVO SALDO"}};
  l.movement = true;
  l.columns = {57, 76, 95, 114};
  l.label = label;
  return l;
}

// detail_from_title is not among the arguments and stays false; a statement that needs it sets it
// on the returned rules.
LevelRules level_rules(Recognition rec, std::array<Emphasis, 6> emphasis, SumLevel sums,
                       ThirdPartyRows third, TotalsRule totals, bool file_name_lines) {
  LevelRules r;
  r.recognition = rec;
  r.emphasis = emphasis;
  r.sums = sums;
  r.third_parties = third;
  r.totals = totals;
  r.file_name_lines = file_name_lines;
  return r;
}

std::vector<Line> totals_lines(TotalsRule rule, const Sums& s, const PageLayout& layout) {
  auto amt = [&](const Amount& a) {
    return layout.picture ? transform(a.round(0), layout.picture) : transform(a, st().DIGS);
  };
  const Amounts& assets = s.cls[1];
  // Classes 2 and 3 count together as liabilities and equity. Classes 0, 8 and 9 enter none of
  // these groups, though their summing rows are in s.debits and s.credits.
  const Amounts p = plus(s.cls[2], s.cls[3]);
  const Amounts income = s.cls[4];
  const Amounts costs = plus(plus(s.cls[5], s.cls[6]), s.cls[7]);
  auto one = [&](const char* label, const Amount& a) {
    return Line{0, false, {{layout.label, L(label)}, {layout.total, amt(a)}}};
  };
  auto four = [&](const char* label, const Amounts& a) {
    const Amount v[4] = {a.previous, a.debits, a.credits, a.balance};
    Line l{0, false, {{layout.label, L(label)}}};
    for (int i = 0; i < 4; ++i) l.cells.push_back({layout.columns[i], amt(v[i])});
    return l;
  };
  // The movement difference M goes, sign changed, to the credit column when
  // positive, else to the debit column (so a balanced month shows 0 there).
  auto result = [&](const Amount& previous, const Amount& m, const Amount& balance) {
    Line l{0, false, {{layout.label, L("RESULTADO DEL EJERCICIO")}}};
    l.cells.push_back({layout.columns[0], amt(previous)});
    // Debits 50 and credits 20 make M 30, shown as -30 under credits; with the two swapped, M is
    // -30 and 30 appears under debits.
    l.cells.push_back({layout.columns[m.sign() > 0 ? 2 : 1], amt(-m)});
    l.cells.push_back({layout.columns[3], amt(balance)});
    return l;
  };
  switch (rule) {
    case TotalsRule::None: return {};
    case TotalsRule::Balance: {
      const Amount res = balance_result(assets.balance, p.balance);
      const Amount cuadre = balance_check(assets.balance, p.balance, res);
      Line r = one("RESULTADO DEL EJERCICIO", res);
      r.cells.push_back({layout.cuadre, amt(cuadre)});
      return {one("ACTIVO ", assets.balance), one("PASIVO Y PATRIMONIO", p.balance), r};
    }
    case TotalsRule::Opening: {
      // The opening balances carry their signs: the result is what makes
      // their sum zero.
      Line r = one("RESULTADO DEL EJERCICIO", -(assets.balance + p.balance));
      // The result was formed to bring the sum to zero, so the check figure is written as 0
      // without being computed.
      r.cells.push_back({layout.cuadre, amt(Amount())});
      return {one("ACTIVO ", assets.balance), one("PASIVO Y PATRIMONIO", p.balance), r};
    }
    case TotalsRule::TrialBalance:
      return {four("ACTIVO ", assets), four("PASIVO Y PATRIMONIO", p),
              result(balance_result(assets.previous, p.previous), s.debits - s.credits,
                     balance_result(assets.balance, p.balance))};
    // Unlike TrialBalance, the result is always the negated sum, whatever the sign of p: 130 and
    // -100 give -30.
    case TotalsRule::StoredSigns:
      return {four("ACTIVO ", assets), four("PASIVO Y PATRIMONIO", p),
              result(-(assets.previous + p.previous), s.debits - s.credits,
                     -(assets.balance + p.balance))};
    case TotalsRule::ResultMonth:
      // Adding nets the two only while income and costs carry opposite signs: -500 and 300 give
      // -200.
      return {one("INGRESOS ", income.balance), one("MENOS; GASTOS Y COSTOS", costs.balance),
              one("RESULTADO DEL EJERCICIO", income.balance + costs.balance)};
    case TotalsRule::ResultMovement: {
      // Income is measured as credits less debits and costs as debits less credits. Income credits
      // of 500 and cost debits of 300 make M 200, which result prints as -200 in the credit
      // column.
      const Amount m = (income.credits - income.debits) - (costs.debits - costs.credits);
      return {four("INGRESOS ", income), four("MENOS; GASTOS Y COSTOS", costs),
              result(net(income.previous, costs.previous), m, net(income.balance, costs.balance))};
    }
  }
  return {};
}

}  // namespace vek::statements
