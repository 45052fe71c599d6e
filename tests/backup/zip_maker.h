// Archives made by hand for the tests: any names, any bytes, stored or
// deflated, so that the restore meets what a careless or hostile archive
// may hold.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace vek::test {

struct ZipItem {
  std::string name;
  std::string bytes;
  bool stored = false;  // no compression: the bytes lie as they are in the file
};
void make_zip(const std::string& path, const std::vector<ZipItem>& items);

// Every file of a folder (not its subfolders) by name, with its bytes.
std::map<std::string, std::string> folder_files(const std::string& dir);
std::string read_bytes(const std::string& path);

// Info-ZIP's `unzip -t` passes on the archive; a machine without unzip
// (scripts/deps installs it) only says so, the check is left out there.
void expect_unzip_agrees(const std::string& archive);

}  // namespace vek::test
