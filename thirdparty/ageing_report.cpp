/*
 * Lays the aged items out as a paged text report in a single pass, relying on the caller's order
 * for the grouping. run() feeds lines to a report sink, and heading() is the sink's callback for a
 * new page, which may fall in the middle of a group. The two meet in the object's state and in CL,
 * the program's current row: open_ tells heading() whether a group must be named again, and group_
 * holds what to name. Each item joins the group's sums and the report's as it is written, so the
 * totals need no second pass.
 */
#include "thirdparty/ageing_report.h"

#include <array>
#include <memory>

#include "ledgers/auxiliary.h"
#include "platform/console/console.h"
#include "reports/report.h"
#include "shell/areas.h"
#include "shell/state.h"

namespace vek::thirdparty {
namespace {

using ledgers::say_line;
using ledgers::Texts;

// Where a layout puts things.
struct Geometry {
  int title_width;       // the title rows are centred in it
  int page_col;          // the page number
  int last_line;         // a line passing it starts a new page
  // Left edges, indexed by bucket less one; amounts line up on the right only because a picture
  // has a fixed width.
  std::array<int, 4> buckets;
  int group_total, end_total;
  // The items and sub-totals use picture; all five amounts of the closing line use end_picture.
  std::string picture, end_picture;
  int group_col;  // "Grupo "
  int error_col;  // "Error", "ERROR "
};

Geometry geometry(const AgeingKind& kind, AgeingLayout layout) {
  if (layout == AgeingLayout::Printer)
    return {69, 120, 55, {51, 66, 81, 97}, 111, 113,
            kind.payables ? "999999,999.99" : "999,999,999.99",
            kind.payables ? "9999,999,999.9" : "999,999,999.99", 35, 120};
  return {120, 105, 85, {51, 64, 77, 90}, 103, 103, "9999,999,999",
          kind.payables ? "9999,999,999" : "999,999,999.99", 45, 103};
}

// Printed from column 51, so its blanks fix the columns: 15 characters a bucket put the total's
// caption at 111 on the printer, 13 put it at 103 in the graphic layout. A change of the
// geometry's columns needs the same change here.
std::string amount_heading(const AgeingKind& kind, AgeingLayout layout) {
  const char* total = kind.payables ? "TOTAL PROVEED" : "TOTAL CARTERA";
  return L(layout == AgeingLayout::Printer ? "De 01 a 30     De 31 a 60     De 61 a 90     Más de 90      "
                                           : "De 01 a 30   De 31 a 60   De 61 a 90   Más de 90    ") +
         total;
}

// The four buckets and their total.
struct Sums {
  std::array<Amount, 4> bucket;
  Amount total;
  // The bucket must be 1 to 4; the array index is not checked.
  void add(const Item& it) {
    bucket[static_cast<size_t>(it.bucket - 1)] += it.line.open_value;
    total += it.line.open_value;
  }
};

// What heads a group: its code's name and its third party's address.
struct GroupLine {
  std::string code, name, address, phone;
  // False still prints the group, with "ERROR " on its line and on each repeat of it.
  bool account_found = true;
};

// Good for one report: all_ is never cleared, and the heading callback holds `this`, so the object
// must stay in place while out_ is in use.
class AgeingText {
 public:
  AgeingText(const AgeingKind& kind, AgeingLayout layout, const AgeingHeading& h)
      : kind_(kind), layout_(layout), h_(h), g_(geometry(kind, layout)) {}

  bool run(const std::vector<Item>& items) {
    const State& s = st();
    const reports::Report r{.name = kind_.report,
                            .title = kind_.title,
                            .heading = [this](int page) { heading(page); },
                            .last_line = g_.last_line};
    out_ = reports::make_sink(reports::Destination::Text, r);
    if (!out_->open()) return false;
    for (const Item& it : items) {
      if (out_->cancelled()) return false;
      // Only the previous code is compared: a code coming back later would open a second group
      // with its own sub-total.
      if (!open_ || it.line.code != group_.code) {
        if (open_) sub_total();
        start_group(it.line.code);
      }
      // A row that starts a page: the group's running sub-total first.
      if (rows_ > 0 && st().CL > g_.last_line) sub_total();
      row(it);
    }
    if (open_) sub_total();
    // Written even without items, as a line of zeros.
    say_line(*out_, totals(30, kind_.payables ? "TOTAL PROVEEDORES" : "TOTAL CARTERA", all_, g_.end_total,
                           g_.end_picture),
             true);
    out_->eject();
    if (layout_ == AgeingLayout::Printer && s.IMPARC != 1) say_line(*out_, {{0, "Archivo:" + s.CFILE}}, true);
    return out_->close();
  }

