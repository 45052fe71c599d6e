// Withholding certificates: what a withholding agent certifies to each
// third party it withheld from, per tax (income tax, VAT, municipal ICA).
//
// One gatherer reads the tax's lines of the months into the work tables of
// this workstation's folder (VEKBFTEO the lines, VEKBFTEM the totals) and
// totals the base per concept, rate and third party; a certificate is the
// third party's total rows with the value each gives and the value posted:
//
//   236540 03.50  800123456  base 1,000,000  -> 35,000.00
//   236540 03.50  800123456  base -1,000,000 (a reversal) -> -35,000.00
//
// Bases are signed (a line whose debit passes its credit takes its base
// back), and "TOTAL RETENIDO" is what the books hold: the sum of credit
// less debit of the third party's lines. When the rows' values add up to
// something else, an "Aprox." row carries the difference above the total.
//
// One writer per layout turns a certificate into a page of placed texts:
// the printer or screen layout (V96RET2, V96RET4), the 80-column layout of
// the text-printing program, and the VAT certificate's two copies.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "entry/withholding.h"
#include "ledgers/auxiliary.h"
#include "platform/table/table.h"

namespace vek::thirdparty {

// ---- the taxes ---------------------------------------------------------------------
enum class TaxKind { Income, Vat, Ica };
struct Tax {
  TaxKind kind;
  entry::RateBase per;
  // Whether a line's code is one of the tax's withholding accounts.
  bool covers(std::string_view code) const;
  // The codes' beginnings that hold them all (income tax: 2436 as a whole,
  // of which covers() takes 243600 to 243624).
  std::vector<std::string> prefixes() const;
  // The line's concept: its sub-account (income tax) or its account + "01".
  std::string concept_of(std::string_view code) const;
};
Tax tax(TaxKind kind);

// ---- the gatherer ---------------------------------------------------------------------
// The certificate key: concept (6) + rate text (5) + third party (10).
std::string certificate_key(const Tax& t, std::string_view code, std::string_view rate_text);

// The work tables filled for one run; nullptr when one was refused or a
// month file was held (the lock message has been shown).
struct Gathered {
  std::unique_ptr<table::Table> lines, totals;
  // Credit less debit of each third party's lines (by its 10 characters):
  // as many as the parties, whatever the number of lines.
  std::map<std::string, Amount> posted;
};
Gathered gather_withholding(const Tax& t, const ledgers::Periods& p, table::Table& chart);

// ---- a certificate ----------------------------------------------------------------------
struct Party {
  std::string name, identification;
  std::string kind;  // HTCLASES: "I" NIT, "N" identity card, "C" internal code
};
struct CertificateRow {
  std::string concept_name, rate;  // the rate text as posted ("03.50")
  Amount base, withheld;
};
struct Certificate {
  std::string heading, year_line, date_text;  // date_text: FECHALETRA's long text
  Party agent, party;
  std::string address, domicile;  // the agent's
  std::vector<CertificateRow> rows;
  Amount posted;  // credit less debit of the party's lines
  Amount computed() const;
};

// The third party's rows of the gathered tables, in key order, and its
// posted total.
void certificate_rows(Gathered& g, const std::string& third, Certificate& c);

// The identification a certificate prints: a NIT (kind "I") with its check
// digit after a hyphen, computed from its digits and printed once; any
// other identification as it stands.
std::string DIGICERTI(std::string_view identification, std::string_view kind);
std::string DIGICERT4(std::string_view identification, std::string_view kind);

// The books' year, four digits.
std::string tax_year();

// The agent's name, NIT, address and domicile from the company table
// (opened shared); false when it was refused or lacks the company.
bool agent_data(Certificate& c);
// The third party `number` of HTER: its name, kind and identification
// (HTIDENTI for an internal code, "C", its number otherwise); false when
// it is not on file.
bool find_party(const std::string& number, Party& p);

// ---- the layouts ------------------------------------------------------------------------
struct Placed {
  int row, col;
  std::string text;  // CP850, printer codes included
};
using Page = std::vector<Placed>;

// The printer codes a layout writes: condensed, expanded, double strike on
// and off, and the heading's rule.
struct Codes {
  std::string condensed, expanded, bold_on, bold_off, rule;
};
Codes printer_codes();  // the printer's
Codes screen_codes();   // single blanks
Codes graphic_codes();  // condensed off, expanded, no double strike

// The income tax and ICA certificate on the printer or the screen.
Page certificate_page(const Certificate& c, const Codes& k, TaxKind kind);
// The same for the text-printing program, 80 columns.
Page certificate_page80(const Certificate& c, const Codes& k, TaxKind kind);
// The VAT certificate: two copies, the second 33 rows lower; `city` where
// the value was paid in.
Page vat_certificate_page(const Certificate& c, const Codes& k, const std::string& city);

// Writes `page` through the text page to the destination in force (the
// printer, or ARCH): rows in order, each row's texts left to right, the
// page ejected. False when the output was refused (the sink said why).
bool write_page(const Page& page);

}  // namespace vek::thirdparty

namespace vek {

void V96RET2();
void V96RET3();
void V96RET4();
// The certificates of the chosen third party to the destination in force.
void RTEIMP2();
void RTEIMP3();
void RTEIMP4();
// V96RET3's "Desea Salir": true to leave.
bool TERMINA3();

}  // namespace vek
