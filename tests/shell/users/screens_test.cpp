// The three maintenance screens and BORRARU, run as the menu runs them, on
// the in-memory console: keys in, the screen and the tables out.
#include "shell/users/users.h"

#include "shell/menu.h"
#include "shell/secret.h"
#include "shell/users/rights.h"
#include "tests/shell/users/users_fixture.h"

namespace vek {
namespace {

// Runs each maintenance screen against real tables in a temporary tree, where HM is the only user
// at the start. A test queues keys, takes the screen either where the keys run out or after a
// normal return, and then reopens the tables to check what was stored. Tables have to be closed
// between these steps, because the user and menu screens refuse to open while another handle holds
// their table. The leading `S` in the key scripts answers the question asked on entry.
class Screens : public testing::UsersTest {
 protected:
  // Runs a screen until it waits for a key the script lacks; the screen then.
  std::string run_to_wait(void (*screen)(), const std::string& keys) {
    mc.keys(keys);
    try {
      screen();
    } catch (const KeyScriptEnded& e) {
      // The exception cuts the screen off with its tables still open, and they would block the
      // next run. The screen text is already held in the exception, so closing them does not
      // affect it.
      reset_db();
      return e.what();
    }
    // Returning normally means that the screen ended before the expected wait. The empty text then
    // makes the caller's checks for shown text fail as well.
    ADD_FAILURE() << "the screen did not wait\n" << mc.dump();
    return {};
  }
  // Runs a screen that must use every key and return with its tables closed.
  void run(void (*screen)(), const std::string& keys) {
    mc.keys(keys);
    screen();
    // Keys left over mean that the screen returned earlier than the script expected.
    EXPECT_EQ(mc.keys_pending(), 0u) << mc.dump();
    EXPECT_FALSE(db().has_current()) << db().current_alias();
  }
  // Rows of the dump start with their two-digit number, so a text beginning `04|` is pinned to the
  // left edge of row 4, while one without it may match anywhere.
  static bool shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }

