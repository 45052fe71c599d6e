// The creation dialogs on the in-memory screen over small real tables: an
// account at each level of the chart with the template's rules, third
// parties and cost centres, each with its refusals.
#include "shell/crear.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shell/nit.h"
#include "tables_fixture.h"

namespace vek::test {
namespace {

// Runs the three dialogs over one small set of tables: the template HPUC, the third parties HTER,
// the cost centres HCTO and the accounts master HMAE. Many expectations depend on which codes are
// present or absent in lay_out, so a row added there can turn a creation into "Ya existe" or a
// refusal into a creation.
class CrearTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    lay_out();
  }

  // A fresh program over the chart below, with the accounts master, the
  // third parties and the cost centres as they stand before each case.
  void lay_out() {
    // Called again between cases, this must bring back the starting rows: two creation cases both
    // add 110520*, and the second would be refused if the first one's row were still there.
    reset_db();
    reset_state();
    st().CASEO = "W/N";
    open_table("HPUC", "HMPUC01.VEK", catalog::chart_template_fields(), {{"HMCODIGO", "HMPUC01.NTX"}});
    // HMCONTRO "S" is what the case names call free: codes the template lacks may be added below
    // such a row. The nearest template row decides. 1299 passes because group 12 is free and 1199
    // fails because 11 is not; 130599 fails because 1305 itself is listed without the "S",
    // although 13 has it; 140599 passes because 1405 is not listed and group 14 decides.
    const Row chart[] = {
        {{"HMCODIGO", "1*"}, {"HMCUENTA", "ACTIVO"}},
        {{"HMCODIGO", "11*"}, {"HMCUENTA", "DISPONIBLE"}},
        {{"HMCODIGO", "1105*"}, {"HMCUENTA", "CAJA"}, {"HMAJUSTE", "N"}},
        {{"HMCODIGO", "110505*"}, {"HMCUENTA", "CAJA GENERAL"}},
        {{"HMCODIGO", "110520*"}, {"HMCUENTA", "CAJA DOLARES"}},
        {{"HMCODIGO", "1110*"}, {"HMCUENTA", "BANCOS"}, {"HMAJUSTE", "N"}},
        {{"HMCODIGO", "111005*"}, {"HMCUENTA", "BANCO NACIONAL"}},
        {{"HMCODIGO", "12*"}, {"HMCUENTA", "INVERSIONES"}, {"HMCONTRO", "S"}},
        {{"HMCODIGO", "13*"}, {"HMCUENTA", "DEUDORES"}, {"HMCONTRO", "S"}},
        {{"HMCODIGO", "1305*"}, {"HMCUENTA", "CLIENTES"}},
        {{"HMCODIGO", "14*"}, {"HMCUENTA", "INVENTARIOS"}, {"HMCONTRO", "S"}},
        {{"HMCODIGO", "15*"}, {"HMCUENTA", "PROPIEDADES"}},
        {{"HMCODIGO", "1520*"}, {"HMCUENTA", "MAQUINARIA"}, {"HMAJUSTE", "S"}, {"HMAJUST1", "159905       12"}},
        {{"HMCODIGO", "16*"}, {"HMCUENTA", "INTANGIBLES"}},
        {{"HMCODIGO", "2*"}, {"HMCUENTA", "PASIVO"}},
        {{"HMCODIGO", "21*"}, {"HMCUENTA", "OBLIGACIONES"}},
        {{"HMCODIGO", "2105*"}, {"HMCUENTA", "BANCOS NACIONALES"}},
    };
    for (const Row& r : chart) add("HPUC", r);

    open_table("HTER", "HT0126.DBF", catalog::third_party_fields(),
               {{"HTCODIGO", "H10126.NTX"}, {"HTNOMBRE", "H20126.NTX"}});
    // Third party codes are right-justified in ten characters, so number 12 is stored after eight
    // blanks. The expected codes in the tests below are written the same way.
    add("HTER", {{"HTCODIGO", "        12"}, {"HTNOMBRE", "DOCE LTDA"}, {"HTCLASES", "C"}});
    add("HTER", {{"HTCODIGO", " 800123456"}, {"HTNOMBRE", "PROVEEDOR SA"}, {"HTCLASES", "I"}});

    open_table("HCTO", "HS0126.DBF", catalog::cost_centre_fields(), {{"HSCODIGO", "HS0126.NTX"}});
    add("HCTO", {{"HSCODIGO", "1*"}, {"HSCUENTA", "ADMINISTRACION"}});
    add("HCTO", {{"HSCODIGO", "15* "}, {"HSCUENTA", "GERENCIA"}});
    add("HCTO", {{"HSCODIGO", "075*"}, {"HSCUENTA", "GASTOS DE UN CENTRO SIN NIVEL 1"}});

    // The master last: the dialogs start with it selected.
    open_table("HMAE", "HM0126.DBF", catalog::accounts_master_fields(), {{"HMCODIGO", "HM0126.NTX"}});
    // The gaps matter as much as the rows. Class 2, group 16 and accounts 1110 and 1520 are in the
    // template but not here, so they can be created or found missing as a parent. 110510 carries
    // HMN "N" to refuse auxiliaries, 131005 stands without its account 1310, and 152099 and 159905
    // serve as counter-accounts for 1520.
    const Row master[] = {
        {{"HMCODIGO", "1*"}, {"HMCUENTA", "ACTIVO"}},
        {{"HMCODIGO", "11*"}, {"HMCUENTA", "DISPONIBLE"}},
        {{"HMCODIGO", "1105*"}, {"HMCUENTA", "CAJA"}},
        {{"HMCODIGO", "110505*"}, {"HMCUENTA", "CAJA GENERAL"}},
        {{"HMCODIGO", "110505*-   800123456"}, {"HMCUENTA", "PROVEEDOR SA"}},
        {{"HMCODIGO", "110510*"}, {"HMCUENTA", "CAJA MENOR"}, {"HMN", "N"}},
        {{"HMCODIGO", "12*"}, {"HMCUENTA", "INVERSIONES"}},
        {{"HMCODIGO", "13*"}, {"HMCUENTA", "DEUDORES"}},
        {{"HMCODIGO", "1305*"}, {"HMCUENTA", "CLIENTES"}},
        {{"HMCODIGO", "131005*"}, {"HMCUENTA", "UNA SUBCUENTA SIN SU CUENTA"}},
        {{"HMCODIGO", "14*"}, {"HMCUENTA", "INVENTARIOS"}},
        {{"HMCODIGO", "1405*"}, {"HMCUENTA", "MERCANCIAS"}},
        {{"HMCODIGO", "15*"}, {"HMCUENTA", "PROPIEDADES"}},
        {{"HMCODIGO", "152099*"}, {"HMCUENTA", "AJUSTES MAQUINARIA"}},
        {{"HMCODIGO", "159905*"}, {"HMCUENTA", "DEPRECIACION AJUSTADA"}},
    };
    for (const Row& r : master) add("HMAE", r);
    // The dialogs go back to record CURS3 on leaving, so the table position and CURS3 start out in
    // agreement.
    t("HMAE").go_to(3);
    st().CURS3 = 3;
  }

