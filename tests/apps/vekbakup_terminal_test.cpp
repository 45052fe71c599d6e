// The real programs in tmux panes of 80x25 on a laid-out data tree:
// vekbakup on its own (company, key, year, a backup), and the whole chain
// from VEKTORA's menu: the backup screen lends the terminal to vekbakup,
// which asks no key (VEKTORA started it), then copies its archive to drive A;
// and the restore screen handing drive A's archive back to vekbakup.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "backup/archive.h"
#include "backup/copy.h"
#include "platform/table/table.h"
#include "tests/support/fixture.h"
#include "tests/support/tmux.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

Date today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return Date::ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::tmux_installed()) GTEST_SKIP() << "tmux is not installed";
    tree_ = std::make_unique<testing::DataTree>(today());
    drive_ = tree_->root() + "/UNIDAD_A";
    fs::create_directories(drive_);
    std::ofstream(tree_->path("\\VEKTORA\\SYS\\UNIDADES.TXT"), std::ios::trunc) << "A = " << drive_ << "\n";
  }
  std::string env() const {
    return "VEKTORA_RAIZ=" + tree_->root() + " VEKTORA_TRABAJO=" + tree_->root() + "/trabajo ";
  }
  std::string archive() const { return "H01ANO" + tree_->year() + ".ZIP"; }
  std::string wait_for(const std::string& text) { return pane_.wait_for(text, 200); }
  // Signs in with the tree's year and opens CIERRE Y MANTENIMIENTO.
  void to_year_end_menu() {
    wait_for("CLAVE  USUARIO");
    pane_.type(testing::DataTree::kAdminPassword);
    pane_.keys("Enter");
    wait_for("CLAVE  EMPRESA");
    pane_.type(testing::DataTree::kCompanyKey);
    wait_for("C=Dic.Cierre");
    pane_.keys("M");
    wait_for("año");
    pane_.type(tree_->year());
    pane_.keys("Enter");
    wait_for("MENU PRINCIPAL");
    pane_.keys("Down Down Down Down Down Down Down Enter");  // CIERRE Y MANTENIMIENTO
    wait_for("COPIAS DE SEGURIDAD");
  }

  std::unique_ptr<testing::DataTree> tree_;
  std::string drive_;
  testing::TmuxPane pane_;
};

TEST_F(Programs, VekbakupAloneAsksTheKeyAndBacksUpTheYear) {
  // Started in the tree's root, where it proposes the archive.
  ASSERT_TRUE(pane_.start("vekbakup", 80, 25,
                          "sh -c \"cd " + tree_->root() + " && exec env " + env() + VEK_VEKBAKUP + "\""));
  wait_for("SELECCIONAR EMPRESA");
  pane_.keys("Enter");
  wait_for("Clave de la empresa");
  pane_.type(testing::DataTree::kCompanyKey);
  wait_for("SELECCIONE EL");
  pane_.keys("Enter");
  // The menu bar is already drawn under the year's box: the company line is
  // what tells the year was taken.
  std::string s = wait_for("DISTRIBUIDORA LOS ANDES S.A.S.- año: 20" + tree_->year());
  EXPECT_NE(s.find("Hacer copias de respaldo"), std::string::npos) << s;
  EXPECT_EQ(s.find(testing::DataTree::kCompanyKey), std::string::npos) << s;
  pane_.keys("Enter");  // Copias: the archive proposed in the current folder
  s = wait_for("Seleccione un lugar para grabar el Backup");
  EXPECT_NE(s.find(tree_->root() + "/" + archive()), std::string::npos) << s;
  pane_.keys("Enter");
  s = wait_for("Copia realizada con EXITO");
  EXPECT_NE(s.find("Total archivos 97"), std::string::npos) << s;
  EXPECT_EQ(backup::ArchiveReader(tree_->root() + "/" + archive()).entries().size(), 97u);
  pane_.keys("Enter");
  wait_for("Hacer copias de respaldo");
  pane_.keys("Right Right Enter");  // Salir
  wait_for("Desea Salir");
  pane_.keys("Enter");
  pane_.wait_for_exit();
  EXPECT_EQ(pane_.command(), "sleep") << pane_.screen();
}

