// The report loop of the statements: the work table filtered to the level
// chosen, printed row by row under the page heading, with the cancel key,
// the class sums and the totals.
#include <optional>

#include "catalog/codes.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "shell/vekedi.h"
#include "statements/frame.h"
#include "statements/printers.h"

namespace vek::statements {
namespace {

using table::Table;

constexpr int kLastLine = 58;   // a row is printed while the line counter is at most this
constexpr int kFirstLine = 7;   // the first detail line under the heading

// ---- reading the work table -----------------------------------------------------
class Reader {
 public:
  Reader(const Module& m, const Table& t)
      : raw_(m.work.shared),
        n_(t.field_index("HMN") >= 0),
        d_(t.field_index("HMD") >= 0),
        b_(t.field_index("HMB") >= 0),
        movement_(t.field_index("HMANTERI") >= 0) {
    if (raw_) {
      const std::string& mes = st().MES;
      debit_ = catalog::debit_column(mes);
      credit_ = catalog::credit_column(mes);
    }
  }

  Row read(const Table& t) const {
    Row r;
    r.order = t.c("HMCORDEN")[0];
    r.code = t.c("HMCODIGO");
    r.name = t.c("HMCUENTA");
    if (n_) r.n = t.c("HMN")[0];
    if (d_) r.d = t.c("HMD")[0];
    if (b_) r.b = t.c("HMB")[0];
    if (raw_) {
      // Raw master rows: the amounts as stored, formed by the accumulator.
      const int m = std::stoi(st().MES);
      SUMCTAS();
      r.a = {st().SUMA[m], t.n(debit_), t.n(credit_), st().SUM[m]};
    } else {
      if (movement_) r.a = {t.n("HMANTERI"), t.n("HMDEBITO"), t.n("HMCREDIT"), {}};
      r.a.balance = t.n("HMSALDOS");
    }
    return r;
  }

 private:
  bool raw_, n_, d_, b_, movement_;
  std::string debit_, credit_;
};

// The rows of a level: the titles above the code and every row below it.
table::Predicate filter_for(const Choice& c) {
  if (c.total()) return nullptr;
  std::vector<std::string> titles;
  for (int l = 1; l < c.level; ++l)
    titles.push_back(padr(c.code.substr(0, level_width(static_cast<Level>(l))) + "*", 20));
  const std::string code = c.code;
  return [titles, code](const Table& t) {
    const std::string k = t.c("HMCODIGO");
    if (k.compare(0, code.size(), code) == 0) return true;
    for (const std::string& title : titles)
      if (k == title) return true;
    return false;
  };
}

bool in_loop(const Module& m, const Row& r) {
  if (m.loop == Loop::ToEnd) return true;
  return st().ORDE == "S" ? r.order < '4' : class_digit(r.code) < '4';
}

// ---- the page --------------------------------------------------------------------------
class Run : public Page {
 public:
  Run(const Module& m, const Choice& c) : m_(m), c_(c) {}

  void print(const Line& l) override {
    State& s = st();
    Console& con_ = con();
    const int row = s.CL + (first_ ? 0 : l.skip);
    first_ = false;
    if (l.emphasis) con_.say(row, 0, s.L71);
    for (const Cell& cell : l.cells) con_.say(row, cell.col, cell.text);
    if (l.emphasis) con_.say(row, con_.pcol() - con_.margin(), s.L72);
    s.CL = row + 1;
  }
  Sums& sums() override { return sums_; }
  bool total() const override { return c_.total(); }
  bool zero_rows() const override { return st().CERO == "S"; }
  std::array<std::string, 6>& last_codes() override { return last_; }

  // The heading; on the first page it also holds the first row, printed
  // whole on the first detail line.
  void heading(ReportWriter& w) {
    State& s = st();
    Console& c = con();
    const std::string nivel = level_text(c_);
    c.say(0, 0, s.L15);
    c.say(0, 0, "VEK");
    centred_69(1, s.NOMEMP);
    centred_69(2, s.DETA);
    c.say(3, 1, "Reporte ");
    c.say(3, 10, s.FECHA.dmy());
    c.say(3, 117, nivel);
    centred_69(3, s.DETA1);
    c.say(3, (65 - static_cast<int>(s.L.size())) / 2, s.L);
    c.say(4, 125, L("Pág ") + padl(std::to_string(w.page()), 4));
    for (const Caption& cap : m_.printer->captions()) c.say(5, cap.col, L(cap.text));
    for (const Caption& cap : m_.printer->captions())
      c.say(6, cap.col, std::string(L(cap.text).size(), '-'));
    s.CL = kFirstLine;
    first_ = true;
  }
  bool first_page_row() {
    if (!first_page_) return false;
    first_page_ = false;
    return true;
  }
  void no_first() { first_ = false; }

 private:
  void centred_69(int row, const std::string& text) {
    con().say(row, 0, st().L14);
    con().say(row, (69 - static_cast<int>(text.size())) / 2, text);
  }

  const Module& m_;
  const Choice& c_;
  Sums sums_;
  std::array<std::string, 6> last_;
  bool first_ = false;       // the next line goes on the line counter, without its skip
  bool first_page_ = true;   // the first heading prints the first row
};

void footer(const Module& m, Run& run) {
  State& s = st();
  Console& c = con();
  if (m.printer->file_name_lines() && s.IMPARC != 1) {
    c.say(s.CL + 2, 0, s.L15 + "Nombre Archivo  : " + s.NOMARC + ".TXT");
    c.say(s.CL + 3, 0, s.L15 + "Carpeta Destino : " + s.CFILE);
    s.CL += 4;
  }
  (void)run;
}

}  // namespace

bool run_report(const Module& m, const Choice& choice, bool viewer) {
  State& s = st();
  const bool sheet = (m.chooser == Chooser::PrinterScreenSheet && s.IMPARC == 3) ||
                     (m.chooser == Chooser::Kit && s.NDEVICE == 4);
  if (sheet && m.sheet) return m.sheet->print(m, choice), true;
  if (m.chooser == Chooser::Kit && !sheet && m.kit) return m.kit->print(m, choice), true;
  if (m.work.shared) {
    BuildOptions o;
    o.mes = std::stoi(s.MES);
    o.orde = s.ORDE == "S";
    o.alfa = s.ALFA == "S";
    const BuildResult r = order_shared_copy(o, "HBAL");
    if (r.status != BuildStatus::Built) {
      BLOQUEO();
      return false;
    }
  }
  db().select("HBAL");
  Table& t = db().current();
  t.set_filter(filter_for(choice));
  t.go_top();
  const Reader reader(m, t);
  Run run(m, choice);
  if (viewer) INTERRUMPIR();
  ReportWriter w(kLastLine, [&run](ReportWriter& rw) { run.heading(rw); });
  if (!w.start()) return false;  // refused: the message has been shown
  while (!t.eof()) {
    const Row r = reader.read(t);
    if (!in_loop(m, r)) break;
    if (w.cancelled()) {
      t.set_filter(nullptr);
      return false;
    }
    if (s.CL > kLastLine) {
      w.heading();
      if (!run.first_page_row()) continue;  // the row goes on the new page
    }
    m.printer->row(r, run);
    run.no_first();
    t.skip();
  }
  m.printer->totals(run);
  footer(m, run);
  con().eject();
  if (s.IMPARC != 1 && m.archivo_line) con().say(s.CL, 0, s.L15 + "Archivo:" + s.CFILE);
  w.finish();
  t.set_filter(nullptr);
  if (s.IMPARC == 2 && m.viewer && viewer) PE(s.CFILE);
  return true;
}

}  // namespace vek::statements
