// V96EMP1, "CATALOGO DE EMPRESAS": the company table on the screen kit's
// browse, one company a row in code order, and a key a command:
//
//   F2   a new company with its folder and first year's files
//   F3   a company's key ("Cambio Clave")
//   F4   a company's data ("Actualizar Datos")
//   F5   the signed-in company's chart, print formats and account nature
//   F6   the signed-in company's chart copied into another company's year
//   F10  leave
//
// Each dialog reads what is typed into copies and checks it; only then
// does its service (catalog/company.h) take the lock and write, so no
// lock is held while a person types. Keys are typed masked and shown only
// as "******".
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalogue_screen.h"
#include "catalog/company.h"
#include "catalog/fileset.h"
#include "platform/console/console.h"
#include "platform/text/text.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/secret.h"
#include "shell/state.h"

namespace vek {
namespace {

using catalog::CompanyOutcome;
using catalog::CompanyStatus;
using kit::After;
using kit::Rect;
using table::Table;

constexpr const char* kMasked = "******";

// ---- small pieces ----------------------------------------------------------------------

Table& companies() { return db().at("EMPR"); }
Table& master() { return db().at("HMAE"); }

// A message (lines split by '\n') in a notice, with the tone.
void tell(const std::string& message) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Each line of the message, broken between words into the box's 60
  // columns rather than cut.
  auto add = [&lines](const std::string& line) {
    if (line.size() <= 60) return lines.push_back(line);
    for (std::string& row : wrap(line, 60)) lines.push_back(std::move(row));
  };
  for (size_t nl; (nl = message.find('\n', start)) != std::string::npos; start = nl + 1)
    add(message.substr(start, nl - start));
  add(message.substr(start));
  const int bottom = 12 + static_cast<int>(lines.size());
  kit::attention({9, 8, bottom, 71}, 10, [&] {
    con().set_colour(st().COLOD);
    for (size_t i = 0; i < lines.size(); ++i) kit::say_centred(12 + static_cast<int>(i), lines[i]);
  });
}

// What a service answered, told when it is not done; true when done.
bool told(const CompanyOutcome& r) {
  if (r) return true;
  if (r.status == CompanyStatus::LockRefused)
    kit::lock_notice();
  else
    tell(r.message);
  return false;
}

// A key typed blind: each key the sign-in takes (codes 32 to 121) echoed
// "*", Backspace takes one back, Enter ends; at most six.
std::string read_key(int row, int col) {
  Console& c = con();
  c.set_colour(st().COLOJ);
  c.say(row, col, "      ");
  std::string typed;
  for (;;) {
    const int k = c.wait_key();
    if (k == key::Enter) break;
    if (k == key::Backspace && !typed.empty()) {
      typed.pop_back();
      c.say(row, col + static_cast<int>(typed.size()), " ");
    } else if (k >= 32 && k <= 121 && typed.size() < static_cast<size_t>(secret::kTypedLength)) {
      typed += static_cast<char>(k);
      c.say(row, col + static_cast<int>(typed.size()) - 1, "*");
    }
  }
  c.set_colour(st().CASEO);
  return typed;
}

// Clears the clear text of a key wherever this screen kept it.
struct Wiped {
  std::string text;
  ~Wiped() { secret::wipe(text); }
};

std::string field_text(const Table& t, const char* field) { return t.c(field); }

// The data form of F2 and F4, on rows top.. of a box at column `col`.
struct DataForm {
  std::string nit = std::string(10, ' '), name = std::string(45, ' '), phones = std::string(28, ' '),
              fax = std::string(12, ' '), address = std::string(30, ' '), manager = std::string(40, ' '),
              domicile = std::string(30, ' ');
  std::array<std::string, 4> notes{std::string(65, ' '), std::string(65, ' '), std::string(65, ' '),
                                   std::string(65, ' ')};

  static DataForm of(const Table& t) {
    DataForm f;
    f.nit = field_text(t, "VEKENITC");
    f.name = field_text(t, "VEKEEMPR");
    f.phones = field_text(t, "VEKETELE");
    f.fax = field_text(t, "VEKETFAX");
    f.address = field_text(t, "VEKEDIRE");
    f.manager = field_text(t, "VEKEGERE");
    f.domicile = field_text(t, "VEKEDOMI");
    for (int i = 0; i < 4; ++i) f.notes[i] = field_text(t, ("VEKENOT" + std::to_string(i + 1)).c_str());
    return f;
  }

