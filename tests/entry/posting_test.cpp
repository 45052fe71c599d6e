// The posting of one journal line: the movement record, every total it
// feeds, the refusals, and the check of the totals against the movement.
#include <fstream>
#include <random>
#include <sstream>

#include "posting_fixture.h"
#include "shell/areas.h"

namespace vek::test {
namespace {

using entry::PostStatus;

const std::string kThird = "   800123456";
// A posting code is 20 characters: the account, "*-", and the third party right-aligned in the
// rest. Six digits leave 12 places for 800123456, hence three blanks; an eight-digit auxiliary
// leaves 10, hence one.
const std::string kPosting = "110505*-   800123456";  // 110505 for 800123456

// Every test here starts from the four level rows of 110505 (1*, 11*, 1105*, 110505*) and the
// third parties 800123456 and 12. The row counts below build on that, so a row added in SetUp
// shifts them all.
class Posting : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    chart("110505");
    third("800123456", "ALMACENES EXITO S.A.");
    third("12", "JUAN PEREZ");
  }

  // Every byte of the company's files, to show that nothing changed.
  std::string files() {
    // Pending writes go to disk first, because the files are then read through separate streams
    // that see only what has been written out.
    db().commit_all();
    std::string all;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
      std::ifstream f(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      // The name goes in with the bytes, so a file that appears or is renamed also changes the
      // result. The standard leaves the directory order open, so two results are compared only
      // within one test on the same directory.
      all += e.path().filename().string() + ":" + ss.str();
    }
    return all;
  }
};

TEST_F(Posting, SubAccountLineWritesTheMovementAndEveryTotal) {
  // The running total starts at 10.00, so the 1244.56 expected at the end shows that posting adds
  // to it and does not replace it.
  st().DEBITOS = A("10.00");
  auto r = grab({.account = "110505", .value = "1234.56", .type = "08", .number = 77, .detail = "PAGO"});
  ASSERT_TRUE(r) << r.message;
  table::Table& m = t("HMOV");
  ASSERT_EQ(m.reccount(), 1u);
  EXPECT_EQ(m.recno(), 1u);  // left on the new line
  EXPECT_EQ(m.c("HOCODIGO"), kPosting);
  EXPECT_EQ(m.c("HOC3"), "   77");
  EXPECT_EQ(rtrim(m.c("HOC4")), "PAGO");
  // The voucher code is the type followed by the two-digit month of the line's date: "08" and
  // March give "0803".
  EXPECT_EQ(m.c("HOCOMPR"), "0803");
  EXPECT_EQ(m.n("HOREGI"), Amount::of(1));
  EXPECT_EQ(m.n("HODEBIT"), A("1234.56"));
  EXPECT_EQ(m.n("HOCREDI"), Amount());
  EXPECT_EQ(m.d("HOFECHA"), Date::ymd(2026, 3, 10));
  EXPECT_EQ(m.c("HOCTO"), "      ");
  // The levels are the first one, two, four and six digits of the account, each closed by a star.
  // Only the column of month 03 may move; 02 is read to catch an amount that lands in the wrong
  // month.
  for (const char* lev : {"1*", "11*", "1105*", "110505*"}) {
    EXPECT_EQ(val("HMAE", lev, "HMDEBI03"), A("1234.56")) << lev;
    EXPECT_EQ(val("HMAE", lev, "HMCRED03"), Amount()) << lev;
    EXPECT_EQ(val("HMAE", lev, "HMDEBI02"), Amount()) << lev;
  }
  EXPECT_EQ(val("HMAE", kPosting, "HMDEBI03"), A("1234.56"));
  // This reads the row that the val call just above left the table on, so the two lines must stay
  // together.
  EXPECT_EQ(rtrim(t("HMAE").c("HMCUENTA")), "ALMACENES EXITO S.A.");
  // Four level rows from the chart plus the one posting row that this line created.
  EXPECT_EQ(t("HMAE").count(), 5);
  // The third party's key is its code right-aligned in ten places, and the month column counts
  // lines, not amounts.
  EXPECT_EQ(val("HTER", " 800123456", "HTNUM03"), Amount::of(1));
  EXPECT_EQ(total("HDEBITO"), A("1234.56"));
  EXPECT_EQ(total("HCREDIT"), Amount());
  t("HCOU").go_top();
  EXPECT_EQ(t("HCOU").n("HUVARIO"), Amount::of(77));
  // Program-wide results.
  EXPECT_EQ(st().CODIGO, kPosting);
  EXPECT_EQ(st().NOMBRE, padr("ALMACENES EXITO S.A.", 35));
  EXPECT_EQ(st().DEBITOS, A("1244.56"));
  EXPECT_EQ(st().CREDITO, Amount());
  EXPECT_TRUE(differences().empty());
}

