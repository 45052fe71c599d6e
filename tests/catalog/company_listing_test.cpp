// The company listing (V96EMP3, REPEMP) from its menu routine on the
// in-memory console: the companies in name or code order on pages of the
// user's printer, whatever destination was chosen before; the cancel key,
// the empty table, the refusals. The printer is a script that keeps the
// bytes it was given.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/output.h"
#include "shell/areas.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/state.h"
#include "tests/shell/signin_fixture.h"
#include "tests/support/run_keys.h"

namespace vek {
namespace {

struct Company {
  const char *code, *name, *nit, *address, *phones;
};

class CompanyListing : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    signed_in_as_administrator();
    st().LPT = "LPT1.";
    st().IMPARC = 2;  // the screen, chosen for an earlier report
    mc.set_margin(1);  // as the menu loop leaves it
    const std::string root = tree.root();
    write(root + "/printer.sh",
          "#!/bin/sh\nd=$(dirname \"$0\")\ncat \"$1\" > \"$d/printed\"\necho job >> \"$d/jobs\"\n");
    ::chmod((root + "/printer.sh").c_str(), 0755);
    write(root + "/printers.txt", "LPT1. = " + root + "/printer.sh {archivo}\n");
    ::setenv("VEKTORA_IMPRESORAS", (root + "/printers.txt").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("VEKTORA_IMPRESORAS");
    con().set_device(Device::Screen);
    con().close_printer();
    StartedProgram::TearDown();
  }

  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  void add(const std::vector<Company>& companies) {
    auto t = open_sys("VEKEMPR");
    for (const Company& c : companies) {
      ASSERT_TRUE(t->append_blank());
      t->put("VEKECODI", c.code);
      t->put("VEKECLAV", "CLAVE-GUARDADA-" + std::string(c.code));
      t->put("VEKEEMPR", L(c.name));
      t->put("VEKENITC", c.nit);
      t->put("VEKEDIRE", c.address);
      t->put("VEKETELE", c.phones);
    }
    t->commit();
  }

  void run(const std::string& keys) {
    if (testing::run_routine_keys(mc, "V96EMP3", keys, testing::Areas::Closed)) {
      EXPECT_EQ(st().IMPARC, 2) << "the destination chosen earlier stays";
    }
  }

