/*
 * Asks for the parts of a posting code that follow its six digits and keeps the results in the
 * shared State. ask_auxiliary must run before ask_third_party, which reuses NISBAUXI and CODAUX to
 * build CODIGO.
 */
#include "entry/screen_bits.h"

#include "entry/account_panel.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/state.h"

namespace vek::entry {

void say_lines(int row, int col, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) con().say(row++, col, line);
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
    // The lookup may leave another area selected, so the accounts master is selected again.
    db().select("HMAE");
  }
  s.TERC1 = padl(trim(s.TERC), 10);
  // Both forms are 20 characters long: two blanks after the dash make up for an absent auxiliary,
  // so the third party starts at offset 10 either way.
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