// An auxiliary account has eight digits, so its star stands at the ninth character, where a
// six-digit sub-account has it at the seventh.
TEST_F(Posting, AuxiliaryLineReachesSixRowsWithItsMarkAtNine) {
  chart("11050501");
  ASSERT_TRUE(post({.account = "11050501"}));
  const std::string code = "11050501*- 800123456";
  EXPECT_EQ(t("HMOV").c("HOCODIGO"), code);
  for (const char* lev : {"1*", "11*", "1105*", "110505*", "11050501*"})
    EXPECT_EQ(val("HMAE", lev, "HMDEBI03"), A("1000")) << lev;
  EXPECT_EQ(val("HMAE", code, "HMDEBI03"), A("1000"));
  // Five levels and one posting row; the chart call for the auxiliary added only the row
  // 11050501*, as the levels above it were already there.
  EXPECT_EQ(t("HMAE").count(), 6);
  EXPECT_TRUE(differences().empty());
}

// Both spellings must meet in one posting row. Two lines of 1000 give 2000 there; a separate row
// per spelling would leave 1000 in each.
TEST_F(Posting, BareAndPostingFormCodesGiveTheSameLine) {
  for (const char* given : {"110505", "110505*-"}) {
    SCOPED_TRACE(given);
    ASSERT_TRUE(post({.account = given}));
    EXPECT_EQ(t("HMOV").c("HOCODIGO"), kPosting);
  }
  EXPECT_EQ(val("HMAE", kPosting, "HMDEBI03"), A("2000"));
  EXPECT_EQ(val("HMAE", "110505*", "HMDEBI03"), A("2000"));
  EXPECT_TRUE(differences().empty());
}

// The posting row is keyed by account and third party together. The credit of 40 therefore joins
// the debit of 100 on the first row, while the 5 for third party 12 opens a second row with that
// party's name.
TEST_F(Posting, TheFirstLineCreatesThePostingRowLaterOnesOnlyAdd) {
  ASSERT_TRUE(post({.account = "110505", .value = "100"}));
  ASSERT_TRUE(post({.account = "110505", .side = "C", .value = "40"}));
  ASSERT_TRUE(post({.account = "110505", .third = "12", .value = "5"}));
  EXPECT_EQ(val("HMAE", kPosting, "HMDEBI03"), A("100"));
  EXPECT_EQ(val("HMAE", kPosting, "HMCRED03"), A("40"));
  EXPECT_EQ(rtrim(t("HMAE").c("HMCUENTA")), "ALMACENES EXITO S.A.");
  EXPECT_EQ(val("HMAE", "110505*-          12", "HMDEBI03"), A("5"));
  EXPECT_EQ(rtrim(t("HMAE").c("HMCUENTA")), "JUAN PEREZ");
  // Four levels and two posting rows for three lines.
  EXPECT_EQ(t("HMAE").count(), 6);
  EXPECT_EQ(val("HTER", " 800123456", "HTNUM03"), Amount::of(2));
  EXPECT_EQ(val("HTER", "        12", "HTNUM03"), Amount::of(1));
  EXPECT_TRUE(differences().empty());
}

// Whatever is not "D" or "d" is posted as a credit, including a blank and an empty side, and none
// of them is refused.
TEST_F(Posting, TheSideIsDebitOnlyForD) {
  struct Case {
    const char* decr;
    bool debit;
  } cases[] = {{"D", true}, {"d", true}, {"C", false}, {" ", false}, {"X", false}, {"", false}};
  // The expected sums build up along the cases: two debits of 3 make 6 and four credits of 3 make
  // 12. The level row, the month's totals and the program-wide totals must all agree with them.
  Amount debits, credits;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decr);
    ASSERT_TRUE(grab({.account = "110505", .side = c.decr, .value = "3"}));
    EXPECT_EQ(t("HMOV").n(c.debit ? "HODEBIT" : "HOCREDI"), A("3"));
    EXPECT_EQ(t("HMOV").n(c.debit ? "HOCREDI" : "HODEBIT"), Amount());
    (c.debit ? debits : credits) += A("3");
  }
  EXPECT_EQ(val("HMAE", "1*", "HMDEBI03"), debits);
  EXPECT_EQ(val("HMAE", "1*", "HMCRED03"), credits);
  EXPECT_EQ(total("HDEBITO"), debits);
  EXPECT_EQ(total("HCREDIT"), credits);
  EXPECT_EQ(st().DEBITOS, debits);
  EXPECT_EQ(st().CREDITO, credits);
  EXPECT_TRUE(differences().empty());
}

