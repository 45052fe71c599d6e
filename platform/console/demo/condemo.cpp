// A look at the console on a real terminal: a frame, code page 850 text, a
// light-bar menu and a field prompt. F12 is a hot key inside the prompts.
#include <cstdio>

#include "platform/console/terminal.h"

using namespace vek;

namespace {

void title(Console& c) {
  c.set_colour("W+/B");
  c.clear(0, 0, 0, 79);
  std::string t = L(" Demostración de la consola ");
  // The text is centred by its byte count, one byte per column: these 28 bytes start at column 26.
  // An odd remainder gives half a column, which say() cuts. The subtraction is unsigned, so the
  // title must not exceed 80 bytes.
  c.say(0, (80 - t.size()) / 2.0, t);
  c.set_colour("N/W");
  c.clear(1, 0, 23, 79);
  c.set_colour("W+/B");
  c.clear(24, 0, 24, 79);
  c.say(24, 0, L("F12=Mensaje   Esc=nada   Enter=elegir"));
}

void fields(Console& c) {
  std::string name = L("Año nuevo           ");
  Amount value = Amount::of(123450, 2);
  Date day = c.today();
  c.set_colour("W+/B");
  c.frame(12, 10, 18, 60, Frame::Double);
  c.clear(13, 11, 17, 59);
  c.say(13, 12, L("Nombre :"));
  c.say(14, 12, L("Valor  :"));
  c.say(15, 12, L("Fecha  :"));
  // Set before the fields are added, because each one keeps the colour in force at that moment.
  // The two empty pairs leave border and background as they were; W/R is the unselected pair.
  c.set_colour("W+/B,N/W,,,W/R");
  Fields f;
  f.add(13, 21, name, "@!");
  f.add(14, 21, value, "999,999,999.99").range(Amount::of(0), Amount::of(1000000));
  f.add(15, 21, day);
  bool changed = c.read(f);
  c.set_colour("W+/B");
  c.say(17, 12, changed ? L("Guardado: ") + trim(name) : L("Sin cambios"));
}

}  // namespace

int main() {
  std::unique_ptr<Console> term;
  try {
    term = open_terminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vek_condemo: %s\n", e.what());
    return 1;
  }
  Console& c = *term;
  set_con(&c);
  // The routine holds a reference to the console, which term owns until the end of main.
  c.set_key(key::F12, [&c] { c.alert({L("Tecla F12: una rutina enlazada."), L("El campo sigue igual.")}, {"Aceptar"}); });
  title(c);
  c.set_colour("W/B");
  c.frame(2, 2, 10, 40);
  c.clear(3, 3, 9, 39);
  c.say(3, 4, L("Año 2026 - Señor Nuñez - Café"));
  c.box(5, 4, 9, 38, "\xB1");
  c.say(7, 6, L("┌─┐ ╔═╗ ░▒▓█ ñÑáéíóú"));
  c.set_colour("W/B");
  for (;;) {
    // Set again on each pass, since fields() leaves W+/B as the standard pair.
    c.set_colour("W+/R,N/W");
    // Esc returns 0, which matches no choice, so the menu simply opens again.
    int choice = c.menu({{3, 50, L("Campos   ")}, {4, 50, L("Mensaje  ")}, {5, 50, L("Salir    ")}});
    if (choice == 1) fields(c);
    if (choice == 2) c.alert({L("Un mensaje con botones.")}, {"Si", "No"});
    if (choice == 3) break;
  }
  // Uninstalled before the console is destroyed, so that con() cannot hand out a dangling pointer.
  set_con(nullptr);
  term.reset();
  return 0;
}
