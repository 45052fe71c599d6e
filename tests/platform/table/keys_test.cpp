// Key expressions: the forms the system's indexes use, evaluated on a record.
#include <gtest/gtest.h>

#include "platform/table/keyexpr.h"

namespace vek::table {
namespace {

// Holds one record in memory, so no table or index file is opened; every test evaluates its
// expressions against these bytes.
class KeyTest : public ::testing::Test {
 protected:
  KeyTest()
      : layout({{"HOCODIGO", 'C', 20}, {"HOCOMPR", 'C', 4}, {"HOC31", 'C', 2}, {"HOC3", 'C', 5},
                {"HOC2", 'C', 4}, {"HOFECHA", 'D', 8}, {"HODEBIT", 'N', 14, 2}, {"HOREGI", 'N', 5},
                {"HOK", 'L', 1}, {"HONOTA", 'M', 10}}) {
    // The record must have its full length before the fields are set, because each is overwritten
    // in place. HONOTA is left blank.
    rec = layout.blank_record();
    set("HOCODIGO", "110505*-  0000000042");
    set("HOCOMPR", "0103");
    set("HOC31", "AB");
    set("HOC3", "00017");
    set("HOC2", "fc1 ");
    set("HOFECHA", "20260307");
    set("HODEBIT", "      -1234.50");
    set("HOREGI", "   42");
    set("HOK", "T");
  }
  // The value must fill the field exactly, as "fc1 " fills the four bytes of HOC2. A shorter one
  // would shrink the record and shift every field after it. The name must exist in the layout,
  // since the result of find is used as an index unchecked.
  void set(const char* name, const std::string& v) {
    const Field& f = layout.fields()[layout.find(name)];
    rec.replace(f.offset, f.spec.width, v);
  }
  std::string key(const std::string& expr) {
    KeyExpr k(expr, layout, "T.NTX");
    std::string out;
    k.eval(rec.data(), out);
    // Index keys have a fixed width, so trimming may not shorten one: TRIM(HOC2)+HOC3 joins "fc1"
    // and "00017", then pads to 4 + 5 = 9 bytes.
    EXPECT_EQ(out.size(), k.width()) << expr;
    return out;
  }

  Layout layout;
  std::string rec;
};

TEST_F(KeyTest, EvaluatesTheSystemsKeyForms) {
  struct Case {
    const char* expr;
    const char* key;
  } cases[] = {
      {"HOCOMPR+HOC31+HOC3", "0103AB00017"},
      {"SUBS(HOCOMPR,1,2)+HOCODIGO+HOC31+HOC3", "01110505*-  0000000042AB00017"},
      {"SUBS(HOCODIGO,11,10)+SUBS(HOCODIGO,1,8)", "0000000042110505*-"},
      {"SUBS(HOCODIGO,1,8)+DTOC(HOFECHA)+SUBS(HOCODIGO,11,10)+HOCOMPR+HOC3+HOC2",
       "110505*-03/07/202600000000420103" "00017fc1 "},
      {"hocodigo+dtoc(hofecha)+hocompr", "110505*-  000000004203/07/20260103"},
      {"SUBSTR(HOCODIGO, 3)", "0505*-  0000000042"},
      {"DTOS(HOFECHA)+HOC3", "2026030700017"},
      {"HOFECHA", "03/07/2026"},
      {"STR(HODEBIT)+HOC3", "      -1234.5000017"},
      {"STR(HOREGI,8)", "      42"},
      {"STR(HODEBIT,10,1)", "   -1234.5"},
      {"HOREGI", "   42"},
      {"UPPER(HOC2)+LOWER(HOC31)", "FC1 ab"},
      {"LEFT(HOCODIGO,4)+RIGHT(HOCODIGO,2)", "110542"},
      {"TRIM(HOC2)+HOC3", "fc100017 "},
      {"ALLTRIM(\"  x \")+'-'", "x-   "},
      {"(HOC31+HOC3)", "AB00017"},
      {"HMOV->HOC31", "AB"},
  };
  for (auto& c : cases) EXPECT_EQ(key(c.expr), c.key) << c.expr;
}

TEST_F(KeyTest, BlankRecordGivesBlankKeysOfTheSameWidth) {
  rec = layout.blank_record();
  EXPECT_EQ(key("HOCOMPR+DTOC(HOFECHA)"), "      /  /    ");  // DTOC of the empty date
  EXPECT_EQ(key("DTOS(HOFECHA)"), std::string(8, ' '));
  // A blank number counts as zero, right-aligned in six places with two decimals.
  EXPECT_EQ(key("STR(HODEBIT,6,2)"), "  0.00");
}

TEST_F(KeyTest, BadExpressionsNameTheIndexFile) {
  for (const char* bad : {"", "NOFIELD", "HOC3+", "SUBS(HOC3,1", "SUBS(HOFECHA,1,2)", "HOC3+HOFECHA",
                          "FOO(HOC3)", "HONOTA", "HOK", "STR(HOC3)", "SUBS(HOC3,HOC3,1)", "HOC3 HOC31",
                          "\"open"}) {
    try {
      // The constructor itself must throw, before any record is evaluated.
      KeyExpr k(bad, layout, "T.NTX");
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const TableError& e) {
      EXPECT_EQ(e.file(), "T.NTX");
    }
  }
}

// The expression is valid; the value is at fault. 123456789 needs nine digits and STR allows five,
// so the error comes from eval, not from the constructor.
TEST_F(KeyTest, NumberTooWideForItsStrThrows) {
  set("HODEBIT", "  123456789.00");
  EXPECT_THROW(key("STR(HODEBIT,5,0)"), vek::AmountOverflow);
}

}  // namespace
}  // namespace vek::table
