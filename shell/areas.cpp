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

}  // namespace vek
