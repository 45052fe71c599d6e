// A company of the books: one row of the company table VEKEMPR (code, key,
// name, NIT, address, settings) and a folder \VEKTORA\VEKcc\ holding one
// set of tables per fiscal year (catalog/fileset.h).
//
// The sign-in opens a company by its key alone, so no two companies may
// share a key. Keys are kept only as salted hashes (shell/secret.h): a key
// cannot be looked up, only checked against each stored hash in turn, and
// it is never shown, printed or logged. A key is six characters the
// sign-in can type (codes 32 to 121); a shorter one is padded with blanks,
// as the sign-in's six keystrokes would type it.
//
//   catalog::NewCompany n;
//   n.code = "07";  n.year = "26";  n.key = typed;
//   n.data.name = "FERRETERIA EL PUNTO LTDA";
//   if (auto r = catalog::create_company(companies, n); !r)
//     tell(r.message);           // nothing was created: no row, no folder, no file
//
// The company table is the caller's, open shared with its index on the
// code (a screen's work area EMPR). Each change is checked whole first and
// then written at once under the table's lock: the file lock to append,
// the row's lock to change it. A refused lock writes nothing and answers
// LockRefused; the caller shows the lock message.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/table.h"

namespace vek::catalog {

// What the creation and edit forms gather (the notes only from the edit).
struct CompanyData {
  std::string nit, name, phones, fax, address, manager, domicile;
  std::array<std::string, 4> notes;
};

struct NewCompany {
  std::string code;  // two of A-Z 0-9
  std::string year;  // two digits: the first fiscal year's file set
  std::string key;   // clear; wiped by the caller after the call
  CompanyData data;
  Date created;      // VEKEFECH: the program's date of the day
};

enum class CompanyStatus {
  Done,
  Refused,      // the request cannot be carried out as given (message says why)
  LockRefused,  // another workstation holds the table or row: nothing written
  Failed,       // a file could not be written: nothing left half made
};

struct CompanyOutcome {
  CompanyStatus status = CompanyStatus::Done;
  std::string message;  // CP850, for the operator, when not Done
  explicit operator bool() const { return status == CompanyStatus::Done; }
};

// ---- codes and keys ------------------------------------------------------------
bool valid_company_code(std::string_view code);  // exactly two of A-Z 0-9
bool valid_year(std::string_view year);          // exactly two digits
// A key as the sign-in types it: padded with blanks to six characters;
// false (and `key` untouched) when it is empty, longer than six or holds a
// character the sign-in does not take.
bool key_as_typed(std::string& key);
// Whether any company's stored key is `key` (already as typed), looking at
// rows from record `from` on; the row `except` (a record number) is skipped.
bool key_in_use(table::Table& companies, std::string_view key, uint32_t from = 1, uint32_t except = 0);

// ---- rows ------------------------------------------------------------------------
// Positions the table on the company's row (exact code); false when none.
bool find_company(table::Table& companies, std::string_view code);
CompanyData company_data(const table::Table& companies);  // of the current row

// The chart label of the browse: "PUC " 0/1, "PGCP" 2, "PSC" 3, "PSS" 4.
std::string chart_label(int chart_type);

// ---- changes ------------------------------------------------------------------------
// A new company: its row, its folder and its first year's file set (the
// templates' structure and rows). Refused when the code or year is bad,
// the code exists ("Ya existe " and that company's name), the key is taken
// or cannot be typed, the name is blank or begins with a blank, or the
// folder already holds files. The folder and the set are made under the
// company table's file lock, before the row is appended: a refused lock
// makes nothing, and a failure removes what was made.
CompanyOutcome create_company(table::Table& companies, const NewCompany& n);

// A new key for a company. Unless `level_one` (the signed-in user has level
// 1), the current key must be given and right.
CompanyOutcome change_company_key(table::Table& companies, std::string_view code,
                                  std::string_view current_key, std::string_view new_key, bool level_one);

// The company's data of the edit form; the code and key are not touched.
CompanyOutcome update_company(table::Table& companies, std::string_view code, const CompanyData& data);

// Settings of the active company (VEKCAMP1 to VEKCAMP4).
enum class Setting {
  Chart,               // 1 commercial, 2 public sector, 3 cooperative, 4 health
  DisbursementFormat,  // 1 standard, 2 preprinted form, 3..999 the company's own
  ReceiptFormat,       // the same
  Nature,              // 1 standard signs, 2 signs of classes 2, 3 and 4 changed
};
int setting_of(const table::Table& companies, Setting s);  // of the current row
// Stores a setting. A value outside its range is refused (a format of
// the company's own is 3 or more; 0 is never stored as a silent
// "standard"). The chart is changed only when `master` (the company's
// current accounts master) has no movement or balance at all.
CompanyOutcome set_setting(table::Table& companies, std::string_view code, Setting s, int value,
                           table::Table* master = nullptr);
// Whether any row of the accounts master has an opening balance, a debit
// or a credit in any period 01-13 (|opening| + debits + credits of every
// row, title and posting rows alike).
bool has_movement(table::Table& master);

// Copies the level rows of `master` (the active company's accounts master,
// positions 11-20 blank), in code order, into the accounts master of the
// company `target` for `year`, in the folder every company receives. Only
// into an existing, empty table (no row at all, deleted ones included);
// never into the active company itself. Balances are not copied. A
// message of several lines (the missing file's) has them split by '\n'.
CompanyOutcome copy_chart(table::Table& master, table::Table& companies, std::string_view active,
                          std::string_view target, std::string_view year);

}  // namespace vek::catalog
