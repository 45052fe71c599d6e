// The voucher types catalogue (V96CAT4) end to end on the in-memory console
// over the demo company (period 03): types added and changed, the balance
// of a type's lines, the transfer of a type's lines to a later month (its
// lines, totals and control totals there, the month check on both
// periods) and its refusals, and the renumbering within the period.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "shell/period.h"
#include "entry/check_month.h"
#include "shell/paths.h"
#include "tests/catalog/catalogue_fixture.h"
#include "tests/support/os_faults.h"
#include "yearend/voucher_transfer.h"

namespace vek {
namespace {

using testing::CatalogueTest;

class VoucherTypes : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    add_row("HC", {{"HCCODIGO", "09"}, {"HCNOMBRE", "VARIOS"}}, "03");
    add_row("HC", {{"HCCODIGO", "10"}, {"HCNOMBRE", "TRASLADOS"}}, "03");
    ASSERT_TRUE(post_here("03", "110505", "52345678", "100.00"));
    ASSERT_TRUE(post_here("03", "519530", "800765432", "0", "100.00"));
  }
  static std::string type_name(const std::string& code, const std::string& mes = "03") {
    auto t = shared("HC", mes);
    return t->seek_exact(code) ? rtrim(t->c("HCNOMBRE")) : "<none>";
  }
  static yearend::TypeSums sums(const std::string& mes, const std::string& type) {
    auto t = shared("HO", mes);
    return yearend::type_sums(*t, type);
  }
  static Amount control(const std::string& mes, const char* field) {
    auto t = shared("HV");
    return t->seek_exact(mes) ? t->n(field) : Amount();
  }
  static std::vector<std::string> month_differences(const std::string& mes) {
    open_books(mes);
    std::vector<std::string> out;
    for (auto& d : entry::check_month(db(), mes)) out.push_back(entry::describe(d));
    reset_db();
    return out;
  }
  // The month's flag in the company-year's flags record.
  static void month_flag(const std::string& mes, const std::string& flag) {
    auto t = shared("HE");
    t->go_top();
    ASSERT_TRUE(t->lock_record());
    put_fields(*t, {{"VEKES" + mes, flag}});
  }
  // F7, the transfer to another period: detail, month letter, source, target.
  static std::string transfer(const std::string& month, const std::string& from = "09",
                              const std::string& to = "10") {
    return "{F7}T{Enter}" + month + from + "{Enter}" + to + "{Enter}";
  }
};

TEST_F(VoucherTypes, TheBrowseAndTypesAddedAndChanged) {
  run_to_wait("V96CAT4", "");
  EXPECT_NE(row(3).find("C.D."), std::string::npos) << screen();
  EXPECT_NE(row(24).find("F7=Traslada"), std::string::npos);
  EXPECT_EQ(rtrim(mc.text_at(4, 11, 40)), "FACTURAS (VTAS O SERV.)");
  run_catalogue("V96CAT4", "{F2}20{Enter}AJUSTES VARIOS{Enter}{Enter}{Enter}{Enter}");
  EXPECT_EQ(type_name("20"), "AJUSTES VARIOS") << screen();
  run_to_wait("V96CAT4", "{F2}20{Enter}");
  EXPECT_NE(screen().find("Ya existe"), std::string::npos) << screen();
  run_catalogue("V96CAT4", "{F3}20{Enter}" + padr("AJUSTES DEL MES", 25) + "{Enter}{Enter}{Enter}{Enter}");
  EXPECT_EQ(type_name("20"), "AJUSTES DEL MES") << screen();
  run_to_wait("V96CAT4", "{F3}77{Enter}");
  EXPECT_NE(screen().find("No existe"), std::string::npos) << screen();
}