  long master_rows() { return t("HMAE").count(); }
};

// ---- accounts -------------------------------------------------------------------

// A creation that succeeds: the keys (ending with "S" to leave the level
// menu) and the row expected.
struct Created {
  const char* name;
  const char* keys;
  // The code as stored, with the closing star that the operator does not type: the keys "A2"
  // choose level A and enter 2, and the row becomes "2*".
  const char* code;
  Row row;
};

TEST_F(CrearTest, AccountsAreCreatedAtEachLevelWithTheTemplatesName) {
  // After the level letter and the code, an empty Enter accepts the template's name; where the
  // template has none, a name is typed. The letters that follow answer the questions of that
  // level. In "D110520{Enter}{Enter}NSS" N goes to HMN, S to HMD and the last S leaves. With HMN
  // answered S the HMD question is skipped, so "SS" is one answer and the exit, and HMD stays
  // blank.
  const Created cases[] = {
      {"class from the template", "A2{Enter}{Enter}S", "2*", {{"HMCUENTA", "PASIVO"}}},
      {"class 0, not in the list, is accepted with a typed name", "A0{Enter}CERO{Enter}S", "0*",
       {{"HMCUENTA", "CERO"}}},
      {"group", "B16{Enter}{Enter}S", "16*", {{"HMCUENTA", "INTANGIBLES"}}},
      {"account from the template takes its adjustment flag", "C1110{Enter}{Enter}NS", "1110*",
       {{"HMCUENTA", "BANCOS"}, {"HMC", "N"}, {"HMI", "N"}, {"HMAJUST2", ""}}},
      {"account the template lacks under a free group: blank name, no adjustment",
       "C1299{Enter}OTRAS INVERSIONES{Enter}SS", "1299*",
       {{"HMCUENTA", "OTRAS INVERSIONES"}, {"HMC", "S"}, {"HMI", ""}, {"HMAJUST1", ""}, {"HMAJUST2", ""}}},
      {"sub-account without auxiliaries asks the third party detail", "D110520{Enter}{Enter}NSS",
       "110520*", {{"HMCUENTA", "CAJA DOLARES"}, {"HMN", "N"}, {"HMD", "S"}}},
      {"sub-account with auxiliaries does not", "D110520{Enter}{Enter}SS", "110520*",
       {{"HMCUENTA", "CAJA DOLARES"}, {"HMN", "S"}, {"HMD", ""}}},
      {"sub-account the template lacks, its account absent there, under a free group",
       "D140599{Enter}OTRAS MERCANCIAS{Enter}NNS", "140599*",
       {{"HMCUENTA", "OTRAS MERCANCIAS"}, {"HMN", "N"}, {"HMD", "N"}}},
      {"auxiliary under a sub-account whose HMN is blank", "E11050501{Enter}CAJA SEDE{Enter}SS",
       "11050501*", {{"HMCUENTA", "CAJA SEDE"}, {"HMD", "S"}}},
  };
  for (const Created& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out();
    const long before = master_rows();
    run(CREAR, c.keys);
    // One more row in total, the expected contents and a single row with the code together show
    // that a row was added, not written over an existing one.
    EXPECT_EQ(master_rows(), before + 1) << screen();
    EXPECT_TRUE(row_is("HMAE", c.code, c.row));
    EXPECT_EQ(rows_with("HMAE", "HMCODIGO", c.code), 1);
  }
}

