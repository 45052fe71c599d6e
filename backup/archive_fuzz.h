// Fuzz entry for the reader of backup archives, the one part of the backup
// that takes outside bytes: `data` is read as an archive, judged against a
// company-year's list and every entry extracted into `dir`. Damaged input
// must end in a refusal or an ArchiveError, never a crash, a hang or a
// file outside `dir`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vek::backup {

// A small valid archive of company 01's year 26 (a few list names, one
// deflated and one stored entry), to mutate.
std::string fuzz_seed();
// Writes `data` as an archive in `dir` (which exists) and reads it all;
// returns 0.
int fuzz_one(const std::string& dir, const uint8_t* data, size_t size);

}  // namespace vek::backup
