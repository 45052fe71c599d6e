// The dBASE III+ data file: header and field descriptors, the record layout,
// and the text form of each field type inside a record.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

namespace vek::table {

struct Field {
  FieldSpec spec;
  size_t offset;  // within the record; byte 0 is the deletion mark
};

class Layout {
 public:
  Layout() = default;
  explicit Layout(std::vector<FieldSpec> specs);  // computes offsets
  const std::vector<Field>& fields() const { return fields_; }
  const std::vector<FieldSpec>& specs() const { return specs_; }
  int find(std::string_view name) const;  // case-insensitive; -1 when absent
  size_t record_len() const { return record_len_; }
  size_t header_len() const { return 32 + 32 * fields_.size() + 1; }
  bool has_memo() const;
  std::string blank_record() const;

 private:
  static uint32_t hash(std::string_view name);
  std::vector<Field> fields_;
  std::vector<FieldSpec> specs_;
  std::vector<int16_t> slots_;  // open addressing on the upper-cased name
  size_t record_len_ = 1;
};

// Throws TableError(file, ...) when a spec is not a valid dBASE III field.
void check_specs(const std::string& file, const std::vector<FieldSpec>& specs);
std::string build_header(const Layout& layout, uint32_t records);

struct HeaderInfo {
  Layout layout;
  uint32_t records = 0;
  size_t header_len = 0;  // as stored (other writers may leave padding)
};
// Parses and checks the whole header; `bytes` holds at least the file's
// first header_len bytes or all of a shorter file.
HeaderInfo parse_header(const std::string& file, std::string_view bytes);
size_t declared_header_len(std::string_view first32);

uint32_t get_u32(const char* p);
void put_u32(char* p, uint32_t v);
uint16_t get_u16(const char* p);
void put_u16(char* p, uint16_t v);
void stamp_today(char* header);  // YY MM DD of the last update

// Where a value lies, for error messages; the text is built only on error.
struct Where {
  const std::string& file;
  uint32_t recno = 0;       // 0: not a record
  std::string_view field;
  [[noreturn]] void fail(const std::string& what) const;  // TableError(file, ...)
};

// Field text <-> values.
vek::Amount decode_number(std::string_view text, int dec, const Where& where);
void encode_number(char* dst, const FieldSpec& f, const vek::Amount& v);
vek::Date decode_date(std::string_view text, const Where& where);
bool decode_logical(std::string_view text);
uint32_t decode_memo_block(std::string_view text, const Where& where);  // 0 = none
void encode_text(char* dst, size_t width, std::string_view v);  // pad or cut

}  // namespace vek::table
