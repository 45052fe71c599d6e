// The chart template catalogue (V96CAT3) end to end on the in-memory
// console over the demo company (the commercial chart): the browse, rows
// created whole or not at all, the changes of F3, the query, marking and
// reactivation, a refused lock, and a company whose chart type is unknown.
#include <gtest/gtest.h>

#include "catalog/catalogues.h"
#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "install/menu_tree.h"
#include "shell/paths.h"
#include "tests/catalog/catalogue_fixture.h"

namespace vek {
namespace {

using testing::CatalogueTest;

class ChartTemplateCatalogue : public CatalogueTest {
 protected:
  static std::unique_ptr<table::Table> chart() {
    const std::string base = st().DIRSYS + catalog::chart_template(1);
    auto t = table::Table::open(resolve(base + ".VEK"), table::OpenMode::Shared);
    if (!t) throw std::runtime_error("the template is held open");
    t->set_index({resolve(base + ".NTX")});
    return t;
  }
  // The live template row of `digits`; nullptr when none.
  static std::unique_ptr<table::Table> template_row(const std::string& digits) {
    auto t = chart();
    if (!t->seek_exact(catalog::level_code(digits))) return nullptr;
    return t;
  }
  static std::string field(const std::string& digits, const char* f) {
    auto t = template_row(digits);
    return t ? rtrim(t->c(f)) : "<none>";
  }
  static std::string go_to(const std::string& digits) { return "{F4}" + digits + "{Enter}{Enter}"; }
  // F2, past the warning, a level and a code.
  static std::string create(char level, const std::string& code) {
    return std::string("{F2}S") + level + code + "{Enter}";
  }
};

TEST_F(ChartTemplateCatalogue, TheBrowseShowsTheTemplateOfTheCompanysChart) {
  run_to_wait("V96CAT3", "");
  EXPECT_NE(row(0).find("CATALOGO PLAN UNICO DE CUENTAS"), std::string::npos) << screen();
  EXPECT_NE(row(3).find("CTR INFLACION RENTA"), std::string::npos);
  EXPECT_EQ(row(24).substr(0, 61), "F2=Crea F3=Modifica F4=Consultar F5=Borra F6=Activa F10=Salir");
  EXPECT_EQ(mc.text_at(4, 1, 3), "Cla");
  EXPECT_EQ(rtrim(mc.text_at(4, 14, 35)), "ACTIVO");
  EXPECT_EQ(mc.text_at(5, 1, 6), "Gru 11");
}

TEST_F(ChartTemplateCatalogue, F2CreatesARowWholeWithItsFlags) {
  ASSERT_EQ(field("110520", "HMCUENTA"), "<none>");
  run_catalogue("V96CAT3", create('D', "110520") + "CAJA DOLARES{Enter}SN" "S");
  EXPECT_EQ(field("110520", "HMCUENTA"), "CAJA DOLARES") << screen();
  EXPECT_EQ(field("110520", "HMCONTRO"), "S");
  EXPECT_EQ(field("110520", "HMAJUSTE"), "N");
  // Class 0 is a digit: accepted.
  run_catalogue("V96CAT3", create('A', "0") + "CERO{Enter}NS" "S");
  EXPECT_EQ(field("0", "HMCUENTA"), "CERO");
  EXPECT_EQ(field("0", "HMCONTRO"), "");
  EXPECT_EQ(field("0", "HMAJUSTE"), "S");
}

TEST_F(ChartTemplateCatalogue, F2RefusesWhatCannotBeCreated) {
  const long rows = chart()->count();
  // A letter for a class lists the classes allowed.
  run_to_wait("V96CAT3", create('A', "X"));
  EXPECT_NE(screen().find("CUENTAS PERMITIDAS"), std::string::npos) << screen();
  // Each level needs the one above it, named in the notice.
  run_to_wait("V96CAT3", create('D', "119999"));
  EXPECT_NE(screen().find("nivel  SUBCTA  sin"), std::string::npos) << screen();
  EXPECT_NE(screen().find("el nivel CUENTA."), std::string::npos);
  // A code that is there.
  run_to_wait("V96CAT3", create('C', "1105"));
  EXPECT_NE(screen().find("Ya existe"), std::string::npos) << screen();
  EXPECT_NE(screen().find("CAJA"), std::string::npos);
  // "No" to the warning creates nothing.
  run_catalogue("V96CAT3", "{F2}N");
  EXPECT_EQ(chart()->count(), rows);
}

TEST_F(ChartTemplateCatalogue, ARefusedLockCreatesAndChangesNothing) {
  auto other = chart();
  ASSERT_TRUE(other->lock_file());
  run_to_wait("V96CAT3", create('D', "110520") + "CAJA DOLARES{Enter}SN");
  EXPECT_NE(screen().find(to_utf8(st().BLOQ)), std::string::npos) << screen();
  run_to_wait("V96CAT3", go_to("1105") + "{F3}" + padr("CAJA Y BANCOS", 50) + "{Enter}NN");
  EXPECT_NE(screen().find(to_utf8(st().BLOQ)), std::string::npos) << screen();
  other.reset();
  EXPECT_EQ(field("110520", "HMCUENTA"), "<none>");
  EXPECT_EQ(field("1105", "HMCUENTA"), "CAJA");
}

TEST_F(ChartTemplateCatalogue, F3ChangesNameFlagsAndCounterAccount) {
  run_catalogue("V96CAT3", go_to("1105") + "{F3}" + padr("CAJA Y EFECTIVO", 50) + "{Enter}SS" "110505{Enter}");
  EXPECT_EQ(field("1105", "HMCUENTA"), "CAJA Y EFECTIVO") << screen();
  EXPECT_EQ(field("1105", "HMCONTRO"), "S");
  EXPECT_EQ(field("1105", "HMAJUSTE"), "S");
  EXPECT_EQ(field("1105", "HMAJUST1"), "110505");
  // A counter-account the template lacks is refused; the rest is kept.
  run_to_wait("V96CAT3", go_to("1105") + "{F3}{Enter}SN" "119999{Enter}");
  EXPECT_NE(screen().find("Código digitado no Existe en el PUC"), std::string::npos) << screen();
  run_catalogue("V96CAT3", go_to("1105") + "{F3}{Enter}SN" "119999{Enter}{Enter}");
  EXPECT_EQ(field("1105", "HMCONTRO"), "");
  EXPECT_EQ(field("1105", "HMAJUST1"), "110505");
}

TEST_F(ChartTemplateCatalogue, F4FindsACode) {
  run_to_wait("V96CAT3", "{F4}110505{Enter}");
  EXPECT_NE(screen().find("CAJA GENERAL"), std::string::npos) << screen();
  run_to_wait("V96CAT3", "{F4}119999{Enter}");
  EXPECT_NE(screen().find("No existe"), std::string::npos) << screen();
}

TEST_F(ChartTemplateCatalogue, F5MarksOneRowAndF6BringsItBack) {
  run_catalogue("V96CAT3", go_to("11") + "{F5}");
  EXPECT_EQ(field("11", "HMCUENTA"), "<none>") << screen();
  // Its accounts stay.
  EXPECT_EQ(field("1105", "HMCUENTA"), "CAJA");
  EXPECT_EQ(field("110505", "HMCUENTA"), "CAJA GENERAL");
  // F6 on the row while it still shows.
  run_catalogue("V96CAT3", go_to("12") + "{F5}{F6}");
  EXPECT_EQ(field("12", "HMCUENTA"), "INVERSIONES") << screen();
}

TEST_F(ChartTemplateCatalogue, AnUnknownChartTypeIsRefused) {
  st().PUCA = "7";
  // Opened as the commercial chart, it would have changed another chart's
  // companies. Nothing is opened.
  mc.keys("");
  EXPECT_THROW(run_routine("V96CAT3"), KeyScriptEnded);
  EXPECT_NE(screen().find("PUCA 7"), std::string::npos) << screen();
  EXPECT_FALSE(db().has_current());
  reset_db();
}

// A change to a template reaches every company of its chart: only level 1
// reaches the screen.
TEST(ChartTemplateMenu, OnlyLevelOneReachesTheTemplates) {
  int found = 0;
  for (const install::MenuRow& r : install::menu_rows())
    if (trim(r.routine) == "V96CAT3") {
      EXPECT_EQ(r.rights, "ANNNN");
      ++found;
    }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace vek
