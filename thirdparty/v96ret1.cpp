// The withholding auxiliary by code: the balance of auxiliaries over the
// withholding accounts, whose workbook adds each line's base and rate and
// the check of the value withheld.
#include <memory>
#include <string>

#include "entry/withholding.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "thirdparty/withholding_auxiliary.h"

namespace vek {
namespace thirdparty {
namespace {

using table::Table;

reports::Layout sheet_columns() {
  const std::string digs = st().DIGM;
  const auto amount = [&digs](const char* key, const char* caption) {
    return reports::Column{.key = key, .width = 15, .caption = caption, .picture = digs, .align = reports::Align::Right};
  };
  reports::Layout cols = ledgers::BalanceSheet::columns(false);
  // Base and rate stand between the cost centre and the debits; the
  // difference and its mark after the record number.
  const auto debits = cols.begin() + 6;
  cols.insert(debits, {amount("BASE", "    BASE   "), {.key = "PORC", .width = 5, .caption = "PORC", .picture = "99.99"}});
  cols.push_back(amount("DIFERENCIA", ""));
  cols.push_back({.key = "ERROR", .width = 15});
  return cols;
}

class WithholdingSheet : public ledgers::BalanceSheet {
 public:
  explicit WithholdingSheet(const ledgers::AuxiliaryRun& r) : BalanceSheet(r, sheet_columns()) {}

 protected:
  void line_cells(reports::Row& row, const Table& l) override {
    const std::string text = l.c("HORTEP");
    const Amount debit = l.n("HODEBIT"), credit = l.n("HOCREDI");
    if (entry::left_out(text)) {
      row.set("PORC", Amount());
      return;
    }
    // A reversal (a debit) takes its base back.
    const Amount base = debit > credit ? -l.n("HORTE") : l.n("HORTE");
    bases_ += base;
    row.set("BASE", base);
    const std::optional<Amount> rate = entry::posted_rate(text);
    row.set("PORC", rate.value_or(Amount()));
    if (!rate || credit <= debit) return;
    const std::string code = l.c("HOCODIGO");
    const Amount expected = entry::expected_withholding(l.n("HORTE"), *rate, entry::rate_base(code));
    if (expected == credit) return;
    row.set("DIFERENCIA", expected - credit);
    row.set("ERROR", std::string(" E R R O R "));
  }
  void group_total_cells(reports::Row& row) override {
    row.set("BASE", bases_);
    bases_ = Amount();
  }

 private:
  Amount bases_;  // the group's bases of the lines that show one
};

}  // namespace

std::unique_ptr<ledgers::AuxiliaryOutput> REPRTEDEXCEL(const ledgers::AuxiliaryRun& run) {
  return std::make_unique<WithholdingSheet>(run);
}

}  // namespace thirdparty

void V96RET1() {
  ledgers::ByCode how;
  how.title = "AUXILIAR RETENCION EN LA FUENTE";
  how.heading = "       AUXILIAR RETENCION EN LA FUENTE       ";
  how.first = "236501  ";
  how.last = "23679999";
  how.printer_prompt = false;
  how.sheet = thirdparty::REPRTEDEXCEL;
  ledgers::balance_by_code(how);
}

namespace {
const RoutineRegistrar reg("V96RET1", V96RET1);
}  // namespace

}  // namespace vek