  // Counts records marked for deletion too, so a lower number proves that a user was physically
  // removed and not just marked.
  uint32_t users_count() {
    reset_db();
    auto t = table::Table::open(tree.path(st().HMUSUA2), table::OpenMode::Shared);
    return t->reccount();
  }
  bool marked(const std::string& code) {
    reset_db();
    auto t = table::Table::open(tree.path(st().HMUSUA2), table::OpenMode::Shared);
    // Walks the record numbers, which start at 1, instead of seeking, so the search needs no
    // index.
    for (uint32_t r = 1; r <= t->reccount(); ++r) {
      t->go_to(r);
      if (rtrim(t->c("VEKCODI")) == code) return t->deleted();
    }
    // A missing user also gives false, so a test that needs the user to be there has to check the
    // count as well.
    return false;
  }
};

TEST_F(Screens, TheUserCatalogueShowsUsersWithoutTheirPasswords) {
  add_user("AB", "CLAVE1", "3");
  const std::string s = run_to_wait(V96USU1, "S");
  EXPECT_TRUE(shows(s, "00|                              CATALOGO DE USUARIOS")) << s;
  EXPECT_TRUE(shows(s, "03| CODI CLAVE            NOMBRES Y APELLIDOS            NIVEL  TELEFONO  IMPRESOR"));
  EXPECT_TRUE(shows(s, "04|► AB ►▄▀▄▀▄▀►USUARIO AB                              ►  3  ►          ►Local   ◄")) << s;
  EXPECT_TRUE(shows(s, "05|  HM  ▄▀▄▀▄▀ ADMINISTRADOR DEL SISTEMA                  1              Local"));
  EXPECT_TRUE(shows(s, "24|F2=Crear F3=Cambio Clave F4=Modificar F5=Borrar F6=Activa F10=Salir      2/    2"));
  // The stored hash begins with this prefix, so not even the hash may reach the screen.
  EXPECT_FALSE(shows(s, "$argon2id"));
  EXPECT_EQ(mc.colour_at(4, 13), canon(st().COLOR));
  EXPECT_EQ(mc.colour_at(3, 1), canon(st().COLOB));
}

TEST_F(Screens, AMarkedUserShowsBorrarUntilRecalledAndGoesAtTheNextEntry) {
  add_user("AB", "CLAVE1", "3");
  add_user("CD", "CLAVE2", "4");
  // F5 on AB (the first row), confirmed: marked, and shown so.
  std::string s = run_to_wait(V96USU1, "S{F5}A");
  EXPECT_TRUE(shows(s, "04|► AB ►BORRAR►USUARIO AB")) << s;
  EXPECT_EQ(mc.colour_at(4, 6), canon(st().COLOI));
  EXPECT_TRUE(marked("AB"));
  // The next entry removes AB for good. On CD: F5, F6 recalls, F5 again.
  s = run_to_wait(V96USU1, "S{F5}A{F6}");
  EXPECT_TRUE(shows(s, "04|► CD ►▄▀▄▀▄▀►USUARIO CD")) << s;
  // HM and CD remain: AB, marked in the run before, was removed on entry, which is also why CD has
  // moved up to row 4.
  EXPECT_EQ(users_count(), 2u);
  EXPECT_FALSE(marked("CD"));
  run(V96USU1, "S{F5}A{F10}");
  // Leaving with F10 keeps the mark but removes nothing; the removal waits for the next entry.
  EXPECT_TRUE(marked("CD"));
  run(V96USU1, "S{F10}");
  EXPECT_EQ(users_count(), 1u);
}

TEST_F(Screens, UsersAreCreatedAndChangedThroughTheCatalogue) {
  // Six-letter passwords fill their field and move on without Enter. Down and Enter pick the
  // second printer. In F3 the current password, the new one and `S` follow each other directly; in
  // F4 three Enters keep name, telephone and address, `2` replaces level 4, and the last field is
  // kept.
  run(V96USU1,
      "S{F2}AB{Enter}ANA ROJAS{Enter}3001112233{Enter}CALLE 9{Enter}4{Enter}CLAVE1{Down}{Enter}"
      // The browse is back on HM, below AB.
      "{Up}{F3}CLAVE1NUEVA1S{Enter}"
      "{F4}{Enter}{Enter}{Enter}2{Enter}{Enter}{F10}");
  auto t = table::Table::open(tree.path(st().HMUSUA2), table::OpenMode::Shared);
  // seek_exact needs the index, which opening the table by itself does not attach here.
  t->set_index({tree.path(st().HMUSUA + ".NTX")});
  ASSERT_TRUE(t->seek_exact("AB"));
  EXPECT_EQ(rtrim(t->c("VEKUSUA")), "ANA ROJAS");
  EXPECT_EQ(t->c("VEKNIVE"), "2");
  EXPECT_EQ(rtrim(t->c("VEKPRIN")), "CONTABILIDAD");
  // Only a hash is stored, so the new password is verified against it rather than compared as
  // text.
  EXPECT_TRUE(secret::verify_password(t->c("VEKCLAV"), "NUEVA1"));
}

TEST_F(Screens, TheCatalogueNeedsLevelOneWhateverTheMenuAllows) {
  // Signing in is imitated by setting the state; no record for CD is added to the table.
  st().USUACOD = "CD ";
  st().USUAAUT = "2";
  const std::string s = run_to_wait(V96USU1, "S");
  EXPECT_TRUE(shows(s, "NO TIENE AUTORIZACION A LA RUTINA")) << s;
  run(V96USU1, "S{Enter}");
}

TEST_F(Screens, TheCatalogueOpensOnlyWhileNoOtherWorkstationHasTheUsers) {
  // This shared handle is enough to refuse the screen, which needs the users table for itself.
  auto other = table::Table::open(tree.path(st().HMUSUA2), table::OpenMode::Shared);
  const std::string s = run_to_wait(V96USU1, "S");
  EXPECT_TRUE(shows(s, "Fichero Bloqueado")) << s;
  run(V96USU1, "S{Enter}");
  other.reset();
  EXPECT_EQ(users_count(), 1u);
}

TEST_F(Screens, TheRightsScreenShowsEachLevelsRight) {
  const std::string s = run_to_wait(V96USU2, "S");
  EXPECT_TRUE(shows(s, "00|                         CATALOGO NIVELES DE SEGURIDAD")) << s;
  EXPECT_TRUE(shows(s, "03|       OPCIONES DE MENU                 NIVEL 1 NIVEL 2 NIVEL 3 NIVEL 4 NIVEL 5")) << s;
  // The first row shown is the main menu's header (the way out has no "H").
  EXPECT_TRUE(shows(s, "04|► MENU PRINCIPAL                       ►Autoriz►Autoriz►Autoriz►Autoriz►Autoriz◄")) << s;
  EXPECT_TRUE(shows(s, "05|  ARCHIVOS Y CATALOGOS                  Autoriz Autoriz Autoriz Autoriz Negado"));
  EXPECT_TRUE(shows(s, "24| F2=Nivel 2 F3=Nivel 3 F4=Nivel 4 F5=Nivel 5 F10=Salir"));
  // The level columns are 8 wide and start at column 40, so 72 is level 5, refused here, and 64 is
  // level 4, allowed.
  EXPECT_EQ(mc.colour_at(5, 72), canon(st().COLOS));
  EXPECT_EQ(mc.colour_at(5, 64), canon(st().COLOR));
}

TEST_F(Screens, ARightChangedOnTheScreenReachesTheMenu) {
  // Down to ARCHIVOS Y CATALOGOS, F4: level 4 refused there.
  run(V96USU2, "S{Down}{F4}N{Enter}{F10}");
  ASSERT_TRUE(db().use("HMMENU", tree.path(st().HMMENU2), table::OpenMode::Shared,
                       {tree.path(st().HMMENU + ".NTX")}));
  table::Table& menu = db().current();
  ASSERT_TRUE(menu.seek_exact("00102"));
  // Level 3 is checked next to level 4 to show that F4 changed one level's right and left its
  // neighbour alone.
  EXPECT_FALSE(may_choose(menu, "4"));
  EXPECT_TRUE(may_choose(menu, "3"));
  reset_db();
}

TEST_F(Screens, TheRightsScreenWaitsUntilNobodyIsAtTheMenu) {
  // Another workstation at the menu holds the menu table open.
  auto other = table::Table::open(tree.path(st().HMMENU2), table::OpenMode::Shared);
  const std::string s = run_to_wait(V96USU2, "S");
  EXPECT_TRUE(shows(s, "10|          FICHERO MENU")) << s;
  run(V96USU2, "S{Enter}");
  // Released first, so that the refusal below comes from the user's level and not from the table
  // being in use.
  other.reset();
  // A level-2 user is refused by the routine itself.
  st().USUAAUT = "2";
  EXPECT_TRUE(shows(run_to_wait(V96USU2, "S"), "NO TIENE AUTORIZACION A LA RUTINA"));
}

TEST_F(Screens, TheAuditLogIsShownReadOnly) {
  {
    // The enclosing block closes the log before the screen opens it.
    auto log = table::Table::open(tree.path(st().HUSU + ".DBF"));
    // The times cover an afternoon hour, midnight and noon, and the actions `E` and `S` are shown
    // as Entrada and Salida.
    const struct {
      const char* code;
      const char* time;
      const char* action;
    } rows[] = {{"HM", "13:05:00", "E"}, {"AB", "00:10:00", "S"}, {"CD", "12:30:00", "E"}};
    for (const auto& r : rows) {
      ASSERT_TRUE(log->append_blank());
      log->put("VEKCODI", r.code);
      log->put("VEKFECH", Date::ymd(2026, 3, 5));
      log->put("VEKHORA", r.time);
      log->put("VEKMODU", "Entrada al Sistema Contable");
      log->put("VEKEMPR", "01");
      log->put("VEKENSA", r.action);
    }
  }
  // F5, F6 and F7 do nothing here.
  const std::string s = run_to_wait(V96USU4, "S{F5}{F6}{F7}");
  EXPECT_TRUE(shows(s, "00|                            ARCHIVO CONTROL USUARIOS")) << s;
  EXPECT_TRUE(shows(s, "03|   CODI          M O D U L O           MES DIA A\xC3\x91O EMPRES     HORA    CONTROL")) << s;
  EXPECT_TRUE(shows(s, "04|  ► HM ►Entrada al Sistema Contable   ►Mar. 5/2026►01    ► 1:05:00 pm►Entrada◄"));
  EXPECT_TRUE(shows(s, "05|    AB  Entrada al Sistema Contable    Mar. 5/2026 01     12:10:00 am Salida"));
  EXPECT_TRUE(shows(s, "06|    CD  Entrada al Sistema Contable    Mar. 5/2026 01     12:30:00 pm Entrada"));
  EXPECT_TRUE(shows(s, "24|                                                          F10=Salir"));
  auto log = table::Table::open(tree.path(st().HUSU + ".DBF"));
  // The same three rows are counted afterwards, so F5 marked none of them.
  EXPECT_EQ(log->count(), 3);
}

TEST_F(Screens, AuditTimesAndDates) {
  const struct {
    const char* stored;
    const char* shown;
  } times[] = {{"13:05:00", " 1:05:00 pm"}, {"00:10:00", "12:10:00 am"}, {"12:30:00", "12:30:00 pm"},
               {"09:15:59", "09:15:59 am"}, {"23:59:59", "11:59:59 pm"}, {"11:00:00", "11:00:00 am"}};
  // Hour 0 becomes 12 am, 12 stays 12 pm and later hours lose 12. A one-digit result is padded
  // with a blank, as in 13:05 to ` 1:05`, but morning hours such as 09 keep their zero.
  for (const auto& t : times) EXPECT_EQ(users::audit_time(t.stored), t.shown) << t.stored;
  EXPECT_EQ(users::audit_date(Date::ymd(2026, 12, 25)), "Dic.25/2026");
  EXPECT_EQ(users::audit_date(Date::ymd(2026, 1, 5)), "Ene. 5/2026");
  // An empty date gives 11 blanks, the width of `Dic.25/2026`, so the columns after it stay
  // aligned.
  EXPECT_EQ(users::audit_date(Date()), std::string(11, ' '));
}

TEST_F(Screens, BorraruRemovesTheMarkedUsersOnceConfirmed) {
  add_user("AB", "CLAVE1", "3");
  // With no keys queued, any question would end the run with KeyScriptEnded.
  run(BORRARU, "");  // nobody marked: nothing asked
  {
    auto t = table::Table::open(tree.path(st().HMUSUA2));
    // Without an index the order is that of the records, so the last one is AB, added after HM.
    t->go_bottom();
    t->delete_record();
  }
  const std::string s = run_to_wait(BORRARU, "{Enter}");
  EXPECT_TRUE(shows(s, "USUARIOS MARCADOS PARA BORRAR")) << s;
  // `X` is not accepted and the question is asked again; `N` then leaves the marked user in place,
  // so the count stays at 2.
  run(BORRARU, "{Enter}X{Enter}N{Enter}");
  EXPECT_EQ(users_count(), 2u);
  run(BORRARU, "{Enter}S{Enter}");
  EXPECT_EQ(users_count(), 1u);
}

}  // namespace
}  // namespace vek
