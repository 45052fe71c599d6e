// VEKBAKUP's screens end to end on the in-memory console: the company list
// and its key, the year list, the main screen, a backup and a restore by
// their dialogs, the restore VEKTORA asks for (-DO), and the arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "backup/copy.h"
#include "backup/file_list.h"
#include "backup/restore.h"
#include "backup/vekbakup.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "tests/backup/zip_maker.h"
#include "tests/support/fixture.h"
#include "tests/support/run_keys.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;
using backup::Start;
using table::OpenMode;
using table::Table;

// Each call of run starts the program afresh, so every key string begins again at its first
// screen, while the data tree keeps what earlier calls in the same test did to it. A false result
// means the keys ran out with the program still waiting, and the screen is then read as it stands.
class Vekbakup : public vek::testing::DataTreeTest {
 protected:
  void SetUp() override {
    DataTreeTest::SetUp();
    // The date is fixed so that nothing on the screens depends on the day the tests run.
    mc.set_today(Date::ymd(2026, 3, 15));
    dir = tree.path(tree.company_folder());
    zip = tree.root() + "/H01ANO26.ZIP";
  }
  // Runs the program with `keys`; true when it ended by itself (its status
  // in `status`).
  bool run(const std::string& keys, const Start& start = {}, int* status = nullptr) {
    // The status is written only once VEKBAKUP returns. Callers start it at -1, so a run that
    // stopped half way cannot pass for a status of 0.
    return vek::testing::run_keys(mc, keys, [&] {
      int s = backup::VEKBAKUP(start);
      if (status) *status = s;
    });
  }
  bool shows(const std::string& text) const { return mc.dump().find(text) != std::string::npos; }
  std::string row(int r) const { return rtrim(mc.row_text(r)); }
  std::string master() const { return dir + "/HM0126.DBF"; }
  // The table is opened and closed within the call, so the count is that of the file as it is now,
  // and no open is left to hinder a restore.
  long master_rows() const { return Table::open(master(), OpenMode::Shared)->count(); }
  void add_master_row() {
    // The extra row makes the master differ from an archive written before it by exactly one,
    // which lets the row count tell whose data is in place. The exclusive open stands in for the
    // file lock a shared append would take.
    auto t = Table::open(master(), OpenMode::Exclusive);
    EXPECT_TRUE(t->append_blank());
    t->put("HMCODIGO", "99999999*");
    t->commit();
  }
  // Company 01 and year 26 match the demo tree. With from_vektora false the same arguments count
  // as typed by hand, and the key is asked.
  static Start started(Start::Mode mode, bool from_vektora, const std::string& archive = "") {
    Start s;
    s.mode = mode;
    s.company = "01";
    s.year = "26";
    s.archive = archive;
    s.from_vektora = from_vektora;
    return s;
  }

  // The console comes before the scope that refers to it: members are destroyed in reverse, so the
  // scope ends first.
  MemoryConsole mc;
  ConScope scope{mc};
  std::string dir, zip;
};

// Keys from the start to the main screen: the company, its key, the year.
constexpr const char* kSignIn = "{Enter}EMP001{Enter}";

TEST_F(Vekbakup, ChoosesTheCompanyByItsKeyThenTheYear) {
  EXPECT_FALSE(run(""));
  EXPECT_TRUE(shows("SELECCIONAR EMPRESA")) << mc.dump();
  EXPECT_TRUE(shows("01      DISTRIBUIDORA LOS ANDES S.A.S.")) << mc.dump();

  EXPECT_FALSE(run("{Enter}"));
  EXPECT_TRUE(shows("Clave de la empresa:")) << mc.dump();
  // The prompt must not give away the key it asks for.
  EXPECT_FALSE(shows("EMP001"));

  // The sixth character completes the key without an {Enter}. The last {Enter} of kSignIn
  // therefore belongs to the year list.
  EXPECT_FALSE(run("{Enter}EMP001"));
  EXPECT_TRUE(shows("SELECCIONE EL AÑO")) << mc.dump();
  EXPECT_TRUE(shows("2026")) << mc.dump();

  EXPECT_FALSE(run(kSignIn));
  EXPECT_EQ(row(0), " VEKTORA -Copias EMPRESA->DISTRIBUIDORA LOS ANDES S.A.S.- año: 2026") << mc.dump();
  EXPECT_TRUE(shows(" Copias ") && shows(" Restaurar ") && shows("Hacer copias de respaldo")) << mc.dump();
  EXPECT_TRUE(shows("Entorno Principal Aplicación"));
}