 private:
  void heading(int page) {
    const State& s = st();
    Console& c = con();
    const auto centred = [&](int row, const std::string& text) {
      c.say(row, 1, s.L14);
      c.say(row, ledgers::centred(g_.title_width, text), text);
    };
    if (layout_ == AgeingLayout::Printer) c.say(1, 0, s.L15);
    centred(1, s.NOMEMP);
    centred(2, kind_.title);
    centred(3, h_.range);
    const std::string cutoff = h_.cutoff.dmy();
    if (kind_.payables && layout_ == AgeingLayout::Graphic) {
      const std::string line = "Fecha de Corte: " + cutoff;
      c.say(4, ledgers::centred(120, line), line);
    } else {
      c.say(4, 1, "Fecha de Corte:");
      c.say(4, 17, cutoff);
    }
    if (!trim(h_.group).empty()) c.say(4, g_.group_col, "Grupo " + h_.group);
    if (layout_ == AgeingLayout::Graphic && page == 1)
      c.say(4, g_.page_col, "Pag " + transform(static_cast<int64_t>(page), "9999"));
    else
      c.say(4, g_.page_col, ledgers::page_number(page));
    const std::string amounts = amount_heading(kind_, layout_);
    const Texts captions = {{0, "DCTO"}, {5, "NUMERO"}, {13, "DETALLE      "}, {32, " F E C H A "}, {44, "# DIAS"},
                            {51, amounts}};
    for (const auto& [col, text] : captions) c.say(5, col, text);
    // The dashes count the caption's bytes, which equal its columns only while each character is a
    // single byte.
    for (const auto& [col, text] : captions) c.say(6, col, std::string(text.size(), '-'));
    // The first row under the captions; a repeated group line takes row 7 and moves the items to
    // row 8.
    st().CL = 7;
    // A group that runs on: its line again, without the phone.
    if (open_) {
      group_line(false);
      ++st().CL;
    }
  }

  void group_line(bool with_phone) {
    const State& s = st();
    Console& c = con();
    const int row = st().CL;
    std::string head;
    // Receivables show only characters 7-8 and 11-20 of the code: "13050501", two blanks and "
    // 800123456" give "01-800123456-" before the name. The code must have at least 10 characters,
    // or substr throws.
    if (kind_.payables)
      head = group_.code + " " + group_.name;
    else
      head = L("Cód: ") + group_.code.substr(6, 2) + "-" + trim(group_.code.substr(10, 10)) + "-" + group_.name;
    c.say(row, 0, s.L71 + head + s.L72);
    std::string where;
    // This branch has no phone, even on the group's first line.
    if (kind_.payables && layout_ == AgeingLayout::Printer)
      where = "<---DIR:>" + group_.address;
    else
      where = "Dir: " + group_.address + (with_phone ? " Tel:" + group_.phone : "");
    c.say(row, 72, where);
    if (!group_.account_found) c.say(row, g_.error_col, "ERROR ");
  }

  void start_group(const std::string& code) {
    GroupLine g;
    g.code = code;
    table::Table* master = db().find("HMAE");
    if (master && master->seek_exact(code))
      g.name = trim(master->c("HMCUENTA"));
    else {
      g.name = "NO ENCUENTRA CUENTA";
      g.account_found = false;
    }
    table::Table* thirds = db().find("HTER");
    if (thirds && thirds->seek_exact(code.substr(10, 10))) {
      g.address = trim(thirds->c("HTDIRECC"));
      g.phone = trim(thirds->c("HTTELEFO"));
    } else {
      g.address = "NO DIR";
      g.phone = "NO TEL";
    }
    group_ = g;
    sums_ = Sums{};
    rows_ = 0;
    // Written as an ordinary line: a page it starts gets the heading only.
    open_ = false;
    say_line(*out_, {});
    // The empty line gives a page the chance to turn before the group opens; stepping back lets
    // the group line take its row.
    --st().CL;
    group_line(true);
    ++st().CL;
    open_ = true;
  }

  void row(const Item& it) {
    const entry::JournalLine& l = it.line;
    // A payment shows the invoice it cancels in place of its detail: the reference " 800123456
    // 125FV" gives "Canc.Fra.  125FV". Padding to 17 keeps substr(10, 7) valid for a short or
    // blank reference.
    const bool cancels = kind_.payables ? l.document.compare(0, 1, "E") == 0 : l.document == "R.C.";
    const std::string detail =
        cancels ? "Canc.Fra." + padr(l.reference_key, 17).substr(10, 7) : padr(l.detail, 13).substr(0, 13);
    Texts t = {{0, l.document},
               {5, l.number},
               {11, l.prefix},
               {14, detail},
               {32, l.date.dmy()},
               {44, transform(static_cast<int64_t>(it.days), "99,999")},
               {g_.buckets[static_cast<size_t>(it.bucket - 1)], transform(l.open_value, g_.picture)}};
    if (l.class_letter == "I") t.push_back({g_.error_col, "Error"});
    say_line(*out_, t);
    ++rows_;
    sums_.add(it);
    all_.add(it);
  }

  Texts totals(int col, const std::string& caption, const Sums& sums, int total_col, const std::string& picture) const {
    Texts t = {{col, caption}};
    for (size_t i = 0; i < 4; ++i) t.push_back({g_.buckets[i], transform(sums.bucket[i], picture)});
    t.push_back({total_col, transform(sums.total, picture)});
    return t;
  }

  // The sums are not cleared here, so a sub-total at the foot of a page is a running one: 100
  // before the page turns and 50 after it print 100, then 150. start_group() clears them. The
  // blank row after it is left only while CL has not passed the last line.
  void sub_total() {
    say_line(*out_, totals(30, "Sub-Total", sums_, g_.group_total, g_.picture), true);
    if (st().CL <= g_.last_line) ++st().CL;
  }

  const AgeingKind& kind_;
  AgeingLayout layout_;
  AgeingHeading h_;
  Geometry g_;
  std::unique_ptr<reports::Sink> out_;
  GroupLine group_;
  bool open_ = false;
  int rows_ = 0;  // of the open group
  Sums sums_, all_;
};

}  // namespace

bool print_ageing(const AgeingKind& kind, AgeingLayout layout, const AgeingHeading& heading,
                  const std::vector<Item>& items) {
  AgeingText report(kind, layout, heading);
  return report.run(items);
}

}  // namespace vek::thirdparty
