/*
 * Turns a range of periods into month tables that are opened together and handed one at a time to
 * a callback, and writes a ledger's text lines through a report sink. MonthFiles::open fills the
 * list that visit then uses up, so open comes first each time. Screen and output choices travel in
 * the shared state: report_start reads each prompt's answer from OPCION, over_line moves the line
 * counter CL, and report_end goes by IMPARC and CFILE.
 */
#include "ledgers/auxiliary.h"

#include "ledgers/gather.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/kit.h"
#include "shell/report_output.h"
#include "shell/vekedi.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/signin.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::ledgers {

std::string period_name(int period) {
  static const char* const names[] = {"Enero",  "Febrero", "Marzo",     "Abril",   "Mayo",
                                      "Junio",  "Julio",   "Agosto",    "Septiembre", "Octubre",
                                      "Noviembre", "Diciembre", "Dic.Cierre"};
  // Period 13 is the twelfth index, the closing month; a number outside 1..13 gives an empty name
  // rather than a read past the table.
  return period >= 1 && period <= 13 ? names[period - 1] : "";
}

std::string periods_line(const Periods& p, bool capitals) {
  const std::string line = period_name(p.first) + " A " + period_name(p.last);
  const State& s = st();
  return (capitals ? upper(line) : line) + " DE " + century_of(s.AANO) + year_text(s.AANO);
}

Periods ask_periods(int row_first, int row_last, int col, int proposed_last, int max_last) {
  Console& c = con();
  Amount first = Amount::of(1), last = Amount::of(proposed_last);
  const auto within = [](const Amount& a, int max) { return a.whole() >= 1 && a.whole() <= max; };
  for (;;) {
    c.say(row_first, col, "Periodo Inicial ");
    c.say(row_last, col, "Periodo Final   ");
    Fields f;
    f.add(row_first, col + 16, first, "99").valid([&] { return within(first, 12); });
    // With max_last 12 and 13 proposed, the operator may keep 13 or type 1 to 12, but 14 is
    // refused.
    f.add(row_last, col + 16, last, "99").valid([&] {
      return within(last, max_last) || last.whole() == proposed_last;
    });
    c.read(f);
    // Each field check sees one value, so the order of the two is tested here: 5 to 3 asks again
    // with both values as typed.
    if (first.whole() <= last.whole() && within(first, 12)) break;
  }
  return {static_cast<int>(first.whole()), static_cast<int>(last.whole())};
}

Amount balance_before(const table::Table& row, int first) {
  // period_balance asks for the fields by name, so the lambda ties it to this row; only its
  // balance before the period is kept.
  return period_balance([&row](std::string_view field) { return row.n(field); }, first).before;
}

std::vector<std::pair<std::string, std::string>> level_names(table::Table& master, const std::string& code,
                                                             int levels) {
  static const int digits[] = {1, 2, 4, 6, 8};
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < levels && i < 5; ++i) {
    // A code of 11050501 gives 1, 11, 1105, 110505 and 11050501. A shorter code repeats itself at
    // the deeper levels, as substr stops at its end.
    const std::string part = trim(code).substr(0, static_cast<size_t>(digits[i]));
    // Each seek moves master and nothing puts it back, so a caller in the middle of reading it
    // must keep its own position.
    out.emplace_back(part, master.seek_exact(part + "*") ? trim(master.c("HMCUENTA")) : std::string());
  }
  return out;
}

bool MonthFiles::open(const Periods& p, const std::string& index_key, const std::string& index_file) {
  months_.clear();
  index_key_ = index_key;
  index_file_ = index_file;
  for (int period = p.first; period <= p.last; ++period) {
    const std::string base = month_file(period);
    if (!data_file_exists(base + ".DBF")) continue;
    auto t = table::Table::open(resolve(base + ".DBF"), table::OpenMode::Shared);
    if (!t) {
      // The months already opened are released before the message appears, so none stays held
      // while it is on the screen.
      months_.clear();
      BLOQUEO();
      return false;
    }
    // With a key, the index waits for visit, because the months of the range share one index file.
    if (index_key.empty()) t->set_index({resolve(base + ".NTX")});
    months_.emplace_back(period, std::move(t));
  }
  return true;
}

