// The balance of auxiliaries: the lines of a range of periods grouped by
// account, each group from its balance before the first period with a
// running balance, the third party's name on every line. V96BALD groups
// by sub-account or auxiliary over a range of codes and shows the titles
// of the range without movement; V96BALM groups by posting code, for one
// third party or all. Text (printer, file and viewer) or workbook.
//
// Work tables of this workstation's folder, rebuilt by every run: BALMOV1
// (the periods' lines), MOVFINAL (those the report keeps, in its order),
// VEKB<mm> (the chart less the rows without balance or movement) and its
// copy MAESTRO. By posting code, BALM<pp> instead of the first two: each
// month's lines in the listing's order, merged as they are printed, so no
// step holds more than a month. The company's tables are only read,
// opened shared.
#include "ledgers/balance_auxiliaries.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalog/layouts.h"
#include "ledgers/auxiliary.h"
#include "ledgers/gather.h"
#include "platform/console/console.h"
#include "platform/output/output.h"
#include "reports/report.h"
#include "reports/sinks.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/signin.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "shell/vekedi.h"

namespace vek {
namespace ledgers {
namespace {

using table::OpenMode;
using table::Table;

// Takes the first three letters, so the name must have at least three; line_date's Short form
// reads the first and the third of them.
std::string abbreviation(const Date& d) { return month_name(d.month()).substr(0, 3); }

}  // namespace

// An empty date gives an empty text. With "ABC" standing for the month's abbreviation, the 5th of
// that month in 2024 comes out as "AC.05/24" (Short), "ABC.05/2024" (Letters) or "ABC.05/24"
// (Sheet). Short is eight characters long, the width of the date column in the listing by code.
std::string line_date(const Date& d, DateForm form) {
  if (d.empty()) return "";
  const std::string abbr = abbreviation(d), day = strzero(d.day(), 2);
  switch (form) {
    case DateForm::Short: return std::string{abbr[0], abbr[2]} + "." + day + "/" + strzero(d.year() % 100, 2);
    case DateForm::Letters: return abbr + "." + day + "/" + std::to_string(d.year());
    case DateForm::Sheet: return abbr + "." + day + "/" + strzero(d.year() % 100, 2);
  }
  return "";
}

// A line's code is read as twenty characters: the account, "*-" and ten of third party from
// position 10. Grouping by account, "110505*-..." gives "110505" and "11050501*-..." gives
// "11050501". Grouping by posting code keeps the third party, so two third parties of one account
// form two groups. The posting branches need a code of at least ten characters, since substr(10,
// 10) throws on a shorter one.
std::string group_of(const std::string& code, bool posting) {
  if (posting) {
    if (code.size() > 6 && code[6] == '*') return code.substr(0, 6) + "*-  " + code.substr(10, 10);
    return code.substr(0, 8) + "*-" + code.substr(10, 10);
  }
  if (code.compare(6, 2, "*-") == 0) return code.substr(0, 6);
  return code.substr(0, 8);
}

// Title of a group by account: the names of its levels joined with " /" and its balance before
// `first_period`. A code that the chart does not hold keeps the default opening amount.
Title CTATITULO(Table& chart, const std::string& group, int first_period) {
  Title t;
  const std::string code = trim(group);
  // The length of the code tells its depth: 1, 2, 4, 6 and 8 digits are levels 1 to 5. "110505"
  // asks level_names for four levels and "11050501" for five.
  const int levels = code.size() <= 1 ? 1 : code.size() <= 2 ? 2 : code.size() <= 4 ? 3 : code.size() <= 6 ? 4 : 5;
  const auto names = level_names(chart, code, levels);
  for (size_t i = 0; i < names.size(); ++i) t.chain += (i ? " /" : "") + names[i].first + " " + names[i].second;
  t.chain = t.chain.substr(0, 130);
  // balance_before gets the table and no code, so it works on the row this seek has just found. A
  // move of the chart between the two calls would give another account's balance.
  if (chart.seek_exact(code + "*")) t.opening = balance_before(chart, first_period);
  return t;
}

// The same for a posting code: the chain comes from the first eight characters, at four levels,
// and the name and opening from the posting row itself. A code with no such row gets
// wrong_account() as its name and keeps the default opening, so the listing goes on.
Title CTATITULOM(Table& chart, const std::string& posting, int first_period) {
  Title t;
  const auto names = level_names(chart, posting.substr(0, 8), 4);
  for (size_t i = 0; i < names.size(); ++i) t.chain += (i ? " /" : "") + names[i].first + " " + names[i].second;
  t.chain = t.chain.substr(0, 130);
  if (chart.seek_exact(posting)) {
    t.name = trim(chart.c("HMCUENTA"));
    t.opening = balance_before(chart, first_period);
  } else {
    t.name = wrong_account();
  }
  return t;
}

namespace {

// ---- the work tables ---------------------------------------------------------------------

}  // namespace

// HMOV only lends its structure to the work table; the lines come from gather. A null result means
// that HMOV was not open, that the work table was refused or that gather failed, and
// build_and_print answers them all with BLOQUEO.
std::unique_ptr<Table> UNIRARD(const Periods& p) {
  Table* month = db().find("HMOV");
  if (!month) return nullptr;
  auto t = work_table("BALMOV1", month->structure());
  if (!t) return nullptr;
  if (!gather(*t, p.first, p.last)) return nullptr;
  return t;
}

std::unique_ptr<Table> UNIRARC(const Periods& p) { return UNIRARD(p); }

namespace {

// The chart less its rows without balance or movement through the last
// period (all of them in period 13), as VEKB<mm> and MAESTRO.
bool chart_tables(const Periods& p) {
  const State& s = st();
  Table& master = db().at("HMAE");
  // The month columns' names made once: every row of the chart is tested twice.
  std::vector<std::string> columns;
  // No column names are made when the last period is 13, because `moved` then accepts the row
  // before it would use them.
  for (int m = 1; m <= p.last && p.last != 13; ++m) {
    columns.push_back("HMDEBI" + strzero(m, 2));
    columns.push_back("HMCRED" + strzero(m, 2));
  }
  const auto moved = [&p, &columns](const Table& r) {
    if (p.last == 13) return true;
    Amount sum = r.n("HMSALDOS");
    // The opening balance counts by its absolute value so that it cannot cancel the movement added
    // next. With an opening of -500 and a debit of 500 the plain sum would be zero and the row
    // would be dropped; this way it is 1000 and the row stays.
    if (sum < Amount()) sum = -sum;
    for (const std::string& c : columns) sum += r.n(c);
    return !sum.is_zero();
  };
  const std::string vekb = "VEKB" + s.MES;
  try {
    // Two copies of the same rows are needed because CONSTRUYE deletes from and packs MAESTRO,
    // while this one stays whole for the titles and opening balances.
    master.copy_to(work_path(vekb + ".DBF"), {.fields = {}, .cond = moved});
    master.copy_to(work_path("MAESTRO.DBF"), {.fields = {}, .cond = moved});
  } catch (const table::TableError&) {
    return false;
  }
  // Opened under the name MAES, which build_and_print asks for later, and indexed by code because
  // the title functions find their rows with seek_exact.
  if (!db().use("MAES", work_path(vekb + ".DBF"), OpenMode::Exclusive)) return false;
  db().current().index_on("HMCODIGO", work_path(vekb + ".NTX"));
  return true;
}

// Here the date follows the first eight characters of the code, so the third parties of one
// account are mixed by date. The order below starts with the whole code, which keeps each third
// party's lines together, as grouping by posting code requires.
const char* const kLinesOrderD = "SUBS(HOCODIGO,1,8)+DTOC(HOFECHA)+SUBS(HOCODIGO,11,10)+HOCOMPR+HOC3+HOC2";
const char* const kLinesOrderM = "HOCODIGO+DTOC(HOFECHA)+SUBS(HOCODIGO,11,10)+HOCOMPR+HOC3+HOC2";

// MOVFINAL: the lines `keep` takes, in `order`.
std::unique_ptr<Table> final_lines(Table& lines, const std::string& order, const table::Predicate& keep) {
  // The index is made before the copy because the copy follows it: MOVFINAL's own record order is
  // then already `order`. The table is opened afresh afterwards, and a refusal gives null.
  lines.index_on(order, work_path(std::string(order == kLinesOrderD ? "MOVI" : "MOV") + ".NTX"));
  try {
    lines.copy_to(work_path("MOVFINAL.DBF"), {.fields = {}, .cond = keep});
  } catch (const table::TableError&) {
    return nullptr;
  }
  return Table::open(work_path("MOVFINAL.DBF"), OpenMode::Exclusive);
}

// Whether `code` lies in first..last, each compared over its own length.
bool in_range(const std::string& code, const std::string& first, const std::string& last) {
  // A short limit takes in the longer codes below it. Up to "110510", the code "11051099*-..."
  // compares only "110510" and is inside. From "11050502", the code "110505*-..." is outside,
  // since '*' sorts before '0'. An empty limit excludes nothing.
  return code.compare(0, first.size(), first) >= 0 && code.compare(0, last.size(), last) <= 0;
}

// The lines a listing walks, in its order.
class Lines {
 public:
  virtual ~Lines() = default;
  virtual bool eof() const = 0;
  virtual const Table& line() const = 0;
  virtual void next() = 0;
};

// MOVFINAL in its order.
class TableLines : public Lines {
 public:
  // Goes to the top at once, so the index that orders the walk must already be in place;
  // build_and_print therefore calls CONSTRUYE first.
  explicit TableLines(Table& t) : t_(t) { t_.go_top(); }
  bool eof() const override { return t_.eof(); }
  const Table& line() const override { return t_; }
  void next() override { t_.skip(); }

