/*
 * Keeps the table of statement modules and makes each one runnable by name: a registrar refuses a
 * repeated name, adds the module and registers a routine that passes it to run_statement.
 */
#include "statements/modules.h"

#include <stdexcept>

#include "shell/registry.h"
#include "statements/statement_frame.h"

namespace vek::statements {
namespace {

std::vector<const Module*>& table() {
  // Built on first use, so registrars running during static initialisation find it ready in
  // whatever order they run.
  static std::vector<const Module*> t;
  return t;
}

}  // namespace

const std::vector<const Module*>& modules() { return table(); }

const Module* find_module(std::string_view name) {
  for (const Module* m : table())
    if (name == m->name) return m;
  return nullptr;
}

ModuleRegistrar::ModuleRegistrar(const Module& m) {
  if (find_module(m.name)) throw std::logic_error(std::string("statement registered twice: ") + m.name);
  // Only the address is kept, so the module must outlive the table.
  table().push_back(&m);
  const Module* mp = &m;
  register_routine(m.name, [mp] { run_statement(*mp); });
}

std::vector<std::string> level_choices(int depth) {
  static const char* const kLevels[] = {"Clase    ", "Grupo    ", "Cuenta   ", "Subcuenta",
                                        "Auxiliar "};
  std::vector<std::string> out;
  char letter = 'A';
  // depth may be at most 5, the number of names in kLevels.
  for (int l = 0; l < depth; ++l) out.push_back(std::string(1, letter++) + ". " + kLevels[l]);
  out.push_back(std::string(1, letter) + ". Total    ");
  out.push_back("S. Salir    ");
  return out;
}

}  // namespace vek::statements