// An empty registry or counter name means the type leaves that table alone. Type 07 touches
// neither, and 08 and 15 share one counter.
TEST_F(Posting, EachVoucherKindKeepsItsRegistryAndCounter) {
  struct Case {
    const char* type;
    const char* registry;  // "" none
    const char* counter;   // "" none
  } cases[] = {{"01", "HNFACTUR", "HUFACTU"}, {"02", "HNRECIBO", "HURECIB"}, {"03", "", "HUCONSI"},
               {"04", "HNEGRESO", "HUEGRES"}, {"05", "", "HUNOBCO"},         {"06", "", "HUPAGAR"},
               {"07", "", ""},                {"08", "", "HUVARIO"},         {"15", "", "HUVARIO"}};
  // Each case gets its own number, 101 to 109, so a counter still holding an earlier case's number
  // cannot pass for one that was just set.
  int number = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ++number;
    table::Table& counters = t("HCOU");
    counters.go_top();
    std::vector<Amount> before;
    // All the counter fields are saved before the line, so the loop after it can show that the
    // type's own counter changed and that its neighbours kept their values.
    for (const auto& f : counters.structure()) before.push_back(counters.n(f.name));
    const long rows = t("HNUM").count();
    ASSERT_TRUE(post({.account = "110505", .type = c.type, .number = number, .prefix = "FE"}));
    counters.go_top();
    for (size_t i = 0; i < before.size(); ++i) {
      const std::string f = counters.structure()[i].name;
      EXPECT_EQ(counters.n(f), f == c.counter ? Amount::of(number) : before[i]) << f;
    }
    // A row is added only for types with a registry column, here 01, 02 and 04.
    EXPECT_EQ(t("HNUM").count(), rows + (*c.registry ? 1 : 0));
    if (*c.registry) {
      table::Table& n = t("HNUM");
      n.go_bottom();
      // A registry entry is the number right-aligned in five places followed by the two-character
      // prefix, so 101 with FE is stored as "  101FE".
      EXPECT_EQ(n.c(c.registry), "  " + std::to_string(number) + "FE");
      EXPECT_EQ(n.c("HNMES"), "03");
    }
    EXPECT_EQ(t("HMOV").c("HOCOMPR"), std::string(c.type) + "03");
  }
  EXPECT_TRUE(differences().empty());
}

// A document is identified by its kind, number and prefix together. The second line of invoice 125
// FE finds its entry and adds none, while changing either the prefix or the kind makes a new row.
TEST_F(Posting, TheRegistryHoldsEachDocumentOncePerKind) {
  ASSERT_TRUE(post({.account = "110505", .type = "01", .number = 125, .prefix = "FE"}));
  ASSERT_TRUE(post({.account = "110505", .side = "C", .type = "01", .number = 125, .prefix = "FE"}));
  EXPECT_EQ(t("HNUM").count(), 1);
  ASSERT_TRUE(post({.account = "110505", .type = "01", .number = 125, .prefix = "FX"}));
  EXPECT_EQ(t("HNUM").count(), 2);  // another prefix, another document
  ASSERT_TRUE(post({.account = "110505", .type = "02", .number = 125, .prefix = "FE"}));
  EXPECT_EQ(t("HNUM").count(), 3);  // a cash receipt of the same number: its own row
  t("HNUM").go_bottom();
  EXPECT_EQ(t("HNUM").c("HNRECIBO"), "  125FE");
  // The receipt's row leaves the invoice column at seven blanks, the width of a number and its
  // prefix.
  EXPECT_EQ(t("HNUM").c("HNFACTUR"), "       ");
}

// The counter holds the number posted last, not the highest: after 500 and then 30 it reads 30.
TEST_F(Posting, ALowerNumberSetsTheCounterBack) {
  ASSERT_TRUE(post({.account = "110505", .type = "01", .number = 500}));
  ASSERT_TRUE(post({.account = "110505", .type = "01", .number = 30}));
  t("HCOU").go_top();
  EXPECT_EQ(t("HCOU").n("HUFACTU"), Amount::of(30));
}