TEST_F(Programs, VektorasBackupScreenHandsOverAndCopiesToTheDrive) {
  ASSERT_TRUE(pane_.start("vekchain", 80, 25, env() + VEK_VEKTORA));
  to_year_end_menu();
  pane_.keys("Up Up Enter");  // COPIAS DE SEGURIDAD
  wait_for("Continuar");
  pane_.keys("S");
  wait_for("Cancelar");
  pane_.keys("Enter");  // Aceptar: vekbakup takes the terminal, no key asked
  std::string s = wait_for("Hacer copias de respaldo");
  EXPECT_EQ(s.find("Clave de la empresa"), std::string::npos) << s;
  pane_.keys("Enter");  // Copias, proposed in the hand-over folder
  s = wait_for("Seleccione un lugar para grabar el Backup");
  EXPECT_NE(s.find("HCOPIA/" + archive()), std::string::npos) << s;
  pane_.keys("Enter");
  wait_for("Copia realizada con EXITO");
  pane_.keys("Enter");
  wait_for("Hacer copias de respaldo");
  pane_.keys("Right Right Enter");
  wait_for("Desea Salir");
  pane_.keys("Enter");  // back in VEKTORA's screen
  wait_for("Unidad donde va a realizar la COPIA");
  pane_.keys("A");
  wait_for("Realizar copia");
  pane_.keys("S");
  wait_for("El archivo fue copiado con exito");
  wait_for("Pulse Enter");  // after the hand-over archive is deleted
  EXPECT_EQ(backup::ArchiveReader(drive_ + "/" + archive()).entries().size(), 97u);
  EXPECT_FALSE(fs::exists(tree_->path("\\VEKTORA\\HCOPIA\\") + "/" + archive()));
  pane_.keys("Enter");
  wait_for("MENU PRINCIPAL");
}

// VEKTORA closes every table before it hands the year over, so the restore
// gets the whole year to itself from the very program the person works in.
TEST_F(Programs, VektorasRestoreScreenPutsTheDrivesArchiveBack) {
  const std::string dir = tree_->path(tree_->company_folder());
  const std::string master = dir + "/HM01" + tree_->year() + ".DBF";
  ASSERT_EQ(backup::write_backup({"01", tree_->year(), tree_->company_folder()}, drive_ + "/" + archive()).status,
            backup::CopyStatus::Written);
  const std::string before = file_bytes(master);
  {
    auto t = table::Table::open(master, table::OpenMode::Exclusive);
    t->set_index({dir + "/HM01" + tree_->year() + ".NTX"});
    EXPECT_TRUE(t->append_blank());
    t->put("HMCODIGO", "99999999*");
    t->put("HMCUENTA", "CAMBIO DESPUES DE LA COPIA");
    t->commit();
  }
  ASSERT_NE(file_bytes(master), before);

  ASSERT_TRUE(pane_.start("vekrest", 80, 25, env() + VEK_VEKTORA));
  to_year_end_menu();
  pane_.keys("Up Enter");  // RESTAURAR COPIAS
  wait_for("Continuar");
  pane_.keys("S");
  wait_for("Cancelar");
  pane_.keys("Enter");  // vekbakup first offers a backup; the person leaves it
  wait_for("Hacer copias de respaldo");
  pane_.keys("Right Right Enter");
  wait_for("Desea Salir");
  pane_.keys("Enter");
  wait_for("Unidad Origen de la COPIA");
  pane_.keys("A");
  std::string s = wait_for("Desea realizar la restauraci");
  EXPECT_NE(s.find(archive()), std::string::npos) << s;
  pane_.keys("S");  // vekbakup -DO restores it
  s = wait_for("Cantidad de Archivos Recuperados");
  EXPECT_NE(s.find("RESPALDO\\ARCH0001.ZIP"), std::string::npos) << s;
  pane_.keys("Enter");
  wait_for("El archivo fue restaurado con exito");
  EXPECT_EQ(file_bytes(master), before);
  EXPECT_EQ(backup::ArchiveReader(dir + "/RESPALDO/ARCH0001.ZIP").entries().size(), 97u);
  pane_.keys("Enter");
  wait_for("MENU PRINCIPAL");
}

}  // namespace
}  // namespace vek
