// The year's queries: a third party's lines of the year (V96CON10) and the
// check of a document sequence for gaps (V96CON11), both on a work table
// of this workstation gathered from the month files 01 to 12.
#include <memory>
#include <string>

#include "entry/query_display.h"
#include "ledgers/line_window.h"
#include "ledgers/gather.h"
#include "ledgers/query.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek::ledgers {
namespace {

using table::Table;

constexpr const char* kWorkAlias = "MOVTERC";

void label(int row, int col, const std::string& text) {
  con().set_colour(st().COLOD);
  con().say(row, col, text);
}

// The year's lines into the work table, under a notice.
bool gather_year(Table& into) {
  Console& c = con();
  kit::Saved under({8, 18, 12, 66});
  c.set_colour(st().COLOD);
  c.box(8, 18, 12, 66, repl(L("▒")[0], 9));
  c.say(10, 20, "Por favor espere; reagrupando movimiento...");
  return gather(into, 1, 12);
}

// The work table handed to the work areas, selected.
void adopt(std::unique_ptr<Table> t, const std::vector<std::string>& indexes = {}) {
  const std::string path = t->path();
  t.reset();
  if (!db().use(kWorkAlias, path, table::OpenMode::Exclusive, indexes))
    throw table::TableError(path, "the work table was taken meanwhile");
}

// The work table's line number: the line's record number in its month.
void month_record_counter(const kit::RowSource& rows) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOB);
  c.say(24, 69, rows.eof() ? std::string(5, ' ') : transform(rows.n("HOREGI"), "99999"));
  c.set_colour(s.COLOC);
  c.say(24, 74, "/" + transform(static_cast<int64_t>(rows.reccount()), "99999"));
}

// Title and "Continuar"; false: back to the menu.
bool start(const char* title) {
  PANTALLA();
  kit::screen_title(L(title));
  SINO();
  return st().OPCION != "N";
}

// ---- V96CON10: a third party's year -------------------------------------------------

// The third party's line counters of the 13 periods, with their sum.
void counters(const Table& third) {
  Console& c = con();
  label(12, 7, "Movimiento ");
  label(14, 9, "Ene.      Feb.      Mar.      Abr.      May.      Jun.");
  label(16, 9, "Jul.      Ago.      Sep.      Oct.      Nov.      Dic.");
  label(18, 9, "Cie.      Total");
  int64_t total = 0;
  for (int p = 1; p <= 13; ++p) {
    const int64_t n = third.n("HTNUM" + strzero(p, 2)).whole();
    total += n;
    const int row = p <= 6 ? 14 : p <= 12 ? 16 : 18;
    const int col = 14 + 10 * ((p - 1) % 6);
    c.say(row, col, n, "9999");
  }
  c.say(18, 25, total, "999999");
}

bool third_party_dialog(Table& t) {
  kit::Dialog box({9, 6, 21, 72});
  con().set_colour(st().COLOD);
  kit::say_centred(21, "Consulta");
  Amount number;
  label(10, 7, "Tercero");
  Fields f;
  f.add(10, 15, number, "9999999999");
  con().read(f);
  const std::string code = str_int(number.whole(), 10);
  if (!number.is_zero()) {
    Table& third = db().at("HTER");
    if (third.seek_exact(code)) {
      label(10, 27, third.c("HTNOMBRE").substr(0, 44));
      counters(third);
    } else {
      label(10, 27, "No existe");
      MUSI();
    }
  }
  if (!number.is_zero() && go_on(19, 54)) {
    apply(t, {{}, 0, 0, [code](const Table& r) { return r.c("HOCODIGO").compare(10, 10, code) == 0; },
              "Tercero " + code});
  } else {
    apply(t, no_filter("Ninguna"));
  }
  return true;
}

void V96CON10() {
  State& s = st();
  if (!start("CONSULTAR TERCERO")) return;
  if (!open_query_tables()) return;
  read_month_totals();
  db().close_all();
  auto work = work_table(kWorkAlias, year_query_fields());
  if (!work) return BLOQUEO();
  if (!open_query_tables()) return;
  if (!gather_year(*work)) return db().close_all();
  adopt(std::move(work));
  PANTALLA();
  s.CONOPC = "Ninguna";
  s.CONOPC1 = "";
  Query q;
  q.filter = third_party_dialog;
  q.print = [] { print_dialog(); };
  q.details = DATOCONST;
  q.titles = TITULOVER;
  q.markers = entry::query_markers();
  q.counter = month_record_counter;
  browse(q);
  db().close_all();
}

// ---- V96CON11: gaps in a document sequence ----------------------------------------------

// The registry of the numbers the year's lines carry, by voucher type,
// prefix and number: a number used by another type does not fill a gap of
// this one.
constexpr const char* kRegistryKey = "LEFT(COMP,2)+DOCU";
// The work table's order: voucher type, prefix and number, the months
// together, so that a marker line stands at its number's place.
constexpr const char* kLinesKey = "LEFT(HOCOMPR,2)+HOC31+HOC3";

std::string registry_key(const std::string& type, const std::string& number, const std::string& prefix) {
  return padr(type, 2) + padr(number, 5) + padr(prefix, 2);
}

// A key of the work table's order.
std::string line_key(const std::string& type, const std::string& prefix, const std::string& number) {
  return padr(type, 2) + padr(prefix, 2) + padl(number, 5);
}