 private:
  // Not owned: the table must outlive this object.
  Table& t_;
};

// kLinesOrderM's key of a line, as the index builds it (the date as
// Date::mdy gives it, written here without a formatted print a line).
std::string posting_key(const Table& l) {
  // Must give the same pieces in the same sequence as kLinesOrderM. The months are sorted by that
  // expression and merged by this key, so a change in one alone would mix up the merged listing.
  const std::string code = l.c("HOCODIGO");
  std::string key = code;
  if (const Date d = l.d("HOFECHA"); d.empty()) {
    // As long as a written date, ten characters, so the pieces after it stay aligned. Blanks sort
    // before digits, which puts undated lines first within their code.
    key += "  /  /    ";
  } else {
    // Writes `v` in `n` digits with leading zeros, filling from the right; the buffer allows up to
    // four. The 5th of March 2024 becomes "03/05/2024".
    const auto digits = [&key](int v, int n) {
      char buf[4];
      for (int i = n - 1; i >= 0; --i, v /= 10) buf[i] = static_cast<char>('0' + v % 10);
      key.append(buf, static_cast<size_t>(n));
    };
    digits(d.month(), 2);
    key += '/';
    digits(d.day(), 2);
    key += '/';
    digits(d.year(), 4);
  }
  return key + code.substr(10, 10) + l.c("HOCOMPR") + l.c("HOC3") + l.c("HOC2");
}

// The periods' lines in kLinesOrderM without the year in one table or one
// index: each month is copied in that order (its keys alone in memory)
// into a work table of its own, BALM<pp>, and the months are merged as
// they are listed, each read in record order. Equal keys come from the
// earlier month first and within a month in record order: the order one
// index over the gathered year gives.
class MonthRuns : public Lines {
 public:
  // False when refused: a month file held exclusively elsewhere (the lock
  // message shown) or a work table in use.
  bool build(const Periods& p, const table::Predicate& keep) {
    for (int period = p.first; period <= p.last; ++period) {
      const std::string base = month_file(period);
      // A month without a file is passed over and is no error, so a range may include periods that
      // have no movement file.
      if (!data_file_exists(base + ".DBF")) continue;
      auto month = Table::open(resolve(base + ".DBF"), OpenMode::Shared);
      if (!month) {
        BLOQUEO();
        return false;
      }
      // Under the month's file lock when it is free: no posting is seen
      // half way, and the month is read from the engine's cache.
      const bool held = month->lock_file();
      const std::string run = work_path("BALM" + strzero(period, 2) + ".DBF");
      try {
        // The months share one index file, MOV.NTX, rebuilt at each turn. The index order is what
        // the copy below writes, so each run can later be read without an index.
        month->index_on(kLinesOrderM, work_path("MOV.NTX"));
        month->copy_to(run, {.fields = {}, .cond = keep});
      } catch (const table::TableError&) {
        // The lock is released on this way out as well as on the normal one, and only if it was
        // obtained.
        if (held) month->unlock();
        return false;
      }
      if (held) month->unlock();
      // Closes the month before the next one is opened, so the company's table is not held during
      // the printing and MOV.NTX is free to be rebuilt.
      month.reset();
      auto t = Table::open(run, OpenMode::Exclusive);
      if (!t) return false;
      // Pushed in period order. choose() relies on that to put the earlier month first among equal
      // keys.
      runs_.push_back({std::move(t), {}});
    }
    return true;
  }