TEST_F(CrearTest, LeavingPutsTheScreenBackAndAsksTheCallerToRedraw) {
  fill_screen();
  const std::string before = screen();
  // Row 12 differs from the expected 4, so the check below proves that the dialog itself moves the
  // browse to its top row.
  st().CURS1 = 12;
  run(CREAR, "B16{Enter}{Enter}S");
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(db().current_alias(), "HMAE");
  EXPECT_EQ(t("HMAE").recno(), 3u);  // CURS3
  EXPECT_EQ(st().CURS1, 4);
  EXPECT_EQ(st().WOPA1, 1);
}

TEST_F(CrearTest, TheDialogShowsItsLevelsAndTheCodeFieldOfTheLevel) {
  // run_to_wait leaves the dialog waiting for a key, so its screen can be examined before leaving
  // puts the old one back.
  run_to_wait(CREAR, "C");
  EXPECT_EQ(at(6, 11, 14), L("▓▓▓▓NIVEL▓▓▓▓▓")) << screen();
  EXPECT_EQ(at(4, 9, 1), L("▒"));
  EXPECT_EQ(at(21, 37, 5), "Crear");
  EXPECT_EQ(at(7, 12, 12), "A. Clase    ");
  EXPECT_EQ(at(12, 12, 12), "S. Salir    ");
  EXPECT_EQ(at(9, 26, 7), L("Código "));
  EXPECT_TRUE(coloured(9, 26, st().COLOV));
  // The code field stands on the row of its level's menu entry: A is on row 7, so C is on row 9.
  // The column is the same for the levels, 34, just after the label.
  EXPECT_EQ(mc.row(), 9);
  EXPECT_EQ(mc.col(), 34);
}

// A refusal: the keys up to the notice's acknowledge, and the notice.
struct Refused {
  const char* name;
  const char* keys;
  // Where the first line of the notice stands; the following lines go one row lower each. The
  // position helps to tell apart notices that share the same title.
  int row, col;
  // May hold just the first lines of a notice, as many as the case needs to identify it.
  std::vector<const char*> lines;
};

