// The choice of company and year (USUA, USUACLA, VERIFICA, PERIODO,
// NOPASA). The company list is read from VEKTORA's company table, shared
// and read-only, into memory: no table stays open while the person types.
#include <algorithm>

#include "backup/file_list.h"
#include "backup/restore.h"
#include "backup/screens_internal.h"
#include "backup/vekbakup.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/secret.h"
#include "shell/signin.h"
#include "shell/state.h"

namespace vek::backup {
namespace {

constexpr int kWrongKeys = 7;  // as the sign-in: the seventh wrong key ends the program

struct CompanyRow {
  std::string code, name, key_hash;
};

// Every company of VEKTORA's table in code order; false when the table is
// missing or held exclusively by someone (the message was shown).
bool read_companies(std::vector<CompanyRow>& rows) {
  // Two failures are told apart: a TableError from opening the table or its index shows the
  // missing-table message, while a null table means it is in use and goes to BLOQUEO(). Rows left
  // from an earlier call are cleared first, so a false return leaves the list empty.
  const State& s = st();
  rows.clear();
  std::unique_ptr<table::Table> t;
  try {
    t = table::Table::open(resolve(s.DIRSYS + "VEKEMPR.VEK"), table::OpenMode::Shared);
    if (t) t->set_index({resolve(s.DIRSYS + "VEKEMPR.NTX")});
  } catch (const table::TableError&) {
    message({L("No se encuentra la tabla de empresas de VEKTORA"), "\\VEKTORA\\SYS\\VEKEMPR.VEK"});
    return false;
  }
  if (!t) {
    BLOQUEO();
    return false;
  }
  for (t->go_top(); !t->eof(); t->skip())
    rows.push_back({t->c("VEKECODI"), rtrim(t->c("VEKEEMPR")), rtrim(t->c("VEKECLAV"))});
  return true;
}

// Makes the row the current company and forgets the year and year list of the one before, so that
// no year of another company stays chosen. VERIFICA() and PERIODO() fill them again.
void take(const CompanyRow& row) {
  Publica& p = publica();
  p.CODEMP = row.code;
  p.NOMEMP = row.name;
  p.key_hash = row.key_hash;
  p.years.clear();
  p.year = 0;
  p.ANO.clear();
}

// Counts over the whole run: neither a right key nor a change of company sets it back.
int wrong_keys = 0;

}  // namespace

// The company given on the command line, from the table.
bool company_by_code(const std::string& code) {
  std::vector<CompanyRow> rows;
  if (!read_companies(rows)) return false;
  for (const CompanyRow& r : rows)
    if (r.code == code) {
      take(r);
      return true;
    }
  message({L("La empresa ") + code + " no existe en VEKTORA"});
  return false;
}

// Checks the typed key against the hash that take() stored, so a company must have been taken
// first. The box is closed and the colour restored before any message is shown.
bool USUACLA() {
  Console& c = con();
  const State& s = st();
  const Publica& p = publica();
  kit::Dialog box({10, 20, 14, 59});
  c.set_colour(s.COLOD);
  c.say(11, 22, "Empresa " + p.CODEMP + " " + padr(p.NOMEMP, 25));
  c.say(12, 22, "Clave de la empresa:");
  TypedKey typed = read_typed_key(12, 44);
  bool ok = secret::verify_company_key(p.key_hash, typed.text());
  box.close();
  c.set_colour(s.CASEO);
  if (ok) return true;
  // Counted before the comparison, so six wrong keys return false and the seventh ends the program
  // with kExitNotStarted.
  if (++wrong_keys >= kWrongKeys) {
    message({"Clave errada", "", "Demasiados intentos: el programa termina"});
    c.quit(kExitNotStarted);
  }
  message({"Clave errada"});
  return false;
}

// Returns true even when no year was found: the message is shown here, and PERIODO() then opens on
// an empty list and refuses through NOPASA().
bool VERIFICA() {
  Publica& p = publica();
  p.years = years_of(company_dir(), p.CODEMP);
  if (p.years.empty()) message({"No existe informacion de esta EMPRESA"});
  return true;
}

bool NOPASA() {
  message({L("NO HAY AÑO DEFINIDO")});
  return false;
}

// Lets the person choose among p.years, which VERIFICA() must have filled. Returns false on Esc,
// on an empty list or when an unfinished restore of the chosen year cannot be settled.
bool PERIODO() {
  Console& c = con();
  const State& s = st();
  Publica& p = publica();
  kit::Dialog box({8, 26, 20, 54});
  c.set_colour(s.COLOD);
  c.say(8, 31, " Cambio de Periodo ");
  c.say(9, 32, L("SELECCIONE EL AÑO"));
  c.say(19, 28, p.VACEP + "=Enter  " + rtrim(p.VSALI) + "=Esc");
  std::vector<ListRows::Row> rows;
  int start = 0;
  const int current = p.year ? p.year : c.today().year();
  for (size_t i = 0; i < p.years.size(); ++i) {
    rows.push_back({{"ANO", std::to_string(p.years[i])}});
    // The years are ascending, so the last one not after the current year wins: with 2023, 2025
    // and 2027 and a current year of 2026, start ends at 1, the row of 2025. If all are later it
    // stays at 0.
    if (p.years[i] <= current) start = static_cast<int>(i);
  }
  ListRows list(std::move(rows));
  int k = pick(list, {11, 36, 17, 45}, -1, {{37, "", kit::text("ANO")}}, start, p.CGETS);
  box.close();
  c.set_colour(s.CASEO);
  if (k < 0) return false;
  // Enter on an empty list makes pick() return 0, so this test must come before the years are
  // indexed.
  if (p.years.empty()) return NOPASA();
  const int before = p.year;
  p.year = p.years[static_cast<size_t>(k)];
  p.ANO = two_digit_year(p.year);
  if (!settle_unfinished()) {
    // A refusal brings back the year that was in force before, or none, so the program does not go
    // on with a year whose files may be half moved.
    p.year = before;
    p.ANO = before ? two_digit_year(before) : "";
    return false;
  }
  title_bar();
  return true;
}

// Repeats the company list until a company, its key and a year have all been accepted, or the
// person confirms leaving. The table is read once, before the loop, so the list does not change
// while it is shown.
bool USUA() {
  Console& c = con();
  const State& s = st();
  Publica& p = publica();
  std::vector<CompanyRow> companies;
  if (!read_companies(companies)) return false;
  std::vector<ListRows::Row> rows;
  for (const CompanyRow& r : companies) rows.push_back({{"CODIGO", r.code}, {"NOMBRE", r.name}});
  ListRows list(std::move(rows));
  int start = 0;
  for (;;) {
    kit::Dialog box({3, 14, 22, 65});
    c.set_colour(s.COLOD);
    c.say(3, 29, " COPIAS DE SEGURIDAD ");
    c.say(5, 33, "V E K T O R A");
    c.frame(7, 15, 20, 64);
    c.say(7, 17, " SELECCIONAR EMPRESA ");
    c.say(21, 17, p.VACEP + "=Enter   " + rtrim(p.VSALI) + "=Esc");
    int k = pick(list, {9, 17, 19, 62}, 8, {{17, L("Código"), kit::text("CODIGO")}, {25, "Nombre", kit::text("NOMBRE", 37)}},
                 start, p.CLR_1);
    box.close();
    c.set_colour(s.CASEO);
    if (k < 0) {
      if (ask_yes_no({L("Seleccione una Opción"), "", L("¿Desea Salir?")}, true)) return false;
      continue;
    }
    // Remembered so that after a wrong key the list opens again on the same company.
    start = k;
    take(companies[static_cast<size_t>(k)]);
    title_bar();
    if (!USUACLA()) continue;
    VERIFICA();
    p.year = 0;
    if (!PERIODO()) {
      start = 0;  // "Salir": the list back on its first row
      continue;
    }
    return true;
  }
}

// True means the chosen year may be used: nothing was pending, the move had been completed, or the
// old books were put back. False leaves the mark for a later attempt, and callers must not go on
// with the year.
bool settle_unfinished() {
  const catalog::YearSet set = chosen_set();
  if (!restore_pending(set)) return true;
  RecoverOutcome r = recover(set);
  switch (r.status) {
    case RecoverStatus::Nothing:
    case RecoverStatus::Completed:
      return true;
    case RecoverStatus::PutBack:
      message({L("Una restauración anterior de este año quedó sin terminar."),
               "Los datos se devolvieron desde RESPALDO\\" + r.safety});
      return true;
    case RecoverStatus::LockRefused:
      message({L("Una restauración anterior de este año quedó sin terminar y"),
               "alguien trabaja en ese año (" + r.busy + ").", "",
               L("Salga de VEKTORA en todas las estaciones y vuelva a elegir el año.")});
      return false;
    // An outcome not named above is also treated as a failure, so the year stays closed to the
    // person.
    case RecoverStatus::Failed:
    default:
      message({L("Una restauración anterior de este año quedó sin terminar y"),
               "los datos no se pudieron devolver desde RESPALDO\\" + r.safety + ".", "",
               from_utf8(r.message)});
      return false;
  }
}

}  // namespace vek::backup
