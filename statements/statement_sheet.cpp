#include "statements/statement_sheet.h"

#include "reports/report.h"
#include "reports/sinks.h"
#include "shell/state.h"
#include "statements/statement_frame.h"
#include "statements/modules.h"

namespace vek::statements {
namespace {

// What the row printer sees while the sheet is written: no page, the
// sums and codes it keeps.
class SheetPage : public Page {
 public:
  explicit SheetPage(bool total) : total_(total) {}
  void print(const Line&) override {}
  Sums& sums() override { return sums_; }
  bool total() const override { return total_; }
  bool zero_rows() const override { return st().CERO == "S"; }
  std::array<std::string, 6>& last_codes() override { return last_; }

 private:
  bool total_;
  Sums sums_;
  std::array<std::string, 6> last_;
};

reports::Layout columns(bool third_parties) {
  const std::string digs = st().DIGS;
  reports::Layout l = {{.key = "CODIGO", .width = 10, .caption = "CODIGO"}};
  if (third_parties) l.push_back({.key = "TERCERO", .width = 10, .caption = "TERCERO"});
  l.push_back({.key = "NOMBRE", .width = 40, .caption = "NOMBRE DE LA CUENTA"});
  for (const auto& [key, caption] : {std::pair{"ANTERIOR", "SALDO ANTERIOR"}, {"DEBITOS", "D E B I T O S"},
                                     {"CREDITOS", "C R E D I T O S"}, {"SALDOS", "S A L D O S"}})
    l.push_back({.key = key, .width = 15, .caption = caption, .picture = digs, .align = reports::Align::Right});
  return l;
}

reports::Row amounts(const Amounts& a) {
  return {{"ANTERIOR", a.previous}, {"DEBITOS", a.debits}, {"CREDITOS", a.credits}, {"SALDOS", a.balance}};
}

}  // namespace

void TrialBalanceSheet::print(const Module&, const Choice& c, const std::function<bool(Row&)>& next) const {
  const State& s = st();
  const reports::Layout layout = columns(third_parties_);
  const reports::Report report{
      .name = s.NOMARC,
      .title = trim(s.DETA),
      .columns = layout,
      .titles = {s.NOMEMP, trim(s.DETA), "Reporte: " + s.FECHA.dmy(), s.DETA1}};
  const std::unique_ptr<reports::Sink> out = reports::make_sink(reports::Destination::Sheet, report);
  if (!out->open()) return;
  SheetPage page(c.total());
  Sums sums;  // the account titles', whatever level the text sums
  for (Row r; next(r);) {
    if (class_digit(r.code) >= '8') continue;
    const std::optional<Level> level = printer_.shown_level(r, page);
    if (!level) continue;
    reports::Row row = amounts(r.a);
    if (*level == Level::ThirdParty && third_parties_) {
      row.set("CODIGO", r.code.substr(0, at(r.code, 7) == '*' ? 6 : 8));
      row.set("TERCERO", r.code.size() >= 20 ? r.code.substr(10, 10) : "");
    } else {
      row.set("CODIGO", printer_.code_text(r, *level));
    }
    row.set("NOMBRE", rtrim(r.name));
    const bool title = *level >= Level::Class && *level <= Level::Auxiliary;
    out->line(layout, row, {.bold = title && (*level <= Level::Account || printer_.emphasised(*level, r))});
    if (*level == Level::Account) sums.add(r);
  }
  out->rule(reports::Layout(layout.end() - 4, layout.end()));  // under the amounts
  if (c.total()) {
    // Debit classes less credit classes; or the two added, when the credit
    // classes carry their negative sign.
    Amount previous, balance, debits, credits;
    for (int k = 1; k <= 7; ++k) {
      const Amounts& a = sums.cls[static_cast<size_t>(k)];
      const bool credit = k >= 2 && k <= 4;
      previous += credit && !credit_added_ ? -a.previous : a.previous;
      balance += credit && !credit_added_ ? -a.balance : a.balance;
      debits += a.debits;
      credits += a.credits;
    }
    reports::Row row = amounts({previous, debits, credits, balance});
    row.set("NOMBRE", "CUADRE");
    out->line(layout, row, {.bold = true});
  }
  if (out->close()) reports::tell_written(L("Hoja de cálculo grabada en:"), out->written());
}

}  // namespace vek::statements
