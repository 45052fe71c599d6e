#include "entry/screen_bits.h"

#include "entry/account_panel.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/state.h"

namespace vek::entry {

void say_centred(int row, std::string_view cp850) {
  con().say(row, (kCols - static_cast<int>(cp850.size())) / 2, cp850);
}

int choose(const std::vector<Prompt>& prompts) {
  for (;;) {
    int k = con().menu(prompts);
    if (k != 0) return k;
  }
}

void dialog_box(int top, int left, int bottom, int right) {
  State& s = st();
  s.FIL1 = top, s.COL1 = left, s.FIL2 = bottom, s.COL2 = right;
  CUADRO();
}

void lock_notice() {
  // BLOQUEO leaves its box for a caller that goes back to the menu; here
  // the screen goes on.
  ScreenArea under = con().save(10, 10, 14, 70);
  BLOQUEO();
  con().restore(under);
}

void attention(int top, int left, int bottom, int right, int title_row, const std::function<void()>& body) {
  Console& c = con();
  ScreenArea under = c.save(top, left, bottom, right);
  dialog_box(top, left, bottom, right);
  c.set_colour(st().COLOD);
  say_centred(title_row, L("¡ ATENCION !"));
  body();
  MUSI();
  c.restore(under);
}

void say_lines(int row, int col, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) con().say(row++, col, line);
}

void show_key_bar(std::string_view title, const std::vector<KeyLabel>& keys) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOC);
  c.clear(24, 0, 24, 68);
  c.say(24, 0, title);
  for (const KeyLabel& k : keys) {
    c.set_colour(s.COLOC);
    c.say(24, k.col, std::string(k.key) + k.label);
    c.set_colour(s.COLOB);
    c.say(24, k.col, k.key);
  }
  c.set_colour(s.CASEO);
}

size_t non_blank(const std::string& s) {
  size_t n = 0;
  for (char ch : s) n += ch != ' ';
  return n;
}

void ask_auxiliary(int row) {
  State& s = st();
  CTASMOSTRAR();
  s.CODAUX = padr(s.CODAUX, 2);
  if (s.NISBAUXI == "S") {
    Fields f;
    f.add(row, 15, s.CODAUX, "!!");
    con().read(f);
  }
  s.CODI = s.NISBAUXI == "S" ? s.CODI6 + s.CODAUX + "*" : s.CODI6 + "*";
}

void ask_third_party(int row, const std::function<void()>& lookup) {
  State& s = st();
  con().say(row, 18, "Tercero");
  Amount number = Amount::parse(s.TERC);
  Fields f;
  f.add(row, 26, number, "9999999999").range(Amount(), Amount::parse("9999999999"));
  con().read(f);
  s.TERC = std::to_string(number.whole());
  if (number.is_zero()) {
    lookup();
    db().select("HMAE");
  }
  s.TERC1 = padl(trim(s.TERC), 10);
  s.CODIGO = s.NISBAUXI == "S" ? s.CODI6 + s.CODAUX + "*-" + s.TERC1 : s.CODI6 + "*-  " + s.TERC1;
}

bool ask_centre(int row) {
  State& s = st();
  con().say(row, 37, "Costo");
  s.COSTOS = padr(s.COSTOS, 2);
  Fields f;
  f.add(row, 43, s.COSTOS, "!!");
  con().read(f);
  return non_blank(s.COSTOS) >= 2;
}

}  // namespace vek::entry
