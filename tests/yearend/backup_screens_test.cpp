// VEKTORA's backup and restore screens end to end on the in-memory console,
// with a stand-in program in place of vekbakup and drives mapped to
// folders of a temporary tree: the copy to a drive, an archive already
// there, too little space, a failed copy, the refusal of a stale archive,
// and the restore of the year's archive found on a drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backup/archive.h"
#include "backup/copy.h"
#include "install/menu_tree.h"
#include "platform/console/console.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "tests/support/fixture.h"
#include "tests/support/run_keys.h"
#include "yearend/drives.h"
#include "yearend/handover.h"
#include "yearend/v96cop.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;

std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class BackupScreens : public vek::testing::DataTreeTest {
 protected:
  void SetUp() override {
    DataTreeTest::SetUp();
    mc.set_today(Date::ymd(2026, 3, 15));
    State& s = st();
    s.CASEO = s.COLOASEO = "W/N";
    s.CODEMP = "01";
    s.NOMEMP = "DISTRIBUIDORA LOS ANDES S.A.S.";
    s.DIRARCEMP = "\\VEKTORA\\VEK01\\";
    set_period("03", 26);
    root = tree.root();
    handover = root + "/VEKTORA/HCOPIA/H01ANO26.ZIP";
    for (const char* d : {"USB_A", "USB_B"}) fs::create_directories(root + "/" + d);
    std::ofstream(root + "/NOT_A_FOLDER") << "a file where a folder should be";
    std::ofstream(tree.path("\\VEKTORA\\SYS\\UNIDADES.TXT"))
        << "# unidades de prueba\n"
        << "A = " << root << "/USB_A\n"
        << "b = \"" << root << "/USB_B\"\n"
        << "C = " << root << "/NOT_A_FOLDER\n";
    // A real archive of the year for the stand-in to hand over.
    ASSERT_EQ(backup::write_backup({"01", "26", tree.company_folder()}, root + "/STUB.ZIP").status,
              backup::CopyStatus::Written);
    stub("archive");
    yearend::set_backup_program(VEK_STUB_VEKBAKUP);
  }
  void TearDown() override {
    yearend::set_backup_program("");
    yearend::set_free_space_probe({});
    DataTreeTest::TearDown();
  }
  void stub(const std::string& what) { std::ofstream(root + "/STUB.TXT", std::ios::trunc) << what << "\n"; }
  std::string stub_log() const { return read_all(root + "/STUB.LOG"); }

  bool run(void (*routine)(), const std::string& keys) { return vek::testing::run_keys(mc, keys, routine); }
  bool shows(const std::string& text) const { return mc.dump().find(text) != std::string::npos; }

  MemoryConsole mc;
  ConScope scope{mc};
  std::string root, handover;
};

// "Continuar" Si, "Aceptar": the common start, then the stand-in runs.
constexpr const char* kStart = "S{Enter}";

TEST_F(BackupScreens, TheMenuRowsReachTheScreens) {
  EXPECT_TRUE(is_registered("V96COP1"));
  EXPECT_TRUE(is_registered("V96COP2"));
  int rows = 0;
  for (const install::MenuRow& r : install::menu_rows())
    rows += r.routine == "V96COP1" || r.routine == "V96COP2";
  EXPECT_EQ(rows, 2);
}

TEST_F(BackupScreens, ShowsTheCompanyYearThenHandsItToTheProgram) {
  EXPECT_FALSE(run(V96COP1, "S"));
  EXPECT_TRUE(shows("COPIAS DE SEGURIDAD")) << mc.dump();
  EXPECT_TRUE(shows("Codigo : 01") && shows("Empresa: DISTRIBUIDORA LOS ANDES S.A.S.")) << mc.dump();
  EXPECT_TRUE(shows("Año    : 2026")) << mc.dump();
  EXPECT_FALSE(run(V96COP1, kStart));
  // The program ran by its absolute path, with company and year as
  // arguments, the terminal lent to it and taken back.
  EXPECT_EQ(stub_log(), std::string(VEK_STUB_VEKBAKUP) + " -RP 01 26\n");
  EXPECT_EQ(mc.hand_overs(), 1);
  EXPECT_FALSE(mc.handed_over());
  EXPECT_TRUE(shows("Unidad donde va a realizar la COPIA")) << mc.dump();
}

TEST_F(BackupScreens, TheNinetiesAreShownInTheirCentury) {
  set_period("03", 98);
  EXPECT_FALSE(run(V96COP1, "S"));
  EXPECT_TRUE(shows("Año    : 1998")) << mc.dump();
}

