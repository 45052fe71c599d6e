// The work tables of the cost-centre reports and ledgers, all in this
// workstation's work folder, so two workstations never exclude each other
// and no statement's index (VEKB<mm>) is ever written over:
//
//   VEKBCO   the cost-centre rows a report prints, index VEKBCO on HSCODIGO
//   VEKTRAB  VEKBCO in the third-party members' order, index VEKTRAB on the
//            first 12 characters of HSCODIGO (equal keys keep the copy's
//            order: with the alphabetical order, a title before its third
//            parties by name)
//
// VEKBCO is made from the structure shipped in \VEKTORA\ARC\ when the work
// folder has none (and from the cost-centre layout when that is missing
// too). The cost-centre totals are read shared and only read.
//
//   auto rows = costbudget::centre_rows(costbudget::Shapes::Levels, 3);
//   if (!rows.table) return BLOQUEO();   // in use in another session here
#pragma once
#include <memory>
#include <string>

#include "platform/table/table.h"

namespace vek::costbudget {

enum class Shapes {
  Levels,                 // centre group, centre, class, group, account
  LevelsAndSubAccounts,   // ... and the sub-account titles
  All,                    // every row
};
bool takes(Shapes shapes, const std::string& code);

struct WorkRows {
  std::unique_ptr<table::Table> table;  // open exclusively, at its first row
  std::string message;                  // CP850, why not (empty: in use)
};

// VEKBCO refilled with the rows of the cost-centre totals (HCTO) of the
// shapes asked that have activity through `period`, indexed on HSCODIGO.
WorkRows centre_rows(Shapes shapes, int period);

// VEKTRAB from `rows` (VEKBCO) for the third-party members: with
// `alphabetical`, titles get a blank before their name and the copy runs
// in the order of HSCORDEN, the first 12 characters and the name.
std::unique_ptr<table::Table> third_party_order(table::Table& rows, bool alphabetical);

std::string centre_rows_path();  // VEKBCO.DBF in the work folder

}  // namespace vek::costbudget