// Base and rate are stored only when the account is a withholding one. On 110505 the base of 5000
// and the rate 01.00 are dropped and the movement gets zero and five blanks, but the line is still
// posted.
TEST_F(Posting, WithholdingAccountsKeepBaseAndRate) {
  chart("244505");
  chart("236801");
  chart("236505");
  struct Case {
    const char* account;
    const char* base;
    const char* rate;
    const char* stored_base;
    const char* stored_rate;
  } cases[] = {{"244505", "1000000", "05.00", "1000000", "05.00"},
               {"236801", "0", "     ", "0", "     "},  // the invoice screen has no per-mille check
               {"236505", "200000", "03.50", "200000", "03.50"},
               {"110505", "5000", "01.00", "0", "     "}};  // not a withholding account
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    set_line({.account = c.account, .side = "C", .value = "50000"});
    st().RTE = A(c.base);
    st().RTEP = c.rate;
    entry::PostingOptions o;
    o.message = false;
    ASSERT_TRUE(entry::GRABMVTO(o));
    EXPECT_EQ(t("HMOV").n("HORTE"), A(c.stored_base));
    EXPECT_EQ(t("HMOV").c("HORTEP"), c.stored_rate);
  }
}

TEST_F(Posting, ADocumentScreenKeepsTheSecondDate) {
  // HEFEC holds a date in both rounds, so the empty date in the second one can come only from DOC3
  // being 0.
  for (int doc3 : {1, 0}) {
    set_line({.account = "110505"});
    st().DOC3 = doc3;
    st().HEFEC = Date::ymd(2026, 4, 9);
    ASSERT_TRUE(entry::GRABMVTO({.echo = false, .message = false}));
    EXPECT_EQ(t("HMOV").d("HOFECH2"), doc3 ? Date::ymd(2026, 4, 9) : Date());
  }
}

// A value of zero still counts as a line: the number is registered, the voucher counter moves to
// 9, the third party's count goes up and the posting row is created. Only the amounts stay as they
// were.
TEST_F(Posting, AZeroLineIsPostedAndChangesNoTotal) {
  ASSERT_TRUE(post({.account = "110505", .value = "0", .type = "01", .number = 9}));
  EXPECT_EQ(t("HMOV").reccount(), 1u);
  EXPECT_EQ(t("HNUM").count(), 1);
  t("HCOU").go_top();
  EXPECT_EQ(t("HCOU").n("HUFACTU"), Amount::of(9));
  EXPECT_EQ(val("HTER", " 800123456", "HTNUM03"), Amount::of(1));
  EXPECT_EQ(val("HMAE", "1*", "HMDEBI03"), Amount());
  EXPECT_EQ(val("HMAE", kPosting, "HMDEBI03"), Amount());  // the row exists, at zero
  EXPECT_EQ(total("HDEBITO"), Amount());
  EXPECT_TRUE(differences().empty());
}

// A half cent goes up: 10.005 becomes 10.01 and 10.004 becomes 10.00, together 20.01. Since every
// total takes the rounded value, the check against the movement finds no cent of difference.
TEST_F(Posting, AValueOfMoreThanTwoDecimalsIsRoundedOnceForEveryTotal) {
  ASSERT_TRUE(grab({.account = "110505", .value = "10.005"}));
  ASSERT_TRUE(grab({.account = "110505", .value = "10.004"}));
  EXPECT_EQ(val("HMAE", "1*", "HMDEBI03"), A("20.01"));
  EXPECT_EQ(total("HDEBITO"), A("20.01"));
  EXPECT_EQ(st().DEBITOS, A("20.01"));
  EXPECT_TRUE(differences().empty());
}

// ---- cost centres ------------------------------------------------------------

class CentrePosting : public Posting {
 protected:
  // The "S" marks the sub-account 513505 as having auxiliaries, which the check of the totals
  // relies on. Centre rows carry the centre's code and a star, so 07 has "07*" and its level-one
  // row is "0*".
  void SetUp() override {
    Posting::SetUp();
    chart("51350501", "S");
    centre("0*", "ADMINISTRACION");
    centre("07*", "VENTAS BOGOTA");
  }
};

TEST_F(CentrePosting, TheCentreRowItsLevelsAndThePostingRowReceiveTheLine) {
  ASSERT_TRUE(post({.account = "513505", .centre = "07", .auxiliaries = "N"}));
  EXPECT_EQ(t("HMOV").c("HOCTO"), "07    ");
  EXPECT_EQ(val("HCTO", "07*", "HMDEBI03"), A("1000"));
  EXPECT_EQ(val("HCTO", "0*", "HMDEBI03"), Amount());  // the level-one row: never by posting
  // Below a centre the account levels repeat with the centre's code in front, so 5* under 07 is
  // 075*. These rows do not exist beforehand; posting creates them and gives them the account's
  // name.
  for (const char* lev : {"5*", "51*", "5135*", "513505*"}) {
    EXPECT_EQ(val("HCTO", std::string("07") + lev, "HMDEBI03"), A("1000")) << lev;
    EXPECT_EQ(rtrim(t("HCTO").c("HSCUENTA")), "CUENTA " + std::string(lev));
  }
  EXPECT_EQ(val("HCTO", "07513505*-   800123456", "HMDEBI03"), A("1000"));
  EXPECT_EQ(rtrim(t("HCTO").c("HSCUENTA")), "ALMACENES EXITO S.A.");
  // The two centre rows from SetUp, four levels and one posting row.
  EXPECT_EQ(t("HCTO").count(), 2 + 5);
  EXPECT_TRUE(differences().empty());
}

