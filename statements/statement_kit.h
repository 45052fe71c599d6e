// The balance sheets as documents on the printing kit's grid (platform/pdf,
// through the report pipeline's PDF sink): saved as a PDF file, previewed
// as text, or handed to a printer the user picks.
//
//   row 1     date (col 2), company (centred on 39), "Pág:   1" (col 71), 12 points
//   row 2, 3  "NIT " + the company's NIT, the report title, centred on 39
//   row 4.25  a rule; row 5 the captions; row 6.5 a heavier rule
//   row 7..58 one work row a row: class amounts end on column 78, groups
//             on 65, accounts and lower levels on 52
//   end       for the whole statement ACTIVO, PASIVO Y PATRIMONIO and
//             RESULTADO DEL EJERCICIO with its check figure; a closing rule
//
// The device is the one chosen (NDEVICE): 1 the printer of the printer
// choice ("Cancelar" prints nothing), 2 the preview, 3 the file
// "\VEKTORA\VEKPDF\" + stem + NFILE + ".pdf", whose real path the alert
// "Documento grabado" shows; 4, the spreadsheet, when the statement has
// none, says so and previews. A document that cannot be made says why.
#pragma once
#include "statements/printers.h"

namespace vek::statements {

struct KitStyle {
  const char* stem;       // "Balactas": the PDF file's name before NFILE
  int nfile;              // NFILE at every run
  const char* doc_title;  // the document's title: "Balance General"
  // By row shape (third parties down to their posting rows): every title's
  // name at column 15, a hidden third party's row left empty. Otherwise
  // titles by a change of code, the class name at column 7, the others'
  // names after their code.
  bool by_shape = false;
  bool closing_rule = false;  // a rule under the last row (2-81)
  int total = 64, cuadre = 77;  // the totals' amounts end on these columns
  bool bold_totals = false;
};

class KitOutput : public TableOutput {
 public:
  KitOutput(const LevelPrinter& printer, KitStyle style) : printer_(printer), style_(style) {}
  void print(const Module& m, const Choice& c, const std::function<bool(Row&)>& next) const override;

 private:
  const LevelPrinter& printer_;
  KitStyle style_;
};

}  // namespace vek::statements
