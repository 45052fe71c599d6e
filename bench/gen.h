// The benchmarks' number generator, and their appends.
#pragma once

#include <cstdint>

#include "platform/table/table.h"

namespace vek::bench {

// splitmix64: cheap, so the generator does not weigh on either side.
struct Gen {
  uint64_t s;
  uint64_t operator()() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

// The benches fill tables they opened exclusively: a refused append means
// a broken bench, never rows written over the current one.
inline void append(table::Table& t) {
  if (!t.append_blank()) throw table::TableError(t.path(), "registro no agregado");
}

}  // namespace vek::bench
