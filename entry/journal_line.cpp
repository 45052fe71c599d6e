/*
 * Copies a journal line field by field between its typed form and the current record of a movement
 * table. The two directions mirror each other, so a field added to one belongs in the other too,
 * or a line that is read and written back loses it. The voucher text is the exception: reading
 * splits it into type and period, and writing joins them again.
 */
#include "entry/journal_line.h"

#include "catalog/codes.h"

namespace vek::entry {

JournalLine JournalLine::read(const table::Table& m) {
  JournalLine l;
  l.code = m.c("HOCODIGO");
  l.centre = m.c("HOCTO");
  l.class_letter = m.c("HOC1");
  l.document = m.c("HOC2");
  l.number = m.c("HOC3");
  l.prefix = m.c("HOC31");
  l.reference = m.c("HOC32");
  l.ref_prefix = m.c("HOC33");
  l.detail = m.c("HOC4");
  l.date = m.d("HOFECHA");
  l.second_date = m.d("HOFECH2");
  const std::string voucher = m.c("HOCOMPR");
  l.type = catalog::voucher_type_of(voucher);
  l.period = catalog::period_of(voucher);
  l.debit = m.n("HODEBIT");
  l.credit = m.n("HOCREDI");
  l.base = m.n("HORTE");
  l.rate = m.c("HORTEP");
  l.value = m.n("HOV");
  l.open_value = m.n("HOVALOR");
  l.document_key = m.c("HOF");
  l.reference_key = m.c("HOR");
  l.bank_debit = m.n("HBDEBIT");
  l.bank_credit = m.n("HBCREDI");
  l.taxed = m.c("HOGRAVA");
  l.imported = m.c("HOSEGCTO") == "S";
  l.record = static_cast<uint32_t>(m.n("HOREGI").whole());
  return l;
}

void JournalLine::write(table::Table& m) const {
  // The amounts first: a value that does not fit refuses before any other
  // field has changed.
  m.put("HODEBIT", debit);
  m.put("HOCREDI", credit);
  m.put("HORTE", base);
  m.put("HOV", value);
  m.put("HOVALOR", open_value);
  m.put("HBDEBIT", bank_debit);
  m.put("HBCREDI", bank_credit);
  m.put("HOREGI", Amount::of(record));
  m.put("HOCODIGO", code);
  m.put("HOCTO", centre);
  m.put("HOC1", class_letter);
  m.put("HOC2", document);
  m.put("HOC3", number);
  m.put("HOC31", prefix);
  m.put("HOC32", reference);
  m.put("HOC33", ref_prefix);
  m.put("HOC4", detail);
  m.put("HOFECHA", date);
  m.put("HOFECH2", second_date);
  m.put("HOCOMPR", voucher());
  m.put("HORTEP", rate);
  m.put("HOF", document_key);
  m.put("HOR", reference_key);
  m.put("HOGRAVA", taxed);
  // A mark other than "S" reads as not imported and is therefore written back as a blank.
  m.put("HOSEGCTO", imported ? "S" : " ");
}

// Padding and then cutting each part keeps the period at the third character: type "6" with period
// "03" gives "6 03".
std::string JournalLine::voucher() const { return padr(type, 2).substr(0, 2) + padr(period, 2).substr(0, 2); }

}  // namespace vek::entry
