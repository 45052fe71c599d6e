// Account creation: the level menu, the chart's checks for each level, and
// what is asked of a new account (cost centre, inflation adjustment), a new
// sub-account (auxiliary level, third party detail) and a new auxiliary.
//
// Every lookup of a level row is by the whole code: "11*" must not find
// "110*..." nor "1105*" a posting row "1105..."; a prefix seek would.
#include "shell/crear.h"

#include "shell/areas.h"
#include "shell/crear_internal.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/state.h"

namespace vek {
namespace {

using crear::Lines;
using table::Table;

constexpr int kNameWidth = 50;   // HMCUENTA
constexpr int kCodeCol = 34;     // the field after "Código " at column 26
constexpr int kLabelWidth = 19;  // the inflation labels and the blank after them

// ---- notices ------------------------------------------------------------------
struct Notice {
  int row, col;
  Lines lines;
};

const Notice kNotInChart{14, 47,
                         {"      ¡ A V I S O !     ", "El código digitado no se",
                          "encuentra  disponible en", "el PLAN UNICO DE CUENTAS"}};

// A level whose parent level is missing from the master (levels 2 to 5).
Notice missing_parent(int level) {
  if (level == 5)
    return {14, 53,
            {"  ¡ A V I S O !   ", "No puede  crear el", "nivel AUXILIAR sin", "antes haber creado",
             "el nivel SUBCTA.  ", "               VEK"}};
  static const char* const kWhat[] = {"nivel   GRUPO  sin", "nivel  CUENTA  sin", "nivel  SUBCTA  sin"};
  static const char* const kParent[] = {"el nivel CLASE.   ", "el nivel GRUPO.   ", "el nivel CUENTA.  "};
  return {12, 53,
          {"  ¡ A V I S O !   ", "No puede  crear el", kWhat[level - 2], "antes haber creado",
           kParent[level - 2], "Verifique  posible", "error digitación. ", "               VEK"}};
}

const Notice kNoAuxiliaries{13, 53,
                            {"  ¡ A V I S O !   ", "No puede  crear el", "nivel AUXILIAR sin",
                             "antes haber afirma", "do (SI)  al  nivel", "SUBCUENTA.        ",
                             "               VEK"}};

void clear_dialog() { crear::clear_box(7, 26, 20, 75); }

void refuse(const Notice& n) {
  crear::say_lines(n.row, n.col, n.lines, st().COLOA);
  MUSI();
  clear_dialog();
}

void show_existing(int row, const std::string& name) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOV);
  c.say(row + 2, 26, "Nombre ");
  c.set_colour(s.COLOA);
  c.say(row + 3, 26, name);
  c.set_colour(s.COLOP);
  c.say(row + 5, 47, "Ya existe");
  MUSI();
  clear_dialog();
}

// ---- the chart template -----------------------------------------------------------
struct ChartRow {
  bool found = false;
  std::string name = std::string(kNameWidth, ' ');
  std::string adjusts;   // HMAJUSTE: "S" takes inflation adjustment
  std::string counter;   // HMAJUST1: the counter-account proposed
  std::string free;      // HMCONTRO: "S" lets codes below it be created freely
};

ChartRow chart_row(Table* chart, const std::string& code) {
  ChartRow r;
  if (!chart || !chart->seek_exact(code)) return r;
  r.found = true;
  r.name = chart->c("HMCUENTA");
  r.adjusts = chart->c("HMAJUSTE");
  r.counter = chart->c("HMAJUST1");
  r.free = chart->c("HMCONTRO");
  return r;
}

// Whether the template lets a code of this level be created.
bool chart_allows(Table* chart, int level, const std::string& digits, const ChartRow& own) {
  if (level == 1 || level == 5 || own.found) return true;
  if (level == 2) return false;
  const ChartRow group = chart_row(chart, digits.substr(0, 2) + "*");
  if (level == 3) return group.free == "S";
  const ChartRow account = chart_row(chart, digits.substr(0, 4) + "*");
  return account.found ? account.free == "S" : group.free == "S";
}

// Whether the parent level stands in the master; shows the notice if not.
bool parent_ok(Table& master, int level, const std::string& digits) {
  if (level == 1) return true;
  const std::string parent = digits.substr(0, st().HNIV[level - 1]) + "*";
  if (!master.seek_exact(parent)) {
    refuse(missing_parent(level));
    return false;
  }
  if (level == 5 && master.c("HMN") == "N") {
    refuse(kNoAuxiliaries);
    return false;
  }
  return true;
}

