// The print layouts of the commercial documents, one company-year's
// settings in two small tables:
//
// - a cheque layout per bank (HCHE): where the cheque's day, month, year,
//   amount, payee and the two lines of the amount in words print, as row
//   and column of the printed page, and whether it prints condensed ("C")
//   or draft ("D"; blank until chosen). The bank is its third party's code,
//   the number right-aligned in ten characters, so the disbursement screen
//   finds its layout by the same text:
//
//     bank "800123456" -> HCHCOD1 " 800123456", day at row 2 column 60 ...
//
// - the invoice layout (HFAC), its first and only row: the positions of
//   the invoice form, the city printed before the date, and the accounts
//   and third parties of the invoice's own entry.
//
// A cheque's lines all print above its row 15, where the voucher part of
// the form begins, and within the 132 columns of condensed print: a
// position outside rows 0-14 or columns 0-131 is refused. Every change is
// typed into a copy, checked whole, then written at once under a short
// lock; a refused lock writes nothing.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/outcome.h"
#include "platform/table/table.h"

namespace vek::documents {

// ---- cheque layouts ----------------------------------------------------------------------
// The fourteen positions in the order the screens show them: day, month,
// year, amount, payee, first and second line of the amount in words; each
// a row and its column.
inline constexpr std::array<const char*, 14> kChequePositions = {
    "HCHDIAF", "HCHDIAC", "HCHMESF", "HCHMESC", "HCHANOF", "HCHANOC", "HCHVALF",
    "HCHVALC", "HCHORDF", "HCHORDC", "HCHSUF1", "HCHSUC1", "HCHSUF2", "HCHSUC2"};
inline constexpr int kChequeLastRow = 14;
inline constexpr int kChequeLastColumn = 131;

struct ChequeLayout {
  std::string bank;  // HCHCOD1: the third party's code, ten characters
  char kind = ' ';   // 'C' condensed, 'D' draft, ' ' not chosen
  std::array<int, 14> at{};  // in kChequePositions' order
};

// The layout of the current row of HCHE.
ChequeLayout cheque_layout_of(const table::Table& layouts);
// The first row whose bank is `bank` (ten characters); false when none
// (deleted rows are passed over). The table is left on it.
bool find_cheque_layout(table::Table& layouts, std::string_view bank);
// "" when every position lies in rows 0-14 and columns 0-131, else the
// message for the operator (CP850).
std::string cheque_positions_refusal(const ChequeLayout& layout);

// A new bank's layout appended whole: refused when the bank already has
// one, when its number is not among the third parties (HTER by its code)
// or when a position is out of bounds.
catalog::Outcome add_cheque_layout(table::Table& layouts, table::Table& thirds, const ChequeLayout& layout);
// The positions and kind of row `recno` replaced (its bank stays).
catalog::Outcome change_cheque_layout(table::Table& layouts, uint32_t recno, const ChequeLayout& layout);
// Row `recno` marked for deletion, or the mark removed.
catalog::Outcome mark_cheque_layout(table::Table& layouts, uint32_t recno, bool deleted);
// The marked rows removed for good: the table at `path` opened for this
// process alone, packed and closed. Refused (nothing removed, the rows stay
// marked) while any other open of it exists, this process's own included.
catalog::Outcome pack_cheque_layouts(const std::string& path);

// ---- the invoice layout --------------------------------------------------------------------
// The fourteen printed items, each a row ("...F") and a column ("...C").
inline constexpr std::array<const char*, 14> kInvoiceItems = {
    "HFFACTU", "HFFECHA", "HFCLIEN", "HFDIREC", "HFNITCE", "HFTELEF", "HFCODIG",
    "HFARTIC", "HFCANTI", "HFVRUNI", "HFVATOT", "HFSUBTO", "HFIVATO", "HFTOTAL"};

struct InvoiceLayout {
  std::array<int, 28> at{};  // kInvoiceItems' rows and columns, in turn
  std::string city;          // HFCIUDAD, 20
  std::string income_account, vat_account, receivable_account;  // 8 each
  int64_t income_third = 0, vat_third = 0, receivable_third = 0;  // 0: the invoice's customer
};

// The first row of HFAC; a blank layout when the table has none.
InvoiceLayout invoice_layout_of(table::Table& layouts);
// Written on the first row, which is appended when the table is empty.
catalog::Outcome save_invoice_layout(table::Table& layouts, const InvoiceLayout& layout);

}  // namespace vek::documents
