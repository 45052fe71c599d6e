// The workstation's work folder: this user's alone, or the program does not
// start. It used to be made with the umask's mode (readable by every
// account) and, with HOME unset, fell back to one folder of the system's
// temporary folder shared by all.
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "shell/paths.h"
#include "shell/vektora.h"
#include "tests/shell/signin_fixture.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

unsigned mode_of(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0;
}

// Sets a setting for the scope, as it was before afterwards.
class Setting {
 public:
  Setting(const char* name, const char* value) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v, had_ = true;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~Setting() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class WorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string t = (fs::temp_directory_path() / "vekwork-XXXXXX").string();
    root = ::mkdtemp(t.data());
  }
  void TearDown() override { fs::remove_all(root); }
  std::string root;
};

TEST_F(WorkFolder, AMissingFolderIsMadeForThisUserAlone) {
  const std::string dir = root + "/a/b/trabajo";
  Setting w("VEKTORA_TRABAJO", dir.c_str());
  ::umask(022);
  EXPECT_EQ(work_folder(), dir);
  EXPECT_EQ(mode_of(dir), 0700u);
  EXPECT_EQ(work_folder(), dir);  // and taken as it is the next time
}

TEST_F(WorkFolder, AFolderOthersCanReachIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* says;
  } cases[] = {
      {"open to the group and others", [](const std::string& d) { fs::create_directory(d), ::chmod(d.c_str(), 0755); },
       "0755"},
      {"open to the group", [](const std::string& d) { fs::create_directory(d), ::chmod(d.c_str(), 0770); }, "0770"},
      {"a link to a folder", [&](const std::string& d) {
         fs::create_directory(root + "/real"), ::chmod((root + "/real").c_str(), 0700);
         fs::create_directory_symlink(root + "/real", d);
       },
       "enlace"},
      {"a file", [](const std::string& d) { std::ofstream(d) << "x"; }, "no es una carpeta"},
      {"another user's", [](const std::string& d) {
         fs::create_directory(d), ::chmod(d.c_str(), 0700);
         if (::geteuid() == 0) (void)::chown(d.c_str(), 4242, 4242);
       },
       "otro usuario"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.says) == "otro usuario" && ::geteuid() != 0) continue;  // needs root to give it away
    const std::string dir = root + "/w";
    fs::remove_all(dir);
    fs::remove_all(root + "/real");
    c.make(dir);
    Setting w("VEKTORA_TRABAJO", dir.c_str());
    try {
      work_folder();
      ADD_FAILURE() << "taken";
    } catch (const WorkFolderError& e) {
      EXPECT_EQ(e.folder(), dir);
      EXPECT_NE(e.why().find(c.says), std::string::npos) << e.why();
    }
  }
}

TEST_F(WorkFolder, WithoutHomeItIsInTheAccountsHomeNotAFolderOfEverybody) {
  Setting w("VEKTORA_TRABAJO", nullptr);
  Setting h("HOME", nullptr);
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_TRUE(pw && pw->pw_dir);
  const std::string dir = work_folder();
  EXPECT_EQ(dir, std::string(pw->pw_dir) + "/.vektora/trabajo");
  EXPECT_EQ(mode_of(dir), 0700u);
}

// The program does not start on a work folder others can reach: the folder
// and the reason show, then the end.
class StartUpWorkFolder : public testing::StartedProgram {};

TEST_F(StartUpWorkFolder, TheProgramEndsBeforeTheSignInNamingTheFolder) {
  const std::string dir = tree.root() + "/compartida";
  fs::create_directory(dir);
  ::chmod(dir.c_str(), 0777);
  Setting w("VEKTORA_TRABAJO", dir.c_str());
  mc.keys("{Enter}");
  try {
    check_work_folder();
    FAIL() << "the program went on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_TRUE(on_screen("La carpeta de trabajo"));
  EXPECT_TRUE(on_screen(dir));
  EXPECT_TRUE(on_screen("abierta a otros usuarios (permisos 0777)"));
}

}  // namespace
}  // namespace vek
