// The text balance sheets run from their menu routines on the small
// master: the balance down to third parties for the month, the balances
// on the opening balances, and the annexes, to the screen, their files
// and the printer.
#include <filesystem>

#include "platform/table/table.h"
#include "statement_fixture.h"
#include "tests/support/readers.h"

namespace vek::test {
namespace {

class TextBalance : public StatementTest {
 protected:
  // An opening that leaves income of the last year unclosed: 40.00 of
  // class 4 against cash, so the opening balances' result is not zero.
  void open_with_income() {
    Books b = small_books();
    b.post("110505", kB, 0, "40.00", "0", "ALVAREZ S.A.");
    b.post("413505", kB, 0, "0", "40.00", "ALVAREZ S.A.");
    b.write(resolve(st().HMAE));
  }
  static void in_order(const std::vector<std::string>& p, const std::vector<std::string>& rows) {
    size_t at = 0;
    for (const std::string& want : rows) {
      while (at < p.size() && p[at] != want) ++at;
      EXPECT_LT(at, p.size()) << "missing or out of order\n" << to_utf8(want) << "\n" << numbered(p);
    }
  }
};

// "Continuar", the printer-ready prompt, the title and date, the destination.
std::string to(const std::string& destination) { return "S{Enter}{Enter}{Enter}" + destination; }
// The annexes ask no destination: "Continuar", the printer-ready prompt,
// the title and the date.
const std::string kAnnex = "S{Enter}{Enter}{Enter}";

std::string d1(const char* v) { return transform(Amount::parse(v), "99,999,999,999,999"); }

// The balance down to third parties: with memorandum accounts the debit
// memorandum class follows the assets; with the alphabetical order the
// third parties of a sub-account follow it by name, else by number.
// Third parties show only under a sub-account that keeps their detail.
TEST_F(TextBalance, SubAccountsAndThirdPartiesInClassAndNameOrder) {
  const std::string alvarez = row({{1, "110505-   900111222"}, {21, "ALVAREZ S.A."}, {57, digs("500")}});
  const std::string zapata = row({{1, "110505-   800123456"}, {21, "ZAPATA LTDA"}, {57, digs("700")}});
  const std::string cash = row({{1, "110505"}, {21, "CAJA GENERAL"}, {57, digs("1200")}});
  struct Case {
    const char* answers;  // memorandum accounts, zero balances, alphabetical order
    std::vector<std::string> rows;
  } cases[] = {
      {"NNN",
       {row({{1, "1"}, {21, "ACTIVO"}, {99, digs("1200")}}), row({{1, "1105"}, {21, "CAJA"}, {78, digs("1200")}}), cash,
        zapata, alvarez, row({{1, "3"}, {21, "PATRIMONIO"}, {99, digs("-1000")}}),
        row({{29, "ACTIVO "}, {78, digs("1200")}}), row({{29, "PASIVO Y PATRIMONIO"}, {78, digs("-1000")}}),
        row({{29, "RESULTADO DEL EJERCICIO"}, {78, digs("-200")}, {99, digs("0")}}),
        row({{1, "Nombre Archivo  : BALANCE.TXT"}})}},
      {"SNS",
       {row({{1, "1"}, {21, " ACTIVO"}, {99, digs("1200")}}), row({{1, "110505"}, {21, " CAJA GENERAL"}, {57, digs("1200")}}),
        alvarez, zapata, row({{1, "8"}, {21, " CUENTAS DE ORDEN DEUDORAS"}, {99, digs("50")}}),
        row({{1, "3"}, {21, " PATRIMONIO"}, {99, digs("-1000")}}),
        row({{1, "9"}, {21, " CUENTAS DE ORDEN ACREEDORAS"}, {99, digs("-50")}})}},
  };
  for (const Case& c : cases) {
    run("V96BALT", to("P") + c.answers + "ES" + kReport + "{Esc}S");
    const std::vector<std::string> p = page();
    ASSERT_GT(p.size(), 7u) << numbered(p);
    EXPECT_EQ(p[5], row({{1, " CODIGO "}, {10, L("Nit/Céd/Có")}, {29, "NOMBRE DE LA CUENTA"},
                         {67, "P A R C I A L E S"}, {98, "S A L D O S"}}));
    in_order(p, c.rows);
    // No "Archivo:" line after the file's name.
    EXPECT_EQ(numbered(p).find("Archivo:"), std::string::npos) << numbered(p);
  }
  // The memorandum posting rows keep no third party detail: none shows.
  EXPECT_EQ(numbered(page()).find("830505-"), std::string::npos) << numbered(page());
}

// The balances on the opening balances: by accounts and by sub-accounts,
// the opening amounts as stored, the result that makes them sum to zero.
TEST_F(TextBalance, OpeningBalancesByAccountsAndSubAccounts) {
  open_with_income();
  const std::vector<std::string> totals = {
      row({{21, "ACTIVO "}, {87, digs("1040")}}), row({{21, "PASIVO Y PATRIMONIO"}, {87, digs("-1000")}}),
      row({{21, "RESULTADO DEL EJERCICIO"}, {87, digs("-40")}, {106, digs("0")}})};
  struct Case {
    const char* routine;
    const char* file;
    const char* keys;  // the level menu's Total
    std::vector<std::string> rows;
  } cases[] = {
      {"V96BACI", "BARS", "DS",
       {row({{1, "1"}, {13, "ACTIVO"}, {87, digs("1040")}}), row({{1, "1105"}, {13, "CAJA"}, {49, digs("1040")}}),
        row({{1, "15"}, {13, "PROPIEDADES PLANTA Y EQUIPO"}, {68, digs("0")}}),
        row({{1, "3105"}, {13, "CAPITAL SUSCRITO Y PAGADO"}, {49, digs("-1000")}})}},
      {"V96BASI", "BASI", "ES",
       {row({{1, "1105"}, {13, "CAJA"}, {49, digs("1040")}}), row({{1, "110505"}, {13, "CAJA GENERAL"}, {49, digs("1040")}}),
        row({{1, "310505"}, {13, "CAPITAL AUTORIZADO"}, {49, digs("-1000")}})}},
  };
  for (const Case& c : cases) {
    run(c.routine, to("P") + c.keys + kReport + "{Esc}S");
    const std::vector<std::string> p = page(c.file);
    ASSERT_GT(p.size(), 7u) << c.routine << "\n" << numbered(p);
    EXPECT_EQ(p[0], "") << c.routine;  // no "VEK" mark
    std::vector<std::string> rows = c.rows;
    rows.insert(rows.end(), totals.begin(), totals.end());
    in_order(p, rows);
    // The result classes are not part of the statement.
    EXPECT_EQ(numbered(p).find("INGRESOS"), std::string::npos) << numbered(p);
  }
}

// The third parties' opening balances: group 15 always, third parties
// with an opening balance, and the same totals.
TEST_F(TextBalance, OpeningBalancesWithThirdParties) {
  open_with_income();
  run("V96BATI", to("P") + "NNN" + "ES" + kReport + "{Esc}S");
  in_order(page("BARS"),
           {row({{1, "110505"}, {21, "CAJA GENERAL"}, {57, digs("1040")}}),
            row({{1, "110505-   800123456"}, {21, "ZAPATA LTDA"}, {57, digs("1000")}}),
            row({{1, "110505-   900111222"}, {21, "ALVAREZ S.A."}, {57, digs("40")}}),
            row({{1, "15"}, {21, "PROPIEDADES PLANTA Y EQUIPO"}, {95, digs("0")}}),
            row({{29, "RESULTADO DEL EJERCICIO"}, {76, digs("-40")}, {95, digs("0")}})});
}

// The shared monthly table held by another session: the lock message,
// nothing written, no report.
TEST_F(TextBalance, TheSharedMonthlyTableHeldElsewhere) {
  auto held = table::Table::open(resolve(st().HBAL + ".DBF"), table::OpenMode::Exclusive);
  ASSERT_TRUE(held);
  run_to_wait("V96BACI", to("P"));
  EXPECT_TRUE(on_screen(to_utf8(st().BLOQ))) << mc.dump();
  run("V96BACI", to("P") + "{Enter}");
  EXPECT_FALSE(std::filesystem::exists(resolve("\\VEKTORA\\VEKTXT\\BARS.TXT")));
}

// Esc at the level menu leaves the statements on the shared monthly table
// and the annexes, their tables closed (the shared table free for another
// session); in the others the menu stays.
TEST_F(TextBalance, EscAtTheLevelMenu) {
  struct Case {
    const char* routine;
    std::string keys;  // up to the level menu
    bool leaves;
  } cases[] = {
      {"V96BACI", to("P"), true},       {"V96BASI", to("P"), true},
      {"V96BATI", to("P") + "NNN", true}, {"V96BAAT", to("P") + "NNN", true},
      {"V96GBAS", kAnnex, true},        {"V96GBAA", kAnnex + "NNN", true},
      {"V96BALT", to("P") + "NNN", false},
  };
  for (const Case& c : cases) {
    if (c.leaves) {
      run(c.routine, c.keys + "{Esc}");
      EXPECT_FALSE(db().has_current()) << c.routine;
      EXPECT_TRUE(table::Table::open(resolve(st().HBAL + ".DBF"), table::OpenMode::Exclusive)) << c.routine;
    } else {
      // Esc runs what is bound to it (the screen saver), then the menu is there again.
      run_to_wait(c.routine, c.keys + "{Esc} ");
      EXPECT_TRUE(on_screen("S. Salir")) << c.routine << "\n" << mc.dump();
    }
  }
}

// The statements on the opening balances by accounts and sub-accounts
// show their own cancel hint while the report runs, its "I" blinking; the
// trial balances the common one. Seen where the report stops: its file
// cannot be written, and the notice waits with the hint still there.
TEST_F(TextBalance, CancelHintWhileTheReportRuns) {
  const std::string folder = tree.root() + "/VEKTORA/VEKTXT";
  std::filesystem::create_directories(folder);
  struct Writable {
    std::string folder;
    ~Writable() { undo_unwritable(folder); }
  } writable{folder};
  if (!make_unwritable(folder)) GTEST_SKIP() << "a folder cannot be made unwritable here";
  struct Case {
    const char* routine;
    const char* total;
    int col;
    const char* hint;
  } cases[] = {
      {"V96BACI", "DS", 53, "Interrumpir el REPORTE"},
      {"V96BASI", "ES", 53, "Interrumpir el REPORTE"},
      {"V96BAAC", "NDS", 64, "Interrumpir"},
  };
  for (const Case& c : cases) {
    run_to_wait(c.routine, to("P") + c.total + kReport);
    EXPECT_TRUE(on_screen("No se puede escribir el reporte")) << c.routine << "\n" << mc.dump();
    EXPECT_EQ(mc.text_at(19, c.col, static_cast<int>(std::string(c.hint).size())), c.hint)
        << c.routine << "\n" << mc.dump();
    // The I in the blinking colour, the rest of the hint in the dialog's.
    EXPECT_EQ(mc.colour_at(19, c.col), colour_name(parse_colour_pair("W*+/R"))) << c.routine;
    EXPECT_EQ(mc.colour_at(19, c.col + 1), colour_name(parse_colour_pair(st().COLOD))) << c.routine;
  }
}

// At start-up the destination in force is the printer: the sub-account
// annex goes there as one job, in whole units, with the double-strike
// codes of the printer, and no viewer.
TEST_F(TextBalance, AnnexToThePrinterAtStartUp) {
  ASSERT_EQ(st().IMPARC, 1);
  run("V96GBAS", kAnnex + "ES" + kReport + "S");
  ASSERT_EQ(jobs(), 1);
  const std::string bytes = printed();
  EXPECT_NE(bytes.find("\x1BG"), std::string::npos);
  EXPECT_NE(bytes.find("\x1BH"), std::string::npos);
  const std::vector<std::string> p = lines_of(bytes);
  // Each line's words, the printer's codes and runs of blanks made one blank.
  auto words = [](std::string l) {
    for (const char* code : {"\x1BG", "\x1BH"})
      for (size_t at; (at = l.find(code)) != std::string::npos;) l.replace(at, 2, " ");
    std::string out;
    for (char c : trim(l))
      if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
  };
  std::vector<std::string> shown;
  for (const std::string& l : p) shown.push_back(words(l));
  EXPECT_EQ(shown[2], "EMPRESA DE PRUEBA S.A.S.") << numbered(shown);
  EXPECT_EQ(shown[6], "MARZO DE 2026") << numbered(shown);
  EXPECT_EQ(shown[9], "ACTIVO") << numbered(shown);
  in_order(shown, {"DISPONIBLE $ 1,200", "CAJA $ 1,200", "CAJA GENERAL 1,200", "PATRIMONIO",
                   "CAPITAL AUTORIZADO -1,000", std::string(18, '_') + " " + std::string(18, '_')});
  // Whole units, no totals, the class not printed twice.
  EXPECT_EQ(numbered(shown).find("1,200.00"), std::string::npos) << numbered(shown);
  EXPECT_EQ(numbered(shown).find("RESULTADO"), std::string::npos) << numbered(shown);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), shown[9]), 1) << numbered(shown);
}

