// V96FUN2 end to end on a signed-in program: the catalogue check that lists
// missing codes in ERRORES.TXT and changes nothing, and the month's totals
// rebuilt from the movement when the catalogues hold every code.
#include <gtest/gtest.h>

#include <filesystem>

#include "entry/grabmvto.h"
#include "entry/check_month.h"
#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/signin.h"
#include "tests/entry/posting_fixture.h"
#include "tests/shell/signin_fixture.h"
#include "tests/support/run_keys.h"

namespace vek {
namespace {

// Each helper that reads or changes a row opens the books and closes them again, so no table stays
// open in the test when V96FUN2 runs. differences() is the exception: it needs the books already
// open.
class V96Fun2 : public testing::StartedProgram {
 protected:
  // The order matters: the keys must be waiting before USUARIO reads them, the sign-in sets the
  // paths open_books uses, and the third parties and centres must exist before lines are posted
  // against them.
  void SetUp() override {
    StartedProgram::SetUp();
    mc.keys(sign_in_keys());  // company 01, March 2026
    USUARIO();
    reset_db();
    open_books();
    for (auto [number, name] : {std::pair{"800123456", "CLIENTE UNO"}, std::pair{"900111222", "PROVEEDOR DOS"}}) {
      table::Table& t = *db().find("HTER");
      ASSERT_TRUE(t.append_blank());
      // Numbers are stored right-aligned in ten places, so "800123456" becomes " 800123456".
      // Searches have to pad the same way.
      t.put("HTCODIGO", padl(number, 10));
      t.put("HTNOMBRE", name);
      t.unlock();
    }
    table::Table& c = *db().find("HCTO");
    for (auto [code, name] : {std::pair{"0*", "ADMINISTRACION"}, std::pair{"07*", "VENTAS"}}) {
      ASSERT_TRUE(c.append_blank());
      c.put("HSCODIGO", code);
      c.put("HSCUENTA", name);
      c.unlock();
    }
    // Both documents balance: 1500.00 against 1200.00 plus 300.00, and 75.40 on each side. These
    // five lines are records 1 to 5 of the movement, so a line added later is record 6. The last
    // one has no third party on purpose.
    const test::LineSpec lines[] = {
        {"110505", "800123456", "D", "1500.00", "01", 1},
        {"413502", "800123456", "C", "1200.00", "01", 1},
        {"233595", "900111222", "C", "300.00", "01", 1},
        {"513505", "900111222", "D", "75.40", "08", 2, "  ", "07"},
        {"110505", "", "C", "75.40", "08", 2},
    };
    for (const test::LineSpec& l : lines) {
      test::set_line(l);
      ASSERT_TRUE(entry::GRABMVTO({.echo = false, .message = false})) << l.account;
    }
    // Posting must leave totals that agree with the movement. Otherwise a difference found later
    // could not be put down to what the test changed.
    ASSERT_EQ(differences(), std::vector<std::string>{});
    reset_db();
  }

  // The month's books, shared, as a capture screen opens them.
  void open_books() {
    // The first index in each list becomes order 1, the one value() and set_value() search by
    // code. HNUM and HCOU are opened without an index.
    const State& s = st();
    struct Open {
      const char* alias;
      std::string base;
      std::vector<std::string> ix;
    } opens[] = {{"HMOV", s.HMOV, {s.HMOV}}, {"HTER", s.HTER, {s.HTE1, s.HTE2}}, {"HNUM", s.HNUM, {}},
                 {"HCOU", s.HCOU, {}},        {"HVRF", s.HVRF, {s.HVRF}},         {"HMAE", s.HMAE, {s.HMAE}},
                 {"HCTO", s.HCTO, {s.HCTO}}};
    for (const Open& o : opens) {
      std::vector<std::string> ntx;
      for (const std::string& i : o.ix) ntx.push_back(resolve(i + ".NTX"));
      ASSERT_TRUE(db().use(o.alias, resolve(o.base + ".DBF"), table::OpenMode::Shared, ntx)) << o.alias;
    }
  }

