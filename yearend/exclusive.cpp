/*
 * Gives the maintenance routines their screen heading, opens the tables they need all or none, and
 * shows what went wrong. An alias is turned into file names held in the shared program state, then
 * opened in the mode asked for. The first refusal closes every work area, including those open
 * before the call. An error listing is written by the caller's function while output is directed
 * to a file, and is displayed afterwards.
 */
#include "yearend/exclusive.h"

#include <stdexcept>

#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/vekedi.h"

namespace vek::yearend {
namespace {

struct Files {
  std::string base;
  std::vector<std::string> indexes;
};

// Names come without extension; open_tables adds .DBF and .NTX. HTER has two indexes with names of
// their own, while HCII, HAXI and HCLC open with none. An unknown alias throws, and since
// open_tables calls this outside its try, the exception reaches the caller instead of passing for
// a lock refusal.
Files files_of(const std::string& alias) {
  const State& s = st();
  if (alias == "HMOV") return {s.HMOV, {s.HMOV}};
  if (alias == "HMAE") return {s.HMAE, {s.HMAE}};
  if (alias == "HTER") return {s.HTER, {s.HTE1, s.HTE2}};
  if (alias == "HCTO") return {s.HCTO, {s.HCTO}};
  if (alias == "HVRF") return {s.HVRF, {s.HVRF}};
  if (alias == "HCII") return {s.HCII, {}};
  if (alias == "HAXI") return {s.HAXI, {}};
  if (alias == "HCLC") return {s.HCLC, {}};
  throw std::invalid_argument("no exclusive open for " + alias);
}

}  // namespace

void title(std::string_view cp850) {
  Console& c = con();
  const State& s = st();
  PANTALLA();
  c.set_colour(s.COLOD);
  c.clear(0, 0, 0, kCols - 1);
  kit::say_centred(0, cp850);
  c.say(2, 0, std::string(kCols, L("▒")[0]));
  c.set_colour(s.CASEO);
}

bool open_exclusive(const std::vector<std::string>& aliases) {
  std::vector<std::pair<std::string, table::OpenMode>> tables;
  for (const std::string& alias : aliases) tables.emplace_back(alias, table::OpenMode::Exclusive);
  return open_tables(tables);
}

bool open_tables(const std::vector<std::pair<std::string, table::OpenMode>>& tables) {
  for (const auto& [alias, mode] : tables) {
    const Files f = files_of(alias);
    std::vector<std::string> ntx;
    for (const std::string& i : f.indexes) ntx.push_back(resolve(i + ".NTX"));
    bool opened = false;
    try {
      opened = db().use(alias, resolve(f.base + ".DBF"), mode, ntx);
    } catch (const table::TableError&) {
      opened = false;  // a missing or damaged file: refused as a lock is
    }
    if (!opened) {
      BLOQUEO();
      db().close_all();
      return false;
    }
  }
  return true;
}

void error_listing(const std::function<void(Console&)>& body, Tables tables) {
  static constexpr const char* kErrors = "\\VEKTORA\\VEKTXT\\ERRORES.TXT";
  State& s = st();
  {
    // The inner braces end this guard's life before PE runs, so the redirection covers the writing
    // and not the viewer.
    ImparcGuard keep;
    s.IMPARC = 2;
    s.ARCH = s.CFILE = kErrors;
    ReportWriter w(1 << 30, {});
    if (!w.start()) return;  // the writer has said why
    body(con());
    w.finish();
  }
  if (tables == Tables::Close) db().close_all();
  PE(kErrors);
}

void say_failure(const std::string& cp850, int first, int last, int col, int width) {
  Console& c = con();
  c.set_colour(st().COLOI);
  int row = first;
  // Text that needs more rows than first..last is cut off without notice. Each row is padded to
  // the full width to cover what stood there.
  for (const std::string& line : wrap(cp850, static_cast<size_t>(width)))
    if (row <= last) c.say(row++, col, padr(line, static_cast<size_t>(width)));
  c.set_colour(st().CASEO);
  MUSI();
}

}  // namespace vek::yearend
