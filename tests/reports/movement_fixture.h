// A month of movement for the listing tests: 75 journal lines over two
// pages, six- and eight-digit accounts with and without a third party, cost
// centres, Spanish letters in the details, an empty date, a reversal with a
// negative amount, a twelve-digit amount and one deleted line.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/table/table.h"
#include "shell/state.h"
#include "tests/shell/output_fixture.h"

namespace vek::test {

struct MovementLine {
  std::string code, cto, c2, c3, c31, detail;
  Date date;
  std::string compr, debit, credit;
};

// The fixture month, in the order the lines were entered.
inline std::vector<MovementLine> fixture_month() {
  const std::vector<std::string> codes = {"110505*-   800123456", "41350501*-", "510506*-   900111222",
                                          "111005*-", "23654001*- 860000001", "13050501*-     12345"};
  const std::vector<std::string> ctos = {"01", "", "0201", "", "999999", "07"};
  const std::vector<std::string> types = {"FV", "CE", "RC", "NC"};
  const std::vector<std::string> details = {
      "VENTA CONTADO", L("CAMIÓN AÑO 2026 PEÑA"), L("NÓMINA MARZO ÚLTIMA QUINCENA"),
      "DETALLE DE TREINTA Y CINCO LETRAS!!", L("ANULACIÓN"), "PAGO PROVEEDOR"};
  const std::vector<std::string> comprs = {"0103", "0403", "1203"};
  std::vector<MovementLine> lines;
  for (int i = 0; i < 75; ++i) {
    const size_t k = static_cast<size_t>(i);
    MovementLine l;
    l.code = codes[k % codes.size()];
    l.cto = ctos[k % ctos.size()];
    l.c2 = types[(k / 2) % types.size()];
    l.c3 = strzero(i / 2 + 1, 5);
    l.c31 = i % 7 == 0 ? "A" : "";
    l.detail = details[(k / 3) % details.size()];
    l.date = i == 10 ? Date() : Date::ymd(2026, 3, 1 + (i * 7) % 31);
    l.compr = comprs[(k / 5) % comprs.size()];
    // Debit on even lines, credit on odd ones, so each pair balances.
    std::string v = std::to_string(100 + (i / 2) * 37) + "." + strzero((i * 13) % 100, 2);
    if (i / 2 == 4) v = "123456789012.34";
    if (i / 2 == 9) v = "-250.00";
    (i % 2 == 0 ? l.debit : l.credit) = v;
    (i % 2 == 0 ? l.credit : l.debit) = "0";
    lines.push_back(l);
  }
  return lines;
}

class MovementTest : public OutputTest {
 protected:
  std::string base;  // the month's table, without extension

  void SetUp() override {
    OutputTest::SetUp();
    State& s = st();
    s.HMOV = "\\VEKTORA\\VEK01\\HO012603";
    s.MESNOM = "Marzo     ";
    s.VEKA = "2026";
    s.NOMEMP = "DISTRIBUIDORA LOS ANDES S.A.S.  ";
    s.IMPARC = 1;
    mc.set_today(Date::ymd(2026, 3, 15));
    base = root + "/VEKTORA/VEK01/HO012603";
  }

  // Writes the month; `deleted` (0-based) marks one line deleted.
  void movement(const std::vector<MovementLine>& lines, int deleted = -1) {
    std::filesystem::create_directories(root + "/VEKTORA/VEK01");
    table::Table::create(base + ".DBF", {{"HOCODIGO", 'C', 20},
                                         {"HOCTO", 'C', 6},
                                         {"HOC2", 'C', 4},
                                         {"HOC3", 'C', 5},
                                         {"HOC31", 'C', 2},
                                         {"HOC4", 'C', 35},
                                         {"HOFECHA", 'D', 8},
                                         {"HOCOMPR", 'C', 4},
                                         {"HODEBIT", 'N', 17, 2},
                                         {"HOCREDI", 'N', 17, 2}});
    auto t = table::Table::open(base + ".DBF");
    int n = 0;
    for (const MovementLine& l : lines) {
      EXPECT_TRUE(t->append_blank());
      t->put("HOCODIGO", l.code);
      t->put("HOCTO", l.cto);
      t->put("HOC2", l.c2);
      t->put("HOC3", l.c3);
      t->put("HOC31", l.c31);
      t->put("HOC4", l.detail);
      t->put("HOFECHA", l.date);
      t->put("HOCOMPR", l.compr);
      t->put("HODEBIT", Amount::parse(l.debit));
      t->put("HOCREDI", Amount::parse(l.credit));
      if (n++ == deleted) t->delete_record();
    }
    t->index_on("HOCOMPR+HOC31+HOC3", base + ".NTX");
  }

  // The month selected as a query leaves it: shared, in its index order.
  table::Table& select_month() {
    EXPECT_TRUE(db().use("HMOV", base + ".DBF", table::OpenMode::Shared, {base + ".NTX"}));
    return db().current();
  }
};

}  // namespace vek::test
