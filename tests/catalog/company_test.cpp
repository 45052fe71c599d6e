// The company service: creation with its folder and year set, the key,
// the data, the settings and the chart copy, against a laid-out tree that
// holds the demo company 01.
#include "catalog/company.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "install/installer.h"
#include "platform/output/output.h"
#include "shell/paths.h"
#include "shell/secret.h"
#include "shell/state.h"
#include "tests/support/fixture.h"

namespace vek::catalog {
namespace {

namespace fs = std::filesystem;
using table::OpenMode;
using table::Table;

// Each test gets a freshly opened companies table and calls the service functions on it. A second
// handle from open_sys plays another workstation, since its locks stand against the fixture's own
// handle. Fields are read from the current row, so the tests call find_company again after a
// service call before they look at a value.
class CompanyTest : public vek::testing::DataTreeTest {
 protected:
  void SetUp() override {
    DataTreeTest::SetUp();
    // The service reports a refused lock with this shared text, which ARefusedLockCreatesNothing
    // compares with the outcome's message. It has to be set before a test provokes such a refusal.
    st().BLOQ = L("Fichero Bloqueado. Inténtelo más tarde");
    companies = open_sys("VEKEMPR");
  }

  // Every call gives a new handle with its index attached, or null when the table does not open.
  // Two handles on the same table are what let one test process hold a lock against itself.
  std::unique_ptr<Table> open_sys(const std::string& name, OpenMode mode = OpenMode::Shared) {
    auto t = Table::open(resolve("\\VEKTORA\\SYS\\" + name + ".VEK"), mode);
    if (t) t->set_index({resolve("\\VEKTORA\\SYS\\" + name + ".NTX")});
    return t;
  }

  // A request that create_company accepts as it stands, so a test that spoils one field knows
  // which field caused the refusal. Only the code is a parameter: two requests with different
  // codes still share the key FER007, which the duplicate key test relies on.
  static NewCompany ferreteria(const std::string& code = "07") {
    NewCompany n;
    n.code = code;
    n.year = "26";
    n.key = "FER007";
    n.data.name = "FERRETERIA EL PUNTO LTDA";
    n.data.nit = "830045678";
    n.data.phones = "601 3334455";
    n.data.address = "CRA 7 # 12-40";
    n.data.manager = "JORGE RAMIREZ";
    n.data.domicile = "TUNJA";
    n.created = Date::ymd(2026, 3, 15);
    return n;
  }

  static bool exists(const std::string& dos) {
    std::error_code ec;
    // The overload with an error code returns false when the path cannot be examined, where the
    // other one would throw and end the test.
    return fs::exists(output::find_nocase(resolve(dos)), ec);
  }

  // The accounts master of a company-year, open shared with its index.
  std::unique_ptr<Table> master(const std::string& code, const std::string& year) {
    // Folder and table name are both derived from the code: for company 07 and year 26 the base is
    // \VEKTORA\VEK07\HM0726, to which .DBF and .NTX are added.
    const std::string base = company_folder(code) + table_base("HM", code, year);
    auto t = Table::open(resolve(base + ".DBF"), OpenMode::Shared);
    if (t) t->set_index({resolve(base + ".NTX")});
    return t;
  }

  // Appends one row and fills the named fields; the others stay blank. The values come as text, so
  // a numeric field goes through Amount::parse, decided by the type in the table's own structure.
  // A failed ASSERT here leaves this helper only, not the test that called it.
  static void add_row(Table& t, std::initializer_list<std::pair<const char*, const char*>> fields) {
    ASSERT_TRUE(t.append_blank());
    for (auto [f, v] : fields) {
      if (t.structure()[t.field_index(f)].type == 'N')
        t.put(f, Amount::parse(v));
      else
        t.put(f, v);
    }
    t.unlock();
    t.commit();
  }

