// Debian's Python with its dBASE modules (python3-dbfread reads our tables,
// python3-dbf writes them as another dBASE program would), run with an
// argument vector: the script and its arguments reach it as they stand.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vek::test {

inline const char* kPython = "/usr/bin/python3";

// The script's standard output; a failure (exit status not 0) fails the test.
inline std::string run_python(const std::string& script, const std::vector<std::string>& args = {}) {
  int out[2];
  if (::pipe(out) != 0) {
    ADD_FAILURE() << "pipe";
    return "";
  }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> argv{const_cast<char*>(kPython), const_cast<char*>("-c"), const_cast<char*>(script.c_str())};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(kPython, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
  return text;
}

inline bool python_has(const std::string& module) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::string s = "import " + module;
    ::execl(kPython, kPython, "-c", s.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vek::test
