// The cost centre catalogue (V96CAT2) end to end on the in-memory console
// over the demo company (centres 0, 01 ADMINISTRACION and 02 VENTAS, the
// first quarter's expenses posted to them): the browse and its balances,
// the query of a row and the month's movement on it, renaming a centre,
// the deletions allowed and refused, reactivation, the removal of idle
// rows, and a refused lock.
#include <gtest/gtest.h>

#include "catalog/catalogues.h"
#include "catalog/centres.h"
#include "catalog/codes.h"
#include "shell/sumctas.h"
#include "tests/catalog/catalogue_fixture.h"

namespace vek {
namespace {

using testing::CatalogueTest;

class CostCentreCatalogue : public CatalogueTest {
 protected:
  // F4 to a row, not into the month's movement: it stands on the top row.
  static std::string go_to(const std::string& code, const std::string& third = "") {
    return "{F4}" + code + "{Enter}" + third + "{Enter}N";
  }
  static std::unique_ptr<table::Table> centre_row(const std::string& code) {
    auto t = shared("HS");
    if (!t->seek_exact(padr(code, catalog::kCentreCodeWidth))) return nullptr;
    return t;
  }
  static std::string centre_name(const std::string& code) {
    auto t = centre_row(code);
    return t ? rtrim(t->c("HSCUENTA")) : "<none>";
  }
  // The screen row whose classification is `text`.
  int row_of(const std::string& text) const {
    for (int r = 4; r <= 22; ++r)
      if (rtrim(mc.text_at(r, 1, 12)) == text) return r;
    return -1;
  }
  // The row the cursor stands on (its marker in column 0).
  int cursor_row() const {
    for (int r = 4; r <= 22; ++r)
      if (mc.text_at(r, 0, 1) == "►") return r;
    return -1;
  }
  // The lines of period `mes` of centre `centre` whose code begins with `prefix`.
  static Amount centre_balance(const std::string& centre, const std::string& prefix, int through) {
    Amount b;
    for (int m = 1; m <= through; ++m) {
      auto t = shared("HO", strzero(m, 2));
      t->for_each({}, [&](table::Table& r) {
        if (r.c("HOCTO").compare(0, centre.size(), centre) == 0 && r.c("HOCODIGO").compare(0, prefix.size(), prefix) == 0)
          b = b + r.n("HODEBIT") - r.n("HOCREDI");
      });
    }
    return b;
  }
  // A line of period `mes` reaching centre `centre`, in the movement only.
  static void centre_line(const std::string& mes, const std::string& centre, const std::string& code) {
    add_row("HO", {{"HOCODIGO", code}, {"HOCTO", centre}, {"HOCOMPR", "09" + mes}, {"HODEBIT", "3.00"}}, mes);
  }
};

const std::string kPaper = catalog::posting_code("519530", "800765432");

TEST_F(CostCentreCatalogue, TheBrowseShowsEachRowWithItsBalance) {
  run_to_wait("V96CAT2", "");
  EXPECT_EQ(row(24).substr(0, 68), "F2=Crea F3=Modifica F4=Consulta F5=Borra F6=Activa F7=Auto F10=Salir") << screen();
  EXPECT_NE(row(3).find("CLASIFICACIO"), std::string::npos);
  EXPECT_NE(row(3).find("SALDOS  ACUMULADOS"), std::string::npos);
  EXPECT_EQ(mc.text_at(4, 1, 12), "0           ") << screen();
  EXPECT_EQ(rtrim(mc.text_at(4, 14, 34)), "CENTROS DE COSTO");
  const int admin = row_of("01");
  ASSERT_GE(admin, 0) << screen();
  EXPECT_EQ(rtrim(mc.text_at(admin, 14, 34)), "ADMINISTRACION");
  EXPECT_EQ(mc.text_at(admin, 49, 19), transform(centre_balance("01", "", 3), st().DIGS)) << screen();
  EXPECT_EQ(mc.text_at(admin + 1, 1, 4), "01.5");
  // A posting row shows its third party; the page down reaches it.
  run_to_wait("V96CAT2", go_to("01519530", "800765432"));
  const int at = cursor_row();
  ASSERT_GE(at, 0) << screen();
  EXPECT_EQ(rtrim(mc.text_at(at, 1, 12)), "01.519530") << screen();
  EXPECT_EQ(mc.text_at(at, 69, 10), " 800765432");
  EXPECT_EQ(mc.text_at(at, 49, 19), transform(centre_balance("01", "519530", 3), st().DIGS));
}

TEST_F(CostCentreCatalogue, F4FindsARowAndShowsItsPeriods) {
  run_to_wait("V96CAT2", "{F4}01519530{Enter}800765432{Enter}");
  EXPECT_NE(row(6).find("Nombre"), std::string::npos) << screen();
  EXPECT_EQ(mc.text_at(8, 0, 4), "ENE.");
  EXPECT_EQ(mc.text_at(20, 0, 4), "CIE.");
  EXPECT_NE(row(7).find("MES"), std::string::npos);
  const Amount march = centre_balance("01", "519530", 3) - centre_balance("01", "519530", 2);
  EXPECT_EQ(mc.text_at(10, 23, 18), transform(march, st().DIGM)) << screen();
  EXPECT_NE(row(22).find("Consultar el movimiento del mes"), std::string::npos);
  // Not there.
  run_to_wait("V96CAT2", "{F4}09{Enter}{Enter}");
  EXPECT_EQ(mc.text_at(5, 41, 9), "No existe") << screen();
}

TEST_F(CostCentreCatalogue, TheMonthsMovementOfARow) {
  struct Case {
    const char* why;
    std::string keys;
    std::function<bool(const std::string& account, const std::string& centre)> shown;
  } cases[] = {
      {"a posting row: its very code in its centre", "{F4}01519530{Enter}800765432{Enter}S",
       [](const std::string& a, const std::string& c) { return c.compare(0, 2, "01") == 0 && a == kPaper; }},
      {"a sub-account: every third party of it in the centre", "{F4}01519530{Enter}{Enter}S",
       [](const std::string& a, const std::string& c) { return c.compare(0, 2, "01") == 0 && a.compare(0, 6, "519530") == 0; }},
      {"a two-digit centre: all its lines", "{F4}02{Enter}{Enter}S",
       [](const std::string&, const std::string& c) { return c.compare(0, 2, "02") == 0; }},
      // A one-digit centre showed no line at all.
      {"a one-digit centre: the lines of every centre under it", "{F4}0{Enter}{Enter}S",
       [](const std::string&, const std::string& c) { return c.compare(0, 1, "0") == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    long expected = 0;
    auto t = shared("HO", "03");
    t->for_each({}, [&](table::Table& r) { expected += c.shown(r.c("HOCODIGO"), r.c("HOCTO")) ? 1 : 0; });
    ASSERT_GT(expected, 0);
    run_to_wait("V96CAT2", c.keys);
    long shown = 0;
    for (int r = 7; r <= 22; ++r) shown += trim(mc.text_at(r, 0, 9)).empty() ? 0 : 1;
    EXPECT_EQ(shown, std::min(expected, 16L)) << screen();
    EXPECT_NE(row(24).find("F9=Salir"), std::string::npos);
  }
}

TEST_F(CostCentreCatalogue, F3RenamesATwoDigitCentreOnly) {
  run_catalogue("V96CAT2", go_to("01") + "{F3}" + padr("ADMINISTRACION GENERAL", 50) + "{Enter}{Enter}");
  EXPECT_EQ(centre_name("01*"), "ADMINISTRACION GENERAL") << screen();
  // A blank name is asked again.
  run_to_wait("V96CAT2", go_to("02") + "{F3} {Enter}");
  EXPECT_NE(screen().find("Imposible  dejar el"), std::string::npos) << screen();
  EXPECT_EQ(centre_name("02*"), "VENTAS");
  // Other rows show their name and the period's figures.
  run_to_wait("V96CAT2", go_to("01519530", "800765432") + "{F3}");
  EXPECT_NE(row(11).find("Sdo.Anterior"), std::string::npos) << screen();
  EXPECT_NE(row(9).find("Nombre"), std::string::npos);
}

TEST_F(CostCentreCatalogue, F5DeletesARowWithEverythingBelowItWithoutAsking) {
  add_row("HS", {{"HSCODIGO", "03*"}, {"HSCUENTA", "PRODUCCION"}});
  add_row("HS", {{"HSCODIGO", "035*"}, {"HSCUENTA", "GASTOS"}});
  add_row("HS", {{"HSCODIGO", catalog::centre_row_code("03", kPaper)}, {"HSCUENTA", "PAPELERIA"}});
  run_catalogue("V96CAT2", go_to("03") + "{F5}");
  EXPECT_EQ(centre_name("03*"), "<none>") << screen();
  EXPECT_EQ(centre_name("035*"), "<none>");
  EXPECT_EQ(centre_name(catalog::centre_row_code("03", kPaper)), "<none>");

  // An auxiliary goes with its posting rows; its sibling stays.
  add_row("HS", {{"HSCODIGO", "0451352501*"}, {"HSCUENTA", "AGUA"}});
  add_row("HS", {{"HSCODIGO", "0451352501*-   899999094"}, {"HSCUENTA", "ACUEDUCTO"}});
  add_row("HS", {{"HSCODIGO", "0451352502*"}, {"HSCUENTA", "LUZ"}});
  run_catalogue("V96CAT2", go_to("0451352501") + "{F5}");
  EXPECT_EQ(centre_name("0451352501*"), "<none>");
  EXPECT_EQ(centre_name("0451352501*-   899999094"), "<none>");
  EXPECT_EQ(centre_name("0451352502*"), "LUZ");
}

TEST_F(CostCentreCatalogue, F5RefusesARowThatMoved) {
  // The demo's centre 02 has its quarter posted.
  run_to_wait("V96CAT2", go_to("02") + "{F5}");
  EXPECT_NE(screen().find("La cuenta no se puede borrar, tiene movimiento."), std::string::npos) << screen();
  EXPECT_EQ(centre_name("02*"), "VENTAS");
  // A line that reached a row without its totals.
  add_row("HS", {{"HSCODIGO", "03*"}, {"HSCUENTA", "PRODUCCION"}});
  centre_line("09", "03", kPaper);
  run_to_wait("V96CAT2", go_to("03") + "{F5}");
  EXPECT_NE(screen().find("La cuenta no se puede borrar, tiene movimiento."), std::string::npos) << screen();
  EXPECT_EQ(centre_name("03*"), "PRODUCCION");
}

TEST_F(CostCentreCatalogue, F6BringsBackARowMarkedWhileOnScreen) {
  add_row("HS", {{"HSCODIGO", "03*"}, {"HSCUENTA", "PRODUCCION"}});
  con().set_key(key::F11, [] {
    auto t = shared("HS");
    ASSERT_TRUE(t->seek_exact(padr("03*", 22)));
    ASSERT_TRUE(t->lock_record());
    t->delete_record();
    t->commit();
    t->unlock();
  });
  run_catalogue("V96CAT2", go_to("03") + "{F11}{F6}");
  con().set_key(key::F11, {});
  EXPECT_EQ(centre_name("03*"), "PRODUCCION") << screen();
}

TEST_F(CostCentreCatalogue, F7RemovesOnlyThePostingRowsThatNeverMoved) {
  const std::string idle = catalog::centre_row_code("02", catalog::posting_code("519530", "800765432"));
  const std::string reached = catalog::centre_row_code("02", catalog::posting_code("519535", "800765432"));
  add_row("HS", {{"HSCODIGO", idle}, {"HSCUENTA", "SIN MOVIMIENTO"}});
  add_row("HS", {{"HSCODIGO", reached}, {"HSCUENTA", "UNA LINEA"}});
  centre_line("07", "02", catalog::posting_code("519535", "800765432"));
  const long before = shared("HS")->count();
  run_catalogue("V96CAT2", "{F7}S");
  EXPECT_EQ(centre_name(idle), "<none>") << screen();
  EXPECT_EQ(centre_name(reached), "UNA LINEA");
  EXPECT_EQ(shared("HS")->count(), before - 1);
}

TEST_F(CostCentreCatalogue, ARefusedLockChangesNothingAndSaysSo) {
  add_row("HS", {{"HSCODIGO", "03*"}, {"HSCUENTA", "PRODUCCION"}});
  auto other = shared("HS");
  ASSERT_TRUE(other->lock_file());
  run_to_wait("V96CAT2", go_to("01") + "{F3}" + padr("OTRO", 50) + "{Enter}");
  EXPECT_NE(screen().find(to_utf8(st().BLOQ)), std::string::npos) << screen();
  run_to_wait("V96CAT2", go_to("03") + "{F5}");
  EXPECT_NE(screen().find(to_utf8(st().BLOQ)), std::string::npos) << screen();
  other.reset();
  EXPECT_EQ(centre_name("01*"), "ADMINISTRACION");
  EXPECT_EQ(centre_name("03*"), "PRODUCCION");
}

}  // namespace
}  // namespace vek