// The auxiliaries flag of the line decides whether the row of the eight-digit level is written.
// The sub-account level and the posting row receive both lines whatever the flag says.
TEST_F(CentrePosting, TheAuxiliaryLevelOnlyWhenTheSubAccountHasAuxiliaries) {
  for (const char* aux : {"S", "N"}) {
    SCOPED_TRACE(aux);
    ASSERT_TRUE(post({.account = "51350501", .centre = "07", .auxiliaries = aux}));
  }
  EXPECT_EQ(val("HCTO", "0751350501*", "HMDEBI03"), A("1000"));  // only the "S" line
  EXPECT_EQ(val("HCTO", "07513505*", "HMDEBI03"), A("2000"));
  EXPECT_EQ(val("HCTO", "0751350501*- 800123456", "HMDEBI03"), A("2000"));
  // The chart marks 513505 with "S", so the check expects 2000 at the auxiliary level of the
  // centre, where only the first line's 1000 was added. A line's flag must therefore match the
  // chart for the totals to agree.
  EXPECT_TRUE(differences().size() == 1) << "the check follows the sub-account's HMN";
}

TEST_F(CentrePosting, AMissingCentreRowIsSkippedNotFoundByItsPrefix) {
  // Centre 08 has no row "08*", but its class row "085*" exists already: a
  // seek by the centre's code alone would land there and add twice.
  centre("085*", "GASTOS");
  // The amount must show once: 70 in "085*", where a second addition would make 140. The missing
  // "08*" is not created, and the rows beneath it still receive the line.
  ASSERT_TRUE(post({.account = "513505", .value = "70", .centre = "08", .auxiliaries = "N"}));
  EXPECT_FALSE(has("HCTO", "08*"));
  EXPECT_EQ(val("HCTO", "085*", "HMDEBI03"), A("70"));
  EXPECT_EQ(val("HCTO", "08513505*", "HMDEBI03"), A("70"));
  EXPECT_EQ(val("HCTO", "08513505*-   800123456", "HMDEBI03"), A("70"));
  EXPECT_EQ(val("HMAE", "5*", "HMDEBI03"), A("70"));
  EXPECT_TRUE(differences().empty());
}

TEST_F(Posting, AMissingLevelRowIsSkippedNotFoundByItsPrefix) {
  // No row "120505*" but its posting row exists: a prefix seek of the level
  // would add the amount to the posting row twice.
  account("12*");
  account("1205*");
  account("120505*-   800123456", "ALMACENES EXITO S.A.");
  // Here too the amount has to arrive once, as 80 and not 160 in the posting row, and the levels
  // that do exist still get their share.
  ASSERT_TRUE(post({.account = "120505", .value = "80"}));
  EXPECT_FALSE(has("HMAE", "120505*"));
  EXPECT_EQ(val("HMAE", "120505*-   800123456", "HMDEBI03"), A("80"));
  EXPECT_EQ(val("HMAE", "1205*", "HMDEBI03"), A("80"));
  // The four rows of the fixture and the three added above: posting neither created the missing
  // level nor a second posting row.
  EXPECT_EQ(t("HMAE").count(), 4 + 3);
  EXPECT_TRUE(differences().empty());
}

// An unknown third party does not stop the line. Its posting row is created under the code 999,
// the name comes back as 35 blanks, and the check accepts that no count was kept.
TEST_F(Posting, AThirdPartyNotInTheTableCountsNothing) {
  ASSERT_TRUE(grab({.account = "110505", .third = "999"}));
  EXPECT_EQ(st().NOMBRE, std::string(35, ' '));
  EXPECT_EQ(val("HMAE", "110505*-         999", "HMDEBI03"), A("1000"));
  EXPECT_TRUE(differences().empty());
}

// ---- refusals ------------------------------------------------------------------

