/*
 * Maintains third-party rows together with the accounts master's posting rows that carry the same
 * key. A rename is copied to those rows under one lock. A deletion passes through deletion_checks,
 * which reads the line counters, then the posting rows, then the year's lines; the check can be
 * run alone, and the deletion repeats it under the lock because the books may change in between.
 */
#include "catalog/third_party.h"

#include <vector>

#include "catalog/chart.h"
#include "catalog/codes.h"
#include "shell/crear.h"

namespace vek::catalog {
namespace {

using table::Table;

const char* kMoved = "El TERCERO no se puede borrar, tiene movimiento.";
const char* kOpening = "El TERCERO posee saldos del año Anterior";

// The third party `code` made current (exact, first index); false when gone.
bool find(Table& third, std::string_view code) {
  if (third.order() != 1) third.set_order(1);
  return third.seek_exact(third_party_key(code));
}

// Record numbers of the rows of `master` whose positions 11-20 are `key`.
std::vector<uint32_t> posting_rows_of(Table& master, const std::string& key) {
  // Record numbers are gathered first, so callers can move and write in `master` without
  // disturbing the walk. `key` is compared whole and must have its ten-character form.
  std::vector<uint32_t> rows;
  master.for_each([&key](const Table& r) { return third_party_of(r.c("HMCODIGO")) == key; },
                  [&rows](Table& r) { rows.push_back(r.recno()); });
  return rows;
}

// The deletion checks on the current row of `third`.
Outcome deletion_checks(Table& third, Table& master, const YearMovement& year) {
  if (activity_of(third) != 0) return Outcome::refused(L(kMoved));
  const std::string key = third.c("HTCODIGO");
  const uint32_t here = third.recno();
  // Both flags are settled over all the rows before either is reported, so an opening balance on a
  // later row outranks movement on an earlier one.
  bool opening = false, moved = false;
  for (uint32_t r : posting_rows_of(master, key)) {
    master.go_to(r);
    if (!master.n("HMSALDOS").is_zero()) opening = true;
    // movement_of includes the opening as an absolute value, so any excess is debits or credits:
    // opening -50, debits 30 and credits 30 give 110 against 50.
    if (movement_of(master) != master.n("HMSALDOS").abs()) moved = true;
  }
  third.go_to(here);
  if (opening) return Outcome::refused(L(kOpening));
  if (moved) return Outcome::refused(L(kMoved));
  const MovementScan lines = year.any_line([&key](std::string_view code) { return third_party_of(code) == key; });
  // A scan that failed refuses the deletion instead of passing for no lines found.
  if (!lines) return Outcome::refused(lines.message);
  if (lines.found) return Outcome::refused(L(kMoved));
  return {};
}

}  // namespace

ThirdPartyData third_party_data(const Table& t) {
  // Filled by position, so this order must match the fields of ThirdPartyData.
  return {t.c("HTNOMBRE"), t.c("HTDIRECC"), t.c("HTTELEFO"), t.c("HTCIUDAD"), t.c("HTGRUPOS"), t.c("HTIDENTI")};
}

bool valid_third_party_name(std::string_view name) { return storable_name(name); }

int64_t activity_of(const Table& third) {
  int64_t lines = 0;
  for (int m = 1; m <= 13; ++m) lines += third.n(counter_column(period_text(m))).whole();
  return lines;
}

Amount opening_balances(Table& master, std::string_view code) {
  Amount sum;
  for (uint32_t r : posting_rows_of(master, third_party_key(code))) {
    master.go_to(r);
    // A signed sum: +100 and -100 give zero here, though deletion_checks refuses on either row.
    sum += master.n("HMSALDOS");
  }
  return sum;
}

Outcome update_third_party(Table& third, Table& master, std::string_view code, const ThirdPartyData& d) {
  if (!valid_third_party_name(d.name)) return Outcome::refused(L("Nombre del tercero inválido"));
  if (!find(third, code)) return Outcome::refused(L("El tercero ya no existe"));
  // Trailing blanks do not make a new name. A blank code never renames, because level rows such as
  // "1105*" also have blank positions 11-20.
  const bool renamed = rtrim(third.c("HTNOMBRE")) != rtrim(d.name) && !trim(code).empty();
  std::vector<Table*> tables{&third};
  if (renamed) tables.push_back(&master);
  return locked_write(tables, [&]() -> Outcome {
    // Found again under the lock, as the row may have gone since the first look.
    if (!find(third, code)) return Outcome::refused(L("El tercero ya no existe"));
    const uint32_t row = third.recno();
    Outcome done;
    if (renamed) {
      for (uint32_t r : posting_rows_of(master, third.c("HTCODIGO"))) {
        master.go_to(r);
        master.put("HMCUENTA", d.name);
        // Counts renamed posting rows; the third party's own row is not included.
        ++done.count;
      }
      third.go_to(row);
    }
    third.put("HTNOMBRE", d.name);
    third.put("HTDIRECC", d.address);
    third.put("HTTELEFO", d.phone);
    third.put("HTCIUDAD", d.city);
    third.put("HTGRUPOS", d.group);
    if (third.c("HTCLASES") == "C") third.put("HTIDENTI", d.identity);
    return done;
  });
}

Outcome check_third_party_deletion(Table& third, Table& master, std::string_view code, const YearMovement& year) {
  const uint32_t here = third.recno();
  Outcome r = find(third, code) ? deletion_checks(third, master, year) : Outcome::refused(L("No existe"));
  // The caller's current record is restored whether or not deletion is allowed.
  third.go_to(here);
  return r;
}

Outcome delete_third_party(Table& third, Table& master, std::string_view code, const YearMovement& year) {
  // Under the third parties' lock no posting can count a line for it: a
  // posting takes this lock before the accounts master's.
  return locked_write({&third}, [&]() -> Outcome {
    if (!find(third, code)) return Outcome::refused(L("No existe"));
    // On success deletion_checks leaves `third` on the row found above, the one delete_record then
    // marks.
    if (Outcome checked = deletion_checks(third, master, year); !checked) return checked;
    third.delete_record();
    Outcome done;
    done.count = 1;
    return done;
  });
}

Outcome recall_third_party(Table& third, uint32_t recno) { return recall_row(third, recno); }

}  // namespace vek::catalog
