// Printing a finished text file: the printers setting, the printer's
// command, the text-printing program with its printer choice, preview and
// PDF document, and the documents' own printer.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/console/console.h"
#include "platform/pdf/pdf.h"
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

// "Archivo PDF": the document written and its path shown, or why not.
void write_pdf(const std::string& real_path, std::string_view width) {
  const std::string target = pdf_of_text_file(real_path);
  std::string why;
  std::vector<std::string> lines{L(text_as_pdf(real_path, width, target, &why) ? "Documento PDF grabado en:"
                                                                                : "No se pudo generar el documento")};
  for (std::string& l : path_lines(target)) lines.push_back(std::move(l));
  if (!why.empty()) lines.push_back(from_utf8(why));
  output_notice(lines);
}

// The printer choice: the configured printers, a preview of `real_path`
// and its PDF document when one is given, and "Cancelar". Returns the
// printer's name, "" when none was chosen (or the PDF document was).
std::string printer_window(const std::string& real_path, std::string_view width) {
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
  const int last = previews ? 1 : 0;   // rows after them, before "Cancelar"
  const int top = 5, rows = static_cast<int>(names.size()) + first + last + 1;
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
    if (previews) prompts.push_back({top + 2 + rows - 2, 26, "Archivo PDF"});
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
    if (previews && k == static_cast<int>(prompts.size()) - 1) {
      write_pdf(real_path, width);
      return {};
    }
    return names[static_cast<size_t>(k - 1 - first)];
  }
}

}  // namespace

bool text_as_pdf(const std::string& real_path, std::string_view width, const std::string& pdf_path,
                 std::string* why) {
  std::string bytes;
  if (!output::read_file(real_path, bytes)) {
    if (why) *why = "no se pudo leer " + real_path;
    return false;
  }
  const int across = std::max(1, std::atoi(std::string(width).c_str()));
  // Courier is 0.6 of its size across: 8 points gives the grid's columns,
  // a wider text gets a smaller size so that its lines fit the same page.
  const double size = across <= pdf::kColumns ? 8.0 : 8.0 * pdf::kColumns / across;
  pdf::Document doc(std::filesystem::path(real_path).filename().string());
  doc.font({.bold = false, .size = size});
  bool first = true;
  size_t from = 0;
  while (from <= bytes.size()) {
    size_t ff = bytes.find('\f', from);
    if (ff == std::string::npos) ff = bytes.size();
    std::vector<std::string> lines;
    const std::string page = output::as_printed(std::string_view(bytes).substr(from, ff - from));
    for (size_t at = 0; at < page.size();) {
      const size_t end = page.find("\r\n", at);
      lines.push_back(page.substr(at, end - at));
      at = end + 2;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (!lines.empty()) {
      if (!first) doc.new_page();
      first = false;
      int row = 1;
      for (const std::string& l : lines) {
        if (row > pdf::kRows) {  // longer than the paper: the rest on a page of its own
          doc.new_page();
          row = 1;
        }
        if (!l.empty()) doc.text(row, 1, l);
        ++row;
      }
    }
    from = ff + 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(pdf_path).parent_path(), ec);
  if (doc.save(pdf_path)) return true;
  if (why) *why = doc.error();
  return false;
}

std::string pdf_of_text_file(const std::string& real_path) {
  const std::string stem = std::filesystem::path(real_path).stem().string();
  return output::find_nocase(resolve("\\VEKTORA\\VEKPDF\\" + stem + ".pdf"));
}

bool print_document(std::string_view bytes, std::string_view title) {
  const std::string printer = user_printer();
  if (!printers().find(printer)) return print_on(printer, "", title, "");  // says it is not configured
  std::string why;
  const std::string spool = output::make_temp(work_folder(), "DOC", &why);
  bool printed = false;
  if (spool.empty() || !output::replace_file(spool, bytes, &why))
    output_notice({L("No se pudo preparar la impresión"), from_utf8(why)});
  else
    printed = print_on(printer, spool, title, "");
  if (!spool.empty()) ::unlink(spool.c_str());
  return printed;
}

std::string choose_printer() { return printer_window("", ""); }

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
  if (m.find("SEL") != std::string::npos) printer = printer_window(real, width);
  if (!printer.empty()) print_on(printer, real, trim(st().DETA), width);
}

}  // namespace vek
