// The company catalogue (V96EMP1) end to end on the in-memory console: the
// browse, a company created with its folder and year set, the refusals
// that leave nothing behind, the key change, the data, the settings of the
// signed-in company and the chart copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalog/company.h"
#include "catalog/fileset.h"
#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/secret.h"
#include "shell/signin.h"
#include "tests/shell/signin_fixture.h"
#include "tests/support/run_keys.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using testing::DataTree;

class CompanyCatalogue : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    mc.keys(sign_in_keys());  // the administrator (level 1), company 01, March 2026
    USUARIO();
    reset_db();
  }

  // Runs the catalogue: "Si" to Continuar, the keys, F10.
  void run_catalogue(const std::string& keys) {
    testing::run_routine_keys(mc, "V96EMP1", "S" + keys + "{F10}", testing::Areas::Closed);
  }
  // Runs it until it waits for one more key, to read the screen there.
  void run_to_wait(const std::string& keys) { testing::run_routine_to_wait(mc, "V96EMP1", "S" + keys); }

  // The row of a company, read afresh (nullptr when none).
  std::unique_ptr<table::Table> company(const std::string& code) {
    auto t = shared("\\VEKTORA\\SYS\\VEKEMPR.VEK");
    t->set_index({resolve("\\VEKTORA\\SYS\\VEKEMPR.NTX")});
    if (!catalog::find_company(*t, code)) return nullptr;
    return t;
  }

  // A table open shared, as another workstation would have it.
  static std::unique_ptr<table::Table> shared(const std::string& dos) {
    auto t = table::Table::open(resolve(dos), table::OpenMode::Shared);
    if (!t) throw std::runtime_error(dos + " is held open");
    return t;
  }

  void add_company(const std::string& code, const std::string& key) {
    auto t = company("01");
    catalog::NewCompany n;
    n.code = code;
    n.year = "26";
    n.key = key;
    n.data.name = "FERRETERIA " + code;
    n.created = Date::ymd(2026, 3, 15);
    ASSERT_TRUE(catalog::create_company(*t, n));
  }

  static bool exists(const std::string& dos) {
    std::error_code ec;
    return fs::exists(output::find_nocase(resolve(dos)), ec);
  }

  std::string row(int r) const { return mc.row_text(r); }
  std::string screen() const { return mc.dump(); }

  // The typing of the creation dialog from the code to "Correcto".
  static std::string creation(const std::string& code, const std::string& key = "FER007",
                              const std::string& name = "FERRETERIA EL PUNTO LTDA") {
    return "{F2}" + code + "{Enter}26{Enter}" + "830045678{Enter}" + name + "{Enter}" +
           "601 3334455{Enter}{Enter}CRA 7 # 12-40{Enter}JORGE RAMIREZ{Enter}TUNJA{Enter}" + key + "{Enter}";
  }
};

TEST_F(CompanyCatalogue, TheBrowseShowsEachCompanyWithItsKeyMasked) {
  add_company("07", "FER007");
  run_to_wait("");
  EXPECT_EQ(row(0).find("CATALOGO DE EMPRESAS") != std::string::npos, true) << screen();
  EXPECT_NE(row(3).find("CODI CLAVE  NOMBRE O RAZON SOCIAL"), std::string::npos) << screen();
  EXPECT_EQ(mc.text_at(4, 1, 12), "01   ****** ");
  EXPECT_EQ(mc.text_at(4, 13, 30), "DISTRIBUIDORA LOS ANDES S.A.S.");
  EXPECT_EQ(mc.text_at(4, 59, 10), "900123456 ");
  EXPECT_EQ(mc.text_at(4, 71, 4), "PUC ");
  EXPECT_EQ(mc.text_at(5, 1, 12), "07   ****** ");
  EXPECT_EQ(mc.text_at(5, 13, 14), "FERRETERIA 07 ");
  EXPECT_NE(row(24).find("F2=Crea"), std::string::npos);
  EXPECT_NE(row(24).find("F6=Traslado PUC"), std::string::npos);
  for (int r = 0; r < kRows; ++r) EXPECT_EQ(mc.row_text(r).find("FER007"), std::string::npos);
}

TEST_F(CompanyCatalogue, F2CreatesTheCompanyItsFolderAndEveryFileOfTheYear) {
  run_catalogue(creation("07") + "S");
  auto t = company("07");
  ASSERT_TRUE(t) << screen();
  EXPECT_EQ(rtrim(t->c("VEKEEMPR")), "FERRETERIA EL PUNTO LTDA");
  EXPECT_EQ(rtrim(t->c("VEKENITC")), "830045678");
  EXPECT_EQ(rtrim(t->c("VEKETELE")), "601 3334455");
  EXPECT_EQ(rtrim(t->c("VEKEDIRE")), "CRA 7 # 12-40");
  EXPECT_EQ(rtrim(t->c("VEKEGERE")), "JORGE RAMIREZ");
  EXPECT_EQ(rtrim(t->c("VEKEDOMI")), "TUNJA");
  EXPECT_EQ(rtrim(t->c("VEKERAIZ")), "\\VEKTORA\\VEK07\\");
  EXPECT_EQ(t->d("VEKEFECH"), Date::ymd(2026, 3, 15));
  EXPECT_TRUE(secret::verify_company_key(t->c("VEKECLAV"), "FER007"));
  for (const std::string& f : catalog::year_set_files("07", "26", "\\VEKTORA\\VEK07\\")) EXPECT_TRUE(exists(f)) << f;
  // The templates' rows came with the copies: the periods' control totals
  // and each period's voucher types.
  EXPECT_EQ(shared("\\VEKTORA\\VEK07\\HV0726.DBF")->count(), 14);
  auto types = shared("\\VEKTORA\\VEK07\\HC072613.DBF");
  auto shipped = shared("\\VEKTORA\\SYS\\VEKCOMP.ARC");
  EXPECT_EQ(types->count(), shipped->count());
}