  // The books must be open at the call, since check_month reads them through db().
  std::vector<std::string> differences() {
    std::vector<std::string> out;
    for (auto& d : entry::check_month(db(), "03")) out.push_back(entry::describe(d));
    return out;
  }

  // A column of a row, read through a fresh open.
  Amount value(const char* alias, const std::string& code, const std::string& field) {
    // Opening afresh reads what is in the files, not what an area held before the routine ran. The
    // closing reset_db also drops areas the caller had open.
    open_books();
    table::Table& t = *db().find(alias);
    t.set_order(1);
    EXPECT_TRUE(t.seek_exact(code)) << code;
    const Amount v = t.n(field);
    reset_db();
    return v;
  }

  // Puts a wrong total in one row without touching the movement. The table is shared, so the
  // record is locked before it is written.
  void set_value(const char* alias, const std::string& code, const std::string& field, const char* v) {
    open_books();
    table::Table& t = *db().find(alias);
    t.set_order(1);
    ASSERT_TRUE(t.seek_exact(code)) << code;
    ASSERT_TRUE(t.lock_record());
    t.put(field, Amount::parse(v));
    t.unlock();
    reset_db();
  }

  // The line goes straight into HMOV, not through GRABMVTO, so its code can be one the catalogues
  // lack and no total or counter moves with it.
  void add_line(const std::string& code, const char* number, const char* debit) {
    open_books();
    table::Table& m = *db().find("HMOV");
    ASSERT_TRUE(m.append_blank());
    m.put("HOCODIGO", code);
    m.put("HOC2", "FACT");
    m.put("HOC3", number);
    m.put("HOC4", "LINEA IMPORTADA");
    m.put("HODEBIT", Amount::parse(debit));
    m.put("HOCOMPR", "0803");
    m.unlock();
    reset_db();
  }

  // The areas start closed because V96FUN2 gives up when a table is in use, even one opened only
  // as shared.
  void run_fun2(const std::string& keys) { testing::run_routine_keys(mc, "V96FUN2", keys, testing::Areas::Closed); }