TEST_F(BackupScreens, CopiesTheArchiveToTheDriveThenDeletesIt) {
  EXPECT_FALSE(run(V96COP1, std::string(kStart) + "AS"));
  EXPECT_TRUE(shows("El archivo fue copiado con exito")) << mc.dump();
  EXPECT_TRUE(shows("Archivo a copiar (C:)") && shows("H01ANO26.ZIP")) << mc.dump();
  EXPECT_EQ(read_all(root + "/USB_A/H01ANO26.ZIP"), read_all(root + "/STUB.ZIP"));
  EXPECT_FALSE(fs::exists(handover));
  EXPECT_TRUE(run(V96COP1, std::string(kStart) + "AS{Enter}")) << mc.dump();
  // Nothing of the copy's own is left on the drive.
  std::vector<std::string> there;
  for (const auto& e : fs::directory_iterator(root + "/USB_A")) there.push_back(e.path().filename().string());
  EXPECT_EQ(there, std::vector<std::string>{"H01ANO26.ZIP"});
}

TEST_F(BackupScreens, AnArchiveAlreadyOnTheDriveIsShownThenReplaced) {
  std::ofstream(root + "/USB_B/h01ano26.zip") << "an older copy";
  EXPECT_FALSE(run(V96COP1, std::string(kStart) + "B"));
  EXPECT_TRUE(shows("El archivo ya EXISTE en la unidad destino")) << mc.dump();
  EXPECT_TRUE(shows("Archivo existente B") && shows("h01ano26.zip")) << mc.dump();
  EXPECT_TRUE(run(V96COP1, std::string(kStart) + "BS{Enter}"));
  EXPECT_EQ(read_all(root + "/USB_B/h01ano26.zip"), read_all(root + "/STUB.ZIP"));
  EXPECT_FALSE(fs::exists(root + "/USB_B/H01ANO26.ZIP"));
}

TEST_F(BackupScreens, TooLittleSpaceKeepsTheArchiveAndOffersAnotherDrive) {
  const uint64_t size = fs::file_size(root + "/STUB.ZIP");
  yearend::set_free_space_probe([size](const std::string& folder) -> std::optional<uint64_t> {
    return folder.find("USB_B") != std::string::npos ? size : size * 100;  // exactly its size is too little
  });
  EXPECT_FALSE(run(V96COP1, std::string(kStart) + "BS"));
  EXPECT_TRUE(shows("No hay espacio suficiente en la unidad destino")) << mc.dump();
  EXPECT_TRUE(fs::exists(handover));
  EXPECT_FALSE(fs::exists(root + "/USB_B/H01ANO26.ZIP"));
  EXPECT_TRUE(run(V96COP1, std::string(kStart) + "BS{Enter}AS{Enter}")) << mc.dump();
  EXPECT_EQ(read_all(root + "/USB_A/H01ANO26.ZIP"), read_all(root + "/STUB.ZIP"));
  EXPECT_FALSE(fs::exists(handover));
}

TEST_F(BackupScreens, AFailedCopyKeepsTheArchive) {
  EXPECT_FALSE(run(V96COP1, std::string(kStart) + "CS"));
  EXPECT_TRUE(shows("Hubo algun fallo en la copia") && shows("Por favor vuelva a intentarlo")) << mc.dump();
  EXPECT_TRUE(fs::exists(handover));
  // Left at the drive choice: nothing copied, nothing deleted.
  EXPECT_TRUE(run(V96COP1, std::string(kStart) + "CS{Enter}{Esc}")) << mc.dump();
  EXPECT_TRUE(fs::exists(handover));
}

TEST_F(BackupScreens, NoCopyDeletesTheHandedOverArchive) {
  EXPECT_TRUE(run(V96COP1, std::string(kStart) + "AN")) << mc.dump();
  EXPECT_FALSE(fs::exists(handover));
  EXPECT_FALSE(fs::exists(root + "/USB_A/H01ANO26.ZIP"));
}

// A deletion that fails says so and the screen goes back to the menu
// (where the program used to end).
TEST_F(BackupScreens, AFailedDeletionIsSaid) {
  // While the answer is awaited, something puts a folder where the archive was.
  mc.set_key(key::F11, [this] {
    fs::remove(handover);
    fs::create_directories(handover + "/x");
  });
  EXPECT_FALSE(run(V96COP1, std::string(kStart) + "A{F11}N"));
  EXPECT_TRUE(shows("Error de Borrado: " + handover)) << mc.dump();
  EXPECT_TRUE(run(V96COP1, std::string(kStart) + "A{F11}N{Enter}"));
  mc.set_key(key::F11, {});
}

TEST_F(BackupScreens, ADriveWithoutFolderIsRefused) {
  EXPECT_FALSE(run(V96COP1, std::string(kStart) + "D"));
  EXPECT_TRUE(shows("Unidad D no configurada")) << mc.dump();
}

