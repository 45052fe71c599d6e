// IMPORTA on the in-memory console: workbooks written cell by cell with
// libxlsxwriter become tables that python3-dbfread reads back; a workbook
// whose first row cannot name fields, or whose cell does not fit its
// field, or a file that is no workbook, creates nothing; a target in use
// elsewhere is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/python.h"
#include "tests/support/xlsx_maker.h"
#include "tests/yearend/repair_fixture.h"
#include "yearend/repair_import.h"

namespace vek {
namespace {

namespace fs = std::filesystem;
using test::XlsxMaker;

class Importa : public testing::RepairTest {
 protected:
  std::string book, target;
  void SetUp() override {
    RepairTest::SetUp();
    book = tree.path("\\VEKINTER\\SALDOS.XLSX");
    target = tree.path("\\VEKTORA\\ARC\\SALDOS.DBF");
    fs::create_directories(fs::path(book).parent_path());
    data_set("IMPORTA.LIBRO = \\VEKINTER\\SALDOS.XLSX\nIMPORTA.TABLA = \\VEKTORA\\ARC\\SALDOS.DBF\n");
  }

  // The table as another dBASE reader sees it: its fields, then its records.
  std::string read_back() const {
    return test::run_python(R"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp850')
for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)
for r in t: print('|'.join(repr(v) for v in r.values()))
)",
                            {target});
  }
};

