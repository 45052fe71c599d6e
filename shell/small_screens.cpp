// The screen saver, the about box and the not-available screen.
#include "shell/small_screens.h"

#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/state.h"

namespace vek {
namespace {

// The product name in its two words, as the screen saver moves them.
constexpr std::string_view kWord1 = "VEK";
constexpr std::string_view kWord2 = "TORA";
// The pause between two frames of the screen saver.
constexpr double kSaverFrame = 0.1;

// Shown in place of opening the web page: starting a browser through the
// command shell is not something this program does.
constexpr std::string_view kWebAddress = "www.vektora.com.co";

bool ends_saver(int k) { return k == key::ShiftF1 || (k >= 32 && k <= 255); }

// A rectangle filled with one character, in the current colour.
void solid(int top, int left, int bottom, int right, std::string_view utf8_char) {
  con().box(top, left, bottom, right, std::string(9, L(utf8_char)[0]));
}

// Types a text one letter at a time, each followed by a wait that a key
// cuts short.
void type_out(int row, int col, std::string_view cp850, double wait) {
  for (size_t i = 0; i < cp850.size(); ++i) {
    con().say(row, col + static_cast<int>(i), cp850.substr(i, 1));
    con().wait_key(wait);
  }
}

}  // namespace

void draw_security_frames() {
  static const char* shades[4] = {"█", "▓", "▒", "░"};
  for (int i = 0; i < 4; ++i) con().box(5 + i, 7 + i, 17 + i, 69 + i, L(shades[i]));
}

void PROTECTOR() {
  Console& c = con();
  const State& s = st();
  ScreenArea screen = c.save_all();
  std::string colour = c.colour();
  int a = 0, b = 24, p = 0, q = 76;
  for (;;) {
    int k = c.poll_key();
    c.clear_screen();
    if (a >= 24) a = 0;
    if (p >= 79) p = 0;
    if (b <= 0) b = 24;
    if (q <= 0) q = 76;
    const std::pair<int, int> places[6] = {{a, p}, {b, q}, {12, p}, {12, q}, {a, q}, {b, p}};
    const std::string* colours[6] = {&s.COLOV, &s.COLOD, &s.COLOA, &s.COLOS, &s.COLOI, &s.COLOR};
    for (int i = 0; i < 6; ++i) {
      c.set_colour(*colours[i]);
      c.say(places[i].first, places[i].second, i % 2 == 0 ? kWord1 : kWord2);
    }
    c.pause(kSaverFrame);
    ++a;
    ++p;
    --b;
    --q;
    if (ends_saver(k)) break;
  }
  c.restore(screen);
  c.set_colour(colour);
}

void V96ACERC() {
  Console& c = con();
  const State& s = st();
  PANTALLA();
  draw_security_frames();
  c.set_colour(s.COLOI);
  helpers::say_centred(8, "! SISTEMA CONTABLE VEKTORA !");
  const std::pair<int, std::string_view> lines[] = {
      {10, "Sistema Contable VEKTORA  Versión 2.0"},
      {11, "Contabilidad de partida doble multiempresa"},
      {13, "Libros oficiales, estados financieros, terceros,"},
      {14, "centros de costo, presupuesto y conciliación bancaria"},
      {16, "Soporte y contacto"},
  };
  bool plain = true;
  for (const auto& [row, text] : lines) {
    c.set_colour(plain ? s.COLOD : s.COLOV);
    helpers::say_centred(row, L(text));
    plain = !plain;
  }
  c.set_colour(s.COLOV);
  helpers::say_centred(17, kWebAddress);
  helpers::back_to_caseo();
  MUSI();
  c.set_colour(s.COLOA);
  c.clear(3, 0, 24, kCols - 1);
  helpers::back_to_caseo();
}

void V96NO() {
  Console& c = con();
  const State& s = st();
  if (!helpers::titled_screen("MODULO NO DISPONIBLE")) return;

  struct Rect {
    int top, left, bottom, right;
    const char* shade;
  };
  static const Rect rects[] = {
      {12, 32, 15, 46, "▒"}, {11, 28, 16, 50, "▓"}, {10, 24, 17, 54, "█"}, {9, 20, 18, 58, "░"},
      {8, 16, 19, 62, "▒"},  {7, 12, 20, 66, "▓"},  {6, 8, 21, 70, "█"},   {5, 4, 22, 74, "░"},
      {6, 8, 21, 70, "▒"},   {7, 12, 20, 66, "▓"},  {8, 16, 19, 62, "█"},  {9, 20, 18, 58, "░"},
      {10, 24, 17, 54, "▒"}, {11, 28, 16, 50, "▓"},
  };
  c.set_colour(s.COLOV);
  for (const Rect& r : rects) {
    solid(r.top, r.left, r.bottom, r.right, r.shade);
    c.wait_key(0.25);
  }
  c.set_colour("N/R");
  for (int row = 12; row <= 15; ++row) c.say(row, 30, std::string(19, ' '));
  c.set_colour("GR+/GR");
  type_out(12, 34, "! MODULO !", 0.1);
  type_out(13, 33, "NO DISPONIBLE", 0.1);
  c.set_colour("W+/B");
  type_out(14, 31, "Sistema Contable", 0.1);
  type_out(15, 35, "VEKTORA", 0.1);
  c.wait_key(7);
  c.set_colour(s.COLOASEO);
}

}  // namespace vek