  // Asks the fields as one form, again while the name begins with a blank.
  void read(int top, int label_col, bool with_notes) {
    Console& c = con();
    const int col = label_col + 11;
    const struct {
      const char* label;
      std::string* var;
    } rows[] = {{"Nit/Céd:", &nit},    {"Nombre   :", &name},    {"Teléfonos:", &phones}, {"Fax:", &fax},
                {"Dirección:", &address}, {"Gerente  :", &manager}, {"Domicilio:", &domicile}};
    do {
      Fields f;
      int row = top;
      for (const auto& r : rows) {
        c.set_colour(st().COLOD);
        c.say(row, label_col, L(r.label));
        c.set_colour(st().COLOR);
        f.add(row++, col, *r.var);
      }
      if (with_notes) {
        c.set_colour(st().COLOD);
        c.say(row, label_col, "Notas    :");
        c.set_colour(st().COLOR);
        for (int i = 0; i < 4; ++i) f.add(row + 1 + i, label_col - 2, notes[i]);
      }
      c.read(f);
    } while (name.empty() || name[0] == ' ');
    c.set_colour(st().CASEO);
  }

  catalog::CompanyData data() const {
    catalog::CompanyData d{rtrim(nit), rtrim(name), rtrim(phones), rtrim(fax), rtrim(address), rtrim(manager),
                           rtrim(domicile), {}};
    for (int i = 0; i < 4; ++i) d.notes[i] = rtrim(notes[i]);
    return d;
  }
};

void label(int row, int col, std::string_view text) {
  con().set_colour(st().COLOD);
  con().say(row, col, text);
}

void value(int row, int col, std::string_view text) {
  con().set_colour(st().COLOR);
  con().say(row, col, text);
  con().set_colour(st().CASEO);
}

// Two characters typed into a field at (row, col); "" when fewer.
std::string two_chars(int row, int col, bool upper_case) {
  std::string v = "  ";
  Fields f;
  con().set_colour(st().COLOR);
  f.add(row, col, v, upper_case ? "@!" : "");
  con().read(f);
  con().set_colour(st().CASEO);
  v = trim(v);
  return v.size() == 2 ? v : "";
}

// ---- F2: a new company ---------------------------------------------------------------------

After create() {
  kit::Dialog box({4, 8, 22, 71});
  con().set_colour(st().COLOD);
  kit::say_centred(5, "Adicionar Empresa");
  label(7, 11, L("Código:"));
  catalog::NewCompany n;
  n.code = two_chars(7, 19, true);
  if (n.code.empty()) return After::Return;
  label(7, 24, L("Año:"));
  n.year = two_chars(7, 29, true);
  if (n.year.empty()) return After::Return;
  if (!catalog::valid_company_code(n.code)) {
    tell(L("Código de empresa inválido: ") + n.code);
    return After::Return;
  }
  if (!catalog::valid_year(n.year)) {
    tell(L("Año inválido: ") + n.year);
    return After::Return;
  }
  if (catalog::find_company(companies(), n.code)) {
    tell(L("Ya existe ") + rtrim(companies().c("VEKEEMPR")));
    return After::Return;
  }

  DataForm form;
  form.read(9, 11, false);
  label(17, 11, "Clave    :");
  Wiped key{read_key(17, 22)};
  if (!catalog::key_as_typed(key.text)) {
    tell(L("La clave lleva hasta 6 letras, dígitos o signos que se puedan digitar"));
    return After::Return;
  }
  if (catalog::key_in_use(companies(), key.text)) {
    tell("Clave ya existe");
    return After::Return;
  }
  con().set_colour(st().COLOD);
  if (kit::ask(19, 11, "Correcto", {{19, 21, "Si"}, {19, 25, "No"}}) != 1) return After::Return;

  con().set_colour(st().COLOD);
  kit::say_centred(21, "Creando archivos...");
  n.key = key.text;
  n.data = form.data();
  n.created = st().VEKF;
  const CompanyOutcome r = catalog::create_company(companies(), n);
  secret::wipe(n.key);
  if (!told(r)) return After::Return;
  catalog::find_company(companies(), n.code);
  return After::Redraw;
}

// ---- F3: the key ------------------------------------------------------------------------------

After change_key() {
  Table& t = companies();
  if (t.eof()) return After::Stay;
  const std::string code = t.c("VEKECODI");
  kit::Dialog box({6, 12, 18, 67});
  con().set_colour(st().COLOD);
  kit::say_centred(7, "Cambio Clave");
  label(9, 14, "Empresa :");
  value(9, 26, rtrim(t.c("VEKEEMPR")));
  label(10, 14, L("Código  :"));
  value(10, 26, code);
  label(11, 14, L("Télefonos:"));
  value(11, 26, rtrim(t.c("VEKETELE")));
  label(12, 14, "Directorio:");
  value(12, 26, rtrim(t.c("VEKERAIZ")));
  label(13, 14, "Clave actual :");
  // A level-1 user may set a key without knowing the one it replaces.
  const bool level_one = trim(st().USUAAUT) == "1";
  Wiped current;
  if (level_one)
    value(13, 29, kMasked);
  else
    current.text = read_key(13, 29);
  label(14, 14, "Clave nueva  :");
  Wiped next{read_key(14, 29)};
  std::string typed = next.text;
  if (!catalog::key_as_typed(typed)) {
    secret::wipe(typed);
    tell(L("La clave lleva hasta 6 letras, dígitos o signos que se puedan digitar"));
    return After::Return;
  }
  const bool taken = catalog::key_in_use(t, typed);
  secret::wipe(typed);
  if (taken) {
    tell("Clave ya existe");
    return After::Return;
  }
  label(16, 14, "Confirma Cambio de Clave S/N");
  std::string yes = "N";
  Fields f;
  con().set_colour(st().COLOR);
  f.add(16, 43, yes, "!");
  con().read(f);
  if (yes != "S") return After::Return;
  told(catalog::change_company_key(t, code, current.text, next.text, level_one));
  return After::Return;
}

// ---- F4: the data -----------------------------------------------------------------------------

After edit() {
  Table& t = companies();
  if (t.eof()) return After::Stay;
  const std::string code = t.c("VEKECODI");
  DataForm form = DataForm::of(t);
  kit::Dialog box({3, 4, 23, 75});
  con().set_colour(st().COLOD);
  kit::say_centred(4, "Actualizar Datos");
  label(6, 8, L("Código:"));
  value(6, 16, code);
  label(6, 22, "Clave:");
  value(6, 29, kMasked);
  form.read(8, 8, true);
  told(catalog::update_company(t, code, form.data()));
  return After::Return;
}

// ---- F5: the signed-in company's settings ----------------------------------------------------

// A light bar of `options` on rows from `top` at column 28, the current
// one marked "Activado"; 0 when left without a choice.
int choose_option(int top, const std::vector<const char*>& options, int current, const std::string& mark = {}) {
  Console& c = con();
  std::vector<Prompt> prompts;
  for (size_t i = 0; i < options.size(); ++i) prompts.push_back({top + static_cast<int>(i), 28, L(options[i])});
  c.set_colour(st().COLOI);
  if (current >= 1 && current <= static_cast<int>(options.size()))
    c.say(top + current - 1, 60, mark.empty() ? "Activado" : "Activado " + mark);
  c.set_colour(st().COLOD);
  const int k = c.menu(prompts, std::max(current, 1));
  c.set_colour(st().CASEO);
  return k;
}

// A print format: 1 the standard, 2 the preprinted form, 3 and above the
// company's own, whose number is asked.
void format_setting(int top, const char* caption, catalog::Setting s, const std::string& code) {
  Table& t = companies();
  label(top, 10, caption);
  const int now = catalog::setting_of(t, s);
  const int current = now <= 1 ? 1 : (now == 2 ? 2 : 3);
  const int k = choose_option(top, {"Formato VEK TORA", "Forma MINERVA 20-06", "Personalizado"}, current,
                              now > 2 ? std::to_string(now) : "");
  if (k == 0) return;
  int chosen = k;
  if (k == 3) {
    Amount number = Amount::of(now > 2 ? now : 0);
    Fields f;
    con().set_colour(st().COLOR);
    f.add(top + 2, 43, number, "999").valid([&number] { return number >= Amount::of(3); });
    con().read(f);
    if (number < Amount::of(3)) return;  // never stored as a silent "standard"
    chosen = static_cast<int>(number.whole());
  }
  told(catalog::set_setting(t, code, s, chosen));
  catalog::find_company(t, code);
}

After configure() {
  Table& t = companies();
  if (t.eof()) return After::Stay;
  const std::string code = t.c("VEKECODI");
  kit::Dialog box({3, 8, 22, 71});
  con().set_colour(st().COLOD);
  kit::say_centred(3, "Configurar");
  label(5, 10, L("Código:"));
  value(5, 18, code);
  label(5, 22, "Clave:");
  value(5, 29, kMasked);
  value(5, 37, rtrim(t.c("VEKEEMPR")).substr(0, 33));
  if (trim(code) != st().CODEMP) {
    tell(L("No esta Disponible para Cambio de Configuración\nElija la empresa para poder hacer cambios.     "));
    return After::Return;
  }

  label(7, 10, "Plan de Cuentas:");
  const int chart = std::max(catalog::setting_of(t, catalog::Setting::Chart), 1);
  const int k = choose_option(7, {"Plan Unico de Cuentas", "Plan General de Cuentas Publico",
                                  "Plan General Sector Cooperativo", "Plan General Sector Salud"},
                              chart);
  if (k != 0) {
    told(catalog::set_setting(t, code, catalog::Setting::Chart, k, &master()));
    catalog::find_company(t, code);
  }
  format_setting(12, "Formato Egreso :", catalog::Setting::DisbursementFormat, code);
  format_setting(16, "Formato Recibo :", catalog::Setting::ReceiptFormat, code);

  label(20, 10, "Naturaleza Ctas:");
  con().set_colour(st().COLOD);
  const int nature = con().menu({{20, 28, "SI"}, {20, 32, "No"}},
                                std::max(catalog::setting_of(t, catalog::Setting::Nature), 1));
  if (nature != 0) told(catalog::set_setting(t, code, catalog::Setting::Nature, nature));
  catalog::find_company(t, code);
  return After::Return;
}

// ---- F6: the chart into another company -------------------------------------------------------

After copy_chart() {
  kit::Dialog box({8, 12, 16, 67});
  con().set_colour(st().COLOD);
  kit::say_centred(9, L("TRASLADO PUC A OTRA COMPAÑIA"));
  label(11, 15, L("Código  :"));
  const std::string target = two_chars(11, 25, false);
  if (target.empty()) return After::Return;
  if (target == st().CODEMP) {
    tell("Codigo de Empresa NO puede ser igual al activo");
    return After::Return;
  }
  if (!catalog::valid_company_code(target) || !catalog::find_company(companies(), target)) {
    tell("Codigo de Empresa no Existe");
    return After::Return;
  }
  label(12, 15, "Nombre  :");
  value(12, 25, rtrim(companies().c("VEKEEMPR")).substr(0, 40));
  label(13, 15, L("Año     :"));
  const std::string year = two_chars(13, 25, true);
  if (year.empty()) return After::Return;
  if (told(catalog::copy_chart(master(), companies(), st().CODEMP, target, year))) con().tone(800, 2);
  return After::Return;
}

// ---- the browse ----------------------------------------------------------------------------------

void browse() {
  kit::TableRows rows(companies(), 1);
  rows.go_top();
  kit::Browse b(rows, {4, 0, 23, 79});
  b.caption_row = 3;
  b.columns = {
      {1, "CODI", kit::text("VEKECODI")},
      {6, "CLAVE ", [](const kit::RowSource&) { return std::string(kMasked); }},
      {13, "NOMBRE O RAZON SOCIAL", kit::text("VEKEEMPR", 45)},
      {59, " NIT/CED  ", kit::text("VEKENITC", 10)},
      {71, "PLAN",
       [](const kit::RowSource& r) { return catalog::chart_label(static_cast<int>(r.n("VEKCAMP1").whole())); }},
  };
  b.markers.right = {0};
  b.markers.left = 78;
  b.keys[key::F2] = create;
  b.keys[key::F3] = change_key;
  b.keys[key::F4] = edit;
  b.keys[key::F5] = configure;
  b.keys[key::F6] = copy_chart;
  b.keys[key::F10] = [] { return After::Leave; };
  kit::key_bar("", {{0, "F2", "=Crea"},
                    {8, "F3", "=Cambio Clave"},
                    {24, "F4", "=Modifica"},
                    {36, "F5", "=Configura"},
                    {49, "F6", "=Traslado PUC"},
                    {65, "F10", "=Salir"}});
  b.run();
}

}  // namespace

void V96EMP1() {
  PANTALLA();
  kit::screen_title("CATALOGO DE EMPRESAS");
  con().set_colour(st().COLOB);
  con().say(2, 0, std::string(kCols, L("▒")[0]));
  con().set_colour(st().CASEO);
  SINO();
  if (st().OPCION == "N") return;
  if (!catalog::open_tables({catalog::year_table("HMAE"), {"EMPR", st().HMEMPR2, {st().HMEMPR}}})) return;
  browse();
  db().commit_all();
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96emp1("V96EMP1", V96EMP1);
}  // namespace

}  // namespace vek
