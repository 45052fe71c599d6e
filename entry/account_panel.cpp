// The account panel of a journal line and its creation offers.
#include "entry/account_panel.h"

#include <string>
#include <vector>

#include "catalog/codes.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/crear.h"
#include "shell/helpers.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::entry {
namespace {

constexpr int kPanelTop = 5;
constexpr int kPanelBottom = 11;
constexpr int kLeft = 2;
constexpr int kNameWidth = 33;  // up to the balances at column 49

ScreenArea under_panel;

table::Table& tab(const char* alias) {
  db().select(alias);
  return db().current();
}

struct Level {
  int digits;
  const char* tag;
  const char* dots;
  const char* missing;
};
constexpr Level kLevels[] = {
    {1, "Cla ", "........", "Clase   NO CREADA "},
    {2, "Gru ", ".......", "Grupo   NO CREADO "},
    {4, "Cta ", ".....", "Cuenta  NO CREADA "},
    {6, "Sbc ", "...", "Subcta. NO CREADA "},
    {8, "Aux ", ".", "Auxilia NO CREADA "},
};

// The line's account digits: the sub-account, and the auxiliary's when the
// sub-account has them.
std::string account_digits() {
  const State& s = st();
  return s.NISBAUXI == "S" ? s.CODI6 + s.CODAUX : s.CODI6;
}

// The names of the levels found, kept for the reports that head with them.
std::string* level_name(int level) {
  State& s = st();
  std::string* names[] = {&s.M_CL, &s.M_GR, &s.M_CU, &s.M_SU, &s.M_AU};
  return names[level];
}

// One level per row from row 5; false when a level is missing.
bool show_levels() {
  State& s = st();
  Console& c = con();
  table::Table& master = tab("HMAE");
  const std::string digits = account_digits();
  bool all = true;
  int row = kPanelTop;
  for (int i = 0; i < 5; ++i) {
    const Level& level = kLevels[i];
    *level_name(i) = "";
    if (static_cast<size_t>(level.digits) > digits.size()) break;
    const std::string part = digits.substr(0, level.digits);
    if (master.seek_exact(part + "*")) {
      c.say(row, kLeft, level.tag + part + level.dots + master.c("HMCUENTA").substr(0, kNameWidth));
      *level_name(i) = trim(master.c("HMCUENTA"));
    } else {
      c.say(row, kLeft, level.missing + part);
      s.CREADO = "N";
      all = false;
    }
    ++row;
  }
  return all;
}

// One balance of the box, from column 61 to the panel's right edge (78):
// the balance picture's 19 columns would reach column 79, the side of the
// frames the panel stands in, and the panel gives back only columns 1-78.
// Its first position is dropped: twelve digits, as the movement shows.
void say_balance(int row, const Amount& value) {
  const std::string picture = st().DIGS.substr(1);
  con().say(row, 61, value, picture);
}

void show_balances(table::Table& master) {
  State& s = st();
  Console& c = con();
  SUMCTAS();
  const int m = std::stoi(s.MES);
  if (s.MOSDOINI == "S") {
    c.say(kPanelTop, 49, L("▒▒▒▒▒▒▒ Saldo Inicial ▒▒▒▒▒▒▒"));
    say_balance(kPanelTop + 1, master.n("HMSALDOS"));
    return;
  }
  c.say(kPanelTop, 49, L("▒▒▒▒▒▒Tercero en Balance▒▒▒▒▒▒"));
  const std::string labels[] = {"Sdo Anterior", L("Débitos....+"), L("Créditos...-"), "Nvo Saldo..="};
  const Amount values[] = {s.SUMA[m], master.n(catalog::debit_column(s.MES)),
                           master.n(catalog::credit_column(s.MES)), s.SUM[m]};
  for (int i = 0; i < 4; ++i) {
    c.say(kPanelTop + 1 + i, 49, labels[i]);
    say_balance(kPanelTop + 1 + i, values[i]);
  }
}

// The posting row with its balances on `row`, then the third party over
// it; false when the third party is missing. SDOANT, SDOFIN and BCONOM
// keep what was shown.
bool show_third_party(int row) {
  State& s = st();
  Console& c = con();
  table::Table& master = tab("HMAE");
  s.BCONOM = "";
  if (master.seek_exact(s.CODIGO)) {
    c.say(row, kLeft, s.TERC1 + "..." + master.c("HMCUENTA").substr(0, kNameWidth));
    show_balances(master);
    const int m = period_number(s.MES);
    s.SDOANT = s.SUMA[m];
    s.SDOFIN = s.SUM[m];
    s.BCONOM = master.c("HMCUENTA");
  }
  table::Table& third = tab("HTER");
  s.M_TE = "";
  if (third.seek_exact(s.TERC1)) {
    const std::string name = third.c("HTNOMBRE").substr(0, 35);
    c.say(row, kLeft, s.TERC1 + "..." + padr(name, kNameWidth));
    s.M_TE = trim(name);
    s.BCONOM = name;
    return true;
  }
  c.say(row, kLeft, "Tercero no Creado");
  return false;
}

bool show_centre() {
  State& s = st();
  table::Table& centres = tab("HCTO");
  // The centre's own row ("07*"), found exactly: a row below the centre
  // ("071105*") is not the centre.
  if (centres.seek_exact(catalog::centre_level_code(s.COSTOS))) {
    con().say(kPanelBottom, kLeft, "Costos " + s.COSTOS + "...." + centres.c("HSCUENTA").substr(0, 40));
    return true;
  }
  con().say(kPanelBottom, kLeft, "Costos no Creado");
  s.CREADOC = "N";
  return false;
}

// A small box for one offer; the screen under it comes back afterwards.
class OfferBox {
 public:
  OfferBox() : under_(con().save(18, 29, 22, 52)) { dialog_box(18, 29, 22, 52); }
  ~OfferBox() {
    con().restore(under_);
    con().set_colour(st().CASEO);
  }

