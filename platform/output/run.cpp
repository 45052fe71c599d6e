// Outside programs start from an argument vector, never through a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/output/output.h"

// Starts another program from an argument vector, with this process's environment, and waits for
// it. run searches PATH and keeps the program away from the console, while run_attached requires
// an absolute path and leaves it the terminal. Both get their pointers from arg_pointers and end
// in wait_for, which turns the wait status into a RunResult. When the spawn call fails, `started`
// stays false and `error` has the reason.
extern char** environ;

namespace vek::output {

namespace {

// The pointers borrow the strings in `argv`, which must stay alive and unchanged until the spawn
// call returns. The null at the end marks where the arguments stop.
std::vector<char*> arg_pointers(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

void wait_for(pid_t pid, const std::vector<std::string>& argv, RunResult& r) {
  r.started = true;
  int ws = 0;
  // A signal handled here can interrupt the wait; trying again keeps the child from being left
  // behind without its status.
  while (waitpid(pid, &ws, 0) < 0) {
    if (errno != EINTR) {
      r.error = std::string("waitpid: ") + std::strerror(errno);
      return;
    }
  }
  // A program that ends with exit(3) gives 3; one killed by signal 9 gives 137.
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : WIFSIGNALED(ws) ? 128 + WTERMSIG(ws) : -1;
  // glibc's posix_spawn reports a program it could not run as exit 127.
  if (r.status == 127) r.error = argv[0] + ": cannot be run";
}

}  // namespace

RunResult run(const std::vector<std::string>& argv, const std::string& output_file) {
  RunResult r;
  if (argv.empty() || argv[0].empty()) {
    r.error = "no program";
    return r;
  }
  std::vector<char*> args = arg_pointers(argv);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // These opens take place in the child, on exactly these descriptor numbers; this process keeps
  // its own input and output.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (output_file.empty())
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_addopen(&fa, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The spawn calls return the error number, so errno is not consulted.
  int err = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (err != 0) {
    r.error = argv[0] + ": " + std::strerror(err);
    return r;
  }
  wait_for(pid, argv, r);
  return r;
}

RunResult run_attached(const std::vector<std::string>& argv, const std::string& folder) {
  RunResult r;
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') {
    r.error = "not an absolute program path";
    return r;
  }
  std::vector<char*> args = arg_pointers(argv);
  // As system() does: while the other program has the terminal, its
  // interrupt and quit keys are its own, not a reason for us to end.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Set before the spawn, so no key press can end this process between the start and the wait.
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  // An ignored signal stays ignored across exec. Without this set the child would inherit SIG_IGN
  // and its interrupt and quit keys would do nothing.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The set of default signals has no effect unless this flag is given.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the child changes folder; this process stays where it is.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  int err = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0)
    r.error = argv[0] + ": " + std::strerror(err);
  else
    wait_for(pid, argv, r);
  // Reached whether the start worked or not, so the earlier handling of both signals comes back
  // either way.
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return r;
}

}  // namespace vek::output