TEST_F(Posting, AValueOrCounterTooWideRefusesTheWholeLine) {
  // A total one cent below its limit, a counter at its limit.
  ASSERT_TRUE(post({.account = "110505", .value = "99999999999.99"}));
  t("HVRF").set_order(1);
  // The value 99999999999.99 has just been accepted, so the first case goes one cent beyond what
  // fits. The number 100000 has six digits, one more than the movement's five-character number
  // column.
  struct Case {
    const char* what;
    LineSpec line;
    std::function<void()> prepare;
  } cases[] = {
      {"the movement's value", {.account = "110505", .value = "100000000000.00"}, [] {}},
      {"a month column", {.account = "110505", .value = "1000"},
       [&] {  // the class row near the limit of N16,2
         // The has call also moves the table to the row, so it has to come before the lock and the
         // write.
         ASSERT_TRUE(has("HMAE", "1*"));
         ASSERT_TRUE(t("HMAE").lock_record());
         // An N16,2 column has room for thirteen digits before the point: this amount still fits,
         // and adding the line's 1000 needs a fourteenth.
         t("HMAE").put("HMDEBI03", A("9999999999999.00"));
         t("HMAE").unlock();
       }},
      {"the third party's counter", {.account = "110505", .third = "12", .value = "1"},
       [&] {
         table::Table& h = t("HTER");
         ASSERT_TRUE(has("HTER", "        12"));
         ASSERT_TRUE(h.lock_record());
         h.put("HTNUM03", Amount::of(99999));
         h.unlock();
       }},
      {"the voucher number", {.account = "110505", .value = "1", .number = 100000}, [] {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    // The picture of the files is taken after prepare, so the case's own changes are part of it
    // and any later difference comes from the refused line.
    const std::string was = files();
    const Amount debits = st().DEBITOS;
    auto r = grab(c.line);
    EXPECT_EQ(r.status, PostStatus::Refused);
    EXPECT_NE(r.message.find(L("Línea no grabada")), std::string::npos) << r.message;
    EXPECT_EQ(files(), was);
    // A refusal must leave the program-wide total alone as well, since the file comparison would
    // not show a change in memory.
    EXPECT_EQ(st().DEBITOS, debits);
  }
}

// The three codes fail for different reasons: a letter among the digits, only blanks, and four
// digits, which name a level above the sub-account and cannot take a line.
TEST_F(Posting, AMalformedLineIsRefusedWithItsReason) {
  struct Case {
    LineSpec line;
    const char* reason;
  } cases[] = {{{.account = "11A505"}, "Código de cuenta inválido"},
               {{.account = "      "}, "Código de cuenta inválido"},
               {{.account = "1105"}, "Código de cuenta inválido"}};
  for (const Case& c : cases) {
    auto r = post(c.line);
    EXPECT_EQ(r.status, PostStatus::Refused);
    EXPECT_NE(r.message.find(L(c.reason)), std::string::npos);
    // The line is posted a second time with the notice turned on, because the first call only
    // returns its reason and draws nothing to look at.
    run_until_waiting([&] { post(c.line, true); });  // the notice waits for its acknowledgement
    EXPECT_NE(screen().find(to_utf8(L(c.reason))), std::string::npos) << screen();
  }
  EXPECT_EQ(t("HMOV").reccount(), 0u);
}

TEST_F(Posting, ALockHeldElsewhereWritesNothingAndTellsTheOperator) {
  // Another workstation: a second open of the accounts master holding its
  // file lock (two opens exclude each other like two processes).
  auto other = table::Table::open(dir + base_of("HM"), table::OpenMode::Shared);
  ASSERT_TRUE(other->lock_file());
  // Taken while the other open already holds its lock, so that only the refused posting lies
  // between the two pictures.
  const std::string was = files();
  auto r = post({.account = "110505"});
  EXPECT_EQ(r.status, PostStatus::LockRefused);
  run_until_waiting([&] { post({.account = "110505"}, true); });
  EXPECT_NE(screen().find(to_utf8(L("Fichero Bloqueado. Inténtelo más tarde"))), std::string::npos) << screen();
  EXPECT_EQ(files(), was);
  EXPECT_EQ(st().DEBITOS, Amount());
  // The tables taken before the refused one were released.
  auto mov = table::Table::open(dir + base_of("HO"), table::OpenMode::Shared);
  EXPECT_TRUE(mov->lock_file());
  mov->unlock();
  other->unlock();
  // With both outside locks released the very same line goes through, which shows that the
  // refusals left no lock or half-finished state behind.
  EXPECT_TRUE(post({.account = "110505"}));
}

// The echo ends on row 20 with row 21 blank below it, ready for the next line. The columns checked
// are those of account, third party, number, detail, value and record.
TEST_F(Posting, TheLineIsEchoedAndScrolledUp) {
  ASSERT_TRUE(post({.account = "110505", .side = "C", .value = "1234.5", .number = 42, .detail = "VENTA CONTADO"}));
  EXPECT_EQ(rtrim(at(20, 1, 8)), "110505");
  EXPECT_EQ(at(20, 10, 10), " 800123456");
  EXPECT_EQ(at(20, 21, 5), "   42");
  EXPECT_EQ(rtrim(at(20, 27, 29)), "VENTA CONTADO");
  EXPECT_EQ(ltrim(at(20, 57, 18)), "1,234.50");
  EXPECT_TRUE(coloured(20, 60, "R/BG"));
  EXPECT_EQ(at(20, 75, 4), "   1");
  EXPECT_EQ(rtrim(at(21, 0, 79)), "");
}

// ---- the typed line ------------------------------------------------------------------

TEST_F(Posting, ALineReadsBackAsItWasPosted) {
  // A withholding account is used because base and rate would be dropped on another one, and the
  // line could not read back equal.
  chart("236540");
  entry::JournalLine l = journal_line({.account = "236540", .side = "C", .value = "35000", .type = "02", .number = 7,
                                       .prefix = "RC", .detail = "RETENCION"});
  l.reference = "  125";
  l.ref_prefix = "FV";
  l.base = A("1000000");
  l.rate = "03.50";
  l.second_date = Date::ymd(2026, 3, 12);
  l.record = 999;  // the posting numbers the record itself
  auto r = entry::post(l);
  ASSERT_TRUE(r) << r.message;
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].code, "236540*-   800123456");
  EXPECT_EQ(r.lines[0].third_name, padr("ALMACENES EXITO S.A.", 35));
  table::Table& m = t("HMOV");
  // The record number returned by the posting leads back to the line; read then takes its fields
  // from the record the table stands on.
  m.go_to(r.lines[0].record);
  const entry::JournalLine back = entry::JournalLine::read(m);
  EXPECT_EQ(back.code, "236540*-   800123456");
  EXPECT_EQ(back.number, "    7");
  EXPECT_EQ(back.prefix, "RC");
  EXPECT_EQ(back.reference, "  125");
  EXPECT_EQ(back.ref_prefix, "FV");
  EXPECT_EQ(rtrim(back.detail), "RETENCION");
  EXPECT_EQ(back.voucher(), "0203");
  EXPECT_EQ(back.credit, A("35000"));
  EXPECT_EQ(back.debit, Amount());
  EXPECT_EQ(back.base, A("1000000"));
  EXPECT_EQ(back.rate, "03.50");
  EXPECT_EQ(back.second_date, Date::ymd(2026, 3, 12));
  EXPECT_EQ(back.record, r.lines[0].record);
  EXPECT_FALSE(back.imported);
  EXPECT_TRUE(screen().find("236540") == std::string::npos) << "nothing shown unless asked\n" << screen();
}

