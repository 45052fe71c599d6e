#include "shell/audit.h"

#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek {

void CONTROL() {
  State& s = st();
  if (!db().use("HUSU", resolve(s.HUSU + ".DBF"), table::OpenMode::Shared)) {
    BLOQUEO();
    return;
  }
  table::Table& log = db().current();
  log.go_top();
  // The first record's lock is the log's turnstile: a workstation that
  // cannot take it writes nothing. An empty log has no record to lock.
  if (!log.eof() && !log.lock_record()) return;
  if (log.append_blank()) {
    Console& c = con();
    log.put("VEKCODI", s.USUACOD);
    log.put("VEKFECH", c.today());
    log.put("VEKHORA", c.time_text());
    log.put("VEKMODU", s.MODU);
    log.put("VEKEMPR", s.CODEMP);
    log.put("VEKENSA", s.ENSA);
  }
  log.unlock();
  db().commit_all();
}

}  // namespace vek
