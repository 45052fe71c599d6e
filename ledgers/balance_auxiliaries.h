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
#include <memory>
#include <string>

#include "ledgers/auxiliary.h"
#include "platform/table/table.h"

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

}  // namespace vek::ledgers
