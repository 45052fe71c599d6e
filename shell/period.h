// The period of the books: the period dialog (PERIODO), the names of the
// company-year files and shared work tables that follow from company and
// period (DIREC), the check that they all exist (ARCHIV), and the
// period-open check of the entry screens (ENTRAR).
//
// A fiscal year has thirteen periods: the months "01".."12" and "13", the
// December closing. The year is typed with two digits; 90-99 are 1990-1999,
// 00-89 are 2000-2089:
//
//   set_period("13", 99);   // ANO "99", VEKA "19", ANOA "98", ANOB "00",
//                           // OFECHA empty (month 13 is no date)
//   DIREC();                // HMAE "\VEKTORA\VEK01\HM0199", HMOV "...HO019913"
#pragma once
#include <string>
#include <string_view>

namespace vek {

// The period dialog: month from a light bar, two-digit year; then DIREC().
void PERIODO();
// Sets MES and MESNOM from a period "01".."13" (std::invalid_argument
// otherwise) and then the year: the period variables PERIODO sets after its
// dialog (ANO, AANO, the century in VEKA, PERIO, ANOA, ANOB, OFECHA,
// DEBITOS, CREDITO), without the screen.
void set_period(std::string_view mes, int aano);
// The century ("19" or "20") of a two-digit year, and the year's text.
std::string century_of(int aano);
std::string year_text(int aano);  // 5 -> "05"

// Every company-year file name and shared work table name; VEKA gets the
// year appended, VEKM := MES; then ARCHIV().
void DIREC();
// Only the names, as DIREC builds them (no screen, no check).
void build_file_names();
// DIREC without its screen and check: the names, VEKA completed with the
// year, VEKM := MES. For whoever sets the period with set_period (a report
// that walks periods and puts the chosen one back).
void names_for_period();
// The company change's period step: PERIODO's dialog and DIREC's names;
// a missing file is named (missing_file_notice) and answered false
// instead of ending the program.
bool period_for_change();
// The first file of ARCHIV's check that does not exist (name + ".DBF"),
// "" when all do; a code or folder that cannot be part of a path counts
// as the accounts master missing.
std::string first_missing_file();
// Existence check of the files every routine relies on; the first missing
// one ends the program naming it. Then the period on row 1.
void ARCHIV();
// One file of that check: `name` without extension, ".DBF" added.
void ARCHIVOS(const std::string& name);

// Period-open check before entry: OPCION "S" open, "N" refused (with LIBROS
// or CIERRE shown). Leaves the flags table open under the alias HCII.
void ENTRAR();
// Whether the current period takes entries, as ENTRAR would answer, with
// nothing shown and no table left open; false when the flags cannot be read.
bool period_takes_entries();
void LIBROS();  // "El periodo de ... no tiene autorización"
void CIERRE();  // the closed-year notice

}  // namespace vek
