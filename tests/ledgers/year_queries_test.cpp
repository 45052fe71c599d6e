// The year's queries: a third party's lines of the year and the gaps of a
// document sequence, on this workstation's work tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query_fixture.h"

namespace vek::test {
namespace {

using Rows = std::vector<std::string>;

// Drives the two year queries with typed keys over the fixture's month plus three small invoices,
// and compares what the browse then shows. SetUp posts the invoices, each key string starts a
// query afresh, and lines() turns the visible page into short texts. Expected counts and gaps rest
// on the fixture's lines and these invoices together, so a change to either moves them.
class YearQueryTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    // Invoices 1, 2 and 4 without prefix; number 3 is only a receipt's.
    for (int n : {1, 2, 4})
      post({{"110505", "12", "D", "10.00", "01", n, "  ", 11, "FRA.", "FV" + std::to_string(n)},
            {"240801", "12", "C", "10.00", "01", n, "  ", 11, "FRA.", "FV" + std::to_string(n)}});
  }
  // The page's rows as "number prefix detail".
  Rows lines() const {
    Rows out;
    for (int r = 4; r <= 22; ++r) {
      // The columns below count bytes and a marker takes three in UTF-8; one blank in its place
      // puts the later columns back.
      std::string row = mc.row_text(r);
      for (const char* marker : {"►", "◄"})
        for (size_t at; (at = row.find(marker)) != std::string::npos;) row.replace(at, std::string(marker).size(), " ");
      if (rtrim(row).empty()) continue;
      // A blank prefix leaves two blanks in a row: "1  FV1", against "7 FV VENTA".
      out.push_back(trim(row.substr(26, 5)) + " " + trim(row.substr(32, 2)) + " " + trim(row.substr(35, 19)));
    }
    return out;
  }
};

TEST_F(YearQueryTest, ASequenceCheckMarksEachGapAtItsPlace) {
  struct Case {
    const char* what;
    std::string keys;  // the dialog: type, prefix, first, last, Si
    Rows rows;
    std::string description;
  };
  const Case cases[] = {
      {"gaps 3 and 5; the receipt numbered 3 does not fill the invoices' place",
       "01{Enter}{Enter}1{Enter}5{Enter}S",
       {"1  FV1", "1  FV1", "2  FV2", "2  FV2", "3  Falta Consecutivo..", "4  FV4", "4  FV4",
        "5  Falta Consecutivo.."},
       "Consecutivo 01  1 al 5"},
      {"a prefix: the markers carry it", "01{Enter}FV{Enter}6{Enter}8{Enter}S",
       {"6 FV Falta Consecutivo..", "7 FV VENTA", "7 FV VENTA", "8 FV Falta Consecutivo.."},
       "Consecutivo 01FV6 al 8"},
      {"first above last: no marker, no line", "01{Enter}{Enter}5{Enter}1{Enter}S", {}, "Consecutivo 01  5 al 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    query_to_wait("V96CON11", "S{F7}" + c.keys);
    EXPECT_EQ(lines(), c.rows) << mc.dump();
    EXPECT_EQ(mc.row_text(24).substr(43, c.description.size()), c.description) << mc.dump();
  }
}

TEST_F(YearQueryTest, ASecondCheckInTheSameRunReportsItsOwnGaps) {
  query_to_wait("V96CON11", "S{F7}01{Enter}{Enter}1{Enter}3{Enter}S{F7}01{Enter}{Enter}2{Enter}5{Enter}S");
  // Both ranges miss 3, yet it may appear only once, and number 1 of the first range not at all:
  // the second check starts from an empty result.
  EXPECT_EQ(lines(), (Rows{"2  FV2", "2  FV2", "3  Falta Consecutivo..", "4  FV4", "4  FV4",
                           "5  Falta Consecutivo.."}))
      << mc.dump();
}

TEST_F(YearQueryTest, AThirdPartysYearWithItsCountersAndZeroForAll) {
  query_to_wait("V96CON10", "S{F7}12{Enter}");
  EXPECT_TRUE(shows("DOCE LTDA")) << mc.dump();
  // Two lines each of invoices 1, 2 and 4, plus the two of the fixture's FV 7, make 8.
  EXPECT_NE(row(18).find("Cie.    0 Total      8"), std::string::npos) << mc.dump();
  query_to_wait("V96CON10", "S{F7}12{Enter}S");
  EXPECT_EQ(lines().size(), 8u) << mc.dump();
  EXPECT_EQ(mc.row_text(24).substr(43, 18), "Tercero         12") << mc.dump();
  // Zero needs no Si after it and adds the fixture's four other lines: 8 + 4 = 12.
  query_to_wait("V96CON10", "S{F7}12{Enter}S{F7}0{Enter}");
  EXPECT_EQ(lines().size(), 12u) << mc.dump();
}

TEST_F(YearQueryTest, NumbersOfDigitsAreOneNumberWhateverTheirZeros) {
  // Invoice 3 and 6 as another program writes them, with leading zeros.
  auto m = movement();
  for (const char* number : {"00003", "00006"})
    add(*m, {{"HOCODIGO", "110505*-          12"}, {"HOCOMPR", "0103"}, {"HOC3", number}, {"HOC4", "CEROS"}});
  m.reset();
  query_to_wait("V96CON11", "S{F7}01{Enter}{Enter}2{Enter}7{Enter}S");
  // The fixture's FV 7 does not fill 7, because this range has the blank prefix. lines() trims
  // only blanks, so the query itself shows 00003 as 3.
  EXPECT_EQ(lines(), (Rows{"2  FV2", "2  FV2", "3  CEROS", "4  FV4", "4  FV4", "5  Falta Consecutivo..",
                           "6  CEROS", "7  Falta Consecutivo.."}))
      << mc.dump();
}

}  // namespace
}  // namespace vek::test