TEST_F(VoucherTypes, F4ChecksTheBalanceOfATypesLines) {
  run_to_wait("V96CAT4", "{F4}09{Enter}");
  EXPECT_NE(screen().find("Cuadre............."), std::string::npos) << screen();
  EXPECT_NE(screen().find("Registros      2"), std::string::npos) << screen();
  ASSERT_TRUE(post_here("03", "110505", "52345678", "7.00"));
  run_to_wait("V96CAT4", "{F4}09{Enter}");
  EXPECT_NE(screen().find("Descuadre.........."), std::string::npos) << screen();
  EXPECT_NE(screen().find("7.00"), std::string::npos);
  // A type without lines.
  run_to_wait("V96CAT4", "{F4}10{Enter}");
  EXPECT_NE(screen().find("Cuadre............."), std::string::npos) << screen();
  EXPECT_NE(screen().find("Registros      0"), std::string::npos) << screen();
}

TEST_F(VoucherTypes, TheDateOfAMovedLine) {
  struct Case {
    Date from;
    int month;
    Date to;
  } cases[] = {{Date::ymd(2026, 3, 31), 4, Date::ymd(2026, 4, 30)},
               {Date::ymd(2026, 1, 30), 2, Date::ymd(2026, 2, 28)},
               {Date::ymd(2026, 3, 10), 5, Date::ymd(2026, 5, 10)},
               {Date::ymd(2026, 12, 31), 1, Date::ymd(2027, 1, 31)}};
  for (const Case& c : cases)
    EXPECT_EQ(yearend::transfer_date(c.from, c.month, c.to.year()), c.to) << c.from.year() << c.month;
}

TEST_F(VoucherTypes, ATypeIsCopiedIntoALaterMonthWithItsTotals) {
  const Amount debits = control("05", "HDEBITO"), credits = control("05", "HCREDIT");
  const Amount march_cash = amount("110505*", "HMDEBI03"), may_cash = amount("110505*", "HMDEBI05");
  add_row("HC", {{"HCCODIGO", "10"}}, "05");  // the target type takes the source's title
  run_catalogue("V96CAT4", transfer("Y") + "S{Enter}");
  const yearend::TypeSums copied = sums("05", "10");
  EXPECT_EQ(copied.lines, 2) << screen();
  EXPECT_EQ(copied.debits, Amount::parse("100.00"));
  // The lines stay in March; its totals do not change.
  EXPECT_EQ(sums("03", "09").lines, 2);
  EXPECT_EQ(amount("110505*", "HMDEBI03"), march_cash);
  // May has them in every total.
  EXPECT_EQ(amount("110505*", "HMDEBI05"), may_cash + Amount::parse("100.00"));
  EXPECT_EQ(control("05", "HDEBITO"), debits + Amount::parse("100.00"));
  EXPECT_EQ(control("05", "HCREDIT"), credits + Amount::parse("100.00"));
  EXPECT_TRUE(month_differences("05").empty());
  EXPECT_TRUE(month_differences("03").empty());
  // Each copy: the target type and period, the day in May, its own record.
  auto t = shared("HO", "05");
  t->for_each([](const table::Table& r) { return r.c("HOCOMPR") == "1005"; },
              [](table::Table& r) {
                EXPECT_EQ(r.d("HOFECHA"), Date::ymd(2026, 5, 10));
                EXPECT_EQ(r.n("HOREGI").whole(), r.recno());
              });
  EXPECT_EQ(type_name("10", "05"), "VARIOS");
}