TEST_F(CrearTest, CodesTheChartDoesNotAllowAreRefusedWithANotice) {
  // Parents are looked up in the master, not in the template: B21 is refused because the master
  // has no class 2, though the template lists both 2 and 21. Likewise 111005 is in the template
  // but its account 1110 has not been created. In the last case {Right} steps over the second
  // position and leaves a blank there, which gives "1 05".
  const Refused cases[] = {
      {"group not in the template", "B19{Enter}", 14, 47,
       {"      ¡ A V I S O !     ", "El código digitado no se", "encuentra  disponible en",
        "el PLAN UNICO DE CUENTAS"}},
      {"account not in the template under a group that is not free", "C1199{Enter}", 14, 47,
       {"      ¡ A V I S O !     ", "El código digitado no se"}},
      {"sub-account whose template account row is not free, though its group is", "D130599{Enter}", 14,
       47, {"      ¡ A V I S O !     "}},
      {"sub-account under an account that is not free", "D110599{Enter}", 14, 47,
       {"      ¡ A V I S O !     "}},
      {"group without its class", "B21{Enter}", 12, 53,
       {"  ¡ A V I S O !   ", "No puede  crear el", "nivel   GRUPO  sin", "antes haber creado",
        "el nivel CLASE.   ", "Verifique  posible", "error digitación. ", "               VEK"}},
      {"account without its group", "C2105{Enter}", 12, 53,
       {"  ¡ A V I S O !   ", "No puede  crear el", "nivel  CUENTA  sin", "antes haber creado",
        "el nivel GRUPO.   "}},
      {"sub-account without its account", "D111005{Enter}", 12, 53,
       {"  ¡ A V I S O !   ", "No puede  crear el", "nivel  SUBCTA  sin", "antes haber creado",
        "el nivel CUENTA.  ", "Verifique  posible", "error digitación. ", "               VEK"}},
      // A sub-account of 1310 stands in the master; a search by the start
      // of the code would take it for the account.
      {"sub-account whose account is missing though codes below it exist", "D131010{Enter}", 12, 53,
       {"  ¡ A V I S O !   ", "No puede  crear el", "nivel  SUBCTA  sin"}},
      {"auxiliary without its sub-account", "E11059901{Enter}", 14, 53,
       {"  ¡ A V I S O !   ", "No puede  crear el", "nivel AUXILIAR sin", "antes haber creado",
        "el nivel SUBCTA.  ", "               VEK"}},
      {"auxiliary under a sub-account answered No", "E11051001{Enter}", 13, 53,
       {"  ¡ A V I S O !   ", "No puede  crear el", "nivel AUXILIAR sin", "antes haber afirma",
        "do (SI)  al  nivel", "SUBCUENTA.        ", "               VEK"}},
      {"a short code gets the input-error warning", "C11{Enter}", 16, 53,
       {"  ¡ A V I S O !   ", "Verifique error de", "digitación.       "}},
      // A blank inside the code passed the length test and made a level row
      // that no code rule reads ("1 05*"); only digits make a code.
      {"a blank inside the code gets the input-error warning", "C1{Right}05{Enter}", 16, 53,
       {"  ¡ A V I S O !   ", "Verifique error de"}},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out();
    const long before = master_rows();
    run_to_wait(CREAR, c.keys);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // The text is converted to the screen's one-byte characters before its size is taken;
      // measured before that, an accented letter would count as more than one cell.
      const std::string want = L(c.lines[i]);
      EXPECT_EQ(at(c.row + int(i), c.col, int(want.size())), want) << screen();
    }
    EXPECT_TRUE(coloured(c.row, c.col, st().COLOA));
    EXPECT_EQ(at(3, 67, 11), "Pulse Enter");
    EXPECT_EQ(master_rows(), before);
  }
}

TEST_F(CrearTest, AfterANoticeTheLevelMenuComesBackOnAClearedArea) {
  // The first Enter ends the code and the second acknowledges the notice. The same dialog must
  // then accept a valid group, so a refusal does not end it.
  run(CREAR, "B19{Enter}{Enter}B16{Enter}{Enter}S");
  EXPECT_TRUE(row_is("HMAE", "16*", {{"HMCUENTA", "INTANGIBLES"}}));
  EXPECT_EQ(rows_with("HMAE", "HMCODIGO", "19*"), 0);
  run_to_wait(CREAR, "B19{Enter}{Enter}");
  // Twenty-four columns is the full width of the notice. The check on row 8 below covers the label
  // of the group's code field, which must be gone too.
  EXPECT_EQ(at(14, 47, 24), std::string(24, ' ')) << screen();
  EXPECT_TRUE(coloured(14, 47, st().COLOD));
  EXPECT_EQ(at(8, 26, 7), std::string(7, ' '));
}

TEST_F(CrearTest, ACodeAlreadyInTheMasterShowsItsNameAndYaExiste) {
  const long before = master_rows();
  // The name and the message are placed from the row of the code field: for D, on row 10, the
  // label is on row 12, the name on 13 and "Ya existe" on 15. For an account, on row 9, the
  // message comes out on row 14.
  run_to_wait(CREAR, "D110505{Enter}");
  EXPECT_EQ(at(12, 26, 7), "Nombre ") << screen();
  EXPECT_EQ(at(13, 26, 12), "CAJA GENERAL");
  EXPECT_TRUE(coloured(13, 26, st().COLOA));
  EXPECT_EQ(at(15, 47, 9), "Ya existe");
  EXPECT_TRUE(coloured(15, 47, st().COLOP));
  EXPECT_EQ(master_rows(), before);
}

