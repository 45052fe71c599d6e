// The hold of a company-year: every table of one company's fiscal year (the
// yearly tables and the thirteen period files of the monthly ones) taken at
// once, all or none, never waiting. Routines that must see or replace the
// whole year as one piece stand on it:
//
//   restore, re-index, purge, year-end close   Exclusive: nobody else may
//                                              open any table of the year
//   backup                                     Snapshot: others go on
//                                              reading, nobody writes
//
//   std::string busy;
//   auto hold = catalog::YearHold::take({"01", "26", "\\VEKTORA\\VEK01\\"},
//                                       catalog::HoldKind::Exclusive, &busy);
//   if (!hold) return BLOQUEO();           // `busy` names the table in use
//   table::Table* hm = hold->find("HM");   // nullptr when the file is missing
//
// Invariants while a hold lives:
//  1. Every table of the set that exists is open in this hold, in the set's
//     fixed order (the creation order of year_files, periods 01..13).
//  2. Exclusive: each open is exclusive, so no other open of the file
//     exists anywhere (workstation or process). Snapshot: each open is
//     shared and holds the table's file lock, which refuses every writer
//     (appends, record locks, write groups) while readers go on.
//  3. A refusal at any table releases every table taken before it: a
//     refused hold holds nothing and changed nothing.
// Opening the first table rolls back any write group that died half way in
// the folder (the engine's recovery), so what the hold sees is whole.
//
// Missing tables are not an error here: they are listed (missing()) and the
// caller decides. Index files are attached only when asked, because a
// missing or damaged index must not stop a routine that replaces it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

namespace vek::catalog {

enum class HoldKind { Exclusive, Snapshot };
enum class HoldIndexes { Leave, Attach };

struct YearSet {
  std::string company;  // two letters or digits
  std::string year;     // two digits
  std::string folder;   // the company folder, backslash form: "\VEKTORA\VEK01\"
};

class YearHold {
 public:
  // The set's tables, taken as `kind` says. nullptr when another open
  // refuses one of them: `refused` (when given) gets its base name
  // ("HO012603"). FileSetError for a bad code or folder; TableError when a
  // table cannot be read (nothing is held then either).
  [[nodiscard]] static std::unique_ptr<YearHold> take(const YearSet& set, HoldKind kind, std::string* refused = nullptr,
                                        HoldIndexes indexes = HoldIndexes::Leave);
  ~YearHold();
  YearHold(const YearHold&) = delete;
  YearHold& operator=(const YearHold&) = delete;

  const YearSet& set() const { return set_; }
  HoldKind kind() const { return kind_; }
  // The held table of a kind ("HM", "HO") and period ("03" for monthly
  // kinds); nullptr when its file is missing.
  table::Table* find(std::string_view prefix, std::string_view period = {});
  // Base names ("HY0126") of the set's tables whose files are missing.
  const std::vector<std::string>& missing() const { return missing_; }
  // Base names of the tables held, in the fixed order.
  std::vector<std::string> held() const;

  // A table opened by the caller joins the hold and is released with it (a
  // replacement file locked before it is moved into place).
  void adopt(std::unique_ptr<table::Table> t);
  // Lets every table go (the destructor does it too).
  void release();

 private:
  YearHold(YearSet set, HoldKind kind) : set_(std::move(set)), kind_(kind) {}
  struct Held {
    std::string base;
    std::unique_ptr<table::Table> table;
  };
  YearSet set_;
  HoldKind kind_;
  std::vector<Held> tables_;
  std::vector<std::unique_ptr<table::Table>> adopted_;
  std::vector<std::string> missing_;
};

}  // namespace vek::catalog
