// The month's queries end to end: each member's filter dialog, the rows
// the browse shows and the description on row 24.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query_fixture.h"

namespace vek::test {
namespace {

using Rows = std::vector<std::string>;

const Rows kWholeMonth = {"110505 12 01",        "240801 12 01",        "11100501 800123456 02",
                          "220505 800123456 02", "110505 800123456 08", "220505 800123456 08"};

struct Case {
  const char* what;
  const char* routine;
  std::string keys;  // after "Continuar" Si
  Rows rows;
  std::string description;  // row 24 from column 43
};

TEST_F(QueryTest, EachMemberKeepsTheBrowseToItsFilter) {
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

}  // namespace
}  // namespace vek::test
