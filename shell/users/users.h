// The maintenance of the shared security data, three menu entries and a
// routine a menu row may name:
//
//   V96USU1  "CATALOGO DE USUARIOS": users, passwords, levels, printers
//   V96USU2  "CATALOGO NIVELES DE SEGURIDAD": the rights of levels 2 to 5 on
//            each menu row
//   V96USU4  "ARCHIVO CONTROL USUARIOS": the audit log, read only
//   BORRARU  removes the users marked for deletion
//
// The catalogue and the rights screen need a level-1 user, whatever the
// menu allows; the rules of who may change what are the services' own
// (user_table.h, rights.h). The catalogue rewrites the user table at every
// entry and so opens only while no other workstation has the table open
// (the sign-in keeps it open until the menu); the rights screen opens only
// while no other workstation is at the menu. Either says so and goes back.
//
// The audit log is append-only: the view has no key that marks or removes a
// record (the sign-in and the entry screens write it, shell/audit.h).
#pragma once
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace vek {

void V96USU1();
void V96USU2();
void V96USU4();
void BORRARU();

namespace users {

// The audit view's columns: the date as "Mar. 5/2026" and a stored
// "hh:mm:ss" in 12-hour form with am/pm (13:05:00 is " 1:05:00 pm", 00:10:00
// "12:10:00 am", 12:30:00 "12:30:00 pm").
std::string audit_date(Date d);
std::string audit_time(std::string_view hhmmss);

}  // namespace users
}  // namespace vek