TEST_F(CrearTest, ABlankClassShowsTheAllowedClassesAndIsAskedAgain) {
  run_to_wait(CREAR, "A{Enter}");
  const char* list[] = {" CUENTAS PERMITIDAS ", "1 = Activo", "2 = Pasivo", "3 = Patrimonio",
                        "4 = Ingresos", "5 = Gastos", "6 = Costos de ventas", "7 = Ctos prod./oper.",
                        "8 = Ctas orden deud.", "9 = Ctas orden acre."};
  // The list takes rows 10 to 19. It is plain ASCII, so strlen gives its width on screen without
  // converting it.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(at(10 + i, 51, int(strlen(list[i]))), list[i]) << screen();
  EXPECT_EQ(mc.row(), 7);  // back in the code field
  EXPECT_EQ(mc.col(), 34);

  lay_out();
  // The 9 is typed straight after the blank entry: the list of classes waits for no
  // acknowledgement. Class 9 is not in the template either, so its name has to be typed.
  run(CREAR, "A{Enter}9{Enter}ORDEN{Enter}S");
  EXPECT_TRUE(row_is("HMAE", "9*", {{"HMCUENTA", "ORDEN"}}));
}

TEST_F(CrearTest, ABlankNameShowsTheNoticeAndIsAskedAgain) {
  // The template has no auxiliary 11050501 and so offers no name; the second Enter therefore
  // leaves the name blank.
  run_to_wait(CREAR, "E11050501{Enter}{Enter}");
  const char* notice[] = {"   ¡ A V I S O !   ", "Imposible  dejar el", "nombre de la cuenta",
                          "en blanco.         ", "           VEK     "};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at(6 + i, 52, 19), L(notice[i])) << screen();
  EXPECT_EQ(mc.row(), 14);  // the name field again
  EXPECT_EQ(mc.col(), 26);

  lay_out();
  // The cursor is already back in the name field when the notice shows, so the third Enter is one
  // more blank name and not an acknowledgement. The name typed after it must still be taken, then
  // N goes to HMD and S leaves.
  run(CREAR, "E11050501{Enter}{Enter}{Enter}CAJA SEDE{Enter}NS");
  EXPECT_TRUE(row_is("HMAE", "11050501*", {{"HMCUENTA", "CAJA SEDE"}, {"HMD", "N"}}));
}

TEST_F(CrearTest, ASubAccountAnsweredNoRefusesItsAuxiliaries) {
  // The two N's answer HMN and HMD, and E then picks the auxiliary level in the same dialog. The
  // text checked is the fifth line of the notice that starts on row 13, hence row 17. A blank HMN,
  // as on 110505, does not refuse auxiliaries; a stored "N" does.
  run_to_wait(CREAR, "D110520{Enter}{Enter}NNE11052001{Enter}");
  EXPECT_EQ(at(17, 53, 18), "do (SI)  al  nivel") << screen();
  EXPECT_TRUE(row_is("HMAE", "110520*", {{"HMN", "N"}, {"HMD", "N"}}));
  EXPECT_EQ(rows_with("HMAE", "HMCODIGO", "11052001*"), 0);
  // Answered Si, the auxiliary goes in.
  lay_out();
  run(CREAR, "D110520{Enter}{Enter}SE11052001{Enter}EFECTIVO{Enter}NS");
  EXPECT_TRUE(row_is("HMAE", "11052001*", {{"HMCUENTA", "EFECTIVO"}, {"HMD", "N"}}));
}

TEST_F(CrearTest, TheEntryBuffersKeepTheLastCodeOfEachLevel) {
  run(CREAR, "B16{Enter}{Enter}C1299{Enter}X{Enter}NS");
  // HMNI is indexed by level, 2 for the group and 3 for the account, and holds the digits without
  // the star. It outlives the dialog, so the next one opens with the previous code in the field.
  EXPECT_EQ(st().HMNI[2], "16");
  EXPECT_EQ(st().HMNI[3], "1299");
  // Enter on the kept code asks for it again: it exists now.
  run_to_wait(CREAR, "C{Enter}");
  EXPECT_EQ(at(14, 47, 9), "Ya existe") << screen();
}

// ---- inflation settings of a new account ----------------------------------------------

struct Inflation {
  const char* name;
  const char* keys;  // after the account's name and the cost-centre answer
  Row row;
  // A failed check comes after the account has been created, so a case with a message still
  // expects a row, holding what was accepted up to that point.
  const char* message;  // the failed check's message, or nullptr
};

