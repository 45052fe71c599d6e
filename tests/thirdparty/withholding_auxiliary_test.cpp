// The withholding auxiliary by code end to end: the balance of auxiliaries
// over the withholding accounts, its text and its workbook read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/readers.h"
#include "withholding_fixture.h"

namespace vek::test {
namespace {

// "Continuar" and the chooser's title and date; the destination follows.
const std::string kStart = "S{Enter}{Enter}";

TEST_F(WithholdingTest, TheTextListsTheProposedWithholdingAccountsAsTheBalanceOfAuxiliaries) {
  query_to_wait("V96RET1", kStart + "P{Enter}{Enter}1{Enter}3{Enter}A");
  EXPECT_TRUE(on_screen("AUXILIAR RETENCION EN LA FUENTE")) << mc.dump();
  const std::vector<std::string> rows = report("BALANCE.TXT");
  const std::string all = joined(rows);
  EXPECT_NE(line_with(rows, "AUXILIAR RETENCION EN LA FUENTE"), "") << all;
  const std::string range = line_with(rows, "Inicial:");
  EXPECT_NE(range.find("236501"), std::string::npos) << all;
  EXPECT_NE(range.find("23679999"), std::string::npos) << all;
  // 2368 lies past the proposed range; 236540 is one group of 9 lines.
  EXPECT_EQ(line_with(rows, "236805"), "") << all;
  EXPECT_NE(line_with(rows, "TOTAL 236540*").find("175,201.20"), std::string::npos) << all;
  EXPECT_NE(line_with(rows, "TOTAL MOVIMIENTO").find("35,000.00"), std::string::npos) << all;
}

TEST_F(WithholdingTest, TheWorkbookChecksEachLinesBaseAndRate) {
  if (!have_tool("soffice")) GTEST_SKIP() << "soffice is not installed";
  query("V96RET1", kStart + "E236501{Enter}23689999{Enter}1{Enter}3{Enter}A{Enter}");
  const std::string path = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\BALANCE.XLSX"));
  ASSERT_TRUE(std::filesystem::exists(path)) << mc.dump();
  auto sheets = workbook_as_csv(path, std::filesystem::path(path).parent_path().string() + "/perfil");
  ASSERT_EQ(sheets.size(), 1u);
  const auto& csv = sheets.begin()->second;
  const auto cell = [&](size_t r, size_t c) {
    std::string v = r < csv.size() && c < csv[r].size() ? csv[r][c] : std::string();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  };
  // Row 8's captions, with base and rate before the debits.
  const std::vector<std::string> captions = {"TERCERO", "RAZON SOCIAL/NOMBRE", "CONCEPTO", "MM DD AA", "CD", "CO",
                                             "BASE",    "PORC",                "DEBITOS",  "CREDITOS", "SALDOS", "REG.#"};
  for (size_t c = 0; c < captions.size(); ++c) EXPECT_EQ(cell(7, c), captions[c]) << c;
  // Each movement line by its record number: columns 7, 8, 13 and 14.
  struct Expected {
    const char* what;
    std::string base, rate, difference, mark;
  };
  const std::map<std::string, Expected> by_record = {
      {"7", {"withheld right", "1000000", "3.5", "", ""}},
      {"9", {"1,000 short", "1000000", "3.5", "1000", "E R R O R"}},
      {"11", {"a reversal: its base back, no check", "-1000000", "3.5", "", ""}},
      {"13", {"left out: no base, rate 0", "", "0", "", ""}},
      {"15", {"posted unchecked: its base, no check", "20000", "0", "", ""}},
      {"17", {"0.60 over", "1000000", "3.5", "-0.6", "E R R O R"}},
      {"19", {"1.00 over", "1000000", "3.5", "-1", "E R R O R"}},
      {"21", {"0.40 short", "1000000", "3.5", "0.4", "E R R O R"}},
      {"23", {"per mille", "1000000", "6.9", "", ""}},
  };
  size_t seen = 0;
  std::vector<std::string> group_bases;
  for (size_t r = 8; r < csv.size(); ++r) {
    if (cell(r, 3) == "TOTAL CUENTA") group_bases.push_back(cell(r, 6));
    const auto e = by_record.find(cell(r, 11));
    if (e == by_record.end() || cell(r, 0).empty()) continue;
    SCOPED_TRACE(e->second.what);
    ++seen;
    EXPECT_EQ(cell(r, 6), e->second.base);
    EXPECT_EQ(cell(r, 7), e->second.rate);
    EXPECT_EQ(cell(r, 12), e->second.difference);
    EXPECT_EQ(cell(r, 13), e->second.mark);
  }
  EXPECT_EQ(seen, by_record.size());
  // The groups' totals carry the bases shown: 236540's seven rated lines and
  // the unchecked one less the reversal; 236805's one.
  EXPECT_EQ(group_bases, (std::vector<std::string>{"4020000", "1000000"}));
  EXPECT_EQ(cell(csv.size() - 1, 2), "TOTAL MOVIMIENTO");
  EXPECT_EQ(cell(csv.size() - 1, 9), "182101.2");
}

// A detail that a spreadsheet would read as a formula stays the text typed.
TEST_F(WithholdingTest, ADetailLikeAFormulaStaysText) {
  if (!have_tool("soffice")) GTEST_SKIP() << "soffice is not installed";
  {
    entry::JournalLine held = journal_line({"236540", "12", "C", "10.00", "03", 40, "  ", 16, "=1+1", "=1+1"});
    held.base = Amount::parse("1000");
    held.rate = "01.00";
    const entry::JournalLine against = journal_line({"220505", "12", "D", "10.00", "03", 40, "  ", 16, "=1+1", "=1+1"});
    ASSERT_TRUE(ledgers::open_query_tables());
    const entry::PostOutcome r = entry::post({held, against});
    db().close_all();
    ASSERT_TRUE(r) << r.message;
  }
  query("V96RET1", kStart + "E236540{Enter}236540{Enter}3{Enter}3{Enter}A{Enter}");
  const std::string path = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\BALANCE.XLSX"));
  auto sheets = workbook_as_csv(path, std::filesystem::path(path).parent_path().string() + "/perfil");
  ASSERT_EQ(sheets.size(), 1u);
  bool found = false;
  for (const auto& r : sheets.begin()->second)
    if (r.size() > 2 && r[2].find("=1+1") != std::string::npos) found = true;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vek::test
