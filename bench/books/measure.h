// What the books' benchmarks share: a side run in a process of its own,
// timed with its peak memory, and the plain read of a generated year's
// movement through the table engine that a report over the movement is
// held to.
#pragma once
#include <string>
#include <vector>

#include "bench/books/generator.h"

namespace vek::bench {

struct Measure {
  double seconds = 0;
  long peak_kb = 0;
  int status = 0;
};

// Runs argv in a child process, its output to /dev/null (or to `out`;
// "" keeps ours). The parent stays small (the year is generated in a child
// too), so a child's peak memory is its own.
Measure spawn(const std::vector<std::string>& argv, const std::string& out = "/dev/null");

// This program's own path, for starting itself as a child.
std::string self();

double median(std::vector<double> v);

// Every line of the year's month files read through the engine, its amounts
// summed; a message on stderr when they do not balance.
void plain_read(const Books& b);

}  // namespace vek::bench
