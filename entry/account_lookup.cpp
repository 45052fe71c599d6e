// CONSCTA, the account lookup: the accounts master in code order, with the
// kind of each row, its name, its balance through the period and its flags.
// Digits typed build a prefix that moves the page to the first code
// beginning with it; Enter takes the current row and is the only way out.
#include <string>

#include "entry/account_panel.h"
#include "entry/page_browse.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::entry {
namespace {

constexpr Page kPage{7, 19, 14};
constexpr const char* kCreditColour = "R/BG";

table::Table& master() { return *db().find("HMAE"); }

// Where the "*" of a code stands (1-based), and whether a "-" follows it.
struct Shape {
  int star = 0;
  bool posting = false;
};
Shape shape_of(const std::string& code) {
  const size_t at = code.find('*');
  if (at == std::string::npos) return {};
  return {static_cast<int>(at) + 1, at + 1 < code.size() && code[at + 1] == '-'};
}

std::string third_party_flag(const table::Table& t) {
  return t.c("HMD") == "S" ? "Terce.Blce" : "Terceros  ";
}

void draw_row(int row, const table::Table& t) {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOR);
  c.clear(row, 1, row, kCols - 2);
  if (t.eof()) return;
  const std::string code = t.c("HMCODIGO");
  const Shape sh = shape_of(code);
  struct Kind {
    int star;
    const char* tag;
    int digits;
  };
  static constexpr Kind kinds[] = {{2, "Cla", 1}, {3, "Gru", 2}, {5, "Cta", 4}, {7, "Sbc", 6}, {9, "Aux", 8}};
  for (const Kind& k : kinds) {
    if (k.star != sh.star) continue;
    if (sh.posting) c.set_colour(kCreditColour);
    c.say(row, 1, sh.posting ? "Ter" : k.tag);
    c.set_colour(s.COLOR);
    c.say(row, 5, code.substr(0, k.digits));
    if (sh.posting)
      c.say(row, 69, code.substr(10, 10));
    else if (k.star == 5) {
      if (t.c("HMI") == "S") c.say(row, 69, "A x I");
      if (t.c("HMC") == "S") c.say(row, 75, "Ctos");
    } else if (k.star >= 7) {
      c.say(row, 69, third_party_flag(t));
      if (k.star == 7 && t.c("HMN") == "S") c.say(row, 69, "Nivel Auxi");
    }
  }
  c.say(row, 14, t.c("HMCUENTA").substr(0, 35));
  SUMCTAS();
  c.say(row, 50, s.SUM[std::stoi(s.MES)], s.DIGS);
  if (t.deleted()) c.say(row, 69, "  Borrar  ");
}

void titles() {
  State& s = st();
  Console& c = con();
  dialog_box(5, 0, 22, kCols - 1);
  c.set_colour(s.COLOD);
  c.say(6, 5, "CUENTAS ");
  c.say(6, 14, "        NOMBRE DE LA CUENTA        ");
  c.say(6, 50, "SALDOS  ACUMULADOS");
  c.say(6, 69, "IDENTIFICA");
}

void marker(int row, bool on) {
  con().set_colour(on ? st().COLOI : st().COLOR);
  con().say(row, 4, on ? "\x10" : " ");
}

// A digit typed: the prefix grows and the first code beginning with it
// becomes the top row.
void seek_prefix(std::string& prefix, int key) {
  State& s = st();
  Console& c = con();
  table::Table& t = master();
  prefix += static_cast<char>(key);
  const uint32_t before = t.recno();
  c.set_colour(s.COLOD);
  c.clear(21, 1, 21, kCols - 2);
  if (t.seek(prefix)) {
    c.say(21, 24, std::string(1, static_cast<char>(key)));
    c.say(22, 24, prefix);
    s.CURS1 = kPage.first_row;
    s.WOPA1 = 1;
  } else {
    c.say(21, 24, "No existe ningna concidencia");
    t.go_to(before);
  }
}

// Enter: the digits of the current row as the line's code.
void take_row() {
  State& s = st();
  const std::string code = master().c("HMCODIGO");
  const Shape sh = shape_of(code);
  if (sh.star == 9) {
    s.CODI6 = code.substr(0, 6);
    s.CODAUX = code.substr(6, 2);
  } else if (sh.star == 7) {
    s.CODI6 = code.substr(0, 6);
  } else {
    const int digits = sh.star > 1 ? sh.star - 1 : 0;
    s.CODI6 = padr(code.substr(0, digits), 6);
  }
  s.CCCH = 1;
}

}  // namespace
}  // namespace vek::entry

namespace vek {

void CATACTA() { entry::page_keys(entry::master(), entry::kPage); }

void CONSCTA() {
  State& s = st();
  Console& c = con();
  ScreenArea under = c.save(5, 0, 22, kCols - 1);
  db().select("HMAE");
  table::Table& t = entry::master();
  t.go_top();
  entry::titles();
  std::string prefix;
  entry::browse_until_enter(t, {entry::kPage, entry::draw_row, entry::marker, [&s, &prefix] {
                                  if (s.HKEY >= '0' && s.HKEY <= '9')
                                    entry::seek_prefix(prefix, s.HKEY);
                                  else
                                    CATACTA();
                                }});
  entry::take_row();
  c.restore(under);
  c.set_colour(s.CASEO);
}

}  // namespace vek