  // The first and the last line's group ("" when there is no line); the
  // walk starts at the first.
  std::pair<std::string, std::string> bounds() {
    // Each run is sorted, so its bottom line has its greatest key, and the greatest of those
    // belongs to the last line of the whole listing. Runs that `keep` left empty are skipped.
    std::string last, last_key;
    for (Run& r : runs_) {
      r.table->go_bottom();
      if (r.table->eof()) continue;
      if (std::string k = posting_key(*r.table); k > last_key) {
        last_key = std::move(k);
        last = group_of(r.table->c("HOCODIGO"), true);
      }
    }
    for (Run& r : runs_) {
      r.table->go_top();
      if (!r.table->eof()) r.key = posting_key(*r.table);
    }
    // Puts the walk on its first line. Until this has run, at_ is -1 and eof() is true, so a
    // listing started without calling bounds() would come out empty.
    choose();
    return {eof() ? std::string() : group_of(line().c("HOCODIGO"), true), last};
  }

  bool eof() const override { return at_ < 0; }
  // Valid only while eof() is false, since at_ is the index used. The reference is to the run's
  // table itself: its contents change with next().
  const Table& line() const override { return *runs_[static_cast<size_t>(at_)].table; }
  // Only the run that gave the current line moves on, and only its key is made again; the others
  // still stand on lines not yet listed. A run that has ended keeps an old key, which does no harm
  // because choose() tests eof first.
  void next() override {
    Run& r = runs_[static_cast<size_t>(at_)];
    r.table->skip();
    if (!r.table->eof()) r.key = posting_key(*r.table);
    choose();
  }

