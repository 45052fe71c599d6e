/*
 * Works out what an accounts row shows from the position of the first "*" in its code. shape_of
 * finds that position, kind_of looks it up in kKinds, and the row functions build their text from
 * the result. The column callbacks read the row again at each call, so no state is kept here.
 */
#include "catalog/account_rows.h"

namespace vek::catalog {
namespace {

// Where the "*" of a code stands (1-based; 0 without one), and whether a
// "-" follows it.
struct Shape {
  int star = 0;
  bool posting = false;
};
Shape shape_of(std::string_view code) {
  const size_t at = code.find('*');
  if (at == std::string_view::npos) return {};
  return {static_cast<int>(at) + 1, at + 1 < code.size() && code[at + 1] == '-'};
}

struct Kind {
  int star;
  const char* label;
  size_t digits;
};
// The digits end where the star begins, so digits is star - 1: "110505*-" has its star at 7 and
// shows six digits. A star elsewhere, say at 4, matches no entry.
constexpr Kind kKinds[] = {{2, "Cla", 1}, {3, "Gru", 2}, {5, "Cta", 4}, {7, "Sbc", 6}, {9, "Aux", 8}};

const Kind* kind_of(const Shape& sh) {
  for (const Kind& k : kKinds)
    if (k.star == sh.star) return &k;
  return nullptr;
}

}  // namespace

std::string row_label(std::string_view code) {
  const Shape sh = shape_of(code);
  const Kind* k = kind_of(sh);
  if (!k) return "";
  return sh.posting ? "Ter" : k->label;
}

std::string row_digits(std::string_view code) {
  const Kind* k = kind_of(shape_of(code));
  return k ? std::string(code.substr(0, k->digits)) : std::string();
}

std::string row_identification(const kit::RowSource& row) {
  if (row.deleted()) return "  Borrar  ";
  const std::string code = row.c("HMCODIGO");
  const Shape sh = shape_of(code);
  // Tested before the switch, since a posting row can share star 7 with a sub-account. substr
  // throws past the end, hence the length test.
  if (sh.posting) return code.size() > 10 ? code.substr(10, 10) : std::string();
  const std::string third_parties = row.c("HMD") == "S" ? "Terce.Blce" : "Terceros  ";
  switch (sh.star) {
    case 5:
      // Five blanks hold the place of "A x I", so " Ctos" stays aligned.
      return (row.c("HMI") == "S" ? "A x I" : "     ") + std::string(row.c("HMC") == "S" ? " Ctos" : "");
    case 7:
      return row.c("HMN") == "S" ? "Nivel Auxi" : third_parties;
    case 9:
      return third_parties;
    default:
      return "";
  }
}

std::vector<kit::Column> account_columns(int label_col, int digits_col, int ident_col) {
  return {
      {label_col, "", [](const kit::RowSource& r) { return row_label(r.c("HMCODIGO")); },
       [](const kit::RowSource& r) { return row_label(r.c("HMCODIGO")) == "Ter" ? std::string(kit::kCreditColour) : std::string(); }},
      {digits_col, "CUENTAS ", [](const kit::RowSource& r) { return row_digits(r.c("HMCODIGO")); }},
      {ident_col, "IDENTIFICA", row_identification},
  };
}

}  // namespace vek::catalog
