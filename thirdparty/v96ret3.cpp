// The VAT withholding certificates: the VAT lines of a range of months
// gathered once, then a certificate of two copies for each third party
// asked. The screen asks no destination: the certificate goes to the
// printer when that is the destination in force (as it is at start-up),
// else to \VEKTORA\VEKTXT\CERTIVA.TXT and the viewer, so it is never
// written over the last report's file unseen.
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

struct VatRun {
  Gathered gathered;
  Certificate certificate;
  std::string city;
  Date date;
};
VatRun vat;

void tone() { con().tone(800, 1); }

bool yes(int row, int col, const char* label) {
  con().set_colour(st().COLOD);
  return kit::ask(row, col, label, {{row, static_cast<double>(col + 15), "Si"}, {row, static_cast<double>(col + 18), "No"}}) == 1;
}

// The agent's data and the party's block, as the loop shows them.
void agent_screen() {
  const State& s = st();
  Console& c = con();
  const Certificate& cert = vat.certificate;
  PANTALLA();
  c.set_colour(s.COLOD);
  c.say(4, 5, "Nombre..........." + cert.agent.name);
  c.say(5, 5, L("Identificación...") + cert.agent.identification);
  c.say(6, 5, L("Dirección........") + cert.address);
  c.say(7, 5, "Domicilio........" + cert.domicile);
  c.say(9, 5, "DATOS DE LA ENTIDAD O PERSONA A QUIEN SE LE PRACTICO LA RETENCION");
  c.say(11, 5, L("Código interno..."));
  c.say(11, 35, "0=Salir");
}

// Asks a third party until one can be certified; false to leave.
bool ask_party(std::string& third, Party& party) {
  Console& c = con();
  for (;;) {
    agent_screen();
    Amount number;
    Fields f;
    f.add(11, 22, number, "9999999999");
    c.read(f);
    if (number.is_zero()) {
      if (TERMINA3()) return false;
      continue;
    }
    third = str_int(number.whole(), 10);
    if (!find_party(third, party)) {
      c.say(13, 5, "Tercero no existe");
      tone();
      MUSI();
      continue;
    }
    c.say(12, 5, party.name.substr(0, 60));
    // An internal code without an identity number cannot be certified.
    if (party.identification.empty()) {
      c.say(13, 5, L("No tiene identificación "));
      tone();
      MUSI();
      continue;
    }
    if (yes(15, 5, "Imprimir")) return true;
  }
}

// The heading, year and date of the certificates, editable.
void certificate_box() {
  State& s = st();
  Console& c = con();
  Certificate& cert = vat.certificate;
  kit::Dialog box({8, 10, 16, 70});
  std::string heading = "    CERTIFICADO DE RETENCION DE IVA ";
  std::string year = L("AÑO GRAVABLE ") + tax_year();
  vat.date = con().today();
  c.set_colour(s.COLOD);
  c.say(13, 12, "Fecha del Certificado");
  Fields f;
  f.add(10, 12, heading = padr(heading, 50));
  f.add(11, 12, year = padr(year, 30));
  f.add(13, 35, vat.date);
  c.read(f);
  cert.heading = trim(heading);
  cert.year_line = trim(year);
}

}  // namespace
}  // namespace thirdparty

bool TERMINA3() {
  using namespace thirdparty;
  con().set_colour(st().COLOD);
  con().say(17, 5, "Desea Salir ");
  return yes(18, 5, "Seguro");
}

void RTEIMP3() {
  using namespace thirdparty;
  State& s = st();
  // The last report's file names come back however this ends.
  struct Keep {
    std::string arch = st().ARCH, cfile = st().CFILE;
    ~Keep() { st().ARCH = arch, st().CFILE = cfile; }
  } keep;
  if (s.IMPARC != 1) s.ARCH = s.CFILE = "\\VEKTORA\\VEKTXT\\CERTIVA.TXT";
  s.FHEHA = vat.date.dmy();
  FECHALETRA();
  vat.certificate.date_text = s.HEHA1;
  const Codes codes{s.L15, s.L14, s.L71, s.L72, s.L};
  if (write_page(vat_certificate_page(vat.certificate, codes, vat.city)) && s.IMPARC != 1) PE(s.CFILE);
}

void V96RET3() {
  using namespace thirdparty;
  State& s = st();
  struct Closer {
    ~Closer() {
      vat.gathered = {};
      db().close_all();
    }
  } closer;
  if (!ledgers::report_start("GENERAR CERTIFICADOS RETENCION DE IVA", true)) return;
  con().set_colour(s.COLOD);
  const ledgers::Periods p = ledgers::ask_periods(8, 9, 30, period_number(s.MES) > 12 ? 12 : period_number(s.MES));
  CONTINUAR();
  if (s.IMP != "S") return;
  std::string city(40, ' ');
  con().set_colour(s.COLOD);
  con().say(12, 5, "Ciudad");
  Fields f;
  f.add(12, 12, city);
  con().read(f);
  vat = VatRun{};
  Certificate& cert = vat.certificate;
  if (!open_with_index("HMAE", s.HMAE) || !db().use("HTER", resolve(s.HTER + ".DBF"), table::OpenMode::Shared,
                                                      {resolve(s.HTE1 + ".NTX"), resolve(s.HTE2 + ".NTX")}))
    return BLOQUEO();
  if (!agent_data(cert)) return BLOQUEO();
  // A city left blank: the agent's domicile.
  vat.city = trim(city.substr(0, 4)).empty() ? cert.domicile : trim(city);
  con().say(20, 20, "Verificando movimiento......");
  vat.gathered = gather_withholding(tax(TaxKind::Vat), p, db().at("HMAE"));
  if (!vat.gathered.totals) return;
  certificate_box();
  std::string third;
  Party party;
  while (ask_party(third, party)) {
    cert.party = party;
    certificate_rows(vat.gathered, third, cert);
    RTEIMP3();
  }
}

namespace {
const RoutineRegistrar reg3("V96RET3", V96RET3);
}  // namespace

}  // namespace vek
