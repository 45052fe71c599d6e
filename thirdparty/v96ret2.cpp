// The income tax (V96RET2) and ICA (V96RET4) certificates: the tax's lines
// of the months gathered once, then a certificate for each third party
// asked, to the printer, the screen or the text-printing program.
#include <string>

#include "ledgers/auxiliary.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "shell/vekedi.h"
#include "thirdparty/certificate.h"

namespace vek {
namespace thirdparty {
namespace {

// The run in progress: what every certificate of it shares.
struct Run {
  Tax tax = thirdparty::tax(TaxKind::Income);
  Gathered gathered;
  Certificate certificate;  // the agent's part; each party's rows added in turn
};
Run run;

// The certificate of the party in `run.certificate` to the destination chosen.
void print_certificate() {
  State& s = st();
  Certificate& c = run.certificate;
  c.date_text = s.HEHA1;
  const TaxKind kind = run.tax.kind;
  Page page;
  if (s.IMPARC == 3)
    page = certificate_page80(c, graphic_codes(), kind);
  else
    page = certificate_page(c, s.IMPARC == 1 ? printer_codes() : screen_codes(), kind);
  if (!write_page(page)) return;
  if (s.IMPARC == 3)
    NODOSIMP(s.CFILE, "80", "SEL");
  else if (s.IMPARC == 2)
    PE(s.CFILE);
}

void tone() { con().tone(800, 1); }

// CONTINUAR reaches past the dialog's right edge: what it covered is put
// back once answered, so no part of it stays beside the box.
void confirm() {
  Console& c = con();
  ScreenArea under = c.save(19, 60, 19, kCols - 1);
  CONTINUAR();
  c.restore(under);
}

// The menu of third parties until S.
void choose_parties() {
  const State& s = st();
  Console& c = con();
  for (;;) {
    kit::Dialog box({10, 12, 22, 66});
    c.set_colour(s.COLOD);
    const int choice = kit::choose({{12, 14, "A. Tercero  "}, {13, 14, "B. Total    "}, {14, 14, "S. Salir    "}});
    if (choice == 3) return;
    if (choice == 2) continue;
    c.set_colour(s.COLOD);
    c.say(16, 14, L("Código "));
    Amount number;
    Fields f;
    f.add(16, 21, number, "9999999999");
    c.read(f);
    const std::string third = str_int(number.whole(), 10);
    Party party;
    if (!find_party(third, party)) {
      c.say(18, 14, "Tercero no existe");
      tone();
      MUSI();
      continue;
    }
    c.say(17, 14, party.name.substr(0, 50));
    confirm();
    if (st().IMP != "S") continue;
    run.certificate.party = party;
    certificate_rows(run.gathered, third, run.certificate);
    box.close();
    if (run.tax.kind == TaxKind::Ica)
      RTEIMP4();
    else
      RTEIMP2();
  }
}

void certificates(TaxKind kind) {
  State& s = st();
  struct Closer {
    ~Closer() {
      run.gathered = {};
      db().close_all();
    }
  } closer;
  const bool ica = kind == TaxKind::Ica;
  if (!ledgers::report_start(ica ? "GENERAR CERTIFICADO RETENCION DE ICA" : "GENERAR CERTIFICADO RETENCION EN LA FUENTE",
                             true))
    return;
  ledgers::Periods p{1, 12};  // income tax: always the whole year
  if (ica) {
    con().set_colour(s.COLOD);
    p = ledgers::ask_periods(12, 13, 30, period_number(s.MES) > 12 ? 12 : period_number(s.MES));
    confirm();
    if (s.IMP != "S") return;
  }
  s.NOMARC = "CERTIFIC";
  s.DETA = ica ? "   CERTIFICADO DE RETENCION DE I.C.A. " : "   CERTIFICADO DE RETENCION EN LA FUENTE    ";
  FORMAPDF();
  run = Run{};
  run.tax = tax(kind);
  Certificate& c = run.certificate;
  c.heading = trim(s.DETA);
  c.year_line = ica ? " " + ledgers::period_name(p.first) + " a " + ledgers::period_name(p.last) + " de " + tax_year()
                    : L("AÑO GRAVABLE ") + tax_year();
  if (!open_with_index("HMAE", s.HMAE) || !db().use("HTER", resolve(s.HTER + ".DBF"), table::OpenMode::Shared,
                                                      {resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")}))
    return BLOQUEO();
  if (!agent_data(c)) return BLOQUEO();
  con().set_colour(s.COLOD);
  con().say(20, 20, "Verificando movimiento......");
  run.gathered = gather_withholding(run.tax, p, db().at("HMAE"));
  if (!run.gathered.totals) return;
  con().say(21, 20, "Totalizando porcentajes.....");
  choose_parties();
}

}  // namespace
}  // namespace thirdparty

void V96RET2() { thirdparty::certificates(thirdparty::TaxKind::Income); }
void V96RET4() { thirdparty::certificates(thirdparty::TaxKind::Ica); }
void RTEIMP2() { thirdparty::print_certificate(); }
void RTEIMP4() { thirdparty::print_certificate(); }

namespace {
const RoutineRegistrar reg2("V96RET2", V96RET2);
const RoutineRegistrar reg4("V96RET4", V96RET4);
}  // namespace

}  // namespace vek