 private:
  ScreenArea under_;
};

bool offer_yes(const std::string& label, int no_col) {
  OfferBox box;
  con().set_colour(st().COLOD);
  con().say(20, 31, label);
  return choose({{20, static_cast<double>(no_col), "No"}, {20, static_cast<double>(no_col + 3), "Si"}}) == 2;
}

// Runs a creation dialog on the table under `alias`, which it writes.
void create_in(const char* alias, void (*dialog)()) {
  table::Table& t = tab(alias);
  st().CURS3 = static_cast<int>(t.recno());
  dialog();
}

void offer_account() {
  int choice;
  {
    OfferBox box;
    con().set_colour(st().COLOD);
    choice = choose({{20, 31, "Consultar"}, {20, 42, "Crear"}});
  }
  if (choice == 1) {
    tab("HMAE");
    CONSCTA();
  } else {
    create_in("HMAE", CREAR);
  }
}

}  // namespace

bool show_account_levels() { return show_levels(); }

void clear_account_panel() {
  if (!under_panel.empty()) con().restore(under_panel);
  under_panel = ScreenArea();
}

}  // namespace vek::entry

namespace vek {

void CTASMOSTRAR() {
  State& s = st();
  table::Table& master = entry::tab("HMAE");
  s.CTOS = master.seek_exact(s.CODI6.substr(0, 4) + "*") ? master.c("HMC") : " ";
  s.NISBAUXI = master.seek_exact(s.CODI6 + "*") ? master.c("HMN") : " ";
}

void MOSTRAR() {
  State& s = st();
  Console& c = con();
  entry::clear_account_panel();
  entry::under_panel = c.save(entry::kPanelTop, 1, entry::kPanelBottom, kCols - 2);
  c.set_colour(s.COLOA);
  c.clear(entry::kPanelTop, 1, entry::kPanelBottom, kCols - 2);
  s.CREADO = s.CREADO1 = s.CREADOC = "S";
  const bool levels = entry::show_levels();
  const bool third = entry::show_third_party(s.NISBAUXI == "S" ? 10 : 9);
  if (!third) s.CREADO1 = "N";
  const bool centre = s.CTOS != "S" || entry::show_centre();
  s.SEGUIR = levels && third && centre ? "S" : "N";
  if (!levels) entry::offer_account();
  if (!centre && entry::offer_yes("Crear Costo ", 43)) entry::create_in("HCTO", CREAR2);
  if (!third && entry::offer_yes("Crear Tercero ", 45)) entry::create_in("HTER", CREAR1);
  if (s.SEGUIR != "S") s.SEGUIR = "N";
  db().select("HMAE");
  c.set_colour(s.CASEO);
}

void MOSTRAR1() {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOA);
  c.clear(entry::kPanelTop, 1, entry::kPanelBottom - 1, kCols - 2);
  s.CREADO = "S";
  entry::show_levels();
  // As the program always did, CREADO ends with the third party's answer;
  // a missing level stays on the panel for the operator to see.
  s.CREADO = entry::show_third_party(entry::kPanelBottom - 1) ? "S" : "N";
  db().select("HMAE");
  c.set_colour(s.CASEO);
}

void OPADICION() {
  State& s = st();
  Console& c = con();
  c.say(19, 45, "Continuar ");
  s.OPADI = entry::choose({{19, 55, "No"}, {19, 58, "Si"}}) == 2 ? "S" : "N";
}

}  // namespace vek
