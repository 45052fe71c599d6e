// A sales invoice: up to ten item lines for one customer, their subtotal,
// the VAT on it and the grand total; its own entry of three journal lines
// (income and VAT credited, the receivable debited, so it balances by
// construction) and its page on the pre-printed form.
//
//   Invoice inv;  inv.number = 125;  inv.prefix = "FV";
//   inv.date = Date::ymd(2026, 3, 3);  inv.customer = 900456789;
//   inv.lines[0] = {"A-1", "ESCRITORIO", 2, Amount::parse("617.25")};
//   Totals t = totals(inv, Amount::of(16));   // 1,234.50  198  1,432.50
//   post(entry_lines(inv, t, layout_accounts), ...);  then print(page_of(...))
//
// The VAT is the subtotal times the rate, rounded to whole pesos (halves
// away from zero); the rate is a setting (vat_rate()), since the law
// changes it. A line total or total of 100,000,000 or more does not fit the
// printed form and is refused before anything is stored.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "documents/document_page.h"
#include "documents/print_layouts.h"
#include "entry/journal_line.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::documents {

struct InvoiceLine {
  std::string code;         // 10, kept but neither printed nor posted
  std::string description;  // 35
  int64_t quantity = 0;     // up to 5 digits
  Amount unit;              // "9999,999.99"
  Amount total() const { return Amount::of(quantity) * unit; }
  bool empty() const { return quantity == 0 && unit.is_zero(); }
};

struct Customer {
  int64_t number = 0;
  std::string name, address, phone, identity;
};

struct Invoice {
  std::string prefix = "  ";
  int number = 0;
  Date date;
  Customer customer;
  std::string terms, salesperson, remittance;  // 21 each
  std::array<InvoiceLine, 10> lines{};
};

struct Totals {
  Amount subtotal, vat, total;
};
Totals totals(const Invoice& inv, const Amount& vat_rate);

// The largest line total or total the form prints.
inline const Amount kInvoiceLimit = Amount::of(100000000);
// "" when every line total and the total fit the form, else the message.
std::string too_large(const Invoice& inv, const Totals& t);

// The VAT rate in percent: the line "IVA = 19" (or "IVA.<company> = 19"
// for one company, which wins) of \VEKTORA\SYS\DOCUMENTOS.TXT; 16 when the
// file or the line is missing or unreadable.
Amount vat_rate(const std::string& company);

// The layout row's accounts checked against the books at the screen's
// opening: each account 6 or 8 digits with its level rows in the accounts
// master (HMAE), each third party other than 0 in HTER. "" when sound,
// else what is missing, for the operator.
std::string layout_refusal(const InvoiceLayout& l, table::Table& master, table::Table& thirds);

// The three lines of the invoice's entry, in posting order: income (credit
// subtotal), VAT (credit VAT, posted even when zero) and receivable (debit
// total), each on the layout's third party or the customer when it is 0;
// type "01" of `period`.
std::vector<entry::JournalLine> entry_lines(const Invoice& inv, const Totals& t, const InvoiceLayout& l,
                                            const std::string& period);

// The invoice on its pre-printed form: condensed then normal print on row
// 0, double strike on row 1, the customer block, the item lines on rows
// 11-20 (a line only when its quantity, value or total is not zero), the
// totals on rows 24, 25 and 27. Whole pesos print as "99,999,999"; an
// amount with cents prints its two decimals ending in the same column.
DocumentPage invoice_page(const Invoice& inv, const Totals& t, const std::string& city);

// An amount for a column ending at `end` (exclusive of the margin): whole
// pesos in "99,999,999", with cents in "99,999,999.99", right edge kept.
std::string form_amount(const Amount& v);

}  // namespace vek::documents
