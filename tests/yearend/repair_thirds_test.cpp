// The repairs of the third parties (UNIRTER, BORRAT, ARREGLA) and of the
// codes in the movement (CAMBIA, CAMBIA222) on the in-memory console over a
// small year: what each changes, what a rerun changes (nothing), a missing
// item or a busy year (nothing at all), a kill at any write (the table
// before or after, never between).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "catalog/codes.h"
#include "shell/paths.h"
#include "tests/support/os_faults.h"
#include "tests/yearend/repair_fixture.h"
#include "yearend/repair_movement.h"
#include "yearend/repair_thirds.h"

namespace vek {
namespace {

using testing::RepairTest;
namespace fs = std::filesystem;

std::string key(const std::string& number) { return catalog::third_party_key(number); }

const std::vector<std::string> kBefore = {key("1") + "|CIERRE DEL EJERCICIO|I", key("800123456") + "|ZAPATA LTDA|C",
                                          key("900111222") + "|ALVAREZ S.A.|P"};

// ---- the data set ------------------------------------------------------------------

TEST(RepairSet, ItemsListsAndWhatIsRefused) {
  yearend::RepairSet set = yearend::RepairSet::parse(
      "# third parties to delete\n"
      "borrat.codigos = 800123456 ,1,  900111222\n"
      "ARREGLA.DIEZ = 9001112223\n"
      "ARREGLA.NUEVE = 900111222\n"
      "UNIRTER.ORIGEN = \\VEKINTER\\TERCEROS.DBF\n"
      "UNIRTER.ORIGEN = \\VEKINTER\\OTRO.DBF\n");
  EXPECT_EQ(set.codes("BORRAT", "CODIGOS"), (std::vector<std::string>{"800123456", "1", "900111222"}));
  EXPECT_EQ(set.codes("arregla", "diez", 10), (std::vector<std::string>{"9001112223"}));
  EXPECT_EQ(set.text("UNIRTER", "ORIGEN"), "\\VEKINTER\\OTRO.DBF");  // the later line holds
  EXPECT_TRUE(set.ok());

  const struct {
    const char* text;
    const char* routine;
    const char* item;
    size_t width;
    const char* problem;
  } refused[] = {
      {"", "BORRAT", "CODIGOS", 0, "Falta BORRAT.CODIGOS en REPARA.TXT"},
      {"BORRAT.CODIGOS =\n", "BORRAT", "CODIGOS", 0, "Falta BORRAT.CODIGOS"},
      {"BORRAT.CODIGOS = 1,,2\n", "BORRAT", "CODIGOS", 0, "BORRAT.CODIGOS: código no válido \"\""},
      {"BORRAT.CODIGOS = 80012345678\n", "BORRAT", "CODIGOS", 0, "no válido \"80012345678\""},
      {"BORRAT.CODIGOS = 800 123\n", "BORRAT", "CODIGOS", 0, "no válido \"800 123\""},
      {"ARREGLA.NUEVE = 9001112223\n", "ARREGLA", "NUEVE", 9, "(9 caracteres)"},
      {"ARREGLA.DIEZ = 900111222\n", "ARREGLA", "DIEZ", 10, "(10 caracteres)"},
      {"BORRAT.CODIGOS 800123456\n", "BORRAT", "CODIGOS", 0, "línea 1: falta '='"},
      {"CODIGOS = 800123456\n", "BORRAT", "CODIGOS", 0, "línea 1: se espera rutina.dato"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.text);
    yearend::RepairSet s = yearend::RepairSet::parse(r.text);
    EXPECT_TRUE(s.codes(r.routine, r.item, r.width).empty());
    ASSERT_FALSE(s.ok());
    EXPECT_NE(to_utf8(s.problems().front()).find(r.problem), std::string::npos) << to_utf8(s.problems().front());
  }

  yearend::RepairSet two = yearend::RepairSet::parse("CAMBIA.ANTERIOR = 1, 2\n");
  EXPECT_EQ(two.code("CAMBIA", "ANTERIOR"), "");
  ASSERT_FALSE(two.ok());
  EXPECT_EQ(to_utf8(two.problems().back()), "CAMBIA.ANTERIOR: se espera un solo código");
}

TEST(CheckDigit, TheShortenedCodeIsRightAligned) {
  // The second list once became " 90011122 ": blank, characters 2 to 9 and
  // a trailing blank, which no search by number ever finds.
  EXPECT_EQ(yearend::check_digit_changes({"9001112223"}, {"900111222"}),
            (std::vector<yearend::CodeRename>{{"9001112223", " 900111222"}, {" 900111222", "  90011122"}}));
}

// ---- UNIRTER ---------------------------------------------------------------------------

class Unirter : public RepairTest {
 protected:
  std::string source_path;
  void SetUp() override {
    RepairTest::SetUp();
    source_path = tree.path("\\VEKINTER\\TERCEROS.DBF");
    fs::create_directories(fs::path(source_path).parent_path());
    table::Table::create(source_path, catalog::third_party_fields());
    auto s = table::Table::open(source_path);
    auto add = [&](const std::string& number, const std::string& name, bool deleted = false) {
      ASSERT_TRUE(s->append_blank());
      for (auto [f, v] : {std::pair{"HTCODIGO", key(number)}, {"HTNOMBRE", name}, {"HTCLASES", std::string("P")},
                          {"HTTELEFO", std::string("6014445566")}, {"HTDIRECC", std::string("CALLE 1 # 2-3")},
                          {"HTIDENTI", std::string("NIT")}, {"HTCIUDAD", std::string("BOGOTA")},
                          {"HTGRUPOS", std::string("77")}, {"HTNUMAIL", std::string("a@b.co")}})
        s->put(f, v);
      if (deleted) s->delete_record();
    };
    add("800123456", "OTRO NOMBRE DE ZAPATA");  // already here: not appended again
    add("700000001", "BETANCUR Y CIA");
    add("700000001", "BETANCUR REPETIDO");      // repeated in the source: once
    add("700000002", "BORRADO EN ORIGEN", true);
    add("600000009", "CASTRO HNOS");
    s.reset();
    data_set("UNIRTER.ORIGEN = \\VEKINTER\\TERCEROS.DBF\n");
  }
};

TEST_F(Unirter, AppendsTheSourcesNewThirdPartiesOnceWithTheirData) {
  run_keys("UNIRTER", "");
  EXPECT_EQ(mc.row_text(12).substr(14, 33), "Homologando Terceros de Interfase");
  std::vector<std::string> after = kBefore;
  after.push_back(key("700000001") + "|BETANCUR Y CIA|P");
  after.push_back(key("600000009") + "|CASTRO HNOS|P");
  EXPECT_EQ(third_rows(), after);
  {
    auto t = third_party("700000001");
    ASSERT_TRUE(t);
    EXPECT_EQ(rtrim(t->c("HTTELEFO")), "6014445566");
    EXPECT_EQ(rtrim(t->c("HTDIRECC")), "CALLE 1 # 2-3");
    EXPECT_EQ(rtrim(t->c("HTIDENTI")), "NIT");
    EXPECT_EQ(rtrim(t->c("HTCIUDAD")), "BOGOTA");
    EXPECT_EQ(rtrim(t->c("HTGRUPOS")), "");  // only the fields the merge carries
    EXPECT_EQ(rtrim(t->c("HTNUMAIL")), "");
  }
  expect_indexes_reach_every_row("HT");
  for (int m = 1; m <= 13; ++m) EXPECT_TRUE(month_differences(catalog::period_text(m)).empty()) << m;

  run_keys("UNIRTER", "");  // a rerun finds them all present
  EXPECT_EQ(third_rows(), after);
}

// Another workstation in any table of the year keeps the whole year from
// each repair: the lock message, and nothing changed. So does one that
// holds the source alone.
TEST_F(Unirter, ABusyYearShowsTheLockMessageAndChangesNothing) {
  data_set("UNIRTER.ORIGEN = \\VEKINTER\\TERCEROS.DBF\nBORRAT.CODIGOS = 800123456\n"
           "ARREGLA.DIEZ = 8300001115\nARREGLA.NUEVE = 900111222\n");
  for (const char* routine : {"UNIRTER", "BORRAT", "ARREGLA"})
    for (auto [prefix, mes] : {std::pair{"HT", ""}, {"HO", "03"}, {"HM", ""}, {"HE", ""}}) {
      SCOPED_TRACE(std::string(routine) + " " + prefix + mes);
      auto other = shared(prefix, mes);
      mc.clear_screen();  // the last run's message must not answer for this one
      run_keys(routine, "{Enter}");
      EXPECT_NE(mc.dump().find("Fichero Bloqueado"), std::string::npos) << mc.dump();
      other.reset();
      EXPECT_EQ(third_rows(), kBefore);
    }
  auto source = table::Table::open(source_path, table::OpenMode::Exclusive);
  ASSERT_TRUE(source);
  mc.clear_screen();
  run_keys("UNIRTER", "{Enter}");
  EXPECT_NE(mc.dump().find("Fichero Bloqueado"), std::string::npos) << mc.dump();
  source.reset();
  EXPECT_EQ(third_rows(), kBefore);
}

TEST_F(Unirter, AMissingItemOrSourceIsNamedAndNothingChanges) {
  const struct {
    const char* data_set;  // nullptr: no data set at all
    const char* shown;
  } cases[] = {
      {nullptr, "No existe \\VEKTORA\\SYS\\REPARA.TXT"},
      {"BORRAT.CODIGOS = 1\n", "Falta UNIRTER.ORIGEN en REPARA.TXT"},
      {"UNIRTER.ORIGEN = \\VEKINTER\\NOESTA.DBF\n", "No existe \\VEKINTER\\NOESTA.DBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    if (c.data_set) data_set(c.data_set);
    else fs::remove(tree.path(yearend::kRepairSet));
    EXPECT_NE(message_of("UNIRTER").find(c.shown), std::string::npos) << mc.dump();
    EXPECT_EQ(third_rows(), kBefore);
  }
}

// ---- BORRAT ------------------------------------------------------------------------------

TEST_F(RepairTest, BorratMarksTheListedThirdPartiesDeletedAndKeepsThem) {
  data_set("BORRAT.CODIGOS = 800123456, 555\n");  // 555 is nobody: passed over
  run_keys("BORRAT", "");
  EXPECT_EQ(third_rows(), (std::vector<std::string>{kBefore[0], kBefore[1] + " *", kBefore[2]}));
  EXPECT_FALSE(third_party("800123456"));
  expect_indexes_reach_every_row("HT");
  run_keys("BORRAT", "");
  EXPECT_EQ(third_rows(), (std::vector<std::string>{kBefore[0], kBefore[1] + " *", kBefore[2]}));
}

// ---- ARREGLA and CAMBIA222 ----------------------------------------------------------------

class Arregla : public RepairTest {
 protected:
  void SetUp() override {
    RepairTest::SetUp();
    add_row("HT", {{"HTCODIGO", "8300001115"}, {"HTNOMBRE", "DIEZ DIGITOS SA"}, {"HTCLASES", "C"}});
    ASSERT_TRUE(post_here("13", "110505", "8300001115", "10.00", "0"));
    ASSERT_TRUE(post_here("13", "233505", "8300001115", "0", "10.00"));
    in_period("13");
    data_set("ARREGLA.DIEZ = 8300001115\nARREGLA.NUEVE = 900111222\n"
             "CAMBIA222.DIEZ = 8300001115\nCAMBIA222.NUEVE = 900111222\n");
  }
};

TEST_F(Arregla, DropsTheCheckDigitRightAligned) {
  run_keys("ARREGLA", "");
  EXPECT_EQ(third_rows(), (std::vector<std::string>{kBefore[0], kBefore[1], key("90011122") + "|ALVAREZ S.A.|P",
                                                    key("830000111") + "|DIEZ DIGITOS SA|C"}));
  // Found by their numbers without the digit, as the screens search them.
  EXPECT_TRUE(third_party("90011122"));
  EXPECT_TRUE(third_party("830000111"));
  expect_indexes_reach_every_row("HT");
  run_keys("ARREGLA", "");  // nothing left under the old codes
  EXPECT_TRUE(third_party("90011122"));
  EXPECT_EQ(third_rows().size(), 4u);
}

// After both with the same lists, the third parties and the lines carry
// the same codes.
TEST_F(Arregla, ThenCambia222GivesTheLinesTheSameCodes) {
  run_keys("ARREGLA", "");
  for (const std::string mes : {"02", "12", "13"}) {
    auto hmov = table::Table::open(resolve(base("HO", mes) + ".DBF"));
    ASSERT_TRUE(hmov);
    hmov->set_index({resolve(base("HO", mes) + ".NTX")});
    yearend::RepairSet set = yearend::RepairSet::read();
    EXPECT_GT(yearend::CAMBIA222(*hmov, set), 0) << mes;
  }
  for (const std::string mes : {"02", "12", "13"})
    for (const std::string& code : line_thirds(mes)) {
      const std::string third = catalog::third_party_of(code);
      if (rtrim(third).empty()) continue;
      EXPECT_TRUE(third_party(trim(third))) << mes << " line " << code << " names no third party";
      EXPECT_NE(third, key("900111222"));
      EXPECT_NE(third, "8300001115");
    }
  EXPECT_EQ(line_thirds("13")[0].substr(0, 10), "233505*-  ");  // the account part stays
}

// Two third parties under one code would hide one of them from every
// search by number: refused, naming the code, and nothing renamed.
TEST_F(Arregla, ANewCodeAlreadyTakenIsRefused) {
  add_row("HT", {{"HTCODIGO", "9001112220"}, {"HTNOMBRE", "OTRO ALVAREZ"}, {"HTCLASES", "P"}});
  data_set("ARREGLA.DIEZ = 9001112220, 8300001115\nARREGLA.NUEVE = 800123456\n");
  const std::vector<std::string> before = third_rows();
  EXPECT_NE(message_of("ARREGLA").find("El código \"900111222\" ya existe"), std::string::npos) << mc.dump();
  EXPECT_EQ(third_rows(), before);
}

// A kill at any write of the repair: the next open finds every third party
// under its old code or every one under its new code.
TEST_F(Arregla, AKillAtAnyWriteLeavesTheTableBeforeOrAfter) {
  const std::vector<std::string> before = third_rows();
  bool finished = false;
  int before_kept = 0, after_done = 0;  // kills on each side of the commit point
  for (int n = 0; !finished && n < 200; ++n) {
    SCOPED_TRACE(n);
    const pid_t pid = ::fork();
    if (pid == 0) {
      testing::DieAtWrite die(n);
      table::OsOverride guard(&die);
      mc.keys("");
      try {
        run_routine("ARREGLA");
      } catch (...) {
        ::_exit(5);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    ASSERT_TRUE(rc == 0 || rc == 3) << rc;
    const std::vector<std::string> now = third_rows();  // the open rolls back a dead group
    finished = rc == 0;
    if (now != before) {
      EXPECT_EQ(now[2], key("90011122") + "|ALVAREZ S.A.|P");
      EXPECT_EQ(now[3], key("830000111") + "|DIEZ DIGITOS SA|C");
      expect_indexes_reach_every_row("HT");  // a kill after the commit point finds it done
      if (!finished) ++after_done;
    } else if (!finished) {
      ++before_kept;
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(before_kept, 0) << "no kill fell before the commit point";
  EXPECT_GT(after_done, 0) << "no kill fell after the commit point";
}

// ---- CAMBIA ----------------------------------------------------------------------------

TEST_F(RepairTest, CambiaMovesTheOldThirdPartysLinesToTheNewOne) {
  data_set("CAMBIA.ANTERIOR = 900111222\nCAMBIA.NUEVO = 800123456\n");
  const std::vector<std::string> before = line_thirds("12");
  {
    auto hmov = table::Table::open(resolve(base("HO", "12") + ".DBF"));
    hmov->set_index({resolve(base("HO", "12") + ".NTX")});
    yearend::RepairSet set = yearend::RepairSet::read();
    EXPECT_EQ(yearend::CAMBIA(*hmov, set), 2);
    EXPECT_EQ(yearend::CAMBIA(*hmov, set), 0);  // a rerun finds none
  }
  ASSERT_EQ(line_thirds("12").size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(line_thirds("12")[i], before[i].substr(0, 10) + key("800123456"));
  expect_indexes_reach_every_row("HO", "12");

  auto hmov = table::Table::open(resolve(base("HO", "02") + ".DBF"));
  yearend::RepairSet incomplete = yearend::RepairSet::parse("CAMBIA.ANTERIOR = 900111222\n");
  EXPECT_EQ(yearend::CAMBIA(*hmov, incomplete), -1);
  EXPECT_EQ(to_utf8(incomplete.problems().front()), "Falta CAMBIA.NUEVO en REPARA.TXT");
}

}  // namespace
}  // namespace vek