// ---- the code -------------------------------------------------------------------------
bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

void show_allowed_classes() {
  crear::say_lines(10, 51,
                   {" CUENTAS PERMITIDAS ", "1 = Activo", "2 = Pasivo", "3 = Patrimonio",
                    "4 = Ingresos", "5 = Gastos", "6 = Costos de ventas", "7 = Ctos prod./oper.",
                    "8 = Ctas orden deud.", "9 = Ctas orden acre."},
                   st().COLOA);
}

// Asks the code of a level into its entry buffer. A class is asked until it
// is a digit; a code of another level that is short, or holds anything but
// digits, gets the input-error warning and false.
bool read_code(int level, int row, std::string& digits) {
  State& s = st();
  Console& c = con();
  std::string& buf = s.HMNI[level];
  const size_t width = static_cast<size_t>(s.HNIV[level]);
  buf = padr(buf, width);
  const std::string picture(width, '9');
  for (;;) {
    c.set_colour(s.COLOV);
    c.say(row, 26, L("Código "));
    Fields f;
    f.add(row, kCodeCol, buf, picture);
    c.read(f);
    if (all_digits(buf)) break;
    if (level != 1) {
      MALO();
      return false;
    }
    show_allowed_classes();
  }
  digits = buf;
  return true;
}

// ---- what a new row is asked -------------------------------------------------------
// Every answer of the new row, typed into these copies before the row is
// written at once (crear::append_unique).
struct NewAccount {
  std::string name;
  std::string hmc, hmn, hmd, hmi;  // blank: not asked
  std::string adjust1, adjust2;    // HMAJUST1, HMAJUST2
};

void ask_name(NewAccount& a, int row) {
  State& s = st();
  Console& c = con();
  s.MCUENTA = a.name;
  c.set_colour(s.COLOV);
  c.say(row + 2, 26, "Nombre ");
  Fields f;
  f.add(row + 3, 26, s.MCUENTA);
  crear::read_until_named(f, s.MCUENTA, crear::blank_name_notice());
  a.name = s.MCUENTA;
}

void ask_third_party_detail(NewAccount& a) {
  con().set_colour(st().COLOV);
  a.hmd.assign(1, crear::no_si(17, 26, "Detallar Tercero en Balance", 56, 59));
}

// The counter-accounts of the inflation adjustment, asked one by one; the
// first that does not exist ends the questions, keeping the earlier ones.
class CounterAccounts {
 public:
  CounterAccounts(Table& master, Table* third, NewAccount& a) : master_(master), third_(third), a_(a) {}

  void ask(const std::string& account_digits) {
    const std::string a1 = padr(a_.adjust1, 15), a2 = padr(a_.adjust2, 15);
    std::string origin = rtrim(a1.substr(0, 8)).empty() ? account_digits + "99" : a1.substr(0, 8);
    origin = padr(origin, 6);
    std::string target = a2.substr(0, 8);
    Amount origin_party = party_number(a1), target_party = party_number(a2);
    const State& s = st();
    con().set_colour(s.COLOV);
    con().say(17, 12, "Subcuenta origen :");
    if (!account(17, 12, origin, "@!", a_.adjust1, "No existe la Subcuenta origen")) return;
    con().say(17, 42, "Tercero origen   :");
    if (!party(17, 42, origin_party, a_.adjust1, "No existe el Tercero origen  ")) return;
    con().say(19, 12, "Subcuenta destino:");
    if (!account(19, 12, target, "", a_.adjust2, "No existe la Subcuenta destino")) return;
    con().say(19, 42, "Tercero destino  :");
    party(19, 42, target_party, a_.adjust2, "No existe el Tercero destino ");
  }

 private:
  static Amount party_number(const std::string& adjust) {
    const std::string t = trim(adjust.substr(10, 5));
    return all_digits(t) ? Amount::parse(t) : Amount();
  }

  // A sub-account must stand in the master as its code and "*"; it goes
  // into positions 1-8.
  bool account(int row, int col, std::string& value, std::string_view picture, std::string& field,
               const char* missing) {
    Fields f;
    f.add(row, col + kLabelWidth, value, picture);
    con().read(f);
    if (trim(value).empty() || !master_.seek_exact(trim(value) + "*")) return fail(missing);
    field = padr(value, 8) + padr(field, 15).substr(8);
    return true;
  }

