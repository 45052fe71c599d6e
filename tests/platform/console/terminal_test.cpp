// The demo on the real terminal backend, in a tmux pane of 80x25, read
// back as a person would see it. The demo is another process, so the test
// polls the pane until the expected text shows (or a deadline passes).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tmux.h"

namespace {

using vek::testing::TmuxPane;

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override { start(80, 25); }
  void start(int cols, int rows) {
    if (!vek::testing::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(pane_.start("vekcon", cols, rows, VEK_CONDEMO));  // the build's own path to the demo
  }
  std::string screen() { return pane_.screen(); }
  void keys(const std::string& k) { pane_.keys(k); }
  // The pane once it shows `text`; fails after a few seconds.
  std::string wait_for(const std::string& text) { return pane_.wait_for(text); }

  TmuxPane pane_;
};

TEST_F(Terminal, DemoShowsCodePageTextMenuAndPrompt) {
  std::string s = wait_for("Salir");
  EXPECT_NE(s.find("Demostración de la consola"), std::string::npos) << s;
  EXPECT_NE(s.find("Año 2026 - Señor Nuñez - Café"), std::string::npos) << s;
  EXPECT_NE(s.find("┌─┐ ╔═╗ ░▒▓█ ñÑáéíóú"), std::string::npos) << s;
  EXPECT_NE(s.find("┌─────"), std::string::npos) << s;
  EXPECT_NE(s.find("▒▒▒▒"), std::string::npos) << s;

  keys("Enter");  // first prompt: the fields
  s = wait_for("Nombre :");
  EXPECT_NE(s.find("AñO NUEVO"), std::string::npos) << s;
  keys("'Café Ñ' Enter");  // typed UTF-8 becomes CP850 and back
  wait_for("Valor  :");
  keys("F12");  // the hot key's message box over the prompt
  wait_for("El campo sigue igual.");
  keys("Enter");
  keys("NPage");  // Page Down ends the read
  s = wait_for("Guardado:");
  EXPECT_NE(s.find("Guardado: CAFé Ñ"), std::string::npos) << s;

  keys("Down Down Enter");  // Salir: the demo ends and gives the terminal back
  pane_.wait_for_exit();
  EXPECT_EQ(pane_.command(), "sleep");
}

class SmallTerminal : public Terminal {
 protected:
  void SetUp() override { start(60, 20); }
};

TEST_F(SmallTerminal, AsksForALargerWindowAndDrawsOnceItIsLarge) {
  std::string s = wait_for("80 x 25");
  EXPECT_EQ(s.find("Salir"), std::string::npos) << s;
  pane_.resize(80, 25);
  s = wait_for("Salir");
  EXPECT_NE(s.find("Año 2026"), std::string::npos) << s;
}

}  // namespace
