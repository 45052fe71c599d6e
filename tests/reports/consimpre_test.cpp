// The movement listing over a small movement table in a temporary data tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "movement_fixture.h"
#include "platform/table/table.h"
#include "reports/consimpre.h"
#include "shell/areas.h"
#include "shell/report_output.h"
#include "shell/registry.h"
#include "shell/state.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using table::Table;

const std::vector<MovementLine> kLines = {
    {"110505*-   800123456", "01", "FV", "00001", "", "VENTA CONTADO", Date::ymd(2026, 3, 5), "0103",
     "1500.50", "0"},
    {"41350501*-", "", "FV", "00001", "", "VENTA CONTADO", Date::ymd(2026, 3, 5), "0103", "0", "1500.50"},
    {"510506*-   900111222", "0201", "CE", "00007", "", "NOMINA MARZO", Date::ymd(2026, 3, 31), "0403",
     "2000", "0"},
    {"111005*-", "", "CE", "00007", "", "NOMINA MARZO", Date::ymd(2026, 3, 31), "0403", "0", "2000"},
};

class ConsimpreTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    st().NOMEMP = "EMPRESA DEMO  ";
  }
  std::string listing() const { return read("VEKTORA/VEKTXT/CONS03.TXT"); }
  // The listing as printed, one string a line.
  std::vector<std::string> page() const {
    std::vector<std::string> rows;
    std::string p = output::as_printed(listing());
    for (size_t at = 0, e; (e = p.find("\r\n", at)) != std::string::npos; at = e + 2)
      rows.push_back(p.substr(at, e - at));
    return rows;
  }
  bool has_row(const std::string& row) const {
    for (const std::string& r : page())
      if (r == row) return true;
    return false;
  }
};

// A printed row of plain text built from (report column, text) pairs: one
// column of margin, later text printed over earlier text.
std::string row(std::initializer_list<std::pair<size_t, std::string>> parts) {
  std::string r;
  for (const auto& [col, text] : parts) {
    if (r.size() < col + 1 + text.size()) r.resize(col + 1 + text.size(), ' ');
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] != ' ') r[col + 1 + i] = text[i];
  }
  return rtrim(r);
}

std::string digs(const char* v) { return transform(Amount::parse(v), "9999,999,999,999.99"); }

// The menu loop keeps its own table selected while an item runs; the
// listing once took that table for a query's view and failed on its fields.
TEST_F(ConsimpreTest, FromTheMenuWithTheMenuTableSelectedListsTheMonth) {
  movement(kLines);
  const std::string menu = root + "/VEKTORA/SYS/VEKMENU.VEK";
  fs::create_directories(root + "/VEKTORA/SYS");
  Table::create(menu, {{"VEKMENU", 'C', 30}});
  ASSERT_TRUE(db().use("MENU", menu, table::OpenMode::Shared));
  mc.keys("M{Enter}{wait:1}{Enter}");  // the print kind, the date, the printer
  run_routine("CONSIMPRE");
  EXPECT_TRUE(has_row(row({{74, "TOTAL MOVIMIENTO"}, {95, digs("3500.50")}, {113, digs("3500.50")}})))
      << to_utf8(listing());
}

