// The balance of auxiliaries (V96BALD by sub-account or auxiliary over a
// range of codes, V96BALM by posting code) and the pieces a report built on
// it reuses: the periods' lines into this workstation's BALMOV1, the order
// and the placeholders of MOVFINAL, a group's heading chain and opening
// balance, and the date forms of its lines.
//
//   auto lines = ledgers::UNIRARD({1, 3});            // BALMOV1, or nullptr
//   ledgers::CONSTRUYE(final, "110505", "999999");     // MOVFINAL's order and
//                                                      // "SIN MOVIMIENTO" lines
//   const ledgers::Title t = ledgers::CTATITULO(chart, "110505", 1);
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ledgers/auxiliary.h"
#include "platform/table/table.h"
#include "reports/report.h"

namespace vek::ledgers {

// A line's date: Short "Ee.05/15" (the first and third letters of the
// month's abbreviation, V96BALD's text), Letters "Ene.05/2015" (V96BALM's
// text), Sheet "Ene.05/15" (both workbooks).
enum class DateForm { Short, Letters, Sheet };
std::string line_date(const Date& d, DateForm form);

// The group of a line's code: its sub-account or auxiliary (6 or 8 digits)
// or, `posting`, its posting code.
std::string group_of(const std::string& code, bool posting);

// A group's heading: the chain of its title names (class first, cut to
// 130), the posting row's name (V96BALM) and the balance before the first
// period (0 when the row is missing).
struct Title {
  std::string chain, name;
  Amount opening;
};
Title CTATITULO(table::Table& chart, const std::string& group, int first_period);
Title CTATITULOM(table::Table& chart, const std::string& posting, int first_period);

// The lines of the periods into the work table BALMOV1 (the month file's
// structure, HMOV open); nullptr when refused (a month file held
// exclusively: the lock message shown; the work table in use).
std::unique_ptr<table::Table> UNIRARD(const Periods& p);
std::unique_ptr<table::Table> UNIRARC(const Periods& p);

// MOVFINAL ordered by group (6 or 8 digits), third party and voucher type,
// with a "SIN MOVIMIENTO" line for each sub-account or auxiliary title of
// MAESTRO in first..last that no line reaches (a sub-account with
// auxiliaries is left to them); MAESTRO keeps only those titles.
void CONSTRUYE(table::Table& final, const std::string& first, const std::string& last);
// MOVFINAL by posting code, date, third party, voucher type, number, kind.
void CONSTRUM(table::Table& final);

// ---- a listing built on the balance by code ----------------------------------------
// What one run lists: by posting code (V96BALM) or by code range, the
// periods, the codes of the heading and heading line 3.
struct AuxiliaryRun {
  bool posting = false;
  Periods periods;
  std::string first, last;
  std::string heading;
};

// What the text and the workbook are told, in the listing's order.
class AuxiliaryOutput {
 public:
  virtual ~AuxiliaryOutput() = default;
  virtual bool open() = 0;
  virtual bool cancelled() { return false; }
  virtual void group(const Title& t, const std::string& posting, bool first) = 0;
  virtual void line(const table::Table& l, const std::string& name, const Amount& running) = 0;
  virtual void placeholder() = 0;
  virtual void group_total(const std::string& group, const Amount& d, const Amount& c, bool last) = 0;
  virtual void total(const Amount& d, const Amount& c) = 0;
  virtual void close() = 0;
  virtual void nothing() {}  // no line at all: the heading alone
};

// The workbook (REPBALDEXCEL, REPBALMEXCEL). A listing built on it gives
// its own columns (keyed as these, plus its own) and adds cells to each
// line and each group total.
class BalanceSheet : public AuxiliaryOutput {
 public:
  // TERCERO NOMBRE CONCEPTO FECHA CD CO DEBITOS CREDITOS SALDOS REG.
  static reports::Layout columns(bool posting);
  BalanceSheet(const AuxiliaryRun& r, reports::Layout columns);
  bool open() override;
  void group(const Title& t, const std::string& posting, bool first) override;
  void line(const table::Table& l, const std::string& name, const Amount& running) override;
  void placeholder() override;
  void group_total(const std::string& group, const Amount& d, const Amount& c, bool last) override;
  void total(const Amount& d, const Amount& c) override;
  void close() override;

 protected:
  virtual void line_cells(reports::Row&, const table::Table&) {}
  virtual void group_total_cells(reports::Row&) {}

 private:
  reports::Layout cols_;
  std::unique_ptr<reports::Sink> out_;
};

// The balance by code as V96BALD runs it, with what a listing built on it
// changes: its title and heading, the codes proposed, the printer-ready
// prompt (the month's balance is checked either way) and its workbook.
struct ByCode {
  const char* title = "BALANCE DE AUXILIARES";
  std::string heading = "           BALANCE DE AUXILIARES             ";
  std::string first = "110505  ", last = "999999  ";
  bool printer_prompt = true;
  std::function<std::unique_ptr<AuxiliaryOutput>(const AuxiliaryRun&)> sheet;  // BalanceSheet when empty
};
void balance_by_code(const ByCode& how);

}  // namespace vek::ledgers
