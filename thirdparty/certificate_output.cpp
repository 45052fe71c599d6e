// What the certificates' screens share: the agent's and the third party's
// data, and a composed page written through the text page.
#include <algorithm>
#include <string>

#include "catalog/company.h"
#include "ledgers/auxiliary.h"
#include "reports/report.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/state.h"
#include "thirdparty/certificate.h"

namespace vek::thirdparty {

// Fills a certificate's agent and party fields from the EMPR and HTER tables, and writes a
// composed page, texts placed by row and column, through a text sink. EMPR is opened here on
// demand, but HTER must already be open or the party lookup answers false. The writer takes its
// file name and title from the shared state, so NOMARC and DETA must be set first.
std::string tax_year() { return century_of(st().AANO) + year_text(st().AANO); }

// On false the certificate is left untouched; on success EMPR stays open for the caller to close.
bool agent_data(Certificate& c) {
  const State& s = st();
  table::Table* companies = db().find("EMPR");
  try {
    if (!companies && !db().use("EMPR", resolve(s.HMEMPR2), table::OpenMode::Shared, {resolve(s.HMEMPR + ".NTX")}))
      return false;
  } catch (const table::TableError&) {
    return false;  // missing or damaged: refused as a lock is
  }
  // Fetched again because the first lookup was null if the table has only now been opened.
  companies = db().find("EMPR");
  if (!catalog::find_company(*companies, s.CODEMP)) return false;
  const catalog::CompanyData d = catalog::company_data(*companies);
  c.agent.name = trim(d.name);
  c.agent.identification = trim(d.nit);
  c.agent.kind.assign(1, 'I');
  c.address = trim(d.address);
  c.domicile = trim(d.domicile);
  return true;
}

bool find_party(const std::string& number, Party& p) {
  table::Table* thirds = db().find("HTER");
  if (!thirds || !thirds->seek_exact(padl(trim(number), 10))) return false;
  p.name = trim(thirds->c("HTNOMBRE"));
  p.kind = thirds->c("HTCLASES");
  p.identification = p.kind == "C" ? trim(thirds->c("HTIDENTI")) : trim(thirds->c("HTCODIGO"));
  return true;
}

bool write_page(const Page& page) {
  State& s = st();
  auto out = reports::make_sink(reports::Destination::Text,
                                {.name = s.NOMARC, .title = s.DETA, .heading = [](int) { st().CL = 0; }, .last_line = 99});
  if (!out->open()) return false;
  Page sorted = page;
  // The grouping below needs equal rows side by side; texts sharing a row and column keep their
  // composed order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Placed& a, const Placed& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  ledgers::say_line(*out, {});  // the page begins
  for (size_t i = 0; i < sorted.size();) {
    ledgers::Texts texts;
    const int row = sorted[i].row;
    for (; i < sorted.size() && sorted[i].row == row; ++i) texts.push_back({sorted[i].col, sorted[i].text});
    // Texts on rows 5, 5 and 8 make two calls, with CL at 5 and then 8.
    s.CL = row;
    ledgers::say_line(*out, texts, true);
  }
  out->eject();
  return out->close();
}

}  // namespace vek::thirdparty
