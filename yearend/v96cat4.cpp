// V96CAT4, "CATALOGO COMPROBANTES DE DIARIO": the voucher types of the
// current period on the screen kit's browse, and a key a command:
//
//   F2   a type added, F3 its title and concept changed, F4 the balance
//        of its lines in the month
//   F7   its lines copied into a later period under another type (or,
//        from December, into January of the next year), or the type
//        renumbered within the period (yearend/voucher_transfer.h)
//   F10  leave; F12 the calculator
//
// The month's movement is open exclusively while the screen is open, so
// no line of it changes under a transfer. The target period's tables are
// opened shared (TRASLA) for the check and for the transfer, and closed
// after (CIERRA).
#include <string>
#include <vector>

#include "catalog/catalogue_screen.h"
#include "catalog/codes.h"
#include "catalog/outcome.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/month_locks.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/signin.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "yearend/voucher_transfer.h"

namespace vek {
namespace {

using catalog::label;
using catalog::value;
using kit::After;
using table::Table;

Table& types() { return db().at("HCPD"); }
Table& movement() { return db().at("HMOV"); }

void key_bar() {
  kit::key_bar("", {{0, "F2", "=Crea"},
                    {8, "F3", "=Modifica"},
                    {20, "F4", "=Consulta"},
                    {32, "F5", "=Borra"},
                    {41, "F6", "=Activa"},
                    {51, "F7", "=Traslada"},
                    {63, "F10", "=Salir"}});
}

void refuse(int row, int col, std::string_view cp850) {
  con().set_colour(st().COLOI);
  con().say(row, col, cp850);
  MUSI();
}

// A type's code asked at (row, col): two characters, upper-cased.
std::string ask_code(int row, int col) {
  // Starts as two blanks, so a form left untouched gives a code that trims to nothing. Callers
  // that index the first two characters rely on this length.
  std::string code = "  ";
  kit::Form f;
  f.text(row, col, "Comprobante de Diario No.", col + 26, code, "!!");
  f.read();
  return code;
}

// The title and the three concept lines of 65, typed into copies until
// the title does not begin with a blank.
struct TypeText {
  std::string title, concept_text;
};
// Without a row, for a new type, everything starts blank. With one, the values are copies, and the
// table changes only later in write_type.
TypeText ask_text(const Table* row) {
  std::string title = row ? row->c("HCNOMBRE") : std::string(25, ' ');
  // Padding to 195 makes the three cuts of 65 valid even for an empty concept: they start at 0, 65
  // and 130, and a cut starting past the end of a shorter string would throw.
  const std::string concept_text = padr(row ? row->c("HCCONCEP") : std::string(), 195);
  std::string lines[3] = {concept_text.substr(0, 65), concept_text.substr(65, 65), concept_text.substr(130, 65)};
  kit::Form f;
  f.text(12, 6, L("Título "), 14, title);
  f.text(14, 6, "Concepto", 14, lines[0]);
  f.text(15, 6, "", 14, lines[1]);
  f.text(16, 6, "", 14, lines[2]);
  f.read_until([&title] { return !title.empty() && title[0] != ' '; }, [] { kit::blank_name_warning(); });
  return {title, lines[0] + lines[1] + lines[2]};
}

// The callers look the code up before the text is typed, so it is sought again here under the
// lock: by then the code may have been added or removed. The seek also puts the table on the row
// that a change writes to.
catalog::Outcome write_type(Table& t, const std::string& code, const TypeText& text, bool add) {
  return catalog::locked_write({&t}, [&]() -> catalog::Outcome {
    const bool found = t.seek_exact(code);
    if (add && found) return catalog::Outcome::refused("Ya existe");
    if (!add && !found) return catalog::Outcome::refused("No existe");
    // A failed append is reported as a refused lock, not as a refusal with a message.
    if (add && !t.append_blank()) return catalog::Outcome::lock_refused();
    if (add) t.put("HCCODIGO", code);
    t.put("HCNOMBRE", text.title);
    t.put("HCCONCEP", text.concept_text);
    return {};
  });
}

// ---- F2, F3 ----------------------------------------------------------------------------

After add() {
  {
    // The inner block ends the dialog before the commit and the redraw of the browse.
    kit::Dialog box({8, 3, 18, 76});
    con().set_colour(st().COLOD);
    kit::say_centred(8, "Adicionar");
    kit::say_centred(18, "00 = Salir");
    const std::string code = ask_code(10, 6);
    if (trim(code).empty() || code == "00") return After::Stay;
    // Checked before the title and concept are asked, so nobody types them for a code already in
    // use; write_type checks again under the lock.
    if (types().seek_exact(code)) {
      refuse(10, 40, "Ya existe");
      return After::Return;
    }
    const TypeText text = ask_text(nullptr);
    if (!catalog::told(write_type(types(), code, text, true))) return After::Return;
  }
  db().commit_all();
  return After::Redraw;
}

After modify() {
  {
    kit::Dialog box({8, 3, 18, 76});
    con().set_colour(st().COLOD);
    kit::say_centred(8, "Modificar");
    const std::string code = ask_code(10, 6);
    // Only a blank code leaves here; "00" is looked up like any other.
    if (trim(code).empty()) return After::Stay;
    if (!types().seek_exact(code)) {
      refuse(10, 40, "No existe");
      return After::Return;
    }
    const TypeText text = ask_text(&types());
    // The outcome is shown but not acted on: the commit and the redraw follow either way.
    catalog::told(write_type(types(), code, text, false));
  }
  db().commit_all();
  return After::Redraw;
}

// ---- F4 -------------------------------------------------------------------------------

After query() {
  const State& s = st();
  kit::Dialog box({7, 10, 19, 69});
  con().set_colour(s.COLOD);
  kit::say_centred(7, "Consultar");
  const std::string code = ask_code(9, 13);
  // A blank code has no exit of its own here; it is sought like the others and normally ends in
  // "No existe".
  if (!types().seek_exact(code)) {
    refuse(9, 45, "No existe");
    return After::Return;
  }
  label(10, 13, "Título ");
  value(10, 20, rtrim(types().c("HCNOMBRE")));
  value(11, 13, "Por favor espere, verificando información...");
  // Reads the month's movement, not stored totals, hence the waiting notice, which is wiped once
  // the sums are in.
  const yearend::TypeSums sums = yearend::type_sums(movement(), code);
  kit::clear({11, 11, 11, 68}, s.COLOD);
  label(12, 13, "Total Débitos......");
  value(12, 33, transform(sums.debits, "99,999,999,999.99"));
  label(13, 13, "Total Créditos.....");
  value(13, 33, transform(sums.credits, "99,999,999,999.99"));
  value(14, 33, std::string(17, '-'));
  // Debits less credits, so the sign tells the side: 500.00 against 450.00 shows "Descuadre"
  // 50.00, the reverse -50.00. A type without lines sums to zero and shows "Cuadre".
  const Amount diff = sums.debits - sums.credits;
  label(15, 13, diff.is_zero() ? "Cuadre............." : "Descuadre..........");
  value(15, 33, transform(diff, "99,999,999,999.99"));
  label(17, 13, "Registros ");
  value(17, 23, transform(Amount::of(sums.lines), "99,999"));
  MUSI();
  return After::Return;
}

// ---- F7 -------------------------------------------------------------------------------

const char* const kMonths[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                               "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// The month menu, with a way out: 1..12, or 0.
int ask_month() {
  // One distinct letter for each month, in calendar order. Where initials clash a later letter is
  // used: Abril A and Agosto G, Marzo M and Mayo Y, Junio J and Julio L. X stays free for the
  // exit.
  static const char kKeys[] = "EFMAYJLGSOND";
  std::vector<Prompt> months;
  // The months take rows 7 to 18, leaving row 19 for the exit, which is therefore choice 13.
  for (int m = 0; m < 12; ++m)
    months.push_back({7 + m, 58, std::string(1, kKeys[m]) + "=" + padr(kMonths[m], 11)});
  months.push_back({19, 58, "X=Salir      "});
  kit::Dialog box({6, 56, 20, 72});
  con().set_colour(st().COLOD);
  const int k = kit::choose(months);
  return k == 13 ? 0 : k;
}

// Whether the flags of a company-year (HE) let `month` take entries; the
// period notice or the closed-year notice otherwise.
bool month_open(const std::string& flags_base, int month) {
  // Tested before opening so that an absent file is named, while a failure to open an existing one
  // shows the lock notice.
  if (!data_file_exists(flags_base + ".DBF")) {
    kit::tell({"No existe el archivo", flags_base + ".DBF"});
    return false;
  }
  auto flags = Table::open(resolve(flags_base + ".DBF"), table::OpenMode::Shared);
  if (!flags) {
    kit::lock_notice();
    return false;
  }
  flags->go_top();
  // The period number indexes the states directly, with no shift: month 3 reads entry 3.
  switch (month_locks::read(*flags)[month]) {
    case month_locks::PeriodState::Open:
      return true;
    case month_locks::PeriodState::YearClosed:
      CIERRE();
      return false;
    case month_locks::PeriodState::Closed:
      kit::tell({"El periodo de destino no tiene", L("autorización para captura.")});
      return false;
  }
  return false;
}

// What transfer_period settles before any table of the target is opened; month and mes hold the
// same period as number and as text.
struct Target {
  bool next_year = false;
  int month = 0;
  std::string mes;  // "02".."12", or "01"
};

// TRASLA: the target period's tables, shared with their indexes. From
// December: the next year's; a missing one is named.
bool open_target(const Target& t) {
  const State& s = st();
  std::vector<catalog::TableToOpen> tables;
  const std::string year = t.next_year ? s.ANOB : s.ANO;
  // Builds a path without extension from kind, company, year and period. The suffix stays empty
  // for HV, which has one table a year.
  auto base = [&](const char* kind, const std::string& suffix = "") { return s.DIRARCEMP + kind + s.CODEMP + year + suffix; };
  tables.push_back({"NMOV", base("HO", t.mes) + ".DBF", {base("HO", t.mes)}});
  tables.push_back({"NCPD", base("HC", t.mes) + ".DBF", {base("HC", t.mes)}});
  tables.push_back({"NVRF", base("HV") + ".DBF", {base("HV")}});
  // Within the same year the screen's own HMAE, HTER and HCTO serve. Next year has its own, opened
  // under separate aliases so that both sets can be open together.
  if (t.next_year) {
    tables.push_back({"HMAES", s.HMAES + ".DBF", {s.HMAES}});
    tables.push_back({"HTERS", s.HTERS + ".DBF", {s.HTE1S, s.HTE2S}});
    tables.push_back({"HCTOS", s.HCTOS + ".DBF", {s.HCTOS}});
  }
  // All the files are looked for before any is opened, so a missing one leaves nothing to close.
  for (const catalog::TableToOpen& x : tables)
    if (!data_file_exists(x.data)) {
      kit::tell({"No existe el archivo", x.data});
      return false;
    }
  bool ok = true;
  for (const catalog::TableToOpen& x : tables) {
    std::vector<std::string> ix;
    for (const std::string& i : x.indexes) ix.push_back(resolve(i + ".NTX"));
    if (!db().use(x.alias, resolve(x.data), table::OpenMode::Shared, ix)) {
      ok = false;
      break;
    }
  }
  // One table refused fails the whole set: every alias of the list is closed again, so the caller
  // finds either all of them open or none.
  if (!ok) {
    kit::lock_notice();
    for (const catalog::TableToOpen& x : tables) db().close(x.alias);
  }
  return ok;
}

// CIERRA: the tables TRASLA opened, closed.
void close_target() {
  // The last three aliases are opened only for a transfer into next year; they are closed by name
  // in both cases.
  for (const char* alias : {"NMOV", "NCPD", "NVRF", "HMAES", "HTERS", "HCTOS"}) db().close(alias);
}

void show_sums(const yearend::TypeSums& sums) {
  kit::tell({L("No se puede trasladar C.D. tiene movimiento"),
             L("Mvto Débitos  :") + transform(sums.debits, "99,999,999,999.99"),
             L("Mvto Créditos :") + transform(sums.credits, "99,999,999,999.99")});
}

// "No" comes first, so only choice 2 goes ahead; any other result counts as a refusal.
bool confirmed(int row) {
  con().set_colour(st().COLOD);
  con().say(row, 6, L("Los registros quedan también en el periodo actual."));
  return kit::ask(row + 1, 6, "Realizar traslado", {{row + 1, 25, "No"}, {row + 1, 28, "Si"}}) == 2;
}

// Settles the target period, then the two types, then checks that the target may take entries and
// holds no lines of the target type. Only after the confirmation does transfer_type write. Each
// return before that leaves the data untouched.
void transfer_period() {
  State& s = st();
  if (s.MES == "13") {
    kit::tell({"El periodo de cierre no se traslada."});
    return;
  }
  kit::Dialog box({5, 3, 21, 54});
  con().set_colour(s.COLOD);
  kit::say_centred(5, "Traslado Periodo Contable");
  std::string detail(35, ' ');
  kit::Form f;
  f.text(7, 6, "Detalle", 14, detail);
  f.read();
  const int current = period_number(s.MES);
  Target target;
  for (;;) {
    label(9, 6, "Periodo ");
    const int m = ask_month();
    if (m == 0) return;
    // From December any month picked means January of next year: choosing "Marzo" still gives
    // month 1, "01". The presence of next year's master is taken as the sign that the year has
    // been closed.
    if (current == 12) {
      target = {true, 1, "01"};
      if (!data_file_exists(s.HMAES + ".DBF")) {
        kit::tell({L("No se ha cerrado el año gravable ")});
        return;
      }
      break;
    }
    // Strictly later months only: from period 5, choosing 6 gives "06", while 5 or 3 brings the
    // notice and the menu again.
    if (m > current) {
      target = {false, m, catalog::period_text(m)};
      break;
    }
    // The notice runs past the box: what it covers is put back whole.
    const std::string_view notice = "El periodo no puede ser igual o inferior";
    // The notice has 40 characters and covers columns 20 to 59, five beyond the box's right edge
    // at 54.
    const ScreenArea under = con().save(9, 20, 9, 20 + static_cast<int>(notice.size()) - 1);
    refuse(9, 20, notice);
    con().restore(under);
  }
  value(9, 14, target.next_year ? std::string("Enero ") + s.ANOB : std::string(kMonths[target.month - 1]));
  const std::string source = ask_code(11, 6);
  if (!types().seek_exact(source)) {
    refuse(11, 35, "No existe");
    return;
  }
  // Copied now because the seek for the target type below moves the same table to another row.
  const std::string title = types().c("HCNOMBRE"), concept_text = types().c("HCCONCEP");
  value(12, 6, rtrim(title));
  label(13, 6, "Trasladar al ");
  const std::string target_type = ask_code(14, 6);
  // The target type is looked up in the current period's types, not in those of the target period.
  if (!types().seek_exact(target_type)) {
    refuse(14, 35, "No existe");
    return;
  }
  // The flags are those of the target's year, so a transfer from December asks next year's file
  // about January.
  const std::string flags = s.DIRARCEMP + "HE" + s.CODEMP + (target.next_year ? s.ANOB : s.ANO);
  if (!month_open(flags, target.month)) return;
  // Opened a first time only to look for existing lines, and closed again before the question, so
  // the target's tables are not kept open while the operator decides.
  if (!open_target(target)) return;
  const yearend::TypeSums there = yearend::type_sums(db().at("NMOV"), target_type);
  close_target();
  if (!there.empty()) {
    show_sums(there);
    return;
  }
  if (!confirmed(16)) return;
  if (!open_target(target)) return;
  Table* centres = db().find(target.next_year ? "HCTOS" : "HCTO");
  // Filled by position, so the order matters: current movement, then the target's movement, types
  // and HV, then master, third parties and centres. These last three must belong to the target's
  // year.
  yearend::TransferBooks books{movement(),
                               db().at("NMOV"),
                               db().at("NCPD"),
                               db().at("NVRF"),
                               db().at(target.next_year ? "HMAES" : "HMAE"),
                               db().at(target.next_year ? "HTERS" : "HTER"),
                               centres};
  // The two-digit year becomes a full one: "27" gives 2027. The title and concept passed on are
  // those of the source type.
  yearend::TypeTransfer x{source, target_type, target.mes,
                          2000 + std::stoi(target.next_year ? s.ANOB : s.ANO), detail, title, concept_text};
  value(18, 6, L("Depurando Catálogo Contable..."));
  const yearend::TransferOutcome out = yearend::transfer_type(books, x);
  close_target();
  // A refused lock also makes `out` false, so it is tested first; otherwise its message would be
  // shown instead of the lock notice.
  if (out.status == yearend::TransferStatus::LockRefused)
    kit::lock_notice();
  else if (!out)
    kit::tell({out.message});
  else
    kit::tell({"Traslado terminado: " + std::to_string(out.copied.lines) + " registros."});
}

// Works wholly within the current period: both types must exist in it, the target must have no
// lines there, and the period must be open for entries. Nothing is written until renumber_type.
void renumber() {
  State& s = st();
  kit::Dialog box({5, 3, 19, 54});
  con().set_colour(s.COLOD);
  kit::say_centred(5, L("Cambio Número Comprobante"));
  // The limit differs by side: "01" to "07" cannot be the source and "01" to "06" cannot be the
  // target, so "07" may receive lines but not give them. "00" is not reserved.
  auto reserved = [](const std::string& c, char last) { return c[0] == '0' && c[1] >= '1' && c[1] <= last; };
  const std::string source = ask_code(7, 6);
  if (reserved(source, '7')) {
    MUSI();
    return;
  }
  if (!types().seek_exact(source)) {
    refuse(7, 35, "No existe");
    return;
  }
  value(8, 6, rtrim(types().c("HCNOMBRE")));
  const std::string target = ask_code(10, 6);
  if (reserved(target, '6')) {
    MUSI();
    return;
  }
  if (!types().seek_exact(target)) {
    refuse(10, 35, "No existe");
    return;
  }
  const yearend::TypeSums there = yearend::type_sums(movement(), target);
  if (!there.empty()) {
    show_sums(there);
    return;
  }
  // HCII names the flags of the current year. The period checked is the one on screen, because its
  // own lines are what changes.
  if (!month_open(s.HCII, period_number(s.MES))) return;
  if (kit::ask(13, 6, "Realizar traslado", {{13, 25, "No"}, {13, 28, "Si"}}) != 2) return;
  const yearend::TransferOutcome out = yearend::renumber_type(movement(), types(), source, target, s.MES);
  // Success brings no notice, and a failure without a message passes silently too.
  if (out.status == yearend::TransferStatus::LockRefused)
    kit::lock_notice();
  else if (!out && !out.message.empty())
    kit::tell({out.message});
}

After transfer() {
  // Declared outside the block so that the menu is closed before the chosen dialog opens. Choice 3
  // or anything else falls through to the commit and the redraw.
  int k = 0;
  {
    kit::Dialog box({9, 25, 14, 54});
    con().set_colour(st().COLOD);
    kit::say_centred(9, "Traslado Comprobante de Diario");
    k = kit::choose({{11, 27, "Traslado Periodo Contable"},
                     {12, 27, L("Cambio Número Comprobante")},
                     {13, 27, "Salir                    "}});
  }
  if (k == 1) transfer_period();
  if (k == 2) renumber();
  db().commit_all();
  return After::Redraw;
}

// ---- the browse -----------------------------------------------------------------------

void browse() {
  kit::TableRows rows(types(), 1);
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.caption_row = 3;
  b.columns = {
      {1, "", [](const kit::RowSource& r) { return r.deleted() ? std::string("Borr") : std::string(); }},
      {6, "C.D.", kit::text("HCCODIGO", 2)},
      {11, "TITULO", [](const kit::RowSource& r) {
         // A type without a title shows 62 dots, so its row stays visible in the list.
         const std::string t = rtrim(r.c("HCNOMBRE"));
         return t.empty() ? std::string(62, '.') : t;
       }},
  };
  // The assignment replaces the whole key list, so it stands before catalogue_keys, which is
  // handed the same browse.
  b.keys = {{key::F2, add}, {key::F3, modify}, {key::F4, query}, {key::F7, transfer}};
  catalog::catalogue_keys(b);
  key_bar();
  b.run();
}

}  // namespace

void V96CAT4() {
  using catalog::year_table;
  // Only the movement has its mode changed here; the other tables keep the one year_table gives
  // them. The third parties, master and centres are listed because a transfer within the year
  // works on them.
  catalog::TableToOpen mov = year_table("HMOV");
  mov.mode = table::OpenMode::Exclusive;
  catalog::run_catalogue("CATALOGO COMPROBANTES DE DIARIO",
                         {year_table("HTER"), year_table("HMAE"), year_table("HCTO"), mov, year_table("HCPD")}, browse);
}

namespace {
const RoutineRegistrar reg_v96cat4("V96CAT4", V96CAT4);
}  // namespace

}  // namespace vek