// Every kind of cell: the second row's kinds give the fields, and each row
// from the second on one record; a formula gives the value it was saved
// with, an empty second-row cell a text field.
TEST_F(Importa, EachKindOfCellMakesItsField) {
  if (!test::python_has("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
  {
    XlsxMaker b(book);
    const char* names[] = {"codigo", "Nombre", "VALOR", "activo", "fecha", "nota", "doble"};
    for (int c = 1; c <= 7; ++c) b.text(1, c, names[c - 1]);
    b.text(2, 1, "0105");
    b.text(2, 2, "Peña Ltda");
    b.number(2, 3, 1234.567);
    b.logical(2, 4, true);
    b.number(2, 5, 46082, "dd/mm/yyyy");
    b.formula(2, 7, "=C2*2", 2469.134);
    b.text(3, 1, "0110");
    b.formula(3, 3, "=2*3", 6);
    b.logical(3, 4, false);
    b.text(3, 6, "una nota");
    b.number(3, 7, -5);
    ASSERT_TRUE(b.save());
  }
  mc.keys("");
  EXPECT_THROW(run_routine("IMPORTA"), KeyScriptEnded);
  EXPECT_NE(mc.dump().find("Columnas del libro: 7"), std::string::npos) << mc.dump();
  EXPECT_FALSE(fs::exists(target)) << "the table is made after the count is shown";
  reset_db();

  run_keys("IMPORTA", "{Enter}{Enter}");
  EXPECT_EQ(read_back(),
            "CODIGO C 80 0\nNOMBRE C 80 0\nVALOR N 15 2\nACTIVO L 1 0\nFECHA D 8 0\nNOTA C 80 0\nDOBLE N 15 2\n"
            "'0105'|'Peña Ltda'|1234.57|True|datetime.date(2026, 3, 1)|''|2469.13\n"
            "'0110'|''|6.0|False|None|'una nota'|-5.0\n");
  // Nothing is left beside it.
  for (const auto& e : fs::directory_iterator(fs::path(target).parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".SALDOS"), std::string::npos) << e.path();
}

// A target named without extension is the .DBF every open of it reads.
TEST_F(Importa, ATargetWithoutExtensionIsADbf) {
  data_set("IMPORTA.LIBRO = \\VEKINTER\\SALDOS.XLSX\nIMPORTA.TABLA = \\VEKTORA\\ARC\\SALDOS\n");
  {
    XlsxMaker b(book);
    b.text(1, 1, "CODIGO");
    b.text(2, 1, "0105");
    ASSERT_TRUE(b.save());
  }
  run_keys("IMPORTA", "{Enter}{Enter}");
  EXPECT_FALSE(fs::exists(tree.path("\\VEKTORA\\ARC\\SALDOS")));
  auto t = table::Table::open(tree.path("\\VEKTORA\\ARC\\SALDOS"));
  ASSERT_TRUE(t);
  t->go_top();
  EXPECT_EQ(rtrim(t->c("CODIGO")), "0105");
}

// The first row names the fields: what the table format cannot take is
// refused naming the column, and nothing is created.
TEST_F(Importa, NamesThatCannotBeFieldsAreRefused) {
  const struct {
    std::vector<std::string> names;  // "" leaves the cell empty
    const char* shown;
  } cases[] = {
      {{"CODIGO", "", "VALOR"}, "La columna B no tiene nombre en la fila 1"},
      {{"CODIGO", "NOMBRECOMPL"}, "La columna B: el nombre \"NOMBRECOMPL\" pasa de 10 caracteres"},
      {{"1CODIGO"}, "La columna A: el nombre \"1CODIGO\" no es una letra"},
      {{"COD-IGO"}, "el nombre \"COD-IGO\" no es una letra"},
      {{"Ñandu"}, "no es una letra"},
      {{"codigo", "valor", "Codigo"}, "La columna C: el nombre \"CODIGO\" ya es el de la columna A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    {
      XlsxMaker b(book);
      for (size_t i = 0; i < c.names.size(); ++i)
        if (!c.names[i].empty()) b.text(1, static_cast<int>(i) + 1, c.names[i]);
      b.text(2, 1, "X");
      b.text(2, static_cast<int>(c.names.size()), "Y");  // the range spans every column
      ASSERT_TRUE(b.save());
    }
    EXPECT_NE(message_of("IMPORTA").find(c.shown), std::string::npos) << mc.dump();
    EXPECT_FALSE(fs::exists(target));
  }
}

// A cell that its field cannot hold stops the import before anything is
// made; a table already there stays as it was.
TEST_F(Importa, ACellThatDoesNotFitIsRefusedNamingIt) {
  std::ofstream(target) << "the old table";
  const struct {
    const char* shown;
    void (*fill)(XlsxMaker&);
  } cases[] = {
      {"La celda C3 no cabe en el campo VALOR", [](XlsxMaker& b) { b.text(3, 3, "mil"); }},
      {"La celda C4 no cabe en el campo VALOR", [](XlsxMaker& b) { b.number(4, 3, 1e13); }},
      {"La celda A3 no cabe en el campo CODIGO", [](XlsxMaker& b) { b.text(3, 1, std::string(81, 'x')); }},
      {"La celda B3 no cabe en el campo FECHA", [](XlsxMaker& b) { b.number(3, 2, 7); }},
      {"La celda A3 no cabe en el campo CODIGO", [](XlsxMaker& b) { b.number(3, 1, 7); }},
      {"La celda C3 tiene un valor de error", [](XlsxMaker& b) { b.formula_text(3, 3, "=1/0", "#DIV/0!"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    {
      XlsxMaker b(book);
      b.text(1, 1, "CODIGO");
      b.text(1, 2, "FECHA");
      b.text(1, 3, "VALOR");
      b.text(2, 1, "A");
      b.number(2, 2, 46082, "dd/mm/yyyy");
      b.number(2, 3, 999999999999.99);  // the widest that fits
      c.fill(b);
      ASSERT_TRUE(b.save());
    }
    test::mark_errors(book);
    EXPECT_NE(message_of("IMPORTA").find(c.shown), std::string::npos) << mc.dump();
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old table");
  }
}

TEST_F(Importa, WhatIsNotAWorkbookOrNotThereCreatesNothing) {
  const struct {
    const char* content;  // nullptr: no file
    const char* shown;
  } cases[] = {
      {"CODIGO;NOMBRE\n0105;CAJA\n", "no es un libro"},
      {nullptr, "no existe el libro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    fs::remove(book);
    if (c.content) std::ofstream(book) << c.content;
    EXPECT_NE(message_of("IMPORTA").find(c.shown), std::string::npos) << mc.dump();
    EXPECT_FALSE(fs::exists(target));
  }
  data_set("IMPORTA.LIBRO = \\VEKINTER\\SALDOS.XLSX\n");
  EXPECT_NE(message_of("IMPORTA").find("Falta IMPORTA.TABLA en REPARA.TXT"), std::string::npos) << mc.dump();
}

// Another workstation reading the old table keeps it: the lock message,
// and the table is not replaced under it.
TEST_F(Importa, ATargetInUseIsLeftWithTheLockMessage) {
  table::Table::create(target, {{"VIEJO", 'C', 5, 0}});
  {
    XlsxMaker b(book);
    b.text(1, 1, "NUEVO");
    b.text(2, 1, "X");
    ASSERT_TRUE(b.save());
  }
  {
    auto other = table::Table::open(target, table::OpenMode::Shared);
    ASSERT_TRUE(other);
    mc.clear_screen();
    run_keys("IMPORTA", "{Enter}{Enter}");
    EXPECT_NE(mc.dump().find("Fichero Bloqueado"), std::string::npos) << mc.dump();
  }
  auto t = table::Table::open(target);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->structure().front().name, "VIEJO");
  t.reset();

  run_keys("IMPORTA", "{Enter}{Enter}");  // free again: replaced
  t = table::Table::open(target);
  EXPECT_EQ(t->structure().front().name, "NUEVO");
  EXPECT_EQ(t->reccount(), 1u);
}

}  // namespace
}  // namespace vek
