// Report output: the output choosers, the device switch to the user's
// printer or to the report file, the printer control strings, the
// printer-ready prompt, the unbalanced-month refusal, the movement listing,
// the date in words and the text-printing program.
//
// Reports are text positioned by row and column (con().say with the device
// switched): a row above the current one starts a new page, a column left
// of the current one on the same row prints over the line, and every
// column lands one to the right (the margin the menu loop sets). A report,
// in order:
//
//   NOIMPRIME();  if (st().OPCION == "N") return;     // the month must balance
//   st().NOMARC = "BALPRU";  st().DETA = title;  st().FECHA = con().today();
//   FORMAIA();                                         // IMPARC, ARCH, L15...
//   if (st().IMPARC == 1) IMPRIMIR();
//   ReportWriter w(58, heading);
//   w.start();                                         // HPRN1, CL := 59
//   for (each line) {
//     if (w.cancelled()) return;                       // the key I
//     w.line();                                        // heading when the page is full
//     con().say(st().CL, 0, text);  ++st().CL;
//   }
//   w.finish();                                        // HPRN2
//   if (st().IMPARC == 2) PE(st().CFILE);
//
// The destination chosen last (IMPARC) stays in force for the whole run:
// a routine that sets it for its own listing puts it back (ImparcGuard).
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/output/output.h"

namespace vek {

// ---- choosers ---------------------------------------------------------------
// Before: NOMARC (not for FORMAPS32), DETA (its length is the field's
// width), FECHA. After: IMPARC (NDEVICE for FORMAPS32), DETA trimmed, DETA1,
// HEHA, HEHA1, ARCH, CFILE, the printer strings; NOMEMP trimmed.
// A destination this system cannot produce yet is offered all the same;
// choosing it says so and the report goes to the screen.
void FORMAIA();    // Impresora, Pantalla
void FORMAPDF();   // Impresora, Pantalla, Formato Grafico (the text-printing program)
void FORMAEXE();   // Impresora, Pantalla, Excell
void FORMAWIN();   // Impresora, Pantalla, Excell, Windows (the text-printing program)
void FORMAPS32();  // the printing kit: Impresora, Previzualizar, Archivo PDF, Excell

// Destinations that later modules provide; off until they register.
enum class Sink { Excel, PrintingKit };
void set_sink_available(Sink sink, bool available);
bool sink_available(Sink sink);

// ---- the device switch ---------------------------------------------------------
// HPRN1: output to the user's printer (IMPARC 1) or to the report file ARCH,
// replacing earlier contents; CL := 59. False when refused (a printer name
// the printers setting does not know, a report file that cannot be
// written): the message has been shown and the report's lines go nowhere.
bool HPRN1();
// HPRN2: closes the printer or file and switches output back to the screen.
// A printer job is handed to the printer's command now; a report file
// replaces the old one whole.
void HPRN2();

void IMPRIMIR();    // printer-ready prompt, shown when the user's printer is configured
void NOIMPRIME();   // OPCION := "N" when the month's control totals differ
void FECHALETRA();  // HEHA, HEHA1 from FHEHA (dd/mm/yyyy)

// The movement listing of the current table, from its first record in its
// order and filter, to "\VEKTORA\VEKTXT\CONS03.TXT", then the text-printing
// program. DETA1 and DETA2 come from the calling query's CONOPC and CONOPC1.
// From a menu row (no table selected) it lists the current period's movement.
void CONSIMPRE();

// ---- printing outside the report writer --------------------------------------------
// The text-printing program: `file` (backslash form) with its width ("80",
// "120") and mode ("SEL" choose the printer, "PRE/SEL" preview first, ""
// the user's printer). A printers-setting entry named NODOSIMP replaces the
// built-in one with its own command ({archivo} {ancho} {modo}).
void NODOSIMP(std::string_view file, std::string_view width, std::string_view mode);
// Sends a sample page to the user's printer as one raw job.
void PRINTDOSFORWIN();
// Creates `file` (a path of this machine), writes `text`, closes it; true
// when no file error occurred.
bool WRITESTREAM(const std::string& file, std::string_view text);

// The printers setting: $VEKTORA_IMPRESORAS, else \VEKTORA\SYS\IMPRESORAS.TXT
// (see platform/output/README.md). Read at each use, so an edit applies at once.
std::string printers_setting_path();
output::Printers printers();
// Prints a file on the named printer; false (message shown) when the name
// is unknown or its command fails.
bool print_file(std::string_view printer, const std::string& real_path, std::string_view title);

// ---- the report writer ---------------------------------------------------------------
// One report being written: the page's line counter (CL), the page number,
// the heading and the cancel key, over the device HPRN1 opened.
class ReportWriter {
 public:
  using Heading = std::function<void(ReportWriter&)>;
  // `limit`: a line is written at CL while CL <= limit (58 in most reports);
  // `heading` writes the page's heading rows and sets CL to the first line.
  ReportWriter(int limit, Heading heading, char cancel_key = 'I');
  ~ReportWriter();  // finishes a report left open
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  bool start();  // HPRN1
  // Polls the cancel key (either case). When it came: "▄▀▄▀▄ REPORTE
  // CANCELADO ▄▀▄▀▄" two rows below CL at column 1, the page ejected, HPRN2.
  bool cancelled();
  // Before each line: the heading when CL has passed the limit.
  void line();
  void heading();  // forces one now
  void finish();   // HPRN2; nothing after a cancel
  int page() const { return page_; }  // the page the next heading prints
  void set_page(int p) { page_ = p; }
  bool was_cancelled() const { return cancelled_; }

 private:
  int limit_;
  Heading heading_;
  char cancel_key_;
  int page_ = 1;
  bool open_ = false, cancelled_ = false;
};

// Keeps IMPARC for a routine that sets it for its own listing.
class ImparcGuard {
 public:
  ImparcGuard();
  ~ImparcGuard();
  ImparcGuard(const ImparcGuard&) = delete;
  ImparcGuard& operator=(const ImparcGuard&) = delete;

 private:
  int saved_;
};

}  // namespace vek