TEST_F(Posting, SeveralLinesPostAsOneUnit) {
  chart("413505");
  chart("240805");
  // The lines share type, number and prefix, which makes them one document: 1190 on the debit side
  // against 1000 and 190 on the credit side.
  const auto line = [](const char* account, const char* side, const char* value) {
    return journal_line({.account = account, .side = side, .value = value, .type = "01", .number = 125,
                         .prefix = "FV"});
  };
  const std::vector<entry::JournalLine> invoice{line("110505", "D", "1190"), line("413505", "C", "1000"),
                                                line("240805", "C", "190")};
  auto r = entry::post(invoice);
  ASSERT_TRUE(r) << r.message;
  ASSERT_EQ(r.lines.size(), 3u);
  // The movement was empty, so the three lines take records 1 to 3 in the order they were given.
  EXPECT_EQ(r.lines[2].record, 3u);
  EXPECT_EQ(t("HMOV").recno(), 3u) << "left on the last new line";
  // Each line's counter follows the one before; the document is registered once.
  EXPECT_EQ(val("HTER", " 800123456", "HTNUM03"), Amount::of(3));
  EXPECT_EQ(t("HNUM").count(), 1);
  EXPECT_EQ(total("HDEBITO"), A("1190"));
  EXPECT_EQ(total("HCREDIT"), A("1190"));
  EXPECT_EQ(val("HMAE", "4*", "HMCRED03"), A("1000"));
  EXPECT_TRUE(differences().empty());

  // One line that cannot be stored refuses the whole unit: nothing of the
  // lines before it reaches the books.
  const std::string was = files();
  std::vector<entry::JournalLine> too_wide{line("110505", "D", "5"), line("413505", "C", "5")};
  // The first line is valid and the second is not, so a posting that wrote line by line would
  // leave the 5 in the books before it reached the refusal.
  too_wide[1].credit = A("100000000000.00");
  auto refused = entry::post(too_wide);
  EXPECT_EQ(refused.status, PostStatus::Refused);
  EXPECT_NE(refused.message.find(L("Línea no grabada")), std::string::npos) << refused.message;
  EXPECT_EQ(files(), was);
}

