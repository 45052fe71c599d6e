// The books a posting writes, as the benchmarks lay them out in a folder:
// company 01, year 26, the movement of March.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "catalog/fileset.h"

namespace vek::bench {

// Alias and table prefix of every book a posting may write.
inline const std::vector<std::pair<std::string, std::string>> kPostingBooks{
    {"HMOV", "HO"}, {"HTER", "HT"}, {"HNUM", "HN"}, {"HCOU", "HU"}, {"HVRF", "HV"}, {"HMAE", "HM"}, {"HCTO", "HS"}};

inline std::string book_path(const std::string& dir, const std::string& prefix) {
  return dir + catalog::table_base(prefix, "01", "26", prefix == "HO" ? "03" : "");
}

inline std::vector<std::string> book_indexes(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& ix : catalog::find_year_file(prefix)->indexes)
    out.push_back(dir + catalog::table_base(ix.prefix, "01", "26", prefix == "HO" ? "03" : ""));
  return out;
}

}  // namespace vek::bench
