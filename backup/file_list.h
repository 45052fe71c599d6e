// The files of a company-year as the backup packs them (ARCHIVO): 98 names
// in the company folder, always in this order, each the kind, the company
// code, the two-digit year (and the period 01..13 for monthly files):
//
//   yearly tables    HE HF HH HI HM HN HP HS HT HU HV HY   + ".DBF"      12
//   monthly tables   HA, HB, HC, HO, each period 01..13    + ".DBF"      52
//   monthly indexes  HC, HO, each period 01..13            + ".NTX"      26
//   yearly indexes   H1 H2 HI HM HN HS HV HY               + ".NTX"       8
//
// so company 01's year 2026 begins HE0126.DBF, HF0126.DBF ... and ends
// HV0126.NTX, HY0126.NTX. Archives are named "H" + company + "ANO" + year +
// ".ZIP" (H01ANO26.ZIP); the restore's safety archives ARCH0001.ZIP,
// ARCH0002.ZIP ... in the company folder's RESPALDO.
//
// Codes are checked before any name is built from them: a company code is
// two upper-case letters or digits, a year two digits.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vek::backup {

inline constexpr int kListSize = 98;
inline constexpr int kBackupLevel = 5;  // deflate level of the backup archives
inline constexpr int kSafetyLevel = 6;  // zlib's default, for the safety archives

bool valid_company(std::string_view code);  // [A-Z0-9]{2}
bool valid_year(std::string_view yy);       // [0-9]{2}

// The 98 names, in order. std::invalid_argument on a bad code.
std::vector<std::string> ARCHIVO(std::string_view company, std::string_view year);
// "H01ANO26.ZIP".
std::string archive_name(std::string_view company, std::string_view year);
// The accounts master's data file, "HM0126.DBF": a restore takes it away
// first and puts it in last (see restore.h).
std::string master_name(std::string_view company, std::string_view year);

// Years: two digits 90-99 are 1990-1999, 00-89 are 2000-2089.
int four_digit_year(std::string_view yy);
std::string two_digit_year(int yyyy);  // 2026 -> "26"

// The years of a company, ascending, from the third-party tables in its
// folder (a real path): only names HT + company + two digits + ".DBF", in
// any case, count.
std::vector<int> years_of(const std::string& folder, std::string_view company);

// "ARCH" + four digits + ".ZIP"; n in 1..9999.
std::string safety_name(int n);

}  // namespace vek::backup
