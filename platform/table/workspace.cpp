/*
 * Keeps a list of open tables, each owned under an upper-cased alias, and holds the current one as
 * alias text, not as a pointer. Lookups compare that text, so after a close the current alias may
 * name nothing until use() or select() sets an open one. Closing takes a table off the list before
 * writing it back, so a failed write cannot leave it registered.
 */
#include <algorithm>

#include "platform/table/table.h"

namespace vek::table {

struct Workspace::Area {
  std::string alias;  // upper case
  std::unique_ptr<Table> table;
};

namespace {
std::string key(std::string_view alias) { return vek::upper(alias); }
}  // namespace

Workspace::Workspace() = default;

Workspace::~Workspace() {
  // Closing writes back what is cached; errors were for commit_all() to show.
  areas_.clear();
}

bool Workspace::use(std::string_view alias, const std::string& path, OpenMode mode,
                    const std::vector<std::string>& indexes) {
  // Closed before the open, so that the alias's own old table cannot be what refuses an exclusive
  // open of the same path.
  close(alias);
  auto t = Table::open(path, mode);
  if (!t) return false;
  if (!indexes.empty()) t->set_index(indexes);
  areas_.push_back({key(alias), std::move(t)});
  current_ = key(alias);
  return true;
}

bool Workspace::select(std::string_view alias) {
  if (!find(alias)) return false;
  current_ = key(alias);
  return true;
}

// The pointer survives growth of the list, since the Table itself lives on the heap, but not a
// close or a new use() of its alias.
Table* Workspace::find(std::string_view alias) {
  std::string k = key(alias);
  for (auto& a : areas_)
    if (a.alias == k) return a.table.get();
  return nullptr;
}

Table& Workspace::at(std::string_view alias) {
  Table* t = find(alias);
  if (!t) throw TableError(std::string(alias), "tabla no abierta");
  return *t;
}

Table& Workspace::current() {
  Table* t = find(current_);
  if (!t) throw TableError(current_, "no hay tabla abierta en el área de trabajo actual");
  return *t;
}

bool Workspace::has_current() const {
  return std::any_of(areas_.begin(), areas_.end(), [&](const Area& a) { return a.alias == current_; });
}

std::string Workspace::current_alias() const { return current_; }

void Workspace::close(std::string_view alias) {
  std::string k = key(alias);
  auto it = std::find_if(areas_.begin(), areas_.end(), [&](const Area& a) { return a.alias == k; });
  if (it == areas_.end()) return;
  std::unique_ptr<Table> t = std::move(it->table);
  areas_.erase(it);
  t->commit();  // a failure shows here; the table closes either way
}

void Workspace::close_current() { close(current_); }

// Commits every table even when one throws; the first exception is kept and rethrown once all are
// closed.
void Workspace::close_all() {
  std::vector<Area> all = std::move(areas_);
  areas_.clear();
  std::exception_ptr first;
  for (auto& a : all) {
    try {
      a.table->commit();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  all.clear();
  if (first) std::rethrow_exception(first);
}

void Workspace::commit_all(bool fsync) {
  for (auto& a : areas_) a.table->commit(fsync);
}

}  // namespace vek::table
