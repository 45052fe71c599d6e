// The month's queries V96CON01..V96CON09: one table of members, each a
// title, a filter dialog and a print dialog over the common run of
// ledgers/query.h.
#include <string>
#include <vector>

#include "entry/query_display.h"
#include "entry/voucher_date.h"
#include "ledgers/line_window.h"
#include "ledgers/query.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "reports/consimpre.h"
#include "shell/report_output.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek::ledgers {
namespace {

using table::Table;

// ---- pieces of the dialogs ---------------------------------------------------

// The dialog box with "Consulta" on its bottom row.
struct QueryBox {
  explicit QueryBox(const kit::Rect& r) : box(r) {
    con().set_colour(st().COLOD);
    kit::say_centred(r.bottom, "Consulta");
  }
  kit::Dialog box;
};

void label(int row, int col, const std::string& text) {
  con().set_colour(st().COLOD);
  con().say(row, col, text);
}

// A short notice at (row, col) with the tone, wiped afterwards.
void not_on_file(int row, int col, const char* text = "No existe") {
  Console& c = con();
  label(row, col, text);
  MUSI();
  c.set_colour(st().COLOD);
  c.say(row, col, std::string(L(text).size(), ' '));
}

// The voucher type `type` among the period's types, HCPD on its row.
bool voucher_type(const std::string& type) {
  Table* types = db().find("HCPD");
  return types && types->seek_exact(type);
}

// ---- V96CON01: a sub-account (or auxiliary) and a third party ---------------------

bool code_and_third_party(Table& t) {
  QueryBox box({9, 6, 21, 72});
  std::string code(8, ' ');
  Amount third;
  label(15, 22, L("Código "));
  label(15, 40, "Terce.");
  Fields f;
  f.add(15, 29, code, "@!");
  f.add(15, 46, third, "9999999999");
  con().read(f);
  if (!go_on(19, 54)) return false;
  // Third party 0: every third party of the code; a 6-digit code takes two
  // blanks before the third party's ten digits.
  std::string built = trim(code);
  if (third.is_zero())
    built += "*";
  else
    built += (code.substr(6, 2) == "  " ? "*-  " : "*-") + str_int(third.whole(), 10);
  apply(t, {{}, 0, 0, {}, L("Código ") + built, table::FieldFilter::begins("HOCODIGO", built)});
  return true;
}

// ---- V96CON02: a code of any level ------------------------------------------------

struct Level {
  const char* prompt;
  int digits;
  const char* words;
};
constexpr Level kLevels[] = {{"A. Clase    ", 1, "Clase  "},    {"B. Grupo    ", 2, "Grupo  "},
                             {"C. Cuenta   ", 4, "Cuenta "},    {"D. Subcuenta", 6, "Subcuenta "},
                             {"E. Auxiliar ", 8, "Auxiliar "}};

// The names of the code's levels, from the class down to its own, on rows
// 12 to 16.
void level_names(const std::string& code, int levels) {
  Table& master = db().at("HMAE");
  Console& c = con();
  c.set_colour(st().COLOD);
  c.clear(12, 24, 16, 70);
  for (int i = 0; i < levels; ++i) {
    const std::string part = code.substr(0, kLevels[i].digits);
    if (!master.seek_exact(part + "*")) continue;
    c.say(12 + i, 25, padr(part, 9) + master.c("HMCUENTA").substr(0, 36));
  }
}

bool code_of_any_level(Table& t) {
  QueryBox box({9, 7, 21, 71});
  Console& c = con();
  for (;;) {
    int choice;
    {
      kit::Dialog menu({11, 9, 18, 22});
      std::vector<Prompt> prompts;
      for (int i = 0; i < 5; ++i) prompts.push_back({12 + i, 10, kLevels[i].prompt});
      prompts.push_back({17, 10, "S. Salir    "});
      c.set_colour(st().COLOD);
      choice = kit::choose(prompts);
    }
    if (choice == 6) return false;
    const Level& level = kLevels[choice - 1];
    const int row = 11 + choice;
    std::string code(static_cast<size_t>(level.digits), ' ');
    label(row, 25, L("Código "));
    Fields f;
    f.add(row, 32, code, "@!");
    c.read(f);
    if (!db().at("HMAE").seek_exact(code + "*")) {
      not_on_file(row, 42);
      c.clear(row, 24, row, 70);
      continue;
    }
    level_names(code, choice);
    if (go_on(19, 54)) {
      apply(t, {{}, 0, 0, {}, level.words + code, table::FieldFilter::begins("HOCODIGO", code)});
      return true;
    }
    c.clear(12, 24, 16, 70);
  }
}

// ---- V96CON03: a voucher type -------------------------------------------------------

// The type and title of the voucher type last chosen ("01 NOTAS"): its
// listings head with it, whatever description ran before.
std::string& voucher_heading() {
  static std::string heading;
  return heading;
}

bool voucher_type_dialog(Table& t) {
  QueryBox box({9, 6, 21, 72});
  Console& c = con();
  std::string type = "  ";
  for (;;) {
    label(10, 7, "Comprobante de Diario ");
    Fields f;
    f.add(10, 29, type, "99");
    c.read(f);
    // A blank type closes the dialog: nothing else could leave it.
    if (trim(type).empty()) return false;
    if (voucher_type(type)) break;
    not_on_file(10, 36);
  }
  const Table& types = db().at("HCPD");
  const std::string title = trim(types.c("HCNOMBRE"));
  const std::string words = types.c("HCCONCEP");
  label(12, 7, L("Título ") + title);
  label(14, 7, "Concepto");
  for (int i = 0; i < 3; ++i) label(15 + i, 7, words.substr(static_cast<size_t>(i) * 65, 65));
  if (!go_on(19, 55)) return false;
  // The month's index begins with the type: a scope, no test per line.
  apply(t, {{{type, type}}, 0, 0, {}, "Comp.Diario No." + type + " - " + title});
  voucher_heading() = type + " " + title;
  return true;
}

// ---- V96CON04, V96CON05: a debit or a credit value ---------------------------------------

bool value_dialog(Table& t, const char* field, const char* words) {
  kit::Dialog box({9, 22, 15, 56});
  Amount value;
  label(11, 25, L(words));
  Fields f;
  f.add(11, 38, value, st().DIGM);
  con().read(f);
  if (go_on(13, 32))
    apply(t, {{}, 0, 0, {}, L(words), table::FieldFilter::equals(field, value)});
  return true;
}

bool debit_value(Table& t) { return value_dialog(t, "HODEBIT", "Valor Débito "); }
bool credit_value(Table& t) { return value_dialog(t, "HOCREDI", "Valor Crédito"); }

// ---- V96CON06: a day of the period -------------------------------------------------------

bool date_dialog(Table& t) {
  const State& s = st();
  Console& c = con();
  kit::Dialog box({9, 22, 15, 56});
  if (s.MES == "13" || s.OFECHA.empty()) {
    // The closing period is no month: it has no days to choose.
    label(11, 24, L("El periodo de cierre no tiene fechas"));
    MUSI();
    return true;
  }
  label(11, 30, "Fecha:");
  label(11, 37, month_name(s.OFECHA.month()).substr(0, 3) + " ");
  label(11, 43, "/" + strzero(s.OFECHA.year(), 4));
  Amount day = Amount::of(s.OFECHA.day());
  const auto valid = [&] { return entry::valid_day(s.MES, s.ANO, static_cast<int>(day.whole())); };
  Fields f;
  f.add(11, 41, day, "99").valid(valid);
  do c.read(f);
  while (!valid());
  if (go_on(13, 32)) {
    const Date date = Date::ymd(s.OFECHA.year(), s.OFECHA.month(), static_cast<int>(day.whole()));
    apply(t, {{}, 0, 0, {},
              "Fecha: " + month_name(date.month()) + " " + strzero(date.day(), 2) + " de " + strzero(date.year(), 4),
              table::FieldFilter::equals("HOFECHA", date)});
  }
  return true;
}

// ---- V96CON07: a cheque number --------------------------------------------------------------

bool cheque_dialog(Table& t) {
  kit::Dialog box({9, 22, 15, 56});
  std::string cheque(4, ' ');
  label(11, 31, L("Cheque Número"));
  Fields f;
  f.add(11, 45, cheque, "@!");
  con().read(f);
  if (go_on(13, 32))
    apply(t, {{}, 0, 0, {}, L("Cheque Número ") + cheque, table::FieldFilter::equals("HOC2", cheque)});
  return true;
}

// ---- V96CON08: a range of documents of a voucher type ---------------------------------------------

// One scope range per voucher type and prefix found under `type` (the
// month's index: type and period, prefix, number), each over the numbers
// `first`..`last` as 5 right-aligned digits.
std::vector<table::KeyRange> document_ranges(Table& t, const std::string& type, const std::string& first,
                                             const std::string& last) {
  std::vector<table::KeyRange> ranges;
  apply(t, no_filter(st().CONOPC));
  std::string from = type;
  for (;;) {
    t.set_scope({{from, type}});
    t.go_top();
    if (t.eof()) break;
    const std::string head = t.c("HOCOMPR") + t.c("HOC31");
    ranges.push_back({head + first, head + last});
    from = head + "\xFF";  // past every number of this type and prefix
  }
  return ranges;
}

bool document_range(Table& t) {
  State& s = st();
  Console& c = con();
  QueryBox box({7, 22, 15, 56});
  std::string type = "  ";
  label(9, 24, "Comprobante de Diario No.");
  Fields f;
  f.add(9, 50, type, "@!");
  c.read(f);
  if (trim(type).empty()) return true;
  if (!voucher_type(type)) {
    label(11, 40, "No existe");
    MUSI();
    return true;
  }
  const std::string title = trim(db().at("HCPD").c("HCNOMBRE"));
  Amount first, last;
  label(11, 27, "Documento Inicial");
  label(12, 27, "Documento Final  ");
  Fields g;
  g.add(11, 45, first, "99999");
  g.add(12, 45, last, "99999");
  c.read(g);
  if (go_on(13, 32)) {
    Filter flt{document_ranges(t, type, str_int(first.whole(), 5), str_int(last.whole(), 5)), 0, 0, {},
               "Rango # " + std::to_string(first.whole()) + " al Rango # " + std::to_string(last.whole())};
    apply(t, flt);
    // Its listing heads with the voucher type.
    s.CONOPC1 = "Comp.Diario No." + type + " - " + title;
  }
  return true;
}

// ---- V96CON09: the whole month in three orders -------------------------------------------------------

// The order of ascending amounts: a temporary index of this workstation
// beside the month's own, which stays attached (a corrected line moves in
// both).
void value_order(Table& t) {
  const State& s = st();
  PROCESO1();
  const std::string own = resolve(s.HMOV + ".NTX");
  const std::string values = work_path("MOV.NTX");
  t.index_on("HODEBIT+HOCREDI", values);
  t.set_index({own, values});
  t.set_order(2);
}

bool whole_month(Table& t) {
  State& s = st();
  Console& c = con();
  kit::Dialog box({9, 22, 15, 56});
  c.set_colour(s.COLOD);
  const int choice = kit::choose({{11, 33, "A.Normal   "}, {12, 33, "B.Valores  "}, {13, 33, "C.Registros"}});
  if (choice == 1) {
    // Only the filter goes: an order by values stays.
    apply(t, no_filter("Normal"));
  } else if (choice == 2) {
    value_order(t);
    apply(t, no_filter("Ordenado por Valores"));
  } else {
    // Five digits: a month holds up to 99,999 lines.
    Amount first = Amount::of(1), last = Amount::of(t.reccount());
    c.clear(10, 23, 14, 55);
    label(11, 28, "Reg.Inicial ");
    label(12, 28, "Reg.Final   ");
    Fields f;
    f.add(11, 40, first, "99999");
    f.add(12, 40, last, "99999");
    c.read(f);
    const auto n1 = static_cast<uint32_t>(std::max<int64_t>(first.whole(), 0));
    const auto n2 = static_cast<uint32_t>(std::max<int64_t>(last.whole(), 0));
    Filter flt{{}, n1, n2, {}, "Registros del " + std::to_string(n1) + " al " + std::to_string(n2)};
    // Record 0 as the first: from the first record.
    if (flt.first == 0) flt.first = 1;
    if (n2 == 0) flt.first = 1, flt.last = 0, flt.keep = [](const Table&) { return false; };
    apply(t, flt);
  }
  return true;
}

// ---- print dialogs -----------------------------------------------------------------------------------

void standard_print() { print_dialog(); }

// The query print chooser (IMPRCONS) over the browse, the screen under it
// given back; IMPEXC holds the choice.
void print_kind() {
  kit::Saved under({9, 6, 21, 72});
  IMPRCONS();
}

// A voucher type's listing with a subtotal per document, or its workbook,
// headed by the type and its title (the description stays so).
void voucher_type_print() {
  print_kind();
  if (!voucher_heading().empty()) st().CONOPC = voucher_heading();
  run_routine(st().IMPEXC == 3 ? "EXCREPC03" : "CONSIMP03");
}

// The month movement listing of the range, headed by the voucher type; the
// range has no workbook of its own.
void documents_print() {
  const State& s = st();
  print_kind();
  if (s.IMPEXC == 3) {
    output_notice({L("La salida a Excel no está disponible para esta consulta.")});
    return;
  }
  bool yes;
  {
    kit::Saved under({15, 22, 15, 56});
    con().set_colour(s.COLOD);
    yes = kit::ask(15, 30, "Desea Imprimir", {{15, 45, "Si"}, {15, 48, "No"}}) == 1;
  }
  if (yes) CONSIMPRE();
}

void date_print() { print_dialog({}, [] { run_routine("IMPR"); }); }

void whole_month_print() {
  print_dialog([] { run_routine("FORMAIAP"); }, [] { run_routine("CONSIMPRC"); });
}

// ---- the members ------------------------------------------------------------------------------------

struct Member {
  const char* routine;
  const char* title;  // UTF-8
  bool (*filter)(Table&);
  void (*print)();
};

const Member kMembers[] = {
    {"V96CON01", "CONSULTAR SUBCUENTA Y TERCERO", code_and_third_party, standard_print},
    {"V96CON02", "CONSULTAR CLASE,GRUPO,CUENTA,SUBCUENTA", code_of_any_level, standard_print},
    {"V96CON03", "CONSULTAR COMPROBANTES DE DIARIO", voucher_type_dialog, voucher_type_print},
    {"V96CON04", "CONSULTAR VALORES DEBITO", debit_value, standard_print},
    {"V96CON05", "CONSULTAR VALORES CREDITO", credit_value, standard_print},
    {"V96CON06", "CONSULTAR FECHAS", date_dialog, date_print},
    {"V96CON07", "CONSULTAR CHEQUES", cheque_dialog, standard_print},
    {"V96CON08", "CONSULTAR DOCUMENTOS CONTABLES", document_range, documents_print},
    {"V96CON09", "CONSULTAR MOVIMIENTO TOTAL", whole_month, whole_month_print},
};

void run_member(const Member& m) {
  State& s = st();
  PANTALLA();
  kit::screen_title(L(m.title));
  SINO();
  if (s.OPCION == "N") return;
  if (!open_query_tables()) return;
  read_month_totals();
  db().select("HMOV");
  db().current().go_top();
  s.CONOPC = "Ninguna";
  s.CONOPC1 = "";
  voucher_heading().clear();
  Query q;
  q.title = L(m.title);
  q.filter = m.filter;
  q.print = m.print;
  q.details = DATOCONS;
  q.titles = TITULOVER;
  q.markers = entry::query_markers();
  q.counter = kit::record_counter;
  browse(q);
  db().close_all();
}

const struct Registrar {
  Registrar() {
    for (const Member& m : kMembers) register_routine(m.routine, [&m] { run_member(m); });
  }
} registrar;

}  // namespace
}  // namespace vek::ledgers
