// V96USU4, "ARCHIVO CONTROL USUARIOS": the audit log, read only, shared with
// the workstations that append to it.
#include <cstdlib>
#include <string>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "shell/users/users.h"

namespace vek {
namespace users {

// An empty date still fills the column with eleven blanks. Otherwise the month takes three
// characters, the day two and the year four: 15 March 2024 gives "Mar.15/2024".
std::string audit_date(Date d) {
  static const char* const kMonths[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                        "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
  if (d.empty()) return std::string(11, ' ');
  // month() counts from 1 and the table from 0, so the empty date has to be dealt with before this
  // index is taken.
  return std::string(kMonths[d.month() - 1]) + "." + str_int(d.day(), 2) + "/" + strzero(d.year(), 4);
}

// Only the hour is rewritten, the rest of the stored text is kept: "00:30:00" gives "12:30:00 am",
// "22:05:09" gives "10:05:09 pm", and hour 12 stays 12 with "pm".
std::string audit_time(std::string_view t) {
  // Without the padding, substr(2) would throw on a value shorter than two characters.
  const std::string stored = padr(t, 8);
  const int hour = std::atoi(stored.substr(0, 2).c_str());
  std::string hh = stored.substr(0, 2);
  if (hour == 0) hh = "12";
  if (hour >= 13 && hour <= 23) hh = str_int(hour - 12, 2);
  return hh + stored.substr(2) + (hour < 12 ? " am" : " pm");
}

}  // namespace users

namespace {

void browse(table::Table& log) {
  kit::TableRows rows(log);
  rows.go_top();
  kit::Browse b(rows, kit::kPage19);
  b.caption_row = 3;
  b.columns = {
      {3, "CODI", [](const kit::RowSource& r) { return " " + r.c("VEKCODI"); }},
      {8, "         M O D U L O          ", kit::text("VEKMODU", 30)},
      {39, L("MES DIA AÑO"), [](const kit::RowSource& r) { return users::audit_date(r.d("VEKFECH")); }},
      {51, "EMPRES", kit::text("VEKEMPR", 6)},
      {58, "    HORA   ", [](const kit::RowSource& r) { return users::audit_time(r.c("VEKHORA")); }},
      {70, "CONTROL",
       [](const kit::RowSource& r) { return std::string(r.c("VEKENSA") == "E" ? "Entrada" : "Salida "); }},
  };
  b.markers.right = {2, 7, 38, 50, 57, 69};
  b.markers.left = 77;
  kit::key_bar("", {{58, "F10", "=Salir"}});
  // The handler does not close anything: it makes run() return, and V96USU4 then closes the table.
  b.keys[key::F10] = [] { return kit::After::Leave; };
  b.run();
}

}  // namespace

void V96USU4() {
  if (!helpers::titled_screen("ARCHIVO CONTROL USUARIOS")) return;
  // A failed open shows BLOQUEO and returns before browse(), which works on the current area and
  // needs the table open there.
  if (!db().use("HUSU", resolve(st().HUSU + ".DBF"), table::OpenMode::Shared)) return BLOQUEO();
  browse(db().current());
  db().commit_all();
  db().close_all();
}

namespace {
const RoutineRegistrar reg_v96usu4("V96USU4", V96USU4);
}  // namespace

}  // namespace vek
