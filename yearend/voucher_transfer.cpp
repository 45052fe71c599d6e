/*
 * Copies one voucher type's lines into a target period under another type, or changes a type's
 * number within one movement. Both operations check their arguments, lock their tables in a write
 * group, and only then test that the target type carries no amounts. The copy appends the lines,
 * raises the control totals and runs the recompute inside the same group, so a single commit
 * covers them all. Renumbering rewrites the voucher field in place and leaves amounts alone, so it
 * needs no recompute.
 */
#include "yearend/voucher_transfer.h"

#include <exception>
#include <vector>

#include "catalog/codes.h"
#include "entry/journal_line.h"
#include "platform/table/journal.h"
#include "yearend/recompute.h"

namespace vek::yearend {
namespace {

using table::Table;

// The type is the first two characters of the voucher field: "1004" belongs to type "10".
bool of_type(const Table& t, std::string_view type) { return t.c("HOCOMPR").substr(0, 2) == type; }

TransferOutcome refused(std::string why) { return {TransferStatus::Refused, std::move(why), {}}; }

TransferOutcome has_lines() { return refused(L("No se puede trasladar C.D. tiene movimiento")); }

// True for "01" up to '0' followed by `last`: with '7', "07" is reserved while "00", "08" and "10"
// are not.
bool reserved(std::string_view type, char last) {
  return type.size() == 2 && type[0] == '0' && type[1] >= '1' && type[1] <= last;
}

}  // namespace

Date transfer_date(Date line_date, int month, int year) {
  // A line without a date lands on the first of the target month.
  const int day = line_date.empty() ? 1 : line_date.day();
  return Date::ymd(year, month, std::min(day, Date::days_in_month(year, month)));
}

TypeSums type_sums(Table& movement, std::string_view type) {
  TypeSums s;
  const std::string t(type);
  movement.for_each([&t](const Table& r) { return of_type(r, t); },
                    [&s](Table& r) {
                      s.debits += r.n("HODEBIT");
                      s.credits += r.n("HOCREDI");
                      ++s.lines;
                    });
  return s;
}

TransferOutcome transfer_type(const TransferBooks& b, const TypeTransfer& x) {
  // Text that is not a valid period never reaches stoi; it becomes month 0 and is refused below,
  // as a 13 would be.
  const int month = catalog::valid_period(x.target_mes) ? std::stoi(x.target_mes) : 0;
  if (month < 1 || month > 12 || x.target_year <= 0) return refused(L("Periodo de destino no válido"));
  // The lines to copy, read first: the source is not part of the group.
  std::vector<entry::JournalLine> lines;
  b.source.for_each([&x](const Table& r) { return of_type(r, x.source_type); },
                    [&lines](Table& r) { lines.push_back(entry::JournalLine::read(r)); });

  table::WriteGroup group;
  std::vector<Table*> tables{&b.movement, &b.thirds, &b.totals, &b.types, &b.master};
  if (b.centres) tables.push_back(b.centres);
  if (!group.lock(tables)) return {TransferStatus::LockRefused, L("Archivos ocupados por otro usuario"), {}};
  try {
    // Checked again under the locks: another workstation may have posted.
    if (!type_sums(b.movement, x.target_type).empty()) {
      group.rollback();
      return has_lines();
    }
    if (b.types.seek_exact(x.target_type)) {
      b.types.put("HCNOMBRE", x.title);
      b.types.put("HCCONCEP", x.concept_text);
    }
    TypeSums copied;
    // Only the first seven characters decide: seven spaces followed by "ABC" still count as blank,
    // and each line keeps its own detail.
    const bool keep_detail = trim(x.detail.substr(0, std::min<size_t>(7, x.detail.size()))).empty();
    for (entry::JournalLine l : lines) {
      if (!keep_detail) l.detail = x.detail;
      l.date = transfer_date(l.date, month, x.target_year);
      l.type = x.target_type;
      l.period = x.target_mes;
      if (!b.movement.append_blank()) throw std::runtime_error("append refused");
      // The number exists only once the row is appended, and it must replace the one read from the
      // source before the line is written.
      l.record = b.movement.recno();
      l.write(b.movement);
      copied.debits += l.debit;
      copied.credits += l.credit;
      ++copied.lines;
    }
    if (b.totals.seek_exact(x.target_mes)) {
      // Added to what the period already holds: 500.00 with 100.00 copied gives 600.00. A period
      // with no totals row is passed over.
      b.totals.put("HDEBITO", b.totals.n("HDEBITO") + copied.debits);
      b.totals.put("HCREDIT", b.totals.n("HCREDIT") + copied.credits);
    }
    Recompute r;
    r.mes = x.target_mes;
    r.centres = b.centres ? Centres::Posting : Centres::None;
    // The rebuild joins this group, so its writes stand or fall with the copies. It runs after the
    // appends because it has to count them.
    r.group = &group;
    const RecomputeOutcome out = recompute({b.movement, b.master, b.thirds, b.centres}, r);
    if (!out) return {out.status == RecomputeStatus::LockRefused ? TransferStatus::LockRefused : TransferStatus::Failed,
                      out.message, {}};
    group.commit();
    return {TransferStatus::Done, {}, copied};
  } catch (const std::exception& e) {
    if (group.active()) group.rollback();
    return {TransferStatus::Failed, L("No se pudo trasladar: ") + e.what(), {}};
  }
}

TransferOutcome renumber_type(Table& movement, Table& types, std::string_view source, std::string_view target,
                              std::string_view mes) {
  // "07" may be a target but not a source.
  if (reserved(source, '7') || reserved(target, '6')) return refused("");
  const std::string from(source), to(target);
  if (!types.seek_exact(from) || !types.seek_exact(to)) return refused("No existe");
  table::WriteGroup group;
  if (!group.lock({&movement, &types})) return {TransferStatus::LockRefused, L("Archivos ocupados por otro usuario"), {}};
  try {
    if (!type_sums(movement, to).empty()) {
      group.rollback();
      return has_lines();
    }
    // The earlier lookups left the table on the target's row, so the source is sought again; its
    // texts are saved before being blanked.
    types.seek_exact(from);
    const std::string title = types.c("HCNOMBRE"), concept_text = types.c("HCCONCEP");
    types.put("HCNOMBRE", "");
    types.put("HCCONCEP", "");
    types.seek_exact(to);
    types.put("HCNOMBRE", title);
    types.put("HCCONCEP", concept_text);
    TypeSums moved;
    const std::string voucher = catalog::voucher_period(to, mes);
    movement.for_each([&from](const Table& r) { return of_type(r, from); },
                      [&](Table& r) {
                        moved.debits += r.n("HODEBIT");
                        moved.credits += r.n("HOCREDI");
                        ++moved.lines;
                        r.put("HOCOMPR", voucher);
                      });
    group.commit();
    return {TransferStatus::Done, {}, moved};
  } catch (const std::exception& e) {
    if (group.active()) group.rollback();
    return {TransferStatus::Failed, L("No se pudo cambiar: ") + e.what(), {}};
  }
}

}  // namespace vek::yearend
