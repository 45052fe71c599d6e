// A journal line: one record of a month's movement (HO), with its fields
// typed. Every writer of the books builds these and hands them to the
// posting (entry/posting.h); readers take them from the movement table.
//
// The sale of invoice FV 125, its receivable side:
//
//   entry::JournalLine l;
//   l.code = catalog::posting_code("130505", "900456789");  // "130505*-   900456789"
//   l.class_letter = "F";  l.document = "FRA.";
//   l.number = "  125";    l.prefix = "FV";
//   l.detail = "VENTA DE MERCANCIAS";
//   l.date = Date::ymd(2026, 3, 3);
//   l.type = "01";  l.period = "03";             // HOCOMPR "0103"
//   l.debit = Amount::parse("1428000");
//
// A line is a debit or a credit: one of the two amounts is zero.
#pragma once
#include <cstdint>
#include <string>

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::entry {

struct JournalLine {
  std::string code;          // HOCODIGO: account part (1-10) and third party (11-20)
  std::string centre;        // HOCTO: cost centre; its first two characters select it
  std::string class_letter;  // HOC1: class letter of the voucher kind
  std::string document;      // HOC2: document type text or cheque number
  std::string number;        // HOC3: document number, right-aligned in 5
  std::string prefix;        // HOC31: document prefix
  std::string reference;     // HOC32: reference document number
  std::string ref_prefix;    // HOC33: its prefix
  std::string detail;        // HOC4
  Date date;                 // HOFECHA: document date
  Date second_date;          // HOFECH2: the document's second date; empty: none
  std::string type;          // HOCOMPR 1-2: voucher type, "01".."99"
  std::string period;        // HOCOMPR 3-4: period of the file the line lies in, "01".."13"
  Amount debit;              // HODEBIT
  Amount credit;             // HOCREDI
  Amount base;               // HORTE: withholding base
  std::string rate;          // HORTEP: withholding rate text ("03.50")
  Amount value;              // HOV: kept as found; no routine uses it
  Amount open_value;         // HOVALOR: value of an open document (cross-reference tables)
  std::string document_key;  // HOF: third party, number, prefix (work copies)
  std::string reference_key; // HOR: the same for the referenced document
  Amount bank_debit;         // HBDEBIT: ticked by the bank reconciliation
  Amount bank_credit;        // HBCREDI
  std::string taxed;         // HOGRAVA: mark of an imported line
  bool imported = false;     // HOSEGCTO "S": brought in from an interface file
  uint32_t record = 0;       // HOREGI: record number at posting

  // The current record of a movement table (or of the opening open items,
  // which share the layout).
  static JournalLine read(const table::Table& movement);
  // Into the current record; the caller holds its lock. AmountOverflow
  // when an amount does not fit its field (nothing stored of that field).
  void write(table::Table& movement) const;

  std::string voucher() const;  // HOCOMPR: type and period
  bool is_debit() const { return !debit.is_zero(); }
  // Its debit, or its credit when the debit is zero.
  const Amount& amount() const { return debit.is_zero() ? credit : debit; }
};

}  // namespace vek::entry
