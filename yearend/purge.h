// The purge of deleted records (V96FUN7): rows marked deleted anywhere in
// the tables below are removed physically, idle third-party rows of the
// accounts master and of the cost centres go with them, the signed-in
// period's movement is renumbered (HOREGI := record number), and every
// index file of each table is built anew with the key it holds.
//
//   set                        tables (all exclusive, all taken first)
//   the company-year's folder  HM (idle rows), HS (idle rows), HT, HI, and of
//                              the signed-in period HO, HB, HA, HC
//   \VEKTORA\SYS\              VEKUSUA (rewritten to the users' layout, as
//                              the users' catalogue rewrites it), HMPUC01..04
//
// An idle row has a third party (positions 11-20 of HMCODIGO, 13-22 of
// HSCODIGO not blank) and HMSALDOS and each of the 26 month columns zero:
// an opening balance of -100 with a debit of 100 is not idle, though its
// balance is nought. A level row is never idle.
//
// The company-year is held whole (catalog/year_hold.h) and the system
// tables opened exclusively before anything is written: the first refusal
// changes nothing. The company's tables are then swapped in as one, and
// after them the system tables as another: nothing in one refers to the
// other, so a kill between them leaves two consistent halves.
//
//   yearend::Purge p{{s.CODEMP, s.ANO, s.DIRARCEMP}, s.MES, progress};
//   PurgeOutcome out = yearend::purge(p);
//   if (out.status == PurgeStatus::LockRefused) BLOQUEO();
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/year_hold.h"
#include "platform/table/table.h"

namespace vek::yearend {

enum class PurgeStep { Accounts, ThirdParties, Templates, OpeningItems, Movement, BankItems, Users };

struct Purge {
  catalog::YearSet set;
  std::string period;  // the signed-in period
  std::function<void(PurgeStep)> progress;
};

enum class PurgeStatus { Done, LockRefused, Failed };

struct PurgeOutcome {
  PurgeStatus status = PurgeStatus::Done;
  std::string message;  // CP850, when Failed
  std::string busy;     // LockRefused: the table held elsewhere
  std::vector<std::pair<std::string, long>> removed;  // table, rows removed (where some were)
  explicit operator bool() const { return status == PurgeStatus::Done; }
};

PurgeOutcome purge(const Purge& p);

// Whether a row of the accounts master (or, with `centres`, of the cost
// centres) is idle.
bool idle_row(const table::Table& row, bool centres);

}  // namespace vek::yearend
