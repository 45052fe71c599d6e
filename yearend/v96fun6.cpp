// V96FUN6, V96FUN8 and V96FUN9: one procedure that replaces a third party,
// an account, or a sub-account and third-party pair by another over a range
// of months (yearend/replace.h). The codes are read and checked on copies of
// what the catalogues hold (opened shared for the moment of reading, never
// held while the operator types); after "¡Seguro!" the service holds the
// year, checks them again and replaces them as one unit.
#include <memory>
#include <string>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "yearend/exclusive.h"
#include "yearend/replace.h"

namespace vek {
namespace {

using table::OpenMode;
using table::Table;
using yearend::CodeKind;

// What tells the three apart.
struct Way {
  CodeKind kind;
  const char* title;
  const char* rewriting;  // at (15,38) while a month is rewritten
};
constexpr Way kThird{CodeKind::ThirdParty, "UNIFICAR O CAMBIAR TERCERO", "Reemplazando Movimiento Tercero..."};
constexpr Way kAccount{CodeKind::Account, "UNIFICAR O CAMBIAR CUENTAS", "Reemplazando Movimiento Cuenta...."};
constexpr Way kPair{CodeKind::Pair, "UNIFICAR O CAMBIAR SUBCUENTAS Y TERCEROS", "Reemplazando Movimiento Cuenta...."};

const char* const kMonthNames[] = {"Enero     ", "Febrero   ", "Marzo     ", "Abril     ", "Mayo      ",
                                   "Junio     ", "Julio     ", "Agosto    ", "Septiembre", "Octubre   ",
                                   "Noviembre ", "Diciembre ", "Dic.Cierre"};
const char* const kCounterLabels[] = {"Enero......", "Febrero....", "Marzo......", "Abril......", "Mayo.......",
                                      "Junio......", "Julio......", "Agosto.....", "Septiembre.", "Octubre....",
                                      "Noviembre..", "Diciembre..", "Dic.Cierre."};
const char* const kShort[] = {"En.", "Fe.", "Ma.", "Ab.", "My.", "Jn.", "Jl.", "Ag.", "Se.", "Oc.", "No.", "Di.", "Dc."};

// The catalogues as they stand, for reading codes: opened shared, closed
// when the screen stops asking.
struct Catalogues {
  std::unique_ptr<Table> master, thirds;
  bool open() {
    const State& s = st();
    master = Table::open(resolve(s.HMAE + ".DBF"), OpenMode::Shared);
    thirds = Table::open(resolve(s.HTER + ".DBF"), OpenMode::Shared);
    if (!master || !thirds) return false;
    master->set_index({resolve(s.HMAE + ".NTX")});
    thirds->set_index({resolve(s.HTE1 + ".NTX")});
    return true;
  }
};

void no_existe(int row) {
  Console& c = con();
  c.set_colour(st().COLOI);
  c.say(row, 34, "No existe");
  c.set_colour(st().CASEO);
  MUSI();
}

std::string third_key(const Amount& number) { return catalog::third_party_key(std::to_string(number.whole())); }

// A third party's thirteen counters and their sum, from row `top`.
void show_counters(Table& thirds, int top) {
  Console& c = con();
  int64_t total = 0;
  for (int m = 1; m <= 13; ++m) {
    const int64_t n = thirds.n(catalog::counter_column(catalog::period_text(m))).whole();
    total += n;
    c.say(top + (m - 1) / 4, 3 + 19 * ((m - 1) % 4), kCounterLabels[m - 1]);
    c.say(top + (m - 1) / 4, 14 + 19 * ((m - 1) % 4), n, "99,999");
  }
  c.say(top + 3, 60, "Total Asientos....");
  c.say(top + 3, 60 + 11, total, "999,999");
}

// An accounts-master row's thirteen monthly nets and their sum.
Amount show_nets(Table& master, int top, bool show) {
  Console& c = con();
  Amount total;
  for (int m = 1; m <= 13; ++m) {
    const std::string mes = catalog::period_text(m);
    const Amount net = master.n(catalog::debit_column(mes)) - master.n(catalog::credit_column(mes));
    total += net;
    if (!show) continue;
    c.say(top + (m - 1) / 4, 3 + 19 * ((m - 1) % 4), kShort[m - 1]);
    c.say(top + (m - 1) / 4, 6 + 19 * ((m - 1) % 4), net, "9999,999,999.99");
  }
  if (show) {
    c.say(top + 3, 59, "Total Saldo.");
    c.say(top + 3, 59 + 12, total, "9999,999,999.99");
  }
  return total;
}

std::string digits(const std::string& typed) { return trim(typed); }

// Whether a line of months 1-12 carries the old code: counters can be
// stale, the movement is what the replacement goes by.
bool movement_holds(const yearend::CodeChange& ch) {
  for (int m = 1; m <= 12; ++m) {
    const State& s = st();
    std::unique_ptr<Table> mov;
    try {
      mov = Table::open(resolve(s.DIRARCEMP + catalog::table_base("HO", s.CODEMP, s.ANO, catalog::period_text(m)) + ".DBF"),
                        OpenMode::Shared);
    } catch (const table::TableError&) {
      continue;  // a missing month holds nothing
    }
    if (!mov) return true;  // busy: the replacement's own check decides
    for (mov->go_top(); !mov->eof(); mov->skip())
      if (yearend::carries_old(ch, mov->c("HOCODIGO"))) return true;
  }
  return false;
}

// The old code, typed, checked and shown with its activity; false returns.
bool old_code(const Way& w, Catalogues& cat, yearend::CodeChange& ch) {
  Console& c = con();
  kit::draw_box({3, 2, 10, 78});
  Fields f;
  if (w.kind == CodeKind::ThirdParty) {
    Amount number;
    c.say(4, 4, "Tercero a Cambiar");
    f.add(4, 23, number, "9999999999");
    c.read(f);
    if (number.is_zero()) return false;
    ch.old_third = third_key(number);
    if (!cat.thirds->seek_exact(ch.old_third)) return no_existe(4), false;
    c.say(5, 4, rtrim(cat.thirds->c("HTNOMBRE")));
    show_counters(*cat.thirds, 6);
    for (int m = 1; m <= 13; ++m)
      if (!cat.thirds->n(catalog::counter_column(catalog::period_text(m))).is_zero()) return true;
    if (movement_holds(ch)) return true;
    c.say(9, 4, "No posee Asientos para Cambio");
    MUSI();
    return false;
  }
  std::string account(8, ' ');
  c.say(4, 4, w.kind == CodeKind::Account ? "Cuenta a Cambiar" : "Subcuenta Cambiar");
  f.add(4, 23, account, "99999999");
  Amount number;
  if (w.kind == CodeKind::Pair) {
    c.say(5, 4, "Tercero  Cambiar ");
    f.add(5, 23, number, "9999999999");
  }
  c.read(f);
  ch.old_account = digits(account);
  if (ch.old_account.empty()) return false;
  if (!cat.master->seek_exact(padr(ch.old_account + "*", catalog::kCodeWidth))) return no_existe(4), false;
  std::string row = padr(ch.old_account + "*", catalog::kCodeWidth);
  if (w.kind == CodeKind::Pair) {
    ch.old_third = third_key(number);
    if (ch.old_account.size() != 6 && ch.old_account.size() != 8) return no_existe(4), false;
    row = catalog::posting_code(ch.old_account, ch.old_third);
    if (!cat.master->seek_exact(row)) return no_existe(5), false;
  }
  c.say(6, 4, rtrim(cat.master->c("HMCUENTA")));
  show_nets(*cat.master, 7, true);
  return true;
}

// The new code; false returns (with the screen's message).
bool new_code(const Way& w, Catalogues& cat, yearend::CodeChange& ch) {
  Console& c = con();
  kit::draw_box({10, 2, 13, 78});
  Fields f;
  Amount number;
  std::string account(8, ' ');
  if (w.kind != CodeKind::ThirdParty) {
    c.say(11, 4, w.kind == CodeKind::Account ? "Nuevo Cuenta" : "Nuevo SubCuenta");
    f.add(11, 23, account, "99999999");
  }
  if (w.kind != CodeKind::Account) {
    c.say(12, 4, "Nuevo Tercero");
    f.add(12, 23, number, "9999999999");
  }
  c.read(f);
  ch.new_account = digits(account);
  if (w.kind != CodeKind::Account) ch.new_third = third_key(number);
  if (w.kind == CodeKind::Account) ch.new_third = ch.old_third;
  std::string why = yearend::refused(ch, *cat.master, *cat.thirds);
  if (!why.empty()) {
    c.set_colour(st().COLOI);
    c.say(13, 4, padr(why, 72));
    c.set_colour(st().CASEO);
    MUSI();
    return false;
  }
  if (w.kind != CodeKind::Account && cat.thirds->seek_exact(ch.new_third))
    c.say(12, 36, rtrim(cat.thirds->c("HTNOMBRE")).substr(0, 40));
  if (w.kind != CodeKind::ThirdParty && cat.master->seek_exact(padr(ch.new_account + "*", catalog::kCodeWidth)))
    c.say(11, 36, rtrim(cat.master->c("HMCUENTA")).substr(0, 40));
  return true;
}

// "Periodo Inicial" and "Periodo Final", asked until in order.
void months(yearend::CodeChange& ch) {
  Console& c = con();
  for (;;) {
    Amount first = Amount::of(1), last = Amount::of(12);
    Fields f;
    c.say(14, 3, "Periodo Inicial ");
    f.add(14, 19, first, "99").range(Amount::of(1), Amount::of(12));
    c.say(15, 3, "Periodo Final   ");
    f.add(15, 19, last, "99").range(Amount::of(1), Amount::of(12));
    c.read(f);
    ch.first = static_cast<int>(first.whole());
    ch.last = static_cast<int>(last.whole());
    c.say(14, 23, kMonthNames[ch.first - 1]);
    c.say(15, 23, kMonthNames[ch.last - 1]);
    if (ch.first <= ch.last) return;
  }
}

bool sure() {
  Console& c = con();
  c.say(17, 11, "Correcto");
  if (c.menu({{17, 20, "Si"}, {17, 23, "No"}}, 1) != 1) return false;
  c.say(19, 11, L("¡Seguro"));
  if (c.menu({{19, 20, "No"}, {19, 23, "Si!"}}, 1) != 2) return false;
  c.say(21, 11, "Por favor espere,");
  c.say(21, 29, "Procesando....");
  return true;
}

void replace_codes(const Way& w) {
  yearend::title(w.title);
  SINO();
  if (st().OPCION == "N") return;
  yearend::CodeChange ch;
  ch.kind = w.kind;
  {
    Catalogues cat;
    if (!cat.open()) {
      BLOQUEO();
      return;
    }
    if (!old_code(w, cat, ch) || !new_code(w, cat, ch)) return;
  }
  months(ch);
  if (!sure()) return;
  Console& c = con();
  db().close_all();  // our own work areas would refuse our hold
  kit::draw_box({13, 36, 23, 78});
  const State& s = st();
  const yearend::ReplaceOutcome out = yearend::replace_code({s.CODEMP, s.ANO, s.DIRARCEMP}, ch, [&](int m, bool holds) {
    c.say(14, 38, padr(holds ? kCounterLabels[m - 1] : "", 11));
    c.say(14, 50, holds ? "              " : "Sin movimiento");
    c.say(15, 38, holds ? w.rewriting : "                                  ");
  });
  db().close_all();
  switch (out.status) {
    case yearend::ReplaceStatus::LockRefused:
      BLOQUEO();
      return;
    case yearend::ReplaceStatus::Refused:
    case yearend::ReplaceStatus::Failed:
      yearend::say_failure(out.message, 17, 22, 37, 40);
      return;
    case yearend::ReplaceStatus::Done:
      c.say(17, 38, "Meses reemplazados: " + std::to_string(out.replaced.size()));
      MUSI();
      return;
  }
}

}  // namespace

void V96FUN6() { replace_codes(kThird); }
void V96FUN8() { replace_codes(kAccount); }
void V96FUN9() { replace_codes(kPair); }

namespace {
const RoutineRegistrar reg_v96fun6("V96FUN6", V96FUN6);
const RoutineRegistrar reg_v96fun8("V96FUN8", V96FUN8);
const RoutineRegistrar reg_v96fun9("V96FUN9", V96FUN9);
}  // namespace

}  // namespace vek
