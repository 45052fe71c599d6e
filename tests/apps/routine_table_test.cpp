// The table of routines in docs/ARCHITECTURE.md against the program: every
// routine a menu row can run by name (the registry of the modules linked
// into VEKTORA) and every routine of the program's upper-case names that a
// library header declares has a row; every row names one of them and a file
// that holds it (its definition or its registration). A routine added,
// renamed or moved without its row fails here, and the failure prints the
// row to add.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "shell/registry.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
const fs::path kRoot = VEK_SOURCE_DIR;

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The folders of the program's code: every folder at the root but the
// tests, the benchmarks, the documents, the scripts and build folders.
std::vector<fs::path> code_files(const std::string& extension) {
  static const std::set<std::string> kNotCode = {"tests", "bench", "docs", "scripts"};
  std::vector<fs::path> out;
  for (const fs::directory_entry& top : fs::directory_iterator(kRoot)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || kNotCode.count(name) || name.rfind("build", 0) == 0 || name[0] == '.') continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path()))
      if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Upper-case routine names declared in the libraries' headers.
std::map<std::string, std::string> declared_routines() {
  static const std::regex kDeclaration(
      R"(^\s*(?:\[\[nodiscard\]\]\s*)?(?:(?:inline|static)\s+)*[A-Za-z_:<>,]+[\s&*]+([A-Z][A-Z0-9_]*[A-Z0-9])\()");
  std::map<std::string, std::string> out;  // name -> header
  for (const fs::path& h : code_files(".h")) {
    std::ifstream in(h);
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, m, kDeclaration)) out.emplace(m[1], fs::relative(h, kRoot).string());
  }
  return out;
}

bool mentions(const std::string& text, const std::string& name) {
  if (text.find('"' + name + '"') != std::string::npos) return true;
  const std::regex call("(^|[^A-Za-z0-9_])" + name + "\\(");
  return std::regex_search(text, call);
}

// Where a routine is: the source that defines it or registers it, for the
// row a failure proposes.
std::string where(const std::string& name) {
  const std::regex definition("^[A-Za-z][^;=(]*[\\s&*:]" + name + "\\([^;]*(\\{|\\)\\s*$)");
  std::string found;
  for (const fs::path& p : code_files(".cpp")) {
    const std::string text = read(p);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (std::regex_search(line, definition)) return fs::relative(p, kRoot).string();
    if (found.empty() && p.parent_path().filename() != "install" && text.find('"' + name + '"') != std::string::npos)
      found = fs::relative(p, kRoot).string();
  }
  return found.empty() ? "?" : found;
}

// The rows of the "## Routines" section: "| `NAME` | path |".
std::map<std::string, std::string> table_rows() {
  std::ifstream doc(kRoot / "docs" / "ARCHITECTURE.md");
  EXPECT_TRUE(doc) << "docs/ARCHITECTURE.md";
  static const std::regex kRow(R"(^\|\s*`([A-Z0-9_]+)`\s*\|\s*([^|\s]+)\s*\|)");
  std::map<std::string, std::string> rows;
  bool inside = false;
  std::smatch m;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("## ", 0) == 0) {
      inside = line == "## Routines";
    } else if (inside && std::regex_search(line, m, kRow)) {
      EXPECT_TRUE(rows.emplace(m[1], m[2]).second) << "two rows for " << m[1];
    }
  }
  return rows;
}

TEST(RoutineTable, EveryRoutineHasItsRowAndEveryRowItsRoutine) {
  const std::map<std::string, std::string> rows = table_rows();
  ASSERT_FALSE(rows.empty()) << "no \"## Routines\" table in docs/ARCHITECTURE.md";
  std::set<std::string> routines;
  for (const std::string& name : registered_routines()) routines.insert(name);
  for (const auto& [name, header] : declared_routines()) routines.insert(name);

  for (const std::string& name : routines)
    if (!rows.count(name))
      ADD_FAILURE() << "docs/ARCHITECTURE.md, ## Routines, lacks the row\n| `" << name << "` | " << where(name) << " |";
  for (const auto& [name, file] : rows) {
    EXPECT_TRUE(routines.count(name)) << "the row of " << name << " names no routine of the program";
    const fs::path p = kRoot / file;
    if (!fs::is_regular_file(p))
      ADD_FAILURE() << "the row of " << name << " names " << file << ", which does not exist";
    else
      EXPECT_TRUE(mentions(read(p), name)) << file << " does not hold " << name << " (now in " << where(name) << ")";
  }
}

}  // namespace
}  // namespace vek