  std::string errors_file() {
    std::string bytes;
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. If the
    // file can't be read, the failure is recorded and the callers' searches run on whatever was
    // read.
    EXPECT_TRUE(output::read_file(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\ERRORES.TXT")), bytes));
    return output::as_printed(bytes);
  }

  bool on_screen_now(const std::string& text) { return on_screen(text); }
};

// Four stored values are spoiled, in accounts, third parties and centres. The counter of 900111222
// goes from 12 back to 2, one for its 300.00 line and one for its 75.40 line.
TEST_F(V96Fun2, RebuildsTheMonthFromItsMovement) {
  set_value("HMAE", "1105*", "HMDEBI03", "1.00");
  set_value("HMAE", "413502*-   800123456", "HMCRED03", "0");
  set_value("HTER", padl("900111222", 10), "HTNUM03", "12");
  set_value("HCTO", "07513505*-   900111222", "HMDEBI03", "9.99");
  run_fun2("S{Enter}");  // Continuar; the acknowledge at the end
  EXPECT_EQ(value("HMAE", "1105*", "HMDEBI03"), Amount::parse("1500.00"));
  EXPECT_EQ(value("HMAE", "413502*-   800123456", "HMCRED03"), Amount::parse("1200.00"));
  EXPECT_EQ(value("HTER", padl("900111222", 10), "HTNUM03"), Amount::of(2));
  EXPECT_EQ(value("HCTO", "07513505*-   900111222", "HMDEBI03"), Amount::parse("75.40"));
  // The centre group's row too, which posting leaves alone.
  EXPECT_EQ(value("HCTO", "0*", "HMDEBI03"), Amount::parse("75.40"));
  // value() closed the books, so they are opened again for the check. One difference is expected:
  // the rebuild puts 75.40 in group row 0*, where check_month counts nothing.
  open_books();
  EXPECT_EQ(differences(), (std::vector<std::string>{"HCTO 0* HMDEBI03: stored 75.40, from the movement 0"}));
}

TEST_F(V96Fun2, AMissingAccountIsListedAndNothingChanges) {
  // A wrong total serves as a marker. Had the rebuild run, it would be 1500.00 again, so finding
  // 1.00 afterwards proves that the catalogue check stopped it.
  set_value("HMAE", "1105*", "HMDEBI03", "1.00");
  add_line("139999*-   800123456", "00077", "12.50");
  add_line("1105050    800123456", "00078", "3.00");  // the mark in neither place
  run_fun2("S{Esc}");  // Continuar; leave the viewer
  EXPECT_EQ(value("HMAE", "1105*", "HMDEBI03"), Amount::parse("1.00"));

  const std::string listing = errors_file();
  // Both blocks are compared as one continuous text, so their order, spacing and line ends count,
  // while anything before or after them is left free. Records 6 and 7 follow the five lines SetUp
  // posted.
  const std::string expected =
      " 139999*- FACT 00077 LINEA IMPORTADA\r\n"
      "            Debito  $             12.50\r\n"
      "            Credito $              0.00\r\n"
      "            Registro=      6\r\n"
      " !ATENCION! Hay ERRORES, verifique la CUENTA y creela en el CATALAGO DE CUENTAS\r\n"
      "\r\n"
      " 1105050  FACT 00078 LINEA IMPORTADA\r\n"
      "            Debito  $              3.00\r\n"
      "            Credito $              0.00\r\n"
      "            Registro=      7\r\n"
      " !ATENCION! Hay ERRORES, verifique la CUENTA y creela en el CATALAGO DE CUENTAS\r\n";
  EXPECT_NE(listing.find(expected), std::string::npos) << listing;
}

TEST_F(V96Fun2, AMissingThirdPartyIsListedABlankOneIsNot) {
  set_value("HMAE", "1105*", "HMDEBI03", "1.00");
  // Account 110505 is in the catalogue, so third party 4444 is the only code missing from this
  // line.
  add_line("110505*-        4444", "00079", "8.00");
  run_fun2("S{Esc}");
  EXPECT_EQ(value("HMAE", "1105*", "HMDEBI03"), Amount::parse("1.00"));
  const std::string listing = errors_file();
  EXPECT_NE(listing.find(" 4444 FACT 00079 LINEA IMPORTADA"), std::string::npos) << listing;
  // This message differs from the one for accounts. It also makes sure a warning exists, without
  // which comparing its first and last positions would prove nothing.
  EXPECT_NE(listing.find("verifique el TERCERO y creelo en el CATALAGO DE TERCEROS"), std::string::npos);
  // One block only: the posted line without a third party is no error.
  EXPECT_EQ(listing.find("ATENCION"), listing.rfind("ATENCION"));
}

TEST_F(V96Fun2, ATableInUseElsewhereIsNotTouched) {
  set_value("HMAE", "1105*", "HMDEBI03", "1.00");
  // A second handle on the accounts table, opened shared, stands for another workstation.
  auto other = table::Table::open(resolve(st().HMAE + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(other);
  run_fun2("S{Enter}");  // the lock message acknowledged
  other.reset();
  EXPECT_EQ(value("HMAE", "1105*", "HMDEBI03"), Amount::parse("1.00"));
}

// The marker total must survive an answer of N, which shows that the rebuild does not start before
// the question is answered.
TEST_F(V96Fun2, NoToContinuarDoesNothing) {
  set_value("HMAE", "1105*", "HMDEBI03", "1.00");
  run_fun2("N");
  EXPECT_EQ(value("HMAE", "1105*", "HMDEBI03"), Amount::parse("1.00"));
}

}  // namespace
}  // namespace vek
