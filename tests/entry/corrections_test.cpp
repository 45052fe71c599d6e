// Corrections of posted lines through F3 of a capture screen: each kind
// followed by the check of every stored total against the movement, and
// the refusals that change nothing (a lock held by another process,
// totals that never received the line, an imported line, a credit asked
// as a debit).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "entry/correction.h"
#include "entry/frame.h"
#include "screens_fixture.h"

namespace vek::test {
namespace {

class CorrectionsTest : public ScreensTest {
 protected:
  // Invoice 1 AB of March 15, posted through the invoices screen:
  //   1  513525 centre 01   debit  100.00
  //   2  236540             credit  35.00  base 1,000.00 rate 03.50
  //   3  110505             credit  65.00
  //   4  11100501           debit   50.00
  //   5  413502             credit  50.00
  //   6  236540             debit    7.00  base 200.00 rate 03.50
  //   7  110505             credit   7.00
  // all for third party 800123456.
  void SetUp() override {
    ScreensTest::SetUp();
    run_routine(V96CAP1, kPrefix + kNumberAndDay + keys({"513525", "800123456", "01", "GASTO", "100", "D", ""}) +
                             keys({"236540", "", "", "RETENCION", "35", "C", "1000{Enter}3.5{Enter}"}) +
                             keys({"110505", "", "", "CAJA", "", "C", ""}) +
                             keys({"111005{Enter}01", "", "", "BANCO", "50", "D", ""}) +
                             keys({"413502", "", "", "VENTA", "", "C", ""}) +
                             keys({"236540", "", "", "DEVOLUCION", "7", "D", "200{Enter}3.5{Enter}"}) +
                             keys({"110505", "", "", "CAJA", "", "C", ""}) + kEnd);
    ASSERT_EQ(movement()->count(), 7);
    ASSERT_TRUE(books_agree());
  }

  // F3 on record n, then the correction's keys.
  static std::string on(int n, const std::string& keys) { return "{F5}" + std::to_string(n) + "{Enter}{F3}" + keys; }

  // Every stored total and line of the month, to see that nothing changed.
  std::string books() {
    std::ostringstream out;
    auto v = totals();
    out << value(*v, "03", "HDEBITO") << "/" << value(*v, "03", "HCREDIT") << "\n";
    auto dump = [&](table::Table& t, const char* code, std::initializer_list<const char*> fields) {
      t.for_each({}, [&](table::Table& r) {
        out << r.c(code);
        for (const char* f : fields) out << " " << r.c(f);
        out << "\n";
      });
    };
    dump(*master(), "HMCODIGO", {"HMDEBI03", "HMCRED03"});
    dump(*centres(), "HSCODIGO", {"HMDEBI03", "HMCRED03"});
    dump(*third_parties(), "HTCODIGO", {"HTNUM03"});
    dump(*movement(), "HOCODIGO", {"HOCTO", "HODEBIT", "HOCREDI", "HOC3", "HOC4", "HOCOMPR", "HORTE", "HORTEP"});
    return out.str();
  }

  std::string line(uint32_t recno, const char* field) {
    auto mov = movement();
    mov->go_to(recno);
    const std::string f = field;
    for (const auto& spec : mov->structure()) {
      if (spec.name != f) continue;
      if (spec.type == 'D') return mov->d(f).dmy();
      return spec.type == 'N' ? mov->n(f).str() : rtrim(mov->c(f));
    }
    return "<no field " + f + ">";
  }

