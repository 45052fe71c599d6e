// Cost centres laid over a generated year (bench/books/generator.h): the
// lines of classes 5 to 7 of every month get one of `centres` centres (in
// turn, by record number), and the cost-centre totals are written as the
// postings would have left them, through the one rule of which rows a line
// reaches (catalog/reach.h). Centres "10".."19" fall in centre group "1",
// "20".."29" in group "2" (both groups catalogued, with an opening of 1.00).
#pragma once
#include "bench/books/generator.h"

namespace vek::bench {

// Returns the centre rows written; the state is left on period 12.
long add_centres(const Books& books, int centres = 20);

}  // namespace vek::bench