// The template's HMAJUST1 becomes the new account's HMAJUST2, the destination, while HMAJUST1 of
// the new row is the origin the operator confirms. Both fields hold a sub-account in the first six
// characters and a third party at the end.
TEST_F(CrearTest, AnAccountThatTakesAdjustmentAsksItsCounterAccounts) {
  // In the first case Enter accepts the proposed 152099, 12 is the origin third party, and two
  // more Enters accept 159905 and 12 from the template. HMAJUST2 is filled before the questions,
  // so it is there even when the first answer fails. In the last case the new sub-account has
  // already replaced the first six characters when the third party 7 is refused, which leaves
  // "152099" beside the old 12.
  const Inflation cases[] = {
      {"all accepted", "{Enter}12{Enter}{Enter}{Enter}S",
       {{"HMI", "S"}, {"HMAJUST1", "152099       12"}, {"HMAJUST2", "159905       12"}}, nullptr},
      {"origin sub-account missing: nothing more is stored", "159999{Enter}",
       {{"HMI", "S"}, {"HMAJUST1", ""}, {"HMAJUST2", "159905       12"}}, "No existe la Subcuenta origen"},
      {"origin third party missing keeps the origin sub-account", "{Enter}99{Enter}",
       {{"HMI", "S"}, {"HMAJUST1", "152099"}, {"HMAJUST2", "159905       12"}}, "No existe el Tercero origen  "},
      {"destination sub-account missing keeps the origin", "{Enter}12{Enter}17{Enter}",
       {{"HMI", "S"}, {"HMAJUST1", "152099       12"}, {"HMAJUST2", "159905       12"}},
       "No existe la Subcuenta destino"},
      {"destination third party missing", "{Enter}12{Enter}152099{Enter}7{Enter}",
       {{"HMI", "S"}, {"HMAJUST1", "152099       12"}, {"HMAJUST2", "152099       12"}},
       "No existe el Tercero destino "},
  };
  for (const Inflation& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out();
    // The common start creates 1520 with the template's name and answers S to the cost-centre
    // question; HMCUENTA and HMC are added to the expected row for that reason.
    const std::string keys = std::string("C1520{Enter}{Enter}S") + c.keys;
    if (c.message) {
      run_to_wait(CREAR, keys);
      EXPECT_EQ(at(20, 40, int(strlen(c.message))), c.message) << screen();
      EXPECT_TRUE(coloured(20, 40, st().COLOI));
      // The run that stopped at the message has already created 1520, so the tables are laid out
      // again. The second run acknowledges the message and leaves normally before the row is
      // compared.
      lay_out();
      run(CREAR, keys + "{Enter}S");
    } else {
      run(CREAR, keys);
    }
    Row want = c.row;
    want["HMCUENTA"] = "MAQUINARIA";
    want["HMC"] = "S";
    EXPECT_TRUE(row_is("HMAE", "1520*", want));
  }
}

TEST_F(CrearTest, TheCounterAccountQuestionsStandOnTheirRows) {
  run_to_wait(CREAR, "C1520{Enter}{Enter}S");
  EXPECT_EQ(at(15, 29, 21), "AJUSTES POR INFLACION") << screen();
  EXPECT_EQ(at(17, 12, 18), "Subcuenta origen :");
  EXPECT_EQ(at(17, 31, 6), "152099");  // proposed: the account and "99"
  EXPECT_EQ(mc.row(), 17);
  EXPECT_EQ(mc.col(), 31);
  lay_out();
  run_to_wait(CREAR, "C1520{Enter}{Enter}S{Enter}12{Enter}");
  EXPECT_EQ(at(17, 42, 18), "Tercero origen   :") << screen();
  EXPECT_EQ(at(19, 12, 18), "Subcuenta destino:");
  EXPECT_EQ(at(19, 31, 8), "159905  ");  // proposed from the template's counter-account
}

// ---- third parties ---------------------------------------------------------------------

struct ThirdParty {
  const char* name;
  // A string rather than a literal because NIT keys include a check digit worked out at run time.
  // The cost-centre cases use this struct as well.
  std::string keys;
  const char* code;  // nullptr: nothing created
  Row row;
};

// A NIT typed as the dialog takes it: the number, then its check digit.
std::string nit_keys(const std::string& nit) {
  // I, N and C choose NIT, identity card and internal code, and the same letter is stored in
  // HTCLASES. Just the NIT is followed by a check digit.
  return "I" + nit + "{Enter}" + std::string(1, nit_check_digit(nit)) + "{Enter}";
}

