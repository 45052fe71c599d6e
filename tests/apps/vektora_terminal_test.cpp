// The real program in a tmux pane of 80x25 on a laid-out data tree: sign in
// with the demo password and company key, choose a period, see the menu,
// leave. VEKTORA is another process, so the test polls the pane until the
// expected text shows (or a deadline passes).
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/fixture.h"
#include "tests/support/tmux.h"

namespace vek {
namespace {

Date today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return Date::ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

class Vektora : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    tree_ = std::make_unique<testing::DataTree>(today());
    ASSERT_TRUE(pane_.start("vektora", 80, 25,
                            "VEKTORA_RAIZ=" + tree_->root() + " VEKTORA_TRABAJO=" + tree_->root() + "/trabajo " +
                                VEK_VEKTORA));
  }
  std::string screen() { return pane_.screen(); }
  void keys(const std::string& k) { pane_.keys(k); }
  void type(const std::string& text) { pane_.type(text); }
  std::string wait_for(const std::string& text) { return pane_.wait_for(text, 200); }

  std::unique_ptr<testing::DataTree> tree_;
  testing::TmuxPane pane_;
};

TEST_F(Vektora, SignsInChoosesAPeriodAndShowsTheMenu) {
  std::string s = wait_for("CLAVE  USUARIO");
  EXPECT_NE(s.find("SISTEMA CONTABLE VEKTORA"), std::string::npos) << s;
  EXPECT_NE(s.find("F12=Calculadora"), std::string::npos) << s;
  type(testing::DataTree::kAdminPassword);
  keys("Enter");
  wait_for("CLAVE  EMPRESA");
  type(testing::DataTree::kCompanyKey);
  s = wait_for("C=Dic.Cierre");
  EXPECT_NE(s.find("DISTRIBUIDORA LOS ANDES"), std::string::npos) << s;
  keys("M");
  wait_for("año");
  type(tree_->year());
  keys("Enter");
  wait_for("MENU PRINCIPAL");
  // The status line's user is drawn after the menu: read the screen once
  // it is there, not while the program is still drawing.
  s = wait_for("Usuario=HM");
  EXPECT_NE(s.find("PERIODO: Marzo      20" + tree_->year()), std::string::npos) << s;
  EXPECT_NE(s.find("ARCHIVOS Y CATALOGOS"), std::string::npos) << s;
  EXPECT_NE(s.find("FIN DEL PROGRAMA"), std::string::npos) << s;
  EXPECT_NE(s.find("Usuario=HM"), std::string::npos) << s;
  EXPECT_NE(s.find("■"), std::string::npos) << s;  // the rights markers
  EXPECT_EQ(s.find(testing::DataTree::kAdminPassword), std::string::npos) << s;
  EXPECT_EQ(s.find(testing::DataTree::kCompanyKey), std::string::npos) << s;

  keys("Down Enter");  // CAPTURA DE DATOS opens its window
  s = wait_for("CONSIGNACIONES BANCARIAS");
  keys("Escape");  // back to the main menu
  for (int i = 0; i < 100 && screen().find("CONSIGNACIONES") != std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  keys("Left");  // the main menu's parent is the way out
  pane_.wait_for_exit();
  EXPECT_EQ(pane_.command(), "sleep") << screen();
}

}  // namespace
}  // namespace vek
