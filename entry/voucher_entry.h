// The entry of vouchers: F2 of a capture screen. A prefix, then voucher
// after voucher (number, date), and within a voucher line after line:
// account, auxiliary, third party, cost centre, the account panel that
// verifies every level and offers to create what is missing, the line's
// detail, value and side, the withholding check, a last confirmation and
// the posting.
//
// A voucher type plugs in by deriving from VoucherScreen: it fills
// `voucher` (what the type fixes) and gives its value box; the hooks let it
// ask what only it asks. The invoices screen, for instance:
//
//   class Invoices : public entry::VoucherScreen {
//    public:
//     Invoices() {
//       voucher = {"01", "F", "FRA.", "HUFACTU", L("Factura (Vta/Servic) Nº.12345"),
//                  entry::Registry::Invoices, "Factura"};
//     }
//     std::string title() const override { return L("CAPTURAR DATOS - FACTURAS (Vtas o Serv.)"); }
//     void value_box() override {     // DATOS1: OC4, VALOR, DECR, then the check
//       ...
//       withholding_check(entry::CheckScreen::Invoices);
//     }
//   };
//   void V96CAP1() { Invoices s; entry::run_capture(s); }
//
// Values of one line or one voucher start fresh for each: the withholding
// base and rate are cleared before every value box, a line's value is
// counted in its voucher's totals once, when it was posted, and a new
// voucher starts its totals at zero.
#pragma once
#include <string>

#include "entry/frame.h"
#include "entry/posting.h"

namespace vek::entry {

// The document-number registry a type checks its numbers against.
enum class Registry { None, Invoices, Receipts, Disbursements };

// What a voucher type fixes.
struct VoucherKind {
  std::string type;            // NCO, "01".."99"
  std::string class_letter;    // OC1
  std::string document_text;   // OC2, 4 characters
  std::string counter;         // the HCOU field with the type's last number
  std::string number_prompt;   // CP850, ending in the "12345" the number field covers
  Registry registry = Registry::None;
  std::string header_label;    // CP850, before the number in the voucher header
};

class VoucherScreen : public CaptureScreen {
 public:
  void add_vouchers() override;

  VoucherKind voucher;

  // The line's value box (rows 12-20, columns 15-61). On the way in OC4
  // holds the last line's detail and VALOR the month's unbalance; it sets
  // OC4, VALOR and DECR (and OREF, PFJC where a reference is asked) and
  // runs withholding_check() for its screen. Only a chosen side leaves it.
  virtual void value_box() = 0;
  // Once per F2, after the prefix.
  virtual void after_prefix() {}
  // Before each voucher's number.
  virtual void before_number() {}
  // After each voucher's date.
  virtual void after_date() {}
  // After the account panel accepted a line and before its value box:
  // true when the screen refuses the account (it has told the operator);
  // the code is asked again.
  virtual bool refuses_account() { return false; }
  // A third party typed as 0: the lookup sets TERC. By default the routine
  // registered as "CONSTERC", when there is one.
  virtual void third_party_lookup();
  // Whether the code field proposes "C" alone (the next document): by
  // default once the voucher balances; a screen whose documents are
  // one-sided proposes it after every line.
  virtual bool proposes_next_document() const;
  // Whether number 0 ends the entry of vouchers (the documents' screens);
  // by default 0 is a number like any other.
  virtual bool zero_number_ends() const { return false; }
  // Whether the voucher's number (OC3) is already registered: by default
  // under its own prefix (PFJ).
  virtual bool number_registered() const;
  // When the operator closes a voucher: "C" (`finishing` false, the next
  // voucher follows) or "F" (true, after the month's balance check).
  virtual void voucher_closed(bool /*finishing*/) {}
  // Where a confirmed line goes: by default posted with every total it
  // touches (GRABMVTO with `options`); a screen that keeps its lines
  // elsewhere stores them itself and tells the operator of a refusal.
  virtual PostOutcome store_line(const PostingOptions& options);
};

// The number followed by the prefix (OC3 + PFJ) is in the registry of its
// kind; the registry is read row by row from the first.
bool registered(Registry registry, const std::string& number_and_prefix);

}  // namespace vek::entry
