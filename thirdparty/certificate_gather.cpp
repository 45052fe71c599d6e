// The certificates' gatherer: the tax's lines of the months into VEKBFTEO,
// keyed by concept, rate and third party, and their totals into VEKBFTEM.
// Both are work tables of this workstation's folder, rebuilt by every run
// and held exclusively while it lasts.
#include <map>
#include <string>

#include "ledgers/gather.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/nit.h"
#include "shell/paths.h"
#include "thirdparty/certificate.h"

namespace vek::thirdparty {
namespace {

using table::FieldSpec;
using table::Table;

bool begins(std::string_view code, std::string_view prefix) { return code.substr(0, prefix.size()) == prefix; }

const std::vector<FieldSpec> kLineFields = {
    {"HOCODIGO", 'C', 21}, {"HOCTO", 'C', 4},     {"HOC1", 'C', 1},        {"HOC2", 'C', 4},
    {"HOC3", 'C', 5},      {"HORTE", 'N', 15, 2}, {"HODEBIT", 'N', 15, 2}, {"HOCREDI", 'N', 15, 2},
    {"HOCONTRO", 'N', 15, 2}, {"HOC4", 'C', 35},  {"HORTEP", 'C', 5},      {"HOFECHA", 'D', 8},
    {"HOCOMPR", 'C', 4},   {"HOSEGCTO", 'C', 1}};
const std::vector<FieldSpec> kTotalFields = {
    {"HMCODIGO", 'C', 21}, {"HMDETALL", 'C', 35},  {"HMCUENTA", 'C', 35},      {"HMNITCED", 'C', 12},
    {"HMVRBASE", 'N', 15}, {"HMVRPORC", 'C', 5},   {"HMVRFTES", 'N', 15, 2}};

// The index that finds a party's rows: the third party part of the key first.
const char* const kTotalsByParty = "SUBS(HMCODIGO,12,10)+HMCODIGO";

// A line's base as it counts: taken back by a line whose debit passes its credit.
Amount signed_base(const Table& m) {
  const Amount base = m.n("HORTE");
  return m.n("HODEBIT") > m.n("HOCREDI") ? -base : base;
}

struct Total {
  std::string rate;
  Amount base;
};

}  // namespace

bool Tax::covers(std::string_view code) const {
  switch (kind) {
    case TaxKind::Income:
      if (begins(code, "2436")) return code.substr(0, 6) >= "243600" && code.substr(0, 6) <= "243624";
      return begins(code, "2365") || begins(code, "2445");
    case TaxKind::Vat:
      return begins(code, "2367") || begins(code, "2447") || begins(code, "243625");
    case TaxKind::Ica:
      return begins(code, "2368") || begins(code, "2448") || begins(code, "243627");
  }
  return false;
}

std::vector<std::string> Tax::prefixes() const {
  switch (kind) {
    case TaxKind::Income: return {"2365", "2445", "2436"};
    case TaxKind::Vat: return {"2367", "2447", "243625"};
    case TaxKind::Ica: return {"2368", "2448", "243627"};
  }
  return {};
}

std::string Tax::concept_of(std::string_view code) const {
  if (kind == TaxKind::Income) return std::string(code.substr(0, 6));
  return std::string(code.substr(0, 4)) + "01";
}

Tax tax(TaxKind kind) { return {kind, kind == TaxKind::Ica ? entry::RateBase::PerMille : entry::RateBase::Percent}; }

std::string certificate_key(const Tax& t, std::string_view code, std::string_view rate_text) {
  return padr(t.concept_of(code), 6) + padr(std::string(rate_text), 5) + padr(std::string(code.substr(10, 10)), 10);
}

Gathered gather_withholding(const Tax& t, const ledgers::Periods& p, Table& chart) {
  Gathered g;
  g.lines = ledgers::work_table("VEKBFTEO", kLineFields);
  g.totals = g.lines ? ledgers::work_table("VEKBFTEM", kTotalFields) : nullptr;
  if (!g.totals) {
    BLOQUEO();  // another run of this workstation holds them
    return {};
  }
  Table& lines = *g.lines;
  std::map<std::string, Total> totals;  // by key: the order of the index
  const auto add_line = [&](const Table& month) {
    const std::string rate = month.c("HORTEP");
    if (entry::left_out(rate)) return;  // never certified
    const std::string key = certificate_key(t, month.c("HOCODIGO"), rate);
    const Amount base = signed_base(month);
    const std::optional<Amount> r = entry::posted_rate(rate);
    if (!lines.append_blank()) throw table::TableError(lines.path(), "registro no agregado");
    lines.put("HOCODIGO", key);
    for (const char* f : {"HOCTO", "HOC1", "HOC2", "HOC3", "HOC4", "HORTEP", "HOCOMPR", "HOSEGCTO"}) lines.put(f, month.c(f));
    for (const char* f : {"HORTE", "HODEBIT", "HOCREDI"}) lines.put(f, month.n(f));
    lines.put("HOFECHA", month.d("HOFECHA"));
    lines.put("HOCONTRO", r ? entry::withheld_value(base, *r, t.per) : Amount());
    Total& total = totals[key];
    total.rate = rate;
    total.base += base.round(0);  // each addition in whole pesos
    g.posted[key.substr(11, 10)] += month.n("HOCREDI") - month.n("HODEBIT");
  };
  // One pass a prefix: the engine answers a field filter from the record's
  // bytes, without building the records it passes over.
  const bool read = ledgers::visit_months(p, "", "", [&](int, Table& month) {
    month.set_order(0);
    for (const std::string& prefix : t.prefixes()) {
      month.set_field_filter(table::FieldFilter::begins("HOCODIGO", prefix));
      for (month.go_top(); !month.eof(); month.skip()) {
        if (t.covers(month.c("HOCODIGO"))) add_line(month);
      }
    }
    return true;
  });
  if (!read) return {};
  lines.commit();

  // The concepts' names: the tax's sub-account titles of the chart, copied
  // to TCRUCE ("236540*" gives its name to every key beginning 236540).
  const auto sub_title = [&t](const Table& r) {
    const std::string code = r.c("HMCODIGO");
    return code.size() > 7 && code[6] == '*' && code[7] == ' ' && t.covers(code);
  };
  try {
    chart.copy_to(work_path("TCRUCE.DBF"), {.fields = {"HMCODIGO", "HMCUENTA"}, .cond = sub_title});
  } catch (const table::TableError&) {
    BLOQUEO();
    return {};
  }
  auto titles = Table::open(work_path("TCRUCE.DBF"), table::OpenMode::Exclusive);
  if (!titles) {
    BLOQUEO();
    return {};
  }
  titles->index_on("HMCODIGO", work_path("TCRUCE.NTX"));

  Table* thirds = db().find("HTER");
  Table& out = *g.totals;
  for (const auto& [key, total] : totals) {
    const std::string third = key.substr(11, 10);
    if (!out.append_blank()) throw table::TableError(out.path(), "registro no agregado");
    out.put("HMCODIGO", key);
    out.put("HMDETALL", titles->seek_exact(key.substr(0, 6) + "*") ? trim(titles->c("HMCUENTA")) : std::string());
    if (thirds && thirds->seek_exact(third)) {
      out.put("HMCUENTA", trim(thirds->c("HTNOMBRE")));
      out.put("HMNITCED", trim(thirds->c("HTIDENTI")));
    } else {
      out.put("HMCUENTA", std::string(1, '\xFF') + "Tercero no existe");
    }
    out.put("HMVRPORC", total.rate);
    out.put("HMVRBASE", total.base);
    const std::optional<Amount> r = entry::posted_rate(total.rate);
    out.put("HMVRFTES", r ? entry::withheld_value(total.base, *r, t.per) : Amount());
  }
  out.commit();
  out.index_on(kTotalsByParty, work_path("VEKBFTEM.NTX"));
  return g;
}

Amount Certificate::computed() const {
  Amount sum;
  for (const CertificateRow& r : rows) sum += r.withheld;
  return sum;
}

void certificate_rows(Gathered& g, const std::string& third, Certificate& c) {
  const std::string party = padl(trim(third), 10);
  c.rows.clear();
  c.posted = Amount();
  Table& totals = *g.totals;
  for (bool at = totals.seek(party); at && !totals.eof() && totals.c("HMCODIGO").substr(11, 10) == party; totals.skip())
    c.rows.push_back({totals.c("HMDETALL"), totals.c("HMVRPORC"), totals.n("HMVRBASE"), totals.n("HMVRFTES")});
  if (const auto p = g.posted.find(party); p != g.posted.end()) c.posted = p->second;
}

std::string DIGICERTI(std::string_view identification, std::string_view kind) {
  std::string id = trim(std::string(identification));
  if (kind != "I" || id.empty()) return id;
  // A NIT typed with its digit already ("890903938-8") keeps only its number.
  if (const size_t hyphen = id.find('-'); hyphen != std::string::npos) id = trim(id.substr(0, hyphen));
  return id + "-" + nit_check_digit(id);
}

std::string DIGICERT4(std::string_view identification, std::string_view kind) { return DIGICERTI(identification, kind); }

}  // namespace vek::thirdparty
