// The seven capture screens by voucher type, each driven through its own
// menu routine on the in-memory screen: what each writes into the books,
// the side it proposes, the accounts it refuses, its registry, the various
// vouchers' choice of type, the lookup of third parties and the cash
// receipt's cross with the company-year's open invoices.
#include <gtest/gtest.h>

#include <filesystem>

#include "screens_fixture.h"
#include "entry/account_panel.h"
#include "entry/cruce.h"
#include "shell/paths.h"

namespace vek::test {
namespace {

struct Entered {
  const char* name;
  void (*routine)();
  std::string keys;
  const char* title;
  const char* type, *class_letter, *document, *counter, *registry;
  // Each line's code and the side the screen proposed for it.
  const char* first_code;
  const char* first_side;
  const char* second_code;
  const char* second_side;
};

using T = CaptureTest;
// Every screen posts a balanced voucher of two lines through its own
// prompts; the side key {Enter} takes the screen's proposal.
const Entered kEntered[] = {
    {"invoices", V96CAP1,
     kPrefix + kNumberAndDay + T::keys({"130505", "800123456", "", "VENTA", "1000", "{Enter}", ""}) +
         T::keys({"413502", "", "", "VENTA", "", "{Enter}", ""}) + kEnd,
     "CAPTURAR DATOS - FACTURAS (Vtas o Serv.)", "01", "F", "FRA.", "HUFACTU", "HNFACTUR", "130505*-   800123456",
     "D", "413502*-   800123456", "C"},
    {"cash_receipts", V96CAP2,
     kPrefix + kNumberAndDay + ScreensTest::ref_keys({"110505", "800123456", "", "7", "FA", "ABONO", "500", "{Enter}"}) +
         ScreensTest::ref_keys({"413502", "", "", "7", "FA", "ABONO", "", "{Enter}"}) + kEnd,
     "CAPTURAR DATOS - RECIBOS DE CAJA", "02", "I", "R.C.", "HURECIB", "HNRECIBO", "110505*-   800123456", "D",
     "413502*-   800123456", "C"},
    {"bank_deposits", V96CAP3,
     kPrefix + kNumberAndDay +
         ScreensTest::ref_keys({"111005{Enter}01", "800123456", "", "3", "", "CONSIGNA", "700", "{Enter}"}) +
         ScreensTest::ref_keys({"110505", "", "", "3", "", "CONSIGNA", "", "{Enter}"}) + kEnd,
     "CAPTURAR DATOS - CONSIGNACIONES BANCARIAS", "03", "C", "CONS", "HUCONSI", "", "11100501*- 800123456", "D",
     "110505*-   800123456", "C"},
    {"disbursements", V96CAP4,
     kPrefix + kNumberAndDay + "1234{Enter}" +
         ScreensTest::ref_keys({"513525", "800123456", "01", "9", "", "ARRIENDO", "300", "{Enter}"}) +
         ScreensTest::ref_keys({"111005{Enter}01", "", "", "9", "", "ARRIENDO", "", "{Enter}"}) + kEnd,
     "CAPTURAR DATOS - COMPROBANTES DE EGRESO", "04", "E", "1234", "HUEGRES", "HNEGRESO", "513525*-   800123456",
     "D", "11100501*- 800123456", "C"},
    {"debit_note", V96CAP5,
     kPrefix + "D" + kNumberAndDay + T::keys({"513525", "800123456", "01", "COMISION", "40", "{Enter}", ""}) +
         T::keys({"111005{Enter}01", "", "", "COMISION", "", "{Enter}", ""}) + kEnd,
     "CAPTURAR DATOS - NOTAS BANCARIAS", "05", "D", "BCOS", "HUNOBCO", "", "513525*-   800123456", "D",
     "11100501*- 800123456", "C"},
    {"credit_note", V96CAP5,
     kPrefix + "C" + kNumberAndDay + T::keys({"111005{Enter}01", "800123456", "", "INTERES", "25", "{Enter}", ""}) +
         T::keys({"413502", "", "", "INTERES", "", "{Enter}", ""}) + kEnd,
     "CAPTURAR DATOS - NOTAS BANCARIAS", "05", "R", "BCOS", "HUNOBCO", "", "11100501*- 800123456", "D",
     "413502*-   800123456", "C"},
    {"payables", V96CAP6,
     kPrefix + kNumberAndDay + T::keys({"513525", "800123456", "01", "SERVICIOS", "900", "{Enter}", ""}) +
         T::keys({"220505", "", "", "SERVICIOS", "", "{Enter}", ""}) + kEnd,
     "CAPTURAR DATOS - CUENTAS POR PAGAR", "06", "X", "CxP.", "HUPAGAR", "", "513525*-   800123456", "D",
     "220505*-   800123456", "C"},
    {"various_vouchers", V96CAP9,
     kPrefix + "8{Enter}{Enter}" + kNumberAndDay +
         ScreensTest::ref_keys({"510506", "800123456", "", "", "", "NOMINA", "250", "{Enter}"}) +
         ScreensTest::ref_keys({"111005{Enter}01", "", "", "", "", "NOMINA", "", "{Enter}"}) + kEnd,
     // The chosen type's title stands only while vouchers are entered.
     "CAPTURAR DATOS - COMPROBANTES VARIOS", "08", "N", "Dcto", "HUVARIO", "", "510506*-   800123456", "D",
     "11100501*- 800123456", "C"},
};

class EachScreen : public ScreensTest, public ::testing::WithParamInterface<Entered> {};

TEST_P(EachScreen, PostsItsVoucherTypeIntoEveryTotal) {
  const Entered& c = GetParam();
  run_routine(c.routine, c.keys);
  EXPECT_EQ(trim(row_text(0)), c.title);
  auto mov = movement();
  ASSERT_EQ(mov->count(), 2) << mc.dump();
  for (auto [code, side] : {std::pair{c.first_code, c.first_side}, {c.second_code, c.second_side}}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(mov->locate([&](const table::Table& t) { return t.c("HOCODIGO") == code; }));
    EXPECT_EQ(mov->c("HOCOMPR"), std::string(c.type) + "03");
    EXPECT_EQ(mov->c("HOC1"), c.class_letter);
    EXPECT_EQ(mov->c("HOC2"), c.document);
    EXPECT_EQ(mov->c("HOC3"), "    1");
    EXPECT_EQ(mov->c("HOC31"), "AB");
    EXPECT_FALSE(mov->n(std::string(side) == "D" ? "HODEBIT" : "HOCREDI").is_zero()) << "proposed side";
  }
  auto u = counters();
  u->go_top();
  EXPECT_EQ(u->n(c.counter).str(), "1");
  if (*c.registry) {
    auto n = open("HN0126");
    EXPECT_TRUE(n->locate([&](const table::Table& t) { return t.c(c.registry) == "    1AB"; }));
  }
  EXPECT_TRUE(books_agree());
}

INSTANTIATE_TEST_SUITE_P(VoucherTypes, EachScreen, ::testing::ValuesIn(kEntered),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensTest, TheDisbursementHeaderNamesItsCheque) {
  run_routine_to_wait(V96CAP4, kPrefix + kNumberAndDay + "0457{Enter}513525{Enter}800123456{Enter}01{Enter}");
  EXPECT_EQ(mc.text_at(3, 25, 8), "Egreso 1") << mc.dump();
  EXPECT_EQ(mc.text_at(3, 39, 11), "Cheque 0457") << mc.dump();
}

TEST_F(ScreensTest, TheReferenceOfAValueBoxIsStoredWithItsPrefix) {
  run_routine(V96CAP2, kPrefix + kNumberAndDay +
                           ref_keys({"110505", "800123456", "", "7", "FA", "ABONO", "500", "D"}) +
                           ref_keys({"413502", "", "", "7", "FA", "ABONO", "", "C"}) + kEnd);
  auto mov = movement();
  mov->go_top();
  EXPECT_EQ(mov->c("HOC32"), "    7");
  EXPECT_EQ(mov->c("HOC33"), "FA");
  EXPECT_EQ(rtrim(mov->c("HOC4")), "ABONO");
  EXPECT_TRUE(books_agree());
}

TEST_F(ScreensTest, RefusedAccountsNeverReachTheValueBox) {
  struct Case {
    const char* name;
    void (*routine)();
    std::string keys;
    const char* shown;
  };
  const Case cases[] = {
      {"deposit on 2408", V96CAP3, kPrefix + kNumberAndDay + "240801{Enter}800123456{Enter}",
       "de las CUENTAS 2365,2367,2368,2408 y 0"},
      {"deposit on class 0", V96CAP3, kPrefix + kNumberAndDay + "010505{Enter}800123456{Enter}",
       "de las CUENTAS 2365,2367,2368,2408 y 0"},
      {"bank note on 2365", V96CAP5, kPrefix + "D" + kNumberAndDay + "236540{Enter}800123456{Enter}",
       "de la  CUENTA  0 en el módulo de Notas"},
      {"payable on a bank", V96CAP6, kPrefix + kNumberAndDay + "111005{Enter}01{Enter}800123456{Enter}",
       "Bancaria (1110,1120) por el módulo  de"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_routine_to_wait(c.routine, c.keys);
    EXPECT_TRUE(shows(to_utf8(L("¡ A V I S O !")))) << mc.dump();
    EXPECT_TRUE(shows(c.shown)) << mc.dump();
    EXPECT_FALSE(shows("Detalle")) << "no value box\n" << mc.dump();
  }
  // After the notice the code is asked again; nothing was posted.
  run_routine(V96CAP6, kPrefix + kNumberAndDay + "111005{Enter}01{Enter}800123456{Enter}{Enter}" + kEnd);
  EXPECT_EQ(movement()->count(), 0);
}

TEST_F(ScreensTest, TheSideProposedFollowsTheScreenAndTheAccount) {
  using entry::Kind;
  struct Case {
    Kind kind;
    const char* code;
    bool credit_note;
    bool debit;
  };
  const Case cases[] = {
      {Kind::Invoices, "130505", false, true},       {Kind::Invoices, "010505", false, false},
      {Kind::Invoices, "910505", false, true},       {Kind::CashReceipts, "810505", false, false},
      {Kind::BankDeposits, "111005", false, true},   {Kind::BankDeposits, "112005", false, true},
      {Kind::BankDeposits, "110505", false, false},  {Kind::Disbursements, "111005", false, false},
      {Kind::Disbursements, "513525", false, true},  {Kind::Disbursements, "010505", false, false},
      {Kind::BankNotes, "111005", false, false},     {Kind::BankNotes, "111005", true, true},
      {Kind::BankNotes, "513525", true, true},       {Kind::BankNotes, "413502", false, false},
      {Kind::Payables, "810505", false, true},       {Kind::Payables, "910505", false, false},
      {Kind::Various, "112005", false, false},       {Kind::Various, "710505", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(entry::debit_first(c.kind, c.code, c.credit_note), c.debit)
        << static_cast<int>(c.kind) << " " << c.code << (c.credit_note ? " credit note" : "");
}

TEST_F(ScreensTest, ANumberAlreadyRegisteredIsAnnouncedByItsKind) {
  struct Case {
    void (*routine)();
    std::string first;
    std::string again;
    const char* shown;
  };
  const Case cases[] = {
      {V96CAP1,
       kPrefix + kNumberAndDay + T::keys({"130505", "800123456", "", "VENTA", "10", "D", ""}) +
           T::keys({"413502", "", "", "VENTA", "", "C", ""}) + kEnd,
       kPrefix + "1{Enter}", "ya registrada"},
      {V96CAP4,
       kPrefix + kNumberAndDay + "1{Enter}" + ref_keys({"513525", "800123456", "01", "", "", "PAGO", "10", "D"}) +
           ref_keys({"111005{Enter}01", "", "", "", "", "PAGO", "", "C"}) + kEnd,
       kPrefix + "1{Enter}", "ya registrado"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    run_routine(c.routine, c.first);
    run_routine_to_wait(c.routine, c.again);
    EXPECT_EQ(mc.text_at(6, 47, 13), c.shown) << mc.dump();
  }
}

TEST_F(ScreensTest, TheClosingPeriodIsRefused) {
  set_period("13", 26);
  build_file_names();
  for (void (*routine)() : {V96CAP1, V96CAP2, V96CAP9}) {
    run_routine(routine, "S");
    EXPECT_EQ(db().find("HMOV"), nullptr);
  }
}

TEST_F(ScreensTest, VariousVouchersChooseTheirTypeAndTitle) {
  {
    auto types = open("HC012603", {"HC012603"});
    add(*types, {{"HCCODIGO", "15"}, {"HCNOMBRE", ""}});
  }
  // 7 names " 7", which is not a type of the period.
  run_routine_to_wait(V96CAP9, kPrefix + "7{Enter}");
  EXPECT_TRUE(shows("No disponible")) << mc.dump();
  // A blank title gives the screen's own.
  run_routine_to_wait(V96CAP9, kPrefix + "15{Enter}{Enter}");
  EXPECT_EQ(trim(row_text(0)), "CAPTURAR DATOS - COMPROBANTES VARIOS");
  EXPECT_TRUE(shows("Comp.Diario #.1503")) << mc.dump();
  // A title retyped is kept in the period's types.
  run_routine_to_wait(V96CAP9, kPrefix + "8{Enter}AJUSTES VARIOS{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}");
  EXPECT_EQ(trim(row_text(0)), "CAPTURAR DATOS - AJUSTES VARIOS");
  auto types = open("HC012603", {"HC012603"});
  EXPECT_EQ(value(*types, "08", "HCNOMBRE"), "AJUSTES VARIOS");
}

TEST_F(ScreensTest, TheCalculatorIsOnF11InVariousVouchersAndOnF12Elsewhere) {
  run_routine_to_wait(V96CAP9, "S{F11}");
  EXPECT_TRUE(shows("Cifra")) << mc.dump();
  run_routine(V96CAP9, "S{F12}{F10}");  // F12 is no key of this browse
  run_routine_to_wait(V96CAP3, "S{F12}");
  EXPECT_TRUE(shows("Cifra")) << mc.dump();
}

TEST_F(ScreensTest, AThirdPartyOfZeroIsChosenFromTheLookupByName) {
  run_routine(V96CAP1, kPrefix + kNumberAndDay + "110505{Enter}0{Enter}" +
                           // The lookup: "D" jumps to DOCE LTDA, Enter takes it.
                           "D{Enter}" + "CAJA{Enter}80{Enter}DS" +
                           CaptureTest::keys({"413502", "", "", "VENTA", "", "C", ""}) + kEnd);
  auto mov = movement();
  EXPECT_TRUE(mov->locate([](const table::Table& t) { return t.c("HOCODIGO") == "110505*-          12"; }));
  EXPECT_TRUE(books_agree());
}

// The account lookup: digits move the page to the first code that begins
// with them, the cursor keys move through the master, Enter takes the row's
// digits as the line's code (an auxiliary's last two as its auxiliary).
TEST_F(ScreensTest, TheAccountLookupSeeksByDigitsAndTakesTheRow) {
  // The lookup runs over the master its caller has open.
  const auto use_master = [this] {
    const State& s = st();
    return db().use("HMAE", tree.path(s.HMAE + ".DBF"), table::OpenMode::Shared, {tree.path(s.HMAE + ".NTX")});
  };
  ASSERT_TRUE(use_master());
  struct Case {
    const char* keys;
    const char* codi6;
    const char* codaux;
  };
  for (const Case& k : {Case{"1105{Enter}", "1105  ", ""}, Case{"1105{Down}{Enter}", "110505", ""},
                        Case{"1105{Down}{Down}{Up}{Enter}", "110505", ""}, Case{"24{Enter}", "24    ", ""}}) {
    SCOPED_TRACE(k.keys);
    st().CODI6.clear();
    st().CODAUX.clear();
    st().CURS1 = 3;
    run_routine(CONSCTA, k.keys);
    EXPECT_EQ(st().CODI6, k.codi6);
    EXPECT_EQ(st().CODAUX, k.codaux);
    EXPECT_EQ(st().CURS1, 3);  // the caller's cursor row comes back
  }
  run_routine_to_wait(CONSCTA, "1105");
  EXPECT_TRUE(shows("NOMBRE DE LA CUENTA")) << mc.dump();
  EXPECT_EQ(mc.text_at(7, 1, 3) + mc.text_at(7, 5, 4), "Cta1105") << mc.dump();
  EXPECT_EQ(mc.text_at(8, 1, 3) + mc.text_at(8, 5, 6), "Sbc110505") << mc.dump();
  ASSERT_TRUE(use_master());  // the run to the wait closed it
  run_routine_to_wait(CONSCTA, "02");  // no code begins with 02
  EXPECT_TRUE(shows("No existe ningna concidencia")) << mc.dump();
  // Called with no master open (no menu does so), it says which table is
  // missing instead of reading through a null table.
  reset_db();
  EXPECT_THROW(CONSCTA(), table::TableError);
}

// ---- the invoice cross of a cash receipt ----------------------------------------

class CrossTest : public ScreensTest {
 protected:
  // An open invoice of `third` in the cross table at `path`.
  static void invoice(const std::string& path, const std::string& third, const std::string& number,
                      const std::string& value, const std::string& paid, const std::string& balance) {
    if (!std::filesystem::exists(path)) table::Table::create(path, entry::cruce_layout());
    auto t = table::Table::open(path);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->append_blank());
    t->put("HOCODIGO", "130505*-  " + padl(third, 10));
    t->put("HOC3", padl(number, 5));
    t->put("HOC31", "FA");
    t->put("HOFECHA", Date::ymd(2026, 1, 10));
    t->put("HODEBIT", Amount::parse(value));
    t->put("HBCREDI", Amount::parse(paid));
    t->put("HOVALOR", Amount::parse(balance));
    t->commit();
  }
  // A receipt line on 130505 of third party 800123456 up to the cross.
  const std::string kToCross = kPrefix + kNumberAndDay + "130505{Enter}800123456{Enter}{Enter}";
};

TEST_F(CrossTest, EnterOnAnInvoicePaysItsBalance) {
  invoice(entry::cruce_path(), "800123456", "15", "300000", "50000", "250000");
  invoice(entry::cruce_path(), "12", "16", "99000", "0", "99000");
  run_routine_to_wait(V96CAP2, kToCross);
  EXPECT_EQ(mc.text_at(7, 6, 5), "   15") << mc.dump();
  EXPECT_EQ(mc.text_at(7, 11, 1), "►");
  EXPECT_EQ(mc.text_at(7, 12, 11), "10.Ene/2026");
  EXPECT_EQ(mc.text_at(7, 24, 16), "      300,000.00");
  EXPECT_EQ(mc.text_at(7, 41, 16), "       50,000.00");
  EXPECT_EQ(mc.text_at(7, 58, 16), "      250,000.00");
  EXPECT_FALSE(shows("99,000.00")) << "another third party's invoice\n" << mc.dump();
  // Enter takes it; the prefix, detail and value may still be changed.
  run_routine(V96CAP2, kToCross + "{Enter}" + "{Enter}{Enter}{Enter}CS" +
                           ref_keys({"110505", "", "", "", "", "", "", "D"}) + kEnd);
  auto mov = movement();
  ASSERT_TRUE(mov->locate([](const table::Table& t) { return t.c("HOCODIGO") == "130505*-   800123456"; }));
  EXPECT_EQ(mov->c("HOC32"), "   15");
  EXPECT_EQ(mov->c("HOC33"), "FA");
  EXPECT_EQ(mov->c("HOC4"), padr("CANC.Y/O ABONO FRA.15", 35));
  EXPECT_EQ(mov->n("HOCREDI").str(), "250000.00");
  EXPECT_TRUE(books_agree());
}

// The cross table of another company or year is a different file: a
// receipt of company 01 for 2026 never offers its invoices, even when it
// is the one the last ageing left on this workstation.
TEST_F(CrossTest, AnotherCompanysOrYearsInvoicesAreNeverOffered) {
  const std::string ours = entry::cruce_path();
  EXPECT_EQ(std::filesystem::path(ours).filename(), "CRUCE0126.DBF");
  st().CODEMP = "02";
  invoice(entry::cruce_path(), "800123456", "41", "410000", "0", "410000");
  st().CODEMP = "01";
  st().ANO = "25";
  invoice(entry::cruce_path(), "800123456", "42", "420000", "0", "420000");
  st().ANO = "26";
  invoice(work_path("CRUCE.DBF"), "800123456", "43", "430000", "0", "430000");
  ASSERT_FALSE(std::filesystem::exists(ours));

  // The screen creates its own, empty; the cross offers nothing and Enter
  // leaves the line as it was.
  run_routine_to_wait(V96CAP2, kToCross);
  for (const char* other : {"410,000.00", "420,000.00", "430,000.00"}) EXPECT_FALSE(shows(other)) << mc.dump();
  EXPECT_TRUE(shows("<---S A L D O-->")) << mc.dump();
  auto created = table::Table::open(ours);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->structure(), entry::cruce_layout());
  EXPECT_EQ(created->reccount(), 0u);
}

TEST_F(CrossTest, ACrossTableInUseSendsTheScreenBackToTheMenu) {
  ASSERT_TRUE(entry::create_cruce_if_missing());
  auto held = table::Table::open(entry::cruce_path(), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  run_routine_to_wait(V96CAP2, "S");
  EXPECT_TRUE(shows(to_utf8(st().BLOQ))) << mc.dump();
  run_routine(V96CAP2, "S{Enter}");
  EXPECT_EQ(db().find("HMOV"), nullptr);
}

}  // namespace
}  // namespace vek::test
