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

// The official books' year (and the auxiliary ledgers'): `lines` lines,
// 500 posting accounts, 2,000 third parties (20 drawn per account), 10
// voucher types.
BooksConfig official_books_config(long lines);

// Generates the year into `folder` and checks every month against its
// movement, saying so on stdout; with `reuse` a year generated before with
// the same lines is kept. Non-zero when the books do not agree.
int prepare_year(const std::string& folder, const BooksConfig& c, bool reuse);

}  // namespace vek::bench
