/*
 * Builds the shared state record on first use; a reset assigns over it in place, so references
 * held from st() stay valid.
 */
#include "shell/state.h"

#include <unistd.h>

#include <climits>

namespace vek {
namespace {

std::string host_name() {
  char buf[HOST_NAME_MAX + 1] = {};
  // Offering one byte less keeps the closing zero when the name is cut.
  if (gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return "ESTACION";
  return from_utf8(buf);
}

State make_state() {
  State s;
  s.BLOQ = L("Fichero Bloqueado. Inténtelo más tarde");
  s.ESTA = host_name();
  s.TITULO = " SISTEMA CONTABLE VEKTORA";
  return s;
}

State& instance() {
  static State s = make_state();
  return s;
}

}  // namespace

State& st() { return instance(); }

void reset_state() { instance() = make_state(); }

}  // namespace vek
