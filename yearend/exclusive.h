// What the maintenance routines share: their title, the company-year
// tables opened exclusively, by work-area alias (nobody else may read or
// post while they change them), and the error listing they leave for the
// operator.
//
//   yearend::title(L("CIERRE AÑO GRAVABLE"));  // row 0, the separator on row 2
//   if (!yearend::open_exclusive({"HMOV", "HMAE", "HTER"})) return;  // BLOQUEO shown
//   yearend::error_listing([](Console& c) { c.say(1, 1, "..."); });   // written, then shown
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/console.h"
#include "platform/table/table.h"

namespace vek::yearend {

// The screen cleared, `cp850` centred on row 0 and the separator on row 2.
void title(std::string_view cp850);

// Why a routine did nothing: `cp850` wrapped to `width` on rows
// first..last from column `col` in the alert colour, then acknowledged
// (MUSI).
void say_failure(const std::string& cp850, int first, int last, int col, int width);

// Opens each alias (HMOV HMAE HTER HCTO HVRF HCII HCLC ...) from the file
// the program-wide path variable names, with its indexes. A table another
// workstation holds, or a missing or damaged file, shows the lock message,
// closes every table and answers false.
[[nodiscard]] bool open_exclusive(const std::vector<std::string>& aliases);
// The same, each alias in its own mode: a routine that must hold one
// month alone and shares the year's tables with the capture screens.
[[nodiscard]] bool open_tables(const std::vector<std::pair<std::string, table::OpenMode>>& tables);

// \VEKTORA\VEKTXT\ERRORES.TXT written by `body` (its rows through the
// console's report stream), every table closed (unless a screen that goes
// on after it keeps them), then the file shown in the text viewer. The
// output destination chosen before stays as it was.
enum class Tables { Close, Keep };
void error_listing(const std::function<void(Console&)>& body, Tables tables = Tables::Close);

}  // namespace vek::yearend
