// The dBASE III memo file (.DBT): 512-byte blocks; block 0 holds the next
// free block; a memo starts at a block and ends with two 0x1A bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/file.h"

namespace vek::table {

class Memo {
 public:
  static void create(const std::string& path);
  explicit Memo(const std::string& path);  // TableError when missing or damaged
  const File& file() const { return file_; }
  std::string read(uint32_t block) const;
  // Rewrites in place when the text still fits its blocks, else appends.
  // Returns the block to store in the record (0 for an empty text).
  uint32_t write(uint32_t old_block, std::string_view text);
  void zap();

 private:
  uint32_t next_free() const;
  File file_;
};

}  // namespace vek::table