TEST_F(CrearTest, ThirdPartiesByNitCedulaOrInternalCode) {
  // The five answers go, in order, to HTNOMBRE, HTDIRECC, HTTELEFO, HTCIUDAD and HTGRUPOS.
  const char* fields = "ACME SA{Enter}CALLE 1{Enter}5550000{Enter}BOGOTA{Enter}01{Enter}";
  const std::string nit = nit_keys("800999888") + fields + "S";
  const std::string nit3 = nit_keys("123") + fields + "S";
  // A digit that is not the NIT's check digit (its own plus one).
  const std::string wrong_digit = "I800999888{Enter}" + std::string(1, char('0' + (nit_check_digit("800999888") - '0' + 1) % 10)) + "{Enter}{Enter}S";
  const std::string cedula = std::string("N79123456{Enter}") + fields + "S";
  // A three-digit card number raises a question first, so an S to confirm comes before the fields.
  // A NIT of three digits goes straight on to its check digit.
  const std::string cedula3_yes = std::string("N123{Enter}S") + fields + "S";
  // An internal code asks one thing more after the group: the identification it stands for, kept
  // in HTIDENTI.
  const std::string internal = std::string("C25{Enter}") + fields + "79123456{Enter}S";
  // Where a number is refused outright, as with "I12{Enter}S", the S already falls on the menu and
  // leaves. The wrong check digit needs another Enter before that. In "N123{Enter}NS" the N
  // declines the question and the S leaves.
  const ThirdParty cases[] = {
      {"NIT", nit, " 800999888",
       {{"HTCLASES", "I"}, {"HTNOMBRE", "ACME SA"}, {"HTDIRECC", "CALLE 1"}, {"HTTELEFO", "5550000"},
        {"HTCIUDAD", "BOGOTA"}, {"HTGRUPOS", "01"}, {"HTIDENTI", ""}}},
      {"NIT of three digits, no warning", nit3, "       123", {{"HTCLASES", "I"}}},
      {"NIT of two digits creates nothing", "I12{Enter}S", nullptr, {}},
      {"NIT with a wrong check digit creates nothing", wrong_digit, nullptr, {}},
      {"identity card", cedula, "  79123456", {{"HTCLASES", "N"}, {"HTNOMBRE", "ACME SA"}}},
      {"identity card of three digits confirmed", cedula3_yes, "       123", {{"HTCLASES", "N"}}},
      {"identity card of three digits declined", "N123{Enter}NS", nullptr, {}},
      {"identity card of one digit creates nothing", "N5{Enter}S", nullptr, {}},
      {"internal code keeps the NIT it stands for", internal, "        25",
       {{"HTCLASES", "C"}, {"HTNOMBRE", "ACME SA"}, {"HTIDENTI", "79123456"}}},
      {"internal code 0 creates nothing", "C{Enter}S", nullptr, {}},
      // The number fields take a sign; a negative number is no identification.
      {"a negative NIT creates nothing", "I-800123{Enter}S", nullptr, {}},
      {"a negative internal code creates nothing", "C-25{Enter}S", nullptr, {}},
  };
  for (const ThirdParty& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out();
    // lay_out ends with the accounts master selected, while this dialog works on the third
    // parties, so they have to be selected again for each case.
    db().select("HTER");
    const long before = t("HTER").count();
    run(CREAR1, c.keys.c_str());
    if (c.code) {
      EXPECT_EQ(t("HTER").count(), before + 1) << screen();
      EXPECT_TRUE(row_is("HTER", c.code, c.row));
    } else {
      EXPECT_EQ(t("HTER").count(), before) << screen();
    }
  }
}

TEST_F(CrearTest, ThirdPartyNoticesExistingCodesAndBlankNames) {
  db().select("HTER");
  // The work area is cleared inside the frame: clearing to column 75 (as
  // the accounts dialog does) would cut the frame at column 71 and leave
  // cleared cells outside the area put back on leaving.
  run_to_wait(CREAR1, "I12{Enter}");
  EXPECT_EQ(at(12, 10, 10), std::string(10, ' ')) << screen();
  for (int r = 11; r <= 20; ++r) EXPECT_EQ(at(r, 71, 1), L("▒")) << screen();

  run_to_wait(CREAR1, "N123{Enter}");
  const char* warn[] = {"    ¡ A V I S O !  ", "Posible error de en", "la digitación de la", "Cédula.            "};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(at(11 + i, 51, 19), L(warn[i])) << screen();
  EXPECT_EQ(at(16, 51, 20), "Desea continuar  con");
  EXPECT_EQ(at(17, 51, 12), L("la creación:"));
  EXPECT_EQ(at(17, 64, 5), "No Si");

  // The check digit has to be right even for a third party that exists; the stored name and "Ya
  // existe" come after it.
  run_to_wait(CREAR1, nit_keys("800123456").c_str());
  EXPECT_EQ(at(14, 10, 7), "Nombre ") << screen();
  EXPECT_EQ(at(14, 18, 12), "PROVEEDOR SA");
  EXPECT_EQ(at(14, 56, 9), "Ya existe");
  EXPECT_TRUE(coloured(14, 56, st().COLOP));

  // Five Enters are enough for the name and the four answers after it, with nothing typed. The
  // dialog must end up back in the name field with the notice showing.
  run_to_wait(CREAR1, (nit_keys("900") + "{Enter}{Enter}{Enter}{Enter}{Enter}").c_str());
  const char* blank[] = {"   ¡ A V I S O !   ", "Imposible  dejar el", "nombre  del Tercero",
                         "en blanco.         ", "           VEK     "};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at(6 + i, 52, 19), L(blank[i])) << screen();
  EXPECT_EQ(mc.row(), 14);
  EXPECT_EQ(mc.col(), 20);
}

