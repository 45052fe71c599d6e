// The official books: the general ledger (V96OFI1), the journal (V96OFI2),
// the inventory and balances book (V96OFI3), the numbered sheets (V96OFI4)
// and the journal summary by voucher type (V96COMP). What they share lives
// here: the account selection, the private work tables, the page written
// row by row on the report pipeline's text page, the figure that cancels
// the blank rest of a book's last page, and the destinations.
//
// The books read the posted totals (and the journal books the month's
// movement) and write only tables of this workstation's work folder, made
// afresh from the structures the installation ships in \VEKTORA\ARC\:
//
//   VEKB<mm>  the book's accounts (accounts-master layout)
//   VEKTRAB   the inventory book's rows in their final order
//   VEKBDIA   the summary's lines, codes prefixed by the voucher type
//   VEKCOMP   the summary's rows by type and chart level
//   MOV.NTX   the journal book's order of the month's lines
//
// Destinations (FORMAWIN): "Impresora" the printer, "Pantalla" the report
// file shown in the viewer, "Windows" the report file handed to the
// text-printing program with "80" and "SEL". The books have no spreadsheet
// form: "Excell" says so and the book goes to the screen.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/text/text.h"
#include "reports/report.h"

namespace vek::ledgers {

// The books' menu entries.
void V96OFI1();  // the general ledger book
void V96OFI2();  // the journal book
void V96OFI3();  // the inventory and balances book (period 13)
void V96OFI4();  // the numbered sheets of the official books
void V96COMP();  // the journal summary by voucher type
// The summary's steps: the range of types asked; VEKBDIA and VEKCOMP
// built from the month; the current line added to the current VEKCOMP row
// (nothing when the seek before found none); the selected rows printed,
// one call of REPO1RXCP a page heading or a row, REPO2RXCP the end.
void TOTCOMP();
void PROCOMP();
void CRUDECRCP();
void COMPIMP();
void REPO1RXCP();
void REPO2RXCP();

// Appends to the selected table every account row (4 digits + "*") of the
// accounts master open as HMAE whose absolute opening balance plus the
// debits and credits of periods 01 to MES is not 0.
void CUENTAS();

// Appends to `into` a copy of the current row of `from`, field by field
// (the fields both have).
void copy_row(const table::Table& from, table::Table& into);

// Creates `name` (".DBF" added) in the work folder in the structure of the
// shipped table `shipped` (backslash base, no extension) and opens it
// exclusively as `alias`. False when the shipped structure cannot be read
// (held exclusively elsewhere, missing) or the work table is in use.
[[nodiscard]] bool book_work_table(std::string_view alias, const std::string& shipped, const std::string& name);

// The opening of the general ledger and journal books: the screen cleared,
// `title` on row 0, the warning box holding `advice` (an empty line is a
// blank row), "Continuar"; on "Si" the screen again, today's date, the
// printer as destination so far and the report file `report`. False on
// "No".
[[nodiscard]] bool book_start(const std::string& title, std::span<const char* const> advice,
                              const char* report);

// VEKB<mm> of the current period made afresh in the work folder (alias
// VEKB), indexed on HMCODIGO, and the accounts master open shared (HMAE,
// selected) under its file lock while `fill` copies rows from it, so no
// posting is seen half way; then the master closed and VEKB selected and
// committed. False when a table was refused (the caller shows the lock
// message).
[[nodiscard]] bool book_from_master(const std::function<void(table::Table& master, table::Table& book)>& fill);

// VEKB<mm> of the current period made afresh in the work folder, indexed on
// HMCODIGO and filled by CUENTAS from the accounts master, read shared
// under its file lock (no posting seen half way); `more` may add rows
// while the master is still open (HMAE). VEKB<mm> is left selected (alias
// VEKB) at its first row. False when a table was refused (the caller shows
// the lock message).
[[nodiscard]] bool book_accounts(const std::function<void(table::Table& master, table::Table& book)>& more = {});

// One of the books being written: text at a row and a column through the
// text page (the device switch), the row counter CL standing on the row
// after the last one written. A row above the last one starts a new page;
// a column left of the last one on the same row prints over it.
class BookPage {
 public:
  explicit BookPage(reports::Sink& out) : out_(out) {}
  void say(int row, int col, std::string_view text);
  void amount(int row, int col, const Amount& a, std::string_view picture);
  // `text` centred in the first `width` columns of `row`.
  void centred(int row, int width, std::string_view text);
  // The figure that cancels the blank rest of the last page: on `bar_row`
  // a run of asterisks from column 0, as long as `last_output_row` + 30;
  // then, down to `last_row`, one asterisk a row, one column further right
  // each row; then 48 asterisks from the last one. Returns the column of
  // the last asterisk drawn alone (where the 48 begin).
  int cancel_rest(int bar_row, int last_row, int last_output_row);
  reports::Sink& sink() { return out_; }

 private:
  reports::Sink& out_;
};

// The destination after FORMAWIN: "Excell" is not a book's destination
// (the notice, then the screen).
void book_destination();
bool windows_destination();  // IMPARC 4
// Ends the book's output: the page ejected, the output closed; then the
// viewer ("Pantalla") or the text-printing program ("Windows"). False
// when the output failed (the message has been shown).
bool finish_book(reports::Sink& out);
// The text sink of a book named by NOMARC (its report file ARCH).
std::unique_ptr<reports::Sink> book_sink();

}  // namespace vek::ledgers
