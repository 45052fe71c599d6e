// The third party catalogue (V96CAT1) end to end on the in-memory console
// over the demo company: the browse, creation with the NIT's check digit,
// the changes and the rename that reaches the posting rows, the line
// counters, the deletions allowed and refused, reactivation, and other
// workstations meanwhile.
#include <gtest/gtest.h>

#include "catalog/catalogues.h"
#include "catalog/third_party.h"
#include "shell/nit.h"
#include "tests/catalog/catalogue_fixture.h"

namespace vek {
namespace {

using testing::CatalogueTest;

class ThirdPartyCatalogue : public CatalogueTest {
 protected:
  // F4 to a third party, acknowledged: it stands on the top row.
  static std::string go_to(const std::string& number) { return "{F4}" + number + "{Enter}{Enter}"; }
  static std::string text(const std::string& s, size_t width) { return padr(s, width); }

  static std::string third_field(const std::string& number, const char* f) {
    auto t = third_party(number);
    return t ? t->c(f) : "<none>";
  }
  // A third party with nothing behind it.
  static void add_third(const std::string& number, const std::string& kind = "I", const std::string& name = "NUEVO") {
    add_row("HT", {{"HTCODIGO", catalog::third_party_key(number)}, {"HTCLASES", kind}, {"HTNOMBRE", name}});
  }
  // The names of every posting row of a third party, in the accounts
  // master and the cost centres.
  static std::vector<std::string> names_of(const std::string& prefix, const std::string& number) {
    auto t = shared(prefix);
    const std::string key = catalog::third_party_key(number);
    const size_t at = prefix == "HS" ? 12 : 10;
    const char* name = prefix == "HS" ? "HSCUENTA" : "HMCUENTA";
    const char* code = prefix == "HS" ? "HSCODIGO" : "HMCODIGO";
    std::vector<std::string> names;
    t->for_each({}, [&](table::Table& r) {
      if (r.c(code).substr(at, 10) == key) names.push_back(rtrim(r.c(name)));
    });
    return names;
  }
};

TEST_F(ThirdPartyCatalogue, TheBrowseShowsEachThirdPartyInCodeOrder) {
  add_third("25", "C", "CODIGO INTERNO");
  set_row("HT", catalog::third_party_key("25"), {{"HTIDENTI", "79000111"}, {"HTTELEFO", "6015550000"}});
  set_row("HT", catalog::third_party_key("900456789"), {{"HTTELEFO", "6014443322"}, {"HTGRUPOS", "CL"}});
  run_to_wait("V96CAT1", "");
  EXPECT_NE(row(0).find("CATALOGO DE TERCEROS"), std::string::npos);
  EXPECT_EQ(row(3), " NIT/CED/CO CLA          NOMBRE DEL TERCERO         GR DIRECCION     TELE/IDENT ");
  EXPECT_EQ(row(24).substr(0, 54), "F2=Crear F3=Modificar F4=Consultar F5=Borrar F10=Salir");
  // Codes are right-aligned: the internal code 25 comes first.
  EXPECT_EQ(mc.text_at(4, 1, 10), "        25") << screen();
  EXPECT_EQ(mc.text_at(4, 12, 3), "Cód");
  EXPECT_EQ(mc.text_at(4, 69, 10), "79000111  ");  // its identification, not its phone
  const int r = row_showing("COMERCIALIZADORA EL DORADO");
  ASSERT_GE(r, 0) << screen();
  EXPECT_EQ(mc.text_at(r, 1, 10), " 900456789");
  EXPECT_EQ(mc.text_at(r, 12, 3), "Nit");
  EXPECT_EQ(mc.text_at(r, 52, 2), "CL");
  EXPECT_EQ(mc.text_at(r, 55, 13), "CALLE 13 # 45");
  EXPECT_EQ(mc.text_at(r, 69, 10), "6014443322");
  EXPECT_EQ(mc.text_at(row_showing("MARIA LUISA CARDENAS"), 12, 3), "Céd");
}

TEST_F(ThirdPartyCatalogue, F2CreatesThroughTheDialogAndRefusesAWrongCheckDigit) {
  const std::string nit = "890903938";
  const char good = nit_check_digit(nit);
  const char bad = static_cast<char>('0' + (good - '0' + 1) % 10);
  run_to_wait("V96CAT1", "{F2}I" + nit + "{Enter}" + std::string(1, bad) + "{Enter}");
  EXPECT_NE(screen().find("ción errado para el"), std::string::npos) << screen();
  run_catalogue("V96CAT1", "{F2}I" + nit + "{Enter}" + std::string(1, bad) + "{Enter}{Enter}S");
  EXPECT_FALSE(third_party(nit));

  run_catalogue("V96CAT1", "{F2}I" + nit + "{Enter}" + std::string(1, good) +
                               "{Enter}BANCOLOMBIA S.A.{Enter}CRA 48 # 26-85{Enter}6045109000{Enter}MEDELLIN{Enter}BA{Enter}S");
  EXPECT_EQ(rtrim(third_field(nit, "HTNOMBRE")), "BANCOLOMBIA S.A.") << screen();
  EXPECT_EQ(third_field(nit, "HTCLASES"), "I");
  EXPECT_EQ(rtrim(third_field(nit, "HTCIUDAD")), "MEDELLIN");
  // The menu of F7 creates too; its other entries only close it.
  run_catalogue("V96CAT1", "{F7}M{F7}C" "N51234567{Enter}ANA PEREZ{Enter}{Enter}{Enter}{Enter}{Enter}S");
  EXPECT_EQ(rtrim(third_field("51234567", "HTNOMBRE")), "ANA PEREZ") << screen();
}

// ---- F3 -------------------------------------------------------------------------------------------

TEST_F(ThirdPartyCatalogue, ARenameReachesEveryPostingRowButNotTheCostCentreRows) {
  const std::vector<std::string> centre_names = names_of("HS", "79123456");
  ASSERT_FALSE(centre_names.empty());
  ASSERT_GE(names_of("HM", "79123456").size(), 2u);
  run_catalogue("V96CAT1", go_to("79123456") + "{F3}" + text("CARLOS A. RUIZ PENA", 50) + "{Enter}" +
                               text("AV 68 # 1-20", 40) + "{Enter}{Enter}{Enter}{Enter}");
  EXPECT_EQ(rtrim(third_field("79123456", "HTNOMBRE")), "CARLOS A. RUIZ PENA") << screen();
  EXPECT_EQ(rtrim(third_field("79123456", "HTDIRECC")), "AV 68 # 1-20");
  for (const std::string& n : names_of("HM", "79123456")) EXPECT_EQ(n, "CARLOS A. RUIZ PENA");
  EXPECT_EQ(names_of("HS", "79123456"), centre_names);
  // The others keep theirs.
  for (const std::string& n : names_of("HM", "52987654")) EXPECT_EQ(n, "MARTHA LUCIA TORRES");
}

TEST_F(ThirdPartyCatalogue, F3AsksAgainForAnInvalidNameAndKeepsTheIdentificationOfAnInternalCode) {
  run_to_wait("V96CAT1", go_to("52345678") + "{F3} {Enter}{Enter}{Enter}{Enter}{Enter}");
  EXPECT_EQ(mc.text_at(7, 52, 19), "Imposible  dejar el") << screen();
  EXPECT_EQ(rtrim(third_field("52345678", "HTNOMBRE")), "MARIA LUISA CARDENAS");

  add_third("25", "C", "CODIGO INTERNO");
  run_catalogue("V96CAT1", go_to("25") + "{F3}{Enter}{Enter}{Enter}{Enter}{Enter}79000111{Enter}");
  EXPECT_EQ(rtrim(third_field("25", "HTIDENTI")), "79000111") << screen();
}

// ---- F4 -------------------------------------------------------------------------------------------

TEST_F(ThirdPartyCatalogue, F4ShowsTheLinesOfEachPeriod) {
  auto bank = third_party("860000001");
  ASSERT_TRUE(bank);
  run_to_wait("V96CAT1", "{F4}860000001{Enter}");
  EXPECT_NE(screen().find("ASIENTOS TOTALES DE MOVIMIENTO"), std::string::npos) << screen();
  EXPECT_NE(screen().find("BANCO DE LA SABANA S.A."), std::string::npos);
  EXPECT_NE(screen().find(std::string("Identificación Tributaria NIT")), std::string::npos);
  EXPECT_NE(screen().find(std::string("Teléfono...")), std::string::npos);
  int64_t total = 0;
  for (int m = 1; m <= 3; ++m) {
    const Sums s = movement_sums(strzero(m, 2), [](const std::string& c) { return c.substr(10) == " 860000001"; });
    EXPECT_EQ(bank->n(catalog::counter_column(strzero(m, 2))).whole(), s.lines) << m;
    EXPECT_EQ(mc.text_at(11 + m, 23, 4), transform(int64_t(s.lines), "9999")) << screen();
    total += s.lines;
  }
  EXPECT_EQ(mc.text_at(20, 55, 4), transform(total, "9999"));
  // An internal code shows its identification.
  add_third("25", "C", "CODIGO INTERNO");
  set_row("HT", catalog::third_party_key("25"), {{"HTIDENTI", "79000111"}});
  run_to_wait("V96CAT1", "{F4}25{Enter}");
  EXPECT_NE(screen().find("Identidad.. 79000111"), std::string::npos) << screen();
  // An unknown one: "No existe".
  run_to_wait("V96CAT1", "{F4}123{Enter}");
  EXPECT_EQ(mc.text_at(6, 40, 9), "No existe") << screen();
}

// ---- F5 and F6 --------------------------------------------------------------------------------------

TEST_F(ThirdPartyCatalogue, F5DeletesAThirdPartyThatNeverMoved) {
  add_third("123456", "N", "SIN MOVIMIENTO");
  add_row("HM", {{"HMCODIGO", catalog::posting_code("110510", "123456")}, {"HMCUENTA", "SIN MOVIMIENTO"}});
  run_catalogue("V96CAT1", go_to("123456") + "{F5}A");
  EXPECT_FALSE(third_party("123456")) << screen();
  // Its posting rows stay.
  EXPECT_TRUE(account(catalog::posting_code("110510", "123456")));
  // Cancelled, it stays.
  add_third("654321");
  run_catalogue("V96CAT1", go_to("654321") + "{F5}C");
  EXPECT_TRUE(third_party("654321"));
}

TEST_F(ThirdPartyCatalogue, F5RefusesAThirdPartyThatMovedInAnyWay) {
  struct Case {
    const char* why;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"lines counted in the closing period", [] { set_row("HT", catalog::third_party_key("123456"), {{"HTNUM13", "1"}}); },
       "El TERCERO no se puede borrar, tiene movimiento."},
      {"an opening balance", [] {
         add_row("HM", {{"HMCODIGO", catalog::posting_code("110510", "123456")}, {"HMSALDOS", "100.00"}});
       },
       "El TERCERO posee saldos del año Anterior"},
      // Opening balances of +100 and -100 in two accounts summed to zero,
      // and a third party with balances to carry could be deleted.
      {"opening balances that cancel", [] {
         add_row("HM", {{"HMCODIGO", catalog::posting_code("110510", "123456")}, {"HMSALDOS", "100.00"}});
         add_row("HM", {{"HMCODIGO", catalog::posting_code("220505", "123456")}, {"HMSALDOS", "-100.00"}});
       },
       "El TERCERO posee saldos del año Anterior"},
      {"a debit and a credit on a posting row, no line counted", [] {
         add_row("HM", {{"HMCODIGO", catalog::posting_code("110510", "123456")}, {"HMDEBI02", "5.00"}, {"HMCRED02", "5.00"}});
       },
       "El TERCERO no se puede borrar, tiene movimiento."},
      // A line of another month that never reached the counters.
      {"a line without counters", [] { line_without_totals("08", catalog::posting_code("110510", "123456"), "7.00"); },
       "El TERCERO no se puede borrar, tiene movimiento."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    add_third("123456", "N", "CON ALGO");
    c.arrange();
    run_to_wait("V96CAT1", go_to("123456") + "{F5}");
    EXPECT_NE(screen().find(c.message), std::string::npos) << screen();
    EXPECT_TRUE(third_party("123456"));
    TearDown();
  }
}

// A row another workstation marked while it stood on this screen comes
// back with F6.
TEST_F(ThirdPartyCatalogue, F6ReactivatesTheRowUnderTheCursor) {
  add_third("123456", "N", "MARCADO");
  int marked = -1;
  con().set_key(key::F11, [&marked] {
    auto t = thirds();
    marked = t->seek_exact(catalog::third_party_key("123456")) && t->lock_record() ? 1 : 0;
    if (marked) {
      t->delete_record();
      t->commit();
      t->unlock();
    }
  });
  // F4 leaves the row on top; the key that marks it waits at the
  // statistics' acknowledgement.
  run_catalogue("V96CAT1", "{F4}123456{Enter}{F11}{Enter}{F6}");
  con().set_key(key::F11, {});
  EXPECT_EQ(marked, 1);
  EXPECT_TRUE(third_party("123456")) << screen();
}

// ---- other workstations ------------------------------------------------------------------------------

// The form was edited under the third parties' file lock, so every
// posting that counts a line for any third party was refused while the
// operator typed. Now the form is typed into a copy; the posting goes
// through and the change is written after.
TEST_F(ThirdPartyCatalogue, AnotherProcessPostsWhileTheOperatorTypes) {
  int posted = -1;
  con().set_key(key::F11, [&posted] { posted = post_from_another_process("03", "110505", "52345678", "9.00"); });
  const int64_t before = third_party("52345678")->n("HTNUM03").whole();
  run_catalogue("V96CAT1", go_to("52345678") + "{F3}{F11}" + text("MARIA L. CARDENAS", 50) +
                               "{Enter}{Enter}{Enter}{Enter}{Enter}");
  con().set_key(key::F11, {});
  EXPECT_EQ(posted, 0);
  EXPECT_EQ(third_party("52345678")->n("HTNUM03").whole(), before + 1);
  EXPECT_EQ(rtrim(third_field("52345678", "HTNOMBRE")), "MARIA L. CARDENAS") << screen();
  for (const std::string& n : names_of("HM", "52345678")) EXPECT_EQ(n, "MARIA L. CARDENAS");
}

TEST_F(ThirdPartyCatalogue, ARefusedLockChangesNothingAndSaysSo) {
  const std::vector<std::string> names = names_of("HM", "52345678");
  {
    // The accounts master held: the rename would reach it, so nothing is
    // written, not even the third party's own row.
    auto other = master();
    ASSERT_TRUE(other->lock_file());
    run_to_wait("V96CAT1", go_to("52345678") + "{F3}" + text("OTRO NOMBRE", 50) + "{Enter}{Enter}{Enter}{Enter}{Enter}");
    EXPECT_NE(screen().find(to_utf8(st().BLOQ)), std::string::npos) << screen();
    run_catalogue("V96CAT1",
                  go_to("52345678") + "{F3}" + text("OTRO NOMBRE", 50) + "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
  }
  EXPECT_EQ(rtrim(third_field("52345678", "HTNOMBRE")), "MARIA LUISA CARDENAS");
  EXPECT_EQ(names_of("HM", "52345678"), names);
  {
    add_third("123456");
    auto other = thirds();
    ASSERT_TRUE(other->lock_file());
    run_to_wait("V96CAT1", go_to("123456") + "{F5}A");
    EXPECT_NE(screen().find(to_utf8(st().BLOQ)), std::string::npos) << screen();
  }
  EXPECT_TRUE(third_party("123456"));
}

}  // namespace
}  // namespace vek
