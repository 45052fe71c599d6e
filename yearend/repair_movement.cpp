#include "yearend/repair_movement.h"

#include <map>

#include "catalog/codes.h"

namespace vek::yearend {

using table::Table;

long change_line_third_parties(Table& movement, const std::vector<CodeChange>& changes) {
  std::map<std::string, std::string> to;
  for (const CodeChange& c : changes) to.emplace(c.from, c.to);
  auto named = [&](const Table& t) { return to.count(catalog::third_party_of(t.c("HOCODIGO"))) > 0; };
  return movement.for_each(named, [&](Table& t) {
    const std::string code = t.c("HOCODIGO");
    t.put("HOCODIGO", code.substr(0, catalog::kAccountPart) + to.at(catalog::third_party_of(code)));
  });
}

long CAMBIA(Table& movement, RepairSet& set) {
  const std::string old_code = set.code("CAMBIA", "ANTERIOR");
  const std::string new_code = set.code("CAMBIA", "NUEVO");
  if (!set.ok()) return -1;
  return change_line_third_parties(movement,
                                   {{catalog::third_party_key(old_code), catalog::third_party_key(new_code)}});
}

long CAMBIA222(Table& movement, RepairSet& set) {
  const std::vector<std::string> ten = set.codes("CAMBIA222", "DIEZ", 10);
  const std::vector<std::string> nine = set.codes("CAMBIA222", "NUEVE", 9);
  if (!set.ok()) return -1;
  return change_line_third_parties(movement, check_digit_changes(ten, nine));
}

}  // namespace vek::yearend
