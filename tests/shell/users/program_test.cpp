// Whole runs of VEKTORA: sign-in, the menu, the maintenance screens and the
// screens their data governs (the sign-in itself, the menu's rights, the
// capture screens' period check).
#include "shell/state.h"
#include "shell/vektora.h"
#include "tests/shell/users/users_fixture.h"

namespace vek {
namespace {

// Menu keys from the main window, highlight on its first item.
std::string down(int n) {
  std::string k;
  for (int i = 0; i < n; ++i) k += "{Down}";
  return k;
}
// UTILIDADES is the ninth item of the main window; its items, from the top:
// users, rights, change of user, audit log, removal of marked users, month
// locks.
const std::string kToUtilities = down(8) + "{Enter}";
const std::string kUserCatalogue = kToUtilities + "{Enter}";
const std::string kRights = kToUtilities + down(1) + "{Enter}";
const std::string kChangeOfUser = down(2) + "{Enter}";  // from the top of UTILIDADES
const std::string kAuditLog = kToUtilities + down(3) + "{Enter}";
const std::string kMonthLocks = kToUtilities + down(5) + "{Enter}";
// CAPTURA DE DATOS, COMPROBANTES VARIOS (the seventh item).
const std::string kCapture = down(1) + "{Enter}" + down(6) + "{Enter}";
// Out of a sub-window of the main one, then out of the program.
const std::string kLeave = "{Left}{Left}";

class Program : public testing::UsersTest {
 protected:
  // A run of the program that ends where the keys end; the screen then.
  std::string run_to_wait(const std::string& keys) {
    reset_state();
    mc.keys(keys);
    try {
      VEKTORA();
    } catch (const KeyScriptEnded& e) {
      reset_db();
      return e.what();
    }
    ADD_FAILURE() << "the program did not wait\n" << mc.dump();
    return {};
  }
  // A run that the keys take to the end of the program.
  void run_to_end(const std::string& keys) {
    reset_state();
    mc.keys(keys);
    EXPECT_THROW(VEKTORA(), ProgramExit) << mc.dump();
    reset_db();
  }
  static bool shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }
  static std::string sign_in(const std::string& password) {
    return password + "{Enter}" + testing::DataTree::kCompanyKey + "M26{Enter}";
  }
};

TEST_F(Program, APersonAddsAUserWhoThenSignsInWithTheirPassword) {
  run_to_wait(sign_in_keys() + kUserCatalogue +
              "S{F2}AB{Enter}ANA ROJAS{Enter}{Enter}{Enter}3{Enter}CLAVE1{Enter}{F10}" + kChangeOfUser +
              "SCLAVE1{Enter}");
  EXPECT_EQ(st().USUACOD, "AB ");
  EXPECT_EQ(st().USUAAUT, "3");
  EXPECT_EQ(rtrim(st().USUANOM), "ANA ROJAS");
}

TEST_F(Program, TheAuditLogShowsTheSignInsThatHappened) {
  mc.set_time(8 * 3600 + 2 * 60 + 3);
  run_to_end(sign_in_keys() + "{Left}");
  add_user("CD", "CLAVE2", "4");
  mc.set_time(14 * 3600 + 30 * 60);
  run_to_end(sign_in("CLAVE2") + "{Left}");
  mc.set_time(15 * 3600);
  const std::string s = run_to_wait(sign_in_keys() + kAuditLog + "S");
  EXPECT_TRUE(shows(s, "04|  ► HM ►Entrada al Sistema Contable   ►Mar.15/2026►01    ►08:02:03 am►Entrada◄")) << s;
  EXPECT_TRUE(shows(s, "05|    CD  Entrada al Sistema Contable    Mar.15/2026 01      2:30:00 pm Entrada")) << s;
  EXPECT_TRUE(shows(s, "06|    HM  Entrada al Sistema Contable    Mar.15/2026 01      3:00:00 pm Entrada")) << s;
  EXPECT_TRUE(shows(s, "07|          ")) << s;
}

TEST_F(Program, ALevelTwoUserIsRefusedTheUserCatalogueEvenWhenTheMenuAllowsIt) {
  add_user("CD", "CLAVE2", "2");
  {
    auto menu = open_sys("VEKMENU");
    ASSERT_TRUE(menu->seek_exact("01002"));  // CATALOGO DE USUARIOS
    menu->put("VEKAUTO02", "A");
  }
  const std::string s = run_to_wait(sign_in("CLAVE2") + kUserCatalogue + "S");
  EXPECT_TRUE(shows(s, "NO TIENE AUTORIZACION A LA RUTINA")) << s;
  EXPECT_FALSE(shows(s, "F2=Crear"));
}

TEST_F(Program, RightsChangedOnTheScreenAreWhatTheNextUserFinds) {
  add_user("EF", "CLAVE3", "3");
  // CAPTURA DE DATOS is the third row of the rights screen: F3, refused.
  run_to_end(sign_in_keys() + kRights + "S{Down}{Down}{F3}N{Enter}{F10}" + kLeave);
  const std::string s = run_to_wait(sign_in("CLAVE3") + "{Down}{Enter}");
  // The main window's items from row 4: the marker of the refused right.
  EXPECT_EQ(mc.char_at(5, 1), 0xF0) << s;
  EXPECT_EQ(mc.char_at(4, 1), 0xFE);
  EXPECT_TRUE(shows(s, "NO TIENE AUTORIZACION A LA RUTINA")) << s;
}

TEST_F(Program, CloseMarchCaptureIsRefusedThereReopenAndItIsOpenAgain) {
  // The walk: each row keeps its state (Enter) but March, answered No.
  run_to_end(sign_in_keys() + kMonthLocks + "S{F2}{Enter}{Enter}N" + std::string(10, '\r') + kLeave);
  std::string s = run_to_wait(sign_in_keys() + kCapture + "S");
  EXPECT_TRUE(shows(s, "El periodo de Marzo no tiene autorizaci\xC3\xB3n")) << s;
  // Another month of the same year is open.
  s = run_to_wait(testing::DataTree::kAdminPassword + std::string("{Enter}") + testing::DataTree::kCompanyKey +
                  "A26{Enter}" + kCapture + "S");
  EXPECT_FALSE(shows(s, "no tiene autorizaci")) << s;
  EXPECT_TRUE(shows(s, "F2=Adiciona")) << s;
  // March opened again: the capture screen opens.
  run_to_end(sign_in_keys() + kMonthLocks + "S{F2}{Enter}{Enter}S" + std::string(10, '\r') + kLeave);
  s = run_to_wait(sign_in_keys() + kCapture + "S");
  EXPECT_FALSE(shows(s, "no tiene autorizaci")) << s;
  EXPECT_TRUE(shows(s, "F2=Adiciona")) << s;
}

}  // namespace
}  // namespace vek