 private:
  struct Run {
    std::unique_ptr<Table> table;
    std::string key;  // of its current line
  };
  // The run with the least key; the earlier of equal ones.
  void choose() {
    // The strict comparison in the loop lets the earlier month win a tie. With keys B, A, A the
    // second run is chosen; when it moves on to B, the third one follows. With no line left in the
    // runs at_ stays -1, which is the end of the listing.
    at_ = -1;
    for (size_t i = 0; i < runs_.size(); ++i)
      if (!runs_[i].table->eof() && (at_ < 0 || runs_[i].key < runs_[static_cast<size_t>(at_)].key)) at_ = static_cast<int>(i);
  }
  std::vector<Run> runs_;
  int at_ = -1;
};

}  // namespace

// Adds to MOVFINAL a marked line for titles of the range that have no lines, then sets the order
// in which the report walks it. It needs the MAESTRO made by chart_tables and limits without
// trailing blanks, since in_range compares over their length.
void CONSTRUYE(Table& final, const std::string& first, const std::string& last) {
  // By the group (6 or 8 digits) first: a sub-account's auxiliaries never
  // share a group.
  std::set<std::string> groups;
  for (final.go_top(); !final.eof(); final.skip()) groups.insert(group_of(final.c("HOCODIGO"), false));
  auto titles = Table::open(work_path("MAESTRO.DBF"), OpenMode::Exclusive);
  for (titles->go_top(); !titles->eof(); titles->skip()) {
    const std::string code = titles->c("HMCODIGO");
    // A title's asterisk tells its kind: "110505* " is taken as a sub-account and "11050501*" as
    // an auxiliary, which gives six or eight digits below.
    const bool sub = code.compare(6, 2, "* ") == 0, aux = code[8] == '*' && code[6] != '*';
    const std::string digits = trim(code.substr(0, sub ? 6 : 8));
    if ((!sub && !aux) || !in_range(digits, first, last)) {
      // Only MAESTRO loses the row; the MAES copy that gives the titles is another table.
      titles->delete_record();
      continue;
    }
    // A sub-account with auxiliaries is shown by them.
    if (sub && titles->c("HMN") == "S") continue;
    if (groups.count(digits)) continue;
    // The work table is ours alone: a refusal is a broken table, never a lock.
    if (!final.append_blank()) throw table::TableError(final.path(), "registro no agregado");
    // Written in the form of a line's code so that group_of gives the same digits back: "110505*-"
    // yields "110505" and "11050501*-" yields "11050501". The listing can then title this line
    // like the others.
    final.put("HOCODIGO", digits + "*-");
    // This mark is what listing() tests to print a placeholder in place of amounts.
    final.put("HOC1", ".");
    final.put("HOC4", "SIN MOVIMIENTO");
  }
  titles->pack();
  final.commit();
  // The new lines were appended at the end of the table; this index brings them to their place
  // among the accounts. Within an account the lines now go by third party and then by HOCOMPR,
  // with the date no longer in the key.
  final.index_on("SUBS(HOCODIGO,1,8)+SUBS(HOCODIGO,11,10)+HOCOMPR", work_path("MOVFINAL.NTX"));
}

void CONSTRUM(Table& final) { final.index_on(kLinesOrderM, work_path("MOVFINAL.NTX")); }

namespace {

// ---- the listing -----------------------------------------------------------------------------

using Run = AuxiliaryRun;
using Output = AuxiliaryOutput;

class TextOutput : public Output {
 public:
  explicit TextOutput(const Run& r) : run_(r) {
    const State& s = st();
    // The sink keeps a callback to this object for its page headings, so the object must stay
    // where it is while the sink is in use.
    out_ = reports::make_sink(reports::Destination::Text,
                              {.name = s.NOMARC,
                               .title = s.DETA,
                               .heading = [this](int page) { heading(page); },
                               .last_line = 58});
  }
  bool open() override { return out_->open(); }
  bool cancelled() override { return out_->cancelled(); }

  // Draws a page's heading from run_, title_ and running_, and leaves in CL the row where the
  // lines go on. The two listings have different rows and columns, so the posting one returns
  // halfway.
  void heading(int page) {
    const State& s = st();
    Console& c = con();
    c.say(0, 0, s.L15);
    expanded_row(1, s.NOMEMP);
    expanded_row(2, s.DETA);
    if (run_.posting) {
      c.say(3, 1, "Reporte ");
      c.say(3, 10, s.FECHA);
      expanded_row(3, run_.heading);
      c.say(3, centred(65, s.L), s.L);
      c.say(4, 32, "Inicial:");
      c.say(4, 42, run_.first);
      c.say(4, 64, "Final:");
      c.say(4, 72, run_.last);
      c.say(4, 120, page_number(page));
      const Texts titles = {{0, "DCT1"},   {5, "DCTO2"},       {18, "CONCEPTO DEL ASIENTO"}, {48, "MM DD AA"},
                            {59, "CD"},    {62, "COSTO"},       {75, "  DEBITOS  "},         {91, " CREDITOS  "},
                            {125, L("REG.Nº")}};
      for (const auto& [col, text] : titles) c.say(5, col, text);
      const Texts dashes = {{0, "----"}, {5, "-----"}, {11, std::string(35, '-')}, {48, std::string(8, '-')},
                            {59, "--"},  {63, "-----"}, {70, std::string(17, '-')}, {88, std::string(17, '-')},
                            {106, std::string(17, '-')}, {125, "------"}};
      for (const auto& [col, text] : dashes) c.say(6, col, text);
      st().CL = 7;
      // By posting code the chain and the opening balance stand only in the first page's heading
      // and take a row of their own; later pages start their lines at row 7.
      if (page == 1) {
        c.say(7, 0, title_.chain);
        c.say(7, 90, "SALDO INICIAL");
        c.say(7, 106, title_.opening, s.DIGM);
        st().CL = 8;
      }
      return;
    }
    expanded_row(3, run_.heading);
    c.say(4, 0, "Reporte ");
    c.say(4, 10, s.FECHA);
    c.say(5, 32, "Inicial:");
    c.say(5, 42, run_.first);
    c.say(5, 64, "Final:");
    c.say(5, 72, run_.last);
    c.say(5, 120, page_number(page));
    const Texts titles = {{0, "  TERCERO "}, {11, "RAZON SOCIAL/NOMBRE "}, {41, "   CONCEPTO   "},
                          {56, "MM DD AA"},  {65, "CD"},                   {68, "CO"},
                          {75, "  DEBITOS  "}, {91, " CREDITOS  "},        {125, L("REG.Nº")}};
    for (const auto& [col, text] : titles) c.say(6, col, text);
    const Texts dashes = {{0, std::string(10, '-')},  {11, std::string(20, '-')}, {32, std::string(23, '-')},
                          {56, std::string(8, '-')},  {65, "--"},                 {68, "--"},
                          {71, std::string(17, '-')}, {89, std::string(17, '-')}, {107, std::string(17, '-')},
                          {125, std::string(6, '-')}};
    for (const auto& [col, text] : dashes) c.say(7, col, text);
    c.say(8, 0, title_.chain);
    c.say(9, 93, "SALDO INICIAL");
    // By code every page repeats the chain. The first shows the group's opening balance and the
    // later ones the balance held in running_.
    c.say(9, 107, page == 1 ? title_.opening : running_, s.DIGM);
    st().CL = 10;
  }

