// The detail window of a journal line (DATOCONS), shared by the queries and
// the catalogues' movement views, and its read-only form over the year's
// work tables.
#include "ledgers/line_window.h"

#include <memory>
#include <string>

#include "entry/correction.h"
#include "ledgers/query.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/menu.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek::ledgers {
namespace {

using table::Table;

constexpr kit::Rect kWindow{12, 9, 23, 71};
constexpr int kValueCol = 22;
constexpr int kNameCol = 34;
constexpr size_t kNameWidth = 37;  // to the box's inner edge

// The account part of a posting code: 6 digits when "*" stands in position
// 7, else 8.
std::string account_part(const std::string& code) {
  return code.substr(0, code.size() > 6 && code[6] == '*' ? 6 : 8);
}

bool withholding_line(const std::string& code) { return code.compare(0, 4, "2365") == 0; }

// The name of `key` (exact) in the table under `alias`, or `missing`; the
// table's position is kept.
std::string name_in(const char* alias, const std::string& key, const char* field, const char* missing) {
  Table* t = db().find(alias);
  if (!t) return L(missing);
  const uint32_t here = t->recno();
  const bool found = t->seek_exact(key);
  std::string name = found ? rtrim(t->c(field)) : L(missing);
  t->go_to(here);
  return name.substr(0, kNameWidth);
}

void labels(const std::string& code) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOD);
  static const char* const rows[] = {"Código.....", "Tercero....", "Costo......", "Detalle....",
                                     "Fecha......", "Comp.Diario", "Débito.....", "Crédito...."};
  for (int i = 0; i < 8; ++i) c.say(13 + i, 10, L(rows[i]) + "\x10 ");
  c.say(22, 54, L("Registro Nº. "));
  if (withholding_line(code)) {
    c.say(18, 36, "Retefuente: Base ");
    c.say(19, 48, "Porcentaje (%)....");
  }
}

// The names the catalogues give the line's codes (rows 13 and 14).
void names(const std::string& code) {
  Console& c = con();
  c.set_colour(st().COLOR);
  const std::string account = account_part(code);
  const std::string third = code.size() >= 20 ? code.substr(10, 10) : std::string(10, ' ');
  c.say(13, kNameCol, name_in("HMAE", account + "*", "HMCUENTA", "Inconsistencia en el Catálogo"));
  Table* master = db().find("HMAE");
  if (!master) return;
  const uint32_t here = master->recno();
  const bool titled = master->seek_exact(account + "*");
  const bool detailed = titled && master->c("HMD") == "S";
  const bool in_balance = titled && master->c("HMB") == "S";
  master->go_to(here);
  if (detailed) {
    const std::string posting = account + (account.size() == 6 ? "*-  " : "*-") + third;
    c.say(14, kNameCol, name_in("HMAE", posting, "HMCUENTA", "Inconsistencia Catálogo Cuentas"));
  }
  if (in_balance) c.say(14, kNameCol, name_in("HTER", third, "HTNOMBRE", "Inconsistencia Catálogo Terceros"));
}

// The values of the line at column 22 (and the withholding, the record).
void values(const Table& line, uint32_t number) {
  const State& s = st();
  Console& c = con();
  const std::string code = line.c("HOCODIGO");
  c.set_colour(s.COLOR);
  c.say(13, kValueCol, account_part(code));
  c.say(14, kValueCol, code.size() >= 20 ? code.substr(10, 10) : "");
  c.say(15, kValueCol, line.c("HOCTO"));
  c.say(16, kValueCol, line.c("HOC1"));
  c.say(16, 24, line.c("HOC2"));
  c.say(16, 29, line.c("HOC3"));
  c.say(16, 35, line.c("HOC4"));
  c.say(17, kValueCol, line.d("HOFECHA"));
  c.say(18, kValueCol, line.c("HOCOMPR").substr(0, 2));
  c.say(19, kValueCol, line.n("HODEBIT"), s.DIGM);
  c.say(20, kValueCol, line.n("HOCREDI"), s.DIGM);
  if (withholding_line(code)) {
    c.say(18, 53, line.n("HORTE"), s.DIGRTE);
    c.say(19, 66, line.c("HORTEP"));
  }
  // Five digits, as a month holds up to 99,999 lines: the label stands a
  // column to the left to make room.
  c.say(22, 66, static_cast<int64_t>(number), "99999");
}

