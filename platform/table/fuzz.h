// Fuzz entry for the readers of outside bytes: the data file, the memo file
// and the index file. `data` replaces one file of a small valid table in
// `dir`; every reader then runs over it. Damaged input must end in a
// TableError (or AmountOverflow), never a crash or a hang.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vek::table {

enum class FuzzFile { Data, Memo, Index };

// Writes the valid table T.DBF, T.DBT and T.NTX into `dir` (which exists).
void fuzz_seed(const std::string& dir);
// Returns the bytes of one seed file, to mutate.
std::string fuzz_seed_bytes(const std::string& dir, FuzzFile which);
// Replaces `which` with `data` and exercises the engine; returns 0.
int fuzz_one(const std::string& dir, FuzzFile which, const uint8_t* data, size_t size);

}  // namespace vek::table
