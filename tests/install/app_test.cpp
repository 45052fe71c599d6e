// The vekinstall program: its options, settings and exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "install/installer.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "shell/secret.h"

extern char** environ;

namespace vek::install {
namespace {

namespace fs = std::filesystem;

// Runs vekinstall with `args` and only the given settings in its
// environment; its exit status.
int run(std::vector<std::string> args, std::vector<std::string> env) {
  std::string program = std::string(VEK_BINARY_DIR) + "/apps/vekinstall";
  // The program's own path must come first, as argv[0]. The list was passed by value, so the
  // caller's is untouched.
  args.insert(args.begin(), program);
  std::vector<char*> argv, envp;
  // These arrays hold pointers into the strings of args and env, which must not be changed or
  // moved until the spawn. Each array ends in a null pointer, as posix_spawn requires.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  // A failed spawn and an end by signal both give -1, which no exit status can equal.
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first row of a system table of the tree under `root`.
std::unique_ptr<table::Table> first_row(const std::string& root, const char* name) {
  // The variable is set only while the path is resolved, so later calls need the root again. A
  // table that does not open comes back null, for the caller to assert.
  setenv("VEKTORA_RAIZ", root.c_str(), 1);
  auto t = table::Table::open(resolve(std::string("\\VEKTORA\\SYS\\") + name));
  unsetenv("VEKTORA_RAIZ");
  if (t) t->go_top();
  return t;
}

class VekInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vek-app-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so root_ is copied only afterwards.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

TEST_F(VekInstall, DemoUsesTheDocumentedDefaultsAndRefusesASecondRun) {
  ASSERT_EQ(run({"--raiz", root_, "--demo"}, {}), 0);
  auto users = first_row(root_, "VEKUSUA.VEK");
  auto companies = first_row(root_, "VEKEMPR.VEK");
  ASSERT_TRUE(users && companies);
  EXPECT_TRUE(secret::verify_password(users->c("VEKCLAV"), kDemoAdminPassword));
  EXPECT_TRUE(secret::verify_company_key(companies->c("VEKECLAV"), kDemoCompanyKey));
  EXPECT_TRUE(fs::exists(fs::path(root_) / "VEKTORA" / "VEK01"));

  // The tree now exists, and without a force option the second run ends with status 1.
  EXPECT_EQ(run({"--raiz", root_, "--demo"}, {}), 1);
}

TEST_F(VekInstall, SettingsOverrideTheDemoValues) {
  // No --raiz here: the root comes from the environment too.
  ASSERT_EQ(run({"--demo"}, {"VEKTORA_RAIZ=" + root_, "VEKTORA_CLAVE_ADMIN=Adm1n$",
                             "VEKTORA_CLAVE_EMPRESA=Llave7"}),
            0);
  auto users = first_row(root_, "VEKUSUA.VEK");
  auto companies = first_row(root_, "VEKEMPR.VEK");
  ASSERT_TRUE(users && companies);
  // The password given as Adm1n$ also answers to capitals. The company key below is tried in the
  // case it was given.
  EXPECT_TRUE(secret::verify_password(users->c("VEKCLAV"), "ADM1N$"));
  EXPECT_FALSE(secret::verify_password(users->c("VEKCLAV"), kDemoAdminPassword));
  EXPECT_TRUE(secret::verify_company_key(companies->c("VEKECLAV"), "Llave7"));
}

TEST_F(VekInstall, BadInputIsRefusedWithoutATree) {
  // Status 2 is for a command line that cannot be read, 1 for settings that are refused, such as a
  // password of five characters. All four runs share one root, so the last check covers them
  // together.
  EXPECT_EQ(run({"--raiz", root_, "--bogus"}, {}), 2);
  EXPECT_EQ(run({"--raiz"}, {}), 2);
  EXPECT_EQ(run({"--raiz", root_}, {"VEKTORA_CLAVE_ADMIN=corta"}), 1);
  EXPECT_EQ(run({"--raiz", root_, "--demo"}, {"VEKTORA_CLAVE_EMPRESA=zzzzzz"}), 1);
  EXPECT_FALSE(fs::exists(fs::path(root_) / "VEKTORA"));
}

}  // namespace
}  // namespace vek::install