TEST_F(CompanyCatalogue, NoToCorrectoCreatesNothing) {
  run_catalogue(creation("07") + "N");
  EXPECT_FALSE(company("07"));
  EXPECT_FALSE(exists("\\VEKTORA\\VEK07\\"));
}

TEST_F(CompanyCatalogue, RefusedCreationsLeaveNothingBehind) {
  struct Case {
    const char* why;
    std::string keys;  // after F2, up to the notice
    std::string shown;
    std::string ending = "";  // a long notice's end, on the row below
  } cases[] = {
      {"a code of signs", "{F2}0/{Enter}26{Enter}", L("Código de empresa inválido: 0/")},
      {"a year of letters", "{F2}07{Enter}AB{Enter}", L("Año inválido: AB")},
      {"an existing code", "{F2}01{Enter}26{Enter}", "Ya existe DISTRIBUIDORA LOS ANDES S.A.S."},
      {"an existing key", creation("07", DataTree::kCompanyKey), "Clave ya existe"},
      {"a blank key", creation("07", ""), "La clave lleva hasta 6 letras", "puedan digitar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    run_to_wait(c.keys);
    bool shown = false;
    for (int r = 9; r < 16; ++r) shown = shown || mc.row_text(r).find(to_utf8(c.shown)) != std::string::npos;
    EXPECT_TRUE(shown) << screen();
    if (!c.ending.empty()) EXPECT_NE(screen().find(c.ending), std::string::npos) << screen();
    EXPECT_FALSE(company("07"));
    EXPECT_FALSE(exists("\\VEKTORA\\VEK07\\"));
  }
  // A code of one character goes back to the browse without a word.
  run_catalogue("{F2}7{Enter}");
  EXPECT_FALSE(exists("\\VEKTORA\\VEK07\\"));
}

TEST_F(CompanyCatalogue, AMissingTemplateIsToldAndNothingIsLeft) {
  fs::remove(resolve("\\VEKTORA\\SYS\\VEKPRES.ARC"));
  run_to_wait(creation("07") + "S");
  EXPECT_NE(screen().find("VEKPRES.ARC"), std::string::npos) << screen();
  EXPECT_FALSE(company("07"));
  EXPECT_FALSE(exists("\\VEKTORA\\VEK07\\"));
}

TEST_F(CompanyCatalogue, AFolderHoldingDataIsNotTaken) {
  fs::create_directories(resolve("\\VEKTORA\\VEK07\\"));
  std::ofstream(resolve("\\VEKTORA\\VEK07\\HM0725.DBF")) << "old books";
  run_catalogue(creation("07") + "S{Enter}");
  EXPECT_FALSE(company("07"));
  EXPECT_FALSE(exists("\\VEKTORA\\VEK07\\HM0726.DBF"));
}

TEST_F(CompanyCatalogue, F3ChangesTheKeyWithTheRightCurrentKey) {
  add_company("07", "FER007");
  st().USUAAUT = "2";  // a user below level 1 must know the current key
  // The cursor to the second company, F3, current key, new key, confirm.
  run_catalogue("{Down}{F3}BADBAD{Enter}NUEVA1{Enter}S{Enter}{Enter}");
  EXPECT_TRUE(secret::verify_company_key(company("07")->c("VEKECLAV"), "FER007"));
  run_catalogue("{Down}{F3}FER007{Enter}NUEVA1{Enter}S{Enter}");
  EXPECT_TRUE(secret::verify_company_key(company("07")->c("VEKECLAV"), "NUEVA1"));
  // Not confirmed: nothing changes.
  run_catalogue("{Down}{F3}NUEVA1{Enter}OTRA22{Enter}N{Enter}");
  EXPECT_TRUE(secret::verify_company_key(company("07")->c("VEKECLAV"), "NUEVA1"));
  // A key another company holds.
  run_catalogue("{Down}{F3}NUEVA1{Enter}" + std::string(DataTree::kCompanyKey) + "{Enter}{Enter}");
  EXPECT_TRUE(secret::verify_company_key(company("07")->c("VEKECLAV"), "NUEVA1"));
  // Level 1 is not asked for the current key.
  st().USUAAUT = "1";
  run_catalogue("{Down}{F3}OTRA22{Enter}S{Enter}");
  EXPECT_TRUE(secret::verify_company_key(company("07")->c("VEKECLAV"), "OTRA22"));
}

TEST_F(CompanyCatalogue, F4EditsTheDataButNotTheCodeOrKey) {
  // NIT kept, name typed over, the rest kept; the first note written.
  run_catalogue("{F4}{Enter}DISTRIBUIDORA ANDINA DEL SUR SAS{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}"
                "PRIMERA NOTA{Enter}{Enter}{Enter}{Enter}");
  auto t = company("01");
  ASSERT_TRUE(t);
  EXPECT_EQ(rtrim(t->c("VEKEEMPR")), "DISTRIBUIDORA ANDINA DEL SUR SAS") << screen();
  EXPECT_EQ(rtrim(t->c("VEKENITC")), "900123456");
  EXPECT_EQ(rtrim(t->c("VEKENOT1")), "PRIMERA NOTA");
  EXPECT_TRUE(secret::verify_company_key(t->c("VEKECLAV"), DataTree::kCompanyKey));
}

TEST_F(CompanyCatalogue, F5ConfiguresOnlyTheSignedInCompany) {
  // Chart: cooperative (third); disbursement: the company's own number 5;
  // receipts: the preprinted form; nature: "No" (2).
  run_catalogue("{F5}{Down}{Down}{Enter}{Down}{Down}{Enter}5{Enter}{Down}{Enter}{Right}{Enter}");
  auto t = company("01");
  EXPECT_EQ(catalog::setting_of(*t, catalog::Setting::Chart), 3) << screen();
  EXPECT_EQ(catalog::setting_of(*t, catalog::Setting::DisbursementFormat), 5);
  EXPECT_EQ(catalog::setting_of(*t, catalog::Setting::ReceiptFormat), 2);
  EXPECT_EQ(catalog::setting_of(*t, catalog::Setting::Nature), 2);

  // "Personalizado" left without a number of 3 or more stores nothing
  // (receipts stay on the preprinted form); the rest keep their choices.
  run_catalogue("{F5}{Enter}{Enter}{Enter}{Down}{Enter}{Enter}{Enter}");
  t = company("01");
  EXPECT_EQ(catalog::setting_of(*t, catalog::Setting::Chart), 3) << screen();
  EXPECT_EQ(catalog::setting_of(*t, catalog::Setting::DisbursementFormat), 5);
  EXPECT_EQ(catalog::setting_of(*t, catalog::Setting::ReceiptFormat), 2);
  EXPECT_EQ(catalog::setting_of(*t, catalog::Setting::Nature), 2);
  t.reset();

  // Another company is not configured here.
  add_company("07", "FER007");
  run_to_wait("{Down}{F5}");
  EXPECT_NE(screen().find("No esta Disponible para Cambio de Configuración"), std::string::npos) << screen();
}

TEST_F(CompanyCatalogue, F5RefusesTheChartOfACompanyWithMovement) {
  {
    auto m = shared("\\VEKTORA\\VEK01\\HM0126.DBF");
    m->set_index({resolve("\\VEKTORA\\VEK01\\HM0126.NTX")});
    ASSERT_TRUE(m->seek_exact("1105*"));
    ASSERT_TRUE(m->lock_record());
    m->put("HMDEBI13", Amount::parse("10.00"));
    m->put("HMCRED13", Amount::parse("10.00"));
  }
  run_to_wait("{F5}{Down}{Enter}");
  EXPECT_NE(screen().find("No puede Cambiar de Plan de Cuentas posee Valores"), std::string::npos) << screen();
  EXPECT_EQ(catalog::setting_of(*company("01"), catalog::Setting::Chart), 1);
}

TEST_F(CompanyCatalogue, F6CopiesTheChartIntoAnotherCompanysEmptyYear) {
  add_company("07", "FER007");
  run_to_wait("{F6}01{Enter}");
  EXPECT_NE(screen().find("Codigo de Empresa NO puede ser igual al activo"), std::string::npos) << screen();
  run_to_wait("{F6}09{Enter}");
  EXPECT_NE(screen().find("Codigo de Empresa no Existe"), std::string::npos) << screen();
  run_to_wait("{F6}07{Enter}25{Enter}");
  EXPECT_NE(screen().find("\\VEKTORA\\VEK07\\HM0725.DBF"), std::string::npos) << screen();
  EXPECT_NE(screen().find("no se encuentra"), std::string::npos) << screen();

  run_catalogue("{F6}07{Enter}26{Enter}");
  {
    auto source = shared("\\VEKTORA\\VEK01\\HM0126.DBF");
    auto target = shared("\\VEKTORA\\VEK07\\HM0726.DBF");
    EXPECT_GT(target->count(), 100);
    EXPECT_EQ(target->count(), source->count());
  }
  run_to_wait("{F6}07{Enter}26{Enter}");
  EXPECT_NE(screen().find("No se puede trasladar posee movimiento"), std::string::npos) << screen();
}

}  // namespace
}  // namespace vek