  std::string file(const std::string& name) const {
    std::string b;
    if (std::filesystem::exists(tree.root() + "/" + name)) {
      EXPECT_TRUE(output::read_file(tree.root() + "/" + name, b));
    }
    return b;
  }
  std::string printed() const { return file("printed"); }
  int jobs() const { return static_cast<int>(file("jobs").size() / 4); }
  std::vector<std::string> lines() const {
    std::vector<std::string> rows;
    const std::string p = output::as_printed(printed());
    for (size_t at = 0, e; (e = p.find("\r\n", at)) != std::string::npos; at = e + 2)
      rows.push_back(rtrim(p.substr(at, e - at)));
    return rows;
  }
};

// A printed line from (report column, text) pairs: one column of margin.
std::string row(std::initializer_list<std::pair<size_t, std::string>> parts) {
  std::string r;
  for (const auto& [col, text] : parts) {
    if (r.size() < col + 1 + text.size()) r.resize(col + 1 + text.size(), ' ');
    r.replace(col + 1, text.size(), text);
  }
  return rtrim(r);
}

std::string line_of(const Company& c) {
  return row({{0, c.code}, {12, L(c.name)}, {58, c.nit}, {70, c.address}, {101, c.phones}});
}

// A page's heading as printed. The printer codes leave no mark: the
// titles, centred in 69 columns after the expanded-print code, stand one
// column left of where the code's byte would have put them.
std::vector<std::string> heading(const std::string& order, const std::string& date, int page) {
  return {row({{0, "VEK"}}),
          row({{21, "SISTEMA CONTABLE VEK TORA"}}),
          row({{23, "CATALOGO DE EMPRESAS"}}),
          row({{10, std::string(45, '_')}, {5, L(order)}, {52, "Fecha de Proceso"}, {70, date}}),
          row({{120, "PAGINA " + transform(static_cast<int64_t>(page), "999")}}),
          row({{0, "COD"},
               {12, "NOMBRE_DE_LA_EMPRESA"},
               {58, "NIT_/_CED"},
               {70, "DIRECCION______________________TELEFONOS"}})};
}

const Company kDemo{"01", "DISTRIBUIDORA LOS ANDES S.A.S.", "900123456", "CALLE 26 # 68-35 OFICINA 402",
                    "601 7456321 - 310 5551234"};
const std::vector<Company> kOthers{
    {"3B", "ÑANDU TEXTILES LTDA", "800555111", "CARRERA 7 # 12-40", "604 3334455"},
    {"12", "almacen la 14", "71234567", "AV. 30 DE AGOSTO 41", "606 3216549"},
    {"05", "ZAPATERIA ZAMORA", "79888777", "CALLE 10 SUR # 3-15", "601 2223344"},
    {"07", "FERRETERIA EL TORNILLO", "830045678", "DIAGONAL 45 # 22-10", "601 9998877 - 315 4445566"},
};

TEST_F(CompanyListing, ByNameInByteOrderOnTheUsersPrinter) {
  add(kOthers);
  // Continuar: Si; the printer ready; today's date; by name; Continuar: Si.
  run("S{Enter}{Enter}AS");
  ASSERT_EQ(jobs(), 1);
  // Upper case before lower case, the accented letter after both.
  std::vector<std::string> want = heading("Alfabético", "15/03/2026", 1);
  for (const Company* c : {&kDemo, &kOthers[3], &kOthers[2], &kOthers[1], &kOthers[0]}) want.push_back(line_of(*c));
  EXPECT_EQ(lines(), want) << output::as_printed(printed());
  // Printer codes: condensed and the mark, then the titles in expanded print;
  // the page ejected at the end.
  const std::string bytes = printed();
  EXPECT_EQ(bytes.substr(0, 5), " \x0FVEK");
  EXPECT_NE(bytes.find("\x0E"), std::string::npos);
  EXPECT_EQ(bytes.back(), '\f');
  EXPECT_EQ(bytes.find("CLAVE-GUARDADA"), std::string::npos) << "a key was printed";
  // The temporary index is the workstation's.
  EXPECT_TRUE(std::filesystem::exists(work_path("VEKNTX.NTX")));
}

TEST_F(CompanyListing, ByCodeWithTheDateTyped) {
  add(kOthers);
  run("S{Enter}" "01122026{Enter}" "NS");
  std::vector<std::string> want = heading("Numérico", "01/12/2026", 1);
  for (const Company* c : {&kDemo, &kOthers[2], &kOthers[3], &kOthers[1], &kOthers[0]}) want.push_back(line_of(*c));
  EXPECT_EQ(lines(), want) << output::as_printed(printed());
  // Run again: the temporary index is built anew for the other order.
  run("S{Enter}{Enter}AS");
  EXPECT_EQ(jobs(), 2);
  EXPECT_EQ(lines()[6], line_of(kDemo));
  EXPECT_EQ(lines()[7], line_of(kOthers[3]));
}

TEST_F(CompanyListing, FiftyFourCompaniesAPage) {
  std::vector<std::string> names;
  std::vector<Company> many;
  for (int i = 0; i < 60; ++i) names.push_back("EMPRESA " + strzero(i, 3));
  for (int i = 0; i < 60; ++i)
    many.push_back({nullptr, names[static_cast<size_t>(i)].c_str(), "800000001", "CALLE 1", "601"});
  std::vector<std::string> codes;
  for (int i = 0; i < 60; ++i) codes.push_back(std::string(1, static_cast<char>('A' + i / 26)) + static_cast<char>('A' + i % 26));
  for (int i = 0; i < 60; ++i) many[static_cast<size_t>(i)].code = codes[static_cast<size_t>(i)].c_str();
  add(many);
  run("S{Enter}{Enter}NS");
  const std::vector<std::string> got = lines();
  // Page 1: the heading (rows 0-5) and rows 6-59; page 2 begins on the next line.
  ASSERT_EQ(got.size(), 60u + 6u + 7u) << output::as_printed(printed());
  EXPECT_EQ(got[6], line_of(kDemo));
  EXPECT_EQ(got[59], line_of(many[52]));
  const std::vector<std::string> second = heading("Numérico", "15/03/2026", 2);
  EXPECT_EQ(std::vector<std::string>(got.begin() + 60, got.begin() + 66), second);
  EXPECT_EQ(got[66], line_of(many[53]));
  EXPECT_EQ(got.back(), line_of(many[59]));
  const std::string bytes = printed();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
}

TEST_F(CompanyListing, AnEmptyTablePrintsNoHeadingAndEjectsOnePage) {
  {
    auto t = open_sys("VEKEMPR");
    for (t->go_top(); !t->eof(); t->skip()) {
      ASSERT_TRUE(t->lock_record());
      t->delete_record();
    }
    t->unlock();
  }
  run("S{Enter}{Enter}AS");
  ASSERT_EQ(jobs(), 1);
  EXPECT_EQ(printed(), "\f");
}

TEST_F(CompanyListing, TheCancelKeyStopsAfterTheRowInHand) {
  add(kOthers);
  // Any other key goes on; "i" comes while the second row is printed.
  run("S{Enter}{Enter}NS" "xi");
  ASSERT_EQ(jobs(), 1);
  std::vector<std::string> want = heading("Numérico", "15/03/2026", 1);
  want.push_back(line_of(kDemo));
  want.push_back(line_of(kOthers[2]));
  want.push_back("");
  want.push_back("");
  want.push_back(row({{10, L("▄▀▄▀▄ REPORTE CANCELADO ▄▀▄▀▄")}}));
  EXPECT_EQ(lines(), want) << output::as_printed(printed());
  EXPECT_EQ(printed().back(), '\f');
}

TEST_F(CompanyListing, NoAtEitherQuestionPrintsNothing) {
  for (const char* keys : {"N", "S{Enter}{Enter}AN"}) {
    SCOPED_TRACE(keys);
    run(keys);
    EXPECT_EQ(jobs(), 0);
  }
}

TEST_F(CompanyListing, ACompanyTableHeldElsewhereShowsTheLockMessage) {
  auto held = open_sys("VEKEMPR");  // exclusive, as a maintenance run holds it
  run("S{Enter}{Enter}{Enter}");     // the lock message acknowledged
  EXPECT_TRUE(on_screen(L("Fichero Bloqueado"))) << mc.dump();
  EXPECT_EQ(jobs(), 0);
}

}  // namespace
}  // namespace vek
