// PERIODO, DIREC and ARCHIV: from a chosen period to checked file names.
#include "shell/period.h"

#include <array>
#include <stdexcept>

#include "platform/console/console.h"
#include "platform/text/text.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/paths.h"
#include "shell/signin.h"
#include "shell/state.h"

namespace vek {
namespace {

struct Period {
  const char* prompt;  // the light bar's text; its first letter chooses it
  const char* mes;
  const char* name;    // MESNOM, ten characters
};

constexpr std::array<Period, 13> kPeriods{{
    {"E=Enero     ", "01", "Enero     "},
    {"F=Febrero   ", "02", "Febrero   "},
    {"M=Marzo     ", "03", "Marzo     "},
    {"A=Abril     ", "04", "Abril     "},
    {"Y=Mayo      ", "05", "Mayo      "},
    {"J=Junio     ", "06", "Junio     "},
    {"L=Julio     ", "07", "Julio     "},
    {"G=Agosto    ", "08", "Agosto    "},
    {"S=Septiembre", "09", "Septiembre"},
    {"O=Octubre   ", "10", "Octubre   "},
    {"N=Noviembre ", "11", "Noviembre "},
    {"D=Diciembre ", "12", "Diciembre "},
    {"C=Dic.Cierre", "13", "Dic.Cierre"},
}};

// The screen under the period dialog: PERIODO saves it, DIREC puts it back.
ScreenArea& dialog_area() {
  static ScreenArea a;
  return a;
}

void standard_box(int top, int left, int bottom, int right) {
  State& s = st();
  s.FIL1 = top, s.COL1 = left, s.FIL2 = bottom, s.COL2 = right;
  CUADRO();
}

// A folder taken from the company table must stay inside the data tree.
bool inside_tree(std::string_view folder) {
  std::string f(folder);
  for (char& ch : f)
    if (ch == '/') ch = '\\';
  return ("\\" + f + "\\").find("\\..\\") == std::string::npos;
}

}  // namespace

std::string century_of(int aano) { return aano >= 90 ? "19" : "20"; }

std::string year_text(int aano) { return strzero(aano, 2); }

void set_period(std::string_view mes, int aano) {
  const Period* p = nullptr;
  for (const Period& q : kPeriods)
    if (mes == q.mes) p = &q;
  if (!p) throw std::invalid_argument("period out of 01..13: " + std::string(mes));
  if (aano < 0 || aano > 99) throw std::invalid_argument("year out of 00..99");
  State& s = st();
  s.MES = p->mes;
  s.MESNOM = p->name;
  s.AANO = aano;
  s.ANO = year_text(aano);
  s.VEKA = century_of(aano);
  s.PERIO = s.ANO + s.MES;
  const int year = std::stoi(s.VEKA) * 100 + aano;
  s.ANOA = year_text((year - 1) % 100);
  s.ANOB = year_text((year + 1) % 100);
  // Period 13 (the December closing) is no month: its first day is empty.
  const int month = std::stoi(s.MES);
  s.OFECHA = month <= 12 ? Date::ymd(year, month, 1) : Date();
  s.DEBITOS = {};
  s.CREDITO = {};
}

namespace {

// The dialog of PERIODO: month and year into the period variables.
void period_dialog() {
  Console& c = con();
  State& s = st();
  dialog_area() = c.save(7, 30, 22, 78);
  standard_box(16, 30, 21, 49);
  c.set_colour(s.COLOA);
  helpers::say_centred(17, "PERIODO");
  standard_box(7, 52, 21, 65);
  c.set_colour(s.COLOD);
  std::vector<Prompt> prompts;
  for (size_t i = 0; i < kPeriods.size(); ++i)
    prompts.push_back({8 + static_cast<int>(i), 53, kPeriods[i].prompt});
  const Period& chosen = kPeriods[helpers::choose(prompts) - 1];

  const std::string name = trim(chosen.name);
  c.set_colour(s.COLOD);
  c.say(19, (kCols - static_cast<int>(name.size())) / 2, name);
  c.set_cursor(true);
  c.say(20, 36, L("año"));
  Amount year = Amount::of(s.AANO);
  Fields f;
  f.add(20, 40, year, "99").valid([&year] { return !year.negative(); });
  c.read(f);
  set_period(chosen.mes, static_cast<int>(year.whole()));
  helpers::back_to_caseo();
}

// DIREC without the check.
void set_names() {
  names_for_period();
  if (!dialog_area().empty()) {
    con().restore(dialog_area());
    dialog_area() = ScreenArea();
  }
}

void show_period() {
  State& s = st();
  Console& c = con();
  c.set_colour(s.COLOO);
  c.say(1, 65, s.MESNOM);
  c.say(1, 76, s.VEKA);
  c.set_colour(s.COLOB);
  c.say(1, 56, "PERIODO:");
  helpers::back_to_caseo();
}

}  // namespace

void PERIODO() {
  period_dialog();
  DIREC();
}

bool period_for_change() {
  period_dialog();
  set_names();
  const std::string missing = first_missing_file();
  if (missing.empty()) {
    show_period();
    return true;
  }
  missing_file_notice(missing, false);
  return false;
}

void names_for_period() {
  State& s = st();
  build_file_names();
  // VEKA holds the century until here; the year completes it.
  s.VEKA = s.VEKA.substr(0, 2) + s.ANO;
  s.VEKM = s.MES;
}

void build_file_names() {
  State& s = st();
  auto yearly = [&s](const char* kind, const std::string& year) {
    return s.DIRARCEMP + kind + s.CODEMP + year;
  };
  s.HMAE = yearly("HM", s.ANO);
  s.HTER = yearly("HT", s.ANO);
  s.HTE1 = yearly("H1", s.ANO);
  s.HTE2 = yearly("H2", s.ANO);
  s.HCTO = yearly("HS", s.ANO);
  s.HVRF = yearly("HV", s.ANO);
  s.HNUM = yearly("HN", s.ANO);
  s.HCOU = yearly("HU", s.ANO);
  s.HAXI = yearly("HP", s.ANO);
  s.HCII = yearly("HE", s.ANO);
  s.HCHE = yearly("HH", s.ANO);
  s.HFAC = yearly("HF", s.ANO);
  s.HINI = yearly("HI", s.ANO);
  s.HPRE = yearly("HY", s.ANO);
  s.HMAA = yearly("HM", s.ANOA);
  s.HTEA = yearly("HT", s.ANOA);
  s.HMAES = yearly("HM", s.ANOB);
  s.HTERS = yearly("HT", s.ANOB);
  s.HTE1S = yearly("H1", s.ANOB);
  s.HTE2S = yearly("H2", s.ANOB);
  s.HCTOS = yearly("HS", s.ANOB);
  s.HMOVS = yearly("HO", s.ANOB) + "01";
  s.HCPDS = yearly("HC", s.ANOB) + "01";
  s.HMOV = yearly("HO", s.PERIO);
  s.HCPD = yearly("HC", s.PERIO);
  s.HCLC = yearly("HB", s.PERIO);
  s.HCLA = yearly("HA", s.PERIO);

  const std::string& arc = s.DIRARC;
  s.HBAL = arc + "VEKB" + s.MES;
  s.HBAM = arc + "VEKBALA";
  s.HBDI = arc + "VEKBDIA";
  s.HBAN = arc + "VEKBANC";
  s.HCTA = arc + "VEKCTAS";
  s.HUSU = arc + "VEKBUSUA";
  s.HFAS = arc + "HINTERFA";
  s.HFAT = arc + "HINTETER";
  s.CAR1 = arc + "VEKCAR1";
  s.CAR2 = arc + "VEKCAR2";
  s.CART = arc + "VEKCART";
  s.HBAP = arc + "VEKPRES";
  s.HCDR = arc + "VEKCOMP";
  s.HCOS = arc + "VEKBCO";
}

void DIREC() {
  set_names();
  ARCHIV();
}

void ARCHIVOS(const std::string& name) {
  const std::string file = name + ".DBF";
  if (!data_file_exists(file)) missing_file_stop(file, false);
}

std::string first_missing_file() {
  State& s = st();
  // The company code, the year and the company's folder become parts of
  // every path: a code that is not two letters or digits, or a folder that
  // climbs out of the tree, is as good as a missing file.
  if (!valid_path_code(s.CODEMP, 2) || !valid_path_code(s.ANO, 2) || !inside_tree(s.DIRARCEMP))
    return s.HMAE + ".DBF";
  for (const std::string* name :
       {&s.HMAE, &s.HTER, &s.HCTO, &s.HVRF, &s.HMOV, &s.HCPD, &s.HCLC, &s.HCLA, &s.HBAL,
        &s.HBAN, &s.HBDI, &s.HCII, &s.HNUM, &s.HCOU, &s.HAXI, &s.HCTA, &s.HUSU, &s.HCHE,
        &s.HINI})
    if (!data_file_exists(*name + ".DBF")) return *name + ".DBF";
  return "";
}

void ARCHIV() {
  const std::string missing = first_missing_file();
  if (!missing.empty()) missing_file_stop(missing, false);
  show_period();
}

}  // namespace vek
