// The report loop of the statements: the work table filtered to the level
// chosen, printed row by row under the page heading, with the cancel key,
// the class sums and the totals.
#include <memory>
#include <optional>

#include "catalog/codes.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "reports/report.h"
#include "shell/report_output.h"
#include "shell/state.h"
#include "shell/sumctas.h"
#include "shell/vekedi.h"
#include "statements/statement_frame.h"
#include "statements/printers.h"

namespace vek::statements {
namespace {

using table::Table;

constexpr int kLastLine = 58;   // a row is printed while the line counter is at most this
constexpr int kFirstLine = 7;   // the first detail line under the heading
constexpr int kFirstAnnexLine = 10;

// ---- reading the work table -----------------------------------------------------
class Reader {
 public:
  Reader(const Module& m, const Table& t)
      : raw_(m.work.shared),
        range_(m.work.range),
        opening_(m.opening),
        rounds_(accumulation(m.work.routine).rounds),
        n_(t.field_index("HMN") >= 0),
        d_(t.field_index("HMD") >= 0),
        b_(t.field_index("HMB") >= 0),
        movement_(t.field_index("HMANTERI") >= 0),
        months_(t.field_index("HBDEBI01") >= 0),
        order_(t.field_index("HMCORDEN") >= 0) {
    if (raw_) {
      const std::string& mes = st().MES;
      debit_ = catalog::debit_column(mes);
      credit_ = catalog::credit_column(mes);
    }
  }

  Row read(const Table& t) const {
    Row r;
    if (order_) r.order = t.c("HMCORDEN")[0];
    r.code = t.c("HMCODIGO");
    r.name = t.c("HMCUENTA");
    if (n_) r.n = t.c("HMN")[0];
    if (d_) r.d = t.c("HMD")[0];
    if (b_) r.b = t.c("HMB")[0];
    if (range_) {
      // Whole master rows: the sums of the periods asked.
      const Range& s = range();
      MasterRow m;
      read_master_row(t, m);
      r.a = range_sums(m, s.PYGMI, s.PYGMF, s.SDOSN == 2, rounds_);
    } else if (raw_ && opening_) {
      r.a.previous = r.a.balance = t.n("HMSALDOS");
    } else if (raw_) {
      // Raw master rows: the amounts as stored, formed by the accumulator.
      const int m = std::stoi(st().MES);
      SUMCTAS();
      r.a = {st().SUMA[m], t.n(debit_), t.n(credit_), st().SUM[m]};
    } else {
      if (movement_) r.a = {t.n("HMANTERI"), t.n("HMDEBITO"), t.n("HMCREDIT"), {}};
      r.a.balance = t.n("HMSALDOS");
    }
    if (months_) {
      for (const char* column : {"HBDEBI", "HBCRED"})
        for (int m = 1; m <= 13; ++m) r.months.push_back(t.n(column + catalog::period_text(m)));
    }
    return r;
  }

 private:
  bool raw_, range_, opening_, rounds_, n_, d_, b_, movement_, months_, order_;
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
// The statement's lines on the report pipeline's text page: each line of a
// row printer is a layout of its cells, between the double-strike codes
// when it is emphasised.
class Run : public Page {
 public:
  Run(const Module& m, const Choice& c) : m_(m), c_(c) {}

  void attach(reports::Sink& out) { out_ = &out; }

  void print(const Line& l) override {
    State& s = st();
    if (!first_) s.CL += l.skip;
    first_ = false;
    reports::Layout layout;
    reports::Row row;
    auto put = [&](int col, const std::string& text) {
      const std::string key = std::to_string(layout.size());
      layout.push_back({.key = key, .col = col});
      row.set(key, text);
    };
    if (l.emphasis) put(0, s.L71);
    int end = l.emphasis ? static_cast<int>(s.L71.size()) : 0;
    for (const Cell& cell : l.cells) {
      put(cell.col, cell.text);
      end = cell.col + static_cast<int>(cell.text.size());
    }
    if (l.emphasis) put(end, s.L72);
    out_->line(layout, row, {.keep = true});
  }
  Sums& sums() override { return sums_; }
  bool total() const override { return c_.total(); }
  bool zero_rows() const override { return st().CERO == "S"; }
  std::array<std::string, 6>& last_codes() override { return last_; }

  // A page heading before the row when the page is full, whatever the row
  // then prints: the sink heads the page before a line that may break it,
  // and that empty line takes no line of the page.
  void break_page_if_full() {
    if (st().CL <= kLastLine) return;
    out_->line({}, {});
    --st().CL;
  }

