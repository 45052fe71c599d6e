// V96FUN0, "GENERACION ARCHIVOS INDICES": the company-year's structures
// upgraded, invalid rows removed, every table packed and re-indexed
// (yearend/reindex.h), one swap set under the year's hold taken after the
// last answer. The screen shows each step as it goes and, at the end, the
// rows removed per table and the tables that were missing.
#include <string>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "yearend/exclusive.h"
#include "yearend/reindex.h"

namespace vek {
namespace {

using yearend::ReindexStep;

const char* const kMonths[] = {"Enero     ", "Febrero   ", "Marzo     ", "Abril     ", "Mayo      ",
                               "Junio     ", "Julio     ", "Agosto    ", "Septiembre", "Octubre   ",
                               "Noviembre ", "Diciembre ", "Dic.Cierre"};

void progress(ReindexStep step, int month) {
  Console& c = con();
  switch (step) {
    case ReindexStep::Accounts: c.say(10, 9, L("1. Catálogo Cuentas    ")); break;
    case ReindexStep::ThirdParties: c.say(11, 9, L("2. Catálogo Terceros   ")); break;
    case ReindexStep::Centres: c.say(12, 9, L("3. Catálogo Costos     ")); break;
    case ReindexStep::ControlTotals: c.say(13, 9, L("4. Catálogo Cuadre     ")); break;
    case ReindexStep::Documents: c.say(14, 9, L("5. Catálogo Consecutivo")); break;
    case ReindexStep::OpeningItems: c.say(15, 9, L("6. Catálogo Iniciales  ")); break;
    case ReindexStep::Budget:
    case ReindexStep::BankItems: break;
    case ReindexStep::Movement:
      c.say(10, 42, "7. Archivo Movimiento");
      c.say(11, 45, kMonths[month - 1]);
      break;
    case ReindexStep::VoucherTypes:
      c.say(13, 42, "8. Archivo Comprobantes");
      c.say(14, 45, kMonths[month - 1]);
      break;
  }
}

// `items` after `label`, flowed over rows first..last of 66 columns.
void flow(int first, int last, const std::string& label, const std::vector<std::string>& items) {
  std::string line = label;
  int row = first;
  for (const std::string& item : items) {
    if (line.size() + item.size() + 2 > 66 && row < last) {
      con().say(row++, 7, padr(line, 66));
      line.clear();
    }
    line += (line.empty() || line == label ? "" : ", ") + item;
  }
  con().say(row, 7, padr(line, 66));
}

// What the run removed and skipped, on rows 18-22.
void report(const yearend::ReindexOutcome& out) {
  kit::draw_box({17, 5, 23, 74});
  std::vector<std::string> removed, missing;
  for (auto& [table, rows] : out.removed) removed.push_back(table + " " + std::to_string(rows));
  if (removed.empty()) removed.push_back("ninguno");
  flow(18, 19, L("Registros eliminados: "), removed);
  if (!out.missing.empty()) flow(20, 22, "No existen: ", out.missing);
  MUSI();
}

// Why nothing was done, on rows 18-22, acknowledged.
void failure(const std::string& message) {
  kit::draw_box({17, 5, 23, 74});
  yearend::say_failure(message, 18, 22, 7, 66);
}

}  // namespace

void V96FUN0() {
  Console& c = con();
  const State& s = st();
  kit::clear({3, 0, 24, kCols - 1});
  c.set_colour(s.COLOB);
  kit::say_centred(24, "GENERACION ARCHIVOS INDICES");
  c.set_colour(s.CASEO);
  SINO();
  if (st().OPCION == "N") return;
  kit::draw_box({5, 5, 7, 35});
  c.say(6, 7, "ARCHIVOS INDICES CATALAGOS");
  kit::draw_box({5, 40, 7, 70});
  c.say(6, 42, "ARCHIVOS INDICES MOVIMIENTO");
  kit::draw_box({9, 5, 16, 35});
  kit::draw_box({9, 40, 16, 70});
  db().close_all();  // our own work areas would refuse our hold
  yearend::Reindex r{{s.CODEMP, s.ANO, s.DIRARCEMP}, s.MES, progress};
  const yearend::ReindexOutcome out = yearend::reindex_year(r);
  db().close_all();
  switch (out.status) {
    case yearend::ReindexStatus::LockRefused:
      BLOQUEO();
      return;
    case yearend::ReindexStatus::Failed:
      failure(out.message);
      return;
    case yearend::ReindexStatus::Done:
      report(out);
      return;
  }
}

namespace {
const RoutineRegistrar reg_v96fun0("V96FUN0", V96FUN0);
}  // namespace

}  // namespace vek
