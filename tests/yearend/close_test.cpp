// V96CIE2 end to end on the small year (year_end_fixture.h): the result
// accounts cancelled (V96CIE1), then the close: the next year's accounts
// master, third parties, bank items and the closed mark; the refusals, each
// naming what is wrong and writing nothing; failures and kills part way,
// which leave no next year and let the next run succeed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/output/output.h"
#include "shell/period.h"
#include "shell/signin.h"
#include "tests/support/os_faults.h"
#include "tests/yearend/year_end_fixture.h"
#include "yearend/year_close.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using testing::YearEndTest;

constexpr const char* kNext = "27";

class Close : public YearEndTest {
 protected:
  void cancel() { run_keys("V96CIE1", cancel_keys()); }
  // Continuar, then the acknowledge of the last message.
  void close(const std::string& keys = "S{Enter}") { run_keys("V96CIE2", keys); }

  static std::string next_base(const std::string& prefix, const std::string& mes = "") {
    return catalog::company_folder(testing::DataTree::kCompany) +
           catalog::table_base(prefix, testing::DataTree::kCompany, kNext, mes);
  }
  // A table of the next year, shared with its indexes.
  static std::unique_ptr<table::Table> next(const std::string& prefix, const std::string& mes = "") {
    auto t = table::Table::open(output::find_nocase(resolve(next_base(prefix, mes) + ".DBF")),
                                table::OpenMode::Shared);
    if (!t) throw std::runtime_error(prefix + " of the next year is held open");
    std::vector<std::string> ix;
    for (const auto& i : catalog::find_year_file(prefix)->indexes)
      ix.push_back(output::find_nocase(resolve(catalog::company_folder(testing::DataTree::kCompany) +
                                               catalog::table_base(i.prefix, testing::DataTree::kCompany, kNext,
                                                                   mes) +
                                               ".NTX")));
    t->set_index(ix);
    return t;
  }
  // The next year's accounts master: code -> opening balance.
  static std::map<std::string, std::string> next_master() {
    std::map<std::string, std::string> out;
    auto t = next("HM");
    for (t->go_top(); !t->eof(); t->skip()) out[rtrim(t->c("HMCODIGO"))] = t->n("HMSALDOS").str();
    return out;
  }
  // What of the next year is in the company folder, and the staging folder.
  static std::vector<std::string> next_year_left() {
    std::vector<std::string> out;
    const std::string dir = output::find_nocase(resolve("\\VEKTORA\\VEK01"));
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
      const std::string name = upper(e.path().filename().string());
      if (name.size() > 6 && name.compare(4, 2, kNext) == 0 && name[0] == 'H') out.push_back(name);
      if (name.rfind("CIERRE", 0) == 0) out.push_back(name);
    }
    return out;
  }
  static std::string closed_mark() {
    auto t = shared("HE");
    t->go_top();
    return t->c("VEKES13");
  }
  // The whole closing year as another workstation reads it: movement,
  // totals, flags; a refusal must leave it as it was.
  static std::string year_state() {
    std::string s;
    for (int m = 1; m <= 13; ++m)
      for (const std::string& l : lines_of(catalog::period_text(m))) s += l + "\n";
    auto t = master();
    for (t->go_top(); !t->eof(); t->skip()) s += t->c("HMCODIGO") + t->n("HMSALDOS").str() + "\n";
    return s + closed_mark();
  }
};

TEST(NextYear, TwoDigitsAndTheCenturyTurns) {
  for (auto [year, next] : {std::pair{"26", "27"}, {"09", "10"}, {"99", "00"}, {"00", "01"}})
    EXPECT_EQ(yearend::next_year(year), next) << year;
}

