// The screens of the cash documents, cash receipts (V96DOC2) and
// disbursement vouchers (V96DOC3), on the capture frame and its voucher
// entry: after each document's date the screen asks who pays or is paid and
// how much (and, for a disbursement, cash or which bank's cheque); every
// confirmed line is posted at once, as on any capture screen; "C" and "F"
// close the document and offer to print it from its posted lines. F6
// prints a stored document again.
//
// While the screen is open every line posted stores the document's second
// date (DOC3 1); every way out sets DOC3 back to 0.
#pragma once
#include <optional>
#include <string>

#include "documents/cash_document.h"
#include "entry/voucher_entry.h"

namespace vek::documents {

class CashScreen : public entry::VoucherScreen {
 public:
  explicit CashScreen(CashKind kind);
  ~CashScreen() override;

  bool after_open() override;
  void place_browse() override;
  void bind_keys(entry::KeyTable& keys) override;
  void leaving() override;
  void after_prefix() override;
  void after_date() override;
  bool zero_number_ends() const override { return true; }
  bool number_registered() const override;  // under any prefix
  void third_party_lookup() override;
  void value_box() override;  // DATOS45R, DATOS45
  void voucher_closed(bool finishing) override;

 protected:
  // The amount and how it is paid, after the payee (PAGOS4R, PAGOS4).
  virtual void ask_payment() = 0;
  // The document `d` printed from its posted lines (IMPRIMERE, IMPRIM4);
  // false when it was not (the operator has been told why).
  virtual bool print(const CashDocument& d) = 0;

  // CLIENT4R, CLIENT4: the third party found (or created) and confirmed;
  // its name filled with "*." offered as the payee text.
  void ask_payee();
  // The duplicate (F6): Manual (prefix and number) or the counter's last
  // number under the current prefix; then printed from the books.
  void duplicate();
  // Name of the third party `code` (ten characters), blank when missing.
  static std::string third_name(const std::string& code);
  static Company company();
  // The page to the user's printer as one job, or (`file` given, the 777
  // format) written whole to `file` and handed to the text-printing
  // program at 80 columns with `mode`. False when it went nowhere (the
  // operator has been told).
  static bool send(const DocumentPage& page, std::string_view title, const char* file = nullptr,
                   std::string_view mode = {});
  // The document's lines in the month's movement; the browse's place kept.
  static std::vector<entry::JournalLine> lines_of(const CashDocument& d);

  CashKind kind_;
  CashDocument doc_;

 private:
  Amount last_value_;
  char last_side_ = 'C';
};

// The side a line is proposed on: 'D' or 'C'; nothing for an account of
// class 0, which keeps the side of the line before without asking.
std::optional<char> proposed_side(std::string_view code);

}  // namespace vek::documents

namespace vek {

void V96DOC2();  // cash receipts
void V96DOC3();  // disbursement vouchers and cheques

}  // namespace vek
