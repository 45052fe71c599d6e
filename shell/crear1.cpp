// Third party creation: the kind of identification and its number (a NIT
// with its check digit), then the name and contact fields of the new third
// party, typed into copies and written with the row at once.
//
// A third party's code is its number right-aligned in ten positions: NIT
// 800123456 is "800123456" after one blank; internal code 25 is eight
// blanks and "25".
#include "shell/areas.h"
#include "shell/crear.h"
#include "shell/crear_internal.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/nit.h"
#include "shell/state.h"

namespace vek {
namespace {

using table::Table;

// The dialog's work area inside its frame (columns 9 and 71).
void clear_work() { crear::clear_box(11, 10, 20, 70); }

// The NIT's check digit, typed after it: a digit that is not the DIAN
// digit of the number shows a notice and creates nothing.
bool check_digit_typed(const Amount& nit) {
  const State& s = st();
  Console& c = con();
  std::string digit = " ";
  c.set_colour(s.COLOV);
  c.say(12, 32, "DV");
  Fields f;
  f.add(12, 35, digit, "9");
  c.read(f);
  if (digit[0] == nit_check_digit(std::to_string(nit.whole()))) return true;
  crear::say_lines(11, 51,
                   {"    ¡ A V I S O !  ", "Dígito de verifica-", "ción errado para el", "Nit digitado.      "},
                   s.COLOA);
  MUSI();
  return false;
}

// Asks the number of a kind ('I' NIT, 'N' identity card, 'C' internal
// code); false when nothing is to be created.
bool read_number(char kind, Amount& number) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOV);
  Fields f;
  if (kind == 'I') {
    c.say(12, 10, "Nit       ");
    f.add(12, 21, number, "9999999999");
    c.read(f);
    return number >= Amount::of(100) && check_digit_typed(number);
  }
  if (kind == 'C') {
    c.say(12, 10, L("Código     "));
    f.add(12, 22, number, "99999");
    c.read(f);
    return number > Amount();
  }
  c.say(12, 10, L("Cédula "));
  f.add(12, 18, number, "9999999999");
  c.read(f);
  if (number < Amount::of(10)) return false;
  if (number >= Amount::of(1000)) return true;
  // Two or three digits: more likely a slip than a real identity card.
  crear::say_lines(11, 51,
                   {"    ¡ A V I S O !  ", "Posible error de en", "la digitación de la",
                    "Cédula.            "},
                   s.COLOA);
  crear::say_lines(16, 51, {"Desea continuar  con", "la creación:"}, s.COLOA);
  return helpers::choose({{17, 64, "No"}, {17, 67, "Si"}}) == 2;
}

void show_existing(const std::string& name) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOV);
  c.say(14, 10, "Nombre ");
  c.set_colour(s.COLOA);
  c.say(14, 18, name.substr(0, 35));
  c.set_colour(s.COLOP);
  c.say(14, 56, "Ya existe");
  MUSI();
  clear_work();
}

// The fields of the new row, edited together into copies; class "C" also
// keeps the NIT or identity card it stands for.
struct Item {
  int row;
  const char* label;
  const char* field;
  std::string value;
};

std::vector<Item> ask_fields(char kind) {
  std::vector<Item> items{{14, "Nombre   ", "HTNOMBRE", std::string(50, ' ')},
                          {16, "Dirección", "HTDIRECC", std::string(40, ' ')},
                          {17, "Télefono ", "HTTELEFO", std::string(15, ' ')},
                          {18, "Ciudad   ", "HTCIUDAD", std::string(30, ' ')},
                          {19, "Grupo    ", "HTGRUPOS", std::string(2, ' ')}};
  if (kind == 'C') items.push_back({20, "Nit/Cédu.", "HTIDENTI", std::string(10, ' ')});
  Console& c = con();
  c.set_colour(st().COLOV);
  Fields f;
  for (Item& it : items) {
    c.say(it.row, 10, L(it.label));
    f.add(it.row, 20, it.value);
  }
  crear::read_until_named(f, items[0].value,
                          {"   ¡ A V I S O !   ", "Imposible  dejar el", "nombre  del Tercero",
                           "en blanco.         ", "           VEK     "});
  return items;
}

void create_kind(Table& third, char kind) {
  Amount number;
  if (!read_number(kind, number)) return clear_work();
  const std::string code = str_int(number.whole(), 10);
  if (third.seek_exact(code)) return show_existing(third.c("HTNOMBRE"));
  const std::vector<Item> items = ask_fields(kind);
  auto fill = [kind, &items](Table& t) {
    t.put("HTCLASES", std::string(1, kind));
    for (const Item& it : items) t.put(it.field, it.value);
  };
  switch (crear::append_unique(third, "HTCODIGO", code, fill)) {
    case crear::Append::Created: break;
    case crear::Append::Exists: return show_existing(third.c("HTNOMBRE"));
    case crear::Append::Refused: crear::lock_refused(); return clear_work();
  }
  db().commit_all();
  clear_work();
}

}  // namespace

void CREAR1() {
  State& s = st();
  Table* third = db().find("HTER");
  if (!third) return;
  db().select("HTER");
  ScreenArea under = crear::open_shaded(71);
  con().say(6, 10, L("▓▓▓▓▓▓▓▓▓▓CLASES▓▓▓▓▓▓▓▓▓▓▓"));
  const std::vector<Prompt> kinds{{7, 10, L("Identificación Tributaria")},
                                  {8, 10, L("Número de Cédula         ")},
                                  {9, 10, L("Código Interno           ")},
                                  {10, 10, "Salir                    "}};
  for (;;) {
    con().set_colour(s.COLOV);
    const int k = helpers::choose(kinds);
    if (k == 4) break;
    create_kind(*third, "INC"[k - 1]);
  }
  s.WOPA9 = 1;
  s.SEGUIR.assign(1, 'N');  // (= "N" trips a false -Wrestrict of g++ 12)
  crear::leave(under, "HTER");
}

}  // namespace vek
