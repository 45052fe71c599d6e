// The numbering of the official books' blank sheets (V96OFI4, "ENUMERAR Y
// RUTULAR HOJAS LIBROS OFICIALES"): on the first row of each sheet the
// company, its NIT and check digit and the book's name, and at its right the
// sheet's number and the book's code:
//
//   DISTRIBUIDORA LOS ANDES S.A.S.     900123456- 8 Libro Diario      1-LD
//
// The sheets go to the user's printer whatever destination the user chose
// last (that choice is kept for the next report).
#include <string>

#include "ledgers/official_books.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/nit.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/state.h"

namespace vek::ledgers {
namespace {

struct Book {
  const char* prompt;
  const char* name;
  const char* code;
};

const Book kBooks[] = {
    {"I Libro de Inventarios y Balances       ", "Libro de Inventarios y Balances", "LIB  "},
    {"M Libro Mayor y Balances                ", "Libro Mayor y Balances         ", "LMB  "},
    {"D Libro Diario                          ", "Libro Diario                   ", "LD   "},
    {"A Libro de Actas                        ", "Libro de Actas                 ", "LA   "},
    {"S Libro de Socios                       ", "Libro de Socios                ", "LS   "},
    {"C Libro de Accionistas                  ", "Libro de Accionistas           ", "LACCI"},
    {"P Libro de Actas Asamblea Copropietarios", "Libro Actas Asamblea Copropietarios", "LAAC "},
    {"C Libro de Actas Consejo Administrativo ", "Libro Actas Consejo Administrativo ", "LACA "},
};

// What the sheets carry, as typed.
struct Sheets {
  std::string company, nit, dv, book = "Libro de Inventarios y Balances", code = "I";
  Amount first, last;
};

// The company's NIT without a check digit it may carry ("900123456-8").
std::string bare_nit(const std::string& nitc) {
  const std::string t = trim(nitc);
  return t.substr(0, t.find('-'));
}

bool ask(Sheets& sh) {
  State& s = st();
  Console& c = con();
  kit::draw_box({4, 1, 24, 78});
  sh.company = trim(s.NOMEMP) + std::string(15, ' ');
  sh.nit = bare_nit(s.NITC);
  sh.dv = trim(s.DIGV).empty() ? std::string(1, nit_check_digit(sh.nit)) : trim(s.DIGV).substr(0, 1);
  sh.nit = padr(sh.nit, 13);  // up to "DV: " at column 32
  c.set_colour(s.COLOD);
  c.say(6, 2, "Nombre Empresa:");
  c.say(7, 2, L("Nit o Cédula  :"));
  c.say(7, 32, "DV: ");
  Fields f;
  c.set_colour(s.COLOR);
  f.add(6, 18, sh.company);
  f.add(7, 18, sh.nit);
  f.add(7, 37, sh.dv, "9");
  c.read(f);
  c.set_colour(s.COLOD);
  c.say(9, 2, "Nombre del libro:");
  c.set_colour(s.COLOV);
  std::vector<Prompt> prompts;
  int row = 9;
  for (const Book& b : kBooks) prompts.push_back({row++, 20, b.prompt});
  if (const int k = kit::choose(prompts); k >= 1) {
    sh.book = kBooks[k - 1].name;
    sh.code = kBooks[k - 1].code;
  }
  c.set_colour(s.COLOD);
  c.say(18, 20, L("Código Libro:"));
  c.say(20, 20, L("Digite el número inicial:"));
  c.say(21, 20, L("Digite el número Final  :"));
  c.set_colour(s.COLOR);
  Fields code;
  code.add(18, 35, sh.code);
  c.read(code);
  // The first sheet is number 1 or later.
  do {
    Fields numbers;
    numbers.add(20, 50, sh.first, "99999");
    numbers.add(21, 50, sh.last, "99999");
    c.read(numbers);
  } while (sh.first < Amount::of(1));
  c.set_colour(s.COLOD);
  return kit::ask(23, 32, "Continuar", {{23, 42, "No"}, {23, 45, "Si"}}) == 2;
}

}  // namespace

void V96OFI4() {
  State& s = st();
  if (!kit::opening(L("ENUMERAR Y RUTULAR HOJAS LIBROS OFICIALES"))) return;
  NOIMPRIME();
  if (s.OPCION == "N") return;
  IMPRIMIR();
  Sheets sh;
  if (!ask(sh)) return;
  INTERRUMPIR();
  ImparcGuard keep;  // the sheets go to the printer; the user's choice stays
  s.IMPARC = 1;
  auto out = book_sink();
  if (!out->open()) return;
  BookPage page(*out);
  const std::string line = sh.company + "     " + trim(sh.nit) + "- " + sh.dv + " " + sh.book;
  for (int64_t n = sh.first.whole(); n <= sh.last.whole(); ++n) {
    if (out->cancel_pressed()) break;
    page.say(0, 0, output::kCondensed);
    page.say(0, 1, line);
    page.say(0, 125, padl(std::to_string(n), 5) + "-" + trim(sh.code));
    out->eject();
  }
  (void)out->close();  // a failed job has been told
}

namespace {
const RoutineRegistrar reg("V96OFI4", V96OFI4);
}  // namespace

}  // namespace vek::ledgers
