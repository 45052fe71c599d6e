// The capture screens by voucher type: sales invoices (01), cash receipts
// (02), bank deposits (03), disbursements (04), bank notes (05), payables
// (06) and various vouchers (08 to 99), each a menu routine V96CAPn on the
// capture frame and the voucher entry of entry/voucher_entry.h.
//
// What tells them apart is small and kept here as data: the voucher each
// fixes, the value box that asks a line's detail, value and side (DATOSn),
// the side it proposes for an account, the accounts it refuses and the
// withholding checks it runs. For instance a deposit line on 111005
// proposes the debit, one on 2408 is refused before its value box:
//
//   entry::debit_first(entry::Kind::BankDeposits, "111005*-   800123456")  // true
//   entry::refusal_lines(entry::Kind::BankDeposits, "240805*-  ...")       // the notice
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/voucher_entry.h"
#include "entry/withholding.h"

namespace vek::entry {

enum class Kind { Invoices, CashReceipts, BankDeposits, Disbursements, BankNotes, Payables, Various };

// Whether the value box highlights the debit first for a line of `code`;
// `credit_note` tells the two kinds of bank note apart.
bool debit_first(Kind kind, std::string_view code, bool credit_note = false);
// The notice of a screen that refuses the account of `code`; empty when
// the screen takes it.
std::vector<std::string> refusal_lines(Kind kind, std::string_view code);

// The value box of one line (rows 12-20, columns 15-61): the document
// label and number on row 13, then the date or a reference and its prefix.
struct ValueBox {
  std::string label;          // CP850, at column 17
  int number_col = 0;         // OC3
  int then_col = 0;           // "Fecha:" or the reference's label
  std::string reference;      // the reference's label; empty: the date is shown
  int prefix_col = 0;         // "Prefijo"
};

// A capture screen of one voucher type.
class TypeScreen : public VoucherScreen {
 public:
  TypeScreen(Kind kind, std::string title, VoucherKind voucher, ValueBox box, CheckScreen checks);
  std::string title() const override { return title_; }
  void place_browse() override;
  bool refuses_account() override;
  void value_box() override;  // DATOSn
  // F3 runs the corrections (MODIFICA) and a third party of 0 the lookup
  // (CONSTERC) directly: a screen brings both with it wherever it is linked.
  void bind_keys(KeyTable& keys) override;
  void third_party_lookup() override;

 protected:
  // Between the reference and the rest of the value box (the cash
  // receipt's cross with the open invoices).
  virtual void after_reference() {}
  // The kind of bank note in force (bank notes only).
  virtual bool credit_note() const { return false; }
  void set_title(std::string title);

  Kind kind_;
  std::string title_;
  ValueBox box_;
  CheckScreen checks_;
};

// Draws the screen's title centred on row 0.
void draw_title(const std::string& title);

// The menu routine of a screen: a fresh screen on the capture frame.
template <class Screen>
void run_screen() {
  Screen screen;
  run_capture(screen);
}

}  // namespace vek::entry

namespace vek {

void V96CAP1();  // sales and service invoices
void V96CAP2();  // cash receipts
void V96CAP3();  // bank deposits
void V96CAP4();  // disbursements
void V96CAP5();  // bank notes
void V96CAP6();  // payables
void V96CAP9();  // various vouchers

}  // namespace vek