TEST_F(Close, TheNextYearOpensWithTheClosingBalances) {
  cancel();
  close();
  const std::string screen = mc.dump();
  EXPECT_NE(screen.find("Año cerrado"), std::string::npos) << screen;
  EXPECT_NE(screen.find("(conciliaci"), std::string::npos) << screen;

  const std::map<std::string, std::string> m = next_master();
  // Carried: rows without a third party whatever their class (class 0 and
  // results at zero), rows with a third party of classes 1-3 not at zero.
  const std::map<std::string, std::string> carried{
      {"1*", "1199.75"},
      {"110505*", "1500.00"},
      {catalog::posting_code("110505", kA), "1500.00"},
      {"143505*", "-300.25"},
      {catalog::posting_code("143505", kA), "-300.25"},
      {"2*", "-400.00"},
      {"233505*", "-400.00"},
      {catalog::posting_code("233505", kB), "-400.00"},
      {"3*", "-799.75"},
      {"360505*", "-799.75"},
      {rtrim(catalog::posting_code("360505", "")), "-799.75"},
      {"0*", "0.00"},
      {"010505*", "0.00"},
      {"010510*", "0.00"},
      {rtrim(catalog::posting_code("010510", "")), "0.00"},
      {"4*", "0.00"},
      {"413505*", "0.00"},
      {"590505*", "0.00"},
      {rtrim(catalog::posting_code("590505", "")), "0.00"},
  };
  for (const auto& [code, balance] : carried) {
    auto it = m.find(code);
    ASSERT_NE(it, m.end()) << "not carried: " << code;
    EXPECT_EQ(it->second, balance) << code;
  }
  // Dropped: a third party's zero row, class 0 and class 4-7 third-party rows.
  for (const std::string& code :
       {catalog::posting_code("110505", kB), catalog::posting_code("010505", kA), catalog::posting_code("413505", kA),
        catalog::posting_code("413505", "1"), catalog::posting_code("510506", kB),
        catalog::posting_code("613505", kA)})
    EXPECT_EQ(m.count(rtrim(code)), 0u) << "carried: " << code;
  // Every row of the chart without a third party is there; the month
  // columns start at zero.
  auto old = master();
  for (old->go_top(); !old->eof(); old->skip()) {
    if (trim(catalog::third_party_of(old->c("HMCODIGO"))).empty()) {
      EXPECT_EQ(m.count(rtrim(old->c("HMCODIGO"))), 1u) << old->c("HMCODIGO");
    }
  }
  auto t = next("HM");
  for (t->go_top(); !t->eof(); t->skip())
    for (int p = 1; p <= 13; ++p)
      EXPECT_TRUE(t->n(catalog::debit_column(catalog::period_text(p))).is_zero()) << t->c("HMCODIGO");
  // The class rows of the new year sum to zero.
  Amount classes;
  for (const auto& [code, balance] : m)
    if (code.size() == 2 && code[1] == '*') classes += Amount::parse(balance);
  EXPECT_TRUE(classes.is_zero());

  // Third parties, counters at zero.
  auto thirds = next("HT");
  EXPECT_EQ(thirds->count(), 3);
  for (const char* n : {"1", kA, kB}) {
    ASSERT_TRUE(thirds->seek_exact(catalog::third_party_key(n))) << n;
    for (int p = 1; p <= 13; ++p) EXPECT_TRUE(thirds->n(catalog::counter_column(catalog::period_text(p))).is_zero());
    EXPECT_EQ(thirds->c("HTSDOINI"), " ");
  }
  EXPECT_EQ(rtrim(thirds->c("HTNOMBRE")), "ALVAREZ S.A.");
  // The pending bank item, as the A items of January.
  auto items = next("HA", "01");
  ASSERT_EQ(items->count(), 1);
  items->go_top();
  EXPECT_EQ(items->c("HOC3"), "  501");
  EXPECT_EQ(items->n("HOCREDI"), Amount::parse("275.00"));
  EXPECT_EQ(rtrim(items->c("HOC4")), "CHEQUE PENDIENTE");
  // The rest of the set fresh from the templates.
  EXPECT_EQ(next("HO", "01")->count(), 0);
  EXPECT_EQ(next("HS")->count(), 0);
  // The closed mark; no staging folder left.
  EXPECT_EQ(closed_mark(), "1");
  for (const std::string& f : next_year_left()) EXPECT_NE(f.rfind("CIERRE", 0), 0u) << f;
}

