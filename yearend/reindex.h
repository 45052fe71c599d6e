// The structure upgrade and re-index of a company-year (V96FUN0): the
// accounts master, the third parties and the signed-in period's bank items
// rebuilt to their current layouts (catalog/layouts.h; a field new to the
// layout starts empty), rows with invalid codes removed, every table the
// routine covers packed and every index file built anew with its key.
//
//   table          rows removed besides the deleted ones    index files
//   HM             code beginning "*-" or a blank           HM  HMCODIGO
//   HT             HTCODIGO ten blanks                      H1 HTCODIGO, H2 HTNOMBRE
//   HS HV HN HI    -                                        as catalog/fileset.h lists, but
//                                                           HI: SUBS(HOCOMPR,1,2)+HOCODIGO+HOC31+HOC3
//   HY             - (made from \VEKTORA\SYS\VEKPRES.ARC when missing)
//   HO 01..13      - ; each line's HOREGI its new number    HO  HOCOMPR+HOC31+HOC3
//   HC 01..13      -                                        HC  HCCODIGO
//   HB HA (period) -                                        none
//
// All of it is one swap set under the company-year hold: the year is
// replaced whole or not at all, and a value that does not fit its new field
// refuses the run (naming table, row and field) with nothing changed. The
// safety copies COPIAMAE, COPIATER and COPIABAN (the A items, then the B
// items over them) go to the workstation's work folder first.
//
//   yearend::Reindex r{{s.CODEMP, s.ANO, s.DIRARCEMP}, s.MES};
//   r.progress = [](ReindexStep k, int month) { ... };
//   ReindexOutcome out = yearend::reindex_year(r);
//   if (out.status == ReindexStatus::LockRefused) BLOQUEO();
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/year_hold.h"

namespace vek::yearend {

enum class ReindexStep { Accounts, ThirdParties, Centres, ControlTotals, Documents, OpeningItems, Budget, Movement,
                         VoucherTypes, BankItems };

struct Reindex {
  catalog::YearSet set;
  std::string period;  // the signed-in period: its bank items
  std::function<void(ReindexStep, int month)> progress;  // month 1..13 for the monthly steps, else 0
};

enum class ReindexStatus { Done, LockRefused, Failed };

struct ReindexOutcome {
  ReindexStatus status = ReindexStatus::Done;
  std::string message;  // CP850, when Failed: the cause
  std::string busy;     // LockRefused: the table held elsewhere
  std::vector<std::pair<std::string, long>> removed;  // table base name, rows removed (only where some were)
  std::vector<std::string> missing;                   // base names of tables skipped
  explicit operator bool() const { return status == ReindexStatus::Done; }
};

ReindexOutcome reindex_year(const Reindex& r);

// The opening items' key after the re-index (voucher type, code, prefix,
// number); the frame seeks them by voucher type only, which both keys begin with.
inline constexpr const char* kOpeningItemsKey = "SUBS(HOCOMPR,1,2)+HOCODIGO+HOC31+HOC3";

}  // namespace vek::yearend
