/*
 * Changes, deletes and clears rows of the accounts master after checking what they have moved. A
 * deletion meets deletion_checks twice, first from check_account_deletion without a lock, then
 * from delete_accounts under it, before mark_deleted takes the rows. ByCode, the row helpers and
 * the movement sums work on a table keyed on a code, and the cost centres use them too. The
 * table's position is shared by these functions, so those that must come back to a row save its
 * record number first.
 */
#include "catalog/chart.h"

#include <set>
#include <vector>

#include "catalog/codes.h"
#include "shell/state.h"

namespace vek::catalog {
namespace {

using table::Table;

const char* kHasMovement = "La cuenta no se puede borrar, tiene movimiento.";

bool begins_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Whether a line of the year names a code under `key`: a posting row's
// whole code, or any code beginning with a level's digits.
MovementScan lines_under(std::string_view key, const YearMovement& year) {
  const std::string k(key);
  if (is_posting_row(k)) return year.any_line([&k](std::string_view code) { return code == k; });
  return year.any_line([&k](std::string_view code) { return begins_with(code, k); });
}

// Needs the table in code order and leaves it on another row; both callers see to this. A posting
// row that is not found counts as no movement, so the lines of the year decide.
Outcome deletion_checks(Table& master, std::string_view key, const YearMovement& year) {
  if (trim(key).empty()) return Outcome::refused(L("Código vacío"));
  const Amount moved = is_posting_row(key) ? (master.seek_exact(key) ? movement_of(master) : Amount())
                                           : movement_under(master, "HMCODIGO", key);
  if (!moved.is_zero()) return Outcome::refused(L(kHasMovement));
  const MovementScan lines = lines_under(key, year);
  if (!lines) return Outcome::refused(lines.message);
  if (lines.found) return Outcome::refused(L(kHasMovement));
  return {};
}

bool blank_led(std::string_view name) { return name.empty() || name[0] == ' '; }

}  // namespace

Outcome Outcome::lock_refused() { return {Status::LockRefused, st().BLOQ, 0}; }

// ---- rows ------------------------------------------------------------------------------

ByCode::ByCode(Table& t) : t_(t), order_(t.order()) {
  // Scopes may nest: an inner one finds order 1 already set, changes nothing, and leaves the
  // restoring to the outer one.
  if (order_ != 1) t_.set_order(1);
}
ByCode::~ByCode() {
  if (t_.order() != order_) t_.set_order(order_);
}

std::vector<uint32_t> rows_under(Table& t, std::string_view key_field, std::string_view prefix) {
  ByCode by_code(t);
  std::vector<uint32_t> out;
  if (!t.seek(prefix)) return out;
  // In code order the rows with one prefix stand together, so the first mismatch ends the walk.
  // For 1105 it takes 1105*, 110505* and their posting rows, and stops at 1110*.
  for (; !t.eof() && begins_with(t.c(key_field), prefix); t.skip()) out.push_back(t.recno());
  return out;
}

Outcome mark_deleted(Table& t, const std::vector<uint32_t>& rows) {
  for (uint32_t row : rows) {
    t.go_to(row);
    t.delete_record();
  }
  Outcome done;
  done.count = static_cast<long>(rows.size());
  return done;
}

Outcome recall_row(Table& t, uint32_t recno) {
  return locked_write({&t}, [&]() -> Outcome {
    t.go_to(recno);
    // A record number past the end of the table lands on eof. A row that was not deleted is left
    // alone and still counts as done.
    if (t.eof()) return Outcome::refused(L("No existe"));
    if (t.deleted()) t.recall();
    Outcome done;
    done.count = 1;
    return done;
  });
}

// ---- movement ------------------------------------------------------------------------

Amount movement_of(const Table& row, int last) {
  // Absolute values cannot cancel, so a zero sum proves that each column read is zero: an opening
  // -50.00 with a debit and a credit of 100.00 gives 250.00.
  Amount sum = row.n("HMSALDOS").abs();
  for (int m = 1; m <= last; ++m) {
    const std::string mes = period_text(m);
    sum += row.n(debit_column(mes)).abs();
    sum += row.n(credit_column(mes)).abs();
  }
  return sum;
}

Amount movement_under(Table& t, std::string_view key_field, std::string_view prefix) {
  Amount sum;
  for (uint32_t r : rows_under(t, key_field, prefix)) {
    // Record numbers hold in any order, so this works after rows_under has given the order back.
    // The table ends on the last row summed.
    t.go_to(r);
    sum += movement_of(t);
  }
  return sum;
}

// ---- codes ------------------------------------------------------------------------------

std::string deletion_key(std::string_view code) {
  if (is_posting_row(code)) return padr(code, kCodeWidth);
  // 1105* is level 3, four digits, and gives 1105. Level 0 gives an empty key, which
  // deletion_checks refuses.
  const int level = level_of(code);
  return level ? std::string(code.substr(0, level_digits(level))) : std::string();
}

std::string query_code(std::string_view typed, int64_t third_party) {
  const std::string digits = trim(typed);
  if (third_party == 0) return padr(digits + "*", kCodeWidth);
  const std::string padded = padr(typed, 8);
  const bool sub_account = padded[6] == ' ' && padded[7] == ' ';
  return padr(digits + "*-" + (sub_account ? "  " : ""), kAccountPart) + str_int(third_party, kThirdPartyWidth);
}

bool asks_group_adjustment(std::string_view code, std::string_view hmn) {
  return level_of(code) == 2 && code[0] >= '4' && code[0] <= '7' && hmn != "S";
}

bool asks_account_adjustment(std::string_view code) {
  const int level = level_of(code);
  // Group 34 is asked one level lower: 1105* and 340505* are asked, 3405* and 110505* are not.
  const bool group_34 = code.substr(0, 2) == "34";
  return (level == 3 && !group_34) || (level == 4 && group_34);
}

// ---- changes -------------------------------------------------------------------------------

bool counter_sub_account_exists(Table& master, std::string_view sub_account) {
  const std::string a = trim(sub_account);
  if (a.empty()) return false;
  ByCode by_code(master);
  const uint32_t here = master.recno();
  const bool found = master.seek_exact(a + "*") && is_level_row(master.c("HMCODIGO"));
  // change_account calls this while standing on the row it is about to write; without the return,
  // its writes would land on the counter-account.
  master.go_to(here);
  return found;
}

bool counter_third_party_exists(Table& third, std::string_view number) {
  const std::string n = trim(number);
  if (n.empty() || n.size() > 5) return false;
  for (char c : n)
    if (c < '0' || c > '9') return false;
  ByCode by_code(third);
  const uint32_t here = third.recno();
  const bool found = third.seek_exact(third_party_key(n));
  third.go_to(here);
  return found;
}

Outcome change_account(Table& master, std::string_view code, const AccountChange& c) {
  const std::string key = padr(code, kCodeWidth);
  const bool posting = is_posting_row(key);
  if (c.name && (posting || blank_led(*c.name))) return Outcome::refused(L("Imposible dejar el nombre en blanco"));
  // A counter-account's sub-account (positions 1-10) must still stand; its
  // third party was checked when typed (the third parties are not ours to
  // lock here).
  auto counter_ok = [&](const std::optional<std::string>& field) {
    return !field || adjust_account(*field).empty() || counter_sub_account_exists(master, adjust_account(*field));
  };
  return locked_write({&master}, [&]() -> Outcome {
    ByCode by_code(master);
    if (!master.seek_exact(key)) return Outcome::refused(L("El código ya no existe"));
    const uint32_t row = master.recno();
    if (!counter_ok(c.adjust1) || !counter_ok(c.adjust2) || !counter_ok(c.group_adjust))
      return Outcome::refused(L("La contrapartida ya no existe"));
    // Sending the HMC the row already has is no change and passes even with movement. movement_of
    // reads the row the table stands on, still the one found above.
    if (c.hmc && *c.hmc != master.c("HMC") && !movement_of(master).is_zero())
      return Outcome::refused(L("El Centro de Costo no está disponible para su modificación; tiene movimiento o saldos"));
    long changed = 1;
    if (c.group_adjust) {
      // A sub-account with HMN "S" is skipped, while its auxiliaries, level 5, get the value
      // themselves. With three rows written here the count is 4, the row of the code included.
      for (uint32_t r : rows_under(master, "HMCODIGO", key.substr(0, 2))) {
        master.go_to(r);
        const std::string k = master.c("HMCODIGO");
        const int level = level_of(k);
        if ((level == 4 && master.c("HMN") != "S") || level == 5) {
          master.put("HMAJUST2", *c.group_adjust);
          ++changed;
        }
      }
      // The puts below write to the current row, so the table must first leave the last row of the
      // group.
      master.go_to(row);
    }
    if (c.name) master.put("HMCUENTA", *c.name);
    if (c.hmi) master.put("HMI", *c.hmi);
    if (c.adjust1) master.put("HMAJUST1", *c.adjust1);
    if (c.adjust2) master.put("HMAJUST2", *c.adjust2);
    if (c.hmc) master.put("HMC", *c.hmc);
    if (c.hmd) master.put("HMD", *c.hmd);
    Outcome done;
    done.count = changed;
    return done;
  });
}

// ---- deletion ----------------------------------------------------------------------------------

Outcome check_account_deletion(Table& master, std::string_view key, const YearMovement& year) {
  ByCode by_code(master);
  const uint32_t here = master.recno();
  Outcome r = deletion_checks(master, key, year);
  master.go_to(here);
  return r;
}

Outcome delete_accounts(Table& master, std::string_view key, const YearMovement& year) {
  const uint32_t here = master.recno();
  Outcome r = locked_write({&master}, [&]() -> Outcome {
    ByCode by_code(master);
    // Under the lock no posting reaches the master: what is checked now holds.
    if (Outcome checked = deletion_checks(master, key, year); !checked) return checked;
    std::vector<uint32_t> rows;
    if (is_posting_row(key)) {
      if (master.seek_exact(key)) rows.push_back(master.recno());
    } else {
      rows = rows_under(master, "HMCODIGO", key);
    }
    return mark_deleted(master, rows);
  });
  master.go_to(here);
  return r;
}

Outcome remove_idle_posting_rows(Table& master, const YearMovement& year) {
  return locked_write({&master}, [&]() -> Outcome {
    std::set<std::string> named;
    const MovementScan lines = year.codes_used(named);
    // A period that cannot be read might name a row that looks idle, so the whole removal is
    // refused.
    if (!lines) return Outcome::refused(lines.message);
    std::vector<uint32_t> idle;
    master.for_each([](const Table& r) { return !trim(third_party_of(r.c("HMCODIGO"))).empty(); },
                    [&](Table& r) {
                      // Both tests must pass: zero columns alone do not free a row that a line
                      // still names. The code is compared whole, as the field holds it.
                      if (movement_of(r).is_zero() && !named.count(r.c("HMCODIGO"))) idle.push_back(r.recno());
                    });
    return mark_deleted(master, idle);
  });
}

}  // namespace vek::catalog
