/*
 * Prints a bank reconciliation as a summary page followed by three sections of items still to
 * reconcile, on paper or into a text file. print_report chooses the destination and starts a
 * ReportWriter, whose heading callback draws the summary the first time and the detail's heading
 * afterwards. The current row is shared state, st().CL: the say helpers write at it without moving
 * it, so the drawing routines set or advance it themselves. Figures arrive computed in Summary
 * while rows are read from the Reconciliation, so both must come from the same build.
 */
#include "documents/bank_report.h"

#include <string>

#include "platform/console/console.h"
#include "platform/output/output.h"
#include "shell/calendar.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::documents::bank {
namespace {

const char* const kPicture = "9,999,999,999.99";

struct Form {
  bool file;  // the text file of the 777 format, else paper
  std::string title_period, account;
};

// The size is cast to int before the subtraction so that a text wider than the page gives a
// negative column, turned into 0. A 21-character title starts at (69 - 21) / 2 = 24.
int centred(const std::string& text, int width) {
  const int col = (width - static_cast<int>(text.size())) / 2;
  return col < 0 ? 0 : col;
}

void say(int col, const std::string& text) { con().say(st().CL, col, text); }
void say(int col, const Amount& v, std::string_view picture) { con().say(st().CL, col, v, picture); }

std::string strong(const Form& f, const std::string& text) {
  return f.file ? text : std::string(output::kDoubleOn) + text + std::string(output::kDoubleOff);
}

// The label of a summary row: the file form keeps its dots, paper only the words.
std::string label(const Form& f, const std::string& dotted) {
  if (f.file) return dotted;
  // Cuts dots at the two ends only, so "......SALDO ANTERIOR......" becomes "SALDO ANTERIOR". A
  // label made of dots alone gives an empty text.
  const size_t a = dotted.find_first_not_of('.');
  const size_t b = dotted.find_last_not_of('.');
  return a == std::string::npos ? "" : dotted.substr(a, b - a + 1);
}

void titles(const Form& f, int width, bool numbered, int page) {
  State& s = st();
  s.CL = 1;
  const std::string company = trim(s.NOMEMP);
  say(numbered ? 0 : centred(company, width), (f.file ? "" : std::string(output::kCondensed)) + company);
  if (numbered) say(width - 12, L("Página ") + str_int(page, 3));
  s.CL = 2;
  say(centred("CONCILIACION BANCARIA", width), "CONCILIACION BANCARIA");
  s.CL = 3;
  say(centred(f.title_period, width), f.title_period);
  s.CL = 4;
  say(centred(f.account, width), f.account);
}

void summary_page(const Form& f, const Summary& t) {
  State& s = st();
  titles(f, 69, false, 1);
  s.CL = 6;
  say(29, "CONTABILIDAD");
  say(49, "EXTRACTO");
  say(65, "CONCILIACION");
  s.CL = 8;
  struct Line {
    const char* label;
    bool values;
    Amount book, bank, recon;
    bool recon_shown;
  };
  // The third column is book minus statement, except in the last row, where reconciled() takes the
  // deposits' differences away from the others: 100 open in cheques and 30 in deposits give 70.
  // The opening row shows no third figure.
  const Line lines[] = {
      {"......SALDO ANTERIOR......", true, t.SDOANT, t.statement_opening(), {}, false},
      {"Cheques Pdtes de Cobro....", true, t.CHMA, t.CHAE, t.CHMA - t.CHAE, true},
      {"Consignaciones Pendientes.", true, t.COMA, t.COMAM, t.COMA - t.COMAM, true},
      {"....MOVIMIENTO DEL MES....", false, {}, {}, {}, false},
      {"Cheques...................", true, t.CHEM, t.CHEE, t.CHEM - t.CHEE, true},
      {"Consignaciones............", true, t.CONS, t.CONE, t.CONS - t.CONE, true},
      {"Notas Debito..............", true, t.NODE, t.NODX, t.NODE - t.NODX, true},
      {"Notas Crédito.............", true, t.NOCR, t.NOCE, t.NOCR - t.NOCE, true},
      {"....NUEVO SALDO DEL MES...", true, t.book_balance(), t.statement_balance(), t.reconciled(), true},
  };
  for (const Line& l : lines) {
    const std::string text = label(f, L(l.label));
    say(0, l.values ? text : strong(f, text));
    if (l.values) {
      say(27, l.book, kPicture);
      say(45, l.bank, kPicture);
      if (l.recon_shown) say(63, l.recon, kPicture);
    }
    ++s.CL;
  }
  ++s.CL;
  say(0, strong(f, label(f, "...RESUMEN CONCILIACION...")));
  ++s.CL;
  const std::pair<const char*, Amount> resumen[] = {{"    Contabilidad (Libro)......", t.book_balance()},
                                                    {"(-) Cheques Pdtes de Cobro....", t.outstanding_cheques()},
                                                    {"(+) Consignaciones Pdtes......", t.outstanding_deposits()},
                                                    {"(=) Saldo final Extracto...", t.statement_balance()}};
  for (const auto& [text, v] : resumen) {
    say(0, text);
    say(31, v, kPicture);
    ++s.CL;
  }
}

// Leaves CL at 9, the row where the detail goes on after a page change. The columns named here are
// the ones detail_row and section write to, so they have to move together.
void detail_heading(const Form& f, ReportWriter& w) {
  State& s = st();
  titles(f, 140, true, w.page());
  s.CL = 6;
  say(0, "CHEQ");
  say(5, "DTCO2");
  say(11, "      PORTADOR / DETALLE      ");
  say(42, "<-----------C O N T A B I L I D A D----------->");
  say(90, "<------------E X T R A C T O----------->");
  s.CL = 7;
  say(42, "     DEBITOS      ");
  say(60, "    CREDITOS      ");
  say(79, "REG.");
  say(84, "MM AA");
  say(90, "     DEBITOS      ");
  say(108, "    CREDITOS      ");
  say(126, "REG.");
  s.CL = 9;
}

void detail_row(const Row& r, bool note) {
  const std::string pic = st().DIGM;
  // With the letter in front, the other fields shift two columns and the detail is cut to 28
  // instead of 30, so both forms end at column 40, before the debit at 42.
  if (note) {
    say(0, r.letter);
    say(2, r.cheque);
    say(7, r.number);
    say(13, r.detail.substr(0, 28));
  } else {
    say(0, r.cheque);
    say(5, r.number);
    say(11, r.detail.substr(0, 30));
  }
  say(42, r.debit, pic);
  say(60, r.credit, pic);
  say(79, str_int(r.book_record, 4));
  say(84, r.period.substr(0, 2) + "/" + r.period.substr(2, 2));
  // section passes only listed rows, so a statement amount here differs from the book's and marks
  // an error: book 300 with 280 from the statement prints both and "Error", while 300 with nothing
  // leaves the right half blank.
  if (!(r.bank_debit.is_zero() && r.bank_credit.is_zero())) {
    say(90, r.bank_debit, pic);
    say(108, r.bank_credit, pic);
    say(126, str_int(r.bank_record, 4));
    say(131, "Error");
  }
}

void section(const Form& f, ReportWriter& w, const std::vector<Row>& rows, const std::string& head,
             const std::string& letters) {
  State& s = st();
  const bool note = letters.size() > 1;
  w.line();
  say(42, strong(f, head));
  s.CL += 2;
  Amount debits = Amount::of(0, 2), credits = Amount::of(0, 2);
  for (const Row& r : rows) {
    if (letters.find(r.letter) == std::string::npos || !r.listed()) continue;
    w.line();
    detail_row(r, note);
    debits += r.debit;
    credits += r.credit;
    ++s.CL;
  }
  w.line();
  say(42, std::string(36, '_'));
  ++s.CL;
  say(42, debits, s.DIGM);
  say(60, credits, s.DIGM);
  s.CL += 2;
}

}  // namespace