  // A third party must exist as five blanks and the number in five
  // positions; the number goes into positions 11-15.
  bool party(int row, int col, Amount& value, std::string& field, const char* missing) {
    Fields f;
    f.add(row, col + kLabelWidth, value, "99999");
    con().read(f);
    const std::string number = str_int(value.whole(), 5);
    if (!third_ || value.negative() || !third_->seek_exact(std::string(5, ' ') + number))
      return fail(missing);
    field = padr(field, 15).substr(0, 10) + number;
    return true;
  }

  bool fail(const char* message) {
    con().set_colour(st().COLOI);
    con().say(20, 40, message);
    MUSI();
    crear::clear_box(20, 12, 20, 75);
    con().set_colour(st().COLOV);
    return false;
  }

  Table& master_;
  Table* third_;
  NewAccount& a_;
};

void ask_inflation(NewAccount& a, Table& master, Table* third, const ChartRow& own, const std::string& digits) {
  const State& s = st();
  con().set_colour(s.COLOD);
  helpers::say_centred(15, "AJUSTES POR INFLACION");
  if (own.found) {
    a.hmi = own.adjusts;
    if (trim(a.adjust2).empty()) a.adjust2 = own.counter;
  }
  if (a.hmi == "S") CounterAccounts(master, third, a).ask(digits);
  crear::clear_box(11, 12, 20, 75);
}

// ---- one level ---------------------------------------------------------------------------
void create_at(Table& master, int level) {
  Table* chart = db().find("HPUC");
  const int row = 6 + level;
  std::string digits;
  if (!read_code(level, row, digits)) return;
  const std::string code = digits + "*";
  const ChartRow own = level < 5 ? chart_row(chart, code) : ChartRow{};
  if (!chart_allows(chart, level, digits, own)) return refuse(kNotInChart);
  if (!parent_ok(master, level, digits)) return;
  if (master.seek_exact(code)) return show_existing(row, master.c("HMCUENTA"));

  NewAccount a;
  a.name = own.name;
  ask_name(a, row);
  if (level == 3) {
    con().set_colour(st().COLOV);
    a.hmc.assign(1, crear::no_si(14, 26, "Desea Centro de Costo ", 49, 52));
    ask_inflation(a, master, db().find("HTER"), own, digits);
  } else if (level == 4) {
    con().set_colour(st().COLOV);
    a.hmn.assign(1, crear::no_si(15, 26, "Desea Nivel Auxiliar", 49, 52));
    if (a.hmn == "N") ask_third_party_detail(a);
  } else if (level == 5) {
    ask_third_party_detail(a);
  }
  auto fill = [&a](Table& t) {
    t.put("HMCUENTA", a.name);
    for (auto [field, v] : {std::pair{"HMC", &a.hmc}, {"HMN", &a.hmn}, {"HMD", &a.hmd}, {"HMI", &a.hmi},
                            {"HMAJUST1", &a.adjust1}, {"HMAJUST2", &a.adjust2}})
      if (!v->empty()) t.put(field, *v);
  };
  switch (crear::append_unique(master, "HMCODIGO", code, fill)) {
    case crear::Append::Created: break;
    case crear::Append::Exists: return show_existing(row, master.c("HMCUENTA"));
    case crear::Append::Refused: crear::lock_refused(); return clear_dialog();
  }
  clear_dialog();
  db().commit_all();
}

}  // namespace

void CREAR() {
  State& s = st();
  Table* master = db().find("HMAE");
  if (!master) return;
  db().select("HMAE");
  ScreenArea under = crear::open_shaded(76);
  con().say(6, 11, L("▓▓▓▓NIVEL▓▓▓▓▓"));
  s.MCUENTA = std::string(kNameWidth, ' ');
  const std::vector<Prompt> levels{{7, 12, "A. Clase    "},  {8, 12, "B. Grupo    "},
                                   {9, 12, "C. Cuenta   "},  {10, 12, "D. Subcuenta"},
                                   {11, 12, "E. Auxiliar "}, {12, 12, "S. Salir    "}};
  for (;;) {
    con().set_colour(s.COLOV);
    const int level = helpers::choose(levels);
    if (level == 6) break;
    create_at(*master, level);
  }
  s.WOPA1 = 1;
  crear::leave(under, "HMAE");
}

}  // namespace vek
