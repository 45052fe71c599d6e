/*
 * Turns the hand-written repair settings into routine, item and value entries, then hands them out
 * as text, lists or single codes. Bad input is not thrown back at the caller but gathered in one
 * problem list, shared by reading, parsing and the lookups. A routine can therefore ask for all
 * its items first and test ok() once. The lookups are layered: code() asks codes(), which asks
 * text().
 */
#include "yearend/repair_set.h"

#include <filesystem>

#include "catalog/codes.h"
#include "platform/output/output.h"
#include "platform/text/text.h"
#include "shell/paths.h"

namespace vek::yearend {
namespace {

std::string name_of_item(std::string_view routine, std::string_view item) {
  return upper(routine) + "." + upper(item);
}

}  // namespace

RepairSet RepairSet::read() {
  const std::string path = output::find_nocase(resolve(kRepairSet));
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    RepairSet set;
    set.problems_.push_back(L("No existe ") + kRepairSet);
    return set;
  }
  std::string bytes;
  if (!output::read_file(path, bytes)) {
    RepairSet set;
    set.problems_.push_back(L("No se puede leer ") + kRepairSet);
    return set;
  }
  return parse(bytes);
}

RepairSet RepairSet::parse(std::string_view text) {
  RepairSet set;
  // A line that cannot be read may be the very item a routine needs, typed
  // wrong: it is refused rather than passed over.
  const output::SettingLines lines = output::setting_lines(text);
  for (int n : lines.unreadable) set.problems_.push_back(L("REPARA.TXT, línea ") + std::to_string(n) + L(": falta '='"));
  for (const output::SettingLine& l : lines.lines) {
    // The first dot splits the name, so "A.B.C" is item "B.C" of routine "A". A bad line does not
    // stop the loop, so later ones are reported too.
    const size_t dot = l.name.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == l.name.size()) {
      set.problems_.push_back(L("REPARA.TXT, línea ") + std::to_string(l.line) + L(": se espera rutina.dato"));
      continue;
    }
    Item item{upper(trim(l.name.substr(0, dot))), upper(trim(l.name.substr(dot + 1))), from_utf8(l.value)};
    // The last line for an item wins, even an empty one, which text() then reports as missing.
    std::erase_if(set.items_, [&](const Item& x) { return x.routine == item.routine && x.item == item.item; });
    set.items_.push_back(std::move(item));
  }
  return set;
}

std::string RepairSet::text(std::string_view routine, std::string_view item) {
  const std::string r = upper(routine), i = upper(item);
  for (const Item& x : items_)
    if (x.routine == r && x.item == i && !x.value.empty()) return x.value;
  problems_.push_back(L("Falta ") + name_of_item(routine, item) + L(" en REPARA.TXT"));
  return {};
}

// Numbers are cut as typed and only then put in stored form, so the blank before a nine-character
// code is never counted.
std::vector<CodeRename> check_digit_changes(const std::vector<std::string>& ten, const std::vector<std::string>& nine) {
  std::vector<CodeRename> out;
  for (const auto* list : {&ten, &nine})
    for (const std::string& n : *list)
      if (!n.empty())
        out.push_back({catalog::third_party_key(n), catalog::third_party_key(n.substr(0, n.size() - 1))});
  return out;
}

std::vector<std::string> RepairSet::codes(std::string_view routine, std::string_view item, size_t width) {
  // The set may already carry problems of other items, so only growth of the list shows that this
  // one failed.
  const size_t before = problems_.size();
  const std::string value = text(routine, item);
  if (problems_.size() != before) return {};
  std::vector<std::string> out;
  size_t from = 0;
  // "800123456, 900111222" has 20 characters: the comma at 9 moves from to 10, the end moves it to
  // 21 and stops the loop. The "<=" lets a trailing comma yield an empty last code, which is
  // refused.
  while (from <= value.size()) {
    size_t comma = value.find(',', from);
    if (comma == std::string::npos) comma = value.size();
    const std::string code = trim(value.substr(from, comma - from));
    from = comma + 1;
    const bool fits = width ? code.size() == width : !code.empty() && code.size() <= 10;
    if (!fits || code.find(' ') != std::string::npos) {
      problems_.push_back(name_of_item(routine, item) + L(": código no válido \"") + code + "\"" +
                          (width ? L(" (") + std::to_string(width) + L(" caracteres)") : std::string()));
      return {};
    }
    out.push_back(code);
  }
  return out;
}

std::string RepairSet::code(std::string_view routine, std::string_view item) {
  const std::vector<std::string> list = codes(routine, item);
  if (list.size() == 1) return list[0];
  // An empty list was already reported by codes(), so only a list of several codes adds a problem
  // here.
  if (!list.empty()) problems_.push_back(name_of_item(routine, item) + L(": se espera un solo código"));
  return {};
}

}  // namespace vek::yearend
