// CRUCE: the open invoices of a receipt line's third party, five to a page,
// on the screen kit's browse.
#include "entry/cruce.h"

#include <filesystem>
#include <string>

#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

// Rows 7 to 11 make the five lines of a page, so this must change together with kPageStep. The
// frame CRUCE passes to as_lookup lies one cell outside it on each side.
constexpr kit::Rect kPage{7, 6, 11, 73};
constexpr int kPageStep = 5;
constexpr const char* kPicture = "9,999,999,999.99";

table::Table& invoices() { return db().at("HCRU"); }

// "10.Ene/2026"
std::string shown_date(const Date& d) {
  // Eleven blanks match the width of a printed date, so an undated invoice keeps its column clear.
  if (d.empty()) return std::string(11, ' ');
  return strzero(d.day(), 2) + "." + month_name(d.month()).substr(0, 3) + "/" + strzero(d.year(), 4);
}

std::vector<kit::Column> columns() {
  // The amount columns are 16 wide, as kPicture is: the last starts at 58 and ends at 73, the
  // page's right edge. Changing the picture means moving the columns and the markers.
  return {{6, "FRAS.", kit::text("HOC3")},
          {12, "<--FECHA-->", [](const kit::RowSource& r) { return shown_date(r.d("HOFECHA")); }},
          {24, "<---V A L O R-->", kit::number("HODEBIT", kPicture)},
          {41, "<--A B O N O S->", kit::number("HBCREDI", kPicture)},
          {58, "<---S A L D O-->", kit::number("HOVALOR", kPicture)}};
}

// The cursor row's markers; the last stands on the box's right edge.
kit::Markers markers() {
  kit::Markers m;
  // Each marker stands just after a column: 6 plus 5 gives 11, 12 plus 11 gives 23, 41 plus 16
  // gives 57.
  m.right = {11, 23, 57, 74};
  return m;
}

// Enter on an invoice: the line pays it.
void take(const table::Table& t) {
  State& s = st();
  s.OREF = t.c("HOC3");
  s.PFJC = t.c("HOC31");
  // The blanks are removed only for the detail text: "   15" gives "CANC.Y/O ABONO FRA.15", while
  // OREF keeps the field as stored.
  std::string number;
  for (char ch : t.c("HOC3"))
    if (ch != ' ') number += ch;
  s.OC4 = padr("CANC.Y/O ABONO FRA." + number, 35);
  // The value offered is the outstanding balance, not the invoiced amount: an invoice of
  // 300,000.00 with 50,000.00 already paid offers 250,000.00.
  s.VALOR = t.n("HOVALOR");
}

}  // namespace

std::string cruce_path() {
  const State& s = st();
  // Both codes become part of a file name, so they are checked first. The empty result makes
  // create_cruce_if_missing return false.
  if (!valid_path_code(s.CODEMP, 2) || !valid_path_code(s.ANO, 2)) return "";
  return work_path("CRUCE" + s.CODEMP + s.ANO + ".DBF");
}

const std::vector<table::FieldSpec>& cruce_layout() {
  static const std::vector<table::FieldSpec> layout{
      {"HOCODIGO", 'C', 20}, {"HOCTO", 'C', 6},     {"HOV", 'N', 14, 2},     {"HOC1", 'C', 1},
      {"HOVALOR", 'N', 14, 2}, {"HOC2", 'C', 4},     {"HOC3", 'C', 5},        {"HOC31", 'C', 2},
      {"HOC32", 'C', 5},     {"HOC33", 'C', 2},     {"HOF", 'C', 17},        {"HOR", 'C', 17},
      {"HORTE", 'N', 14, 2}, {"HODEBIT", 'N', 14, 2}, {"HOCREDI", 'N', 14, 2}, {"HBDEBIT", 'N', 14, 2},
      {"HBCREDI", 'N', 14, 2}, {"HOC4", 'C', 35},    {"HORTEP", 'C', 5},      {"HOFECHA", 'D', 8},
      {"HOCOMPR", 'C', 4},   {"HOGRAVA", 'C', 1},   {"HOSEGCTO", 'C', 1},    {"HOREGI", 'N', 5, 0},
  };
  return layout;
}

bool create_cruce_if_missing() {
  const std::string path = cruce_path();
  if (path.empty()) return false;
  std::error_code ec;
  // An existing table is left untouched, which keeps the invoices already in it.
  if (std::filesystem::exists(path, ec)) return true;
  try {
    table::Table::create(path, cruce_layout());
  } catch (const table::TableError&) {
    return false;
  }
  return true;
}

}  // namespace vek::entry

namespace vek {

void RCURSOR() { kit::draw_markers(entry::markers(), -1, st().CURS1, st().COLOR); }

void RCASE() {
  kit::TableRows rows(entry::invoices());
  kit::page_keys(rows, kit::Paging::Lookup, entry::kPage.top, entry::kPage.bottom, entry::kPageStep);
}

void CRUCE() {
  State& s = st();
  table::Table* open = db().find("HCRU");
  if (!open) return;
  table::Table& t = *open;
  // The third party is right-aligned in ten characters to match the last ten of the 20-character
  // account code: "800123456" becomes " 800123456", as found in "110505*-   800123456".
  const std::string third = padl(trim(s.TERC1), 10);
  kit::TableRows rows(t, -1, [third](const table::Table& r) { return r.c("HOCODIGO").substr(10, 10) == third; });
  t.go_top();
  kit::Browse b(rows, entry::kPage);
  b.as_lookup({6, 5, 12, 74}, 6, entry::kPageStep);
  b.columns = entry::columns();
  b.markers = entry::markers();
  // Enter only closes the browse. The invoice is read afterwards from the record the table was
  // left on, and at the end of the table the receipt line stays as it was.
  b.keys[key::Enter] = [] { return kit::After::Leave; };
  b.keys[key::F12] = [] {
    CALCULA();
    return kit::After::Stay;
  };
  b.run();
  if (!t.eof()) entry::take(t);
  con().set_colour(s.CASEO);
}

}  // namespace vek
