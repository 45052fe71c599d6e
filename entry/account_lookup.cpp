// CONSCTA, the account lookup: the accounts master in code order, with the
// kind of each row, its name, its balance through the period and its flags,
// on the screen kit's browse. Digits typed build a prefix that moves the
// page to the first code beginning with it; Enter takes the current row and
// is the only way out.
#include <string>

#include "catalog/account_rows.h"
#include "entry/account_panel.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/kit.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

constexpr kit::Rect kPage{7, 1, 19, kCols - 2};
constexpr int kPageStep = 14;

table::Table& master() { return db().at("HMAE"); }

// A digit typed: the prefix grows and the first code beginning with it
// becomes current.
kit::After seek_prefix(std::string& prefix, int key) {
  State& s = st();
  Console& c = con();
  if (key < '0' || key > '9') return kit::After::Stay;
  table::Table& t = master();
  prefix += static_cast<char>(key);
  const uint32_t before = t.recno();
  c.set_colour(s.COLOD);
  c.clear(21, 1, 21, kCols - 2);
  if (t.seek(prefix)) {
    c.say(21, 24, std::string(1, static_cast<char>(key)));
    c.say(22, 24, prefix);
    return kit::After::Redraw;
  }
  c.say(21, 24, "No existe ningna concidencia");
  t.go_to(before);
  return kit::After::Stay;
}

// Enter: the digits of the current row as the line's code.
void take_row() {
  State& s = st();
  const std::string code = master().c("HMCODIGO");
  const std::string digits = catalog::row_digits(code);
  if (digits.size() == 8) {
    s.CODI6 = digits.substr(0, 6);
    s.CODAUX = digits.substr(6, 2);
  } else {
    s.CODI6 = padr(digits, 6);
  }
  s.CCCH = 1;
}

}  // namespace
}  // namespace vek::entry

namespace vek {

void CATACTA() {
  kit::TableRows rows(entry::master());
  kit::page_keys(rows, kit::Paging::Lookup, entry::kPage.top, entry::kPage.bottom, entry::kPageStep);
}

void CONSCTA() {
  State& s = st();
  db().select("HMAE");
  table::Table& t = entry::master();
  t.go_top();
  kit::TableRows rows(t);
  kit::Browse b(rows, entry::kPage);
  b.as_lookup({5, 0, 22, kCols - 1}, 6, entry::kPageStep);
  b.columns = catalog::account_columns(1, 5, 69);
  b.columns.push_back({14, "        NOMBRE DE LA CUENTA        ", kit::text("HMCUENTA", 35)});
  b.columns.push_back(kit::balance(50, "SALDOS  ACUMULADOS"));
  b.markers.right = {4};
  std::string prefix;
  b.keys[key::Enter] = [] { return kit::After::Leave; };
  b.other_key = [&prefix](int k) { return entry::seek_prefix(prefix, k); };
  b.run();
  entry::take_row();
  con().set_colour(s.CASEO);
}

}  // namespace vek