// The fault this mends: an archive left in the hand-over folder by an
// earlier run was copied as if the program had just made it.
TEST_F(BackupScreens, AnOldArchiveIsNeverTakenForANewOne) {
  fs::create_directories(root + "/VEKTORA/HCOPIA");
  std::ofstream(handover) << "last month's archive";
  stub("nothing");
  EXPECT_FALSE(run(V96COP1, kStart));
  EXPECT_TRUE(shows("No se realizó la copia de seguridad")) << mc.dump();
  EXPECT_FALSE(fs::exists(handover));
  EXPECT_EQ(read_all(root + "/VEKTORA/HCOPIA/H01ANO26.ANT"), "last month's archive");
  EXPECT_TRUE(run(V96COP1, std::string(kStart) + "{Enter}"));
  EXPECT_TRUE(fs::is_empty(root + "/USB_A"));
}

TEST_F(BackupScreens, AProgramThatCannotStartIsSaid) {
  yearend::set_backup_program(root + "/none/vekbakup");
  EXPECT_FALSE(run(V96COP1, kStart));
  EXPECT_TRUE(shows("No se pudo ejecutar VEKBAKUP")) << mc.dump();
}

TEST_F(BackupScreens, RestoresTheYearsArchiveFoundOnTheDrive) {
  fs::copy_file(root + "/STUB.ZIP", root + "/USB_B/H01ANO26.COP");
  stub("nothing");
  EXPECT_FALSE(run(V96COP2, std::string(kStart) + "B"));
  EXPECT_TRUE(shows("Archivo a Restaurar B") && shows("H01ANO26.COP")) << mc.dump();
  EXPECT_TRUE(shows("! ADVERTENCIA !") && shows("Desea realizar la restauración")) << mc.dump();
  EXPECT_EQ(mc.row_text(0).substr(0, 12), "H01ANO26.ZIP");
  EXPECT_FALSE(run(V96COP2, std::string(kStart) + "BS"));
  EXPECT_TRUE(shows("El archivo fue restaurado con exito")) << mc.dump();
  // The backup first, then the restore of that very file.
  std::string log = stub_log();
  EXPECT_NE(log.find(" -RP 01 26\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" -DO 01 26 " + root + "/USB_B/H01ANO26.COP\n"), std::string::npos) << log;
}

// The fault this mends: the restore's closing message said it worked
// whatever the restore program did.
TEST_F(BackupScreens, AFailedRestoreIsNotReportedAsDone) {
  fs::copy_file(root + "/STUB.ZIP", root + "/USB_A/H01ANO26.ZIP");
  stub("status 2");
  EXPECT_FALSE(run(V96COP2, std::string(kStart) + "AS"));
  EXPECT_FALSE(shows("El archivo fue restaurado con exito")) << mc.dump();
  EXPECT_TRUE(shows("La restauración no se pudo realizar")) << mc.dump();
}

TEST_F(BackupScreens, NoArchiveOnTheRestoreDriveIsSaid) {
  EXPECT_FALSE(run(V96COP2, std::string(kStart) + "A"));
  EXPECT_TRUE(shows("El archivo NO EXISTE en la Unidad Origen")) << mc.dump();
  EXPECT_EQ(stub_log().find("-DO"), std::string::npos);
}

TEST_F(BackupScreens, NoOnTheWarningRestoresNothing) {
  fs::copy_file(root + "/STUB.ZIP", root + "/USB_A/H01ANO26.ZIP");
  EXPECT_TRUE(run(V96COP2, std::string(kStart) + "AN"));
  EXPECT_EQ(stub_log().find("-DO"), std::string::npos);
}

TEST(Drives, ReadsLettersToFolders) {
  auto d = yearend::Drives::parse(
      "# comentario\n"
      "A = /media/usb\n"
      "b=\"/srv/copias con blancos\"\r\n"
      "; otro\n"
      "K = /mnt/k\n"
      "C = relativa/carpeta\n"
      "D /sin/igual\n"
      "A = /media/otra\n");
  ASSERT_NE(d.folder('A'), nullptr);
  EXPECT_EQ(*d.folder('A'), "/media/otra");
  ASSERT_NE(d.folder('B'), nullptr);
  EXPECT_EQ(*d.folder('b'), "/srv/copias con blancos");
  EXPECT_EQ(d.folder('C'), nullptr);
  EXPECT_EQ(d.folder('K'), nullptr);
  EXPECT_EQ(d.folder('E'), nullptr);
  EXPECT_EQ(d.errors().size(), 3u);
}

TEST(Drives, FreeSpaceComesFromTheFileSystem) {
  auto free = yearend::free_space("/tmp");
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  EXPECT_FALSE(yearend::free_space("/no/such/folder").has_value());
}

}  // namespace
}  // namespace vek::test
