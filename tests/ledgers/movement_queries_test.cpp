// The month's queries end to end: each member's filter dialog, the rows
// the browse shows and the description on row 24.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/output.h"
#include "shell/paths.h"

#include "query_fixture.h"

namespace vek::test {
namespace {

using Rows = std::vector<std::string>;

// Rows are in the month's index order (type, prefix, number), not in posting order: 01 holds
// records 3 and 4, 02 holds 5 and 6, 08 holds 1 and 2. The text has the form page() builds, so
// record 3 reads "110505 12 01".
const Rows kWholeMonth = {"110505 12 01",        "240801 12 01",        "11100501 800123456 02",
                          "220505 800123456 02", "110505 800123456 08", "220505 800123456 08"};

// The rows must match in full and in order, while the description is matched only as far as its
// own length, so a case can stop before text it does not check.
struct Case {
  const char* what;
  const char* routine;
  std::string keys;  // after "Continuar" Si
  Rows rows;
  std::string description;  // row 24 from column 43
};

// Each case starts its routine afresh and stops at the next wait for a key, so a filter set by one
// case is not carried into the next and the browse is still on screen to be read.
TEST_F(QueryTest, EachMemberKeepsTheBrowseToItsFilter) {
  // Filtering keeps the browse's order: records 2 to 3 show record 3 (type 01) before record 2
  // (type 08). A debit of 250.50 finds record 3 but not record 4, which has the same amount as a
  // credit. The value order runs 100.00, 250.50, 300.00, which here is also record order.
  const Case cases[] = {
      {"no filter", "V96CON01", "", kWholeMonth, "Ninguna"},
      {"sub-account, every third party", "V96CON01", "{F7}110505{Enter}{Enter}S",
       {"110505 12 01", "110505 800123456 08"}, "Código 110505*"},
      {"sub-account and third party", "V96CON01", "{F7}110505{Enter}12{Enter}S", {"110505 12 01"},
       "Código 110505*-   "},
      {"auxiliary and third party", "V96CON01", "{F7}11100501{Enter}800123456{Enter}S",
       {"11100501 800123456 02"}, "Código 11100501*-"},
      {"answered No: the filter stays", "V96CON01", "{F7}110505{Enter}{Enter}N", kWholeMonth, "Ninguna"},
      {"a sub-account level", "V96CON02", "{F7}D220505{Enter}S", {"220505 800123456 02", "220505 800123456 08"},
       "Subcuenta 220505"},
      {"a class", "V96CON02", "{F7}A2{Enter}S", {"240801 12 01", "220505 800123456 02", "220505 800123456 08"},
       "Clase  2"},
      {"a level not on file, then Salir", "V96CON02", "{F7}B9{Enter}{Enter}S", kWholeMonth, "Ninguna"},
      {"a voucher type", "V96CON03", "{F7}01{Enter}S", {"110505 12 01", "240801 12 01"}, "Comp.Diario No.01 - "},
      {"a debit value", "V96CON04", "{F7}250.50{Enter}S", {"110505 12 01"}, "Valor Débito"},
      {"a value no line has", "V96CON04", "{F7}7{Enter}S", {}, "Valor Débito"},
      {"a credit value", "V96CON05", "{F7}100{Enter}S", {"220505 800123456 08"}, "Valor Crédito"},
      {"a day", "V96CON06", "{F7}12{Enter}S", {"110505 12 01", "240801 12 01"}, "Fecha: Marzo 12 de 2026"},
      {"a cheque", "V96CON07", "{F7}0045{Enter}S", {"11100501 800123456 02", "220505 800123456 02"},
       "Cheque Número 0045"},
      {"a document range", "V96CON08", "{F7}01{Enter}1{Enter}9{Enter}S", {"110505 12 01", "240801 12 01"},
       "Rango # 1 al Rango # 9"},
      {"a range with its first above its last", "V96CON08", "{F7}08{Enter}9{Enter}1{Enter}S", {},
       "Rango # 9 al Rango # 1"},
      {"a range that leaves out a number", "V96CON08", "{F7}08{Enter}2{Enter}9{Enter}S", {}, "Rango # 2 al Rango # 9"},
      {"record numbers", "V96CON09", "{F7}C2{Enter}3{Enter}", {"110505 12 01", "220505 800123456 08"},
       "Registros del 2 al 3"},
      {"values", "V96CON09", "{F7}B",
       {"110505 800123456 08", "220505 800123456 08", "110505 12 01", "240801 12 01", "11100501 800123456 02",
        "220505 800123456 02"},
       "Ordenado por Valores"},
      {"values, then Normal: the value order stays", "V96CON09", "{F7}B{F7}A",
       {"110505 800123456 08", "220505 800123456 08", "110505 12 01", "240801 12 01", "11100501 800123456 02",
        "220505 800123456 02"},
       "Normal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    query_to_wait(c.routine, "S" + c.keys);
    EXPECT_EQ(page(), c.rows) << mc.dump();
    EXPECT_EQ(mc.row_text(24).substr(43, c.description.size()), c.description) << mc.dump();
  }
}

// The movement listing's file, empty when none was written.
std::string listing_file() {
  // When the file cannot be opened, the stream has nothing to read and the result is an empty
  // string, the same as for an empty file.
  std::ifstream f(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CONS03.TXT")), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The range is run twice: once stopping at the print dialog to read its rows, then again through
// the answers to the end, since the listing is looked at after the routine has finished.
TEST_F(QueryTest, TheDocumentRangePrintsThroughThePrintKindAndIsHeadedByItsType) {
  const std::string range = "S{F7}01{Enter}1{Enter}9{Enter}S";
  query_to_wait("V96CON08", range + "{F3}");
  EXPECT_NE(row(9).find("Consulta Actual"), std::string::npos) << mc.dump();
  EXPECT_NE(row(11).find("Rango # 1 al Rango # 9"), std::string::npos) << mc.dump();
  EXPECT_NE(row(13).find("Matriz"), std::string::npos) << mc.dump();
  // "Matriz", "Si", the report's date and "Cancelar" at the printer.
  query("V96CON08", range + "{F3}MS{Enter}{wait:1}C{F10}");
  const std::string listing = listing_file();
  EXPECT_NE(listing.find("Comp.Diario No.01"), std::string::npos) << listing;
  EXPECT_NE(listing.find("240801"), std::string::npos) << listing;
  // Account 220505 has lines only in types 02 and 08, so its absence shows that the listing kept
  // to the type 01 range and did not print the whole month.
  EXPECT_EQ(listing.find("220505"), std::string::npos) << listing;
}

TEST_F(QueryTest, TheDocumentRangeAnsweredNoOrExcellPrintsNothing) {
  for (const char* keys : {"{F3}MN", "{F3}LN", "{F3}E{Enter}"}) {
    SCOPED_TRACE(keys);
    // A listing left by an earlier run would pass for one printed now, so it is removed before
    // each script. A file that does not exist is no error for remove.
    std::filesystem::remove(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\CONS03.TXT")));
    query("V96CON08", std::string("S{F7}01{Enter}1{Enter}9{Enter}S") + keys + "{F10}");
    EXPECT_EQ(listing_file(), "");
  }
}

// ---- the third parties in name order ----------------------------------------------------------

class ThirdPartiesByName : public QueryTest {
 protected:
  // The names on the page, rows 4-23.
  Rows names() const {
    // Blank rows are skipped, so a position in the result is not a screen row once a gap occurs.
    Rows out;
    for (int r = 4; r <= 23; ++r) {
      const std::string n = trim(mc.text_at(r, 24, 35));
      if (!n.empty()) out.push_back(n);
    }
    return out;
  }
  // The name on the cursor's row.
  std::string current() const {
    for (int r = 4; r <= 23; ++r)
      if (mc.row_text(r).find("►") != std::string::npos) return trim(mc.text_at(r, 24, 35));
    // With no marker on the page the result is empty, which matches none of the expected names, so
    // a lost cursor fails the comparison.
    return "";
  }
};

TEST_F(ThirdPartiesByName, ThePageIsInNameOrderAndF4SeeksAName) {
  query_to_wait("V96CON4", "S");
  const Rows first = names();
  // This must stop the test on failure: first.front() is used below, and a page of one name would
  // count as sorted whatever its order.
  ASSERT_GE(first.size(), 2u) << mc.dump();
  EXPECT_TRUE(std::is_sorted(first.begin(), first.end())) << mc.dump();
  EXPECT_NE(std::find(first.begin(), first.end(), "DOCE LTDA"), first.end()) << mc.dump();
  EXPECT_NE(row(3).find("NOMBRE DEL TERCERO"), std::string::npos) << mc.dump();

  struct Case {
    const char* what;
    std::string keys;
    std::string found;  // the name under the cursor after the seek
    bool missing;
  };
  const Case cases[] = {
      {"a whole name", "{F4}{CtrlY}PROVEEDOR SA{Enter}", "PROVEEDOR SA", false},
      {"the start of a name", "{F4}{CtrlY}DOC{Enter}", "DOCE LTDA", false},
      {"a name not on file: the page stays", "{F4}{CtrlY}ZZZZ{Enter}", first.front(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    query_to_wait("V96CON4", "S" + c.keys);
    EXPECT_EQ(current(), c.found) << mc.dump();
    // Comparing the two truth values checks both directions: the message must appear for a missing
    // name and must not appear for a found one.
    EXPECT_EQ(mc.text_at(24, 60, 9) == "No existe", c.missing) << mc.dump();
    if (c.missing) {
      EXPECT_EQ(names(), first) << mc.dump();
    }
  }
  query("V96CON4", "S{F10}");
}

TEST_F(ThirdPartiesByName, AThirdPartyTableHeldByAnotherGivesTheLockMessage) {
  auto held = table::Table::open(tree.path(st().HTER + ".DBF"), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  query_to_wait("V96CON4", "S");
  EXPECT_TRUE(shows("Fichero Bloqueado")) << mc.dump();
  // The table is still held here, because the handle lives until the test ends. The run therefore
  // meets the lock again, and Enter at the message must be enough to end the routine.
  query("V96CON4", "S{Enter}");
}

}  // namespace
}  // namespace vek::test
