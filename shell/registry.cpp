#include "shell/registry.h"

#include <map>

#include "platform/text/text.h"
#include "shell/small_screens.h"

namespace vek {
namespace {

using Registry = std::map<std::string, std::function<void()>, std::less<>>;

// Built on first use: registrars run during static initialisation, in no
// fixed order across files.
Registry& registry() {
  static Registry r;
  return r;
}

std::string key_of(std::string_view name) { return upper(trim(name)); }

// The shell's own entries, here so that they are present wherever the
// registry is linked.
const RoutineRegistrar builtins[] = {
    {"CALCULA", CALCULA}, {"PROTECTOR", PROTECTOR}, {"V96ACERC", V96ACERC}, {"V96NO", V96NO}};

}  // namespace

void register_routine(std::string name, std::function<void()> routine) {
  registry()[key_of(name)] = std::move(routine);
}

std::function<void()> find_routine(std::string_view name) {
  auto it = registry().find(key_of(name));
  return it == registry().end() ? std::function<void()>() : it->second;
}

bool is_registered(std::string_view name) { return static_cast<bool>(find_routine(name)); }

std::vector<std::string> registered_routines() {
  std::vector<std::string> names;
  for (const auto& [name, routine] : registry()) names.push_back(name);
  return names;
}

void run_routine(std::string_view name) {
  std::function<void()> f = find_routine(name);
  if (f)
    f();
  else
    V96NO();
}

RoutineRegistrar::RoutineRegistrar(const char* name, void (*routine)()) {
  register_routine(name, routine);
}

}  // namespace vek
