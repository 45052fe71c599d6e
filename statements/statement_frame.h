// The frame every statement runs in: the entry dialog, the work table, the
// level menu and the report loop, driven by the statement's module row
// (statements/modules.h).
//
//   Entry dialog   title, "Continuar", the sign convention and the month's
//                  balance checked, the printer-ready prompt, the output
//                  chooser with the title and date, the option prompts
//   Work table     built from the accounts master (statements/worktable.h)
//   Level menu     "A. Clase" .. "S. Salir": a level and its code, checked
//                  by class and found in the work table, its parent titles
//                  shown, "Continuar"; or "Total", the whole statement.
//                  Several levels print from one build; "S. Salir" leaves.
//   Report loop    the work table filtered to the level, row by row, with
//                  the page heading, the cancel key I, the class sums and
//                  the totals of the whole statement
//
// Every entry starts from the defaults of the option answers (CERO, ALFA,
// ORDE, MEDIOS, V_COMPARA, NDEVICE): nothing an earlier report left is
// read; the sums start at zero in every report.
#pragma once
#include <string>

#include "statements/modules.h"

namespace vek::statements {

// Runs a statement from its menu item until "S. Salir"; every table is
// closed on return.
void run_statement(const Module& m);

// The spreadsheet's comparative was asked and the statement has one.
bool comparative_asked(const Module& m);

// The level a report covers: 1..5 a class .. auxiliary code, 6 the whole
// statement.
struct Choice {
  int level = 6;
  std::string code;  // the typed code, full width of its level
  bool total() const { return level == 6; }
};

// The text of the level in the page heading: "Clase  1", "Total  ".
std::string level_text(const Choice& c);

// Prints the work table open as HBAL for the choice, to the output chosen
// (for the screen, the viewer follows unless `viewer` is off). Returns
// false when the report was cancelled with I.
bool run_report(const Module& m, const Choice& c, bool viewer = true);

// A statement without its dialog: the answers given, the choice printed
// to the statement's report file, no viewer. What the benchmarks time and
// the tests compare byte for byte. False (and why) when it was refused.
struct Answers {
  bool memorandum = false, zero = false, alphabetical = false;
  int third_party_data = 1;  // MEDIOS
};
bool produce(const Module& m, const Choice& c, const Answers& a, std::string* why = nullptr);

// DIGITO: the NIT check digit of the third party in positions 11-20 of a
// code (FIN as a number, FINA as text).
char DIGITO(std::string_view code);
// EXOGENA: "Datos Información Exógena" No / Si -> MEDIOS 1 or 2.
void EXOGENA();
// The range of the statements over periods: first and last period, their
// names, the previous balance asked (SDOSN 2) or not (1).
struct Range {
  int PYGMI = 0, PYGMF = 0;
  std::string PYGMIN, PYGMFN;
  int SDOSN = 1;
};
Range& range();
// BGMES (PYGMES the same): the range of periods, first and last from 1
// to 12 (never the closing period 13), both starting at the current
// period (12 in period 13) -> PYGMI, PYGMF and their names; then "Saldo
// Anterior" No / Si -> SDOSN 1 or 2.
void BGMES();
void PYGMES();

}  // namespace vek::statements
