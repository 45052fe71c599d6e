// The routine registry: a routine's name to its function, so that a menu row
// can name any entry routine ("V96ACERC", "CALCULA"). A name that no module
// has registered runs the not-available screen.
//
// Each module registers its own entry routines with a static registrar:
//
//   namespace { const RoutineRegistrar reg("V96NO", V96NO); }
//
// Names are matched without regard to case or surrounding blanks, as menu
// table fields hold them.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// Registers (or replaces) a routine under `name`.
void register_routine(std::string name, std::function<void()> routine);
// The routine registered under `name`; empty when there is none.
std::function<void()> find_routine(std::string_view name);
bool is_registered(std::string_view name);
// Every name registered, in order.
std::vector<std::string> registered_routines();
// Runs the routine named, or V96NO when none is registered under the name.
void run_routine(std::string_view name);

struct RoutineRegistrar {
  RoutineRegistrar(const char* name, void (*routine)());
};

}  // namespace vek
