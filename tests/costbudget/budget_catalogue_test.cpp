// The budget's catalogue (V96PRE1) end to end on the in-memory console over
// the demo company: concepts created level by level with their warnings,
// the budget shared while a name is typed, the deletion guard, F5 then F6,
// the pack on leaving (and when another workstation has the budget open),
// the configuration of a concept's accounts, and the listing to its file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/output/output.h"
#include "tests/support/printed.h"
#include "tests/costbudget/budget_fixture.h"

namespace vek::testing {
namespace {

using costbudget::concept_key;
using costbudget::execution_key;

class BudgetCatalogue : public BudgetTest {
 protected:
  // The screen row whose code column (5-12) shows `digits`.
  int screen_row_of(const std::string& digits) const {
    for (int r = 4; r <= 22; ++r)
      if (rtrim(mc.text_at(r, 5, 8)) == digits) return r;
    return -1;
  }
  // Downs from the first row to the row of `code` in code order.
  static std::string down_to(const std::string& code) {
    std::string keys;
    for (const auto& [c, f] : budget()) {
      if (c == rtrim(code)) break;
      keys += "{Down}";
    }
    return keys;
  }
  // "Si" to Continuar and the keys, with no F10 added.
  void run(const std::string& keys) { run_keys("V96PRE1", "S" + keys); }
  // Concepts 5 .. 519530 and an execution row below the last.
  static void family() {
    expense_chain({"519530"});
    add_row("HY", {{"HPCODIGO", execution_key("519530", "800765432")}, {"HPNOMBRE", "PAPELERIA"}});
  }
  static uint32_t records() {
    auto t = shared("HY");
    return t->reccount();
  }
};

TEST_F(BudgetCatalogue, TheBrowseShowsConceptsAndExecutionRows) {
  expense_chain({"519530"});
  add_row("HY", {{"HPCODIGO", execution_key("519530", "800765432")}, {"HPNOMBRE", "PAPELERIA"},
                 {"HPEJECUT", "250.00"}});
  run_to_wait("V96PRE1", "");
  EXPECT_EQ(rtrim(row(24).substr(0, 68)), "F2=Crea F3=Imprimir F4=Configur F5=Borra F6=Activa F7=Auto F10=Salir")
      << screen();
  EXPECT_NE(row(3).find("VALOR PRESUPUESTO"), std::string::npos) << screen();
  EXPECT_EQ(mc.text_at(4, 1, 3), "Uno") << screen();
  const int cua = screen_row_of("519530");
  ASSERT_GE(cua, 0) << screen();
  EXPECT_EQ(mc.text_at(cua, 1, 3), "Cua");
  EXPECT_EQ(rtrim(mc.text_at(cua, 14, 35)), "UTILES Y PAPELERIA");
  // The execution row: its executed amount and its third party.
  EXPECT_EQ(mc.text_at(cua + 1, 1, 3), "Eje") << screen();
  EXPECT_EQ(mc.text_at(cua + 1, 50, 19), transform(Amount::parse("250"), st().DIGS));
  EXPECT_EQ(mc.text_at(cua + 1, 69, 10), " 800765432");
}


TEST_F(BudgetCatalogue, ConceptsAreCreatedLevelByLevelEachWithItsParent) {
  // 1, 11, 1105 and 110505 in this order; each name typed before the row
  // is written.
  run_catalogue("V96PRE1",
                "{F2}A1{Enter}ACTIVO{Enter}B11{Enter}DISPONIBLE{Enter}C1105{Enter}CAJA{Enter}"
                "D110505{Enter}CAJA GENERAL{Enter}S");
  const Snapshot b = budget();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b.at("1*").name, "ACTIVO");
  EXPECT_EQ(b.at("11*").name, "DISPONIBLE");
  EXPECT_EQ(b.at("1105*").name, "CAJA");
  EXPECT_EQ(b.at("110505*").name, "CAJA GENERAL");
}

TEST_F(BudgetCatalogue, CreationRefusesWhatCannotBeCreated) {
  concept_row("1", "ACTIVO");
  concept_row("11", "DISPONIBLE");
  struct Case {
    const char* keys;     // after F2
    const char* shown;    // on the screen when it waits
  };
  const Case cases[] = {
      {"C1205{Enter}", "nivel TRES (3) sin"},        // 12 missing
      {"B21{Enter}", "nivel dos (2)  sin"},          // 2 missing
      {"D110505{Enter}", "nivel cuatro 4 sin"},      // 1105 missing
      {"B11{Enter}", "Ya existe"},
      {"A1{Enter}", "Ya existe"},
      {"A{Enter}", "Verifique error de"},            // a blank level 1: asked again
      {"B1{Enter}", "Verifique error de"},           // short
      {"C 105{Enter}", "Verifique error de"},        // beginning with a blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    run_to_wait("V96PRE1", std::string("{F2}") + c.keys);
    EXPECT_GE(row_showing(c.shown), 0) << screen();
  }
  // A name left blank is asked again; nothing was written meanwhile.
  run_to_wait("V96PRE1", "{F2}B12{Enter}{Enter}");
  EXPECT_GE(row_showing("nombre de la cuenta"), 0) << screen();
  EXPECT_EQ(budget().size(), 2u);
  run_catalogue("V96PRE1", "{F2}B12{Enter}{Enter}{Enter}INVERSIONES{Enter}A{Enter}{Enter}2{Enter}PASIVO{Enter}S");
  EXPECT_EQ(row_of("2*").name, "PASIVO");
  EXPECT_EQ(row_of("12*").name, "INVERSIONES");
}

// The budget is open shared while a person types: another workstation
// posts, reads the budget and writes to it meanwhile.
TEST_F(BudgetCatalogue, AnotherWorkstationWorksWhileANameIsTyped) {
  concept_row("1", "ACTIVO");
  mc.keys("S{F2}B12{Enter}INVER");
  EXPECT_THROW(run_routine("V96PRE1"), KeyScriptEnded);
  EXPECT_EQ(post_from_another_process("03", "519530", "800765432", "10.00"), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 1;
    try {
      reset_db();
      auto t = shared("HY");
      if (t->seek_exact(concept_key("1")) && t->lock_file() && t->append_blank()) {
        t->put("HPCODIGO", concept_key("2"));
        t->put("HPNOMBRE", "PASIVO");
        t->commit();
        t->unlock();
        status = 0;
      }
    } catch (...) {
    }
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  reset_db();
  EXPECT_EQ(row_of("2*").name, "PASIVO");
  EXPECT_EQ(budget().count("12*"), 0u);  // nothing written before the name
}

TEST_F(BudgetCatalogue, AFamilyIsDeletedOnlyWhenNoneOfItsRowsHasAnAmount) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> amounts;  // code, field=value
    bool deleted;
  };
  const Case cases[] = {
      {"no amounts", {}, true},
      {"budget 100, executed -100", {{"519530*", "HPPRESUP=100"}, {"519530*", "HPEJECUT=-100"}}, false},
      {"a cent executed below", {{execution_key("519530", "800765432"), "HPEJECUT=0.01"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    family();
    for (const auto& [code, fv] : c.amounts) {
      const auto eq = fv.find('=');
      set_row("HY", padr(code, 20), {{fv.substr(0, eq), fv.substr(eq + 1)}});
    }
    // F5 on concept 51; acknowledged; F10 packs after "Si".
    run("{Down}{F5}{Enter}{F10}" + std::string(c.deleted ? "S" : ""));
    const Snapshot b = budget();
    EXPECT_EQ(b.size(), c.deleted ? 1u : 5u);
    EXPECT_EQ(records(), c.deleted ? 1u : 5u);
  }
}

TEST_F(BudgetCatalogue, F5MarksTheFamilyShownUntilLeaving) {
  family();
  run_to_wait("V96PRE1", "{Down}{F5}{Enter}");
  for (const char* code : {"51", "5195", "519530"}) {
    const int r = screen_row_of(code);
    ASSERT_GE(r, 0) << screen();
    EXPECT_EQ(mc.text_at(r, 69, 10), "  Borrar  ") << screen();
  }
  EXPECT_EQ(mc.text_at(screen_row_of("5"), 69, 10), "          ");
  EXPECT_EQ(budget().size(), 1u);  // marked in the table at once
}

TEST_F(BudgetCatalogue, F6RecallsTheWholeFamilyF5Marked) {
  family();
  // Recalled: nothing left marked, so leaving asks nothing.
  run("{Down}{F5}{Enter}{F6}{F10}");
  EXPECT_EQ(budget().size(), 5u);
  EXPECT_EQ(records(), 5u);
}

TEST_F(BudgetCatalogue, MarkedRowsWaitWhenAnotherWorkstationHasTheBudgetOpen) {
  family();
  {
    auto other = shared("HY");
    run("{Down}{F5}{Enter}{F10}S{Enter}");
  }
  EXPECT_EQ(budget().size(), 1u);  // marked ...
  EXPECT_EQ(records(), 5u);        // ... not packed
  // The next time the catalogue is left they are offered again: "No"
  // leaves them marked, "Si" packs them.
  run("{F10}N");
  EXPECT_EQ(records(), 5u);
  run("{F10}S");
  EXPECT_EQ(records(), 1u);
}

TEST_F(BudgetCatalogue, F7MarksOnlyExecutionRowsWithoutAmounts) {
  family();
  add_row("HY", {{"HPCODIGO", execution_key("519530", "899999094")}, {"HPEJECUT", "3.00"}});
  run("{F7}S{F10}S");
  const Snapshot b = budget();
  EXPECT_EQ(b.size(), 5u);
  EXPECT_EQ(b.count(rtrim(execution_key("519530", "800765432"))), 0u);
  EXPECT_EQ(b.count(rtrim(execution_key("519530", "899999094"))), 1u);
  EXPECT_EQ(records(), 5u);
}

// While the F7 box asks, the browse behind it shows the execution rows
// alone, from the first; once answered, every row again from the first.
TEST_F(BudgetCatalogue, F7ShowsOnlyExecutionRowsWhileItsBoxIsUp) {
  family();
  concept_row("52", "DE VENTAS");
  add_row("HY", {{"HPCODIGO", execution_key("519530", "899999094")}, {"HPEJECUT", "3.00"}});
  struct Case {
    const char* keys;
    std::vector<std::string> labels;  // columns 1-3 of the rows shown, from row 4
    std::vector<std::string> third;   // columns 69-78 of the same rows
  };
  const Case cases[] = {
      {"{F7}", {"Eje", "Eje"}, {" 800765432", " 899999094"}},
      {"{Down}{Down}{F7}N",
       {"Uno", "Dos", "Tre", "Cua", "Eje", "Eje", "Dos"},
       {"", "", "", "", " 800765432", " 899999094", ""}},
      {"{F7}S",
       {"Uno", "Dos", "Tre", "Cua", "Eje", "Eje", "Dos"},
       {"", "", "", "", "  Borrar  ", " 899999094", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    run_to_wait("V96PRE1", c.keys);
    std::vector<std::string> labels, third;
    for (int r = 4; r <= 23; ++r) {
      if (rtrim(mc.text_at(r, 1, 3)).empty()) continue;
      labels.push_back(mc.text_at(r, 1, 3));
      third.push_back(rtrim(mc.text_at(r, 69, 10)).empty() ? "" : mc.text_at(r, 69, 10));
    }
    EXPECT_EQ(labels, c.labels) << screen();
    EXPECT_EQ(third, c.third) << screen();
    if (std::string(c.keys) != "{F7}") {
      EXPECT_EQ(row_showing("Automático"), -1) << screen();
      EXPECT_EQ(mc.text_at(4, 0, 1), "►") << screen();  // the cursor on the first row
    }
  }
  EXPECT_EQ(budget().size(), 6u);
}

TEST_F(BudgetCatalogue, ConfigurationBindsAFourthLevelConceptsAccounts) {
  family();
  // F4 on 519530: the code and third party proposed, the name kept, the
  // first account typed, the rest kept.
  run_catalogue("V96PRE1", "{Down}{Down}{Down}{F4}{Enter}{Enter}{Enter}51953001{Enter}{Enter}{Enter}{Enter}"
                           "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
  auto t = shared("HY");
  ASSERT_TRUE(t->seek_exact(concept_key("519530")));
  EXPECT_EQ(rtrim(t->c("HPCODIG1")), "51953001");
  EXPECT_EQ(rtrim(t->c("HPNOMBRE")), "UTILES Y PAPELERIA");
  // A code that is not an account of 6 or 8 digits is refused whole.
  run_catalogue("V96PRE1", "{Down}{Down}{Down}{F4}{Enter}{Enter}{Enter}{Enter}5195{Enter}{Enter}{Enter}"
                           "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
  t = shared("HY");
  ASSERT_TRUE(t->seek_exact(concept_key("519530")));
  EXPECT_EQ(rtrim(t->c("HPCODIG2")), "");
  // A level-3 concept has no accounts: only its name.
  run_to_wait("V96PRE1", "{Down}{Down}{F4}{Enter}{Enter}VARIOS  {Enter}");
  EXPECT_EQ(row_showing("Codigo Contable"), -1) << screen();
  run_catalogue("V96PRE1", "{Down}{Down}{F4}{Enter}{Enter}VARIOS  {Enter}{Enter}");
  EXPECT_EQ(row_of("5195*").name, "VARIOS");
  // A code that does not exist changes nothing.
  run_catalogue("V96PRE1", "{F4}9{Enter}{Enter}{Enter}");
  EXPECT_EQ(budget().size(), 5u);
}

TEST_F(BudgetCatalogue, TheListingGoesToItsFileWithoutPrinterCodes) {
  family();
  concept_row("52", "DE VENTAS");
  set_row("HY", concept_key("519530"), {{"HPCODIG1", "519530"}, {"HPCODIG2", "51953001"}});
  st().IMPARC = 2;  // the last report went to the screen
  run("{F3}{Enter}B51{Enter}S{wait:200}{Esc}S{F10}");
  std::string bytes;
  const std::string path = output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\PRESCAT.TXT"));
  ASSERT_TRUE(output::read_file(path, bytes)) << path;
  for (char ch : {'\x0e', '\x0f', '\x12', '\x1b'}) EXPECT_EQ(bytes.find(ch), std::string::npos) << int(ch);
  const std::vector<std::string> lines = printed_lines(bytes);
  const std::string p = output::as_printed(bytes);
  ASSERT_GT(lines.size(), 9u) << p;
  EXPECT_NE(lines[2].find("CATALOGO DE PRESUPUESTO"), std::string::npos) << p;
  EXPECT_NE(lines[3].find("Nivel 251"), std::string::npos) << p;
  EXPECT_EQ(lines[5].substr(123), "PAGINA   1") << p;
  EXPECT_EQ(lines[6], "5     GASTOS") << p;
  EXPECT_EQ(lines[7].substr(0, 26), " 51          OPERACIONALES") << p;
  EXPECT_EQ(lines[8].substr(0, 21), " 51 95       DIVERSOS") << p;
  EXPECT_EQ(lines[9].substr(0, 31), " 51 95 30    UTILES Y PAPELERIA") << p;
  EXPECT_EQ(lines[9].substr(50, 17), "519530   51953001") << p;
  EXPECT_EQ(p.find("DE VENTAS"), std::string::npos) << p;
  EXPECT_EQ(p.find("PAPELERIA"), p.rfind("PAPELERIA")) << p;  // execution rows are not listed
}

// The destination in force is the printer, as the program starts: the
// listing is one printer job with its codes, and no file is shown.
TEST_F(BudgetCatalogue, TheListingGoesToThePrinterWithItsCodes) {
  family();
  const std::string root = tree.root();
  std::ofstream(root + "/printer.sh") << "#!/bin/sh\ncat \"$1\" > \"$(dirname \"$0\")/printed\"\n";
  ::chmod((root + "/printer.sh").c_str(), 0755);
  std::ofstream(root + "/printers.txt") << "LPT1. = " + root + "/printer.sh {archivo}\n";
  ::setenv("VEKTORA_IMPRESORAS", (root + "/printers.txt").c_str(), 1);
  st().LPT = "LPT1.";
  st().IMPARC = 1;
  run("{F3}{Enter}ES{wait:200}S{F10}");
  ::unsetenv("VEKTORA_IMPRESORAS");
  con().set_device(Device::Screen);
  con().close_printer();
  std::string bytes;
  ASSERT_TRUE(output::read_file(root + "/printed", bytes));
  EXPECT_NE(bytes.find("\x0f" "VEK"), std::string::npos);          // condensed, then the mark
  EXPECT_NE(bytes.find("\x0e\x1b" "G5"), std::string::npos);       // a class title: expanded, double strike
  EXPECT_NE(bytes.find("GASTOS"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\PRESCAT.TXT"))));
}

TEST_F(BudgetCatalogue, AMissingBudgetIsNamed) {
  std::filesystem::remove(output::find_nocase(resolve(base("HY") + ".DBF")));
  run_to_wait("V96PRE1", "");
  EXPECT_GE(row_showing("HY0126.DBF"), 0) << screen();
}


// A refused deletion says so in the deletion box, on a concept row and on an
// execution row alike: the message at row 13, column 17, "VEK TORA" under
// it and the box's title "Borrar" on its bottom line.
TEST_F(BudgetCatalogue, ARefusedDeletionIsToldInTheDeletionBox) {
  struct Case {
    const char* what;
    const char* code;  // the row F5 is pressed on
  };
  const Case cases[] = {
      {"concept", "519530*"},
      {"execution row", "519530*-   800765432"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    family();
    set_row("HY", padr(execution_key("519530", "800765432"), 20), {{"HPEJECUT", "250.00"}});
    run_to_wait("V96PRE1", "S" + down_to(c.code) + "{F5}");
    EXPECT_EQ(mc.text_at(13, 17, 37), "No se puede borrar, tiene movimiento.") << screen();
    EXPECT_EQ(mc.text_at(15, 55, 8), "VEK TORA") << screen();
    EXPECT_NE(mc.text_at(16, 14, 53).find("Borrar"), std::string::npos) << screen();
    reset_db();
  }
}


// The creation and listing boxes are filled with the shade, frame and
// inside, what they print standing on it; the creation box stays filled
// after a level was created.
TEST_F(BudgetCatalogue, TheCreationAndListingBoxesAreFilledWithTheShade) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::pair<int, int>> shaded;  // (row, column) cells
  };
  const Case cases[] = {
      {"creation", "{F2}", {{4, 9}, {21, 71}, {15, 40}, {19, 60}}},
      {"creation after a level", "{F2}A7{Enter}NUEVO{Enter}", {{4, 9}, {12, 40}, {15, 40}}},
      {"listing", "{F3}{Enter}", {{8, 22}, {17, 56}, {16, 40}}},
      // The total asks "Continuar" in the box as it stands: no code is
      // asked, so nothing of the box is cleared for one.
      {"listing, total", "{F3}{Enter}E", {{11, 36}, {12, 40}, {13, 45}, {15, 55}, {16, 30}}},
      {"listing, total declined", "{F3}{Enter}EN", {{16, 40}, {16, 50}, {16, 53}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    family();
    run_to_wait("V96PRE1", c.keys);
    for (const auto& [r, col] : c.shaded) EXPECT_EQ(mc.text_at(r, col, 1), "▒") << r << "," << col << "\n" << screen();
    reset_db();
  }
}

}  // namespace
}  // namespace vek::testing