  // A line appended as the interface import writes it: into the movement
  // only, no total touched.
  uint32_t import_line(const std::string& code, const std::string& credit, const std::string& mark) {
    auto mov = open("HO012603", {"HO012603"});
    add(*mov, {{"HOCODIGO", code}, {"HOCREDI", credit}, {"HOC1", "F"}, {"HOC2", "FRA."}, {"HOC3", "    1"},
               {"HOC31", "AB"}, {"HOCOMPR", "0103"}, {"HOSEGCTO", mark}});
    mov->go_bottom();
    return mov->recno();
  }
};

TEST_F(CorrectionsTest, ADebitLoweredTakesTheDifferenceOutOfEveryTotal) {
  run_routine(V96CAP1, "S" + on(1, "{F4}80{Enter}") + on(3, "{F5}45{Enter}") + "{F10}");
  EXPECT_EQ(line(1, "HODEBIT"), "80.00");
  EXPECT_EQ(line(3, "HOCREDI"), "45.00");
  auto v = totals();
  EXPECT_EQ(value(*v, "03", "HDEBITO"), "137.00");
  EXPECT_EQ(value(*v, "03", "HCREDIT"), "137.00");
  auto m = master();
  for (const char* code : {"5*", "51*", "5135*", "513525*", "513525*-   800123456"})
    EXPECT_EQ(value(*m, code, "HMDEBI03"), "80.00") << code;
  auto c = centres();
  for (const char* code : {"01*", "015*", "0151*", "015135*", "01513525*", "01513525*-   800123456"})
    EXPECT_EQ(value(*c, code, "HMDEBI03"), "80.00") << code;
  EXPECT_EQ(value(*third_parties(), " 800123456", "HTNUM03"), "7") << "amounts do not count lines";
  EXPECT_TRUE(books_agree());
}

TEST_F(CorrectionsTest, TheLineIsShownWithItsWithholdingAndRecordNumber) {
  run_routine_to_wait(V96CAP1, "S" + on(2, "{F5}"));
  EXPECT_EQ(mc.text_at(11, 10, 12), to_utf8(L("Código.....")) + " ") << mc.dump();
  EXPECT_EQ(mc.text_at(11, 22, 6), "236540");
  EXPECT_EQ(mc.text_at(12, 22, 10), " 800123456");
  EXPECT_EQ(mc.text_at(12, 34, 12), "PROVEEDOR SA");
  EXPECT_EQ(mc.text_at(14, 22, 15), "F FRA.     1 AB");
  EXPECT_EQ(mc.text_at(17, 22, 11), "Mar 15/2026");
  EXPECT_EQ(mc.text_at(17, 57, 2), "01");
  EXPECT_EQ(mc.text_at(18, 27, 18), "          1,000.00");
  EXPECT_EQ(mc.text_at(18, 58, 5), "03.50");
  EXPECT_EQ(mc.text_at(22, 55, 11), to_utf8(L("Registro Nº")));
  EXPECT_EQ(mc.text_at(22, 66, 5), "    2");
}

TEST_F(CorrectionsTest, ACreditAskedAsADebitIsOnlyShown) {
  const std::string before = books();
  run_routine_to_wait(V96CAP1, "S" + on(3, "{F4}"));
  EXPECT_TRUE(shows(to_utf8(L("es un Crédito de:")))) << mc.dump();
  EXPECT_TRUE(shows("65.00")) << mc.dump();
  run_routine(V96CAP1, "S" + on(3, "{F4}{Enter}") + "{F10}");
  EXPECT_EQ(books(), before);
}

TEST_F(CorrectionsTest, AMovedLineLeavesItsAccountCentreAndThirdPartyForTheNewOnes) {
  // 513525 centre 01 of 800123456 to 510506 (no centres) of 12: the
  // posting row of 510506 and 12 is created, the centre blanked.
  run_routine(V96CAP1, "S" + on(1, "{F2}510506{Enter}12{Enter}S") + "{F10}");
  EXPECT_EQ(line(1, "HOCODIGO"), "510506*-          12");
  EXPECT_EQ(line(1, "HOCTO"), "");
  EXPECT_EQ(line(1, "HODEBIT"), "100.00");
  auto m = master();
  for (const char* code : {"5135*", "513525*", "513525*-   800123456"})
    EXPECT_EQ(value(*m, code, "HMDEBI03"), "0.00") << code;
  for (const char* code : {"5*", "51*", "5105*", "510506*", "510506*-          12"})
    EXPECT_EQ(value(*m, code, "HMDEBI03"), "100.00") << code;
  EXPECT_EQ(value(*m, "510506*-          12", "HMCUENTA"), "DOCE LTDA");
  auto c = centres();
  for (const char* code : {"01*", "015135*", "01513525*-   800123456"})
    EXPECT_EQ(value(*c, code, "HMDEBI03"), "0.00") << code;
  auto t = third_parties();
  EXPECT_EQ(value(*t, " 800123456", "HTNUM03"), "6");
  EXPECT_EQ(value(*t, "        12", "HTNUM03"), "1");
  auto v = totals();
  EXPECT_EQ(value(*v, "03", "HDEBITO"), "157.00") << "the month's totals do not move";
  EXPECT_TRUE(books_agree());

  // A credit to an auxiliary that carries its own posting rows.
  run_routine(V96CAP1, "S" + on(3, "{F2}111005{Enter}01{Enter}800123456{Enter}S") + "{F10}");
  EXPECT_EQ(line(3, "HOCODIGO"), "11100501*- 800123456");
  EXPECT_EQ(value(*master(), "11100501*", "HMCRED03"), "65.00");
  EXPECT_TRUE(books_agree());
}

TEST_F(CorrectionsTest, TheDataOfALineFollowItsNumberDayAndType) {
  // Invoice 7 is not registered: the number stays; the day and the type
  // change, and the class letter and text follow type 03.
  run_routine_to_wait(V96CAP1, "S" + on(3, "{F3}7{Enter}{Enter}"));
  EXPECT_EQ(mc.text_at(14, 39, 24), "Factura     7AB no regis") << mc.dump();
  run_routine(V96CAP1, "S" + on(3, "{F3}7{Enter}{Enter}{Enter}OTRO DETALLE{Enter}20{Enter}03{Enter}") + "{F10}");
  EXPECT_EQ(line(3, "HOC3"), "    1");
  EXPECT_EQ(line(3, "HOC4"), "OTRO DETALLE");
  EXPECT_EQ(line(3, "HOFECHA"), "20/03/2026");
  EXPECT_EQ(line(3, "HOCOMPR"), "0303");
  EXPECT_EQ(line(3, "HOC1"), "C");
  EXPECT_EQ(line(3, "HOC2"), "CONS");
  auto by_voucher = movement();
  ASSERT_TRUE(by_voucher->seek("0303")) << "the index follows the new type";
  EXPECT_EQ(by_voucher->recno(), 3u);

  // A registered number is taken.
  add(*open("HN0126"), {{"HNFACTUR", "    9AB"}, {"HNMES", "03"}});
  run_routine(V96CAP1, "S" + on(5, "{F3}9{Enter}{Enter}{Enter}{Enter}{Enter}") + "{F10}");
  EXPECT_EQ(line(5, "HOC3"), "    9");

  // A disbursement's number is checked against the disbursements' registry,
  // as at entry (the check was once left out for this one kind).
  run_routine(V96CAP1, "S" + on(5, "{F3}{Enter}{Enter}{Enter}{Enter}04{Enter}") + "{F10}");
  EXPECT_EQ(line(5, "HOC1"), "E");
  run_routine_to_wait(V96CAP1, "S" + on(5, "{F3}{Enter}8{Enter}{Enter}"));
  EXPECT_EQ(mc.text_at(14, 39, 28), "Egreso     8AB no registrado") << mc.dump();

  // Type 05 on a bank line with a debit: a credit note ("R") of the bank.
  run_routine(V96CAP1, "S" + on(4, "{F3}{Enter}{Enter}{Enter}{Enter}05{Enter}") + "{F10}");
  EXPECT_EQ(line(4, "HOCOMPR"), "0503");
  EXPECT_EQ(line(4, "HOC1"), "R");
  EXPECT_EQ(line(4, "HOC2"), "BCOS");
  EXPECT_TRUE(books_agree());
}

TEST_F(CorrectionsTest, AVoucherTypeMissingFromThePeriodChangesNothingOfTheType) {
  run_routine_to_wait(V96CAP1, "S" + on(5, "{F3}{Enter}{Enter}{Enter}{Enter}47{Enter}"));
  EXPECT_TRUE(shows("Comprobante de Diario 47")) << mc.dump();
  EXPECT_TRUE(shows("no EXISTE")) << mc.dump();
  run_routine(V96CAP1, "S" + on(5, "{F3}{Enter}{Enter}NUEVO{Enter}{Enter}47{Enter}{Enter}") + "{F10}");
  EXPECT_EQ(line(5, "HOCOMPR"), "0103");
  EXPECT_EQ(line(5, "HOC1"), "F");
  EXPECT_EQ(line(5, "HOC4"), "NUEVO") << "what came before the type is kept";
}

// The base is computed from the line's amount and the rate typed. The
// re-check once took a debit line's amount as negative and stored a
// negative base, where the entry of the same line stores it positive; the
// withholding reports would then add the two kinds of line with opposite
// signs. Both now keep the sign of the entry.
TEST_F(CorrectionsTest, AWithholdingRecheckStoresTheBaseAsTheEntryDoes) {
  run_routine(V96CAP1, "S" + on(2, "{F3}{Enter}{Enter}{Enter}{Enter}{Enter}5{Enter}") +
                           on(6, "{F3}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}") + "{F10}");
  EXPECT_EQ(line(2, "HORTE"), "700.00");
  EXPECT_EQ(line(2, "HORTEP"), "05.00");
  EXPECT_EQ(line(6, "HODEBIT"), "7.00");
  EXPECT_EQ(line(6, "HORTE"), "200.00");
  EXPECT_EQ(line(6, "HORTEP"), "03.50");

  // A rate of 0 gives no base for a value above 1.
  run_routine_to_wait(V96CAP1, "S" + on(2, "{F3}{Enter}{Enter}{Enter}{Enter}{Enter}0{Enter}"));
  EXPECT_TRUE(shows("Error diferencia")) << mc.dump();
  EXPECT_TRUE(shows("-35.00")) << mc.dump();
  EXPECT_TRUE(books_agree());
}

// After "Error diferencia" or "Tasa no admitida" the withholding box asked
// again from the base, so a new rate typed at once went into the base; and
// a correction asked for a base it then replaced with the one computed
// from the value. A retry now returns to the field in error (the rate; the
// voucher type after "No disponible"), and a computed base is not asked.
TEST_F(CorrectionsTest, ARetryReturnsToTheFieldInErrorAndAComputedBaseIsNotAsked) {
  // The line entry: 3.4 % misses, the rate typed again at once is taken.
  run_routine(V96CAP1, kPrefix + kNumberAndDay +
                           keys({"236540", "800123456", "", "RETENCION", "35000", "C",
                                 "1000000{Enter}3.4{Enter}{Enter}3.5{Enter}"}) +
                           keys({"110505", "", "", "CAJA", "", "D", ""}) + kEnd);
  EXPECT_EQ(line(8, "HORTE"), "1000000.00");
  EXPECT_EQ(line(8, "HORTEP"), "03.50");
  // A correction asks only the rate: 100 % has no stored text, then 5 %
  // gives the base 700 of the line's 35.00.
  run_routine_to_wait(V96CAP1, "S" + on(2, "{F3}{Enter}{Enter}{Enter}{Enter}{Enter}100{Enter}"));
  EXPECT_TRUE(shows("Tasa no admitida")) << mc.dump();
  run_routine(V96CAP1, "S" + on(2, "{F3}{Enter}{Enter}{Enter}{Enter}{Enter}100{Enter}{Enter}5{Enter}") + "{F10}");
  EXPECT_EQ(line(2, "HORTE"), "700.00");
  EXPECT_EQ(line(2, "HORTEP"), "05.00");
  // A voucher type not among the period's: its field is asked again.
  run_routine_to_wait(V96CAP9, kPrefix + "7{Enter}{Enter}8{Enter}{Enter}");
  EXPECT_TRUE(shows("Comp.Diario #.0803")) << mc.dump();
  EXPECT_TRUE(books_agree());
}

TEST_F(CorrectionsTest, ALineBroughtToZeroIsDeletedWithEveryTotalInStep) {
  run_routine(V96CAP1, "S" + on(4, "{F4}0{Enter}") + on(5, "{F5}0{Enter}") + "{F5}4{Enter}{F4}{F6}{F10}");
  auto mov = movement();
  mov->go_to(4);
  EXPECT_TRUE(mov->deleted());
  EXPECT_EQ(value(*third_parties(), " 800123456", "HTNUM03"), "6");
  EXPECT_EQ(value(*master(), "11100501*", "HMDEBI03"), "0.00");
  EXPECT_TRUE(books_agree());
}

// Another process holds the accounts master: the correction takes no lock
// of its own and changes nothing.
TEST_F(CorrectionsTest, ALockHeldByAnotherProcessRefusesTheWholeCorrection) {
  const std::string before = books();
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto m = master();
    char c = m->lock_file() ? 'L' : 'X';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    if (read(done[0], &c, 1) != 1) _exit(3);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'L');
  for (const std::string& keys : {on(1, "{F4}80{Enter}"), on(1, "{F2}510506{Enter}12{Enter}S")}) {
    SCOPED_TRACE(keys);
    run_routine_to_wait(V96CAP1, "S" + keys);
    EXPECT_TRUE(shows(to_utf8(st().BLOQ))) << mc.dump();
    EXPECT_EQ(books(), before);
  }
  ASSERT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Free again, the same correction goes through.
  run_routine(V96CAP1, "S" + on(1, "{F4}80{Enter}") + on(3, "{F5}45{Enter}") + "{F10}");
  EXPECT_EQ(line(1, "HODEBIT"), "80.00");
  EXPECT_TRUE(books_agree());
}

// A line that came in from another system never reached the totals. Taking
// its amount out of them would leave every level below what the movement
// holds, so the correction refuses and changes nothing; a line whose
// totals agree is corrected as usual, even in the same month.
TEST_F(CorrectionsTest, TotalsThatNeverReceivedTheLineRefuseItsCorrection) {
  const uint32_t imported = import_line("413502*-   800123456", "30", "");
  const std::string before = books();
  for (const std::string& keys :
       {on(imported, "{F5}20{Enter}"), on(imported, "{F2}110505{Enter}800123456{Enter}S")}) {
    SCOPED_TRACE(keys);
    run_routine_to_wait(V96CAP1, "S" + keys);
    EXPECT_TRUE(shows("Los totales no corresponden al movimiento")) << mc.dump();
    EXPECT_EQ(books(), before);
  }
  // The debits agree with the movement: debit lines are corrected.
  run_routine(V96CAP1, "S" + on(1, "{F4}80{Enter}") + on(4, "{F4}70{Enter}") + "{F10}");
  EXPECT_EQ(line(1, "HODEBIT"), "80.00");
  EXPECT_EQ(line(4, "HODEBIT"), "70.00");
}

TEST_F(CorrectionsTest, AnImportedLineKeepsItsDataAndAmountsButMayMove) {
  // Marked as imported after it was posted (its totals are there): F3, F4
  // and F5 show the warning, F2 moves it.
  {
    auto mov = open("HO012603", {"HO012603"});
    mov->go_to(5);
    ASSERT_TRUE(mov->lock_record());
    mov->put("HOSEGCTO", "S");
    mov->commit();
    mov->unlock();
  }
  const std::string before = books();
  for (const char* key : {"{F3}", "{F5}"}) {
    SCOPED_TRACE(key);
    run_routine_to_wait(V96CAP1, "S" + on(5, key));
    EXPECT_TRUE(shows("!ADVERTENCIA!")) << mc.dump();
    EXPECT_TRUE(shows("Comprobante de Diario porque es una")) << mc.dump();
  }
  run_routine(V96CAP1, "S" + on(5, "{F5}{Enter}") + "{F10}");
  EXPECT_EQ(books(), before);
  run_routine(V96CAP1, "S" + on(5, "{F2}413502{Enter}12{Enter}S") + "{F10}");
  EXPECT_EQ(line(5, "HOCODIGO"), "413502*-          12");
  EXPECT_TRUE(books_agree());
}

TEST_F(CorrectionsTest, TheServicesRefuseWhatTheBooksCannotHold) {
  const std::string before = books();
  ASSERT_TRUE(MVTOMENU());
  const entry::PostingOptions quiet{.echo = false, .message = false};
  struct Case {
    const char* name;
    entry::PostOutcome outcome;
  };
  const Case cases[] = {
      {"a negative amount", entry::correct_amount(1, entry::Side::Debit, Amount::parse("-1"), quiet)},
      {"a debit on a credit line", entry::correct_amount(3, entry::Side::Debit, Amount::parse("1"), quiet)},
      {"an amount too wide", entry::correct_amount(1, entry::Side::Debit, Amount::parse("1000000000000"), quiet)},
      {"a code not in posting form", entry::correct_code(1, {"5135", "01", "X"}, quiet)},
      {"a line that is not there", entry::correct_amount(99, entry::Side::Debit, Amount::parse("1"), quiet)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.outcome.status, entry::PostStatus::Refused) << c.name;
    EXPECT_FALSE(c.outcome.message.empty()) << c.name;
  }
  reset_db();
  EXPECT_EQ(books(), before);
}

}  // namespace
}  // namespace vek::test
