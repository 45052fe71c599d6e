// Printing a finished text file: the printers setting, the printer's
// command, and the text-printing program with its printer choice and
// preview.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/console/console.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/report_output.h"
#include "shell/output_internal.h"
#include "shell/paths.h"
#include "shell/state.h"
#include "shell/vekedi.h"

namespace vek {

std::string printers_setting_path() {
  if (const char* p = std::getenv("VEKTORA_IMPRESORAS"); p && *p) return p;
  return output::find_nocase(resolve("\\VEKTORA\\SYS\\IMPRESORAS.TXT"));
}

output::Printers printers() { return output::Printers::load(printers_setting_path()); }

namespace {

bool run_print_command(std::string_view printer, const std::vector<std::string>& argv,
                       const output::Substitutions& subs) {
  output::RunResult r = output::run(output::expand(argv, subs));
  if (r.ok()) return true;
  output_notice({L("La impresora ") + std::string(printer) + L(" no recibió el trabajo"),
                 r.started ? "(estado " + std::to_string(r.status) + ")" : from_utf8(r.error)});
  return false;
}

output::Substitutions subs_for(const std::string& real_path, std::string_view title,
                               std::string_view width, std::string_view mode) {
  return {{"archivo", real_path},
          {"titulo", to_utf8(title)},
          {"ancho", std::string(width)},
          {"modo", std::string(mode)}};
}

bool print_on(std::string_view printer, const std::string& real_path, std::string_view title,
              std::string_view width) {
  const output::Printers ps = printers();
  const std::vector<std::string>* argv = ps.find(printer);
  if (!argv) {
    output_notice({L("Impresora no configurada: ") + std::string(printer),
                   L("Vea el archivo de impresoras IMPRESORAS.TXT")});
    return false;
  }
  return run_print_command(printer, *argv, subs_for(real_path, title, width, ""));
}

// The page as the printer would give it, in the viewer; a scratch copy, so
// the report file itself is never touched.
void preview(const std::string& real_path) {
  std::string bytes;
  if (!output::read_file(real_path, bytes)) bytes.clear();  // a missing report previews empty
  const std::string copy = output::make_temp(work_folder(), "PREVIA.TXT.");
  if (copy.empty() || !output::replace_file(copy, output::as_printed(bytes))) {
    output_notice({L("No se pudo preparar la vista previa")});
  } else {
    std::string shown = real_path.substr(real_path.find_last_of('/') + 1);
    view_file(copy, shown);
  }
  if (!copy.empty()) ::unlink(copy.c_str());
}

// The printer choice: the configured printers, a preview of `real_path`
// when one is given, and "Cancelar". Returns the printer's name, "" when
// none was chosen.
std::string printer_window(const std::string& real_path) {
  Console& c = con();
  const State& s = st();
  const output::Printers ps = printers();
  const bool previews = !real_path.empty();
  constexpr int kMax = 12;
  std::vector<std::string> names;
  for (const auto& e : ps.entries())
    if (upper(e.name) != "NODOSIMP" && static_cast<int>(names.size()) < kMax) names.push_back(e.name);
  // Without a preview the user's own printer comes first.
  auto own = std::find_if(names.begin(), names.end(),
                          [](const std::string& n) { return upper(n) == upper(user_printer()); });
  if (!previews && own != names.end()) std::rotate(names.begin(), own, own + 1);
  const int first = previews ? 1 : 0;  // rows before the printers
  const int top = 5, rows = static_cast<int>(names.size()) + first + 1;
  int start = 1;
  for (size_t i = 0; i < names.size(); ++i)
    if (upper(names[i]) == upper(user_printer())) start = static_cast<int>(i) + first + 1;
  for (;;) {
    ScreenArea under = c.save(top, 24, top + rows + 3, 56);
    helpers::shadow_box(top, 24, top + rows + 3, 56, s.COLOD, s.COLAB);
    c.set_colour(s.COLOD);
    c.say(top + 1, 26, "Imprimir en:");
    c.set_colour(s.COLOS);
    std::vector<Prompt> prompts;
    if (previews) prompts.push_back({top + 2, 26, "Vista previa"});
    for (size_t i = 0; i < names.size(); ++i)
      prompts.push_back({top + 2 + first + static_cast<int>(i), 26, padr(names[i], 28)});
    prompts.push_back({top + 2 + rows - 1, 26, "Cancelar"});
    int k = 0;
    while (k == 0) k = c.menu(prompts, start);
    c.restore(under);
    helpers::back_to_caseo();
    if (previews && k == 1) {
      preview(real_path);
      continue;
    }
    if (k == static_cast<int>(prompts.size())) return {};
    return names[static_cast<size_t>(k - 1 - first)];
  }
}

}  // namespace

std::string choose_printer() { return printer_window(""); }

bool print_file(std::string_view printer, const std::string& real_path, std::string_view title) {
  return print_on(printer, real_path, title, "");
}

void NODOSIMP(std::string_view file, std::string_view width, std::string_view mode) {
  const std::string real = output::find_nocase(resolve(file));
  const output::Printers ps = printers();
  if (const auto* argv = ps.find("NODOSIMP")) {
    run_print_command("NODOSIMP", *argv, subs_for(real, st().DETA, width, mode));
    return;
  }
  const std::string m = upper(mode);
  if (m.find("PRE") != std::string::npos) preview(real);
  std::string printer = user_printer();
  if (m.find("SEL") != std::string::npos) printer = printer_window(real);
  if (!printer.empty()) print_on(printer, real, trim(st().DETA), width);
}

}  // namespace vek