// The registry of document numbers under HNUM while `fn` runs (the
// catalogues do not open it); the selected table stays selected.
template <typename Fn>
auto with_registry(Fn fn) {
  if (db().find("HNUM")) return fn();
  const std::string selected = db().current_alias();
  const bool opened = db().use("HNUM", resolve(st().HNUM + ".DBF"), table::OpenMode::Shared);
  db().select(selected);
  auto answer = fn();
  if (opened) db().close("HNUM");
  db().select(selected);
  return answer;
}

// The corrected number and detail of movement line `line`: the number
// must pass the registry rule of its voucher type; the rest goes through
// the corrections service (the line's record lock, written at once).
void correct(Table& line, const std::string& number, const std::string& detail) {
  const State& s = st();
  Console& c = con();
  entry::LineData d{line.c("HOC1"),  line.c("HOC2"), line.c("HOC3"),    line.c("HOC31"),
                    line.c("HOC32"), line.c("HOC33"), line.c("HOC4"), line.d("HOFECHA"),
                    line.c("HOCOMPR"), std::nullopt,   std::nullopt};
  const std::string type = d.voucher.substr(0, 2);
  if (number != d.number) {
    const bool allowed = with_registry(
        [&] { return entry::number_allowed(type, d.number, d.prefix, number, d.prefix); });
    if (allowed) {
      d.number = number;
    } else {
      const entry::NumberRegistry r = entry::number_registry(type);
      c.set_colour(s.COLOD);
      c.say(21, 11, std::string(r.noun) + number + d.prefix + r.missing);
      MUSI();
    }
  }
  d.detail = detail;
  if (d.number == line.c("HOC3") && d.detail == line.c("HOC4")) return;
  entry::PostingOptions opt;
  opt.message = true;
  (void)entry::correct_data(line.recno(), d, entry::line_value(line), opt);
}

// May the operator correct the line? A movement line of a period open for
// entry, for a level that may enter vouchers.
bool may_correct() {
  const State& s = st();
  return db().current_alias() == "HMOV" && period_takes_entries() && level_may_run("V96CAP", trim(s.USUAAUT));
}

void window(uint32_t number, bool editable) {
  if (!db().has_current()) return;
  Table& line = db().current();
  const std::string code = line.c("HOCODIGO");
  kit::Saved under(kWindow);
  kit::draw_box(kWindow);
  labels(code);
  values(line, number);
  if (!line.eof()) names(code);
  Console& c = con();
  c.set_colour(st().CASEO);
  if (!editable || line.eof()) {
    c.wait_key_hot();
    return;
  }
  Amount n = Amount::parse(trim(line.c("HOC3")).empty() ? "0" : trim(line.c("HOC3")));
  std::string detail = line.c("HOC4");
  Fields f;
  f.add(16, 29, n, "99999").range(Amount(), Amount::of(99999));
  f.add(16, 35, detail);
  c.read(f);
  correct(line, n.is_zero() ? std::string(5, ' ') : str_int(n.whole(), 5), detail);
}

const RoutineRegistrar reg("DATOCONS", DATOCONS);

}  // namespace

void line_window(bool work_table) {
  if (!db().has_current()) return;
  Table& line = db().current();
  if (work_table) return window(static_cast<uint32_t>(line.n("HOREGI").whole()), false);
  window(line.eof() ? 0 : line.recno(), may_correct());
}

}  // namespace vek::ledgers

namespace vek {

void DATOCONS() { ledgers::line_window(false); }

void DATOCONST() { ledgers::line_window(true); }

void DATOCONSE() { ledgers::line_window(true); }

}  // namespace vek
