// The change of company (V96EMP2) on a signed-in program: the company part
// of the sign-in chain again, abandoned with Esc or by seven wrong keys
// without leaving the program, and refused for a company whose files are
// missing; every time the current company stays whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/company.h"
#include "catalog/fileset.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/signin.h"
#include "tests/shell/signin_fixture.h"
#include "tests/support/run_keys.h"

namespace vek {
namespace {

using testing::DataTree;

class ChangeCompany : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    mc.keys(sign_in_keys());
    USUARIO();
    reset_db();
    add_company("07", "FER007", true);
  }

  // A company with its row (and, with `files`, its year 26).
  void add_company(const std::string& code, const std::string& key, bool files) {
    auto companies = open_sys("VEKEMPR");
    catalog::NewCompany n;
    n.code = code;
    n.year = "26";
    n.key = key;
    n.data.name = "FERRETERIA " + code;
    n.data.nit = "830045678";
    n.created = Date::ymd(2026, 3, 15);
    ASSERT_TRUE(catalog::create_company(*companies, n));
    if (!files) std::filesystem::remove_all(resolve(catalog::company_folder(code)));
  }

  void run_change(const std::string& keys) { testing::run_routine_keys(mc, "V96EMP2", keys, testing::Areas::Closed); }

  // The company and period the program works on, and the frame's row 1.
  std::string where() const {
    const State& s = st();
    return s.CODEMP + "|" + rtrim(s.NOMEMP) + "|" + s.DIRARCEMP + "|" + s.MES + "|" + s.ANO + "|" + s.HMAE + "|" +
           s.HMOV + "|" + s.NITC + "|" + mc.row_text(1);
  }
  std::string screen() const { return mc.dump(); }
};

TEST_F(ChangeCompany, TheChosenCompanyAndPeriodReplaceTheCurrentOnes) {
  run_change("S" "FER007" "A" "26{Enter}");
  const State& s = st();
  EXPECT_EQ(s.CODEMP, "07");
  EXPECT_EQ(rtrim(s.NOMEMP), "FERRETERIA 07");
  EXPECT_EQ(s.DIRARCEMP, "\\VEKTORA\\VEK07\\");
  EXPECT_EQ(s.NITC, "830045678-8");
  EXPECT_EQ(s.MES, "04");
  EXPECT_EQ(s.HMAE, "\\VEKTORA\\VEK07\\HM0726");
  EXPECT_EQ(s.HMOV, "\\VEKTORA\\VEK07\\HO072604");
  EXPECT_EQ(s.PUCA, "0");
  EXPECT_NE(mc.row_text(1).find("FERRETERIA 07"), std::string::npos) << screen();
  EXPECT_NE(mc.row_text(1).find("Abril      2026"), std::string::npos) << screen();
  EXPECT_EQ(mc.row_text(1).find("DISTRIBUIDORA"), std::string::npos) << screen();

  // And back, by the demo company's key.
  run_change("S" + std::string(DataTree::kCompanyKey) + "M26{Enter}");
  EXPECT_EQ(st().CODEMP, "01");
  EXPECT_EQ(st().HMAE, "\\VEKTORA\\VEK01\\HM0126");
}

TEST_F(ChangeCompany, AbandonedOrRefusedItKeepsTheCurrentCompany) {
  const std::string before = where();
  struct Case {
    const char* why;
    std::string keys;
  } cases[] = {
      {"No to Continuar", "N"},
      {"Esc at the key", "S" "FE{Esc}"},
      {"Esc after wrong keys", "S" "BADBAD{Enter}" "{Esc}"},
      // The seventh wrong key ends the change, not the program.
      {"seven wrong keys", "S" + [] {
         std::string k;
         for (int i = 0; i < 7; ++i) k += "BADBAD{Enter}";
         return k;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    run_change(c.keys);
    EXPECT_EQ(where(), before) << screen();
  }
  // Six wrong keys and the right one still change it.
  std::string keys = "S";
  for (int i = 0; i < 6; ++i) keys += "BADBAD{Enter}";
  run_change(keys + "FER007" "M26{Enter}");
  EXPECT_EQ(st().CODEMP, "07");
}

TEST_F(ChangeCompany, ACompanyWhoseFilesAreMissingIsNamedAndRefused) {
  add_company("08", "SIN008", false);
  const std::string before = where();
  {
    // Stopped at the message, to read it.
    const State saved = st();
    const ScreenArea all = mc.save_all();
    mc.keys("S" "SIN008" "M26{Enter}");
    EXPECT_THROW(run_routine("V96EMP2"), KeyScriptEnded);
    EXPECT_NE(mc.row_text(12).find("\\VEKTORA\\VEK08\\HM0826.DBF"), std::string::npos) << screen();
    st() = saved;
    mc.restore(all);
    reset_db();
  }
  run_change("S" "SIN008" "M26{Enter}" "{Enter}");
  EXPECT_EQ(where(), before) << screen();
  // A year of the new company without files is refused the same way.
  run_change("S" "FER007" "M25{Enter}" "{Enter}");
  EXPECT_EQ(where(), before) << screen();
}

}  // namespace
}  // namespace vek
