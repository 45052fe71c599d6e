// The report pipeline. A report is a chain of small stages ending in a
// sink: rows come from a source (a table scan, or rows the report
// computes), may be grouped by chart level or any other key with breaks
// and subtotals, and are written through a column layout into a sink: the
// positioned text page (printer, report file, viewer), a spreadsheet, or a
// PDF document on the printing kit's grid. A new destination is a new
// sink, never a new report.
//
//   const reports::Layout lines = {
//       {.key = "CODIGO", .col = 0, .width = 8, .caption = "CODIGO"},
//       {.key = "DEBITO", .col = 88, .width = 17, .caption = "DEBITOS", .picture = st().DIGS},
//   };
//   reports::Report r{.name = "CONS03", .title = "MOVIMIENTO", .columns = lines, .heading = heading};
//   auto out = reports::make_sink(reports::Destination::Sheet, r);
//   if (!out->open()) return;
//   reports::Breaks sums({}, {"DEBITO"});
//   reports::TableScan scan(t, read_line);
//   for (reports::Row row; scan.next(row);) {
//     if (out->cancelled()) return;
//     out->line(lines, row);
//     sums.add(row);
//   }
//   out->rule(lines);
//   out->line(lines, {{"DEBITO", sums.total().sum("DEBITO")}}, {.bold = true, .keep = true});
//   if (!out->close()) return;                         // the sink said why
//
// See reports/README.md for a whole report declared on it.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/pdf/pdf.h"
#include "platform/table/table.h"
#include "platform/text/text.h"

namespace vek::reports {

// ---- values and rows ----------------------------------------------------------
// A cell's value, typed so that each sink shows it in its own way: the text
// page through the column's picture, the sheet as a text, number or date
// cell, the PDF as text on its grid. Text is CP850.
using Value = std::variant<std::monostate, std::string, Amount, Date, int64_t>;

// One row: values by column key. A key the row lacks leaves its column empty.
class Row {
 public:
  Row() = default;
  Row(std::initializer_list<std::pair<std::string, Value>> cells);
  Row& set(std::string_view key, Value v);
  const Value* get(std::string_view key) const;
  Amount amount(std::string_view key) const;     // 0 when missing or not an amount
  std::string text(std::string_view key) const;  // "" when missing or not text
  bool empty() const { return cells_.empty(); }

 private:
  std::vector<std::pair<std::string, Value>> cells_;
};

// ---- the column layout ----------------------------------------------------------
enum class Align { Left, Centre, Right };

// A column: where it stands, how wide it is, its caption and how it shows
// its values. A report may declare several layouts (details, totals,
// rules) whose columns share keys: the sheet puts a value in the column of
// the report's main layout that has its key.
struct Column {
  std::string key{};
  int col = 0;          // the text page's column (before the margin); the PDF grid's column
  int width = 0;        // characters: the sheet's width, a rule's length; 0 = the sheet's default
  std::string caption{};  // the sheet's caption row
  // Numbers on the text page and the PDF ("9999,999,999,999.99", "9999");
  // the sheet's number format follows it ("#,##0.00", "0").
  std::string picture{};
  // The PDF places text left from, centred on or right-aligned at `col`;
  // the sheet aligns its cells the same way (a line's own layout may set
  // Centre or Right on a column the main layout leaves Left, as a total's
  // label). The text page writes at `col` as it stands (its pictures are
  // of fixed width).
  Align align = Align::Left;
  // The text page's and the PDF's form of a value when the picture is not
  // the whole story (a date as "Mar. 5/2026"); the sheet keeps the value.
  std::string (*show)(const Value&) = nullptr;
};
using Layout = std::vector<Column>;

// The text a column shows for a value on the text page and the PDF.
std::string shown(const Column& c, const Value& v);

// ---- sources of rows -------------------------------------------------------------
class Source {
 public:
  virtual ~Source() = default;
  // The next row into `row`; false at the end.
  virtual bool next(Row& row) = 0;
};

// A table's records from its first, in its order and filter, each read into
// a row; records `keep` refuses are passed over. The table stays on the
// record of the row last given, so `read` and the report may look at it.
class TableScan : public Source {
 public:
  using Read = std::function<Row(const table::Table&)>;
  using Keep = std::function<bool(const table::Table&)>;
  TableScan(table::Table& t, Read read, Keep keep = {});
  bool next(Row& row) override;

 private:
  table::Table& t_;
  Read read_;
  Keep keep_;
  bool started_ = false;
};

// Rows a report computed.
class RowList : public Source {
 public:
  explicit RowList(std::vector<Row> rows) : rows_(std::move(rows)) {}
  bool next(Row& row) override;

 private:
  std::vector<Row> rows_;
  size_t at_ = 0;
};

// ---- accumulation with breaks ------------------------------------------------------
// A group: consecutive rows sharing a key at one level (a document, a
// period, the class, group or account of a code), with the sums of the
// summed columns over its rows.
struct Group {
  int level = -1;  // 0 the outermost; -1 the grand total
  std::string key;
  Row first;       // its first row
  Row sums;        // the summed columns, as amounts
  int rows = 0;
  Amount sum(std::string_view key) const { return sums.amount(key); }
};

// Control breaks over a stream of rows. Each level is a function from a row
// to its key, outermost first; when a row's key at some level differs from
// the open group's, that group and every group inside it close (innermost
// first, on_close), and new ones open (outermost first, on_open). Every
// row is added to each open group and to the grand total.
class Breaks {
 public:
  using Key = std::function<std::string(const Row&)>;
  Breaks(std::vector<Key> levels, std::vector<std::string> summed);
  std::function<void(const Group&)> on_open, on_close;

