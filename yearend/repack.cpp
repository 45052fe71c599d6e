#include "yearend/repack.h"

#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::yearend {

using table::Table;
using table::TableError;

void renumber_line(Table& line) { line.put("HOREGI", Amount::of(line.recno())); }

void repack_movement(const std::string& alias) {
  Table* t = db().find(alias);
  if (!t) throw TableError(alias, "tabla no abierta");
  // The month's index is rebuilt with it even when the alias was opened
  // without it.
  if (t->index_key(0).empty())
    if (std::string ntx = resolve(st().HMOV + ".NTX"); !ntx.empty()) t->set_index({ntx});
  t->set_filter(nullptr);
  t->set_record_range(0, 0);
  t->pack(renumber_line);
  db().close(alias);
}

}  // namespace vek::yearend