bool MonthFiles::visit(const std::function<bool(int, table::Table&)>& month) {
  for (auto& [period, held] : months_) {
    // Closed once read, whatever the way out: a key index is one work
    // file that the next month builds again.
    const std::unique_ptr<table::Table> t = std::move(held);
    if (!index_key_.empty()) {
      t->index_on(index_key_, work_path(index_file_ + ".NTX"));
      t->set_index({work_path(index_file_ + ".NTX")});
    }
    // Read under the file lock when it is free, as the statements read the
    // master: no posting is seen half way, and the engine serves the month
    // from its cache instead of checking the file at every line. While a
    // station posts, the month is read without it.
    const bool locked = t->lock_file();
    // Placed after the index is set, so the callback starts at the first line in that order.
    t->go_top();
    const bool go_on = month(period, *t);
    if (locked) t->unlock();
    if (!go_on) {
      months_.clear();
      return false;
    }
  }
  // The entries are null by now, their tables having been moved out; a second visit without a new
  // open finds no months and returns true.
  months_.clear();
  return true;
}

bool visit_months(const Periods& p, const std::string& index_key, const std::string& index_file,
                  const std::function<bool(int, table::Table&)>& month) {
  MonthFiles months;
  return months.open(p, index_key, index_file) && months.visit(month);
}

std::string account_part(const std::string& code) {
  // "110505*-" gives 110505 and "11050501*-" gives 11050501; the size test comes first so that a
  // short code is not read past its end.
  return code.size() > 6 && code[6] == '*' ? code.substr(0, 6) : code.substr(0, 8);
}

namespace {
reports::Layout texts_layout(const Texts& texts, reports::Row& row) {
  reports::Layout l;
  for (size_t i = 0; i < texts.size(); ++i) {
    // The key is the text's place in the list, not its column, so two texts at one column remain
    // separate.
    const std::string key = "T" + std::to_string(i);
    l.push_back({.key = key, .col = texts[i].first});
    row.set(key, texts[i].second);
  }
  return l;
}
}  // namespace

void say_line(reports::Sink& out, const Texts& texts, bool keep) {
  reports::Row row;
  const reports::Layout l = texts_layout(texts, row);
  out.line(l, row, {.keep = keep, .to = reports::kText});
}

FixedLine::FixedLine(std::initializer_list<int> columns) {
  for (const int col : columns) layout_.push_back({.key = "T" + std::to_string(layout_.size()), .col = col});
}

void FixedLine::say(reports::Sink& out, std::initializer_list<std::string_view> texts, bool keep) {
  size_t i = 0;
  // Give one text for each column: row_ lives on between calls, so a short list would leave the
  // previous line's text in the columns after it.
  for (const std::string_view t : texts) row_.set(layout_.at(i++).key, std::string(t));
  out.line(layout_, row_, {.keep = keep, .to = reports::kText});
}

void over_line(reports::Sink& out, const Texts& texts) {
  // Stepping the shared line counter back makes say_line write on the row just used.
  --st().CL;
  say_line(out, texts, true);
}

std::string wrong_account() { return L("▄▀▄▀▄▀ CUENTA ERRADA ▄▀▄▀▄▀"); }

bool report_start(const char* title, bool printing) {
  State& s = st();
  PANTALLA();
  kit::screen_title(title);
  con().set_colour(s.COLOD);
  con().say(2, 0, std::string(kCols, L("▒")[0]));
  con().set_colour(s.CASEO);
  SINO();
  if (s.OPCION == "N") return false;
  if (printing) {
    // This prompt answers in OPCION too, so the earlier answer has to be tested before it runs.
    NOIMPRIME();
    if (s.OPCION == "N") return false;
    IMPRIMIR();
  }
  s.FECHA = con().today();
  s.NOMEMP = trim(s.NOMEMP);
  return true;
}

// The size is cast to int so that a text wider than the space gives a negative number, which
// becomes 0; nine characters in 69 start at column 30.
int centred(int width, const std::string& text) { return std::max(0, (width - static_cast<int>(text.size())) / 2); }

void expanded_row(int row, const std::string& text) {
  con().say(row, 1, st().L14);
  con().say(row, centred(69, text), text);
}

std::string page_number(int page) { return "PAGINA  " + transform(static_cast<int64_t>(page), "999"); }

std::string money(const Amount& a, const std::string& picture) {
  std::string s = transform(a, picture);
  while (s.size() > 18 && s[0] == ' ') s.erase(0, 1);
  return s;
}

void printing_notice(At at, const char* text, At key, const char* word) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOD);
  c.say(at.row, at.col, text);
  c.say(key.row, key.col, word);
  // The first letter is written over the finished word; in the other order the word would cover
  // the highlight.
  c.set_colour(s.COLOW);
  c.say(key.row, key.col, std::string(1, word[0]));
  c.set_colour(s.CASEO);
}

void report_end(reports::Sink& out) {
  const State& s = st();
  out.eject();
  if (s.IMPARC != 1) say_line(out, {{0, "Archivo:" + s.CFILE}}, true);
  // The output is closed before the viewer opens the file, and a close that fails skips the
  // viewer.
  if (out.close() && s.IMPARC == 2) PE(s.CFILE);
}

}  // namespace vek::ledgers
