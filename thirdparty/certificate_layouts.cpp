// The certificates' layouts: each a page of texts placed at rows and
// columns, printer codes included, written by the caller through the text
// page in row order.
#include <string>

#include "ledgers/auxiliary.h"
#include "platform/output/output.h"
#include "shell/state.h"
#include "thirdparty/certificate.h"

namespace vek::thirdparty {
namespace {

// Collects texts in the order they are placed, adding the origin to each row; nothing is sorted or
// checked for overlap here.
class Builder {
 public:
  explicit Builder(int origin = 0) : origin_(origin) {}
  void at(int row, int col, const std::string& text) { page_.push_back({origin_ + row, col, text}); }
  void centred(int row, int width, const std::string& text, const std::string& before = "",
               const std::string& after = "") {
    // The codes stay out of the centring: `before` is a text of its own at column 0, `after` is
    // joined on once the column is known. An empty `before` places nothing.
    if (!before.empty()) at(row, 0, before);
    at(row, ledgers::centred(width, text), text + after);
  }
  void set_origin(int origin) { origin_ = origin; }
  Page take() { return std::move(page_); }
  Page& page() { return page_; }

 private:
  int origin_;
  Page page_;
};

// The glyph is converted and appended one at a time because in the source it may take several
// bytes, which the string's repeat constructor cannot take.
std::string rule(const char* glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += L(glyph);
  return out;
}

// Callers give the left column only, so the digits align on the right through the picture's fixed
// width.
std::string whole(const Amount& a) { return transform(a, st().DIGRTE); }
std::string cents(const Amount& a) { return transform(a, st().DIGM); }
std::string rate(const std::string& text) { return text + "%"; }
std::string name30(const std::string& name) { return padr(trim(name), 30); }

const char* const kAgentTitle = "DATOS DEL AGENTE RETENEDOR";
const char* const kPartyTitle = "DATOS DE LA ENTIDAD O PERSONA A QUIEN SE LE PRACTICO LA RETENCION";

// Where the value was paid in, and the closing lines.
void paid_in(Builder& b, int row, int col, TaxKind kind, const std::string& domicile, int closing_col) {
  int r = row;
  // For ICA the column, domicile and closing column passed in are ignored: the text names its own
  // city and everything starts at column 1. The closing lines begin at row + 3 here and at row + 5
  // for the other taxes, which have one more line and a wider gap.
  if (kind == TaxKind::Ica) {
    b.at(r++, 1, L("El valor de la retención de ICA fue consignado en BOGOTA DISTRITO CAPITAL,"));
    b.at(r++, 1, "a traves de los establecimientos Bancarios autorizados.");
    r += 1;
    closing_col = 1;
  } else {
    b.at(r++, col, L("El valor  de  la retención  fue  consignado en la Direccion de Impuestos y"));
    b.at(r++, col, "Aduanas Nacionales, a traves de los establecimientos Bancarios autorizados");
    b.at(r++, col, "en la ciudad de " + trim(domicile));
    r += 2;
  }
  b.at(r++, closing_col, L("Este documento no requiere para su validez firma autógrafa de acuerdo con el"));
  b.at(r, closing_col, L("artículo 10 del Decreto 836 de 1991."));
}

}  // namespace

Codes printer_codes() {
  return {std::string(output::kCondensed), std::string(output::kExpanded), std::string(output::kDoubleOn),
          std::string(output::kDoubleOff), std::string(45, '_')};
}
// Blanks rather than empty strings, so the texts that carry codes are still placed, but no control
// code reaches the screen.
Codes screen_codes() { return {" ", " ", " ", " ", " "}; }
// Here the condensed member switches condensed print off, so the layout's row 7 code returns to
// normal width. The empty double strike codes add nothing to the page.
Codes graphic_codes() { return {std::string(output::kCondensedOff), std::string(output::kExpanded), "", "", " "}; }

Page certificate_page(const Certificate& c, const Codes& k, TaxKind kind) {
  Builder b;
  b.centred(3, 70, c.heading, k.expanded);
  b.centred(5, 70, c.year_line, k.expanded);
  // Condensed print stays on from this row down, which is why the titles above are centred in 70
  // columns and those below in 130.
  b.at(7, 0, k.condensed);
  b.at(7, 43, L("Fecha de Expedición Certificado:"));
  b.at(7, 76, c.date_text);
  b.at(8, 21, rule("─", 90));
  b.centred(9, 130, kAgentTitle, k.bold_on, k.bold_off);
  b.at(10, 15, L("Razón Social.....") + c.agent.name);
  b.at(11, 15, L("Identificación...") + c.agent.identification);
  b.at(12, 15, L("Dirección........") + c.address);
  b.at(13, 15, "Domicilio........" + c.domicile);
  b.at(14, 21, rule("─", 90));
  b.centred(15, 130, kPartyTitle);
  b.at(16, 15, L("Razón Social.....") + c.party.name);
  b.at(17, 15, L("Identificación...") + c.party.identification);
  b.at(19, 0, k.bold_on);
  b.at(19, 30, "CONCEPTO                         PORCENTAJE     BASE RETENCION    VALOR RETENIDO" + k.bold_off);
  int row = 20;
  for (const CertificateRow& r : c.rows) {
    // The name's 35 characters from column 30 end just before the rate at 65.
    b.at(row, 30, padr(trim(r.concept_name), 35));
    b.at(row, 65, rate(r.rate));
    b.at(row, 75, whole(r.base));
    b.at(row++, 93, whole(r.withheld));
  }
  // The difference makes the column add up to the books: rows of 35,000 and 17,500 with 52,498
  // posted give an "Aprox." of -2 and a total of 52,498. The total printed is the posted one, not
  // the sum of the rows.
  if (c.posted != c.computed()) {
    b.at(row, 75, "Aprox.");
    b.at(row++, 93, whole(c.posted - c.computed()));
  }
  b.at(row++, 96, "--------------");
  b.at(row, 74, "TOTAL RETENIDO  $");
  b.at(row++, 93, whole(c.posted));
  b.at(row++, 96, "==============");
  // Everything under the rows follows `row`, so more concepts push the closing text down; one row
  // is left blank before it.
  paid_in(b, row + 1, 15, kind, c.domicile, 15);
  return b.take();
}

Page certificate_page80(const Certificate& c, const Codes& k, TaxKind kind) {
  Builder b;
  b.centred(3, 70, c.heading, k.expanded);
  b.centred(5, 70, c.year_line, k.expanded);
  b.at(7, 0, k.condensed);
  b.at(7, 2, L("Fecha de Expedición Certificado:"));
  b.at(7, 35, c.date_text);
  b.at(9, 1, rule("─", 78));
  b.centred(11, 40, kAgentTitle, k.expanded);
  b.at(13, 1, L("Razón Social...: ") + c.agent.name);
  // The check digit is worked out here, while certificate_page() prints the identification as it
  // comes. An identification that already has its digit after a hyphen is cut at the hyphen first,
  // so the digit appears once.
  b.at(14, 1, L("Identificación.: ") + DIGICERTI(c.agent.identification, "I"));
  b.at(15, 1, L("Dirección......: ") + c.address);
  b.at(16, 1, "Domicilio......: " + c.domicile);
  b.at(18, 1, rule("─", 78));
  b.centred(20, 40, kPartyTitle, k.expanded);
  b.at(22, 1, L("Razón Social...: ") + c.party.name);
  b.at(23, 1, L("Identificación.: ") + DIGICERTI(c.party.identification, c.party.kind));
  b.at(24, 1, std::string(78, '-'));
  b.at(26, 3, "CONCEPTO                        PORCENTAJE  BASE RETENCION  VALOR RETENIDO");
  b.at(27, 3, "------------------------------  ----------  --------------  --------------");
  int row = 28;
  for (const CertificateRow& r : c.rows) {
    b.at(row, 3, name30(r.concept_name));
    b.at(row, 39, rate(r.rate));
    b.at(row, 47, whole(r.base));
    b.at(row++, 63, whole(r.withheld));
  }
  if (c.posted != c.computed()) {
    b.at(row, 39, "Aprox.");
    b.at(row++, 63, whole(c.posted - c.computed()));
  }
  b.at(row++, 64, "--------------");
  b.at(row, 39, "TOTAL RETENIDO  $");
  b.at(row++, 63, whole(c.posted));
  paid_in(b, row + 1, 3, kind, c.domicile, 2);
  return b.take();
}

Page vat_certificate_page(const Certificate& c, const Codes& k, const std::string& city) {
  Builder b;
  // Both copies are built in full, codes included, because the second has to return to expanded
  // titles after the first one's condensed text. Rows inside the loop are relative to the copy.
  // With n concepts the first copy ends at row 20 + n, or 21 + n with an "Aprox." row, and the
  // second begins at 34, so they stay apart up to 13 concepts, or 12 with that row.
  for (int origin : {0, 33}) {
    b.set_origin(origin);
    b.centred(1, 70, c.heading, k.expanded);
    b.centred(2, 70, c.year_line, k.expanded);
    b.at(4, 0, k.condensed);
    b.at(4, 47, L("Fecha de Expedición Certificado "));
    b.at(4, 78, c.date_text);
    b.at(5, 21, std::string(90, '_'));
    b.centred(6, 130, kAgentTitle, k.bold_on, k.bold_off);
    b.at(7, 15, L("Razón Social.....") + c.agent.name);
    b.at(8, 15, L("Identificación...") + c.agent.identification);
    b.at(9, 15, L("Dirección........") + c.address);
    b.at(10, 15, "Domicilio........" + c.domicile);
    b.centred(11, 130, kPartyTitle);
    b.at(12, 15, L("Razón Social.....") + c.party.name);
    b.at(13, 15, L("Identificación...") + c.party.identification);
    b.at(14, 0, k.bold_on);
    b.at(14, 36, "CONCEPTO                       PORCENTAJE    BASE RETENCION    VALOR RETENIDO" + k.bold_off);
    int row = 15;
    for (const CertificateRow& r : c.rows) {
      // Starts at 34 and fills 30 characters, leaving one blank before the rate.
      b.at(row, 34, name30(r.concept_name));
      b.at(row, 65, rate(r.rate));
      b.at(row, 75, cents(r.base));
      b.at(row++, 93, cents(r.withheld));
    }
    // Each branch writes its own line above the total, so the "Aprox." case takes one row more
    // than the other.
    if (c.posted != c.computed()) {
      b.at(row, 75, "Aprox.");
      b.at(row++, 93, cents(c.posted - c.computed()));
      b.at(row++, 93, std::string(17, '_'));
    } else {
      b.at(row++, 93, std::string(17, '-'));
    }
    b.at(row, 75, "TOTAL RETENIDO   $");
    b.at(row++, 93, cents(c.posted));
    b.at(row++, 93, rule("═", 17));
    b.at(row + 1, 15, "__________________________________");
    b.at(row + 1, 52, L("El valor de la retención fue consignado en la Administración"));
    b.at(row + 2, 15, "Firma responsable");
    // The city is the caller's argument; the agent's domicile is used only in the heading block.
    b.at(row + 2, 52, "de Impuestos Nacionales de " + trim(city));
  }
  return b.take();
}

}  // namespace vek::thirdparty