TEST_F(CrearTest, LeavingTheThirdPartyDialogAsksForARedraw) {
  db().select("HTER");
  // Record 2 and CURS3 agree, as they would when the browse calls the dialog. The new row is
  // appended during the run, so the table has to be moved back from it.
  t("HTER").go_to(2);
  st().CURS3 = 2;
  fill_screen();
  const std::string before = screen();
  run(CREAR1, (nit_keys("900") + "NUEVO{Enter}{Enter}{Enter}{Enter}{Enter}S").c_str());
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(db().current_alias(), "HTER");
  EXPECT_EQ(t("HTER").recno(), 2u);
  EXPECT_EQ(st().CURS1, 4);
  // This dialog and the cost-centre one ask for the redraw through WOPA9, where the accounts
  // dialog uses WOPA1.
  EXPECT_EQ(st().WOPA9, 1);
  EXPECT_EQ(st().SEGUIR, "N");
  EXPECT_TRUE(row_is("HTER", "       900", {{"HTNOMBRE", "NUEVO"}}));
}

// ---- cost centres ----------------------------------------------------------------------

TEST_F(CrearTest, CostCentresAtLevelOneAndTwo) {
  // Cost centres have no template, so each name is typed. Level 2 codes are stored as two digits,
  // the star and a blank, four characters in all. Blank codes, incomplete codes and blank names
  // are asked again with no acknowledgement between, so the next keys go directly into the field:
  // in "B1{Enter}17{Enter}" the 17 replaces the unfinished 1.
  const ThirdParty cases[] = {
      {"level 1", "A0{Enter}CENTRO CERO{Enter}S", "0*", {{"HSCUENTA", "CENTRO CERO"}}},
      {"level 1 asked again while blank", "A{Enter}2{Enter}DOS{Enter}S", "2*", {{"HSCUENTA", "DOS"}}},
      {"level 2 under its level 1", "B16{Enter}SEDE NORTE{Enter}S", "16* ", {{"HSCUENTA", "SEDE NORTE"}}},
      {"level 2 asked again while it has a blank", "B1{Enter}17{Enter}X{Enter}S", "17* ",
       {{"HSCUENTA", "X"}}},
      {"blank name asked again", "B18{Enter}{Enter}NOMBRE{Enter}S", "18* ", {{"HSCUENTA", "NOMBRE"}}},
  };
  for (const ThirdParty& c : cases) {
    SCOPED_TRACE(c.name);
    lay_out();
    db().select("HCTO");
    const long before = t("HCTO").count();
    run(CREAR2, c.keys);
    EXPECT_EQ(t("HCTO").count(), before + 1) << screen();
    EXPECT_TRUE(row_is("HCTO", c.code, c.row));
    // The code is counted as well as compared, so a second row with the same code would be
    // noticed.
    EXPECT_EQ(rows_with("HCTO", "HSCODIGO", c.code), 1);
  }
}

TEST_F(CrearTest, CostCentreRefusals) {
  db().select("HCTO");
  const long before = t("HCTO").count();
  // "075*" lies under centre 07, whose level 1 "0*" is missing: a search by
  // the start of the code would find it.
  run_to_wait(CREAR2, "B07{Enter}");
  const char* missing[] = {"El nivel 1 no Existe", "debe crearlo primero", "antes  de  crear  el",
                           "nivel 2.            "};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(at(8 + i, 40, 20), missing[i]) << screen();

  // Centre 15 has both its level 1 and its own row, so it gets past the parent check and stops at
  // the existing code, with the stored name shown.
  run_to_wait(CREAR2, "B15{Enter}");
  EXPECT_EQ(at(9, 26, 7), "Nombre ") << screen();
  EXPECT_EQ(at(9, 34, 8), "GERENCIA");
  EXPECT_EQ(at(11, 47, 9), "Ya existe");
  EXPECT_EQ(t("HCTO").count(), before);

  fill_screen();
  const std::string screen_before = screen();
  t("HCTO").go_to(1);
  st().CURS3 = 1;
  // Both refusals in one visit: in each pair the first Enter ends the code and the second
  // acknowledges the message. The dialog must return to its menu after each, and on leaving
  // restore the screen and the record without having added a row.
  run(CREAR2, "B07{Enter}{Enter}B15{Enter}{Enter}S");
  EXPECT_EQ(screen(), screen_before);
  EXPECT_EQ(t("HCTO").recno(), 1u);
  EXPECT_EQ(t("HCTO").count(), before);
  EXPECT_EQ(st().WOPA9, 1);
}

}  // namespace
}  // namespace vek::test
