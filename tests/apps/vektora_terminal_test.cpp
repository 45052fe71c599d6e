// The real program in a tmux pane of 80x25 on a laid-out data tree: sign in
// with the demo password and company key, choose a period, see the menu,
// leave. VEKTORA is another process, so the test polls the pane until the
// expected text shows (or a deadline passes).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/fixture.h"

namespace vek {
namespace {

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

Date today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return Date::ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

class Vektora : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    tree_ = std::make_unique<testing::DataTree>(today());
    session_ = "vektora" + std::to_string(getpid());
    tmux_ = "tmux -L " + session_ + " -f /dev/null ";
    const std::string env = "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 VEKTORA_RAIZ=" +
                            tree_->root() + " VEKTORA_TRABAJO=" + tree_->root() + "/trabajo ";
    const std::string cmd = tmux_ + "new-session -d -s " + session_ + " -x 80 -y 25 '" + env +
                            VEK_VEKTORA + "; sleep 30'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void TearDown() override {
    if (!session_.empty()) run(tmux_ + "kill-server 2>/dev/null");
  }
  std::string screen() { return run(tmux_ + "capture-pane -p -t " + session_); }
  void keys(const std::string& k) { run(tmux_ + "send-keys -t " + session_ + " " + k); }
  void type(const std::string& text) { run(tmux_ + "send-keys -l -t " + session_ + " " + text); }
  std::string pane_command() {
    std::string s = run(tmux_ + "list-panes -t " + session_ + " -F '#{pane_current_command}'");
    return s.substr(0, s.find('\n'));
  }
  std::string wait_for(const std::string& text) {
    std::string s;
    for (int i = 0; i < 200; ++i) {
      s = screen();
      if (s.find(text) != std::string::npos) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "never showed \"" << text << "\":\n" << s;
    return s;
  }

  std::unique_ptr<testing::DataTree> tree_;
  std::string session_, tmux_;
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
  s = wait_for("MENU PRINCIPAL");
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
  for (int i = 0; i < 100 && pane_command() != "sleep"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pane_command(), "sleep") << screen();
}

}  // namespace
}  // namespace vek
