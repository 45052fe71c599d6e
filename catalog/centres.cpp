/*
 * Works out which cost-centre rows and which lines of the year belong to a code, and uses that to
 * rename a centre, delete a subtree or clear idle posting rows. Codes are read by the position of
 * their '*': what stands before it is the key of a level row. Writes happen inside locked_write,
 * with the checks that need the table made under the same lock.
 */
#include "catalog/centres.h"

#include <set>
#include <vector>

#include "catalog/chart.h"
#include "catalog/codes.h"
#include "platform/text/text.h"

namespace vek::catalog {
namespace {

using table::Table;

const char* kHasMovement = "La cuenta no se puede borrar, tiene movimiento.";

bool begins_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Positions 13-22: a posting row's third party.
std::string third_party_part(std::string_view code) {
  return code.size() > 12 ? std::string(code.substr(12, kThirdPartyWidth)) : std::string();
}

// Stops at the first reason to refuse, with the table's own balances read before the year's lines.
// An empty key is turned away first because every code begins with it. The callers put the table
// in code order beforehand and restore its position, which the seeks here lose.
Outcome deletion_checks(Table& centres, std::string_view key, const YearMovement& year) {
  if (trim(key).empty()) return Outcome::refused(L("Código vacío"));
  const Amount moved = is_centre_posting_row(key)
                           ? (centres.seek_exact(key) ? movement_of(centres) : Amount())
                           : movement_under(centres, "HSCODIGO", key);
  if (!moved.is_zero()) return Outcome::refused(L(kHasMovement));
  const MovementScan lines = year.any_line_where(lines_under_centre_key(key));
  if (!lines) return Outcome::refused(lines.message);
  if (lines.found) return Outcome::refused(L(kHasMovement));
  return {};
}

}  // namespace

int centre_marker(std::string_view code) {
  const size_t at = code.find('*');
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool is_centre_posting_row(std::string_view code) {
  const int at = centre_marker(code);
  // The marker is 1-based, so code[at] is the character after the '*': in 07110505*- the marker is
  // 9 and code[9] is the '-'.
  return at > 0 && static_cast<size_t>(at) < code.size() && code[at] == '-';
}

std::string centre_row_digits(std::string_view code) {
  const int at = centre_marker(code);
  return at ? trim(code.substr(0, at - 1)) : std::string();
}

std::string centre_classification(std::string_view code) {
  const std::string digits = centre_row_digits(code);
  if (centre_marker(code) <= 3) return digits;
  return digits.substr(0, 2) + "." + digits.substr(2);
}

std::string centre_deletion_key(std::string_view code) {
  if (is_centre_posting_row(code)) return padr(code, kCentreCodeWidth);
  const int at = centre_marker(code);
  // No marker, or one in first place, gives an empty key, which the deletion checks refuse.
  return at > 1 ? std::string(code.substr(0, at - 1)) : std::string();
}

// The parts are copied into the predicate because it can outlive the key. Key 071105 takes lines
// whose HOCTO begins with 07 and HOCODIGO with 1105; key 07 leaves the account part empty, which
// any HOCODIGO begins with.
table::Predicate lines_under_centre_key(std::string_view key) {
  if (is_centre_posting_row(key)) {
    const std::string centre = centre_of(key), whole = account_of(padr(key, kCentreCodeWidth));
    return [centre, whole](const Table& t) { return begins_with(t.c("HOCTO"), centre) && t.c("HOCODIGO") == whole; };
  }
  const std::string centre(key.substr(0, 2)), account = key.size() > 2 ? std::string(key.substr(2)) : std::string();
  return [centre, account](const Table& t) {
    return begins_with(t.c("HOCTO"), centre) && begins_with(t.c("HOCODIGO"), account);
  };
}

std::string centre_query_code(std::string_view typed, int64_t third_party) {
  const std::string digits = trim(typed);
  if (third_party == 0) return padr(digits + "*", kCentreCodeWidth);
  const std::string padded = padr(typed, 10);
  const bool sub_account = padded[8] == ' ' && padded[9] == ' ';
  // Typed 07110505 with 800123456: ten characters of code and marker, two blanks, then the number
  // with one blank in front, 22 in all. An eight-digit account fills the twelve places before the
  // number by itself.
  return padr(digits + "*-" + (sub_account ? "  " : ""), 12) + str_int(third_party, kThirdPartyWidth);
}

Outcome rename_centre(Table& centres, std::string_view code, std::string_view name) {
  const std::string key = padr(code, kCentreCodeWidth);
  if (centre_marker(key) != 3 || is_centre_posting_row(key))
    return Outcome::refused(L("Solo se cambia el nombre de un centro"));
  if (name.empty() || name[0] == ' ') return Outcome::refused(L("Imposible dejar el nombre en blanco"));
  return locked_write({&centres}, [&]() -> Outcome {
    ByCode by_code(centres);
    if (!centres.seek_exact(key)) return Outcome::refused(L("El código ya no existe"));
    centres.put("HSCUENTA", std::string(name));
    Outcome done;
    done.count = 1;
    return done;
  });
}

Outcome check_centre_deletion(Table& centres, std::string_view key, const YearMovement& year) {
  ByCode by_code(centres);
  const uint32_t here = centres.recno();
  Outcome r = deletion_checks(centres, key, year);
  centres.go_to(here);
  return r;
}

Outcome delete_centre_rows(Table& centres, std::string_view key, const YearMovement& year) {
  const uint32_t here = centres.recno();
  Outcome r = locked_write({&centres}, [&]() -> Outcome {
    ByCode by_code(centres);
    if (Outcome checked = deletion_checks(centres, key, year); !checked) return checked;
    std::vector<uint32_t> rows;
    if (is_centre_posting_row(key)) {
      if (centres.seek_exact(key)) rows.push_back(centres.recno());
    } else {
      rows = rows_under(centres, "HSCODIGO", key);
    }
    return mark_deleted(centres, rows);
  });
  centres.go_to(here);
  return r;
}

Outcome remove_idle_centre_rows(Table& centres, const YearMovement& year) {
  return locked_write({&centres}, [&]() -> Outcome {
    std::set<std::string> reached;
    const MovementScan lines = year.centre_codes_used(reached);
    // An unread period could hold lines for a row that looks idle, so nothing is marked unless the
    // scan of the year succeeded.
    if (!lines) return Outcome::refused(lines.message);
    std::vector<uint32_t> idle;
    // Level rows have blanks in positions 13-22 and are passed over. Rows are collected first and
    // marked after the walk, since mark_deleted moves the table.
    centres.for_each([](const Table& r) { return !trim(third_party_part(r.c("HSCODIGO"))).empty(); },
                     [&](Table& r) {
                       if (movement_of(r).is_zero() && !reached.count(r.c("HSCODIGO"))) idle.push_back(r.recno());
                     });
    return mark_deleted(centres, idle);
  });
}

}  // namespace vek::catalog
