// Every statement built, from its menu routine, over the demo company's
// posted quarter (the installer's vouchers, posted through the posting
// service): the whole statement and a class of it to the report file,
// and the trial balances to the spreadsheet.
#include "statement_fixture.h"
#include "statements/modules.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

class DemoQuarter : public StatementTest {
 protected:
  bool on_demo_quarter() const override { return true; }

  // The answers of a run: the output (the PDF file for the documents; the
  // annexes go where the last report went), the option prompts (all
  // "No"), the level, its code, the prompts of that report (the range of
  // periods left at the month, without the previous balance), "Continuar",
  // and what ends the report (the viewer, the alert of the file written).
  static std::string keys(const statements::Module& m, const std::string& level) {
    using statements::Chooser;
    auto no = [](const statements::Prompts& p) {
      return std::string(p.third_party_data + p.memorandum + p.zero + p.alphabetical, 'N');
    };
    const bool kit = m.chooser == Chooser::Kit;
    std::string k = "S{Enter}{Enter}{Enter}" + std::string(m.chooser == Chooser::LastChosen ? "" : kit ? "A" : "P");
    k += no(m.prompts) + level;
    if (level.size() == 1) k += no(m.total_prompts);  // Total
    if (m.prompts_per_report) k += "NNN";
    if (m.work.range) k += "{Enter}{Enter}N";
    return k + "S" + kReport + (kit ? "{Enter}" : m.viewer ? "{Esc}" : "") + "S";
  }
  // What the run wrote: the report file, or the document's text.
  std::string output(const statements::Module& m) const {
    if (m.chooser != statements::Chooser::Kit) return to_utf8(numbered(page(m.file)));
    const std::string stem = m.name == std::string("V96BALA") ? "Balaterc1" : m.name == std::string("V96BALC") ? "Balactas1" : "Balasubc2";
    return pdf_as_text(tree.root() + "/VEKTORA/VEKPDF/" + stem + ".pdf", tree.root());
  }
};

TEST_F(DemoQuarter, EveryStatementWholeAndByClass) {
  ASSERT_EQ(statements::modules().size(), 26u);
  for (const statements::Module* m : statements::modules()) {
    SCOPED_TRACE(m->name);
    const bool kit = m->chooser == statements::Chooser::Kit;
    if (kit && !have_tool("pdftotext")) continue;
    const bool result = m->check == statements::ClassCheck::Result || m->check == statements::ClassCheck::ResultAccounts;
    const std::string total(1, static_cast<char>('A' + m->depth));
    st().IMPARC = 2;  // the annexes go where the last report went
    run(m->name, keys(*m, total));
    const std::string whole = output(*m);
    // The whole statement ends with its totals (the sub-account annex has none).
    if (m->name != std::string("V96GBAS")) {
      EXPECT_NE(whole.find("RESULTADO DEL EJERCICIO"), std::string::npos) << whole;
      EXPECT_NE(whole.find(result ? "MENOS; GASTOS Y COSTOS" : "PASIVO Y PATRIMONIO"), std::string::npos) << whole;
    }
    // A class of it: its rows and no totals. The demo's year opens without
    // balances, so the third parties' opening balances hold no class 1.
    if (m->name == std::string("V96BATI")) continue;
    run(m->name, keys(*m, std::string("A") + (result ? "4" : "1") + "{Enter}"));
    const std::string cls = output(*m);
    if (!kit && m->heading != statements::Heading::Annex) {
      EXPECT_NE(cls.find(result ? "Clase  4" : "Clase  1"), std::string::npos) << cls;
    }
    EXPECT_EQ(cls.find("RESULTADO DEL EJERCICIO"), std::string::npos) << cls;
    EXPECT_LT(cls.size(), whole.size());
  }
}

}  // namespace
}  // namespace vek::test
