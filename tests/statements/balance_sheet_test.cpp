// The balance sheets on the printing kit's grid, run from their menu
// routines on the small master: the PDF file as poppler reads it back, the
// printed copy, the preview, and what the screen says.
#include <algorithm>
#include <filesystem>

#include "platform/table/table.h"
#include "statement_fixture.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;

// "Continuar", the printer-ready prompt, the title and date, the device's
// letter: I(mpresora), P(revizualizar), A(rchivo PDF), E(xcell).
std::string to(const std::string& device) { return "S{Enter}{Enter}{Enter}" + device; }

class BalanceSheet : public StatementTest {
 protected:
  std::string pdf_folder() const { return tree.root() + "/VEKTORA/VEKPDF"; }
  std::string pdf(const std::string& name) const { return pdf_folder() + "/" + name; }
  void TearDown() override {
    undo_unwritable(pdf_folder());
    StatementTest::TearDown();
  }
  // The document's text, each line's runs of blanks made one.
  std::string text_of(const std::string& file) const {
    std::string t = pdf_as_text(file, tree.root()), out;
    for (char c : t)
      if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
  }
  static void in_order(const std::string& text, const std::vector<std::string>& want) {
    size_t at = 0;
    for (const std::string& w : want) {
      const size_t found = text.find(w, at);
      EXPECT_NE(found, std::string::npos) << "missing or out of order: " << w << "\n" << text;
      if (found != std::string::npos) at = found + w.size();
    }
  }
  std::vector<std::string> files_in(const std::string& dir) const {
    std::vector<std::string> names;
    if (fs::exists(dir))
      for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

bool have_poppler() { return have_tool("pdftotext") && have_tool("pdfinfo"); }

// The balance by accounts, whole, to a PDF file: the heading, the titles in
// order with their amounts, the totals; the alert names the file where it
// really is. A second run writes the same file over the first and leaves
// nothing beside it.
TEST_F(BalanceSheet, ByAccountsToAPdfFile) {
  if (!have_poppler()) GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) not installed";
  st().NITC = "800999111-5";  // as the sign-in sets them
  st().DIGV = "5";
  run_to_wait("V96BALC", to("A") + "N" + "DS");
  EXPECT_TRUE(on_screen("Documento grabado")) << mc.dump();
  EXPECT_TRUE(on_screen("Balactas1.pdf")) << mc.dump();
  EXPECT_TRUE(on_screen("VEKPDF/")) << mc.dump();

  const std::string file = pdf("Balactas1.pdf");
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(pdf_info(file, "Title", tree.root()), "Balance General");
  EXPECT_EQ(pdf_info(file, "Pages", tree.root()), "1");
  const std::string text = text_of(file);
  in_order(text, {"15/03/2026", "EMPRESA DE PRUEBA S.A.S.", "Pág: 1", "NIT 800999111-5", "BALANCE DE CUENTAS",
                  "CODIGO N O M B R E D E L A C U E N T A P A R C I A L E S S A L D O S",
                  "1 ACTIVO 1,200.00", "11 DISPONIBLE 1,200.00", "1105 CAJA 1,200.00",
                  "15 PROPIEDADES PLANTA Y EQUIPO 0.00", "2 PASIVO 0.00", "3 PATRIMONIO -1,000.00",
                  "3105 CAPITAL SUSCRITO Y PAGADO -1,000.00", "ACTIVO 1,200.00",
                  "PASIVO Y PATRIMONIO -1,000.00", "RESULTADO DEL EJERCICIO -200.00 0.00"});
  EXPECT_EQ(text.find("800999111-5-"), std::string::npos) << text;  // the check digit once
  // No memorandum accounts were asked for.
  EXPECT_EQ(text.find("CUENTAS DE ORDEN"), std::string::npos) << text;

  // Amounts end on their level's column: classes 78, groups 65, accounts 52.
  auto right_edge = [](int col) { return (612 - 81 * 4.8) / 2 + col * 4.8; };
  int placed = 0;
  for (const PdfWord& w : pdf_words(file, tree.root())) {
    if (w.text == "1,200.00" && w.y_min < 200) {
      const bool on_a_column = std::abs(w.x_max - right_edge(78)) < 0.05 ||
                               std::abs(w.x_max - right_edge(65)) < 0.05 ||
                               std::abs(w.x_max - right_edge(52)) < 0.05;
      EXPECT_TRUE(on_a_column) << w.x_max;
      ++placed;
    }
  }
  EXPECT_EQ(placed, 3);

  run("V96BALC", to("A") + "N" + "DS{Enter}S");
  EXPECT_EQ(files_in(pdf_folder()), std::vector<std::string>{"Balactas1.pdf"});
}

// The other two documents' files, the totals only for the whole statement,
// and a third party kept with memorandum accounts.
TEST_F(BalanceSheet, FilesLevelsAndThirdParties) {
  if (!have_poppler()) GTEST_SKIP() << "pdftotext/pdfinfo (poppler-utils) not installed";
  run("V96BALS", to("A") + "N" + "ES{Enter}S");
  ASSERT_TRUE(fs::exists(pdf("Balasubc2.pdf"))) << mc.dump();
  EXPECT_EQ(pdf_info(pdf("Balasubc2.pdf"), "Title", tree.root()), "Balance Subcuentas");
  // Sub-accounts under their account; the class sums come from them.
  in_order(text_of(pdf("Balasubc2.pdf")),
           {"1105 CAJA 1,200.00", "110505 CAJA GENERAL 1,200.00", "310505 CAPITAL AUTORIZADO -1,000.00",
            "ACTIVO 1,200.00", "RESULTADO DEL EJERCICIO -200.00 0.00"});

  // A class report: its rows and the closing rule, no totals.
  run("V96BALC", to("A") + "N" + "A1{Enter}S{Enter}S");
  const std::string cls = text_of(pdf("Balactas1.pdf"));
  EXPECT_NE(cls.find("1105 CAJA 1,200.00"), std::string::npos) << cls;
  EXPECT_EQ(cls.find("PASIVO"), std::string::npos) << cls;
  EXPECT_EQ(cls.find("RESULTADO"), std::string::npos) << cls;

  // With memorandum accounts the program once pruned every posting row,
  // which here are the third parties: the balance down to third parties
  // showed titles alone. They stay, after their sub-account, and the
  // memorandum classes follow the assets and the liabilities.
  run("V96BALA", to("A") + "N" + "S" + "N" + "N" + "ES{Enter}S");
  ASSERT_TRUE(fs::exists(pdf("Balaterc1.pdf"))) << mc.dump();
  EXPECT_EQ(pdf_info(pdf("Balaterc1.pdf"), "Title", tree.root()), "Balance Terceros");
  in_order(text_of(pdf("Balaterc1.pdf")),
           {"110505 CAJA GENERAL 1,200.00", "110505*- 800123456 ZAPATA LTDA 700.00",
            "110505*- 900111222 ALVAREZ S.A. 500.00", "8 CUENTAS DE ORDEN DEUDORAS 50.00", "3 PATRIMONIO",
            "9 CUENTAS DE ORDEN ACREEDORAS -50.00", "ACTIVO 1,200.00"});
}

// "Impresora": the printer choice of the text-printing program, the
// user's own printer first; the document reaches its command as a PDF a
// reader opens. "Cancelar" prints nothing and says nothing.
TEST_F(BalanceSheet, ToThePrinterChosen) {
  run_to_wait("V96BALC", to("I") + "N" + "DS");
  EXPECT_TRUE(on_screen("Imprimir en:")) << mc.dump();
  EXPECT_TRUE(on_screen("LPT1.")) << mc.dump();
  EXPECT_TRUE(on_screen("Cancelar")) << mc.dump();
  EXPECT_FALSE(on_screen("Vista previa")) << mc.dump();

  run("V96BALC", to("I") + "N" + "DS" + "{Enter}" + "S");
  ASSERT_EQ(jobs(), 1);
  const std::string bytes = printed();
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  if (have_poppler()) {
    const std::string text = text_of(tree.root() + "/printed");
    EXPECT_NE(text.find("RESULTADO DEL EJERCICIO -200.00 0.00"), std::string::npos) << text;
  }
  // Nothing of it stays in the work folder or the PDF folder.
  EXPECT_FALSE(fs::exists(pdf_folder()) && !files_in(pdf_folder()).empty());

  run("V96BALC", to("I") + "N" + "DS" + "{Down}{Enter}" + "S");
  EXPECT_EQ(jobs(), 1);
  EXPECT_FALSE(on_screen("Documento grabado"));
}

// "Previzualizar" shows the pages as text in the viewer; leaving it goes
// back to the level menu. "Excell" makes a workbook, no document.
TEST_F(BalanceSheet, PreviewAndTheSpreadsheet) {
  run_to_wait("V96BALC", to("P") + "N" + "DS");
  EXPECT_TRUE(on_screen("BALANCE DE CUENTAS")) << mc.dump();
  EXPECT_TRUE(on_screen("1105")) << mc.dump();
  EXPECT_TRUE(on_screen("CAJA")) << mc.dump();
  run_to_wait("V96BALC", to("P") + "N" + "DS{Esc}");
  EXPECT_TRUE(on_screen("S. Salir")) << mc.dump();
  EXPECT_FALSE(fs::exists(pdf("Balactas1.pdf")));

  run_to_wait("V96BALC", to("E") + "N" + "N" + "DS" + kReport);
  EXPECT_TRUE(on_screen("VEKTXT/BALACTAS.XLSX")) << mc.dump();
  EXPECT_FALSE(fs::exists(pdf("Balactas1.pdf")));
}

// A folder the document cannot be written in: the message with its
// cause, no alert, no file, back to the level menu.
TEST_F(BalanceSheet, AnUnwritableFolder) {
  fs::create_directories(pdf_folder());
  if (!make_unwritable(pdf_folder())) GTEST_SKIP() << "a folder cannot be made unwritable here";
  run_to_wait("V96BALC", to("A") + "N" + "DS");
  EXPECT_TRUE(on_screen("No se pudo generar el documento")) << mc.dump();
  EXPECT_FALSE(on_screen("Documento grabado"));
  run_to_wait("V96BALC", to("A") + "N" + "DS{Enter}");
  EXPECT_TRUE(on_screen("S. Salir")) << mc.dump();
  undo_unwritable(pdf_folder());
  EXPECT_TRUE(files_in(pdf_folder()).empty());
}

}  // namespace
}  // namespace vek::test