// Period 13 not reconciled: its pending items come from period 12's file.
TEST_F(Close, BankItemsFallBackToPeriod12) {
  {
    auto b13 = shared("HB", "13");
    ASSERT_TRUE(b13->lock_file());
    b13->for_each({}, [](table::Table& r) { r.delete_record(); });
    b13->commit();
    b13->unlock();
  }
  add_row("HB", {{"HOCODIGO", "111005*-   860000001"}, {"HOC3", "  490"}, {"HOCREDI", "12.50"}, {"HOTIPO", "1"}},
          "12");
  add_row("HB", {{"HOCODIGO", "111005*-   860000001"}, {"HOC3", "  491"}, {"HOCREDI", "9.00"}, {"HOTIPO", "2"}},
          "12");
  cancel();
  close();
  EXPECT_NE(mc.dump().find("periodo 12"), std::string::npos) << mc.dump();
  auto items = next("HA", "01");
  ASSERT_EQ(items->count(), 1);
  items->go_top();
  EXPECT_EQ(items->c("HOC3"), "  490");
}

struct Refusal {
  const char* name;
  std::function<void()> arrange;
  std::vector<std::string> shown;  // on the screen at the last acknowledge (UTF-8)
  std::string keys = "S{Enter}";
};

TEST_F(Close, RefusalsNameWhatIsWrongAndWriteNothing) {
  cancel();
  const std::vector<Refusal> cases{
      {"results not cancelled: the first row off zero is named",
       [] {
         // An income line posted in period 13 after the cancellation.
         ASSERT_TRUE(post_here("13", "413505", kA, "0", "10.00"));
         ASSERT_TRUE(post_here("13", "110505", kA, "10.00"));
       },
       {"Cuentas de Resultado no estan en cero", "Cuenta 4*  saldo -10.00"}},
      {"an uncancelled row hidden by an offsetting one in its class",
       [] {
         ASSERT_TRUE(post_here("13", "413505", kA, "0", "10.00"));
         ASSERT_TRUE(post_here("13", "413510", kA, "10.00"));
       },
       {"Cuentas de Resultado no estan en cero", "Cuenta 413505*  saldo -10.00"}},
      {"an uncancelled row hidden in another class",
       [] {
         ASSERT_TRUE(post_here("13", "413505", kA, "0", "10.00"));
         ASSERT_TRUE(post_here("13", "510506", kB, "10.00"));
       },
       {"Cuentas de Resultado no estan en cero", "Cuenta 4*  saldo -10.00"}},
      {"opening balances of the classes do not add up",
       [] { set_row("HM", "1*", {{"HMSALDOS", "0.01"}}); },
       {"Catálogo descuadrado en saldos", "0.01"}},
      {"a month off by a cent",
       [] { line_without_totals("05", catalog::posting_code("110505", kA), "0.01"); },
       {"Movimiento descuadrado", "Periodo 05", "0.01"}},
      {"period 13 off by a cent",
       [] { line_without_totals("13", catalog::posting_code("110505", kA), "0.01"); },
       {"Movimiento descuadrado", "Periodo 13"}},
      {"a memorandum posted against an asset: the carried classes do not add up",
       [] {
         ASSERT_TRUE(post_here("03", "010505", kA, "5.00"));
         ASSERT_TRUE(post_here("03", "110505", kA, "0", "5.00"));
       },
       {"Saldos a trasladar descuadrados", "-5.00"}},
      {"not period 13", [] { in_period("12"); }, {"Diciembre Cierre 13"}},
      {"the next year's accounts master is there",
       [] { ASSERT_TRUE(catalog::CREARCHIVOS("\\VEKTORA\\VEK01\\", "01", kNext)); },
       {" El proceso de Cierre ya fue"},
       "S{Enter}{Enter}"},
      {"another file of the next year is there",
       [] {
         std::ofstream(resolve("\\VEKTORA\\VEK01\\HT0127.DBF")) << "x";
       },
       {"HT0127.DBF", "no se cre"}},
  };
  const std::string company = output::find_nocase(resolve("\\VEKTORA\\VEK01"));
  const std::string kept = company + ".KEPT";
  fs::copy(company, kept, fs::copy_options::recursive);
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case on the cancelled year as it stands now.
    fs::remove_all(company);
    fs::copy(kept, company, fs::copy_options::recursive);
    in_period("13");
    c.arrange();
    const std::string before = year_state();
    const std::vector<std::string> before_files = next_year_left();
    close(c.keys);
    for (const std::string& s : c.shown) EXPECT_NE(mc.dump().find(s), std::string::npos) << s << "\n" << mc.dump();
    EXPECT_EQ(year_state(), before);
    EXPECT_EQ(next_year_left(), before_files);
    EXPECT_NE(closed_mark(), "1");
  }
}