  // The heading; the row that follows it goes on the first detail line,
  // without its blank lines.
  void heading(int page) {
    if (m_.heading == Heading::Annex) return annex_heading(page);
    State& s = st();
    Console& c = con();
    const std::string nivel = level_text(c_);
    c.say(0, 0, s.L15);
    if (m_.heading != Heading::NoMark) c.say(0, 0, "VEK");
    centred_69(1, s.NOMEMP);
    centred_69(2, s.DETA);
    // The range of periods takes the month line's place; the date goes a row down.
    const bool range = m_.heading == Heading::Range;
    if (range) centred_69(3, statements::range().PYGMIN + " A " + statements::range().PYGMFN);
    const int dated = range ? 4 : 3;
    if (range) c.say(3, (65 - static_cast<int>(s.L.size())) / 2, s.L);
    c.say(dated, 1, "Reporte ");
    c.say(dated, 10, s.FECHA.dmy());
    c.say(dated, 117, nivel);
    if (!range) {
      centred_69(3, s.DETA1);
      c.say(3, (65 - static_cast<int>(s.L.size())) / 2, s.L);
    }
    c.say(4, 125, L("Pág ") + padl(std::to_string(page), 4));
    for (const Caption& cap : m_.printer->captions()) c.say(5, cap.col, L(cap.text));
    for (const Caption& cap : m_.printer->captions())
      c.say(6, cap.col, std::string(L(cap.text).size(), '-'));
    s.CL = kFirstLine;
    first_ = true;
  }
  void no_first() { first_ = false; }
  void set_first_class(const std::string& name) { first_class_ = name; }
  // The first class's row, which the first annex heading printed.
  bool take_first_row() {
    const bool skip = skip_first_;
    skip_first_ = false;
    return skip;
  }

 private:
  // Centred in 74 columns between the double-strike codes.
  void centred_74(int row, const std::string& text) {
    const State& s = st();
    con().say(row, 0, s.L71);
    con().say(row, 3 + (74 - static_cast<int>(text.size())) / 2, text);
    con().say(row, 80, s.L72);
  }
  void annex_heading(int page) {
    const State& s = st();
    centred_74(2, s.NOMEMP);
    centred_74(4, s.DETA);
    centred_74(6, s.DETA1);
    if (page == 1) {
      centred_74(9, trim(first_class_));
      skip_first_ = true;
    }
    st().CL = kFirstAnnexLine;
    first_ = true;
  }
  void centred_69(int row, const std::string& text) {
    con().say(row, 0, st().L14);
    con().say(row, (69 - static_cast<int>(text.size())) / 2, text);
  }

  const Module& m_;
  const Choice& c_;
  reports::Sink* out_ = nullptr;
  Sums sums_;
  std::array<std::string, 6> last_;
  bool first_ = false;  // the next line goes on the line counter, without its blank lines
  std::string first_class_;
  bool skip_first_ = false;
};

// One line of text at a column, kept on its page.
void text_line(reports::Sink& out, int col, const std::string& text) {
  out.line({{.key = "T", .col = col}}, {{"T", text}}, {.keep = true});
}

void footer(const Module& m, reports::Sink& out) {
  State& s = st();
  if (m.printer->file_name_lines() && s.IMPARC != 1) {
    s.CL += 2;
    text_line(out, 0, s.L15 + "Nombre Archivo  : " + s.NOMARC + ".TXT");
    text_line(out, 0, s.L15 + "Carpeta Destino : " + s.CFILE);
  }
}

void cancel_hint(const Module& m) {
  if (!m.report_hint) return INTERRUMPIR();
  Console& c = con();
  c.set_colour(st().COLOD);
  c.say(19, 53, "Interrumpir el REPORTE");
  c.set_colour(st().COLOW);  // the I blinks
  c.say(19, 53, "I");
  c.set_colour(st().CASEO);
}

}  // namespace

bool run_report(const Module& m, const Choice& choice, bool viewer) {
  State& s = st();
  const bool sheet = (m.chooser == Chooser::PrinterScreenSheet && s.IMPARC == 3) ||
                     (m.chooser == Chooser::Kit && s.NDEVICE == 4);
  // The kit previews what has no spreadsheet of its own.
  const TableOutput* whole = sheet && comparative_asked(m) ? m.comparative_sheet
                             : sheet && m.sheet           ? m.sheet
                             : m.chooser == Chooser::Kit  ? m.kit
                                                          : nullptr;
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
  struct Unfiltered {
    Table& t;
    ~Unfiltered() { t.set_filter(nullptr); }
  } unfiltered{t};
  if (whole) {
    whole->print(m, choice, [&](Row& r) {
      if (t.eof()) return false;
      r = reader.read(t);
      t.skip();
      return true;
    });
    return true;
  }
  Run run(m, choice);
  const reports::Report report{.name = s.NOMARC,
                               .title = s.DETA,
                               .heading = [&run](int page) { run.heading(page); },
                               .last_line = kLastLine};
  const std::unique_ptr<reports::Sink> out = reports::make_sink(reports::Destination::Text, report);
  run.attach(*out);
  if (!t.eof()) run.set_first_class(reader.read(t).name);
  if (viewer) cancel_hint(m);
  if (!out->open()) return false;
  while (!t.eof()) {
    const Row r = reader.read(t);
    if (!in_loop(m, r)) break;
    if (out->cancelled()) return false;
    run.break_page_if_full();
    if (run.take_first_row()) {
      t.skip();
      continue;
    }
    m.printer->row(r, run);
    run.no_first();
    t.skip();
  }
  m.printer->totals(run);
  footer(m, *out);
  out->eject();
  if (s.IMPARC != 1 && m.archivo_line) text_line(*out, 0, s.L15 + "Archivo:" + s.CFILE);
  if (!out->close()) return false;
  // The annexes go where the last report went: the printer, or their own
  // file, shown like any other.
  const bool screen = m.chooser == Chooser::LastChosen ? s.IMPARC != 1 : s.IMPARC == 2;
  if (screen && m.viewer && viewer) PE(s.CFILE);
  return true;
}

}  // namespace vek::statements
