/*
 * Builds one of four starting charts of accounts and appends it to a table. Charts 1 and 3 are
 * parsed from CSV text, chart 2 is a list held here, and chart 4 is chart 1 cut down to classes
 * and groups. The parser refuses malformed, repeated or orphan codes by throwing ChartDataError.
 * The writer builds the whole list first, then derives each row's HMCONTRO mark from which codes
 * have others below them.
 */
#include "install/charts.h"

#include <algorithm>
#include <set>

#include "catalog/codes.h"
#include "platform/text/text.h"

namespace vek::install {
namespace {

// Classes and groups of the public-sector catalogue (Contaduría General de
// la Nación, entities of government), as published; its accounts are left
// to each entity to open under the groups.
const std::vector<ChartRow>& public_sector_rows() {
  // These rows bypass parse_chart_csv, so its checks for repeats and for parents first don't cover
  // an edit here. The names must be UTF-8, because write_chart_template passes them through
  // from_utf8.
  static const std::vector<ChartRow> rows{
      {"1", "ACTIVOS"},
      {"11", "EFECTIVO Y EQUIVALENTES AL EFECTIVO"},
      {"12", "INVERSIONES E INSTRUMENTOS DERIVADOS"},
      {"13", "CUENTAS POR COBRAR"},
      {"14", "PRÉSTAMOS POR COBRAR"},
      {"15", "INVENTARIOS"},
      {"16", "PROPIEDADES, PLANTA Y EQUIPO"},
      {"17", "BIENES DE USO PÚBLICO E HISTÓRICOS Y CULTURALES"},
      {"18", "RECURSOS NATURALES NO RENOVABLES"},
      {"19", "OTROS ACTIVOS"},
      {"2", "PASIVOS"},
      {"22", "OPERACIONES DE CRÉDITO PÚBLICO Y FINANCIAMIENTO CON BANCA CENTRAL"},
      {"23", "PRÉSTAMOS POR PAGAR"},
      {"24", "CUENTAS POR PAGAR"},
      {"25", "BENEFICIOS A LOS EMPLEADOS"},
      {"26", "OPERACIONES CON INSTRUMENTOS DERIVADOS"},
      {"27", "PROVISIONES"},
      {"29", "OTROS PASIVOS"},
      {"3", "PATRIMONIO"},
      {"31", "PATRIMONIO DE LAS ENTIDADES DE GOBIERNO"},
      {"4", "INGRESOS"},
      {"41", "INGRESOS FISCALES"},
      {"42", "VENTA DE BIENES"},
      {"43", "VENTA DE SERVICIOS"},
      {"44", "TRANSFERENCIAS Y SUBVENCIONES"},
      {"47", "OPERACIONES INTERINSTITUCIONALES"},
      {"48", "OTROS INGRESOS"},
      {"5", "GASTOS"},
      {"51", "DE ADMINISTRACIÓN Y OPERACIÓN"},
      {"52", "DE VENTAS"},
      {"53", "DETERIORO, DEPRECIACIONES, AMORTIZACIONES Y PROVISIONES"},
      {"54", "TRANSFERENCIAS Y SUBVENCIONES"},
      {"55", "GASTO PÚBLICO SOCIAL"},
      {"56", "DE ACTIVIDADES Y/O SERVICIOS ESPECIALIZADOS"},
      {"57", "OPERACIONES INTERINSTITUCIONALES"},
      {"58", "OTROS GASTOS"},
      {"59", "CIERRE DE INGRESOS, GASTOS Y COSTOS"},
      {"6", "COSTOS DE VENTAS"},
      {"62", "COSTO DE VENTAS DE BIENES"},
      {"63", "COSTO DE VENTAS DE SERVICIOS"},
      {"7", "COSTOS DE TRANSFORMACIÓN"},
      {"71", "PRODUCCIÓN DE BIENES"},
      {"72", "SERVICIOS EDUCATIVOS"},
      {"73", "SERVICIOS DE SALUD"},
      {"75", "SERVICIOS PÚBLICOS"},
      {"8", "CUENTAS DE ORDEN DEUDORAS"},
      {"81", "ACTIVOS CONTINGENTES"},
      {"82", "DEUDORAS FISCALES"},
      {"83", "DEUDORAS DE CONTROL"},
      {"89", "DEUDORAS POR CONTRA (CR)"},
      {"9", "CUENTAS DE ORDEN ACREEDORAS"},
      {"91", "PASIVOS CONTINGENTES"},
      {"92", "ACREEDORAS FISCALES"},
      {"93", "ACREEDORAS DE CONTROL"},
      {"99", "ACREEDORAS POR CONTRA (DB)"},
  };
  return rows;
}

// No public file of the health-sector plan was at hand: its template ships
// the classes and groups of the commercial chart, which that plan builds on,
// and the sector's accounts are opened under them.
std::vector<ChartRow> health_sector_rows() {
  std::vector<ChartRow> rows;
  // Codes of one or two digits are kept, so "11" stays and "1105" goes. A kept group still has its
  // class before it, since the parser has already enforced that order.
  for (ChartRow& r : parse_chart_csv(commercial_chart_csv()))
    if (r.code.size() <= 2) rows.push_back(std::move(r));
  return rows;
}

// One CSV record from `pos`; false at the end of the text.
bool next_record(std::string_view csv, size_t& pos, std::vector<std::string>& fields, int line) {
  fields.clear();
  // A line break at the very end of the text therefore yields no extra empty record.
  if (pos >= csv.size()) return false;
  std::string field;
  bool quoted = false;
  // Inside quotes, commas and line breaks are plain text and a doubled quote stands for one: "A
  // ""B"", C" in quotes reads as A "B", C. Outside them a carriage return is dropped, so both
  // line-ending styles work.
  while (pos < csv.size()) {
    char c = csv[pos++];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (pos < csv.size() && csv[pos] == '"') {
        field += '"';
        ++pos;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      // A moved-from string has no guaranteed content, so it is emptied before the next field.
      field.clear();
    } else if (c == '\n') {
      break;
    } else if (c != '\r') {
      field += c;
    }
  }
  if (quoted) throw ChartDataError("line " + std::to_string(line) + ": unclosed quote");
  // The last field has no comma after it. A record "11," thus gives two fields, the second empty,
  // and a blank line gives one empty field.
  fields.push_back(std::move(field));
  return true;
}

bool is_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The code of the level above ("" for a class).
std::string parent_of(const std::string& code) {
  // For "11" the level above has one digit, giving "1".
  int level = catalog::level_for_digits(code.size());
  return level <= 1 ? "" : code.substr(0, catalog::level_digits(level - 1));
}

}  // namespace

std::vector<ChartRow> parse_chart_csv(std::string_view csv) {
  std::vector<ChartRow> rows;
  std::set<std::string> seen;
  std::vector<std::string> f;
  size_t pos = 0;
  int line = 0;
  // The number counts records, so a quoted line break doesn't advance it.
  while (next_record(csv, pos, f, ++line)) {
    if (line == 1 || (f.size() == 1 && f[0].empty())) continue;  // header, blank line
    std::string where = "line " + std::to_string(line) + ": ";
    // A name containing a comma must be quoted, or it splits into a third field and is refused
    // here.
    if (f.size() != 2) throw ChartDataError(where + "expected code and name");
    const std::string& code = f[0];
    int level = catalog::level_for_digits(code.size());
    if (!is_digits(code) || level == 0 || level > 4)
      throw ChartDataError(where + "not a class, group, account or sub-account: " + code);
    if (!seen.insert(code).second) throw ChartDataError(where + "repeated code " + code);
    std::string parent = parent_of(code);
    // Only earlier rows are in the set, so "11" ahead of "1" is refused.
    if (!parent.empty() && !seen.count(parent))
      throw ChartDataError(where + "code " + code + " comes before its parent " + parent);
    rows.push_back({code, f[1]});
  }
  return rows;
}

std::vector<ChartRow> chart_rows(int chart) {
  switch (chart) {
    case 1: return parse_chart_csv(commercial_chart_csv());
    case 2: return public_sector_rows();
    case 3: return parse_chart_csv(cooperative_chart_csv());
    case 4: return health_sector_rows();
  }
  throw std::invalid_argument("chart templates are numbered 1 to 4");
}

void write_chart_template(int chart, table::Table& t) {
  // A bad chart number or CSV throws here, before the table is touched. Rows already in the table
  // are kept.
  std::vector<ChartRow> rows = chart_rows(chart);
  std::set<std::string> parents;
  // Classes add an empty string, which matches no code tested below.
  for (const ChartRow& r : rows) parents.insert(parent_of(r.code));
  for (const ChartRow& r : rows) {
    if (!t.append_blank()) throw table::TableError(t.path(), "append refused");
    t.put("HMCODIGO", catalog::level_code(r.code));
    t.put("HMCUENTA", from_utf8(r.name));  // cut to the field's width
    t.put("HMAJUSTE", "N");
    // True for a group or account with no row under it: "11" gets "S" in chart 2, but a blank
    // where "1105" is also listed. Classes and sub-accounts always get a blank.
    bool open_below = (r.code.size() == 2 || r.code.size() == 4) && !parents.count(r.code);
    t.put("HMCONTRO", open_below ? "S" : " ");
  }
  // Reached only when every append succeeded.
  t.commit();
}

}  // namespace vek::install