TEST_F(ConsimpreTest, FromTheMenuListsTheMonthAndPrintsIt) {
  movement(kLines);
  ASSERT_TRUE(is_registered("CONSIMPRE"));
  // The print kind ("Matriz"), the report date; then, once the listing has
  // polled for I, the user's printer in the printer choice.
  mc.keys("M{Enter}{wait:1}{Enter}");
  run_routine("CONSIMPRE");
  EXPECT_EQ(mc.keys_pending(), 0u);

  // Headings in expanded print: the code takes no column on paper but counts
  // as one for the positions after it on the row.
  const std::string bytes = listing();
  EXPECT_EQ(bytes.substr(0, 43), "\r\n  \x0E" + std::string(26, ' ') + "EMPRESA DEMO") << to_utf8(bytes);
  EXPECT_TRUE(has_row(std::string(22, ' ') + "MOVIMIENTO MARZO DEL 2026"));
  EXPECT_TRUE(has_row("  Reporte  15/03/2026" + std::string(35, '_') + std::string(65, ' ') + "PAGINA    1"));
  // The column titles and their underlines, printed over the same row.
  EXPECT_NE(bytes.find(" \x0F CODIGO  Nit/C\x82" "d/C\xA2" "d Cto DCT1 DCTO2"
                       "CONCEPTO DEL ASIENTO                 F E C H A   CD    "
                       "D E B I T O S    C R E D I T O S   REGIS\r"
                       " ________ ___________ ___ ____ _____ "
                       "___________________________________ ___________  __  "
                       "_________________ _________________  _____\r\n"),
            std::string::npos);
  EXPECT_TRUE(has_row(row({{0, "110505"}, {10, " 800123456"}, {22, "01"}, {25, "FV"}, {30, "00001"},
                           {36, "VENTA CONTADO"}, {72, "Mar. 5/2026"}, {85, "01"},
                           {88, digs("1500.50")}, {106, digs("0")}, {127, "   1"}})));
  EXPECT_TRUE(has_row(row({{0, "41350501"}, {25, "FV"}, {30, "00001"}, {36, "VENTA CONTADO"},
                           {72, "Mar. 5/2026"}, {85, "01"}, {88, digs("0")}, {106, digs("1500.50")},
                           {127, "   2"}})));
  EXPECT_TRUE(has_row(row({{0, "510506"}, {10, " 900111222"}, {22, "02"}, {25, "CE"}, {72, "Mar.31/2026"},
                           {36, "NOMINA MARZO"}, {30, "00007"}, {85, "04"}, {88, digs("2000")},
                           {106, digs("0")}, {127, "   3"}})));
  EXPECT_TRUE(has_row(row({{74, "TOTAL MOVIMIENTO"}, {95, digs("3500.50")}, {113, digs("3500.50")}})));
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "\r\n \x1B@");

  // Handed to the printer chosen; the destination chosen last is kept.
  ASSERT_EQ(jobs(), 1);
  EXPECT_EQ(job_bytes(), bytes);
  EXPECT_EQ(job_args(), root + "/VEKTORA/VEKTXT/CONS03.TXT\nMOVIMIENTO MARZO DEL 2026\n");
  EXPECT_EQ(st().IMPARC, 1);
  EXPECT_EQ(st().CFILE, "\\VEKTORA\\VEKTXT\\CONS03.TXT");
  EXPECT_FALSE(db().has_current());
}

TEST_F(ConsimpreTest, TheCurrentTableInItsOrderAndFilterAcrossPages) {
  std::vector<MovementLine> lines;
  for (int i = 0; i < 120; ++i) {
    MovementLine l = kLines[static_cast<size_t>(i % 4)];
    l.detail = "LINEA " + std::to_string(i + 1);
    lines.push_back(l);
  }
  movement(lines);
  ASSERT_TRUE(db().use("HMOV", root + "/VEKTORA/VEK01/HO012603.DBF", table::OpenMode::Shared,
                       {root + "/VEKTORA/VEK01/HO012603.NTX"}));
  Table& t = db().current();
  t.set_filter([](const Table& r) { return r.c("HOCOMPR").starts_with("01"); });
  t.go_bottom();
  st().CONOPC = "  COMPROBANTES 01 ";
  st().CONOPC1 = "SOLO VENTAS";
  mc.keys("{Enter}{wait:1}C");  // the date; then no printer
  CONSIMPRE();
  EXPECT_EQ(jobs(), 0);
  const std::string all = output::as_printed(listing());
  EXPECT_EQ(all.find("NOMINA"), std::string::npos);
  EXPECT_NE(all.find("LINEA 57"), std::string::npos);
  EXPECT_NE(all.find("PAGINA    2"), std::string::npos);
  const std::string bytes = listing();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 1);
  EXPECT_TRUE(has_row(std::string(29, ' ') + "SOLO VENTAS"));
  EXPECT_NE(all.find("COMPROBANTES_01"), std::string::npos);  // underlined by L
  EXPECT_TRUE(has_row(row({{74, "TOTAL MOVIMIENTO"}, {95, digs("45015.00")}, {113, digs("45015.00")}})));
  // The caller's table is left open at its first record.
  ASSERT_TRUE(db().has_current());
  EXPECT_EQ(t.recno(), 1u);
}

TEST_F(ConsimpreTest, ACancelledListingIsNotPrinted) {
  movement(kLines);
  mc.keys("M{Enter}xi");
  CONSIMPRE();
  EXPECT_EQ(jobs(), 0);
  EXPECT_EQ(st().IMPARC, 1);
  const std::string bytes = listing();
  EXPECT_NE(bytes.find(L("▄▀▄▀▄ REPORTE CANCELADO ▄▀▄▀▄")), std::string::npos);
  EXPECT_EQ(bytes.back(), '\f');
  EXPECT_EQ(output::as_printed(bytes).find("41350501"), std::string::npos);
}

TEST_F(ConsimpreTest, ALockedMovementIsRefused) {
  movement(kLines);
  auto mine = Table::open(root + "/VEKTORA/VEK01/HO012603.DBF", table::OpenMode::Exclusive);
  ASSERT_NE(mine, nullptr);
  mc.keys("{Enter}");
  CONSIMPRE();
  EXPECT_FALSE(exists("VEKTORA/VEKTXT/CONS03.TXT"));
  EXPECT_EQ(st().IMPARC, 1);
}

}  // namespace
}  // namespace vek::test