TEST_F(Vekbakup, AWrongKeyGoesBackToTheList) {
  EXPECT_FALSE(run("{Enter}XXXXXX"));
  EXPECT_TRUE(shows("Clave errada")) << mc.dump();
  // The second {Enter} only dismisses the message; the key is not asked again on the spot.
  EXPECT_FALSE(run("{Enter}XXXXXX{Enter}"));
  EXPECT_TRUE(shows("SELECCIONAR EMPRESA")) << mc.dump();
}

TEST_F(Vekbakup, OffersOnlyTheYearsOfItsThirdPartyTablesInOrder) {
  // Only the first two files count: HT0224 is company 02's and HT01XX has no year in digits.
  // Holding a mere "x", they also show that the years come from the file names. 2026 is the tree's
  // own.
  for (const char* n : {"HT0199.DBF", "HT0124.DBF", "HT0224.DBF", "HT01XX.DBF"})
    std::ofstream(dir + "/" + n) << "x";
  EXPECT_FALSE(run("{Enter}EMP001"));
  std::string years;
  // The columns are cut from the raw bytes, because in UTF-8 an accented letter takes two bytes
  // and would shift them. 1999 must come before 2024, which sorting on the two digits 99 and 24
  // would reverse.
  for (int r = 11; r <= 17; ++r) years += trim(to_utf8(mc.row_bytes(r).substr(37, 6))) + " ";
  EXPECT_EQ(trim(years), "1999 2024 2026") << mc.dump();
  // "Salir" from the years: the company list again, on its first row.
  EXPECT_FALSE(run("{Enter}EMP001{Esc}"));
  EXPECT_TRUE(shows("SELECCIONAR EMPRESA")) << mc.dump();
}

TEST_F(Vekbakup, ACompanyWithoutYearsSaysSoAndNoYearPasses) {
  // Whatever begins with HT goes, since those names are what the year list is made from.
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("HT", 0) == 0) fs::remove(e.path());
  EXPECT_FALSE(run("{Enter}EMP001"));
  EXPECT_TRUE(shows("No existe informacion de esta EMPRESA")) << mc.dump();
  // The first {Enter} after the key closes the notice and the second tries to accept an empty
  // year. A third closes that refusal and leads back to the companies.
  EXPECT_FALSE(run("{Enter}EMP001{Enter}{Enter}"));
  EXPECT_TRUE(shows("NO HAY AÑO DEFINIDO")) << mc.dump();
  EXPECT_FALSE(run("{Enter}EMP001{Enter}{Enter}{Enter}"));
  EXPECT_TRUE(shows("SELECCIONAR EMPRESA")) << mc.dump();
}

TEST_F(Vekbakup, BacksUpTheYearToTheChosenPlaceAndLeaves) {
  // {Enter} takes the first button, and {CtrlY} clears the proposed location so that the typed
  // path stands alone.
  const std::string keys = std::string(kSignIn) + "{Enter}{CtrlY}" + zip + "{Enter}";
  EXPECT_FALSE(run(keys));
  EXPECT_TRUE(shows("Copia realizada con EXITO")) << mc.dump();
  EXPECT_TRUE(shows("AÑO 2026"));
  EXPECT_TRUE(shows("Ubicación: " + zip)) << mc.dump();
  EXPECT_TRUE(shows("Total archivos 97")) << mc.dump();
  // The figure on the screen is checked against the entries of the archive itself.
  EXPECT_EQ(backup::ArchiveReader(zip).entries().size(), 97u);

  // Aceptar, then Salir and "Si".
  int status = -1;
  // The archive of the run above is still there, and the same keys write over it without a further
  // question.
  EXPECT_TRUE(run(keys + "{Enter}{Right}{Right}{Enter}{Enter}", {}, &status)) << mc.dump();
  EXPECT_EQ(status, 0);
}

TEST_F(Vekbakup, TheMenuChangesTheYearAndShowsTheAboutBox) {
  std::ofstream(dir + "/HT0123.DBF") << "x";
  const std::string menu = std::string(kSignIn) + "{Right}{Right}{Right}{Enter}";
  EXPECT_FALSE(run(menu));
  EXPECT_TRUE(shows("Copiar Datos Contables") && shows("Cambiar Periodo") && shows("Salida")) << mc.dump();
  // Two {Down} reach the change of period. The title must then show 2023, the year the added file
  // brought.
  EXPECT_FALSE(run(menu + "{Down}{Down}{Enter}{Up}{Enter}"));
  EXPECT_EQ(row(0), " VEKTORA -Copias EMPRESA->DISTRIBUIDORA LOS ANDES S.A.S.- año: 2023") << mc.dump();
  EXPECT_FALSE(run(std::string(kSignIn) + "{Left}{Left}{Enter}"));
  EXPECT_TRUE(shows("Copias de Seguridad")) << mc.dump();
  EXPECT_FALSE(run(std::string(kSignIn) + "{F1}"));
  EXPECT_TRUE(shows("VEKBAKUP - COPIAS DE SEGURIDAD DE VEKTORA")) << mc.dump();
  // "Salida" in the menu asks before leaving.
  int status = -1;
  // {Up} from the first entry wraps round to the last, "Salida"; the second {Enter} answers its
  // question.
  EXPECT_TRUE(run(menu + "{Up}{Enter}{Enter}", {}, &status)) << mc.dump();
  EXPECT_EQ(status, 0);
}

