/*
 * Runs the dialogs that add, change, mark and recall users and give them new passwords, and the
 * one that grants or denies a menu row to a level. Those for an existing user take the record
 * number and code of the current row, gather what they need and hand it to a routine that returns
 * a Result, which show turns into a notice. In the user dialogs StayOn brings the table back to
 * its row on every way out, early returns included. Typed passwords stay in TypedKey objects and
 * are passed on as views, so the objects must outlive the calls that use them.
 */
#include "shell/users/dialogs.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/console/console.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/kit.h"
#include "shell/menu.h"
#include "shell/report_output.h"
#include "shell/signin.h"
#include "shell/solid_box.h"
#include "shell/state.h"
#include "shell/users/rights.h"

namespace vek::users {
namespace {

constexpr const char* kHidden = "▄▀▄▀▄▀";  // where a password would show
constexpr size_t kPrinterWidth = 50;         // VEKPRIN

// A refusal in the solid box of the rights refusal, acknowledged; the
// screen comes back as it was.
void notice(std::string_view utf8) {
  kit::Saved under({10, 12, 12, 67});
  solid_box(10, 12, 12, 67, st().COLOF);
  kit::say_centred(11, L(utf8));
  MUSI();
}

// Puts the table back on the record it stood on when the object was made.
class StayOn {
 public:
  explicit StayOn(table::Table& t) : t_(t), recno_(t.recno()) {}
  // Locals end in reverse order, so this runs after a Dialog made later in the same function has
  // gone.
  ~StayOn() {
    t_.go_to(recno_);
    t_.commit();
  }
  StayOn(const StayOn&) = delete;
  StayOn& operator=(const StayOn&) = delete;

