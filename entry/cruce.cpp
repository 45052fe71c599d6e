// CRUCE: the open invoices of a receipt line's third party, five to a page.
#include "entry/cruce.h"

#include <filesystem>
#include <string>

#include "entry/page_browse.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/calendar.h"
#include "shell/paths.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

constexpr int kFirstRow = 7;
constexpr Page kPage{kFirstRow, 11, 5};
constexpr const char* kPicture = "9,999,999,999.99";

table::Table& invoices() { return *db().find("HCRU"); }

// "10.Ene/2026"
std::string shown_date(const Date& d) {
  if (d.empty()) return std::string(11, ' ');
  return strzero(d.day(), 2) + "." + month_name(d.month()).substr(0, 3) + "/" + strzero(d.year(), 4);
}

void draw_row(int row, const table::Table& t) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOR);
  c.clear(row, 6, row, 73);
  if (t.eof()) return;
  c.say(row, 6, t.c("HOC3"));
  c.say(row, 12, shown_date(t.d("HOFECHA")));
  c.say(row, 24, t.n("HODEBIT"), kPicture);
  c.say(row, 41, t.n("HBCREDI"), kPicture);
  c.say(row, 58, t.n("HOVALOR"), kPicture);
}

void titles() {
  const State& s = st();
  Console& c = con();
  dialog_box(6, 5, 12, 74);
  c.set_colour(s.COLOD);
  c.say(6, 6, "FRAS.");
  c.say(6, 12, "<--FECHA-->");
  c.say(6, 24, "<---V A L O R-->");
  c.say(6, 41, "<--A B O N O S->");
  c.say(6, 58, "<---S A L D O-->");
}

void markers(int row, bool on) {
  Console& c = con();
  c.set_colour(on ? st().COLOI : st().COLOR);
  for (int col : {11, 23, 57, 74}) c.say(row, col, on ? "\x10" : " ");
}

// Enter on an invoice: the line pays it.
void take(const table::Table& t) {
  State& s = st();
  s.OREF = t.c("HOC3");
  s.PFJC = t.c("HOC31");
  std::string number;
  for (char ch : t.c("HOC3"))
    if (ch != ' ') number += ch;
  s.OC4 = padr("CANC.Y/O ABONO FRA." + number, 35);
  s.VALOR = t.n("HOVALOR");
}

}  // namespace

std::string cruce_path() {
  const State& s = st();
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

void RCURSOR() { entry::markers(st().CURS1, true); }

void RCASE() { entry::page_keys(entry::invoices(), entry::kPage); }

void CRUCE() {
  State& s = st();
  Console& c = con();
  table::Table* open = db().find("HCRU");
  if (!open) return;
  table::Table& t = *open;
  ScreenArea under = c.save(6, 5, 12, 74);
  const std::string third = padl(trim(s.TERC1), 10);
  t.set_filter([third](const table::Table& r) { return r.c("HOCODIGO").substr(10, 10) == third; });
  t.go_top();
  entry::titles();
  entry::browse_until_enter(t, {entry::kPage, entry::draw_row, entry::markers, [&s] {
                                  if (s.HKEY == key::F12)
                                    CALCULA();
                                  else
                                    RCASE();
                                }});
  if (!t.eof()) entry::take(t);
  t.set_filter(nullptr);
  c.restore(under);
  c.set_colour(s.CASEO);
}

}  // namespace vek