// After a report to the screen the annex went into that report's file,
// over it, and nothing was shown; it now writes its own file, blank
// where the printer's codes would be, and shows it.
TEST_F(TextBalance, AnnexAfterAScreenReport) {
  run("V96BAAC", to("P") + "N" + "DS" + kReport + "{Esc}S");
  const std::string balance = file();
  run_to_wait("V96GBAS", kAnnex + "ES" + kReport);
  EXPECT_TRUE(on_screen("anexo.txt")) << mc.dump();
  EXPECT_EQ(file(), balance);
  const std::string annex = file("ANEXO");
  EXPECT_EQ(annex.find('\x1B'), std::string::npos);
  EXPECT_NE(annex.find("CAJA GENERAL"), std::string::npos);
  EXPECT_EQ(jobs(), 0);
}

// The third-party annex under sign convention 2: liabilities and equity
// carry a positive sign, and the totals follow the balance rule (the
// opening balances' rule made the result -2,200 here).
TEST_F(TextBalance, ThirdPartyAnnexUnderSignConvention2) {
  st().NATU = "2";
  st().IMPARC = 2;
  run("V96GBAA", kAnnex + "NNN" + "ES" + kReport + "{Esc}S");
  const std::vector<std::string> p = page("ANEXO");
  in_order(p, {row({{1, "DISPONIBLE"}}), row({{1, "CAJA"}, {57, "$"}, {59, d1("1200")}}),
               row({{3, "CAJA GENERAL $"}, {40, d1("1200")}}), row({{1, "ZAPATA LTDA"}, {38, d1("700")}}),
               row({{1, "ALVAREZ S.A."}, {38, d1("500")}}), row({{1, "CAPITAL SUSCRITO Y PAGADO"}, {57, "$"}, {59, d1("1000")}}),
               row({{29, "ACTIVO "}, {76, d1("1200")}}), row({{29, "PASIVO Y PATRIMONIO"}, {76, d1("1000")}}),
               row({{29, "RESULTADO DEL EJERCICIO"}, {76, d1("200")}, {95, d1("0")}})});
}

}  // namespace
}  // namespace vek::test
