// A program in a tmux pane of its own, read back as a person would see it.
// The program is another process, so a test polls the pane until the text
// it expects shows (or gives up after a few seconds).
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace vek::testing {

// What the shell command `cmd` writes on its standard output.
inline std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline bool tmux_installed() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One pane on a tmux server of its own (named after the test process, so
// parallel tests do not meet), killed with the object. The pane outlives
// the program by a while ("sleep"), so its last screen can still be read.
class TmuxPane {
 public:
  TmuxPane() = default;
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;
  ~TmuxPane() {
    if (!session_.empty()) run(tmux_ + "kill-server 2>/dev/null");
  }

  // Runs `command` (environment settings may lead it) in a UTF-8 xterm of
  // cols x rows; false when tmux would not start it.
  bool start(const std::string& name, int cols, int rows, const std::string& command) {
    session_ = name + std::to_string(getpid());
    tmux_ = "tmux -L " + session_ + " -f /dev/null ";
    const std::string cmd = tmux_ + "new-session -d -s " + session_ + " -x " + std::to_string(cols) + " -y " +
                            std::to_string(rows) + " 'env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                            command + "; sleep 30'";
    return std::system(cmd.c_str()) == 0;
  }

  std::string screen() const { return run(tmux_ + "capture-pane -p -t " + session_); }
  // tmux key names ("Enter", "Down Down Enter", "'text' Enter").
  void keys(const std::string& k) const { run(tmux_ + "send-keys -t " + session_ + " " + k); }
  // Literal text.
  void type(const std::string& text) const { run(tmux_ + "send-keys -l -t " + session_ + " " + text); }
  void resize(int cols, int rows) const {
    run(tmux_ + "resize-window -t " + session_ + " -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  }
  // The pane's running command: "sleep" once the program has ended.
  std::string command() const {
    std::string s = run(tmux_ + "list-panes -t " + session_ + " -F '#{pane_current_command}'");
    return s.substr(0, s.find('\n'));
  }

  // The pane once it shows `text`; a failure after `tries` looks 50 ms apart.
  std::string wait_for(const std::string& text, int tries = 100) const {
    std::string s;
    for (int i = 0; i < tries; ++i) {
      s = screen();
      if (s.find(text) != std::string::npos) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "never showed \"" << text << "\":\n" << s;
    return s;
  }
  // Gives the program a few seconds to end (command() says whether it did).
  void wait_for_exit() const {
    for (int i = 0; i < 100 && command() != "sleep"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

 private:
  std::string session_, tmux_;
};

}  // namespace vek::testing
