/*
 * Turns the text of the drive settings into a map from letters to folders plus a list of rejected
 * lines, and measures the room left where a folder lies. Loading reads the file and hands its text
 * to the parser, where a bad line costs only itself. The free-space question goes to a
 * replaceable, process-wide function first, and to the system only while that function is empty.
 */
#include "yearend/drives.h"

#include <sys/statvfs.h>

#include "platform/output/output.h"
#include "platform/text/text.h"
#include "shell/paths.h"

namespace vek::yearend {
namespace {

std::function<std::optional<uint64_t>(const std::string&)>& probe() {
  static std::function<std::optional<uint64_t>(const std::string&)> p;
  return p;
}

}  // namespace

Drives Drives::parse(std::string_view text) {
  Drives d;
  int number = 0;
  size_t start = 0;
  // The <= ends the loop without a special case: "A=/x" with no newline gives end 4, then start 5,
  // past the size. Text that ends in a newline yields one more, empty line, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = trim(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the number in a message matches the
    // line seen in an editor.
    ++number;
    if (!line.empty() && line.back() == '\r') line = trim(line.substr(0, line.size() - 1));
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    const std::string where = L("línea ") + std::to_string(number) + ": ";
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      d.errors_.push_back(where + "falta '='");
      continue;
    }
    std::string letter = upper(trim(line.substr(0, eq)));
    std::string folder = trim(line.substr(eq + 1));
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'J') {
      d.errors_.push_back(where + "la unidad debe ser una letra de la A a la J");
      continue;
    }
    if (folder.empty() || folder[0] != '/') {
      d.errors_.push_back(where + "la carpeta debe empezar en la raiz (/)");
      continue;
    }
    d.folders_[letter[0]] = folder;
  }
  return d;
}

Drives Drives::load() {
  std::string text;
  if (!output::read_file(output::find_nocase(resolve(kDrivesFile)), text)) return Drives{};
  return parse(text);
}

const std::string* Drives::folder(char letter) const {
  auto it = folders_.find(static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter));
  return it == folders_.end() ? nullptr : &it->second;
}

std::optional<uint64_t> free_space(const std::string& folder) {
  if (probe()) return probe()(folder);
  struct statvfs sv {};
  if (::statvfs(folder.c_str(), &sv) != 0) return std::nullopt;
  // Widened before multiplying, so the product is formed in 64 bits even where the block count is
  // narrower.
  return static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
}

void set_free_space_probe(std::function<std::optional<uint64_t>(const std::string&)> p) { probe() = std::move(p); }

}  // namespace vek::yearend
