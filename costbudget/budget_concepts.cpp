/*
 * Keeps the budget's tree of concepts and execution rows: it tells rows apart by where "*" stands
 * in the code, builds the keys that are sought, and makes the changes. The key builders and
 * row_kind must agree on those positions, since a row's kind is read from nothing else. Changes
 * seek and write inside one catalog::locked_write. Deleting only marks rows, and the record
 * numbers handed out let recall_rows undo it.
 */
#include "costbudget/budget_concepts.h"

#include "catalog/chart.h"

namespace vek::costbudget {
namespace {

using table::Table;

// Positions count from 1, and one past either end reads as a blank, so row_kind can test a code
// shorter than eight characters.
char at(std::string_view code, size_t pos) { return pos >= 1 && pos <= code.size() ? code[pos - 1] : ' '; }

bool has_amount(const Table& t) { return !t.n("HPPRESUP").is_zero() || !t.n("HPEJECUT").is_zero(); }

bool digits_only(std::string_view s) {
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return !s.empty();
}

Outcome done(long count) {
  Outcome r;
  r.count = count;
  return r;
}

}  // namespace

// The leftmost star tested decides: "1105*" has none at 2 or 3 and one at 5, so it is Level3.
// Position 8 matters only after a star at 7, where "-" makes an execution row.
RowKind row_kind(std::string_view code) {
  if (at(code, 2) == '*') return RowKind::Level1;
  if (at(code, 3) == '*') return RowKind::Level2;
  if (at(code, 5) == '*') return RowKind::Level3;
  if (at(code, 7) == '*') return at(code, 8) == '-' ? RowKind::Execution : RowKind::Level4;
  return RowKind::Other;
}

// Rests on Level1 to Level4 having the values 1 to 4; Execution and Other come after them and give
// 0.
int concept_level(RowKind k) {
  const int n = static_cast<int>(k);
  return n >= 1 && n <= 4 ? n : 0;
}

int level_width(int level) {
  static const int widths[] = {0, 1, 2, 4, 6};
  return level >= 1 && level <= 4 ? widths[level] : 0;
}

std::string kind_label(std::string_view code) {
  switch (row_kind(code)) {
    case RowKind::Level1: return "Uno";
    case RowKind::Level2: return "Dos";
    case RowKind::Level3: return "Tre";
    case RowKind::Level4: return "Cua";
    case RowKind::Execution: return "Eje";
    case RowKind::Other: break;
  }
  return "";
}

std::string row_digits(std::string_view code) {
  const RowKind k = row_kind(code);
  const int width = k == RowKind::Execution ? 6 : level_width(concept_level(k));
  return std::string(code.substr(0, std::min<size_t>(width, code.size())));
}

// The star closes the digits, so an exact seek for "11" cannot stop at "1105*".
std::string concept_key(std::string_view digits) { return padr(std::string(digits) + "*", kBudgetCodeWidth); }

std::string execution_key(std::string_view concept6, std::string_view third_party) {
  return padr(padr(concept6, 6) + "*-", 10) + padl(trim(third_party), 10);
}

std::string configured_key(std::string_view typed, int64_t third_party) {
  const std::string code = trim(typed);
  if (third_party == 0) return concept_key(code);
  const std::string padded = padr(typed, 8);
  const std::string number = str_int(third_party, 10);
  // Six typed characters get two blanks after "*-" and eight get none, so the ten-wide number ends
  // at position 20 either way (6+4+10 or 8+2+10).
  if (padded[6] == ' ' && padded[7] == ' ') return padr(code + "*-  " + number, kBudgetCodeWidth);
  return padr(code + "*-" + number, kBudgetCodeWidth);
}

NewConcept check_new_concept(Table& budget, std::string_view digits) {
  const size_t n = digits.size();
  if (n != 1 && n != 2 && n != 4 && n != 6) return NewConcept::BadCode;
  if (digits[0] == ' ' || trim(digits).size() != n) return NewConcept::BadCode;
  catalog::ByCode by_code(budget);
  if (n > 1) {
    // The parent is one level up, not one character less: "110505" needs "1105*", "1105" needs
    // "11*", and a single character needs none.
    const size_t parent = n == 2 ? 1 : n == 4 ? 2 : 4;
    if (!budget.seek_exact(concept_key(digits.substr(0, parent)))) return NewConcept::MissingParent;
  }
  return budget.seek_exact(concept_key(digits)) ? NewConcept::Exists : NewConcept::Ok;
}

Outcome create_concept(Table& budget, std::string_view digits, std::string_view name) {
  if (name.empty() || name[0] == ' ') return Outcome::refused(L("Imposible dejar el nombre en blanco"));
  // The code is checked inside the lock so that no other station can add the same key between the
  // check and the append.
  return catalog::locked_write({&budget}, [&]() -> Outcome {
    switch (check_new_concept(budget, digits)) {
      case NewConcept::BadCode: return Outcome::refused(L("Código errado"));
      case NewConcept::MissingParent: return Outcome::refused(L("Falta el nivel anterior"));
      case NewConcept::Exists: return Outcome::refused("Ya existe");
      case NewConcept::Ok: break;
    }
    if (!budget.append_blank()) return Outcome::lock_refused();
    budget.put("HPCODIGO", concept_key(digits));
    budget.put("HPNOMBRE", std::string(name));
    return done(1);
  });
}

Outcome change_row(Table& budget, std::string_view code, const RowChange& change) {
  const std::string key = padr(code, kBudgetCodeWidth);
  const RowKind kind = row_kind(key);
  if (change.name && (change.name->empty() || (*change.name)[0] == ' '))
    return Outcome::refused(L("Imposible dejar el nombre en blanco"));
  if (change.name && kind == RowKind::Execution) return Outcome::refused(L("El nombre de una ejecución no cambia"));
  if (change.slots) {
    if (kind != RowKind::Level4) return Outcome::refused(L("Solo un concepto de nivel 4 lleva cuentas"));
    if (change.slots->size() != kSlots) return Outcome::refused(L("Nueve cuentas"));
    // A blank slot passes and clears its binding when written; "110505" and "11050501" pass,
    // "1105" is refused. All nine are checked before the lock is asked for.
    for (const std::string& s : *change.slots) {
      const std::string t = trim(s);
      if (!t.empty() && (!digits_only(t) || (t.size() != 6 && t.size() != 8)) )
        return Outcome::refused(L("Código contable errado: ") + t);
    }
  }
  // The seek moves the table, so the record is remembered here and put back on success and refusal
  // alike.
  const uint32_t here = budget.recno();
  Outcome r = catalog::locked_write({&budget}, [&]() -> Outcome {
    catalog::ByCode by_code(budget);
    if (!budget.seek_exact(key)) return Outcome::refused("No existe");
    if (change.name) budget.put("HPNOMBRE", *change.name);
    if (change.slots)
      for (int i = 0; i < kSlots; ++i) budget.put("HPCODIG" + std::to_string(i + 1), trim((*change.slots)[i]));
    return done(1);
  });
  budget.go_to(here);
  return r;
}

// A concept's family key leaves the star out, so that "1105" begins "1105*", "110505*" and the
// execution rows below. Kind Other gives an empty key, which delete_family refuses.
std::string family_key(std::string_view code) {
  const RowKind k = row_kind(code);
  if (k == RowKind::Execution) return padr(code, kBudgetCodeWidth);
  const int width = level_width(concept_level(k));
  return width ? std::string(code.substr(0, width)) : std::string();
}

Outcome delete_family(Table& budget, std::string_view code, std::vector<uint32_t>* marked) {
  const std::string key = family_key(code);
  if (trim(key).empty()) return Outcome::refused(L("Código vacío"));
  const uint32_t here = budget.recno();
  Outcome r = catalog::locked_write({&budget}, [&]() -> Outcome {
    std::vector<uint32_t> rows;
    // A concept's family key has no star, so row_kind calls it Other and it goes to the search by
    // prefix.
    if (row_kind(key) == RowKind::Execution) {
      catalog::ByCode by_code(budget);
      if (budget.seek_exact(key)) rows.push_back(budget.recno());
    } else {
      rows = catalog::rows_under(budget, "HPCODIGO", key);
    }
    if (rows.empty()) return Outcome::refused("No existe");
    // Any amount keeps the family: a budget of 100 and an execution of
    // -100 are two amounts, not none.
    for (uint32_t row : rows) {
      budget.go_to(row);
      if (has_amount(budget)) return Outcome::refused("No se puede borrar, tiene movimiento.");
    }
    // Set only once every row has passed, so a refusal for an amount leaves the caller's list as
    // it was and no row marked.
    if (marked) *marked = rows;
    return catalog::mark_deleted(budget, rows);
  });
  budget.go_to(here);
  return r;
}

Outcome recall_rows(Table& budget, const std::vector<uint32_t>& rows) {
  const uint32_t here = budget.recno();
  Outcome r = catalog::locked_write({&budget}, [&]() -> Outcome {
    long n = 0;
    for (uint32_t row : rows) {
      budget.go_to(row);
      // A number past the end or a row already live is passed over, so the count is of rows truly
      // recalled.
      if (!budget.eof() && budget.deleted()) {
        budget.recall();
        ++n;
      }
    }
    return done(n);
  });
  budget.go_to(here);
  return r;
}

Outcome mark_idle_execution_rows(Table& budget, std::vector<uint32_t>* marked) {
  return catalog::locked_write({&budget}, [&]() -> Outcome {
    // Rows are collected first and marked after the walk, so marking cannot disturb it. ZZZZZZ
    // rows have the execution shape and are taken too when both amounts are zero.
    std::vector<uint32_t> idle;
    budget.for_each([](const Table& t) { return row_kind(t.c("HPCODIGO")) == RowKind::Execution && !has_amount(t); },
                    [&](Table& t) { idle.push_back(t.recno()); });
    if (marked) *marked = idle;
    return catalog::mark_deleted(budget, idle);
  });
}

bool Chain::complete() const {
  for (const std::string& n : names)
    if (n.empty()) return false;
  return true;
}

Chain chain_of(Table& budget, std::string_view code6) {
  Chain c;
  catalog::ByCode by_code(budget);
  const std::string code = padr(code6, 6);
  for (int level = 1; level <= 4; ++level) {
    if (!budget.seek_exact(concept_key(code.substr(0, level_width(level))))) continue;
    c.names[level - 1] = rtrim(budget.c("HPNOMBRE"));
    // A concept found with a blank name gets one blank, because complete() reads an empty name as
    // a missing concept.
    if (c.names[level - 1].empty()) c.names[level - 1] = " ";
    if (level == 4) c.budgeted = budget.n("HPPRESUP");
  }
  return c;
}

Outcome add_budget(Table& budget, std::string_view code6, const Amount& value) {
  const std::string code = padr(code6, 6);
  const uint32_t here = budget.recno();
  Outcome r = catalog::locked_write({&budget}, [&]() -> Outcome {
    catalog::ByCode by_code(budget);
    // All four concepts are found before any is written, so a missing one leaves the budget
    // unchanged. Adding 100 to "110505" raises "1*", "11*", "1105*" and "110505*" by 100 each and
    // counts 4.
    std::vector<uint32_t> rows;
    for (int level = 1; level <= 4; ++level) {
      if (!budget.seek_exact(concept_key(code.substr(0, level_width(level))))) return Outcome::refused("No creado");
      rows.push_back(budget.recno());
    }
    for (uint32_t row : rows) {
      budget.go_to(row);
      budget.put("HPPRESUP", budget.n("HPPRESUP") + value);
    }
    return done(static_cast<long>(rows.size()));
  });
  budget.go_to(here);
  return r;
}

}  // namespace vek::costbudget
