// The user table VEKUSUA: who may sign in, with which password, at which
// level of rights, and to which printer their reports go.
//
//   VEKCODI "HM"  VEKUSUA "ADMINISTRADOR DEL SISTEMA"  VEKNIVE "1"
//   VEKCLAV "$argon2id$v=19$m=65536,t=2,p=1$..."  VEKPRIN "LPT1."
//
// Users sign in by password alone (shell/signin.h), so no two users may share
// one. Passwords are stored only as salted hashes: the uniqueness of a new
// password is a check of the typed text against every stored hash (deleted
// users included, so that reactivating one cannot bring a duplicate back).
//
// The rules of who may do what hold here, whatever screen or menu row calls:
// - only a level-1 user creates users, marks or recalls them, changes a
//   level, or sets anybody's printer or data but their own;
// - a password changes only with the user's own current password, asked of
//   the user or of the level-1 user changing it;
// - the user table always keeps one live level-1 user: the last one can be
//   neither lowered nor marked for deletion; a user whose code begins with
//   "HM" (the installed administrator) can never be marked;
// - a printer is a name the printers setting knows (shell/report_output.h), never
//   a path or a command.
//
// Every write takes its lock after the input is complete and releases it at
// once; a refused lock writes nothing (Result::Locked).
//
// The table is rewritten whole by `refresh_table`: the structure refresh of
// the catalogue's entry and the removal of the users marked for deletion.
// The new table is built in the workstation's work folder, copied beside the
// user table, flushed, renamed over it, then its index is renamed over the
// old one; a kill at any moment leaves the old table or the new one, each
// usable (an index that does not match is rebuilt when it is attached). No
// copy of the table stays behind in the work folder.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/table.h"

namespace vek::users {

// Who asks: the signed-in user.
struct Actor {
  std::string code;   // VEKCODI
  std::string level;  // VEKNIVE, "1" to "5"
  bool administrator() const;
};
Actor signed_in();  // USUACOD and USUAAUT

enum class Result {
  Done,
  NotAllowed,         // the actor's level does not allow it
  Locked,             // a lock or an exclusive open was refused; nothing written
  CodeInvalid,        // not two letters or digits
  CodeExists,         // another user has that code
  LevelInvalid,       // not "1" to "5"
  PasswordInvalid,    // not six typeable characters
  PasswordInUse,      // a user already has that password
  WrongPassword,      // the current password does not verify
  LastAdministrator,  // the only live level-1 user would lose that level
  Protected,          // an "HM" user cannot be marked for deletion
  PrinterUnknown,     // not a printer of the printers setting
  NameMissing,        // a user needs a name
  NotFound,           // no such record (or it changed under the screen)
};

// What the creation and update dialogs edit.
struct UserData {
  std::string name;     // VEKUSUA
  std::string phone;    // VEKTELE
  std::string address;  // VEKDIRE
  std::string level;    // VEKNIVE
  std::string printer;  // VEKPRIN
};

// The table, open shared with its index: alias "HETR" as the sign-in opens
// it. False when refused (no message).
[[nodiscard]] bool open_shared();

// Rewrites the table whole (see above), opening it exclusively; Locked when
// another open holds it. Needs level 1.
[[nodiscard]] Result refresh_table(const Actor& by);

// Whether any user's stored hash verifies `password`.
bool password_in_use(table::Table& users, std::string_view password);
// Whether record `recno` holds `code` and its stored hash verifies `password`.
bool password_matches(table::Table& users, uint32_t recno, std::string_view code,
                      std::string_view password);
// Whether `name` is a printer of the printers setting.
bool known_printer(std::string_view name);

// The operations, on the table open shared (current record afterwards: the
// user written, or where it was). `recno` and `code` name the record the
// screen shows; NotFound when it holds another user now.
[[nodiscard]] Result create_user(table::Table& users, const Actor& by, std::string_view code,
                                 const UserData& data, std::string_view password, Date today);
[[nodiscard]] Result change_password(table::Table& users, const Actor& by, uint32_t recno,
                                     std::string_view code, std::string_view current,
                                     std::string_view fresh);
[[nodiscard]] Result update_user(table::Table& users, const Actor& by, uint32_t recno,
                                 std::string_view code, const UserData& data);
[[nodiscard]] Result mark_deleted(table::Table& users, const Actor& by, uint32_t recno,
                                  std::string_view code, bool deleted);

// The label of a printer field in the catalogue: "Local   " for LPT1 or a
// blank field, "Red 2", "Red 3", "Redes" for a network path, the name of a
// printer the setting knows, else "Error".
std::string printer_label(std::string_view field);

}  // namespace vek::users
