// The demo's first quarter of vouchers, posted by the installer through the
// posting service: months that balance and totals that agree with them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "catalog/fileset.h"
#include "entry/check_month.h"
#include "entry/withholding.h"
#include "install/installer.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek::test {
namespace {

class DemoBooks : public ::testing::Test {
 protected:
  std::string root, old_root;
  bool had_root = false;

  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vek_demo_books_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    if (const char* r = getenv("VEKTORA_RAIZ")) old_root = r, had_root = true;
    setenv("VEKTORA_RAIZ", root.c_str(), 1);
    reset_state();
    reset_db();
  }
  void TearDown() override {
    reset_db();
    if (had_root)
      setenv("VEKTORA_RAIZ", old_root.c_str(), 1);
    else
      unsetenv("VEKTORA_RAIZ");
    std::filesystem::remove_all(root);
  }

  // The demo company with its first quarter, as of 15 March 2026.
  static void install_demo() {
    install::Settings s;
    s.today = Date::ymd(2026, 3, 15);
    s.admin_password = "DEMO01";
    s.demo = true;
    s.demo_books = true;
    s.company_key = "EMP001";
    s.cost = secret::Cost::Minimum;
    install::install(s);
  }

  std::string path(const std::string& prefix, const std::string& mes = "") {
    return resolve(catalog::company_folder("01") + catalog::table_base(prefix, "01", "26", mes));
  }
  void open(const std::string& alias, const std::string& prefix, const std::string& mes = "") {
    std::vector<std::string> ix;
    for (const auto& i : catalog::find_year_file(prefix)->indexes) ix.push_back(path(i.prefix, prefix == "HO" ? mes : ""));
    ASSERT_TRUE(db().use(alias, path(prefix, mes), table::OpenMode::Shared, ix));
  }
};

TEST_F(DemoBooks, AQuarterOfBalancedVouchersWhoseTotalsAgree) {
  install_demo();
  open("HMAE", "HM");
  open("HCTO", "HS");
  open("HTER", "HT");
  open("HVRF", "HV");
  long lines = 0;
  for (const char* mes : {"01", "02", "03"}) {
    SCOPED_TRACE(mes);
    open("HMOV", "HO", mes);
    table::Table& mov = *db().find("HMOV");
    EXPECT_GT(mov.count(), 30);
    lines += mov.count();
    EXPECT_EQ(mov.sum("HODEBIT"), mov.sum("HOCREDI"));
    EXPECT_GT(mov.count([](const table::Table& m) { return m.c("HOCTO") != "      "; }), 2);
    for (auto& d : entry::check_month(db(), mes)) ADD_FAILURE() << entry::describe(d);
    table::Table& v = *db().find("HVRF");
    ASSERT_TRUE(v.seek_exact(mes));
    EXPECT_EQ(v.n("HDEBITO"), v.n("HCREDIT"));
    EXPECT_FALSE(v.n("HDEBITO").is_zero());
  }
  EXPECT_GT(lines, 100);
  // Sales invoices, cash receipts and disbursements are in the registry.
  open("HNUM", "HN");
  EXPECT_GT(db().find("HNUM")->count(), 20);
}

// The three certificates have something to certify every month: income tax,
// VAT and municipal tax withheld, each the value its base and rate give.
TEST_F(DemoBooks, EveryMonthWithholdsIncomeTaxVatAndMunicipalTaxAsTheirRatesSay) {
  install_demo();
  for (const char* mes : {"01", "02", "03"}) {
    SCOPED_TRACE(mes);
    open("HMOV", "HO", mes);
    std::set<std::string> taxes;
    db().find("HMOV")->for_each({}, [&](table::Table& m) {
      const std::string code = m.c("HOCODIGO");
      if (code.compare(0, 3, "236") != 0) return;
      const std::optional<Amount> rate = entry::posted_rate(m.c("HORTEP"));
      ASSERT_TRUE(rate) << code;
      EXPECT_EQ(entry::expected_withholding(m.n("HORTE"), *rate, entry::rate_base(code)), m.n("HOCREDI")) << code;
      taxes.insert(code.substr(0, 4));
    });
    EXPECT_EQ(taxes, (std::set<std::string>{"2365", "2367", "2368"}));
    db().close_all();
  }
}

}  // namespace
}  // namespace vek::test
