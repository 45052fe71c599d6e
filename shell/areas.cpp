#include "shell/areas.h"

#include <memory>

namespace vek {
namespace {
std::unique_ptr<table::Workspace>& holder() {
  static auto w = std::make_unique<table::Workspace>();
  return w;
}
}  // namespace

table::Workspace& db() { return *holder(); }

void reset_db() {
  holder()->close_all();
  holder() = std::make_unique<table::Workspace>();
}

KeptOrders::KeptOrders(std::initializer_list<table::Table*> tables)
    : KeptOrders(std::vector<table::Table*>(tables)) {}

KeptOrders::KeptOrders(const std::vector<table::Table*>& tables) {
  for (table::Table* t : tables)
    if (t) kept_.push_back({t, t->order()});
}

KeptOrders::~KeptOrders() {
  for (auto& [t, o] : kept_) {
    try {
      if (t->order() != o) t->set_order(o);
    } catch (...) {
      // A table that failed on its way up keeps its order; the error that
      // brought us here is the one to report.
    }
  }
}

}  // namespace vek
