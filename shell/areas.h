// The program's work areas: the tables open under aliases ("HMOV", "HTER")
// that every routine shares, as the program's routines select each other's
// tables by alias. The menu loop closes them all between items.
#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/table/table.h"

namespace vek {

table::Workspace& db();
void reset_db();  // closes all and starts afresh (tests)

// Puts back, when it goes, the index order each table had when it came: a
// service that seeks by code leaves its caller's order as it found it.
// Null tables are passed over.
//
//   KeptOrders keep{&master, &thirds};
class KeptOrders {
 public:
  KeptOrders(std::initializer_list<table::Table*> tables);
  explicit KeptOrders(const std::vector<table::Table*>& tables);
  ~KeptOrders();
  KeptOrders(const KeptOrders&) = delete;
  KeptOrders& operator=(const KeptOrders&) = delete;

 private:
  std::vector<std::pair<table::Table*, int>> kept_;
};

}  // namespace vek