  void group(const Title& t, const std::string& posting, bool first) override {
    const State& s = st();
    // Both are set before anything is printed, because a page heading reads them. Returning ahead
    // of these two for the first group would leave its heading without title or balance.
    title_ = t;
    running_ = t.opening;
    if (first) return;  // the page heading carries it
    if (run_.posting) {
      say_line(*out_, {{0, t.chain}});
      say_line(*out_, {{0, posting + " " + t.name}, {90, "SALDO INICIAL"}, {106, ledgers::money(t.opening, s.DIGM)}}, true);
      out_->skip(2);
      return;
    }
    say_line(*out_, {{0, t.chain}});
    say_line(*out_, {{93, "SALDO INICIAL"}, {107, ledgers::money(t.opening, s.DIGM)}}, true);
    out_->skip(1);
  }

  void line(const Table& l, const std::string& name, const Amount& running) override {
    const State& s = st();
    running_ = running;
    if (run_.posting) {
      posting_line_.say(*out_, {l.c("HOC2"),
                                l.c("HOC3"),
                                l.c("HOC4"),
                                line_date(l.d("HOFECHA"), DateForm::Letters),
                                l.c("HOCOMPR").substr(0, 2),
                                l.c("HOCTO"),
                                ledgers::money(l.n("HODEBIT"), s.DIGM),
                                ledgers::money(l.n("HOCREDI"), s.DIGM),
                                ledgers::money(running, s.DIGM),
                                transform(l.n("HOREGI").whole(), "99999")});
      return;
    }
    // The texts are cut to the room before the next column: twenty characters of name from column
    // 11 end before 32, and twelve of HOC4 from 43 end before 56.
    code_line_.say(*out_, {l.c("HOCODIGO").substr(10, 10),
                           name.substr(0, 20),
                           l.c("HOC2"),
                           l.c("HOC3"),
                           l.c("HOC4").substr(0, 12),
                           line_date(l.d("HOFECHA"), DateForm::Short),
                           l.c("HOCOMPR").substr(0, 2),
                           l.c("HOCTO").substr(0, 2),
                           ledgers::money(l.n("HODEBIT"), s.DIGM),
                           ledgers::money(l.n("HOCREDI"), s.DIGM),
                           ledgers::money(running, s.DIGM),
                           transform(l.n("HOREGI").whole(), "99999")});
  }

  void placeholder() override {
    // The row counter stays: the group's closing dashes print on this row.
    say_line(*out_, {{80, "SIN MOVIMIENTO"}});
    --st().CL;
  }

  // `last` marks the group that closes the report: its rule is one unbroken row of 36 dashes and
  // its code carries an asterisk.
  void group_total(const std::string& group, const Amount& d, const Amount& c, bool last) override {
    const State& s = st();
    if (last)
      say_line(*out_, {{70, std::string(36, '-')}}, true);
    else
      say_line(*out_, {{70, std::string(17, '-')}, {88, std::string(17, '-')}}, true);
    // Every group's totals stand at the same columns, the last one's too.
    const int at = run_.posting ? 70 : 71;
    // Debits and credits stand 18 columns apart in both layouts, at 70 and 88 or at 71 and 89, so
    // the totals fall under their columns. A change to the FixedLine columns must be made here and
    // in total() too.
    say_line(*out_, {{35, "TOTAL " + group + (last ? "*" : "")}, {at, ledgers::money(d, s.DIGM)}, {at + 18, ledgers::money(c, s.DIGM)}},
             true);
    out_->skip(1);
  }

