/*
 * Prepares the folders and process state a test runs against. Installing is slow work done in a
 * cache that lives as long as the program; a test's tree is a recursive copy of a cached one, so
 * its changes never reach the cache. Both steps steer the code under test through environment
 * variables, which are saved first and restored afterwards.
 */
#include "tests/support/fixture.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "install/installer.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/secret.h"
#include "shell/state.h"

namespace vek::testing {
namespace {

namespace fs = std::filesystem;

std::string make_temp_dir(const char* stem) {
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

// `had` keeps an unset variable apart from one set to an empty string, so put_back can unset it
// again.
void remember(const char* name, std::string& old, bool& had) {
  const char* v = std::getenv(name);
  had = v != nullptr;
  if (had) old = v;
}

void put_back(const char* name, const std::string& old, bool had) {
  if (had)
    setenv(name, old.c_str(), 1);
  else
    unsetenv(name);
}

// Installed trees by date, made once per test program, removed at its end.
class Golden {
 public:
  ~Golden() {
    std::error_code ec;
    for (auto& [date, dir] : trees_) fs::remove_all(dir, ec);
  }
  const std::string& tree(Date today, bool books = false) {
    // 15 March 2026 gives "20260315", or "20260315+books" with vouchers, so the two kinds never
    // share a tree.
    const std::string key = today.dtos() + (books ? "+books" : "");
    auto it = trees_.find(key);
    if (it != trees_.end()) return it->second;
    std::string dir = make_temp_dir("vek-golden");
    std::string old_root;
    bool had_root;
    remember("VEKTORA_RAIZ", old_root, had_root);
    setenv("VEKTORA_RAIZ", dir.c_str(), 1);
    try {
      install::Settings s;
      s.today = today;
      s.admin_password = DataTree::kAdminPassword;
      s.demo = true;
      s.demo_books = books;
      s.company_key = DataTree::kCompanyKey;
      s.cost = secret::Cost::Minimum;
      install::install(s);
    } catch (...) {
      put_back("VEKTORA_RAIZ", old_root, had_root);
      std::error_code ec;
      fs::remove_all(dir, ec);
      throw;
    }
    put_back("VEKTORA_RAIZ", old_root, had_root);
    // Stored only once the install has succeeded; after a failure the next call starts over in a
    // new folder.
    return trees_[key] = dir;
  }

 private:
  std::map<std::string, std::string> trees_;
};

Golden& golden() {
  static Golden g;
  return g;
}

}  // namespace

DataTree::DataTree(Date today) : year_(strzero(today.year() % 100, 2)) {
  secret::set_default_cost(secret::Cost::Minimum);
  const std::string& source = golden().tree(today);
  root_ = make_temp_dir("vek-tree");
  fs::copy(source, root_, fs::copy_options::recursive);
  remember("VEKTORA_RAIZ", old_root_, had_root_);
  remember("VEKTORA_TRABAJO", old_work_, had_work_);
  setenv("VEKTORA_RAIZ", root_.c_str(), 1);
  setenv("VEKTORA_TRABAJO", (root_ + "/trabajo").c_str(), 1);
}

DataTree::~DataTree() {
  put_back("VEKTORA_RAIZ", old_root_, had_root_);
  put_back("VEKTORA_TRABAJO", old_work_, had_work_);
  std::error_code ec;
  fs::remove_all(root_, ec);
}

// Empties the root but keeps the folder itself, so root_ and the variables pointing at it stay
// valid. Earlier changes to the tree are lost. Year "26" becomes 2000 + 26 = 2026.
void DataTree::with_demo_books() {
  const std::string& source = golden().tree(Date::ymd(2000 + std::stoi(year_), 3, 15), true);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path(), ec);
  fs::copy(source, root_, fs::copy_options::recursive);
}

std::string DataTree::company_folder() const { return "\\VEKTORA\\VEK" + std::string(kCompany) + "\\"; }

std::string DataTree::path(std::string_view dos_path) const { return resolve(dos_path); }

void DataTreeTest::SetUp() {
  reset_db();
  reset_state();
}

// Runs before the `tree` member is destroyed, so the database is reset while its folder still
// exists.
void DataTreeTest::TearDown() { reset_db(); }

}  // namespace vek::testing
