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
//   if (!w.start()) return;                            // HPRN1, CL := 59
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
#include <vector>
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

// The query print chooser: "Imprimir", "Consulta Actual" and CONOPC in a
// shaded box (rows 9-21), the choices "Matriz", "Laser/Inyección" and
// "Excell". IMPEXC := 1, 2 or 3, VIMP := "N"; the caller restores the
// screen. "Excell" without the spreadsheet sink says so and gives 1.
void IMPRCONS();

// Destinations whose sinks other libraries provide (the report pipeline);
// off until they register, and the choosers then say "not available".
enum class Sink { Excel, PrintingKit };
void set_sink_available(Sink sink, bool available);
bool sink_available(Sink sink);

// ---- the device switch ---------------------------------------------------------
// HPRN1: output to the user's printer (IMPARC 1) or to the report file ARCH,
// replacing earlier contents; CL := 59. False when refused (a printer name
// the printers setting does not know, a report file that cannot be
// written): the message has been shown and the report's lines go nowhere.
[[nodiscard]] bool HPRN1();
// HPRN2: closes the printer or file and switches output back to the screen.
// A printer job is handed to the printer's command now; a report file
// replaces the old one whole. False when that failed (the message has been
// shown) or nothing was open.
bool HPRN2();

// Opens the table `base` (a path variable's value: no extension) shared
// with its own index under `alias`; false when refused, missing or damaged.
[[nodiscard]] bool open_with_index(std::string_view alias, const std::string& base);

void IMPRIMIR();    // printer-ready prompt, shown when the user's printer is configured
void NOIMPRIME();   // OPCION := "N" when the month's control totals differ
void FECHALETRA();  // HEHA, HEHA1 from FHEHA (dd/mm/yyyy)

// ---- printing outside the report writer --------------------------------------------
// The text-printing program: `file` (backslash form) with its width ("80",
// "120") and mode ("SEL" choose the printer, "PRE/SEL" preview first, ""
// the user's printer). A printers-setting entry named NODOSIMP replaces the
// built-in one with its own command ({archivo} {ancho} {modo}).
void NODOSIMP(std::string_view file, std::string_view width, std::string_view mode);
// Its choice window ("SEL", "PRE/SEL") also offers "Archivo PDF": the same
// pages as a PDF document \VEKTORA\VEKPDF\<file's name>.pdf, its path shown.
//
// The pages of a finished text file as a PDF document at `pdf_path` (a
// path of this machine; its folder is made): a form feed starts a page,
// lines printed over are merged and printer codes leave no mark, as
// on paper; `width` characters ("80", "132") fit across the page. False
// with `why` when it could not be read or written (nothing left behind).
[[nodiscard]] bool text_as_pdf(const std::string& real_path, std::string_view width,
                               const std::string& pdf_path, std::string* why = nullptr);
// Where "Archivo PDF" writes the document of the text file `real_path`.
std::string pdf_of_text_file(const std::string& real_path);

// A document (an invoice, a receipt, a cheque) goes to the user's own
// printer (VEKPRIN through the printers setting) as one job, whatever
// destination a report chose before: IMPARC is neither read nor changed.
// `bytes` is the whole text with its printer codes, spooled in this
// workstation's work folder. False (the message shown) when the printer is
// not configured, the spool could not be written or the command failed.
[[nodiscard]] bool print_document(std::string_view bytes, std::string_view title);

// The printer choice of the text-printing program without its preview:
// the configured printers, the user's own first, and "Cancelar". The name
// chosen; "" for "Cancelar".
std::string choose_printer();
// Sends a sample page to the user's printer as one raw job.
void PRINTDOSFORWIN();
// Creates `file` (a path of this machine), writes `text`, closes it; true
// when no file error occurred.
[[nodiscard]] bool WRITESTREAM(const std::string& file, std::string_view text);

// The printers setting: $VEKTORA_IMPRESORAS, else \VEKTORA\SYS\IMPRESORAS.TXT
// (see platform/output/README.md). Read at each use, so an edit applies at once.
std::string printers_setting_path();
output::Printers printers();
// Prints a file on the named printer; false (message shown) when the name
// is unknown or its command fails.
[[nodiscard]] bool print_file(std::string_view printer, const std::string& real_path, std::string_view title);

// A path of this machine in pieces that fit output_notice's lines, parted
// after a "/".
std::vector<std::string> path_lines(const std::string& real_path);

// A message in the standard box from row 10 (rows 10-14 for up to three
// lines of up to 57 characters, taller for more), acknowledged, then the
// screen under it put back.
void output_notice(const std::vector<std::string>& lines);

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

  [[nodiscard]] bool start();  // HPRN1; false when refused (the message has been shown)
  // Polls the cancel key (either case). When it came: cancel().
  bool cancelled();
  // The two halves of cancelled(), for a report that finishes the row in
  // hand before it stops: the key read without waiting, and the stop:
  // "▄▀▄▀▄ REPORTE CANCELADO ▄▀▄▀▄" two rows below CL at the cancel column
  // (1 unless set), the page ejected, HPRN2.
  bool cancel_key_pressed();
  void cancel();
  void set_cancel_column(int col) { cancel_col_ = col; }
  // Before each line: the heading when CL has passed the limit.
  void line();
  void heading();  // forces one now
  bool finish();   // HPRN2 (its result); nothing after a cancel
  int page() const { return page_; }  // the page the next heading prints
  void set_page(int p) { page_ = p; }
  bool was_cancelled() const { return cancelled_; }

 private:
  int limit_;
  Heading heading_;
  char cancel_key_;
  int cancel_col_ = 1;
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