  void total(const Amount& d, const Amount& c) override {
    const State& s = st();
    const int at = run_.posting ? 70 : 71;
    out_->skip(1);
    say_line(*out_, {{50, "TOTAL MOVIMIENTO"}, {at, ledgers::money(d, s.DIGM)}, {at + 18, ledgers::money(c, s.DIGM)}}, true);
    say_line(*out_, {{70, std::string(36, '-')}}, true);
    // With this destination the report ends by telling the file's name and folder; close() tests
    // the same value.
    if (s.IMPARC == 2) {
      out_->skip(2);
      say_line(*out_, {{0, "Nombre Archivo  : " + s.NOMARC + ".TXT"}}, true);
      say_line(*out_, {{0, "Carpeta Destino : " + s.CFILE + "   "}}, true);
    }
  }

  void nothing() override { say_line(*out_, {}); }

  void close() override {
    out_->eject();
    // The sink is closed first, and PE gets the folder only if that succeeded.
    if (out_->close() && st().IMPARC == 2) PE(st().CFILE);
  }

 private:
  // A reference, not a copy: the headings read the limits from it, so the run must outlive this
  // object.
  const Run& run_;
  std::unique_ptr<reports::Sink> out_;
  Title title_;
  Amount running_;
  // One column for each text that line() passes, in the same order: ten here and twelve in the
  // next. A text added or removed there needs the same change here.
  FixedLine posting_line_{0, 5, 11, 48, 60, 63, 70, 88, 106, 126};
  FixedLine code_line_{0, 11, 32, 37, 43, 56, 65, 68, 71, 89, 107, 126};
};

}  // namespace

// The keys are what the rows use to name their cells, so renaming one means changing the methods
// below that fill it. The name and concept columns are wider by posting code, 40 against 25.
reports::Layout BalanceSheet::columns(bool posting) {
  const std::string digs = st().DIGM;
  const int name_width = posting ? 40 : 25;
  return {{.key = "TERCERO", .width = 10, .caption = "TERCERO"},
          {.key = "NOMBRE", .width = name_width, .caption = "RAZON SOCIAL/NOMBRE "},
          {.key = "CONCEPTO", .width = name_width, .caption = "   CONCEPTO   "},
          {.key = "FECHA", .width = 10, .caption = "MM DD AA"},
          {.key = "CD", .width = 3, .caption = "CD"},
          {.key = "CO", .width = 3, .caption = "CO"},
          {.key = "DEBITOS", .width = 15, .caption = "  DEBITOS  ", .picture = digs, .align = reports::Align::Right},
          {.key = "CREDITOS", .width = 15, .caption = " CREDITOS  ", .picture = digs, .align = reports::Align::Right},
          {.key = "SALDOS", .width = 15, .caption = "  SALDOS   ", .picture = digs, .align = reports::Align::Right},
          {.key = "REG", .width = 5, .caption = "REG.#", .picture = "99999"}};
}

BalanceSheet::BalanceSheet(const AuxiliaryRun& r, reports::Layout columns) : cols_(std::move(columns)) {
  const State& s = st();
  const Date today = s.FECHA;
  // The limits go into the titles as text at this moment, so by posting code the run must already
  // have the first group that bounds() found. The layout is taken from cols_ because the parameter
  // has been moved from.
  out_ = reports::make_sink(
      reports::Destination::Sheet,
      {.name = s.NOMARC,
       .title = "BALANCE",
       .columns = cols_,
       .titles = {s.NOMEMP, s.DETA, "Reporte: " + line_date(today, DateForm::Letters), r.heading, " ",
                  "Filtro Inicial:   " + r.first + "    Filtro Final:   " + (r.posting ? std::string() : r.last)},
       .title_column = 2,
       .caption_row = 8,
       .first_row = 9});
}

bool BalanceSheet::open() { return out_->open(); }

// Neither the posting code nor the first-group mark is used: here each group, the first included,
// writes its own title and opening rows.
void BalanceSheet::group(const Title& t, const std::string&, bool) {
  out_->line(cols_, {{"TERCERO", t.chain}}, {.bold = true});
  out_->line(cols_, {{"CREDITOS", "SDO INICIAL"}, {"SALDOS", t.opening}}, {.bold = true});
}

void BalanceSheet::line(const Table& l, const std::string& name, const Amount& running) {
  reports::Row row{{"TERCERO", l.c("HOCODIGO").substr(10, 10)},
                   {"NOMBRE", name},
                   {"CONCEPTO", l.c("HOC2") + " " + l.c("HOC3") + trim(l.c("HOC31")) + " " + l.c("HOC4").substr(0, 34)},
                   {"FECHA", line_date(l.d("HOFECHA"), DateForm::Sheet)},
                   {"CD", l.c("HOCOMPR").substr(0, 2)},
                   {"CO", l.c("HOCTO").substr(0, 2)},
                   {"DEBITOS", l.n("HODEBIT")},
                   {"CREDITOS", l.n("HOCREDI")},
                   {"SALDOS", running},
                   {"REG", l.n("HOREGI").whole()}};
  // Gets the row once its standard cells are filled and before it is written; group_total_cells
  // has the same place in the totals.
  line_cells(row, l);
  out_->line(cols_, row);
}

void BalanceSheet::placeholder() { out_->line(cols_, {{"NOMBRE", "SIN MOVIMIENTO "}}); }

void BalanceSheet::group_total(const std::string&, const Amount& d, const Amount& c, bool) {
  const std::string rule(17, '_');
  out_->line(cols_, {{"DEBITOS", rule}, {"CREDITOS", rule}});
  reports::Row row{{"FECHA", "TOTAL CUENTA"}, {"DEBITOS", d}, {"CREDITOS", c}};
  group_total_cells(row);
  out_->line(cols_, row);
}

void BalanceSheet::total(const Amount& d, const Amount& c) {
  const std::string rule(17, '_');
  out_->skip(1);
  out_->line(cols_, {{"DEBITOS", rule}, {"CREDITOS", rule}});
  out_->line(cols_, {{"CONCEPTO", "TOTAL MOVIMIENTO "}, {"DEBITOS", d}, {"CREDITOS", c}});
}

void BalanceSheet::close() {
  // The message with the written path appears only when the close succeeded.
  if (out_->close()) reports::tell_written(L("Hoja de cálculo grabada en:"), out_->written());
}

namespace {

// The listing of `lines` through `out`.
void listing(const Run& r, Lines& lines, Table& chart, Output& out) {
  // Found by name among the open tables, so open_company_tables must have run before.
  Table& thirds = db().at("HTER");
  const auto title_of = [&](const std::string& group) {
    return r.posting ? CTATITULOM(chart, group, r.periods.first) : CTATITULO(chart, group, r.periods.first);
  };
  if (!out.open()) return;
  std::string group;
  Title title;
  // The first group is announced before the loop, so its title is known when the first page is
  // begun. With no lines `group` stays empty, which is how the end of the function recognises an
  // empty report.
  if (!lines.eof()) {
    group = group_of(lines.line().c("HOCODIGO"), r.posting);
    title = title_of(group);
    out.group(title, group, true);
  }
  Amount running = title.opening, gd, gc, td, tc;
  // The lines of a posting code share its third party: its name is sought
  // once a run of them.
  std::string third = std::string(1, '\0'), name;
  for (; !lines.eof(); lines.next()) {
    // An interruption leaves at once, without totals and without calling close() on the output.
    if (out.cancelled()) return;
    const Table& final = lines.line();
    const std::string code = final.c("HOCODIGO");
    const std::string g = group_of(code, r.posting);
    if (g != group) {
      // The old group is closed with its own sums before `group`, `title` and the sums are
      // replaced. The running balance then starts from the new opening, while td and tc go on
      // through the whole report.
      out.group_total(group, gd, gc, false);
      group = g;
      title = title_of(group);
      out.group(title, group, false);
      running = title.opening;
      gd = gc = Amount();
    }
    // A marked line has no amounts to add, so it skips the sums and the search for a name. Its
    // group still gets a title, an opening balance and a total.
    if (final.c("HOC1") == ".") {
      out.placeholder();
      continue;
    }
    const Amount d = final.n("HODEBIT"), c = final.n("HOCREDI");
    // Debits add and credits subtract: from an opening of 100, a debit of 30 gives 130 and a
    // credit of 50 then gives 80.
    running = running + d - c;
    gd += d;
    gc += c;
    td += d;
    tc += c;
    // `third` starts as a single zero character, which does not match a ten-character third party,
    // so the first line always seeks. A third party missing from the table gets an empty name, not
    // the one before it.
    if (code.compare(10, 10, third) != 0) {
      third = code.substr(10, 10);
      name = thirds.seek_exact(third) ? rtrim(thirds.c("HTNOMBRE")) : std::string();
    }
    out.line(final, name, running);
  }
  if (group.empty())
    out.nothing();
  else
    out.group_total(group, gd, gc, true);
  out.total(td, tc);
  out.close();
}

// ---- the dialogs ---------------------------------------------------------------------------------

bool start(State& s, const char* title, const std::string& heading, bool printer_prompt) {
  if (!report_start(title, printer_prompt)) return false;
  // Without the printer prompt the user is asked through NOIMPRIME, and an "N" left in OPCION ends
  // the routine.
  if (!printer_prompt) {
    NOIMPRIME();
    if (s.OPCION == "N") return false;
  }
  s.DETA = heading;
  // The outputs take their file name from here and their heading from DETA, so both are set before
  // an output is made.
  s.NOMARC = "BALANCE";
  FORMAEXE();
  PROCESO1();
  return true;
}

bool accept() {
  con().set_colour(st().COLOD);
  kit::say_centred(19, "Aceptar Cancelar");
  return kit::choose({{19, 32, "Aceptar"}, {19, 40, "Cancelar"}}) == 1;
}

bool open_company_tables() {
  const State& s = st();
  // Stops at the first table refused. Those already opened are closed by the caller's Closer.
  return db().use("HMAE", resolve(s.HMAE + ".DBF"), OpenMode::Shared, {resolve(s.HMAE + ".NTX")}) &&
         db().use("HTER", resolve(s.HTER + ".DBF"), OpenMode::Shared, {resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")}) &&
         db().use("HMOV", resolve(s.HMOV + ".DBF"), OpenMode::Shared, {resolve(s.HMOV + ".NTX")});
}

// Builds the work tables and prints; the tables are closed afterwards.
void build_and_print(Run& r, const table::Predicate& keep,
                     const std::function<std::unique_ptr<Output>(const Run&)>& sheet = {}) {
  State& s = st();
  // Closes the tables on every way out, the refusals included. Being declared first it is
  // destroyed last, after the output, the lines and the work table made below.
  struct Closer {
    ~Closer() { db().close_all(); }
  } closer;
  con().set_colour(s.COLOD);
  con().say(21, 20, "Procesando.....");
  if (!open_company_tables()) return BLOQUEO();
  std::unique_ptr<Table> final;
  std::unique_ptr<Lines> lines;
  if (r.posting) {
    auto runs = std::make_unique<MonthRuns>();
    if (!runs->build(r.periods, keep) || !chart_tables(r.periods)) return BLOQUEO();
    // By posting code the user gives no limits, so the headings show the first and last groups
    // found. The call is needed even if they were not shown, since it also places the walk on its
    // first line. With no lines the limits stay empty.
    if (auto [first, last] = runs->bounds(); !first.empty()) {
      r.first = first;
      r.last = last;
    }
    lines = std::move(runs);
  } else {
    auto gathered = UNIRARD(r.periods);
    // chart_tables must come before CONSTRUYE, which reads MAESTRO, and before the listing, which
    // takes its titles from MAES.
    if (!gathered || !chart_tables(r.periods)) return BLOQUEO();
    final = final_lines(*gathered, kLinesOrderD, keep);
    if (!final) return BLOQUEO();
    CONSTRUYE(*final, trim(r.first), trim(r.last));
    // `final` is declared before `lines`, so the table is destroyed after the object that refers
    // to it.
    lines = std::make_unique<TableLines>(*final);
  }
  Table& chart = db().at("MAES");
  printing_notice({20, 43}, "Imprimiendo...", {23, 68}, "Interrumpir");
  std::unique_ptr<Output> out;
  // A workbook is made by the caller's `sheet` when one is given, otherwise by the standard
  // BalanceSheet; other destinations go to the text output.
  if (s.IMPARC == 3)
    out = sheet ? sheet(r) : std::make_unique<BalanceSheet>(r, BalanceSheet::columns(r.posting));
  else
    out = std::make_unique<TextOutput>(r);
  listing(r, *lines, chart, *out);
}

void V96BALD() { balance_by_code({}); }

}  // namespace

// Asks for the range of codes and the periods, then builds and prints. The title, heading, first
// limits and workbook come from `how`, so other routines can reuse this form.
void balance_by_code(const ByCode& how) {
  State& s = st();
  if (!start(s, how.title, how.heading, how.printer_prompt)) return;
  Console& c = con();
  Run r;
  kit::Dialog box({10, 12, 22, 66});
  std::string first = how.first, last = how.last;
  // Accepts a limit of six or eight characters, a whole sub-account or auxiliary. Only the length
  // is tested.
  const auto whole = [](const std::string& code) {
    const size_t n = trim(code).size();
    return n == 6 || n == 8;
  };
  c.set_colour(s.COLOD);
  c.say(12, 14, L("Código Inicial"));
  c.say(13, 14, L("Código Final"));
  Fields f;
  f.add(12, 29, first, "@!").valid([&] { return whole(first); });
  f.add(13, 29, last, "@!").valid([&] { return whole(last); });
  c.read(f);
  r.periods = ask_periods(15, 17, 30, period_number(s.MES), period_number(s.MES));
  if (!accept()) return;
  r.first = trim(first);
  r.last = trim(last);
  r.heading = periods_line(r.periods, true);
  // The limits are copied into the predicate, so it does not depend on later changes to the run.
  const std::string lo = r.first, hi = r.last;
  build_and_print(r, [lo, hi](const Table& l) { return in_range(l.c("HOCODIGO"), lo, hi); }, how.sheet);
}

namespace {

void V96BALM() {
  State& s = st();
  if (!start(s, "BALANCE DE AUXILIARES", "           BALANCE DE AUXILIARES             ", true)) return;
  Console& c = con();
  Run r;
  r.posting = true;
  kit::Dialog box({10, 12, 22, 66});
  c.set_colour(s.COLOD);
  const int choice = kit::choose({{12, 14, "A.Auxiliar Tercero"}, {13, 14, "B.Auxiliar Total  "}, {14, 14, "S. Salir          "}});
  if (choice == 3) return;
  std::string third;
  // Only this choice asks for a number; otherwise `third` stays empty and the predicate below
  // takes every line.
  if (choice == 1) {
    Amount number;
    Fields f;
    f.add(12, 35, number, "9999999999");
    c.read(f);
    // Made ten characters wide because it is compared with the ten that the code holds from
    // position 10; a shorter text would not match.
    third = str_int(number.whole(), 10);
  }
  r.periods = ask_periods(15, 17, 30, period_number(s.MES), 13);
  if (!accept()) return;
  r.heading = periods_line(r.periods, true);
  build_and_print(r, [third](const Table& l) { return third.empty() || l.c("HOCODIGO").compare(10, 10, third) == 0; });
}

}  // namespace

namespace {
// These objects register the two routines under their names while the program starts, before a
// menu can ask for them.
const RoutineRegistrar regd("V96BALD", V96BALD);
const RoutineRegistrar regm("V96BALM", V96BALM);
}  // namespace

}  // namespace ledgers
}  // namespace vek
