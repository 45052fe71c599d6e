// The dialogs of the user catalogue and the rights screen, driven by keys on
// the user table and the menu table of a laid-out tree.
#include "shell/users/dialogs.h"

#include "shell/secret.h"
#include "shell/users/rights.h"
#include "tests/shell/users/users_fixture.h"

namespace vek {
namespace {

class Dialogs : public testing::UsersTest {
 protected:
  // Runs a dialog with `keys`; it must use them all and return.
  template <class F>
  void run(const std::string& keys, F dialog) {
    mc.keys(keys);
    dialog();
    EXPECT_EQ(mc.keys_pending(), 0u) << mc.dump();
  }
  // Runs it until it waits for a key the script lacks; the screen then.
  template <class F>
  std::string run_to_wait(const std::string& keys, F dialog) {
    mc.keys(keys);
    try {
      dialog();
    } catch (const KeyScriptEnded& e) {
      return e.what();
    }
    ADD_FAILURE() << "the dialog did not wait\n" << mc.dump();
    return {};
  }
  static bool shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }

  void add(const std::string& keys) {
    run(keys, [this] { users::add_user(users()); });
  }
  void change(const std::string& code, const std::string& keys) {
    ASSERT_NE(recno_of(code), 0u);
    run(keys, [this] { users::change_password(users()); });
  }
  void update(const std::string& code, const std::string& keys) {
    ASSERT_NE(recno_of(code), 0u);
    run(keys, [this] { users::update_user(users()); });
  }

  bool signs_in(const std::string& code, const std::string& password) {
    return recno_of(code) != 0 && secret::verify_password(users().c("VEKCLAV"), password);
  }
  std::string field(const std::string& code, const std::string& name) {
    return recno_of(code) ? rtrim(users().c(name)) : "<none>";
  }