  std::unique_ptr<Table> companies;
};

TEST_F(CompanyTest, CreatesTheRowTheFolderAndTheWholeYearSet) {
  NewCompany n = ferreteria();
  const CompanyOutcome r = create_company(*companies, n);
  ASSERT_TRUE(r) << to_utf8(r.message);

  // This also positions the table on the new row, which the field reads below depend on.
  ASSERT_TRUE(find_company(*companies, "07"));
  EXPECT_EQ(rtrim(companies->c("VEKEEMPR")), "FERRETERIA EL PUNTO LTDA");
  EXPECT_EQ(rtrim(companies->c("VEKENITC")), "830045678");
  EXPECT_EQ(rtrim(companies->c("VEKERAIZ")), "\\VEKTORA\\VEK07\\");
  EXPECT_EQ(rtrim(companies->c("VEKEDOMI")), "TUNJA");
  EXPECT_EQ(companies->d("VEKEFECH"), Date::ymd(2026, 3, 15));
  // A new company starts with 0 in all four settings, although set_setting refuses 0 for the two
  // formats and for Nature. Zero is therefore a starting state that cannot be chosen again for
  // those three.
  for (Setting s : {Setting::Chart, Setting::DisbursementFormat, Setting::ReceiptFormat, Setting::Nature})
    EXPECT_EQ(setting_of(*companies, s), 0);
  // The key only as a hash, and one the sign-in verifies.
  const std::string stored = companies->c("VEKECLAV");
  EXPECT_EQ(stored.find("FER007"), std::string::npos);
  EXPECT_TRUE(secret::verify_company_key(stored, "FER007"));

  // The expected files come from year_set_files for the same code, year and folder, so a file
  // added to that list is checked here without a change to the test.
  for (const std::string& f : year_set_files("07", "26", "\\VEKTORA\\VEK07\\")) EXPECT_TRUE(exists(f)) << f;
  auto totals = Table::open(resolve("\\VEKTORA\\VEK07\\HV0726.DBF"), OpenMode::Shared);
  ASSERT_TRUE(totals);
  EXPECT_EQ(totals->count(), 14);
  auto m = master("07", "26");
  ASSERT_TRUE(m);
  // The accounts master starts without rows, unlike the totals table above.
  // TheChartIsCopiedOnlyIntoAnEmptyYearOfAnotherCompany needs that: copy_chart refuses a master
  // that already has some.
  EXPECT_EQ(m->reccount(), 0u);
}

// key_as_typed answers whether the key can be typed and pads an accepted one with blanks to six
// characters, so "abc" becomes "abc" and three blanks. Empty or all-blank keys, seven characters,
// a tab and accented letters are refused.
TEST_F(CompanyTest, KeysAreTypedAsTheSignInTypesThem) {
  struct Case {
    std::string key;
    bool ok;
    std::string as_typed;
  } cases[] = {
      {"ABC123", true, "ABC123"}, {"abc", true, "abc   "},  {"a b", true, "a b   "},
      {"", false, ""},            {"      ", false, ""},    {"zzzzzz", false, ""},  // z is beyond the sign-in's keys
      {"1234567", false, ""},     {"ab\tcd", false, ""},    {L("añoño"), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The function writes the padded key into its argument, so it works on a copy and the case
    // keeps the original. After a refusal the content of the copy is not checked.
    std::string k = c.key;
    EXPECT_EQ(key_as_typed(k), c.ok);
    if (c.ok) {
      EXPECT_EQ(k, c.as_typed);
    }
  }
}

// Every refusal leaves the tree as it was: no row, no folder, no file.
TEST_F(CompanyTest, RefusalsCreateNothing) {
  // Each case spoils one thing in an otherwise valid request. The message is the beginning of the
  // expected text, which lets a case name "La clave lleva" without repeating the whole sentence.
  struct Case {
    const char* why;
    std::function<void(NewCompany&)> change;
    std::string message;
  } cases[] = {
      {"one character", [](NewCompany& n) { n.code = "7"; }, L("Código de empresa inválido")},
      {"a path in the code", [](NewCompany& n) { n.code = ".."; }, L("Código de empresa inválido")},
      {"lower case", [](NewCompany& n) { n.code = "a7"; }, L("Código de empresa inválido")},
      {"year of letters", [](NewCompany& n) { n.year = "2A"; }, L("Año inválido")},
      {"year of three", [](NewCompany& n) { n.year = "026"; }, L("Año inválido")},
      {"existing code", [](NewCompany& n) { n.code = "01"; }, L("Ya existe DISTRIBUIDORA LOS ANDES S.A.S.")},
      {"existing key", [](NewCompany& n) { n.key = vek::testing::DataTree::kCompanyKey; }, "Clave ya existe"},
      {"untypeable key", [](NewCompany& n) { n.key = "zzzzzz"; }, "La clave lleva"},
      {"blank name", [](NewCompany& n) { n.data.name = ""; }, "Falta el nombre"},
      {"name after a blank", [](NewCompany& n) { n.data.name = " FERRETERIA"; }, "Falta el nombre"},
  };
  const uint32_t rows = companies->reccount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    NewCompany n = ferreteria();
    c.change(n);
    const CompanyOutcome r = create_company(*companies, n);
    EXPECT_EQ(r.status, CompanyStatus::Refused);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the message begins with the expected text.
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << to_utf8(r.message);
    EXPECT_EQ(companies->reccount(), rows);
    EXPECT_FALSE(exists("\\VEKTORA\\VEK07\\"));
  }
}

// The file in the folder belongs to year 19 while the request is for year 26. No name would
// collide, and the folder is refused all the same because it holds something.
TEST_F(CompanyTest, AFolderHoldingDataIsNeverUsed) {
  fs::create_directories(resolve("\\VEKTORA\\VEK07\\"));
  std::ofstream(resolve("\\VEKTORA\\VEK07\\HM0719.DBF")) << "old books";
  const CompanyOutcome r = create_company(*companies, ferreteria());
  EXPECT_EQ(r.status, CompanyStatus::Refused);
  EXPECT_NE(r.message.find("\\VEKTORA\\VEK07\\"), std::string::npos) << to_utf8(r.message);
  EXPECT_FALSE(find_company(*companies, "07"));
  // Exactly one entry means that the old file is still there and that the refused creation added
  // nothing beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(resolve("\\VEKTORA\\VEK07\\")), fs::directory_iterator()), 1);

  // An empty folder left by someone is fine.
  fs::remove(resolve("\\VEKTORA\\VEK07\\HM0719.DBF"));
  EXPECT_TRUE(create_company(*companies, ferreteria()));
}

// A template that cannot be found gives Failed, not Refused, and the message names the file. Row,
// folder and files must all be absent afterwards, or a second attempt would meet an existing code
// or a folder holding data.
TEST_F(CompanyTest, AMissingTemplateLeavesNoRowNoFolderNoFile) {
  fs::remove(resolve("\\VEKTORA\\SYS\\VEKCHEQ.ARC"));
  const CompanyOutcome r = create_company(*companies, ferreteria());
  EXPECT_EQ(r.status, CompanyStatus::Failed);
  EXPECT_NE(r.message.find("VEKCHEQ.ARC"), std::string::npos) << to_utf8(r.message);
  EXPECT_FALSE(find_company(*companies, "07"));
  EXPECT_FALSE(exists("\\VEKTORA\\VEK07\\"));
}

TEST_F(CompanyTest, ARefusedLockCreatesNothing) {
  auto other = open_sys("VEKEMPR");  // another workstation, holding the file lock
  ASSERT_TRUE(other->lock_file());
  const CompanyOutcome r = create_company(*companies, ferreteria());
  EXPECT_EQ(r.status, CompanyStatus::LockRefused);
  EXPECT_EQ(r.message, st().BLOQ);
  other->unlock();
  EXPECT_FALSE(find_company(*companies, "07"));
  EXPECT_FALSE(exists("\\VEKTORA\\VEK07\\"));
  // The same request succeeds once the lock is gone, which shows that the refused attempt left
  // nothing behind to stand in its way.
  EXPECT_TRUE(create_company(*companies, ferreteria()));
}

TEST_F(CompanyTest, TwoWorkstationsCannotMakeTheSameCodeOrKey) {
  auto other = open_sys("VEKEMPR");
  ASSERT_TRUE(create_company(*other, ferreteria()));
  // This workstation checked before the other appended: the check under
  // the lock still sees the new row.
  EXPECT_EQ(create_company(*companies, ferreteria()).status, CompanyStatus::Refused);
  // Code 08 is free but the key is still FER007, so the refusal can come only from the key check.
  NewCompany same_key = ferreteria("08");
  const CompanyOutcome r = create_company(*companies, same_key);
  EXPECT_EQ(r.status, CompanyStatus::Refused);
  EXPECT_EQ(r.message, "Clave ya existe");
  EXPECT_FALSE(exists("\\VEKTORA\\VEK08\\"));
}

// The cases run in order on the same company, and each starts from the key the previous ones left.
// The refusals come first, while FER007 is valid; then NUEVA1 replaces it, and level one sets
// OTRA22 without giving a current key.
TEST_F(CompanyTest, TheKeyChangesWithTheRightCurrentKeyOrLevelOne) {
  ASSERT_TRUE(create_company(*companies, ferreteria()));
  struct Case {
    const char* why;
    std::string current, next;
    bool level_one;
    CompanyStatus status;
    std::string message;
  } cases[] = {
      {"wrong current key", "FER008", "NUEVA1", false, CompanyStatus::Refused, "Clave actual errada"},
      {"no current key", "", "NUEVA1", false, CompanyStatus::Refused, "Clave actual errada"},
      {"another company's key", "FER007", vek::testing::DataTree::kCompanyKey, false, CompanyStatus::Refused,
       "Clave ya existe"},
      {"untypeable", "FER007", "zzzzzz", false, CompanyStatus::Refused, "La clave lleva"},
      {"right current key", "FER007", "NUEVA1", false, CompanyStatus::Done, ""},
      {"level one needs none", "", "OTRA22", true, CompanyStatus::Done, ""},
  };
  std::string valid = "FER007";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const CompanyOutcome r = change_company_key(*companies, "07", c.current, c.next, c.level_one);
    EXPECT_EQ(r.status, c.status) << to_utf8(r.message);
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << to_utf8(r.message);
    // Follows the key that must verify now: after a refusal it is still the old one, after a
    // success the new one. Both outcomes are then checked by the same line below.
    if (r) valid = c.next;
    ASSERT_TRUE(find_company(*companies, "07"));
    EXPECT_TRUE(secret::verify_company_key(companies->c("VEKECLAV"), valid));
  }
  // The demo company's key is untouched.
  ASSERT_TRUE(find_company(*companies, "01"));
  EXPECT_TRUE(secret::verify_company_key(companies->c("VEKECLAV"), vek::testing::DataTree::kCompanyKey));
}

TEST_F(CompanyTest, ARowLockedElsewhereIsNotChanged) {
  auto other = open_sys("VEKEMPR");
  ASSERT_TRUE(find_company(*other, "01"));
  ASSERT_TRUE(other->lock_record());
  // The data is taken from the existing row and only the name is changed, so the NIT must come
  // through the later update as it was.
  CompanyData d = company_data(*other);
  d.name = "OTRO NOMBRE";
  EXPECT_EQ(update_company(*companies, "01", d).status, CompanyStatus::LockRefused);
  EXPECT_EQ(set_setting(*companies, "01", Setting::Nature, 2).status, CompanyStatus::LockRefused);
  // Level one is passed so that the missing current key cannot be the reason for the refusal; what
  // remains is the lock.
  EXPECT_EQ(change_company_key(*companies, "01", "", "NUEVA1", true).status, CompanyStatus::LockRefused);
  other->unlock();
  ASSERT_TRUE(find_company(*companies, "01"));
  EXPECT_EQ(rtrim(companies->c("VEKEEMPR")), install::kDemoName);
  EXPECT_TRUE(update_company(*companies, "01", d));
  ASSERT_TRUE(find_company(*companies, "01"));
  EXPECT_EQ(rtrim(companies->c("VEKEEMPR")), "OTRO NOMBRE");
  EXPECT_EQ(rtrim(companies->c("VEKENITC")), install::kDemoNit);
}

TEST_F(CompanyTest, SettingsTakeOnlyTheirValues) {
  struct Case {
    Setting s;
    int value;
    bool ok;
  } cases[] = {
      {Setting::DisbursementFormat, 0, false},  // 0 is no "standard" of its own
      {Setting::DisbursementFormat, 1, true},   {Setting::DisbursementFormat, 2, true},
      {Setting::DisbursementFormat, 3, true},   {Setting::DisbursementFormat, 999, true},
      {Setting::DisbursementFormat, 1000, false}, {Setting::ReceiptFormat, 0, false},
      {Setting::ReceiptFormat, 12, true},       {Setting::Nature, 0, false},
      {Setting::Nature, 2, true},               {Setting::Nature, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(find_company(*companies, "01"));
    // Accepted values stay for the next case. When 1000 is refused the format in force is the 999
    // set just before, and that is what must still be there.
    const int before = setting_of(*companies, c.s);
    EXPECT_EQ(static_cast<bool>(set_setting(*companies, "01", c.s, c.value)), c.ok);
    ASSERT_TRUE(find_company(*companies, "01"));
    EXPECT_EQ(setting_of(*companies, c.s), c.ok ? c.value : before);
  }
}

// The chart used to be refused only when a class balanced to something at
// period 12: a company whose debits and credits cancelled, or whose only
// movement was in period 13, could switch charts under its books.
TEST_F(CompanyTest, TheChartChangesOnlyWithoutAnyMovement) {
  ASSERT_TRUE(create_company(*companies, ferreteria()));
  auto m = master("07", "26");
  ASSERT_TRUE(m);
  add_row(*m, {{"HMCODIGO", "1*"}, {"HMCUENTA", "ACTIVO"}});
  // A row with no amounts is not movement, so the chart may still change. The 3 stored here is the
  // value that the refusals below must leave in place.
  EXPECT_TRUE(set_setting(*companies, "07", Setting::Chart, 3, m.get()));
  struct Case {
    const char* why;
    const char* field;
    const char* value;
  } cases[] = {
      {"opening balance", "HMSALDOS", "-5.00"},
      {"a debit of the closing period", "HMDEBI13", "10.00"},
      {"a credit only", "HMCRED02", "0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(m->seek_exact("1*"));
    ASSERT_TRUE(m->lock_record());
    // Clears what the earlier cases wrote, so that each refusal rests on a single amount. In the
    // second case HMDEBI13 holds 10.00 and the opening balance is zero again.
    for (const char* f : {"HMSALDOS", "HMDEBI13", "HMCRED02", "HMDEBI01"}) m->put(f, Amount());
    m->put(c.field, Amount::parse(c.value));
    m->unlock();
    const CompanyOutcome r = set_setting(*companies, "07", Setting::Chart, 2, m.get());
    EXPECT_EQ(r.status, CompanyStatus::Refused);
    EXPECT_EQ(r.message, "No puede Cambiar de Plan de Cuentas posee Valores");
    ASSERT_TRUE(find_company(*companies, "07"));
    EXPECT_EQ(setting_of(*companies, Setting::Chart), 3);
  }
  // Debits and credits that cancel are movement too.
  ASSERT_TRUE(m->seek_exact("1*"));
  ASSERT_TRUE(m->lock_record());
  m->put("HMSALDOS", Amount());
  m->put("HMCRED02", Amount());
  m->put("HMDEBI13", Amount());
  // With the first row cleared, this is the only one with amounts: 7.00 of debit and 7.00 of
  // credit in period 4. They balance to zero, so a check on the balance would miss them.
  add_row(*m, {{"HMCODIGO", "110505*-   800123456"}, {"HMDEBI04", "7.00"}, {"HMCRED04", "7.00"}});
  EXPECT_FALSE(set_setting(*companies, "07", Setting::Chart, 2, m.get()));
  EXPECT_FALSE(set_setting(*companies, "07", Setting::Chart, 5, m.get()));
}

TEST_F(CompanyTest, TheChartIsCopiedOnlyIntoAnEmptyYearOfAnotherCompany) {
  ASSERT_TRUE(create_company(*companies, ferreteria()));
  auto source = master("01", "26");
  ASSERT_TRUE(source);
  // A posting row with its balance in the source: neither comes along.
  add_row(*source, {{"HMCODIGO", "110505*-   800123456"}, {"HMCUENTA", "CLIENTE"}, {"HMDEBI03", "50.00"}});
  // Counts the rows without a third party in their code, which are the ones copy_chart takes. The
  // row added above has 800123456 there and is left out, so this number is what the target must
  // hold afterwards.
  const long levels = source->count([](const Table& r) { return trim(third_party_of(r.c("HMCODIGO"))).empty(); });
  // Guards the later comparison: with an empty source chart, equal counts would prove nothing.
  ASSERT_GT(levels, 100);

  // Company 07 exists only with year 26, so asking for 25 reaches the check for the file, whereas
  // 09 and the path stop at the company and "/." at the year.
  struct Case {
    const char* target;
    const char* year;
    std::string message;
  } refusals[] = {
      {"01", "26", "Codigo de Empresa NO puede ser igual al activo"},
      {"09", "26", "Codigo de Empresa no Existe"},
      {"..", "26", "Codigo de Empresa no Existe"},
      {"07", "25", " El archivo de trabajo      \n\\VEKTORA\\VEK07\\HM0725.DBF\n no se encuentra...         "},
      {"07", "/.", L("Año inválido")},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.target + std::string("/") + c.year);
    const CompanyOutcome r = copy_chart(*source, *companies, "01", c.target, c.year);
    EXPECT_EQ(r.status, CompanyStatus::Refused);
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << to_utf8(r.message);
  }

  ASSERT_TRUE(copy_chart(*source, *companies, "01", "07", "26"));
  auto target = master("07", "26");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->count(), levels);
  EXPECT_FALSE(target->seek_exact("110505*-   800123456"));
  ASSERT_TRUE(target->seek_exact("1105*"));
  ASSERT_TRUE(source->seek_exact("1105*"));
  EXPECT_EQ(target->c("HMCUENTA"), source->c("HMCUENTA"));
  EXPECT_TRUE(target->sum("HMDEBI03").is_zero());
  target->go_top();
  EXPECT_EQ(rtrim(target->c("HMCODIGO")), "1*");  // in code order
  // Order 0 leaves the index aside and reads the rows as they were written. The first one must be
  // 1* here too, so the start of the chart does not depend on the index.
  target->set_order(0);
  target->go_top();
  EXPECT_EQ(rtrim(target->c("HMCODIGO")), "1*");

  // Not twice, and not into a year whose rows are all deleted.
  EXPECT_EQ(copy_chart(*source, *companies, "01", "07", "26").message, "No se puede trasladar posee movimiento");
  // The shared handle has to be closed first, since the table is opened exclusively next.
  target.reset();
  {
    auto t = Table::open(resolve("\\VEKTORA\\VEK07\\HM0726.DBF"), OpenMode::Exclusive);
    ASSERT_TRUE(t);
    // The loop returns to the top instead of skipping forward: go_top passes over deleted rows, so
    // it lands on the next live row each time and reaches the end when none is left.
    for (t->go_top(); !t->eof(); t->go_top()) t->delete_record();
  }
  EXPECT_EQ(copy_chart(*source, *companies, "01", "07", "26").message, "No se puede trasladar posee movimiento");
}

// The target is held in two ways, by an exclusive open and by a file lock on a shared handle, and
// copy_chart must answer LockRefused to both. The inner block closes the exclusive handle before
// the shared one is opened.
TEST_F(CompanyTest, ACopyIntoATableHeldElsewhereWritesNothing) {
  ASSERT_TRUE(create_company(*companies, ferreteria()));
  auto source = master("01", "26");
  {
    auto held = Table::open(resolve("\\VEKTORA\\VEK07\\HM0726.DBF"), OpenMode::Exclusive);
    ASSERT_TRUE(held);
    EXPECT_EQ(copy_chart(*source, *companies, "01", "07", "26").status, CompanyStatus::LockRefused);
  }
  auto shared = master("07", "26");
  ASSERT_TRUE(shared->lock_file());
  EXPECT_EQ(copy_chart(*source, *companies, "01", "07", "26").status, CompanyStatus::LockRefused);
  shared->unlock();
  EXPECT_EQ(shared->reccount(), 0u);
}

}  // namespace
}  // namespace vek::catalog