TEST_F(Vekbakup, ABackupLeftWithEscWritesNothing) {
  EXPECT_FALSE(run(std::string(kSignIn) + "{Enter}{Esc}"));
  EXPECT_TRUE(shows("Hacer copias de respaldo")) << mc.dump();
  EXPECT_FALSE(fs::exists(zip));
}

TEST_F(Vekbakup, RestoresAfterTheWarningAndKeepsWhatWasThere) {
  // The archive is written before the row is added, so it holds `rows` while the tree holds one
  // more. In the other order a restore would change no count.
  ASSERT_EQ(backup::write_backup({"01", "26", tree.company_folder()}, zip).status, backup::CopyStatus::Written);
  const long rows = master_rows();
  add_master_row();
  const std::string ask = std::string(kSignIn) + "{Right}{Enter}{CtrlY}" + zip + "{Enter}";
  EXPECT_FALSE(run(ask));
  EXPECT_TRUE(shows("! A T E N CI O N ¡")) << mc.dump();
  EXPECT_TRUE(shows("Seguro que desea Restaurar los Datos,"));

  // "No" (the first answer): nothing changes.
  EXPECT_FALSE(run(ask + "{Enter}"));
  EXPECT_TRUE(shows("Error, no se realizo la Restauración")) << mc.dump();
  EXPECT_EQ(master_rows(), rows + 1);

  EXPECT_FALSE(run(ask + "{Right}{Enter}"));
  EXPECT_TRUE(shows("Información General del Proceso")) << mc.dump();
  EXPECT_TRUE(shows("Cantidad de Archivos Recuperados: 97")) << mc.dump();
  EXPECT_TRUE(shows("Archivos Recuperados de: H01ANO26.ZIP"));
  EXPECT_TRUE(shows("RESPALDO\\ARCH0001.ZIP")) << mc.dump();
  EXPECT_EQ(master_rows(), rows);
}

TEST_F(Vekbakup, RefusesAnotherCompanysArchiveBeforeAnyQuestion) {
  // The year 26 is right and only the company digits differ, 02 for 01. The keys end with the
  // path, so the refusal comes without an answer to the warning.
  make_zip(zip, {{"HM0226.DBF", "x"}});
  EXPECT_FALSE(run(std::string(kSignIn) + "{Right}{Enter}{CtrlY}" + zip + "{Enter}"));
  EXPECT_TRUE(shows("El archivo no es una copia de la EMPRESA 01 año 2026")) << mc.dump();
  EXPECT_TRUE(shows("Contiene HM0226.DBF")) << mc.dump();
  std::ofstream(zip, std::ios::trunc) << "not a zip";
  EXPECT_FALSE(run(std::string(kSignIn) + "{Right}{Enter}{CtrlY}" + zip + "{Enter}"));
  EXPECT_TRUE(shows("Archivo de respaldo corrupto!")) << mc.dump();
}

TEST_F(Vekbakup, StartedByVektoraSkipsTheListsAndTheKey) {
  EXPECT_FALSE(run("", started(Start::Mode::Backup, true)));
  EXPECT_EQ(row(0), " VEKTORA -Copias EMPRESA->DISTRIBUIDORA LOS ANDES S.A.S.- año: 2026") << mc.dump();
  // The archive is proposed in the hand-over folder.
  fs::create_directories(tree.path("\\VEKTORA\\HCOPIA\\"));
  // Nothing is typed: the first {Enter} picks the backup and the second accepts the proposed path,
  // named from company 01 and year 26.
  EXPECT_FALSE(run("{Enter}{Enter}", started(Start::Mode::Backup, true)));
  EXPECT_TRUE(shows("Copia realizada con EXITO")) << mc.dump();
  EXPECT_TRUE(fs::exists(tree.path("\\VEKTORA\\HCOPIA\\") + "/H01ANO26.ZIP"));
}