TEST_F(Posting, ATypedLineIsADebitOrACreditNeverBothNorNegative) {
  struct Case {
    const char* debit;
    const char* credit;
    const char* reason;
  } cases[] = {{"10", "10", "tiene débito y crédito"}, {"-5", "0", "Valor negativo"}, {"0", "-5", "Valor negativo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A LineSpec has one side and one value and cannot express these pairs, so debit and credit
    // are overwritten on the typed line.
    entry::JournalLine l = journal_line({.account = "110505"});
    l.debit = A(c.debit);
    l.credit = A(c.credit);
    auto r = entry::post(l);
    EXPECT_EQ(r.status, PostStatus::Refused);
    EXPECT_NE(r.message.find(L(c.reason)), std::string::npos) << r.message;
  }
  EXPECT_EQ(t("HMOV").reccount(), 0u);
}

// ---- the check of the totals ------------------------------------------------------

TEST_F(CentrePosting, AnySequenceOfPostingsKeepsTheTotalsEqualToTheMovement) {
  // The chart mixes sub-accounts with and without auxiliaries, and both parents of eight-digit
  // accounts are marked "S".
  chart("11100501", "S");
  chart("413505");
  chart("240801");
  for (int i = 0; i < 30; ++i) third(std::to_string(1000 + i), "TERCERO " + std::to_string(i));
  centre("12*", "PRODUCCION");
  // A fixed seed gives the same numbers on every run, so the failing index printed below can be
  // reproduced. Adding or removing a draw changes all the lines that follow it.
  std::mt19937 rng(7);
  // The last entry is 110505 in its posting form, so both spellings feed the same rows during the
  // run.
  const char* accounts[] = {"110505", "11100501", "413505", "240801", "513505", "51350501", "110505*-"};
  const char* centres[] = {"07", "12", "09"};  // 09 has no row of its own
  for (int i = 0; i < 150; ++i) {
    LineSpec l;
    l.account = accounts[rng() % 7];
    // About one line in five goes to the unknown third party, which mixes lines that are counted
    // with lines that are not.
    l.third = rng() % 5 == 0 ? "4242" : std::to_string(1000 + rng() % 30);  // 4242 is not a third party
    l.side = rng() % 2 ? "D" : "C";
    l.value = std::to_string(rng() % 1000000) + "." + std::to_string(rng() % 100);
    l.type = strzero(1 + rng() % 15, 2);
    l.number = int(1 + rng() % 900);
    // Only the expense accounts 513505 and 51350501 get a centre. The flag is "S" on each of them
    // to match the chart; an "N" on the auxiliary would show up as a difference.
    if (l.account.rfind("51", 0) == 0) {
      l.centre = centres[rng() % 3];
      l.auxiliaries = "S";
    }
    ASSERT_TRUE(post(l)) << i;
  }
  EXPECT_EQ(t("HMOV").reccount(), 150u);
  EXPECT_EQ(differences(), std::vector<std::string>{});
  // The check sees a total that no line explains, and a missing posting row.
  ASSERT_TRUE(has("HMAE", "11*"));
  table::Table& m = t("HMAE");
  ASSERT_TRUE(m.lock_record());
  // One cent on one level row is enough to be reported, so the check allows no tolerance.
  m.put("HMCRED03", m.n("HMCRED03") + A("0.01"));
  m.unlock();
  // The row is found, locked and then deleted, again relying on has to leave the table on it.
  ASSERT_TRUE(has("HCTO", "07513505*"));
  ASSERT_TRUE(t("HCTO").lock_record());
  t("HCTO").delete_record();
  t("HCTO").unlock();
  // Two damages give two entries, the accounts master before the cost centres. The deleted row is
  // reported once as missing, not once for each month column it held.
  auto d = differences();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_NE(d[0].find("HMAE 11* HMCRED03"), std::string::npos) << d[0];
  EXPECT_NE(d[1].find("HCTO 07513505*: row missing"), std::string::npos) << d[1];
}

}  // namespace
}  // namespace vek::test
