#include "yearend/repack.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "catalog/fileset.h"
#include "platform/table/os.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::yearend {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;
using table::TableError;

void rename_over(const std::string& from, const std::string& to) {
  if (table::os().rename(from.c_str(), to.c_str()) != 0) throw TableError(to, "no se pudo reemplazar");
}

void flush_folder(const std::string& dir) {
  const int fd = table::os().open(dir.c_str(), O_RDONLY | O_DIRECTORY, 0);
  const bool ok = fd >= 0 && table::os().fsync(fd) == 0;
  if (fd >= 0) table::os().close(fd);
  if (!ok) throw TableError(dir, "no se pudo asegurar la carpeta");
}

void remove_quietly(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

const std::string& movement_key() {
  static const std::string key = catalog::find_year_file("HO")->indexes.at(0).key;
  return key;
}

}  // namespace

void repack_movement(const std::string& alias) {
  Table* old = db().find(alias);
  if (!old) throw TableError(alias, "tabla no abierta");
  const fs::path data(old->path());
  const std::string dir = data.parent_path().string();
  const std::string index = resolve(st().HMOV + ".NTX");
  const std::string beside = dir + "/" + data.stem().string() + ".TMP";
  const std::string beside_index = dir + "/" + data.stem().string() + ".TNX";
  remove_quietly(beside);
  remove_quietly(beside_index);

  old->set_filter(nullptr);
  old->set_order(0);
  old->set_record_range(0, 0);
  old->copy_to(beside);  // the live lines, in record order
  // Held exclusively from before it takes the movement's name until its
  // index is in place: nobody opens the packed month without its index.
  auto fresh = Table::open(beside, OpenMode::Exclusive);
  if (!fresh) throw TableError(beside, "no se pudo abrir la copia");
  fresh->set_order(0);
  for (fresh->go_top(); !fresh->eof(); fresh->skip()) fresh->put("HOREGI", Amount::of(fresh->recno()));
  fresh->index_on(movement_key(), beside_index);
  fresh->commit(true);
  rename_over(beside, data.string());
  rename_over(beside_index, index);
  flush_folder(dir);
  db().close(alias);
}

}  // namespace vek::yearend
