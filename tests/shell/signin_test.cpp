// The sign-in chain: password, company key, period, file names and checks.
#include <filesystem>

#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/audit.h"
#include "shell/nit.h"
#include "shell/period.h"
#include "shell/signin.h"
#include "shell/state.h"
#include "tests/shell/signin_fixture.h"

namespace vek {
namespace {

using testing::DataTree;
using SignIn = testing::StartedProgram;

TEST_F(SignIn, UserCompanyAndPeriodSetTheProgramState) {
  mc.keys(sign_in_keys());
  USUARIO();
  const State& s = st();
  EXPECT_EQ(s.USUACOD, "HM ");
  EXPECT_EQ(s.USUAAUT, "1");
  EXPECT_EQ(s.LPT, "LPT1.");
  EXPECT_EQ(s.CODEMP, "01");
  EXPECT_EQ(rtrim(s.NOMEMP), "DISTRIBUIDORA LOS ANDES S.A.S.");
  // 900123456: 6*3+5*7+4*13+3*17+2*19+1*23+9*41 = 586, 586 mod 11 = 3, 11-3 = 8.
  EXPECT_EQ(s.NITC, "900123456-8");
  EXPECT_EQ(s.DIGV, "8");
  EXPECT_EQ(s.DIRARCEMP, "\\VEKTORA\\VEK01\\");
  EXPECT_EQ(s.MES, "03");
  EXPECT_EQ(s.VEKM, "03");
  EXPECT_EQ(s.MESNOM, "Marzo     ");
  EXPECT_EQ(s.VEKA, "2026");
  EXPECT_EQ(s.PERIO, "2603");
  EXPECT_EQ(s.OFECHA, Date::ymd(2026, 3, 1));
  EXPECT_EQ(s.HMAE, "\\VEKTORA\\VEK01\\HM0126");
  EXPECT_EQ(s.HMAA, "\\VEKTORA\\VEK01\\HM0125");
  EXPECT_EQ(s.HMAES, "\\VEKTORA\\VEK01\\HM0127");
  EXPECT_EQ(s.HTE2, "\\VEKTORA\\VEK01\\H20126");
  EXPECT_EQ(s.HMOV, "\\VEKTORA\\VEK01\\HO012603");
  EXPECT_EQ(s.HMOVS, "\\VEKTORA\\VEK01\\HO012701");
  EXPECT_EQ(s.HCLA, "\\VEKTORA\\VEK01\\HA012603");
  EXPECT_EQ(s.HBAL, "\\VEKTORA\\ARC\\VEKB03");
  EXPECT_EQ(s.HUSU, "\\VEKTORA\\ARC\\VEKBUSUA");

  // Row 1: company name, period and year.
  EXPECT_EQ(mc.text_at(1, 9, 30), "DISTRIBUIDORA LOS ANDES S.A.S.");
  EXPECT_EQ(mc.text_at(1, 56, 24), "PERIODO: Marzo      2026");
  EXPECT_EQ(mc.colour_at(1, 9), "W/B");
  EXPECT_EQ(mc.colour_at(1, 56), "W+/B");
  EXPECT_EQ(mc.colour_at(1, 65), "W/B");
  // The keys typed show only as masks.
  for (int col = 37; col <= 42; ++col) {
    EXPECT_EQ(mc.char_at(7, col), 0x08) << col;
    EXPECT_EQ(mc.char_at(13, col), 0x08) << col;
  }
  EXPECT_FALSE(on_screen(DataTree::kAdminPassword));
  EXPECT_FALSE(on_screen(DataTree::kCompanyKey));
}

TEST_F(SignIn, WrongPasswordSaysClaveErradaAndAsksAgain) {
  mc.keys("ZZZZZZ");
  EXPECT_THROW(USUARIO(), KeyScriptEnded);  // waiting on the acknowledge
  EXPECT_EQ(mc.text_at(21, 67, 12), "Clave errada");
  EXPECT_EQ(mc.colour_at(21, 67), "W*+/R");

  reset_db();
  mc.keys("{Enter}");  // nothing more: the next entry waits
  EXPECT_THROW(USUARIO(), KeyScriptEnded);
  mc.keys("ZZZZZZ{Enter}" + sign_in_keys());
  USUARIO();
  EXPECT_EQ(st().USUACOD, "HM ");
  EXPECT_EQ(mc.text_at(21, 67, 12), "            ");
}

TEST_F(SignIn, PasswordsIgnoreCaseCompanyKeysDoNot) {
  // "demo01" is the admin's password; "emp001" is not the company's key.
  mc.keys("demo01{Enter}emp001{Enter}" + std::string(DataTree::kCompanyKey) + "M26{Enter}");
  USUARIO();
  EXPECT_EQ(st().USUACOD, "HM ");
  EXPECT_EQ(st().CODEMP, "01");
  int acknowledges = 0;
  for (const auto& t : mc.tones()) acknowledges += t.hz == 90;
  EXPECT_EQ(acknowledges, 1);  // one "Clave errada"
}

TEST_F(SignIn, KeysOutsideTheTypeableRangeAreIgnored) {
  // Enter, Backspace, F2 and "z" (code 122) add nothing to the entry.
  mc.keys("DE{Enter}{Backspace}{F2}zMO01{Enter}" + std::string(DataTree::kCompanyKey) + "M26{Enter}");
  USUARIO();
  EXPECT_EQ(st().USUACOD, "HM ");
}

// Six wrong entries still leave a try; after seven, the next six keys end
// the program whatever they are.
TEST_F(SignIn, SevenWrongEntriesEndTheProgramThroughTheSecurityStop) {
  struct Case {
    int wrong;
    bool ends;
  };
  for (Case c : {Case{6, false}, Case{7, true}}) {
    SCOPED_TRACE(c.wrong);
    reset_db();
    reset_state();
    system_table_names();
    mc.clear_tones();
    std::string keys;
    for (int i = 0; i < c.wrong; ++i) keys += "BADBAD{Enter}";
    mc.keys(keys + sign_in_keys());
    if (!c.ends) {
      USUARIO();
      EXPECT_EQ(st().USUACOD, "HM ");
      continue;
    }
    try {
      USUARIO();
      FAIL() << "the program went on";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, 1);
    }
    EXPECT_TRUE(st().USUACOD.empty());
    // The stop's tune: 10, 20 ... 50 ... 10 Hz.
    std::vector<double> tune;
    for (const auto& t : mc.tones())
      if (t.hz <= 50) tune.push_back(t.hz);
    EXPECT_EQ(tune, (std::vector<double>{10, 20, 30, 40, 50, 40, 30, 20, 10}));
    mc.keys("{Enter}");  // whatever is left of the script is not read
  }
}

TEST_F(SignIn, OfTwoUsersWithOnePasswordTheLowerCodeSignsIn) {
  add_user("ZZ", DataTree::kAdminPassword, "5");
  add_user("AA", DataTree::kAdminPassword, "3");
  mc.keys(sign_in_keys());
  USUARIO();
  EXPECT_EQ(st().USUACOD, "AA ");
  EXPECT_EQ(st().USUAAUT, "3");
}

TEST_F(SignIn, DeletedUsersDoNotSignIn) {
  add_user("AA", "OTRA01", "2");
  {
    auto users = open_sys("VEKUSUA");
    ASSERT_TRUE(users->seek("AA"));
    ASSERT_TRUE(users->lock_record());
    users->delete_record();
    users->commit();
  }
  mc.keys("OTRA01");
  EXPECT_THROW(USUARIO(), KeyScriptEnded);  // acknowledging
  EXPECT_EQ(mc.text_at(21, 67, 12), "Clave errada");
}

TEST_F(SignIn, MissingUserTableEndsTheProgramNamingIt) {
  std::filesystem::remove(tree.path("\\VEKTORA\\SYS\\VEKUSUA.VEK"));
  mc.keys("{Enter}");
  EXPECT_THROW(USUARIO(), ProgramExit);
  EXPECT_NE(mc.row_text(11).find("El archivo de trabajo"), std::string::npos);
  EXPECT_NE(mc.row_text(12).find("\\VEKTORA\\SYS\\VEKUSUA.VEK"), std::string::npos);
  EXPECT_NE(mc.row_text(13).find("no se encuentra..."), std::string::npos);
  EXPECT_NE(mc.row_text(15).find("Verifique la ruta de RED"), std::string::npos);
}

// Nobody is signed in yet when the user table cannot be opened: with no
// user there is no menu to return to, so the program ends after the lock
// message. A change of user, with a user signed in, goes back to the menu.
TEST_F(SignIn, RefusedUserTableEndsTheProgramOnlyWhenNobodyIsSignedIn) {
  auto holder = table::Table::open(tree.path("\\VEKTORA\\SYS\\VEKUSUA.VEK"),
                                   table::OpenMode::Exclusive);
  ASSERT_TRUE(holder);
  mc.keys("{Enter}");
  EXPECT_THROW(USUARIO(), ProgramExit);
  EXPECT_TRUE(on_screen("Fichero Bloqueado"));

  st().USUACOD = "HM ";
  mc.keys("{Enter}");
  USUARIO();
  EXPECT_EQ(st().USUACOD, "HM ");
  EXPECT_EQ(mc.keys_pending(), 0u);
}

TEST_F(SignIn, RefusedCompanyTableEndsTheProgramAtStartUp) {
  auto holder = table::Table::open(tree.path("\\VEKTORA\\SYS\\VEKEMPR.VEK"),
                                   table::OpenMode::Exclusive);
  ASSERT_TRUE(holder);
  mc.keys(std::string(DataTree::kAdminPassword) + "{Enter}{Enter}");
  EXPECT_THROW(USUARIO(), ProgramExit);
  EXPECT_TRUE(st().CODEMP.empty());
}

TEST_F(SignIn, ChangeOfUserAsksOnlyThePassword) {
  mc.keys(sign_in_keys());
  USUARIO();
  reset_db();
  add_user("AB", "OTRA01", "2");
  mc.keys("S" "OTRA01{Enter}");  // "Si" to Continuar; then only the password
  V96USU3();
  EXPECT_EQ(st().USUACOD, "AB ");
  EXPECT_EQ(st().USUAAUT, "2");
  EXPECT_EQ(st().PROSIGUE, 0);
  EXPECT_EQ(st().CODEMP, "01");
  EXPECT_EQ(st().MES, "03");

  mc.keys("N");  // "No" to Continuar: nothing changes
  V96USU3();
  EXPECT_EQ(st().USUACOD, "AB ");
}

// ---- period ---------------------------------------------------------------------------

TEST(Period, CenturyRuleAndNeighbourYears) {
  struct Case {
    const char* mes;
    int aano;
    const char *ano, *century, *anoa, *anob;
    Date first;
  };
  const Case cases[] = {
      {"03", 89, "89", "20", "88", "90", Date::ymd(2089, 3, 1)},
      {"03", 90, "90", "19", "89", "91", Date::ymd(1990, 3, 1)},
      {"12", 99, "99", "19", "98", "00", Date::ymd(1999, 12, 1)},
      {"01", 0, "00", "20", "99", "01", Date::ymd(2000, 1, 1)},
      {"02", 5, "05", "20", "04", "06", Date::ymd(2005, 2, 1)},
      {"07", 10, "10", "20", "09", "11", Date::ymd(2010, 7, 1)},
      {"13", 26, "26", "20", "25", "27", Date()},  // the closing has no first day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mes) + "/" + std::to_string(c.aano));
    reset_state();
    st().DEBITOS = Amount::of(5);
    set_period(c.mes, c.aano);
    const State& s = st();
    EXPECT_EQ(s.ANO, c.ano);
    EXPECT_EQ(s.VEKA, c.century);
    EXPECT_EQ(s.ANOA, c.anoa);
    EXPECT_EQ(s.ANOB, c.anob);
    EXPECT_EQ(s.OFECHA, c.first);
    EXPECT_EQ(s.PERIO, std::string(c.ano) + c.mes);
    EXPECT_TRUE(s.DEBITOS.is_zero());
  }
  EXPECT_EQ(st().MESNOM, "Dic.Cierre");
  EXPECT_THROW(set_period("14", 26), std::invalid_argument);
  EXPECT_THROW(set_period("01", 100), std::invalid_argument);
}

TEST_F(SignIn, PeriodThirteenChosenWithItsLetter) {
  mc.keys(sign_in_keys("C"));
  USUARIO();
  EXPECT_EQ(st().MES, "13");
  EXPECT_EQ(st().MESNOM, "Dic.Cierre");
  EXPECT_TRUE(st().OFECHA.empty());
  EXPECT_EQ(mc.text_at(1, 65, 15), "Dic.Cierre 2026");
}

TEST_F(SignIn, PeriodDialogRestoresTheScreenUnderIt) {
  mc.keys(sign_in_keys());
  USUARIO();
  const std::string row12 = mc.row_text(12), row20 = mc.row_text(20);
  mc.keys("A{Enter}");  // April, the year as shown
  PERIODO();
  EXPECT_EQ(st().MES, "04");
  EXPECT_EQ(st().VEKA, "2026");
  EXPECT_EQ(mc.row_text(12), row12);
  EXPECT_EQ(mc.row_text(20), row20);
  EXPECT_EQ(mc.text_at(1, 65, 15), "Abril      2026");
}

TEST_F(SignIn, YearWithoutFilesEndsTheProgramNamingTheFirstMissing) {
  mc.keys(sign_in_keys());
  USUARIO();
  mc.keys("E25{Enter}{Enter}");
  EXPECT_THROW(PERIODO(), ProgramExit);
  EXPECT_NE(mc.row_text(12).find("\\VEKTORA\\VEK01\\HM0125.DBF"), std::string::npos);
  EXPECT_EQ(mc.row_text(15).find("Verifique"), std::string::npos);
}

TEST_F(SignIn, MissingMonthFileEndsTheProgramNamingIt) {
  std::filesystem::remove(tree.path("\\VEKTORA\\VEK01\\HO012604.DBF"));
  mc.keys(sign_in_keys("A") + "{Enter}");
  EXPECT_THROW(USUARIO(), ProgramExit);
  EXPECT_NE(mc.row_text(12).find("\\VEKTORA\\VEK01\\HO012604.DBF"), std::string::npos);
}

TEST_F(SignIn, FileNamesAreFoundInAnyCase) {
  namespace fs = std::filesystem;
  fs::rename(tree.path("\\VEKTORA\\VEK01\\HM0126.DBF"), tree.path("\\VEKTORA\\VEK01\\hm0126.dbf"));
  EXPECT_TRUE(data_file_exists("\\VEKTORA\\VEK01\\HM0126.DBF"));
  EXPECT_TRUE(data_file_exists("\\vektora\\vek01\\HM0126.DBF"));
  EXPECT_FALSE(data_file_exists("\\VEKTORA\\VEK01\\HM0127.DBF"));
  EXPECT_FALSE(data_file_exists("\\VEKTORA\\VEK01"));  // a folder is no file
}

// A company folder or code that would lead outside the data tree is treated
// as a missing file: nothing is opened there.
TEST_F(SignIn, CompanyPathsOutsideTheTreeAreRefused) {
  struct Case {
    const char* folder;
    const char* code;
  };
  for (Case c : {Case{"\\VEKTORA\\..\\..\\etc\\", "01"}, Case{"\\VEKTORA\\VEK01\\", "0/"}}) {
    SCOPED_TRACE(c.folder);
    reset_state();
    State& s = st();
    s.DIRARCEMP = c.folder;
    s.CODEMP = c.code;
    set_period("03", 26);
    mc.keys("{Enter}");
    EXPECT_THROW(DIREC(), ProgramExit);
  }
}

// ---- NIT check digit ---------------------------------------------------------------

TEST(Nit, CheckDigitsOfRealNits) {
  // Worked by hand: 890903938 -> 8*3+3*7+9*13+3*17+0*19+9*23+0*29+9*37+8*41
  // = 1081, 1081 mod 11 = 3, 11-3 = 8.
  struct Case {
    const char* nit;
    char digit;
  };
  const Case cases[] = {
      {"890903938", '8'},    // sum 1081, r 3
      {"800197268", '4'},    // sum 733, r 7
      {"860034313", '7'},    // sum 730, r 4
      {"899999068", '1'},    // sum 1519, r 1: the digit is r itself
      {"900123456", '8'},    // sum 586, r 3
      {"0", '0'},            // r 0
      {"", '0'},             // blank
      {"  890903938", '8'},  // leading blanks
      {"890903938-8", '8'},  // a digit already written after it is not read
  };
  for (const Case& c : cases) EXPECT_EQ(nit_check_digit(c.nit), c.digit) << c.nit;
}

TEST(Nit, DigitoempWritesNitcAndDigv) {
  reset_state();
  st().NITC = "890903938 ";
  DIGITOEMP();
  EXPECT_EQ(st().NITC, "890903938-8");
  EXPECT_EQ(st().DIGV, "8");
  st().NITC = "          ";
  DIGITOEMP();
  EXPECT_EQ(st().NITC, "-0");
}

}  // namespace
}  // namespace vek