TEST_F(VoucherTypes, RefusedTransfersWriteNothing) {
  const long may = sums("05", "10").lines;
  // Not to the same month or an earlier one; the month menu can be left.
  run_to_wait("V96CAT4", "{F7}T{Enter}M");
  EXPECT_NE(screen().find("El periodo no puede ser igual o inferior"), std::string::npos) << screen();
  // Acknowledged, the month is asked again on the row as it was, the box's
  // edge included, with nothing of the notice left.
  run_to_wait("V96CAT4", "{F7}T{Enter}");
  const std::string asked = mc.row_text(9);
  run_to_wait("V96CAT4", "{F7}T{Enter}M{Enter}");
  EXPECT_EQ(mc.row_text(9), asked) << screen();
  run_catalogue("V96CAT4", "{F7}T{Enter}M{Enter}X");
  // Into a month closed to entry.
  month_flag("05", "N");
  run_to_wait("V96CAT4", transfer("Y"));
  EXPECT_NE(screen().find("El periodo de destino no tiene"), std::string::npos) << screen();
  month_flag("05", "S");
  // When the target type has lines there already.
  add_row("HO", {{"HOCODIGO", catalog::posting_code("110505", "52345678")}, {"HOCOMPR", "1005"}, {"HODEBIT", "1.00"}},
          "05");
  run_to_wait("V96CAT4", transfer("Y"));
  EXPECT_NE(screen().find("No se puede trasladar C.D. tiene movimiento"), std::string::npos) << screen();
  EXPECT_NE(screen().find("1.00"), std::string::npos);
  EXPECT_EQ(sums("05", "10").lines, may + 1);
  // With the target's movement locked by another workstation.
  auto other = shared("HO", "06");
  ASSERT_TRUE(other->lock_file());
  run_to_wait("V96CAT4", transfer("J") + "S");
  EXPECT_NE(screen().find(to_utf8(st().BLOQ)), std::string::npos) << screen();
  other.reset();
  EXPECT_EQ(sums("06", "10").lines, 0);
}

TEST_F(VoucherTypes, NoTransferFromTheClosingPeriod) {
  st().MES = "13";
  st().HMOV = st().DIRARCEMP + "HO" + st().CODEMP + st().ANO + "13";
  st().HCPD = st().DIRARCEMP + "HC" + st().CODEMP + st().ANO + "13";
  run_to_wait("V96CAT4", "{F7}T");
  EXPECT_NE(screen().find("El periodo de cierre no se traslada."), std::string::npos) << screen();
}

TEST_F(VoucherTypes, RenumberingWithinThePeriod) {
  run_catalogue("V96CAT4", "{F7}C09{Enter}20{Enter}{Enter}");  // 20 is not a type
  EXPECT_EQ(sums("03", "09").lines, 2);
  add_row("HC", {{"HCCODIGO", "20"}}, "03");
  run_catalogue("V96CAT4", "{F7}C09{Enter}20{Enter}S");
  EXPECT_EQ(sums("03", "20").lines, 2) << screen();
  EXPECT_EQ(sums("03", "09").lines, 0);
  EXPECT_EQ(type_name("20"), "VARIOS");
  EXPECT_EQ(type_name("09"), "");
  // The reserved types: "07" from, "06" to, refused with the tone alone.
  const long payables = sums("03", "06").lines;
  run_catalogue("V96CAT4", "{F7}C07{Enter}{Enter}");
  run_catalogue("V96CAT4", "{F7}C20{Enter}06{Enter}{Enter}");
  EXPECT_EQ(sums("03", "20").lines, 2);
  EXPECT_EQ(sums("03", "06").lines, payables);
}