  // The keys of a whole creation: code, name, telephone, address, level,
  // password, and the printer (Enter keeps LPT1., Down Enter takes the
  // second printer of the setting).
  static std::string creation(const std::string& code, const std::string& password,
                              const std::string& level = "3", const std::string& printer = "{Enter}") {
    return code + "{Enter}NOMBRE " + code + "{Enter}3005551234{Enter}CALLE 2{Enter}" + level + "{Enter}" +
           password + printer;
  }
};

TEST_F(Dialogs, F2CreatesAUserWithAHashedPassword) {
  add(creation("AB", "CLAVE1", "3", "{Down}{Enter}"));
  // The table is back on the record it stood on.
  EXPECT_EQ(users().c("VEKCODI"), "HM ");
  EXPECT_EQ(field("AB", "VEKUSUA"), "NOMBRE AB");
  EXPECT_EQ(field("AB", "VEKTELE"), "3005551234");
  EXPECT_EQ(field("AB", "VEKDIRE"), "CALLE 2");
  EXPECT_EQ(field("AB", "VEKNIVE"), "3");
  EXPECT_EQ(field("AB", "VEKPRIN"), "CONTABILIDAD");
  EXPECT_TRUE(signs_in("AB", "clave1"));
  // The password never reached the screen.
  EXPECT_EQ(mc.dump().find("CLAVE1"), std::string::npos);
}

TEST_F(Dialogs, F2AsksAgainForATakenPasswordAndALevelOutOfRange) {
  const std::string screen = run_to_wait("AB{Enter}NOMBRE{Enter}{Enter}{Enter}0{Enter}6{Enter}3{Enter}DEMO01",
                                         [this] { users::add_user(users()); });
  EXPECT_TRUE(shows(screen, "Clave    : ◘◘◘◘◘◘  Clave ya existe")) << screen;
  add("AB{Enter}NOMBRE{Enter}{Enter}{Enter}0{Enter}6{Enter}3{Enter}DEMO01{Enter}CLAVE2{Enter}");
  EXPECT_TRUE(signs_in("AB", "CLAVE2"));
  EXPECT_EQ(field("AB", "VEKNIVE"), "3");
}

TEST_F(Dialogs, F2CreatesNothingForAShortOrExistingCode) {
  add("A{Enter}");
  const std::string screen = run_to_wait("hm{Enter}", [this] { users::add_user(users()); });
  EXPECT_TRUE(shows(screen, "Nombre   : ADMINISTRADOR DEL SISTEMA              Ya existe")) << screen;
  EXPECT_EQ(users().reccount(), 1u);
}

TEST_F(Dialogs, F3ChangesThePasswordWithTheRightCurrentOne) {
  add(creation("AB", "CLAVE1"));
  change("AB", "CLAVE1NUEVA1S{Enter}");
  EXPECT_TRUE(signs_in("AB", "NUEVA1"));
  // A wrong try first, then the right one.
  change("AB", "CLAVE1{Enter}NUEVA1OTRA01S{Enter}");
  EXPECT_TRUE(signs_in("AB", "OTRA01"));
}

TEST_F(Dialogs, F3ClosesAfterThreeWrongPasswordsWithNoChange) {
  add(creation("AB", "CLAVE1"));
  ASSERT_NE(recno_of("AB"), 0u);
  const std::string screen = run_to_wait("XXXXXX", [this] { users::change_password(users()); });
  EXPECT_TRUE(shows(screen, "Clave actual : ◘◘◘◘◘◘  Clave errada")) << screen;
  // Three wrong ones, each acknowledged, and the dialog is gone.
  change("AB", "XXXXXX{Enter}YYYYYY{Enter}DEMO01{Enter}");
  EXPECT_TRUE(signs_in("AB", "CLAVE1"));
}

TEST_F(Dialogs, F3RefusesAPasswordAnotherUserHasAndAnUnconfirmedOne) {
  add(creation("AB", "CLAVE1"));
  change("AB", "CLAVE1DEMO01{Enter}");
  EXPECT_TRUE(signs_in("AB", "CLAVE1"));
  change("AB", "CLAVE1NUEVA1N{Enter}");
  EXPECT_TRUE(signs_in("AB", "CLAVE1"));
}

TEST_F(Dialogs, F4ChangesTheDataAndALevelOnlyForALevelOneUser) {
  add(creation("AB", "CLAVE1"));
  // The name field keeps its text; typing replaces from the start.
  update("AB", "OTRO NOMBRE{Enter}{Enter}{Enter}1{Enter}{Down}{Enter}");
  EXPECT_EQ(field("AB", "VEKNIVE"), "1");
  EXPECT_EQ(field("AB", "VEKPRIN"), "CONTABILIDAD");
  EXPECT_EQ(field("AB", "VEKUSUA").substr(0, 11), "OTRO NOMBRE");

  st().USUACOD = "AB";
  st().USUAAUT = "3";
  const std::string screen =
      run_to_wait("{Enter}{Enter}{Enter}4{Enter}{Enter}", [this] { users::update_user(users()); });
  EXPECT_TRUE(shows(screen, "NO TIENE AUTORIZACION A LA RUTINA")) << screen;
  EXPECT_EQ(field("AB", "VEKNIVE"), "1");
}

TEST_F(Dialogs, F5AsksFirstAndNeverMarksTheAdministrator) {
  add(creation("AB", "CLAVE1"));
  const uint32_t ab = recno_of("AB");
  run("C", [this] { users::delete_user(users()); });  // Cancelar
  EXPECT_FALSE(users().deleted());
  run("A", [this] { users::delete_user(users()); });  // Aceptar
  users().go_to(ab);
  EXPECT_TRUE(users().deleted());
  run("", [this] { users::recall_user(users()); });
  EXPECT_FALSE(users().deleted());
  recno_of("HM");
  const std::string screen = run_to_wait("", [this] { users::delete_user(users()); });
  EXPECT_TRUE(shows(screen, "Este usuario no se puede borrar")) << screen;
  EXPECT_FALSE(shows(screen, "Confirma Borrado"));
  EXPECT_NE(recno_of("HM"), 0u);
}

TEST_F(Dialogs, APrinterComesOnlyFromTheSetting) {
  std::string printer = "LPT1.";
  mc.keys("{Down}{Enter}");
  EXPECT_TRUE(users::choose_printer(16, 21, 49, printer));
  EXPECT_EQ(printer, "CONTABILIDAD");
  EXPECT_EQ(mc.text_at(16, 21, 12), "CONTABILIDAD");
  // A setting with no printer: said, and the field stays.
  std::ofstream(tree.path("\\VEKTORA\\SYS\\IMPRESORAS.TXT"), std::ios::trunc) << "# nada\n";
  const std::string screen = run_to_wait("", [&] { users::choose_printer(16, 21, 49, printer); });
  EXPECT_TRUE(shows(screen, "No hay impresoras en el archivo IMPRESORAS.TXT")) << screen;
  mc.keys("{Enter}");
  EXPECT_FALSE(users::choose_printer(16, 21, 49, printer));
  EXPECT_EQ(printer, "CONTABILIDAD");
}

TEST_F(Dialogs, ARightIsEditedForLevelsTwoToFive) {
  ASSERT_TRUE(users::open_menu_exclusive());
  table::Table& menu = db().current();
  ASSERT_TRUE(menu.seek_exact("00203"));  // CAMBIO DE EMPRESA, open to everybody
  ASSERT_TRUE(users::allowed(menu, 3));
  const std::string screen = run_to_wait("", [&] { users::edit_right(menu, 3); });
  EXPECT_TRUE(shows(screen, "Modificar Nivel 3 de Seguridad")) << screen;
  EXPECT_TRUE(shows(screen, "Menu: CAMBIO DE EMPRESA"));
  EXPECT_TRUE(shows(screen, "Estado actual: Autorizado"));
  run("X{Enter}N{Enter}", [&] { users::edit_right(menu, 3); });  // asked until S or N
  EXPECT_FALSE(users::allowed(menu, 3));
  EXPECT_TRUE(users::allowed(menu, 2));
  // A level-2 user is refused inside the routine, whatever the menu allowed.
  st().USUAAUT = "2";
  EXPECT_TRUE(shows(run_to_wait("S{Enter}", [&] { users::edit_right(menu, 3); }),
                    "NO TIENE AUTORIZACION A LA RUTINA"));
  EXPECT_FALSE(users::allowed(menu, 3));
  st().USUAAUT = "1";
  EXPECT_EQ(users::set_right(menu, users::signed_in(), 1, false), users::Result::LevelInvalid);
  EXPECT_TRUE(users::allowed(menu, 1));
}

}  // namespace
}  // namespace vek
