// Every statement built, from its menu routine, over the demo company's
// posted quarter (the installer's vouchers, posted through the posting
// service): the whole statement and a class of it to the report file,
// and the trial balances to the spreadsheet.
#include "install/demo_books.h"
#include "statement_fixture.h"
#include "statements/modules.h"

namespace vek::test {
namespace {

class DemoQuarter : public StatementTest {
 protected:
  void write_books() override {
    install::Settings s;
    s.today = Date::ymd(2026, 3, 15);
    s.demo = true;
    s.demo_books = true;
    install::demo_books(s);
    build_file_names();
  }

  // The answers of a run: the output, the option prompts (all "No"), the
  // level, its code, the prompts of that report and "Continuar".
  static std::string keys(const statements::Module& m, const std::string& level) {
    auto no = [](const statements::Prompts& p) {
      return std::string(p.third_party_data + p.memorandum + p.zero + p.alphabetical, 'N');
    };
    std::string k = "S{Enter}{Enter}{Enter}P" + no(m.prompts) + level;
    if (level.size() == 1) k += no(m.total_prompts);  // Total
    if (m.prompts_per_report) k += "NNN";
    return k + "S" + kReport + (m.viewer ? "{Esc}" : "") + "S";
  }
};

TEST_F(DemoQuarter, EveryStatementWholeAndByClass) {
  ASSERT_EQ(statements::modules().size(), 15u);
  for (const statements::Module* m : statements::modules()) {
    SCOPED_TRACE(m->name);
    const bool result = m->check == statements::ClassCheck::Result || m->check == statements::ClassCheck::ResultAccounts;
    const std::string total(1, static_cast<char>('A' + m->depth));
    run(m->name, keys(*m, total));
    const std::string whole = to_utf8(numbered(page(m->file)));
    // The whole statement ends with its totals.
    EXPECT_NE(whole.find("RESULTADO DEL EJERCICIO"), std::string::npos) << whole;
    EXPECT_NE(whole.find(result ? "MENOS; GASTOS Y COSTOS" : "PASIVO Y PATRIMONIO"), std::string::npos) << whole;
    // A class of it: its rows and no totals.
    run(m->name, keys(*m, std::string("A") + (result ? "4" : "1") + "{Enter}"));
    const std::string cls = to_utf8(numbered(page(m->file)));
    EXPECT_NE(cls.find(result ? "Clase  4" : "Clase  1"), std::string::npos) << cls;
    EXPECT_EQ(cls.find("RESULTADO DEL EJERCICIO"), std::string::npos) << cls;
    EXPECT_LT(cls.size(), whole.size());
  }
}

}  // namespace
}  // namespace vek::test
