// The statements as spreadsheets ("Excell"): one writer, a descriptor per
// statement. Every row the text would show (the statement's own row
// printer recognises the levels) becomes one sheet row, on the report
// pipeline's sheet sink.
//
//   row 1-4   company, title, "Reporte: " + date, the month line (bold, in
//             the title column)
//   row 6     captions (bold): "CODIGO", [the third party's number, "DV",]
//             "NOMBRE DE LA CUENTA", the amounts', [address, phone]
//   row 8..   code digits (text), [number (text), check digit,] name, the
//             amounts as numbers: one amount in its level's column, or
//             previous balance, debits, credits and new balance at every
//             level; class, group and account titles bold, the lower
//             titles as the text emphasises them
//   last row  a bottom border under the amounts; for the whole statement
//             the totals: labels in the name column, values in the last
//             amount column and the check figure one to its right (the
//             trial balances' check row in their four columns)
//
// The memorandum classes 8 and 9 reach the sheet only when they were asked
// (then the table is in class order and both groups come, as on paper).
// The workbook is "\VEKTORA\VEKTXT\" + the statement's file + ".XLSX"; the
// path written is told, no program is started.
#pragma once
#include <array>

#include "statements/printers.h"

namespace vek::statements {

enum class SheetTotals {
  None,
  // TOTAL DEBITOS (account titles of classes 1, 5, 6, 7), TOTAL CREDITOS
  // (2, 3, 4), `label` with the balance rule's result and check figure.
  DebitsCredits,
  // TOTAL DEBITOS assets, TOTAL CREDITOS liabilities and equity, RESULTADO
  // their difference (liabilities and equity added when they are negative).
  AssetsLiabilities,
  // CUADRE: previous balances, debits, credits and new balances of the
  // debit classes with the credit classes' netted against them, so that it
  // is 0 for balanced books under every sign convention.
  TrialBalance,
};

struct SheetSpec {
  const char* file = nullptr;  // the workbook's name; nullptr: the report file's (NOMARC)
  int title_column = 2;
  const char* number_caption = nullptr;  // the third party's number column; none when nullptr
  bool check_digit = false;  // "DV": the NIT's check digit after the number
  bool contact = false;      // the third party's address and phone with the exogenous data
  int name_width = 40;
  int amount_width = 15;
  // One amount a row: the amount column (1 the first) by Level (1..6,
  // third parties at 6). All zero: the four amounts of movement.
  std::array<int, 7> by_level{};
  int amounts = 4;            // amount columns
  const char* balance_caption = "S A L D O S";  // the last amount column's, with movement
  const char* picture = "9999,999,999,999.99";  // the amounts' number format follows it
  SheetTotals totals = SheetTotals::None;
  const char* result_label = "CUADRE";  // DebitsCredits' third row
  bool round_totals = false;  // the totals rounded to cents
  bool right_labels = false;  // the totals' labels right-aligned in the name column
  // A row of no known shape: the code's first 11 characters and this name.
  const char* wrong_code = nullptr;
};

class StatementSheet : public TableOutput {
 public:
  StatementSheet(const LevelPrinter& printer, SheetSpec spec) : printer_(printer), spec_(spec) {}
  void print(const Module& m, const Choice& c, const std::function<bool(Row&)>& next) const override;

 private:
  const LevelPrinter& printer_;
  SheetSpec spec_;
};

// The balance by sub-accounts month by month ("Comparativo"): code and
// name, the opening balance, each month's debits less credits up to the
// period (in period 13 the twelve months and "CIERRE"), and the new
// balance; class, group and account titles bold; no totals. The caption
// row is centred across the selection and ruled below. The workbook
// is `file` + ".XLSX" like the statement's own sheet.
class ComparativeSheet : public TableOutput {
 public:
  ComparativeSheet(const LevelPrinter& printer, const char* file) : printer_(printer), file_(file) {}
  void print(const Module& m, const Choice& c, const std::function<bool(Row&)>& next) const override;

 private:
  const LevelPrinter& printer_;
  const char* file_;
};

}  // namespace vek::statements