void print_report(const Reconciliation& r, const Summary& t) {
  State& s = st();
  ImparcGuard keep;
  const std::string arch = s.ARCH, cfile = s.CFILE;
  Form f;
  f.file = trim(s.FORDOC) == "777";
  const int m = period_number(s.MES);
  const std::string year = trim(s.VEKA).size() == 4 ? trim(s.VEKA) : "20" + s.ANO;
  f.title_period = upper(month_name(m > 12 ? 12 : m)) + " DEL " + year;
  f.account = "CUENTA: " + trim(r.code()) + "<--->BANCO: " + trim(s.BCONOM);
  s.DETA = "CONCILIACION BANCARIA";
  if (f.file) {
    s.IMPARC = 2;
    s.ARCH = s.CFILE = "\\VEKTORA\\VEKTXT\\BANCOS.TXT";
  } else {
    s.IMPARC = 1;
  }
  {
    // The block ends the writer's life before ARCH and CFILE get their earlier values back below.
    // The flag is outside the callback because it must survive from one heading call to the next.
    bool first = true;
    ReportWriter w(58, [&](ReportWriter& rw) {
      if (first) {
        first = false;
        summary_page(f, t);
        rw.set_page(0);  // the detail's pages are numbered from 1
        // 99 lies past the 58 given to the writer, so the first section's w.line() brings the new
        // page and, with it, the detail heading.
        s.CL = 99;  // the detail starts on a page of its own
        return;
      }
      detail_heading(f, rw);
    });
    if (w.start()) {
      w.heading();
      const std::vector<Row> rows = r.rows();
      section(f, w, rows, " CHEQUES  PENDIENTES DE COBRO ", "E");
      section(f, w, rows, "  CONSIGNACIONES  PENDIENTES  ", "C");
      section(f, w, rows, "NOTAS BANCARIAS NO CONCILIADAS", "DR");
      w.finish();
      // Handed over after finish() and before CFILE is restored, as the call takes the text file's
      // name from it.
      if (f.file) NODOSIMP(s.CFILE, "80", "SEL");
    }
  }
  s.ARCH = arch;
  s.CFILE = cfile;
}

}  // namespace vek::documents::bank
