// V96FUN2, "CRUCE CATALAGO CON MOVIMIENTO": the current period's movement
// checked against the catalogues, then its totals rebuilt from it.
//
// First every line's account title must be in the accounts master and then
// every third party in the third parties; a line that fails is listed in
// \VEKTORA\VEKTXT\ERRORES.TXT, shown in the viewer, and nothing is changed:
// the operator creates the missing codes and runs it again. With no error,
// the month's totals are recomputed (yearend/recompute.h, the form that
// also totals the centre groups) with the four tables opened exclusively.
#include <functional>
#include <vector>

#include "catalog/codes.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/report_output.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "shell/vekedi.h"
#include "yearend/exclusive.h"
#include "yearend/recompute.h"

namespace vek {
namespace {

using yearend::CodeError;
using yearend::Progress;

constexpr const char* kCount = "999,999";

void centred(int row, std::string_view text) {
  const int col = (kCols - static_cast<int>(text.size())) / 2;
  con().say(row, col < 0 ? 0 : col, text);
}

// The four tables, exclusively: nobody posts while the totals are rebuilt.
bool open_tables() { return yearend::open_exclusive({"HMOV", "HMAE", "HTER", "HCTO"}); }

// ---- the check ---------------------------------------------------------------------------

enum class Catalogue { Accounts, ThirdParties };

std::function<void(const Progress&)> check_display(Catalogue which) {
  Console& c = con();
  c.set_colour(st().COLOD);
  centred(5, L("Verificando Catálogos"));
  c.set_colour(st().CASEO);
  c.say(9, 2, "Codigos  ");
  c.say(10, 2, "Registro ");
  const bool accounts = which == Catalogue::Accounts;
  c.say(7, accounts ? 22 : 43, accounts ? "Contable" : "Terceros");
  return [accounts](const Progress& p) {
    Console& c = con();
    const std::string code = padr(p.code, catalog::kCodeWidth);
    if (accounts) {
      c.say(9, 21, code[6] == '*' ? code.substr(0, 6) + "  " : code.substr(0, 8));
    } else {
      c.say(9, 48, code.substr(catalog::kAccountPart, catalog::kThirdPartyWidth));
    }
    const int at = accounts ? 21 : 42;
    c.say(10, at, int64_t(p.record), kCount);
    c.say(10, at + 7, "/");
    c.say(10, at + 9, int64_t(p.last), kCount);
  };
}

// ERRORES.TXT: five rows a line, a blank row between lines.
void write_errors(const std::vector<CodeError>& errors, Catalogue which) {
  const std::string advice =
      which == Catalogue::Accounts
          ? "!ATENCION! Hay ERRORES, verifique la CUENTA y creela en el CATALAGO DE CUENTAS"
          : "!ATENCION! Hay ERRORES, verifique el TERCERO y creelo en el CATALAGO DE TERCEROS";
  yearend::error_listing([&](Console& c) {
    const State& s = st();
    int row = 1;
    for (const CodeError& e : errors) {
      c.say(row, 1, e.code + " " + e.document_type + " " + e.number + " " + rtrim(e.detail));
      c.say(row + 1, 12, "Debito  $" + transform(e.debit, s.DIGM));
      c.say(row + 2, 12, "Credito $" + transform(e.credit, s.DIGM));
      c.say(row + 3, 12, "Registro=" + transform(Amount::of(e.record), kCount));
      c.say(row + 4, 1, advice);
      row += 6;
    }
  });
}

// True when every line's codes are in the catalogue.
bool check(Catalogue which) {
  table::Table& mov = db().at("HMOV");
  auto show = check_display(which);
  const std::vector<CodeError> errors =
      which == Catalogue::Accounts ? yearend::missing_accounts(mov, db().at("HMAE"), show)
                                   : yearend::missing_third_parties(mov, db().at("HTER"), show);
  if (errors.empty()) return true;
  write_errors(errors, which);
  return false;
}

// ---- the recomputation -------------------------------------------------------------------

void show_totals(const Progress& p) {
  Console& c = con();
  const State& s = st();
  if (p.phase == Progress::Phase::Zeroing) return;
  c.say(9, 21, padr(p.code, catalog::kAccountPart));
  c.say(10, 21, int64_t(p.record), kCount);
  c.say(10, 28, "/");
  c.say(10, 30, int64_t(p.last), kCount);
  c.say(15, 2, L("Débitos  "));
  c.say(15, 21, p.debits, s.DIGS);
  c.say(16, 2, L("Créditos "));
  c.say(16, 21, p.credits, s.DIGS);
  c.say(18, 2, "Cuadre");
  c.say(18, 21, p.debits - p.credits, s.DIGS);
}

void rebuild() {
  Console& c = con();
  c.set_colour(st().COLOD);
  centred(13, L("Por favor espere, depurando Catálogos"));
  c.set_colour(st().CASEO);
  yearend::Recompute r;
  r.mes = st().MES;
  r.centres = yearend::Centres::WithGroups;
  r.progress = show_totals;
  const yearend::RecomputeOutcome out = yearend::recompute(yearend::Books::work_areas(), r);
  if (out.status == yearend::RecomputeStatus::LockRefused) {
    BLOQUEO();
    return;
  }
  if (!out) {
    c.set_colour(st().COLOI);
    c.say(20, 2, out.message.substr(0, 76));
    c.set_colour(st().CASEO);
  }
  MUSI();
}

}  // namespace

void V96FUN2() {
  yearend::title("CRUCE CATALAGO CON MOVIMIENTO");
  SINO();
  if (st().OPCION == "N") return;
  if (!open_tables()) return;
  if (check(Catalogue::Accounts)) {
    con().clear(5, 0, 10, kCols - 1);
    if (check(Catalogue::ThirdParties)) rebuild();
  }
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96fun2("V96FUN2", V96FUN2);
}  // namespace

}  // namespace vek
