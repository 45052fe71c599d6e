/*
 * Turns a statement's work rows into a spreadsheet, through the report pipeline's sheet sink. Both
 * writers build a column layout, open the sink and then pull rows from `next` until it returns
 * false; the statement's own row printer decides which rows show and at what level. Cells reach
 * their columns by key, so the keys set on a row must be ones the layout holds. One writer fills
 * its columns from a descriptor and can add closing totals; the other carries an opening balance
 * month by month to a new balance. The report answers and headings come from the shared state,
 * which must be set before a run.
 */
#include "statements/statement_sheet.h"

#include <algorithm>

#include "reports/report.h"
#include "reports/sinks.h"
#include "shell/areas.h"
#include "shell/state.h"
#include "statements/modules.h"
#include "statements/statement_frame.h"

namespace vek::statements {
namespace {

// What the row printer sees while the sheet is written: no page, the
// sums and codes it keeps.
class SheetPage : public Page {
 public:
  // One page object serves the whole run, because the row printer compares codes and keeps sums
  // from row to row; a fresh one per row would lose them.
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

// The key that ties an amount cell to its column: "A1" is the first amount. The comparative starts
// at "A0", its opening balance.
std::string amount_key(int k) { return "A" + std::to_string(k); }

// A descriptor that gives no level a column of its own asks for the four amounts on every row.
bool movement(const SheetSpec& spec) {
  for (int c : spec.by_level)
    if (c != 0) return false;
  return true;
}

// With four amounts and no contact data the amount columns are A1 to A5, the last without a
// caption and filled only by a check figure.
reports::Layout columns(const SheetSpec& spec) {
  reports::Layout l = {{.key = "CODIGO", .width = 10, .caption = "CODIGO"}};
  if (spec.number_caption) l.push_back({.key = "NUMERO", .width = 10, .caption = spec.number_caption});
  if (spec.check_digit) l.push_back({.key = "DV", .width = 3, .caption = "DV"});
  l.push_back({.key = "NOMBRE", .width = spec.name_width, .caption = "NOMBRE DE LA CUENTA"});
  static const char* const kMovement[] = {"SALDO ANTERIOR", "D E B I T O S", "C R E D I T O S"};
  for (int k = 1; k <= spec.amounts; ++k) {
    std::string caption;
    if (movement(spec))
      caption = k < 4 ? kMovement[k - 1] : spec.balance_caption;
    else
      caption = k == 1 ? "P A R C I A L E S" : k == spec.amounts ? "S A L D O S" : "";
    l.push_back({.key = amount_key(k), .width = spec.amount_width, .caption = caption, .picture = spec.picture,
                 .align = reports::Align::Right});
  }
  // The totals' check figure goes one right of the last amount, in the
  // address column when there is one.
  if (!spec.contact)
    l.push_back({.key = amount_key(spec.amounts + 1), .width = spec.amount_width, .picture = spec.picture,
                 .align = reports::Align::Right});
  // These two columns exist whenever the descriptor asks for them, even if the answers leave their
  // cells empty.
  if (spec.contact) {
    l.push_back({.key = "DIRECCION", .width = 40});
    l.push_back({.key = "TELEFONO", .width = 15});
  }
  return l;
}

// The third party's address and phone, empty when it is not in the table.
std::pair<std::string, std::string> contact_of(const std::string& code) {
  // The number is taken from characters 11 to 20 of the code, so a shorter code gives two empty
  // texts. The lookup changes the order and the current record of HTER.
  table::Table* ter = db().find("HTER");
  if (!ter || code.size() < 20) return {};
  ter->set_order(1);
  if (!ter->seek_exact(code.substr(10, 10))) return {};
  return {trim(ter->c("HTDIRECC")), trim(ter->c("HTTELEFO"))};
}

struct Totals {
  Amounts debit, credit;  // account titles of classes 1, 5, 6, 7 and of 2, 3, 4
};

// Classes 8 and 9 stay out of both sides even when memorandum rows are printed.
Totals totals_of(const Sums& s) {
  auto add = [](Amounts& to, const Amounts& a) {
    to.previous += a.previous;
    to.debits += a.debits;
    to.credits += a.credits;
    to.balance += a.balance;
  };
  Totals t;
  for (int k = 1; k <= 7; ++k) add(k >= 2 && k <= 4 ? t.credit : t.debit, s.cls[static_cast<size_t>(k)]);
  return t;
}

}  // namespace

void StatementSheet::print(const Module&, const Choice& c, const std::function<bool(Row&)>& next) const {
  const State& s = st();
  const reports::Layout layout = columns(spec_);
  const reports::Report report{
      .name = spec_.file ? spec_.file : s.NOMARC,
      .title = trim(s.DETA),
      .columns = layout,
      .titles = {s.NOMEMP, trim(s.DETA), "Reporte: " + s.FECHA.dmy(), s.DETA1},
      .title_column = spec_.title_column};
  const std::unique_ptr<reports::Sink> out = reports::make_sink(reports::Destination::Sheet, report);
  if (!out->open()) return;
  const bool memorandum = s.ORDE == "S";
  const bool moves = movement(spec_);
  SheetPage page(c.total());
  Sums sums;  // the account titles', whatever level the text sums
  for (Row r; next(r);) {
    // Dropped before the row printer sees them, so memorandum rows leave no trace in the codes and
    // sums it keeps.
    if (class_digit(r.code) >= '8' && !memorandum) continue;
    const std::optional<Level> level = printer_.shown_level(r, page);
    if (!level) continue;
    reports::Row row;
    if (moves) {
      const Amount v[4] = {r.a.previous, r.a.debits, r.a.credits, r.a.balance};
      for (int k = 0; k < 4; ++k) row.set(amount_key(k + 1), v[k]);
    } else {
      // A row of unknown shape borrows the third parties' column. Each level that can come needs
      // an entry of 1 or more in `by_level`: 0 would give "A0", a key this layout does not have.
      const int i = *level == Level::Other ? static_cast<int>(Level::ThirdParty) : static_cast<int>(*level);
      row.set(amount_key(spec_.by_level[static_cast<size_t>(i)]), r.a.balance);
    }
    const bool posting = *level == Level::ThirdParty && spec_.number_caption;
    if (*level == Level::Other && spec_.wrong_code) {
      row.set("CODIGO", r.code.substr(0, 11));
      row.set("NOMBRE", L(spec_.wrong_code));
    } else if (posting) {
      // The code loses its filler: "110505**" followed by a number gives "110505", while a code
      // without the star keeps eight characters. The number needs a code of at least 20
      // characters, otherwise its cell is empty.
      row.set("CODIGO", r.code.substr(0, at(r.code, 7) == '*' ? 6 : 8));
      row.set("NUMERO", r.code.size() >= 20 ? r.code.substr(10, 10) : "");
      if (spec_.check_digit) row.set("DV", std::string(1, DIGITO(r.code)));
      // Looked up only when the exogenous data was answered Si.
      if (spec_.contact && s.MEDIOS == 2) {
        const auto [address, phone] = contact_of(r.code);
        row.set("DIRECCION", address);
        row.set("TELEFONO", phone);
      }
      row.set("NOMBRE", rtrim(r.name));
    } else {
      row.set("CODIGO", printer_.code_text(r, *level));
      row.set("NOMBRE", rtrim(r.name));
    }
    const bool title = *level >= Level::Class && *level <= Level::Auxiliary;
    out->line(layout, row, {.bold = title && (*level <= Level::Account || printer_.emphasised(*level, r))});
    // Only account titles are added. The same 100 may stand in class 1, group 11 and account 1105,
    // and adding all three rows would count 300.
    if (*level == Level::Account) sums.add(r);
  }
  reports::Layout amounts;
  for (int k = 1; k <= spec_.amounts; ++k) amounts.push_back({.key = amount_key(k)});
  out->rule(amounts);
  if (c.total() && spec_.totals != SheetTotals::None) {
    const Totals t = totals_of(sums);
    const std::string last = amount_key(spec_.amounts);
    const std::string right = spec_.contact ? "DIRECCION" : amount_key(spec_.amounts + 1);
    // The totals' own layout: the check figure's cell takes the amounts'
    // format whatever column it is in, and the labels their alignment.
    reports::Layout totals = layout;
    for (reports::Column& col : totals) {
      if (col.key == right) col.picture = spec_.picture;
      if (col.key == "NOMBRE" && spec_.right_labels) col.align = reports::Align::Right;
    }
    // Rounds only the finished figure: 10.004 + 10.004 shows 20.01, where rounding each part first
    // would give 20.00.
    auto money = [&](const Amount& a) { return spec_.round_totals ? a.round(2) : a; };
    auto total = [&](const char* label, const Amount& value) {
      out->line(totals, {{"NOMBRE", std::string(L(label))}, {last, money(value)}}, {.bold = true});
    };
    switch (spec_.totals) {
      case SheetTotals::None: break;
      case SheetTotals::DebitsCredits: {
        // The result and the check figure are worked out from unrounded sums, and the check figure
        // shares the result's row, one column to the right.
        const Amount& debit = t.debit.balance;
        const Amount& credit = t.credit.balance;
        const Amount res = balance_result(debit, credit);
        total("TOTAL DEBITOS", debit);
        total("TOTAL CREDITOS", credit);
        out->line(totals,
                  {{"NOMBRE", std::string(spec_.result_label)},
                   {last, money(res)},
                   {right, money(balance_check(debit, credit, res))}},
                  {.bold = true});
        break;
      }
      case SheetTotals::AssetsLiabilities: {
        // Both signs of the liabilities give the same result: assets 500 with 450 give 500 - 450 =
        // 50, and with -450 give 500 + -450 = 50.
        const Amount assets = sums.cls[1].balance;
        const Amount p = sums.cls[2].balance + sums.cls[3].balance;
        total("TOTAL DEBITOS", assets);
        total("TOTAL CREDITOS", p);
        total("RESULTADO", p.negative() ? assets + p : assets - p);
        break;
      }
      case SheetTotals::TrialBalance: {
        // Credit classes carry a negative sign under conventions 0 and 1
        // (added), a positive one under 2 (taken away).
        const bool positive_credits = trim(s.NATU) == "2";
        // Balances of 100 and -100 are added to 0; under convention 2 they are 100 and 100, and
        // are subtracted to 0. Only the previous and new balances pass through here; debits and
        // credits are summed over both sides.
        auto net = [&](const Amount& d, const Amount& cr) { return positive_credits ? d - cr : d + cr; };
        const Amount v[4] = {net(t.debit.previous, t.credit.previous), t.debit.debits + t.credit.debits,
                             t.debit.credits + t.credit.credits, net(t.debit.balance, t.credit.balance)};
        reports::Row row{{"NOMBRE", std::string("CUADRE")}};
        // Fills A1 to A4, so this kind of total needs a descriptor with four amount columns.
        for (int k = 0; k < 4; ++k) row.set(amount_key(k + 1), money(v[k]));
        out->line(totals, row, {.bold = true});
        break;
      }
    }
  }
  if (out->close()) reports::tell_written(L("Hoja de cálculo grabada en:"), out->written());
}

void ComparativeSheet::print(const Module&, const Choice& c, const std::function<bool(Row&)>& next) const {
  static const char* const kMonths[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",     "JULIO",
                                        "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE", "CIERRE"};
  const State& s = st();
  // The clamp keeps the period inside the thirteen captions. MES must hold a number, since
  // `std::stoi` throws on other text.
  const int period = std::clamp(std::stoi(s.MES), 1, 13);
  const char* picture = "9999,999,999,999.99";
  reports::Layout layout = {{.key = "CODIGO", .width = 10, .caption = "CODIGO"},
                            {.key = "NOMBRE", .width = 40, .caption = "NOMBRE DE LA CUENTA"}};
  // In period 3 the keys run from A0, the opening balance, through A1 to A3 for the months, to A4
  // for the new balance.
  auto amount = [&](int k, const char* caption) {
    layout.push_back({.key = amount_key(k), .width = 17, .caption = caption, .picture = picture,
                      .align = reports::Align::Right});
  };
  amount(0, "SALDO ANTERIOR");
  for (int m = 1; m <= period; ++m) amount(m, kMonths[m - 1]);
  amount(period + 1, "NUEVO SALDO");
  const reports::Report report{
      .name = file_,
      .title = trim(s.DETA),
      .columns = layout,
      .titles = {s.NOMEMP, trim(s.DETA), "Reporte: " + s.FECHA.dmy(), s.DETA1},
      .caption_band = true};
  const std::unique_ptr<reports::Sink> out = reports::make_sink(reports::Destination::Sheet, report);
  if (!out->open()) return;
  const bool memorandum = s.ORDE == "S";
  SheetPage page(c.total());
  for (Row r; next(r);) {
    if (class_digit(r.code) >= '8' && !memorandum) continue;
    const std::optional<Level> level = printer_.shown_level(r, page);
    if (!level) continue;
    reports::Row row{{"CODIGO", printer_.code_text(r, *level)}, {"NOMBRE", rtrim(r.name)}};
    Amount balance = r.a.balance;  // the opening balance
    row.set(amount_key(0), balance);
    // The 26 values are 13 debits followed by 13 credits, so month 1 is value 0 less value 13 and
    // the closing period is value 12 less value 25. An opening 1000 with January debits of 300 and
    // credits of 100 moves 200 and carries 1200 on. A row without all 26 values leaves its month
    // cells unset and its new balance equal to the opening one.
    for (int m = 1; m <= period && r.months.size() == 26; ++m) {
      const Amount moved = r.months[static_cast<size_t>(m - 1)] - r.months[static_cast<size_t>(m + 12)];
      row.set(amount_key(m), moved);
      balance += moved;
    }
    row.set(amount_key(period + 1), balance);
    out->line(layout, row, {.bold = *level <= Level::Account});
  }
  // Skips the code and name columns, so the rule runs under the amounts only.
  out->rule(reports::Layout(layout.begin() + 2, layout.end()));
  if (out->close()) reports::tell_written(L("Hoja de cálculo grabada en:"), out->written());
}

}  // namespace vek::statements