// A document number of digits in the one form the check compares, sorts
// and scopes by: right-aligned with blanks ("00003" and "    3" are one
// number). Other texts stay as they are.
std::string number_form(const std::string& number) {
  const std::string digits = trim(number);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return number;
  return str_int(std::stoll(digits), 5);
}

// The work table's numbers in that form (the posted lines keep theirs).
void same_number_form(Table& lines) {
  lines.for_each({}, [](Table& l) {
    const std::string number = l.c("HOC3");
    const std::string form = number_form(number);
    if (form != number) l.put("HOC3", form);
  });
  lines.commit();
}

void fill_registry(Table& lines, Table& registry) {
  lines.for_each({}, [&](Table& l) {
    const std::string type = l.c("HOCOMPR").substr(0, 2);
    if (registry.seek_exact(registry_key(type, l.c("HOC3"), l.c("HOC31")))) return;
    if (!registry.append_blank()) throw table::TableError(registry.path(), "append refused");
    registry.put("DOCU", l.c("HOC3") + l.c("HOC31"));
    registry.put("COMP", l.c("HOCOMPR"));
    registry.put("SINO", false);
  });
  registry.commit();
}

// The registry of document numbers: this workstation's copy of the shipped
// table, emptied and indexed.
std::unique_ptr<Table> open_registry() {
  const State& s = st();
  std::unique_ptr<Table> shipped;
  try {
    shipped = Table::open(resolve(s.DIRARC + "VEKCONSE.DBF"), table::OpenMode::Shared);
  } catch (const table::TableError&) {
    return nullptr;
  }
  if (!shipped) return nullptr;
  const std::string path = work_path("VEKCONSE.DBF");
  try {
    Table::create(path, shipped->structure());
  } catch (const table::TableError&) {
    return nullptr;
  }
  auto t = Table::open(path, table::OpenMode::Exclusive);
  if (t) t->index_on(kRegistryKey, work_path("VEKCONSE.NTX"));
  return t;
}

struct Sequence {
  std::string type = "  ", prefix = "  ";
  Amount first, last;
};

// Marks each number of the range that no line of the year carries.
void check(Table& lines, Table& registry, const Sequence& q) {
  // The markers of an earlier check go first.
  lines.set_filter(nullptr);
  lines.set_scope({});
  lines.for_each([](const Table& l) { return trim(l.c("HOCODIGO")).empty(); }, [](Table& l) { l.delete_record(); });
  lines.pack();
  for (int64_t n = q.first.whole(); n <= q.last.whole(); ++n) {
    const std::string number = str_int(n, 5);
    if (registry.seek_exact(registry_key(q.type, number, q.prefix))) continue;
    if (!lines.append_blank()) throw table::TableError(lines.path(), "append refused");
    lines.put("HOC3", number);
    lines.put("HOC31", q.prefix);
    lines.put("HOCOMPR", q.type);
    lines.put("HOC4", "Falta Consecutivo.........");
  }
  lines.commit();
}

bool sequence_dialog(Table& lines, Table& registry) {
  State& s = st();
  Console& c = con();
  Sequence q;
  {
    kit::Dialog box({7, 22, 15, 56});
    c.set_colour(s.COLOD);
    kit::say_centred(15, "Consulta");
    label(8, 24, "Comprobante de Diario");
    label(10, 27, "Prefijo");
    label(11, 27, "Documento Inicial");
    label(12, 27, "Documento Final  ");
    Fields f;
    f.add(8, 48, q.type, "@!");
    f.add(10, 45, q.prefix, "@!");
    f.add(11, 45, q.first, "99999");
    f.add(12, 45, q.last, "99999");
    c.read(f);
    if (!go_on(13, 32)) return false;
  }
  PROCESO1();
  check(lines, registry, q);
  apply(lines, {{{line_key(q.type, q.prefix, str_int(q.first.whole(), 5)),
                  line_key(q.type, q.prefix, str_int(q.last.whole(), 5))}},
                0,
                0,
                {},
                "Consecutivo " + q.type + q.prefix + std::to_string(q.first.whole()) + " al " +
                    std::to_string(q.last.whole())});
  return true;
}

void sequence_titles() { entry::query_titles(57, 60); }

void V96CON11() {
  State& s = st();
  if (!start("CONSULTA CONSECUTIVO DOCUMENTOS")) return;
  if (!open_query_tables()) return;
  read_month_totals();
  std::vector<table::FieldSpec> fields = db().at("HMOV").structure();
  auto registry = open_registry();
  auto work = work_table(kWorkAlias, fields);
  if (!registry || !work) {
    BLOQUEO();
    return db().close_all();
  }
  work->index_on(kLinesKey, work_path("MOVTERC.NTX"));
  if (!gather_year(*work)) return db().close_all();
  same_number_form(*work);
  fill_registry(*work, *registry);
  adopt(std::move(work), {work_path("MOVTERC.NTX")});
  s.CONOPC = "Ninguna";
  s.CONOPC1 = "";
  Table& lines = db().current();
  lines.go_top();
  Query q;
  q.filter = [&registry](Table& t) { return sequence_dialog(t, *registry); };
  q.print = [] { print_dialog(); };
  q.details = DATOCONSE;
  q.titles = sequence_titles;
  q.markers = entry::query_markers();
  q.markers.right = {0, 9, 20, 56, 59};
  q.counter = month_record_counter;
  browse(q);
  db().close_all();
}

const RoutineRegistrar reg10("V96CON10", V96CON10);
const RoutineRegistrar reg11("V96CON11", V96CON11);

}  // namespace
}  // namespace vek::ledgers
