// What a catalogue's service answers: done, or why nothing was written.
//
//   catalog::Outcome r = catalog::delete_accounts(master, "1105", year);
//   if (r.status == catalog::Status::LockRefused) kit::lock_notice();
//   else if (!r) kit::tell(r.message);
#pragma once
#include <exception>
#include <string>
#include <vector>

#include "platform/table/journal.h"
#include "platform/text/text.h"

namespace vek::catalog {

enum class Status {
  Done,
  Refused,      // the request cannot be carried out as it stands (message says why)
  LockRefused,  // another workstation holds a table or row: nothing written
  Failed,       // a file could not be written: nothing written (rolled back)
};

struct Outcome {
  Status status = Status::Done;
  std::string message;  // CP850, for the operator, when not Done
  long count = 0;       // rows changed, when Done
  explicit operator bool() const { return status == Status::Done; }

  static Outcome refused(std::string why) { return {Status::Refused, std::move(why), 0}; }
  static Outcome lock_refused();  // with the lock message BLOQ
  static Outcome failed(std::string why) { return {Status::Failed, std::move(why), 0}; }
};

// Runs `write` (answering an Outcome) with the file locks of `tables`
// taken in that order and its changes in one write group: kept when it
// answers Done, forgotten when it answers anything else or throws.
template <class F>
Outcome locked_write(const std::vector<table::Table*>& tables, F write) {
  table::WriteGroup group;
  if (!group.lock(tables)) return Outcome::lock_refused();
  try {
    Outcome r = write();
    if (r)
      group.commit();
    else
      group.rollback();
    return r;
  } catch (const std::exception& e) {
    group.rollback();
    return Outcome::failed(L("No se pudo grabar: ") + e.what());
  }
}

}  // namespace vek::catalog