// From December the lines go to January of the next year, into its books;
// before that year's files exist the transfer is refused.
TEST_F(VoucherTypes, FromDecemberIntoJanuaryOfTheNextYear) {
  add_row("HC", {{"HCCODIGO", "09"}, {"HCNOMBRE", "VARIOS"}}, "12");
  add_row("HC", {{"HCCODIGO", "10"}}, "12");
  ASSERT_TRUE(post_here("12", "110505", "52345678", "40.00"));
  State& s = st();
  s.MES = "12";
  s.PERIO = s.ANO + s.MES;
  build_file_names();
  run_to_wait("V96CAT4", "{F7}T{Enter}E");
  EXPECT_NE(screen().find("No se ha cerrado el año gravable"), std::string::npos) << screen();

  catalog::create_year_files(testing::DataTree::kCompany, "27", catalog::company_folder(testing::DataTree::kCompany));
  // A table of the next year that is missing is named (it stopped the
  // program before).
  const std::string flags = resolve(catalog::company_folder(testing::DataTree::kCompany) + "HE0127.DBF");
  std::filesystem::rename(flags, flags + ".aside");
  run_to_wait("V96CAT4", transfer("E"));
  EXPECT_NE(screen().find("HE0127.DBF"), std::string::npos) << screen();
  std::filesystem::rename(flags + ".aside", flags);
  run_catalogue("V96CAT4", transfer("E") + "S{Enter}");
  const std::string folder = catalog::company_folder(testing::DataTree::kCompany);
  auto next = [&](const std::string& prefix, const std::string& mes, const std::string& index) {
    auto t = table::Table::open(resolve(folder + catalog::table_base(prefix, testing::DataTree::kCompany, "27", mes) + ".DBF"),
                                table::OpenMode::Shared);
    t->set_index({resolve(folder + catalog::table_base(index, testing::DataTree::kCompany, "27", mes) + ".NTX")});
    return t;
  };
  auto january = next("HO", "01", "HO");
  const yearend::TypeSums copied = yearend::type_sums(*january, "10");
  EXPECT_EQ(copied.lines, 1) << screen();
  january->go_top();
  EXPECT_EQ(january->c("HOCOMPR"), "1001");
  EXPECT_EQ(january->d("HOFECHA"), Date::ymd(2027, 1, 10));
  auto master = next("HM", "", "HM");
  // The new year's books (made empty here) get the posting row.
  ASSERT_TRUE(master->seek_exact(catalog::posting_code("110505", "52345678")));
  EXPECT_EQ(master->n("HMDEBI01"), Amount::parse("40.00"));
  auto totals = next("HV", "", "HV");
  ASSERT_TRUE(totals->seek_exact("01"));
  EXPECT_EQ(totals->n("HDEBITO"), Amount::parse("40.00"));
}

// A process killed at any write of a transfer leaves the target month as
// it was or with the whole transfer: never some lines without their
// totals.
TEST_F(VoucherTypes, AKillDuringATransferLeavesAllOrNothing) {
  const Amount before = control("05", "HDEBITO"), cash = amount("110505*", "HMDEBI05");
  bool finished = false;
  int n = 0;
  for (; !finished && n < 2000; n += 1 + n / 6) {
    SCOPED_TRACE(n);
    const pid_t pid = ::fork();
    if (pid == 0) {
      reset_db();
      auto source = shared("HO", "03"), target = shared("HO", "05"), types = shared("HC", "05"),
           totals = shared("HV"), master = shared("HM"), thirds = shared("HT"), centres = shared("HS");
      yearend::TransferBooks books{*source, *target, *types, *totals, *master, *thirds, centres.get()};
      yearend::TypeTransfer x{"09", "10", "05", 2026, std::string(35, ' '), "VARIOS", ""};
      testing::DieAtWrite die(n);
      table::OsOverride guard(&die);
      ::_exit(yearend::transfer_type(books, x) ? 0 : 6);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    ASSERT_TRUE(rc == 0 || rc == 3) << rc;
    // The next open rolls back what the dead process left; a kill after
    // the commit point leaves the whole transfer.
    const long lines = sums("05", "10").lines;
    const Amount moved = lines ? Amount::parse("100.00") : Amount();
    EXPECT_TRUE(lines == 0 || lines == 2) << lines;
    EXPECT_TRUE(rc == 3 || lines == 2);
    finished = lines == 2;
    EXPECT_EQ(control("05", "HDEBITO"), before + moved);
    EXPECT_EQ(amount("110505*", "HMDEBI05"), cash + moved);
    EXPECT_TRUE(month_differences("05").empty());
  }
  EXPECT_TRUE(finished) << "the transfer never ended within the tries";
}

}  // namespace
}  // namespace vek