  void add(const Row& row);
  void finish();  // closes every open group (the report's end)
  const Group& total() const { return total_; }
  const Group& open(int level) const { return open_[static_cast<size_t>(level)]; }

 private:
  void close_from(size_t level);
  std::vector<Key> levels_;
  std::vector<std::string> summed_;
  std::vector<Group> open_;
  size_t depth_ = 0;  // groups open
  Group total_;
};

// The chart's levels of the code in column `code_key`: class, group,
// account, sub-account and auxiliary (the first 1, 2, 4, 6 and 8
// characters, the program's level lengths), down to `deepest` (1-5).
std::vector<Breaks::Key> chart_levels(std::string code_key, int deepest = 5);

// The balance of the selected table's current row (accounts master or cost
// centres) for the period of MES, through SUMCTAS: before the period, the
// period's debits and credits, and after it; debit-positive.
struct Balance {
  Amount before, debits, credits, after;
};
Balance current_balance();

// ---- sinks -------------------------------------------------------------------------
// Which sinks a line goes to (a printer code only to the text page, a
// spreadsheet caption only to the sheet).
enum Target : unsigned { kText = 1, kSheet = 2, kPdf = 4, kAll = 7 };

struct LineStyle {
  bool bold = false;  // the sheet and the PDF; the text page carries its own codes
  // The text page and the PDF start a new page, heading first, before a line
  // that would pass the page's last line; a kept line never does (totals
  // that follow their rows).
  bool keep = false;
  unsigned to = kAll;
};

class Sink {
 public:
  virtual ~Sink() = default;
  // Begins the output. False when it is refused; the sink has said why.
  [[nodiscard]] virtual bool open() = 0;
  // One line through `layout`: every column whose key the row has.
  virtual void line(const Layout& layout, const Row& row, const LineStyle& style = {}) = 0;
  // A rule under the lines above, along each column of `layout`: a line of
  // underscores of the column's width on the text page, a bottom border on
  // the sheet's last row, a drawn line on the PDF.
  virtual void rule(const Layout& layout, const LineStyle& style = {}) = 0;
  // Empty lines.
  virtual void skip(int lines = 1, unsigned to = kAll) = 0;
  // The cancel key, polled before each row. True once the report has been
  // cancelled: the sink has closed, and the report stops.
  virtual bool cancelled() { return false; }
  // The same in two halves, for a report that prints the row in hand
  // before it stops: the key read without waiting and not yet acted on
  // (true when it was the cancel key), then the stop as cancelled() makes it.
  virtual bool cancel_pressed() { return false; }
  virtual void cancel() {}
  // Ends the page: the text page's form feed (a report's last page); the
  // file sinks end their pages themselves.
  virtual void eject() {}
  // Ends the output: the file written, the printer's job handed over. False
  // when that failed; the sink has said why (error() holds the cause).
  [[nodiscard]] virtual bool close() = 0;
  virtual Target kind() const = 0;
  const std::string& error() const { return error_; }
  // The file written (a path of this machine), once closed.
  const std::string& written() const { return written_; }

 protected:
  std::string error_, written_;
};

// What the sinks need to know of a report besides its lines.
struct Report {
  std::string name{};   // file name without folder or extension ("CONS03")
  std::string title{};  // the PDF's title; the sheet's name
  Layout columns{};     // the sheet's columns, in order: captions and widths

  // The text page (the device switch: printer or ARCH by IMPARC). The
  // heading writes its rows through the console and sets CL to the first
  // line; a line goes at CL while CL <= last_line, and the first line of
  // the report prints the first heading. The cancel line goes two rows
  // below the last line, at `cancel_column`.
  std::function<void(int page)> heading{};
  int last_line = 58;
  char cancel_key = 'I';
  int cancel_column = 1;

  // The sheet: bold title lines from row 1 in `title_column`, the bold
  // captions on `caption_row`, lines from `first_row`; the file
  // "\VEKTORA\VEKTXT\" + name + ".XLSX".
  std::vector<std::string> titles{};
  int title_column = 2, caption_row = 6, first_row = 8;
  // The caption row centred across the selection and ruled under every
  // column (a month-by-month sheet's band of captions).
  bool caption_band = false;
  // How the sheet tells a workbook it could not write (its path on this
  // machine and the cause); the standard notice when empty.
  std::function<void(const std::string& path, const std::string& why)> sheet_failed{};

  // The PDF: its file (backslash form), the heading (it returns the first
  // row of the page's lines) and the last row a line may take.
  std::string pdf_file{};
  std::function<double(pdf::Document&, int page)> pdf_heading{};
  double pdf_last_row = 58;
  // PdfPrint: the configured printer the document is handed to.
  std::string pdf_printer{};
};

// Pdf writes the report's PDF file; PdfPreview shows the same pages as text
// in the viewer; PdfPrint hands the document to the report's printer.
enum class Destination { Text, Sheet, Pdf, PdfPreview, PdfPrint };
std::unique_ptr<Sink> make_sink(Destination d, const Report& r);

// Where a report's spreadsheet goes: "\VEKTORA\VEKTXT\" + name + ".XLSX".
std::string sheet_file(const Report& r);

// Feeds each row of `rows` to `each`, polling the sink's cancel key before
// every row; false when the report was cancelled.
bool for_each(Source& rows, Sink& out, const std::function<void(const Row&)>& each);

}  // namespace vek::reports