TEST_F(Close, ATableHeldElsewhereChangesNothing) {
  cancel();
  auto other = table::Table::open(resolve(base("HO", "07") + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(other);
  close();  // the lock message acknowledged
  other.reset();
  EXPECT_EQ(next_year_left(), std::vector<std::string>{});
  EXPECT_NE(closed_mark(), "1");
}

TEST_F(Close, ASecondCloseIsRefused) {
  cancel();
  close();
  const std::map<std::string, std::string> first = next_master();
  close();  // the year is closed: the period-open check refuses
  EXPECT_NE(mc.dump().find("ya fue cerrado"), std::string::npos) << mc.dump();
  EXPECT_EQ(next_master(), first);
}

// Fails the Nth rename, as a full or removed folder would.
struct FailingRenames : table::Os {
  long left;
  explicit FailingRenames(long n) : left(n) {}
  int rename(const char* from, const char* to) override {
    if (--left < 0) {
      errno = EIO;
      return -1;
    }
    return Os::rename(from, to);
  }
};

// A full disk at any write, or a failed rename, while the next year is
// made: nothing of it stays, the screen says so, the year stays open, and
// the next run closes it.
TEST_F(Close, AFailurePartWayLeavesNoNextYear) {
  cancel();
  const std::string before = year_state();
  std::vector<std::pair<std::string, std::function<std::unique_ptr<table::Os>()>>> faults;
  for (long n : {0L, 7L, 60L, 150L, 170L})
    faults.push_back({"write " + std::to_string(n), [n] { return std::make_unique<testing::FailingWrites>(n); }});
  for (long n : {0L, 1L, 40L, 96L})
    faults.push_back({"rename " + std::to_string(n), [n] { return std::make_unique<FailingRenames>(n); }});
  for (const auto& [name, make] : faults) {
    SCOPED_TRACE(name);
    {
      std::unique_ptr<table::Os> fault = make();
      table::OsOverride guard(fault.get());
      close();
    }
    reset_db();
    EXPECT_NE(mc.dump().find("retiró lo creado"), std::string::npos) << mc.dump();
    EXPECT_EQ(next_year_left(), std::vector<std::string>{});
    EXPECT_EQ(year_state(), before);
  }
  close();
  EXPECT_EQ(closed_mark(), "1");
  EXPECT_EQ(next_master().at("110505*"), "1500.00");
}

// The closed mark cannot be written after the next year moved into place:
// the screen says the close is unfinished, and the next run finishes it.
TEST_F(Close, AFailedClosedMarkIsWrittenByTheNextRun) {
  cancel();
  {
    testing::FailingWrites fail(190);  // every write of the build, then the mark's
    table::OsOverride guard(&fail);
    close();
  }
  reset_db();
  EXPECT_NE(mc.dump().find("no se marcó cerrado"), std::string::npos) << mc.dump();
  EXPECT_NE(closed_mark(), "1");
  close();
  EXPECT_NE(mc.dump().find("quedó terminado"), std::string::npos) << mc.dump();
  EXPECT_EQ(closed_mark(), "1");
  EXPECT_EQ(next_master().at("110505*"), "1500.00");
  for (const std::string& f : next_year_left()) EXPECT_NE(f.rfind("CIERRE", 0), 0u) << f;
}

// Ends the process at its Nth rename, as a kill would.
struct DieAtRename : table::Os {
  long left;
  explicit DieAtRename(long n) : left(n) {}
  int rename(const char* from, const char* to) override {
    if (--left < 0) ::_exit(3);
    return Os::rename(from, to);
  }
};

// A close killed part way: the next run settles what it left (undone
// before the accounts master moved, finished after) and the year ends
// closed with its next year whole.
TEST_F(Close, AKilledCloseIsSettledByTheNextRun) {
  cancel();
  struct Case {
    const char* name;
    std::function<std::unique_ptr<table::Os>()> fault;
    bool finished;  // the next run finds the close finished
  };
  const std::vector<Case> cases{
      {"before the move", [] { return std::make_unique<testing::DieAtWrite>(90); }, false},
      {"after the first file moved", [] { return std::make_unique<DieAtRename>(1); }, false},
      {"before the accounts master moved", [] { return std::make_unique<DieAtRename>(96); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t pid = ::fork();
    if (pid == 0) {
      reset_db();
      std::unique_ptr<table::Os> fault = c.fault();
      table::OsOverride guard(fault.get());
      auto y = yearend::YearClose::take({"01", "26", "\\VEKTORA\\VEK01\\"});
      if (y && y->check()) y->build();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3) << "the fault was not reached";
    EXPECT_NE(next_year_left(), std::vector<std::string>{});  // something was left
    EXPECT_NE(closed_mark(), "1");
    in_period("12");  // a sign-in to the next year refuses it: no accounts master
    set_period("01", 27);
    build_file_names();
    EXPECT_NE(first_missing_file(), "");
    in_period("13");
    close();
    EXPECT_NE(mc.dump().find(c.finished ? "quedó terminado" : "Se retiró lo que dejó"), std::string::npos)
        << mc.dump();
    EXPECT_EQ(closed_mark(), "1");
    EXPECT_EQ(next_master().at("110505*"), "1500.00");
    // The whole set in place, nothing of the staging folder left.
    for (const std::string& f : catalog::year_set_files("01", kNext, "\\VEKTORA\\VEK01\\"))
      EXPECT_TRUE(fs::exists(output::find_nocase(resolve(f)))) << f;
    for (const std::string& f : next_year_left()) EXPECT_NE(f.rfind("CIERRE", 0), 0u) << f;
    // Back to an open year for the next case.
    for (const std::string& f : next_year_left()) fs::remove_all(output::find_nocase(resolve("\\VEKTORA\\VEK01\\" + f)));
    auto flags = shared("HE");
    flags->go_top();
    ASSERT_TRUE(flags->lock_record());
    put_fields(*flags, {{"VEKES13", " "}});
  }
}

// Killed after the move, before the closed mark: the next run finishes.
TEST_F(Close, AKillAfterTheMoveIsFinishedByTheNextRun) {
  cancel();
  // The writes of a whole close, counted in a child that completes one.
  const pid_t pid = ::fork();
  if (pid == 0) {
    reset_db();
    FailingRenames none(1 << 30);
    struct DieAtFlags : table::Os {
      int pwrite_count = 0;
      bool moved = false;
      int rename(const char* from, const char* to) override {
        if (std::string(to).find("HM0127.DBF") != std::string::npos) moved = true;
        return Os::rename(from, to);
      }
      ssize_t pwrite(int fd, const void* buf, size_t n, off_t off) override {
        if (moved) ::_exit(3);  // the first write after the move: the closed mark
        return Os::pwrite(fd, buf, n, off);
      }
    } die;
    table::OsOverride guard(&die);
    auto y = yearend::YearClose::take({"01", "26", "\\VEKTORA\\VEK01\\"});
    if (y && y->check()) y->build();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(closed_mark(), "1");
  close();
  EXPECT_NE(mc.dump().find("quedó terminado"), std::string::npos) << mc.dump();
  EXPECT_EQ(closed_mark(), "1");
  EXPECT_EQ(next_master().at("110505*"), "1500.00");
  for (const std::string& f : next_year_left()) EXPECT_NE(f.rfind("CIERRE", 0), 0u) << f;
}

// The person's way: cancel, close, then sign in to January of the next
// year and find the carried balances there.
TEST_F(Close, TheNextYearIsSignedInto) {
  cancel();
  close();
  set_period("01", 27);
  build_file_names();
  EXPECT_EQ(first_missing_file(), "");
  mc.keys(sign_in_keys("E", kNext));
  try {
    USUARIO();
  } catch (const std::exception& e) {
    FAIL() << e.what() << "\n" << mc.dump();
  }
  reset_db();
  EXPECT_EQ(st().ANO, kNext);
  EXPECT_EQ(st().MES, "01");
  EXPECT_EQ(first_missing_file(), "");
  auto t = table::Table::open(output::find_nocase(resolve(st().HMAE + ".DBF")), table::OpenMode::Shared);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->locate([](const table::Table& r) { return rtrim(r.c("HMCODIGO")) == "360505*"; }));
  EXPECT_EQ(t->n("HMSALDOS"), Amount::parse("-799.75"));
}

// The demo's way: its first quarter posted, a person signs in to period
// 13, cancels the result accounts against the demo's closing third party,
// closes the year, and signs in to January of the next year.
class DemoClose : public testing::CatalogueTest {};

TEST_F(DemoClose, TheDemoYearIsCancelledClosedAndTheNextOneOpened) {
  mc.keys(sign_in_keys("C"));
  USUARIO();
  reset_db();
  ASSERT_EQ(st().MES, "13");
  auto run = [this](const std::string& routine, const std::string& keys) {
    testing::run_routine_keys(mc, routine, keys);
    reset_db();
  };
  run("V96CIE1", "SS99999{Enter}S{Enter}");
  ASSERT_NE(mc.dump().find("terminada"), std::string::npos) << mc.dump();
  run("V96CIE2", "S{Enter}");
  ASSERT_NE(mc.dump().find("Año cerrado"), std::string::npos) << mc.dump();

  // What the year closed on: the assets, liabilities and equity of the
  // closing year, by class.
  std::map<std::string, Amount> closing;
  {
    auto t = master();
    for (t->go_top(); !t->eof(); t->skip())
      if (rtrim(t->c("HMCODIGO")).size() == 2 && t->c("HMCODIGO")[1] == '*') {
        Amount b = t->n("HMSALDOS");
        for (int p = 1; p <= 13; ++p)
          b += t->n(catalog::debit_column(catalog::period_text(p))) - t->n(catalog::credit_column(catalog::period_text(p)));
        closing[rtrim(t->c("HMCODIGO"))] = b;
      }
  }
  ASSERT_FALSE(closing["1*"].is_zero());

  mc.keys(sign_in_keys("E", kNext));
  USUARIO();
  reset_db();
  EXPECT_EQ(st().ANO, kNext);
  auto t = table::Table::open(output::find_nocase(resolve(st().HMAE + ".DBF")), table::OpenMode::Shared);
  ASSERT_TRUE(t);
  for (const char* k : {"1*", "2*", "3*", "4*", "5*", "6*"}) {
    ASSERT_TRUE(t->locate([k](const table::Table& r) { return rtrim(r.c("HMCODIGO")) == k; })) << k;
    EXPECT_EQ(t->n("HMSALDOS"), k[0] <= '3' ? closing[k] : Amount()) << k;
  }
}

}  // namespace
}  // namespace vek
