// The work tables as the report loop reads them: which rows survive the
// pruning of each statement, and the orders (class order with the
// memorandum classes, alphabetical third parties, third parties by number).
#include <filesystem>

#include "statement_fixture.h"
#include "statements/modules.h"
#include "statements/worktable.h"

namespace vek::test {
namespace {

using statements::BuildOptions;
using statements::BuildStatus;
using statements::find_module;

class WorkTable : public StatementTest {
 protected:
  // The printed table's rows in its order, as "code|name" (names trimmed).
  std::vector<std::string> build(const char* module, BuildOptions o) {
    const statements::BuildResult r = statements::build_work_table(find_module(module)->work, o);
    EXPECT_EQ(r.status, BuildStatus::Built) << r.message;
    std::vector<std::string> out;
    if (r.status != BuildStatus::Built) return out;
    table::Table& t = db().current();
    for (t.go_top(); !t.eof(); t.skip())
      out.push_back(rtrim(t.c("HMCORDEN") + t.c("HMCODIGO")) + "|" + trim(t.c("HMCUENTA")));
    return out;
  }
  static BuildOptions march(bool orde = false, bool alfa = false, int natu = 0) {
    BuildOptions o;
    o.mes = 3;
    o.natu = natu;
    o.orde = orde;
    o.alfa = alfa;
    return o;
  }
};

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += to_utf8(l) + "\n";
  return s;
}

// With memorandum accounts the classes print by their order digit: assets
// and debit memorandum rows first, then liabilities, equity and credit
// memorandum rows; each title comes before its third parties, which follow
// by number in the trial balance with third parties.
TEST_F(WorkTable, ClassOrderBringsTheMemorandumClassesBesideTheirSide) {
  const std::string a = std::string("   ") + kA, b = std::string("   ") + kB;
  EXPECT_EQ(joined(build("V96BAAA", march(true))),
            joined({"11*|ACTIVO", "111*|DISPONIBLE", "11105*|CAJA", "1110505*|CAJA GENERAL",
                    "1110505*-" + a + "|ZAPATA LTDA", "1110505*-" + b + "|ALVAREZ S.A.",
                    "1110510*|CAJA MENOR", "1110510*-" + a + "|ZAPATA LTDA",
                    "1110510*-" + b + "|ALVAREZ S.A.", "115*|PROPIEDADES PLANTA Y EQUIPO",
                    "18*|CUENTAS DE ORDEN DEUDORAS", "183*|DEUDORAS DE CONTROL",
                    "18305*|BIENES RECIBIDOS EN ARRENDAMIENTO", "1830505*|BIENES MUEBLES",
                    "1830505*-|BIENES MUEBLES", "22*|PASIVO", "223*|CUENTAS POR PAGAR",
                    "22335*|COSTOS Y GASTOS POR PAGAR", "2233505*|GASTOS FINANCIEROS",
                    "2233505*-" + a + "|ZAPATA LTDA", "23*|PATRIMONIO", "231*|CAPITAL SOCIAL",
                    "23105*|CAPITAL SUSCRITO Y PAGADO", "2310505*|CAPITAL AUTORIZADO",
                    "2310505*-|CAPITAL AUTORIZADO", "29*|CUENTAS DE ORDEN ACREEDORAS",
                    "293*|ACREEDORAS DE CONTROL", "29305*|CONTRATOS DE ARRENDAMIENTO",
                    "2930505*|BIENES MUEBLES", "2930505*-|BIENES MUEBLES"}));
}

// In alphabetical order the third parties of a prefix follow its title by
// name, whatever their numbers; the class-order digit still leads, so the
// memorandum classes keep their side (the shared table leaves class 0 and
// the result classes at "9").
TEST_F(WorkTable, AlphabeticalOrderKeepsTitlesFirstAndTheClassOrder) {
  const std::string a = std::string("   ") + kA, b = std::string("   ") + kB;
  const statements::Module& m = *find_module("V96BAAT");
  BuildOptions o = march(true, true);
  ASSERT_EQ(statements::fill_shared_table(m.work, o).status, BuildStatus::Built);
  ASSERT_EQ(statements::order_shared_copy(o, "HBAL").status, BuildStatus::Built);
  std::vector<std::string> rows;
  table::Table& t = db().current();
  for (t.go_top(); !t.eof(); t.skip())
    rows.push_back(rtrim(t.c("HMCORDEN") + t.c("HMCODIGO")) + "|" + rtrim(t.c("HMCUENTA")));
  EXPECT_EQ(joined(rows),
            joined({"11*| ACTIVO", "111*| DISPONIBLE", "11105*| CAJA", "1110505*| CAJA GENERAL",
                    "1110505*-" + b + "|ALVAREZ S.A.", "1110505*-" + a + "|ZAPATA LTDA",
                    "1110510*| CAJA MENOR", "1110510*-" + b + "|ALVAREZ S.A.",
                    "1110510*-" + a + "|ZAPATA LTDA", "18*| CUENTAS DE ORDEN DEUDORAS",
                    "183*| DEUDORAS DE CONTROL", "18305*| BIENES RECIBIDOS EN ARRENDAMIENTO",
                    "1830505*| BIENES MUEBLES", "1830505*-| BIENES MUEBLES", "22*| PASIVO",
                    "223*| CUENTAS POR PAGAR", "22335*| COSTOS Y GASTOS POR PAGAR",
                    "2233505*| GASTOS FINANCIEROS", "2233505*-" + a + "|ZAPATA LTDA",
                    "23*| PATRIMONIO", "231*| CAPITAL SOCIAL", "23105*| CAPITAL SUSCRITO Y PAGADO",
                    "2310505*| CAPITAL AUTORIZADO", "2310505*-| CAPITAL AUTORIZADO",
                    "29*| CUENTAS DE ORDEN ACREEDORAS", "293*| ACREEDORAS DE CONTROL",
                    "29305*| CONTRATOS DE ARRENDAMIENTO", "2930505*| BIENES MUEBLES",
                    "2930505*-| BIENES MUEBLES", "94*| INGRESOS", "941*| OPERACIONALES",
                    "94135*| COMERCIO AL POR MAYOR Y MENOR", "9413505*| VENTA DE VEHICULOS",
                    "9413505*-" + b + "|ALVAREZ S.A.", "95*| GASTOS",
                    "951*| OPERACIONALES DE ADMINISTRACION", "95105*| GASTOS DE PERSONAL",
                    "9510506*| SUELDOS", "9510506*-" + a + "|ZAPATA LTDA"}));
}

// What each statement keeps: a title whose rows below have balances stays
// under the zero-weight rule though its own balance is 0; the zero-balance
// rule drops it; the accounts statements drop only zero account titles.
TEST_F(WorkTable, PruningByStatement) {
  struct Case {
    const char* module;
    std::vector<std::string> codes;
  };
  // Income statements over a quarter where an expense was reversed within
  // sub-account 510506 (its title nets to 0, its third parties do not).
  Books b;
  b.title("4", "INGRESOS");
  b.title("41", "OPERACIONALES");
  b.title("4135", "COMERCIO");
  b.title("413505", "VENTAS", 'N', 'S', 'S');
  b.title("5", "GASTOS");
  b.title("51", "OPERACIONALES");
  b.title("5105", "PERSONAL");
  b.title("510506", "SUELDOS", 'N', 'S', 'S');
  b.title("5110", "HONORARIOS");
  b.title("511005", "JUNTA DIRECTIVA", 'N', 'S', 'S');
  b.post("413505", kB, 1, "0", "500.00");
  b.post("510506", kA, 2, "80.00", "0");
  b.post("510506", kB, 2, "0", "80.00");
  b.post("511005", kA, 1, "40.00", "0");
  b.post("511005", kA, 2, "0", "40.00");
  b.write(resolve(st().HMAE));
  const std::string a = std::string("   ") + kA, bb = std::string("   ") + kB;
  const Case cases[] = {
      // Every row with activity, zero weights out: 5110 (all zero below) goes.
      {"V96BART", {"4*", "41*", "4135*", "413505*", "413505*-" + bb, "5*", "51*", "5105*", "510506*",
                   "510506*-" + a, "510506*-" + bb}},
      // Titles to sub-accounts, zero balances out.
      {"V96BARS", {"4*", "41*", "4135*", "413505*"}},
      // Class, group and account titles: zero accounts out, zero class 5 and group 51 stay.
      {"V96BARC", {"4*", "41*", "4135*", "5*", "51*"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    for (const std::string& r : build(c.module, march()))
      rows.push_back(r.substr(1, r.find('|') - 1));  // no class order: HMCORDEN blank
    EXPECT_EQ(joined(rows), joined(c.codes)) << c.module;
  }
}

// A work table of this workstation held by another session: the run is
// refused before anything is written, and the other session's tables keep
// their rows.
TEST_F(WorkTable, ABusyWorkTableWritesNothing) {
  ASSERT_FALSE(build("V96BAAA", march()).empty());
  db().close_all();
  const auto stamp = std::filesystem::last_write_time(statements::balance_path());
  auto held = table::Table::open(statements::vektrab_path(), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  const uint32_t rows = held->reccount();
  EXPECT_EQ(statements::build_work_table(find_module("V96BAAC")->work, march()).status,
            BuildStatus::Locked);
  EXPECT_EQ(std::filesystem::last_write_time(statements::balance_path()), stamp);
  EXPECT_EQ(held->reccount(), rows);
}

}  // namespace
}  // namespace vek::test
