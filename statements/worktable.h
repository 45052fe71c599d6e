// The work tables of a statement: the rows the engine computed, written
// into a table the report loop walks, in the order the statement prints.
//
// Every run rebuilds them; none survives from one statement to the next.
// The accounts master is read once, shared and read only, in code order
// over the statement's classes, under its file lock when no posting holds
// it (so no posting is seen half way); its rows go straight into the
// accumulation, so no copy of it (the program's MAESTRO) is written.
//
//   BALANCE   work folder   the work rows (layout below), index BALANCE
//   VEKTRAB   work folder   BALANCE copied in its order, for the statements
//                           with third parties, index VEKTRAB
//   VEKB<mm>  \VEKTORA\ARC\ the shared monthly table: whole master rows
//                           plus HMCORDEN and HMBORRAR, for the statements
//                           that print from raw rows
//
// Orders. With memorandum accounts asked (ORDE "S") every row carries its
// class-order digit ("1" classes 0, 1, 8; "2" classes 2, 3, 9; "9" the
// rest) in front of its key, so assets and debit memorandum accounts print
// before liabilities, equity and credit memorandum accounts. With the
// alphabetical order (ALFA "S") the names of the rows without third party
// get a leading blank and the key runs over the first 8 characters of the
// code and the name: each title comes before its third parties, which
// follow by name. The copy to VEKTRAB keys on the first 8 characters (and
// the class-order digit), and equal keys keep the copy's order.
//
// The work tables live in the workstation's work folder; the shared monthly
// table is common to the installation. All are taken exclusively, and every
// one a run will write is taken (or found free) before any is written, so a
// run refused by a busy table changes nothing of the session holding it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"
#include "statements/engine.h"

namespace vek::statements {

// ---- layouts of BALANCE ----------------------------------------------------------
// Every amount is N 18,2: the table is private to the run, so it takes the
// widest exact amount the engine holds rather than the N 15 that turned
// large weights into zero.
struct WorkLayout {
  int name_width = 35;  // HMCUENTA: 35 or 50
  bool n = false, d = false, b = false;  // the flags HMN, HMD, HMB
  bool movement = false;  // HMANTERI, HMDEBITO, HMCREDIT before HMSALDOS
  bool weight = true;     // HMBORRAR
  bool months = false;    // HBDEBI01..13, HBCRED01..13 (the comparative)
};
std::vector<table::FieldSpec> fields(const WorkLayout& layout);

// ---- what a statement's work table is ----------------------------------------------
enum class Copy {
  None,                   // printed from BALANCE
  ByPrefix,               // VEKTRAB on [HMCORDEN+]SUBS(HMCODIGO,1,8)
  ByPrefixAndThirdParty,  // the same + SUBS(HMCODIGO,11,10): third parties by number
};

enum class Prune {
  None,
  ZeroWeight,         // HMBORRAR = 0
  ZeroBalance,        // HMSALDOS = 0
  ZeroAccountTitles,  // HMSALDOS = 0 on account titles; zero classes and groups stay
};

struct WorkTableSpec {
  const char* routine;        // the accumulation ("BAAA")
  const char* classes;        // class digits copied into MAESTRO ("012389")
  const char* excel_classes;  // the same with the spreadsheet output; nullptr: as above
  WorkLayout layout;
  bool class_order = false;   // the statement asks for memorandum accounts (ORDE)
  bool alphabetical = false;  // the statement asks for the alphabetical order (ALFA)
  Copy copy = Copy::None;
  Prune prune = Prune::None;
  // Balance sheets with memorandum accounts drop posting rows (and, by
  // accounts, sub-account and auxiliary titles); without them, classes 8, 9.
  bool prune_postings_ordered = false;
  bool prune_subtitles_ordered = false;
  bool prune_memorandum_unordered = false;
  bool shared = false;  // raw rows onto VEKB<mm>, printed from VEKTRAB
  // Whole master rows without third party (PYG), summed over the periods
  // each report asks for.
  bool range = false;
  // The class order leaves class 0 at "9" (the program's statements on
  // the shared monthly table and the annexes).
  bool class0_apart = false;
};

struct BuildOptions {
  int mes = 0;   // 1..13
  int natu = 0;  // 0..2
  bool excel = false;
  bool orde = false;  // memorandum accounts and class order asked
  bool alfa = false;  // alphabetical order asked
};

enum class BuildStatus {
  Built,   // the printed table is open exclusively as HBAL, at its first row
  Locked,  // a table was busy (another session): nothing written
  Failed,  // an amount too wide, a damaged table: message says which row or file
};
struct BuildResult {
  BuildStatus status = BuildStatus::Built;
  std::string message;  // CP850
  long rows = 0;        // rows of the printed table
};

// Builds the statement's work tables from the accounts master (path HMAE of
// the program-wide state, opened shared) and leaves the printed table open
// as HBAL in the work areas (db()), positioned at its first row. On any
// other status every table is closed.
BuildResult build_work_table(const WorkTableSpec& spec, const BuildOptions& opt);

// The shared monthly table: the raw rows refilled and a copy in the
// entry's orders opened as HBAL (where the level menu finds its codes);
// then, per report, the order and names asked applied to a fresh copy in
// VEKTRAB, opened as `alias`. Used by the statements that print from raw
// master rows.
BuildResult fill_shared_table(const WorkTableSpec& spec, const BuildOptions& opt);
BuildResult order_shared_copy(const BuildOptions& opt, std::string_view alias);

// Key expressions of the orders (also what the existence check seeks in).
std::string balance_key(bool ordered, bool alphabetical);
std::string copy_key(Copy copy, bool ordered);

// Real paths of the work tables.
std::string balance_path();
std::string vektrab_path();
std::string pyg_path();

// Reads the current row of a table in the accounts-master layout (the
// period columns 01..`months`; the others are left as they are).
void read_master_row(const table::Table& t, MasterRow& r, int months = 13);

}  // namespace vek::statements