 private:
  table::Table& t_;
  uint32_t recno_;
};

void label(int row, int col, std::string_view utf8) { con().say(row, col, L(utf8)); }

struct Label {
  int row, col;
  const char* text;  // UTF-8
};

// A dialog's labels in COLOD.
template <size_t N>
void labels(const Label (&all)[N]) {
  con().set_colour(st().COLOD);
  for (const Label& l : all) label(l.row, l.col, l.text);
}

// One field read until `ok` accepts what it holds.
void read_until(int row, int col, std::string& value, std::string_view picture,
                bool (*ok)(const std::string&)) {
  do {
    Fields f;
    f.add(row, col, value, picture);
    con().read(f);
  } while (!ok(value));
}

bool not_blank(const std::string& v) { return !trim(v).empty(); }
// The picture "9" lets other digits through, so a 7 can be typed but is refused here and asked for
// again.
bool a_level(const std::string& v) { return v.size() == 1 && v[0] >= '1' && v[0] <= '5'; }
bool yes_or_no(const std::string& v) { return v == "S" || v == "N"; }

std::string current_code(const table::Table& users) { return trim(users.c("VEKCODI")); }

UserData data_of(const table::Table& users) {
  return {users.c("VEKUSUA"), users.c("VEKTELE"), users.c("VEKDIRE"), users.c("VEKNIVE"),
          rtrim(users.c("VEKPRIN"))};
}

// ---- F2 ------------------------------------------------------------------------------

void add_labels() {
  static const Label all[] = {{7, 11, "Código   :"}, {9, 11, "Nombre   :"},
                              {11, 11, "Teléfono :"}, {13, 11, "Dirección:"},
                              {15, 11, "Nivel de Seguridad (1,2,3,4,5):"},
                              {17, 11, "Clave    :"}, {17, 32, "Impresora:"}};
  labels(all);
}

// The code typed, or "" when nothing is to be created (a short code, or one
// that exists, which has been shown).
std::string new_code(table::Table& users) {
  Console& c = con();
  const State& s = st();
  std::string code = "  ";
  c.set_colour(s.COLOJ);
  Fields f;
  f.add(7, 22, code, "@!");
  c.read(f);
  code = trim(code);
  // An entry such as "A " trims to one character; the empty result makes add_user end without
  // creating anything.
  if (code.size() < 2) {
    c.say(7, 22, "  ");
    return {};
  }
  // A hit moves the table to the existing user, whose name is shown; the StayOn in add_user undoes
  // the move.
  if (users.seek_exact(code)) {
    c.set_colour(s.COLOA);
    c.say(9, 22, users.c("VEKUSUA"));
    c.set_colour(s.COLOI);
    c.say(9, 61, "Ya existe ");
    MUSI();
    return {};
  }
  return code;
}

// The new user's password: asked again while another user has it.
TypedKey new_password(table::Table& users) {
  Console& c = con();
  const State& s = st();
  for (;;) {
    TypedKey typed = read_typed_key(17, 22);
    if (!password_in_use(users, typed.text())) return typed;
    c.set_colour(s.COLOJ);
    c.say(17, 30, "Clave ya existe");
    MUSI();
    c.set_colour(s.COLOD);
    // The message ran from column 30 to 44, over the printer label at 32, so the label has to be
    // written again after the clearing.
    c.clear(17, 22, 17, 46);
    label(17, 32, "Impresora:");
  }
}

// ---- F3 ------------------------------------------------------------------------------

constexpr int kPasswordTries = 3;

// The current password, after at most three tries; nothing when they all
// failed.
std::optional<TypedKey> current_password(table::Table& users, uint32_t recno, const std::string& code) {
  Console& c = con();
  const State& s = st();
  for (int tries = 0; tries < kPasswordTries; ++tries) {
    // TypedKey can be moved but not assigned, so the optional is filled by emplace. Being local to
    // the loop, it wipes a wrong entry before the next try.
    std::optional<TypedKey> typed;
    typed.emplace(read_typed_key(12, 26));
    if (password_matches(users, recno, code, typed->text())) return typed;
    c.set_colour(s.COLOI);
    c.say(12, 34, "Clave errada");
    MUSI();
    c.set_colour(s.COLOD);
    c.clear(12, 26, 12, 46);
  }
  return std::nullopt;
}

void password_labels(const table::Table& users) {
  Console& c = con();
  const State& s = st();
  c.set_colour(s.COLOB);
  kit::say_centred(6, "Cambio Clave");
  static const Label all[] = {{8, 11, "Usuario :"},       {10, 11, "Código  :"},
                              {10, 25, "Télefono:"},       {10, 50, "Fecha:"},
                              {12, 11, "Clave actual :"}, {14, 11, "Clave nueva  :"}};
  labels(all);
  c.set_colour(s.COLOA);
  c.say(8, 21, users.c("VEKUSUA"));
  c.say(10, 21, users.c("VEKCODI"));
  c.say(10, 35, users.c("VEKTELE"));
  c.say(10, 59, users.d("VEKFECH"));
}

// ---- F4 ------------------------------------------------------------------------------

void update_labels(const table::Table& users) {
  Console& c = con();
  const State& s = st();
  static const Label all[] = {{8, 11, "Código  :"},  {8, 33, "Clave :"},   {8, 48, "Fecha:"},
                              {10, 11, "Nombre  :"}, {12, 11, "Teléfono:"}, {12, 34, "Dir.:"},
                              {14, 11, "Nivel de Seguridad (1,2,3,4,5):"},
                              {16, 11, "Impresora:"}};
  labels(all);
  c.set_colour(s.COLOA);
  c.say(8, 21, users.c("VEKCODI"));
  label(8, 39, kHidden);
  c.say(8, 56, users.d("VEKFECH"));
  c.set_colour(s.COLOJ);
  // Writes the digits again over those in the label, in COLOJ: the 1 falls on column 31 and the 5
  // on column 39.
  for (int d = 1; d <= 5; ++d) c.say(14, 29 + 2 * d, std::to_string(d));
}

}  // namespace

// Done is silent, and a lock or a missing right has its own screen; the rest go through notice.
// There is no default, so a new Result without a case here would pass unseen.
void show(Result r) {
  switch (r) {
    case Result::Done: return;
    case Result::Locked: kit::lock_notice(); return;
    case Result::NotAllowed: AUTORIZA1(); return;
    case Result::CodeInvalid: notice("Código de usuario no válido"); return;
    case Result::CodeExists: notice("Ya existe un usuario con ese código"); return;
    case Result::LevelInvalid: notice("Nivel de seguridad no válido"); return;
    case Result::PasswordInvalid: notice("La clave lleva seis caracteres"); return;
    case Result::PasswordInUse: notice("Clave ya existe"); return;
    case Result::WrongPassword: notice("Clave errada"); return;
    case Result::LastAdministrator: notice("Debe quedar un usuario de nivel 1"); return;
    case Result::Protected: notice("Este usuario no se puede borrar"); return;
    case Result::PrinterUnknown: notice("Impresora no configurada en IMPRESORAS.TXT"); return;
    case Result::NameMissing: notice("Falta el nombre del usuario"); return;
    case Result::NotFound: notice("El usuario ya no está en el archivo"); return;
  }
}

// Lists the configured printers by the field at (row, col) and puts the choice in `printer`. With
// no usable name it gives a notice, returns false and leaves `printer` alone; the dialogs here
// then go on with the default or stored name.
bool choose_printer(int row, int col, size_t width, std::string& printer) {
  std::vector<std::string> names;
  const output::Printers setting = printers();
  for (const output::Printers::Entry& e : setting.entries())
    if (!e.name.empty() && e.name.size() <= kPrinterWidth) names.push_back(e.name);
  if (names.empty()) {
    notice("No hay impresoras en el archivo IMPRESORAS.TXT");
    return false;
  }
  Console& c = con();
  const State& s = st();
  constexpr size_t kMostShown = 15;
  if (names.size() > kMostShown) names.resize(kMostShown);
  size_t longest = 0;
  for (const std::string& n : names) longest = std::max(longest, std::min(n.size(), size_t{40}));
  const int n = static_cast<int>(names.size());
  // The list opens just below the field unless it would pass row 23. From row 17, two names give
  // top 18 and bottom 21; fifteen names pull top up to 7, with the bottom at 23.
  const int top = std::clamp(row + 1, 3, 23 - (n + 1));
  // A list that would pass the last column is pushed left. The width, longest plus 4, holds the
  // frame and one blank on either side of the names.
  const int right = std::min(col + static_cast<int>(longest) + 3, kCols - 1);
  const int left = right - static_cast<int>(longest) - 3;
  int start = 1;
  std::vector<Prompt> prompts;
  for (int i = 0; i < n; ++i) {
    prompts.push_back({top + 1 + i, static_cast<double>(left + 2), padr(names[i], longest)});
    // The present printer is looked for without regard to case; when it is not listed, the choice
    // starts at the first name.
    if (upper(names[i]) == upper(trim(printer))) start = i + 1;
  }
  int k = 0;
  {
    // The inner block ends the Dialog before the chosen name is drawn, as the list may lie over
    // that field.
    kit::Dialog box({top, left, top + n + 1, right});
    c.set_colour(s.COLOD);
    k = kit::choose(prompts, start);
  }
  printer = names[k - 1];
  c.set_colour(s.COLOJ);
  c.say(row, col, padr(printer, width));
  helpers::back_to_caseo();
  return true;
}

void add_user(table::Table& users) {
  Console& c = con();
  const State& s = st();
  StayOn stay(users);
  kit::Dialog box({6, 9, 19, 71});
  add_labels();
  const std::string code = new_code(users);
  if (code.empty()) return;
  // The blanks give each entry its width: 40 for the name, 10 for the telephone, 30 for the
  // address, 1 for the level. "LPT1." stands if no printer can be chosen.
  UserData d{std::string(40, ' '), std::string(10, ' '), std::string(30, ' '), " ", "LPT1."};
  c.set_colour(s.COLOJ);
  read_until(9, 22, d.name, "", not_blank);
  {
    Fields f;
    f.add(11, 22, d.phone);
    f.add(13, 22, d.address);
    c.read(f);
  }
  read_until(15, 43, d.level, "9", a_level);
  TypedKey password = new_password(users);
  c.set_colour(s.COLOJ);
  c.say(17, 43, padr(d.printer, 27));
  choose_printer(17, 43, 27, d.printer);
  const Date today = s.VEKF.empty() ? c.today() : s.VEKF;
  show(users::create_user(users, signed_in(), code, d, password.text(), today));
}

void change_password(table::Table& users) {
  Console& c = con();
  const State& s = st();
  if (users.eof()) return;
  StayOn stay(users);
  // Record number and code are taken before any check runs, so the later calls do not depend on
  // where the table stands by then.
  const uint32_t recno = users.recno();
  const std::string code = current_code(users);
  kit::Dialog box({6, 9, 19, 71});
  password_labels(users);
  std::optional<TypedKey> current = current_password(users, recno, code);
  if (!current) return;
  TypedKey fresh = read_typed_key(14, 26);
  // Tested ahead of the confirmation, so the operator is not asked to confirm a password that is
  // already in use.
  if (password_in_use(users, fresh.text())) {
    c.set_colour(s.COLOI);
    c.say(14, 34, "Clave ya Existe");
    MUSI();
    return;
  }
  c.set_colour(s.COLOD);
  c.say(16, 25, "Confirma Cambio de Clave S/N");
  // Starting from "N", a field left untouched cancels the change.
  std::string answer = "N";
  read_until(16, 54, answer, "!", yes_or_no);
  if (answer != "S") return;
  show(users::change_password(users, signed_in(), recno, code, current->text(), fresh.text()));
}

void update_user(table::Table& users) {
  Console& c = con();
  const State& s = st();
  if (users.eof()) return;
  StayOn stay(users);
  const uint32_t recno = users.recno();
  const std::string code = current_code(users);
  UserData d = data_of(users);
  kit::Dialog box({6, 9, 18, 71});
  update_labels(users);
  c.set_colour(s.COLOJ);
  {
    Fields f;
    f.add(10, 21, d.name);
    f.add(12, 21, d.phone);
    f.add(12, 40, d.address);
    c.read(f);
  }
  read_until(14, 44, d.level, "9", a_level);
  c.set_colour(s.COLOJ);
  c.say(16, 21, padr(d.printer, 49));
  choose_printer(16, 21, 49, d.printer);
  show(users::update_user(users, signed_in(), recno, code, d));
}

void delete_user(table::Table& users) {
  if (users.eof() || users.deleted()) return;
  StayOn stay(users);
  const uint32_t recno = users.recno();
  const std::string code = current_code(users);
  // Said before the confirmation, which would otherwise be asked in vain.
  if (upper(code).rfind("HM", 0) == 0) return show(Result::Protected);
  SIBORRA();
  // Put back before the answer is looked at, so the confirmation leaves the screen on a no as
  // well. SIBORRA must have set PLUS, which is dereferenced unchecked.
  con().restore(*st().PLUS);
  if (st().BORRASN != 2) return;
  show(mark_deleted(users, signed_in(), recno, code, true));
}

// Takes off the mark set by delete_user, without a confirmation; a row that is not marked is left
// alone.
void recall_user(table::Table& users) {
  if (users.eof() || !users.deleted()) return;
  StayOn stay(users);
  show(mark_deleted(users, signed_in(), users.recno(), current_code(users), false));
}

// Asks whether `level` may use the current menu row. The present right is the proposed answer, so
// leaving it untouched sets the same right again.
void edit_right(table::Table& menu, int level) {
  Console& c = con();
  const State& s = st();
  if (menu.eof()) return;
  const std::string n = std::to_string(level);
  kit::Saved under({6, 20, 15, 60});
  c.set_colour(s.COLOK);
  c.clear(6, 20, 15, 60);
  c.box(6, 20, 15, 60, L("▓"));
  kit::say_centred(6, "Modificar Nivel " + n + " de Seguridad");
  c.say(8, 22, "Menu: " + trim(menu.c("VEKMENU")));
  c.say(9, 22, "Nivel " + n);
  c.say(10, 22, "Estado actual:");
  const bool now = allowed(menu, level);
  c.set_colour(s.COLOJ);
  c.say(10, 37, now ? "Autorizado" : "Negado");
  c.set_colour(s.COLOK);
  c.say(12, 29, "Autorizar (S/N):");
  std::string answer = now ? "S" : "N";
  read_until(12, 46, answer, "!", yes_or_no);
  // The window goes first, so that a notice from show is drawn over the caller's screen and gives
  // that screen back.
  under.restore();
  show(set_right(menu, signed_in(), level, answer == "S"));
  helpers::back_to_caseo();
}

}  // namespace vek::users
