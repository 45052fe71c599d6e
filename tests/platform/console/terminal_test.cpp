// The demo on the real terminal backend, in a tmux pane of 80x25, read
// back as a person would see it. The demo is another process, so the test
// polls the pane until the expected text shows (or a deadline passes).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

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

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override { start(80, 25); }
  void start(int cols, int rows) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    demo_ = VEK_CONDEMO;  // the build's own path to the demo
    session_ = "vekcon" + std::to_string(getpid());
    socket_ = "-L " + session_;
    std::string cmd = "tmux " + socket_ + " -f /dev/null new-session -d -s " + session_ +
                        " -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " 'env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " + demo_ +
                        "; sleep 30'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  void TearDown() override {
    if (!session_.empty()) run("tmux " + socket_ + " kill-server 2>/dev/null");
  }
  std::string pane_command() {
    std::string s = run("tmux " + socket_ + " list-panes -t " + session_ + " -F '#{pane_current_command}'");
    return s.substr(0, s.find('\n'));
  }
  std::string screen() { return run("tmux " + socket_ + " capture-pane -p -t " + session_); }
  void keys(const std::string& k) { run("tmux " + socket_ + " send-keys -t " + session_ + " " + k); }
  // The pane once it shows `text`; fails after a few seconds.
  std::string wait_for(const std::string& text) {
    std::string s;
    for (int i = 0; i < 100; ++i) {
      s = screen();
      if (s.find(text) != std::string::npos) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "never showed \"" << text << "\":\n" << s;
    return s;
  }

  std::string demo_, session_, socket_;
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
  for (int i = 0; i < 100 && pane_command() != "sleep"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pane_command(), "sleep");
}

class SmallTerminal : public Terminal {
 protected:
  void SetUp() override { start(60, 20); }
};

TEST_F(SmallTerminal, AsksForALargerWindowAndDrawsOnceItIsLarge) {
  std::string s = wait_for("80 x 25");
  EXPECT_EQ(s.find("Salir"), std::string::npos) << s;
  run("tmux " + socket_ + " resize-window -t " + session_ + " -x 80 -y 25");
  s = wait_for("Salir");
  EXPECT_NE(s.find("Año 2026"), std::string::npos) << s;
}

}  // namespace