TEST_F(Vekbakup, RunAloneWithArgumentsTheKeyIsAsked) {
  EXPECT_FALSE(run("", started(Start::Mode::Backup, false)));
  EXPECT_TRUE(shows("Clave de la empresa:")) << mc.dump();
  int status = -1;
  // With the company given there is no list to go back to, so a wrong key ends the program with
  // status 1.
  EXPECT_TRUE(run("ZZZZZZ{Enter}", started(Start::Mode::Backup, false), &status));
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(run("EMP001", started(Start::Mode::Backup, false)));
  EXPECT_TRUE(shows("Hacer copias de respaldo")) << mc.dump();
}

TEST_F(Vekbakup, RestoresTheArchiveVektoraNamesAndSaysHowItWent) {
  ASSERT_EQ(backup::write_backup({"01", "26", tree.company_folder()}, zip).status, backup::CopyStatus::Written);
  const long rows = master_rows();
  add_master_row();
  int status = -1;
  // The one {Enter} closes the result: a restore asked for by VEKTORA puts no warning first.
  EXPECT_TRUE(run("{Enter}", started(Start::Mode::Restore, true, zip), &status)) << mc.dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(master_rows(), rows);

  // A name that climbs out of the folder gets the archive refused with status 2, and the master
  // keeps its rows.
  make_zip(zip, {{"../HM0126.DBF", "x"}});
  EXPECT_FALSE(run("", started(Start::Mode::Restore, true, zip)));
  EXPECT_TRUE(shows("La restauración no se puede realizar")) << mc.dump();
  EXPECT_TRUE(run("{Enter}", started(Start::Mode::Restore, true, zip), &status));
  EXPECT_EQ(status, 2);
  EXPECT_EQ(master_rows(), rows);
}

TEST_F(Vekbakup, AnUnfinishedRestoreIsSettledWhenItsYearIsChosen) {
  ASSERT_EQ(backup::write_backup({"01", "26", tree.company_folder()}, zip).status, backup::CopyStatus::Written);
  add_master_row();
  // Counted after the extra row, unlike the tests above: settling must bring back the data from
  // before the restore, not the archive's.
  const long rows = master_rows();
  // A restore killed with the accounts master taken away leaves its mark.
  pid_t pid = fork();
  if (pid == 0) {
    // The hook is set in the child's memory only, so the parent's program runs without it. _exit
    // skips destructors and clean-up, as a kill would.
    backup::set_step_hook([](const std::string& step) {
      if (step == "taken") _exit(9);
    });
    backup::restore_archive({"01", "26", tree.company_folder()}, zip);
    // Reached only if the hook never fired; it keeps the child from running on through the rest of
    // the tests.
    _exit(0);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  // Proves that the child died between taking the master and putting the new one in place;
  // otherwise the checks below would show nothing.
  ASSERT_FALSE(fs::exists(master()));
  EXPECT_FALSE(run(kSignIn));
  EXPECT_TRUE(shows("quedó sin terminar")) << mc.dump();
  EXPECT_TRUE(shows("RESPALDO\\ARCH0001.ZIP")) << mc.dump();
  EXPECT_EQ(master_rows(), rows);
}

TEST(VekbakupArguments, TakesOnlyTheThreeForms) {
  // A7 passes and ab does not, so a company may hold a capital but not small letters. The slash in
  // 0/ is the character just below 0 in ASCII, where a digit check off by one would let it in.
  struct Case {
    std::vector<std::string> args;
    bool ok;
    Start::Mode mode;
  } cases[] = {
      {{}, true, Start::Mode::Alone},
      {{"-RP", "01", "26"}, true, Start::Mode::Backup},
      {{"-DO", "A7", "99", "/media/x/H01ANO26.ZIP"}, true, Start::Mode::Restore},
      {{"-RP", "01"}, false, {}},
      {{"-RP", "0/", "26"}, false, {}},
      {{"-RP", "01", "2026"}, false, {}},
      {{"-RP", "ab", "26"}, false, {}},
      {{"-DO", "01", "26"}, false, {}},
      {{"-DO", "01", "26", ""}, false, {}},
      {{"-XX", "01", "26"}, false, {}},
  };
  for (const auto& c : cases) {
    Start s;
    std::string error;
    EXPECT_EQ(backup::parse_arguments(c.args, s, error), c.ok) << ::testing::PrintToString(c.args);
    if (c.ok) {
      // The mode is compared only for accepted arguments; refused cases carry an empty one as
      // filler.
      EXPECT_EQ(s.mode, c.mode);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace vek::test
