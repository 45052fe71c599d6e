// V96RES1 (receivables) and V96RES2 (payables): the ageing's screens. One
// flow over the ageing engine; what differs is the kind's data and the
// selection box (receivables also ask a group of third parties).
#include <string>
#include <vector>

#include "ledgers/auxiliary.h"
#include "platform/console/console.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/signin.h"
#include "shell/areas.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "shell/vekedi.h"
#include "thirdparty/ageing_engine.h"
#include "thirdparty/ageing_report.h"

namespace vek {
namespace {

using thirdparty::AgeingKind;
using thirdparty::Selection;

// Runs the ageing of receivables or payables from the first question to the finished report, with
// an AgeingKind supplying what differs. The account, third party and months asked go into a
// Selection; the engine gathers and matches the movement, and its open items at the cutoff date
// feed the optional carry to the next year, the optional cruce table and the report. HMAE and HTER
// must be open before the selection is asked, and they are closed on the way out.
bool open_books() {
  const State& s = st();
  try {
    if (db().use("HMAE", resolve(s.HMAE + ".DBF"), table::OpenMode::Shared, {resolve(s.HMAE + ".NTX")}) &&
        db().use("HTER", resolve(s.HTER + ".DBF"), table::OpenMode::Shared, {resolve(s.HTE1 + ".NTX")}))
      return true;
  } catch (const table::TableError&) {
  }
  // A refused open and a table error both end here; close_all also releases HMAE when only HTER
  // failed.
  BLOQUEO();
  db().close_all();
  return false;
}

// The account, third party and (receivables) group; false when the report
// does not run.
bool ask_selection(const AgeingKind& kind, Selection& sel) {
  State& s = st();
  Console& c = con();
  std::string account(8, ' '), third(10, ' '), group(2, ' ');
  // The group needs a third row of fields, so the box spans rows 13 to 19 with it and 15 to 21
  // without.
  const int top = kind.groups ? 13 : 15;
  kit::Dialog box({top, 14, top + 6, 64});
  c.set_colour(s.COLOD);
  {
    Fields f;
    if (kind.groups) {
      c.say(14, 17, L("Código"));
      c.say(15, 17, "Tercero");
      c.say(16, 17, "Grupos");
      f.add(14, 26, account, "99999999");
      f.add(15, 26, third, "9999999999");
      f.add(16, 26, group, "@!");
    } else {
      c.say(16, 17, L("Código"));
      c.say(16, 36, "Tercero");
      f.add(16, 24, account, "99999999");
      f.add(16, 44, third, "9999999999");
    }
    c.read(f);
  }
  // A blank account is the way to leave without running the report.
  if (trim(account).empty()) return false;
  sel.code = thirdparty::filter_code(account, third);
  sel.group = kind.groups ? group : "  ";
  table::Table& master = db().at("HMAE");
  if (!master.seek(sel.code)) {
    c.tone(800, 2);
    return false;
  }
  // The answer is the option's position counted from 1, so only 2, Si, goes on.
  return kit::ask(18, 30, "Continuar", {{18, 41, "No"}, {18, 45, "Si"}}) == 2;
}

// Handed to the matching as its callback, so it draws over the same rows at each call.
void say_totals(const thirdparty::MatchProgress& p) {
  const State& s = st();
  Console& c = con();
  c.say(15, 20, L("Débitos  "));
  c.say(15, 32, p.debits, s.DIGM);
  c.say(16, 20, L("Créditos "));
  c.say(16, 32, p.credits, s.DIGM);
  c.say(18, 20, "Diferencia");
  c.say(18, 32, p.debits - p.credits, s.DIGM);
}

Date ask_cutoff() {
  const State& s = st();
  Console& c = con();
  Date cutoff = c.today();
  kit::Dialog box({10, 24, 14, 56});
  c.set_colour(s.COLOD);
  c.say(12, 27, "Fecha de Corte");
  Fields f;
  f.add(12, 43, cutoff);
  c.read(f);
  return cutoff;
}

void offer_carry(const AgeingKind& kind, const Selection& sel, const std::vector<thirdparty::Item>& items) {
  const State& s = st();
  Console& c = con();
  // Century and year are joined before adding 1, so 1999 gives 2000 instead of losing the century.
  const std::string next = std::to_string(std::stoi(century_of(s.AANO) + year_text(s.AANO)) + 1);
  kit::Dialog box({10, 10, 14, 70});
  c.set_colour(s.COLOD);
  c.say(11, 13, L("Actualizar los saldos al siguiente año ") + next);
  // Declining skips only the carry; the report still follows.
  if (kit::ask(13, 28, "CORRECTO ", {{13, 38, "No"}, {13, 42, "Si"}}) != 2) return;
  const thirdparty::CarryOutcome r = thirdparty::carry(kind, sel, items);
  // A failure message is split over two lines of 57 characters: one of 70 shows 57 and 13. The
  // length test matters because substr throws when its start lies past the end.
  if (!r)
    kit::tell({r.message.substr(0, 57), r.message.size() > 57 ? r.message.substr(57, 57) : ""});
  else
    kit::tell({L("Saldos actualizados al año ") + next,
               std::to_string(r.added) + " documentos, " + std::to_string(r.removed) + " reemplazados"});
}

void run_ageing(const AgeingKind& kind) {
  State& s = st();
  Console& c = con();
  if (!ledgers::report_start(kind.screen_title.c_str(), false)) return;
  s.NOMARC = kind.report;
  s.DETA = kind.title;
  FORMAPDF();
  if (!open_books()) return;
  Selection sel;
  if (!ask_selection(kind, sel)) return db().close_all();
  {
    kit::Saved under({19, 28, 23, 60});
    c.set_colour(s.COLOD);
    // A period number above 12 is held to 12, so 13 is passed on as 12.
    const ledgers::Periods p = ledgers::ask_periods(20, 22, 30, std::min(period_number(s.MES), 12));
    sel.first = p.first;
    sel.last = p.last;
  }
  const ledgers::Periods range{sel.first, sel.last};
  thirdparty::Ageing ageing(kind, sel);
  c.set_colour(s.COLOD);
  c.say(12, 30, kind.invoices_note + " / " + kind.payments_note);
  if (!ageing.gather()) return db().close_all();
  c.say(13, 30, "Procesando....");
  ageing.match(say_totals);
  // Matching does not depend on the cutoff, so it is asked afterwards; it then selects the open
  // items and goes to the report.
  const Date cutoff = ask_cutoff();
  std::vector<thirdparty::Item> items = ageing.open_items(cutoff);
  if (thirdparty::carry_offered(sel)) offer_carry(kind, sel, items);
  // A failure here is told to the user but does not stop the report.
  if (kind.cruce) {
    std::string why;
    if (!thirdparty::write_cruce(items, &why))
      kit::tell({L("No se pudo dejar la tabla de facturas para los recibos"), why.substr(0, 57)});
  }
  c.set_colour(s.COLOD);
  c.say(23, 30, "Interrumpir...");
  const thirdparty::AgeingLayout layout =
      s.IMPARC == 3 ? thirdparty::AgeingLayout::Graphic : thirdparty::AgeingLayout::Printer;
  const bool done = thirdparty::print_ageing(kind, layout, {ledgers::periods_line(range, true), cutoff, sel.group}, items);
  db().close_all();
  // A report that did not finish is not shown. Otherwise IMPARC 3 goes to NODOSIMP and 2 to PE;
  // other values need nothing more.
  if (!done) return;
  if (layout == thirdparty::AgeingLayout::Graphic)
    NODOSIMP(s.CFILE, "120", "SEL");
  else if (s.IMPARC == 2)
    PE(s.CFILE);
}

void V96RES1() { run_ageing(thirdparty::receivables()); }
void V96RES2() { run_ageing(thirdparty::payables()); }

const RoutineRegistrar reg1("V96RES1", V96RES1);
const RoutineRegistrar reg2("V96RES2", V96RES2);

}  // namespace
}  // namespace vek
