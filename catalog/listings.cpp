// The catalogue listings: the chart of accounts (V96REPA), the third
// parties (V96REPB) and the cost centres (V96REPC), chosen by level or
// kind, to the user's printer, to a text file shown in the viewer, or to a
// workbook, on the report pipeline; and the outside report runner
// (REPORTEEE), the printers setting's entry of that name.
//
// The chart and the centres are listed from a work copy of their level rows
// held exclusively while the listing runs: VEKCTAS in the data tree (so a
// second workstation starting the listing is refused) and HCOSTOS in the
// workstation's work folder. Posting rows never reach the copy, with or
// without a third party.
#include <algorithm>
#include <functional>

#include "catalog/catalogue_screen.h"
#include "catalog/catalogues.h"
#include "catalog/codes.h"
#include "catalog/layouts.h"
#include "platform/console/console.h"
#include "platform/output/output.h"
#include "reports/report.h"
#include "reports/sinks.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/small_screens.h"
#include "shell/state.h"
#include "shell/vekedi.h"

namespace vek {
namespace {

using reports::Layout;
using reports::Row;
using table::Table;

constexpr int kLastLine = 59;
constexpr int kCancelColumn = 10;
const char* const kWork = "LIST";  // the work copy's alias

// A printer code as the page takes it: the chooser leaves a blank for the
// file destination, which would put a stray blank and a carriage return
// in the file; it is left out instead.
std::string printer_code(const std::string& c) { return trim(c).empty() ? "" : c; }
reports::Value code_cell(const std::string& c) {
  if (trim(c).empty()) return {};
  return c;
}

int centred_69(std::string_view s) { return std::max(0, (69 - static_cast<int>(s.size())) / 2); }

// The 1-based position of the level marker "*" in a code; 0 without one.
int marker(std::string_view code) {
  const size_t at = code.find('*');
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// A level row: digits and "*", nothing after it but blanks (a posting row
// has "*-" and, maybe, a third party).
bool level_row(std::string_view code) {
  const int m = marker(code);
  return m > 1 && code.find_first_not_of(' ', static_cast<size_t>(m)) == std::string_view::npos;
}

// The code's characters before its marker in pairs parted by a blank:
// "110505*" -> "11 05 05", "071*" -> "07 1".
std::string in_pairs(std::string_view code) {
  const std::string_view digits = code.substr(0, static_cast<size_t>(std::max(0, marker(code) - 1)));
  std::string out;
  for (size_t at = 0; at < digits.size(); at += 2) {
    if (!out.empty()) out += ' ';
    out += digits.substr(at, 2);
  }
  return out;
}

std::string digits_of(std::string_view code) {
  return std::string(code.substr(0, static_cast<size_t>(std::max(0, marker(code) - 1))));
}

// The rows of a listing's text page beyond the first: a text that shares a
// column with one already on the row goes one line down.
const Layout kMoreText = {{.key = "MAS", .col = 50}};
// The file destination's closing lines.
const Layout kFooter = {{.key = "T", .col = 0}};

// ---- the text page's heading --------------------------------------------------------

struct Head {
  int col;
  std::string text;  // CP850
  int dashes;        // 0: none under it
};

// Rows 0-6 of a page, CL := 7: the mark, the company and the title in
// expanded print, row 3 (what `row3` writes, then the period text and the
// rule), row 4 (`row4`), the heads of row 5 and the page number over
// their dashes on row 6 (the page's too when `page_dashes`).
void heading(int page, const std::function<void()>& row3, const std::function<void()>& row4,
             const std::vector<Head>& heads, bool page_dashes = true) {
  const State& s = st();
  Console& c = con();
  c.say(0, 0, printer_code(s.L15) + "VEK");
  c.say(1, 0, printer_code(s.L14));
  c.say(1, centred_69(s.NOMEMP), s.NOMEMP);
  c.say(2, 0, printer_code(s.L14));
  c.say(2, centred_69(s.DETA), s.DETA);
  row3();
  if (!printer_code(s.L14).empty()) c.say(3, 0, s.L14);
  c.say(3, centred_69(s.DETA1), s.DETA1);
  c.say(3, std::max(0, (65 - static_cast<int>(s.L.size())) / 2), s.L);
  row4();
  for (const Head& h : heads) c.say(5, h.col, h.text);
  c.say(5, 120, "PAGINA " + transform(static_cast<int64_t>(page), "999"));
  for (const Head& h : heads)
    if (h.dashes > 0) c.say(6, h.col, std::string(static_cast<size_t>(h.dashes), '-'));
  if (page_dashes) c.say(6, 120, std::string(10, '-'));
  st().CL = 7;
}

// ---- one listing run ----------------------------------------------------------------

struct Listing {
  reports::Report report;
  // Writes the current row of `t` to `out` (its text lines and its sheet row).
  std::function<void(const Table& t, reports::Sink& out)> row;
};

// The sheet's block: company, title, report date and period in B1-B4.
std::vector<std::string> sheet_titles() {
  const State& s = st();
  return {s.NOMEMP, s.DETA, "Reporte: " + s.FECHA.dmy(), s.DETA1};
}

// The selected rows of `t` (in its order and filter) to the chosen
// destination; the cancel key is read before each row and acted on after
// it. The file destination ends with the file's name and folder and is
// shown in the viewer; a workbook's path is told.
void print(Table& t, const Listing& l) {
  State& s = st();
  const bool sheet = s.IMPARC == 3;
  INTERRUMPIR();
  auto out = reports::make_sink(sheet ? reports::Destination::Sheet : reports::Destination::Text, l.report);
  if (out->open()) {
    bool stopped = false;
    for (t.go_top(); !t.eof(); t.skip()) {
      const bool stop = out->cancel_pressed();
      l.row(t, *out);
      if (stop) {
        out->cancel();
        stopped = true;
        break;
      }
    }
    if (!stopped) {
      if (!sheet && s.IMPARC == 2) {
        const std::string real = output::find_nocase(resolve(s.ARCH));
        const reports::LineStyle text_only{.keep = true, .to = reports::kText};
        out->skip(4, reports::kText);
        out->line(kFooter, {{"T", "Nombre Archivo  : " + s.NOMARC + ".TXT"}}, text_only);
        out->line(kFooter, {{"T", "Carpeta Destino : " + from_utf8(real)}}, text_only);
      }
      out->eject();
      if (out->close()) {
        if (sheet)
          reports::tell_written(L("Hoja de cálculo grabada en:"), out->written());
        else if (s.IMPARC == 2)
          PE(s.CFILE);
      }
    }
  }
  Console& c = con();
  c.set_colour(s.COLOA);
  c.clear(19, 60, 19, 79);  // the interruption prompt
  c.set_colour(s.CASEO);
}

// ---- the chart of accounts and the cost centres ----------------------------------------

struct Chart {
  const char* code_field;  // HMCODIGO, HSCODIGO
  const char* name_field;  // HMCUENTA, HSCUENTA
  bool centres;
};
const Chart kAccounts{"HMCODIGO", "HMCUENTA", false};
const Chart kCentres{"HSCODIGO", "HSCUENTA", true};

// The name as the text page shows it: the 35 columns under its dashes.
std::string short_name(const Table& t, const Chart& k) { return rtrim(t.c(k.name_field).substr(0, 35)); }

// "AxI" and the two counter-accounts, each its first six characters.
std::string adjustments(const Table& t) {
  return t.c("HMAJUST1").substr(0, 6) + " / " + t.c("HMAJUST2").substr(0, 6);
}

Layout chart_columns(bool centres) {
  if (centres)
    return {{.key = "CODIGO", .width = 10, .caption = "CODIGO"},
            {.key = "NOMBRE", .width = 40, .caption = "NOMBRE DE LA CUENTA"},
            {.key = "C", .width = 15},
            {.key = "D", .width = 15},
            {.key = "E", .width = 15}};
  return {{.key = "CODIGO", .width = 10, .caption = "CODIGO"},
          {.key = "NOMBRE", .width = 40, .caption = "NOMBRE DE LA CUENTA"},
          {.key = "C", .width = 15, .caption = "CONFIGURACIONES"},
          {.key = "D", .width = 15},
          {.key = "E", .width = 15},
          {.key = "F"},
          {.key = "G"}};
}

// One account row: its text lines by level, and its sheet row.
void account_row(const Table& t, reports::Sink& out) {
  const State& s = st();
  const std::string code = t.c("HMCODIGO");
  const int m = marker(code);
  const bool axi = t.c("HMI") == "S", costs = t.c("HMC") == "S";
  const bool third_party_balance = t.c("HMB") == "S" && t.c("HMD") == "S";
  const bool group_3405 = code.rfind("3405", 0) == 0;
  const std::string name = short_name(t, kAccounts);
  const reports::LineStyle text{.to = reports::kText};

  // The configuration texts, in order: each takes column 50 of its own line
  // on the page and its own cell of the sheet (C, then F and G).
  std::vector<std::string> texts;
  if (m == 7 && !group_3405) {
    if (third_party_balance) texts.push_back("Mostrar Tercero Balance");
    if (t.c("HMN") == "S") texts.push_back("Nivel Auxiliar");
  } else if (m == 9 && third_party_balance) {
    texts.push_back("Mostrar Tercero Balance");
  }

  Row sheet{{"CODIGO", digits_of(code)}, {"NOMBRE", t.c("HMCUENTA")}};
  const char* const cells[] = {"C", "F", "G"};
  size_t next_cell = 0;
  if (axi && (m == 5 || m == 7)) {
    sheet.set("C", "AxI");
    sheet.set("D", adjustments(t));
    next_cell = 1;
  }
  if (m == 5 && costs) sheet.set("E", "Ctos");
  for (const std::string& x : texts)
    if (next_cell < 3) sheet.set(cells[next_cell++], x);
  out.line(chart_columns(false), sheet, {.bold = m <= 5, .to = reports::kSheet});

  switch (m) {
    case 2:
      out.line({{.key = "A", .col = 0}, {.key = "B", .col = 0}, {.key = "N", .col = 6}, {.key = "Z", .col = 42}},
               {{"A", code_cell(s.L71)}, {"B", digits_of(code)}, {"N", name}, {"Z", code_cell(s.L72)}}, text);
      return;
    case 3:
      out.line({{.key = "A", .col = 0}, {.key = "B", .col = 1}, {.key = "N", .col = 13}, {.key = "Z", .col = 60}},
               {{"A", code_cell(s.L71)}, {"B", digits_of(code)}, {"N", name}, {"Z", code_cell(s.L72)}}, text);
      return;
    case 5: {
      Row r{{"A", code_cell(s.L71)}, {"B", in_pairs(code)}, {"N", name}, {"Z", code_cell(s.L72)}};
      if (axi) r.set("X", "AxI").set("J", adjustments(t));
      if (costs) r.set("K", "Ctos");
      out.line({{.key = "A", .col = 0},
                {.key = "B", .col = 1},
                {.key = "N", .col = 13},
                {.key = "X", .col = 50},
                {.key = "J", .col = 54},
                {.key = "K", .col = 70},
                {.key = "Z", .col = 75}},
               r, text);
      return;
    }
    case 7:
    case 9: {
      Row r{{"B", in_pairs(code)}, {"N", name}};
      size_t first = 0;
      if (axi && m == 7)
        r.set("X", "AxI").set("J", adjustments(t));
      else if (!texts.empty())
        r.set("X", texts[first++]);
      out.line({{.key = "B", .col = 1}, {.key = "N", .col = 13}, {.key = "X", .col = 50}, {.key = "J", .col = 54}},
               r, text);
      for (size_t i = first; i < texts.size(); ++i) out.line(kMoreText, {{"MAS", texts[i]}}, text);
      return;
    }
    default:
      return;
  }
}

// One cost-centre row: the centre and the account level in pairs.
void centre_row(const Table& t, reports::Sink& out) {
  const State& s = st();
  const std::string code = t.c("HSCODIGO");
  const int m = marker(code);
  const std::string name = short_name(t, kCentres);
  const reports::LineStyle text{.to = reports::kText};
  out.line(chart_columns(true), {{"CODIGO", digits_of(code)}, {"NOMBRE", t.c("HSCUENTA")}},
           {.bold = m >= 2 && m <= 7, .to = reports::kSheet});
  const Row doubled{{"A", code_cell(s.L71)}, {"B", m <= 3 ? digits_of(code) : in_pairs(code)}, {"N", name}, {"Z", code_cell(s.L72)}};
  switch (m) {
    case 2:
      out.line({{.key = "A", .col = 0}, {.key = "B", .col = 0}, {.key = "N", .col = 6}, {.key = "Z", .col = 42}},
               doubled, text);
      return;
    case 3:
      out.line({{.key = "A", .col = 0}, {.key = "B", .col = 1}, {.key = "N", .col = 13}, {.key = "Z", .col = 60}},
               doubled, text);
      return;
    case 4:
    case 5:
      out.line({{.key = "A", .col = 0}, {.key = "B", .col = 1}, {.key = "N", .col = 13}, {.key = "Z", .col = 75}},
               doubled, text);
      return;
    default: {
      // Five pairs reach column 14: the name then stands one blank after
      // them rather than over their last two characters.
      const std::string pairs = in_pairs(code);
      const int name_col = std::max(13, 1 + static_cast<int>(pairs.size()) + 1);
      out.line({{.key = "B", .col = 1}, {.key = "N", .col = name_col}}, {{"B", pairs}, {"N", name}}, text);
      return;
    }
  }
}

Listing chart_listing(const Chart& k, const std::string& caption) {
  std::vector<Head> heads{{1, "C O D I G O", 11}, {13, "", 35}, {21, "NOMBRE DE LA CUENTA", 0}};
  if (!k.centres) heads.push_back({50, "CONFIGURACIONES", 22});
  heads.push_back({83, "Fecha Reporte ", 22});
  heads.push_back({98, st().FECHA.dmy(), 0});
  reports::Report r{.name = st().NOMARC,
                    .title = trim(st().DETA),
                    .columns = chart_columns(k.centres),
                    .heading =
                        [heads, caption](int page) {
                          heading(
                              page, [&] { con().say(3, 117, caption); }, [] {}, heads);
                        },
                    .last_line = kLastLine,
                    .cancel_column = kCancelColumn,
                    .titles = sheet_titles()};
  return {r, k.centres ? centre_row : account_row};
}

// NIVELES/NIVELESC: the level asked, its code found, the rows chosen
// (FILTRO/FILTROC) and listed (REPORTE/REPORTEC), until "S. Salir".
void levels(Table& t, const Chart& k) {
  const State& s = st();
  Console& c = con();
  static const char* const kCaptions[] = {"Clase  ", "Grupo  ", "Cuenta ", "Subcta ", "Auxilia"};
  const std::vector<Prompt> menu{{6, 12, "A. Clase    "}, {7, 12, "B. Grupo    "}, {8, 12, "C. Cuenta   "},
                                 {9, 12, "D. Subcuenta"}, {10, 12, "E. Auxiliar "}, {11, 12, "F. Total    "},
                                 {12, 12, "S. Salir    "}};
  kit::Dialog box({4, 9, 21, 58});
  for (;;) {
    kit::clear({13, 10, 20, 57}, s.COLOD);
    c.set_colour(s.COLOV);
    const int level = kit::choose(menu);
    if (level == 7) return;
    std::string code, caption = "Total  ";
    if (level <= 5) {
      const size_t width = static_cast<size_t>(catalog::level_digits(level));
      code.assign(width, ' ');
      catalog::label(14, 12, "Código ");
      c.set_colour(s.COLOR);
      Fields f;
      f.add(14, 19, code, std::string(width, 'X'));
      c.read(f);
      c.set_colour(s.CASEO);
      if (trim(code).size() != width || !t.seek_exact(code + "*")) {
        catalog::not_found(14, 30);
        continue;
      }
      int row = 15;
      for (const int n : {1, 2, 4, 6})
        if (static_cast<size_t>(n) < width && t.seek_exact(code.substr(0, static_cast<size_t>(n)) + "*")) {
          catalog::value(row, 12, code.substr(0, static_cast<size_t>(n)));
          catalog::value(row++, 22, short_name(t, k));
        }
      (void)t.seek_exact(code + "*");  // found above: the chosen row itself
      catalog::value(row, 12, code);
      catalog::value(row, 22, short_name(t, k));
      caption = kCaptions[level - 1] + code;
    } else {
      catalog::label(14, 12, "Imprimir la totalidad del Catálogo");
    }
    CONTINUAR();
    if (st().IMP != "S") continue;
    // FILTRO: a class, everything that begins with its digit; a deeper
    // level, the title rows above it and everything that begins with it.
    const std::string field = k.code_field;
    if (level == 1) {
      t.set_filter([field, code](const Table& r) { return r.c(field).rfind(code, 0) == 0; });
    } else if (level <= 5) {
      std::vector<std::string> titles;
      for (const size_t n : {1u, 2u, 4u, 6u})
        if (n < code.size()) titles.push_back(padr(code.substr(0, n) + "*", k.centres ? 22 : 20));
      t.set_filter([field, code, titles](const Table& r) {
        const std::string c = r.c(field);
        return c.rfind(code, 0) == 0 || std::find(titles.begin(), titles.end(), c) != titles.end();
      });
    } else {
      t.set_filter(nullptr);
    }
    print(t, chart_listing(k, caption));
    t.set_filter(nullptr);
  }
}

void copy_field(const Table& from, Table& to, const table::FieldSpec& f) {
  switch (f.type) {
    case 'N': to.put(f.name, from.n(f.name)); return;
    case 'D': to.put(f.name, from.d(f.name)); return;
    case 'L': to.put(f.name, from.l(f.name)); return;
    case 'M': to.put(f.name, from.m(f.name)); return;
    default: to.put(f.name, from.c(f.name)); return;
  }
}

// The work copy: emptied, indexed on the code and filled with the level
// rows of `source` (open under its alias). False, with the lock message
// shown and every table closed, when the copy is held elsewhere or cannot
// be made.
bool fill_work_copy(const std::string& copy, const Chart& k, Table& source) {
  try {
    if (!db().use(kWork, copy + ".DBF", table::OpenMode::Exclusive)) throw table::TableError(copy, "en uso");
    Table& w = db().at(kWork);
    w.zap();
    w.index_on(k.code_field, copy + ".NTX");
    const size_t third_party = k.centres ? 12 : 10;
    for (source.go_top(); !source.eof(); source.skip()) {
      const std::string code = source.c(k.code_field);
      if (code.find_first_not_of(' ', third_party) != std::string::npos || !level_row(code)) continue;
      if (!w.append_blank()) throw table::TableError(copy, "registro no agregado");
      for (const auto& f : w.structure())
        if (source.field_index(f.name) >= 0) copy_field(source, w, f);
    }
    w.commit();
    db().close(k.centres ? "HCTO" : "HMAE");
    (void)db().select(kWork);
    return true;
  } catch (const table::TableError&) {
    BLOQUEO();
    db().close_all();
    return false;
  }
}

void chart_chooser(const char* title) {
  State& s = st();
  s.NOMARC = "CARTILLA";
  s.DETA = title;
  s.FECHA = con().today();
  FORMAEXE();
}

bool opening() {
  PANTALLA();
  kit::screen_title("REPORTE CATALOGO DE CUENTAS");
  SINO();
  if (st().OPCION == "N") return false;
  IMPRIMIR();
  return true;
}

// ---- the third parties -------------------------------------------------------------------

std::string kind_short(std::string_view kind) {
  return kind == "I" ? "Nit" : kind == "N" ? L("Céd") : kind == "C" ? L("Cód") : "";
}
std::string kind_long(std::string_view kind) {
  return kind == "I" ? "Nit" : kind == "N" ? "Cedula" : kind == "C" ? "Codigo" : "";
}

Layout third_party_columns() {
  return {{.key = "CLASE", .width = 7, .caption = "CLASE"},
          {.key = "CODIGO", .width = 12, .caption = "IDENTIDAD"},
          {.key = "NOMBRE", .width = 50, .caption = "NOMBRE DEL TERCERO"},
          {.key = "GRUPO", .width = 7, .caption = "GRUPO"},
          {.key = "DIRECCION", .width = 40, .caption = "DIRECCION"},
          {.key = "TELEFONO", .width = 15, .caption = "TELEFONOS"},
          {.key = "CIUDAD", .width = 30, .caption = "CIUDAD"},
          {.key = "IDENTI", .width = 12, .caption = "INDENTIDAD"}};
}

// The code as a number ("9999999999999"): its digits, as VAL reads them.
int64_t code_number(std::string_view code) {
  const std::string t = trim(code);
  int64_t v = 0;
  for (const char ch : t) {
    if (ch < '0' || ch > '9' || v > 999999999999) break;
    v = v * 10 + (ch - '0');
  }
  return v;
}

void third_party_row(const Table& t, reports::Sink& out) {
  const std::string kind = t.c("HTCLASES");
  out.line(third_party_columns(),
           {{"CLASE", kind_long(kind)},
            {"CODIGO", t.c("HTCODIGO")},
            {"NOMBRE", t.c("HTNOMBRE")},
            {"GRUPO", t.c("HTGRUPOS")},
            {"DIRECCION", t.c("HTDIRECC")},
            {"TELEFONO", t.c("HTTELEFO")},
            {"CIUDAD", t.c("HTCIUDAD")},
            {"IDENTI", t.c("HTIDENTI")}},
           {.to = reports::kSheet});
  // Each text cut to the columns its head gives it.
  out.line({{.key = "C", .col = 0, .picture = "9999999999999"},
            {.key = "N", .col = 14},
            {.key = "K", .col = 51},
            {.key = "G", .col = 56},
            {.key = "D", .col = 60},
            {.key = "T", .col = 90},
            {.key = "I", .col = 102}},
           {{"C", code_number(t.c("HTCODIGO"))},
            {"N", rtrim(t.c("HTNOMBRE").substr(0, 36))},
            {"K", kind_short(kind)},
            {"G", t.c("HTGRUPOS")},
            {"D", rtrim(t.c("HTDIRECC").substr(0, 29))},
            {"T", rtrim(t.c("HTTELEFO").substr(0, 11))},
            {"I", t.c("HTIDENTI")}},
           {.to = reports::kText});
}

Listing third_party_listing(const std::string& order, const std::string& caption) {
  const std::vector<Head> heads{{0, "#.NIT/CED/COD", 13},       {22, "NOMBRE DEL TERCERO", 35},
                                {51, "CLA", 3},                 {56, "GR", 2},
                                {60, "         DIRECCION", 28}, {90, "TELEFONO  ", 10},
                                {102, "NIT O CED ", 10}};
  reports::Report r{.name = st().NOMARC,
                    .title = trim(st().DETA),
                    .columns = third_party_columns(),
                    .heading =
                        [heads, order, caption](int page) {
                          heading(
                              page,
                              [&] {
                                con().say(3, 5, order);
                                con().say(3, 115, caption);
                              },
                              [] {
                                con().say(4, 95, "Reporte ");
                                con().say(4, 103, st().FECHA.dmy());
                              },
                              heads, false);
                        },
                    .last_line = kLastLine,
                    .cancel_column = kCancelColumn,
                    .titles = sheet_titles()};
  return {r, third_party_row};
}

// "00" or blank: every group; else the group typed, compared as a value.
bool in_group(const Table& r, const std::string& group) {
  return group == "00" || trim(group).empty() || r.c("HTGRUPOS") == group;
}

}  // namespace

void V96REPA() {
  if (!opening()) return;
  chart_chooser("            CATALOGO DE CUENTAS              ");
  State& s = st();
  if (!catalog::open_tables({catalog::year_table("HMAE")})) return;
  if (!fill_work_copy(resolve(s.HCTA), kAccounts, db().at("HMAE"))) return;
  levels(db().at(kWork), kAccounts);
  db().close_all();
}

void V96REPC() {
  if (!opening()) return;
  chart_chooser("       CATALOGO DE CENTROS DE COSTOS         ");
  if (!catalog::open_tables({catalog::year_table("HCTO")})) return;
  const std::string copy = work_path("HCOSTOS");
  try {
    Table::create(copy + ".DBF", db().at("HCTO").structure());
  } catch (const table::TableError&) {
    BLOQUEO();
    db().close_all();
    return;
  }
  if (!fill_work_copy(copy, kCentres, db().at("HCTO"))) return;
  levels(db().at(kWork), kCentres);
  db().close_all();
}

void V96REPB() {
  PANTALLA();
  kit::screen_title("REPORTE CATALOGO DE TERCEROS");
  SINO();
  if (st().OPCION == "N") return;
  IMPRIMIR();
  State& s = st();
  s.NOMARC = "CATALAGO";
  s.DETA = "            CATALAGO DE TERCEROS             ";
  s.FECHA = con().today();
  FORMAEXE();
  if (!catalog::open_tables({catalog::year_table("HTER")})) return;
  Table& t = db().at("HTER");
  Console& c = con();
  static const char* const kKinds[] = {"C", "N", "I", ""};
  static const char* const kCaptions[] = {"Códigos", "Cédulas", "Nits", "Total"};
  const std::vector<Prompt> menu{{6, 12, L("A. Códigos  ")}, {7, 12, L("B. Cédulas  ")}, {8, 12, "C. Nits     "},
                                 {9, 12, "D. Total    "},      {10, 12, "S. Salir    "}};
  {
    kit::Dialog box({4, 9, 21, 70});
    for (;;) {
      kit::clear({12, 10, 20, 69}, s.COLOD);
      c.set_colour(s.COLOV);
      const int kind = kit::choose(menu);
      if (kind == 5) break;
      // ORDENADO, the group, "Continuar".
      c.set_colour(s.COLOD);
      const int by = kit::ask(13, 12, "Reportar en orden:", {{13, 32, L("Alfabético")}, {13, 44, L("Numérico  ")}});
      std::string group = "00";
      catalog::label(15, 12, "Seleccionar Grupo:");
      c.set_colour(s.COLOR);
      Fields f;
      f.add(15, 31, group, "XX");
      c.read(f);
      c.set_colour(s.CASEO);
      CONTINUAR();
      if (st().IMP != "S") continue;
      // FILTROB: the kind and the group, in the order asked.
      const std::string want = kKinds[kind - 1];
      try {
        t.index_on(by == 1 ? "HTNOMBRE" : "HTCODIGO", work_path("VEKNTX.NTX"));
      } catch (const table::TableError& e) {
        output_notice({L("No se pudo ordenar el catálogo de terceros"), from_utf8(e.what())});
        break;
      }
      t.set_filter([want, group](const Table& r) {
        return (want.empty() || r.c("HTCLASES") == want) && in_group(r, group);
      });
      print(t, third_party_listing(by == 1 ? L("Alfabético") : L("Numérico"), L(kCaptions[kind - 1])));
      t.set_filter(nullptr);
    }
  }
  db().close_all();
}

// The report runner: the printers setting's REPORTEEE entry, an argument
// vector ({definicion} and {script}: the installation's files) started
// without a shell and waited for. Without the entry: not available.
void REPORTEEE() {
  const output::Printers ps = printers();
  const std::vector<std::string>* argv = ps.find("REPORTEEE");
  if (!argv) {
    V96NO();
    return;
  }
  const output::Substitutions subs{
      {"definicion", output::find_nocase(resolve("\\VEKTORA\\REPOR\\Cartilla.vrd"))},
      {"script", output::find_nocase(resolve("\\VEKTORA\\SCRIP\\Cartilla.scr"))}};
  const output::RunResult r = output::run(output::expand(*argv, subs));
  if (!r.started) output_notice({L("No se pudo iniciar el generador de reportes"), from_utf8(r.error)});
}

namespace {
const RoutineRegistrar reg_a("V96REPA", V96REPA);
const RoutineRegistrar reg_b("V96REPB", V96REPB);
const RoutineRegistrar reg_c("V96REPC", V96REPC);
const RoutineRegistrar reg_r("REPORTEEE", REPORTEEE);
}  // namespace

}  // namespace vek
