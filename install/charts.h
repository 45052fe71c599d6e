// The four official chart templates HMPUC01 to HMPUC04 as the installer
// ships them: the rows of each chart (code digits and name) and how they
// become template rows.
//
//   1 commercial chart (Decreto 2650 de 1993), complete to sub-accounts
//   2 public sector (CGN, entities of government): classes and groups only
//   3 cooperative sector (Supersolidaria catalogue), complete to sub-accounts
//   4 health sector: classes and groups only
//
// Charts 1 and 3 come from the CSV files of install/data/puc/, compiled in.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

namespace vek::install {

struct ChartRow {
  std::string code;  // 1, 2, 4 or 6 digits
  std::string name;  // UTF-8, as published
};

struct ChartDataError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "codigo,nombre" CSV (RFC 4180 quoting); ChartDataError names the line of
// a malformed row, a code that is not a level's digits or a missing parent.
std::vector<ChartRow> parse_chart_csv(std::string_view csv);

std::string_view commercial_chart_csv();
std::string_view cooperative_chart_csv();

// The rows shipped in chart template 1..4, in code order.
std::vector<ChartRow> chart_rows(int chart);

// Appends the chart's rows to an open template table (chart_template_fields
// layout): code as a level row, the name in CP850 cut to the field's width,
// HMAJUSTE "N" (the inflation adjustments were abolished in 2007), and
// HMCONTRO "S" on a group without accounts and on an account without
// sub-accounts in the chart, so a company can open the codes the official
// chart leaves free there.
void write_chart_template(int chart, table::Table& t);

}  // namespace vek::install
