// The trial balances as a spreadsheet ("Excell"): the rows of the level
// chosen, as the text shows them, one sheet row each, on the report
// pipeline's sheet sink.
//
//   row 1-4   company, title, "Reporte: " + date, the month line (bold, column 2)
//   row 6     captions (bold)
//   row 8..   code, [third party,] name, previous balance, debits, credits,
//             balance: numbers "#,##0.00", bold for class, group and account
//             titles and for the lower titles the text emphasises
//   last row  a bottom border under the amounts; for the whole statement a
//             "CUADRE" row from the sums of the account titles
//
// Only the classes below 8 reach the sheet: the memorandum classes are
// passed over, so with memorandum accounts asked (the table in class order)
// the result classes that follow them still come.
#pragma once
#include "statements/printers.h"

namespace vek::statements {

class TrialBalanceSheet : public TableOutput {
 public:
  // `third_parties`: a third-party column after the code. `credit_added`:
  // the check row adds the credit classes' balances (zero when they carry
  // a negative sign) instead of taking them away.
  TrialBalanceSheet(const LevelPrinter& printer, bool third_parties, bool credit_added)
      : printer_(printer), third_parties_(third_parties), credit_added_(credit_added) {}
  void print(const Module& m, const Choice& c, const std::function<bool(Row&)>& next) const override;

 private:
  const LevelPrinter& printer_;
  bool third_parties_, credit_added_;
};

}  // namespace vek::statements
