// USUARIO, EMPRESA, the change of user and the security stop.
#include "shell/signin.h"

#include <string.h>

#include <filesystem>
#include <system_error>

#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/nit.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "shell/registry.h"
#include "shell/secret.h"
#include "shell/small_screens.h"
#include "shell/state.h"

namespace vek {
namespace {

// Wrong entries allowed before the next one ends the program.
constexpr int kWrongEntries = 7;

void shadowed_box(int top, int left, int bottom, int right) {
  State& s = st();
  s.FIL1 = top, s.COL1 = left, s.FIL2 = bottom, s.COL2 = right;
  NCUADRO1();
}

void wrong_entry() {
  Console& c = con();
  State& s = st();
  c.set_colour(s.COLOI);
  c.say(21, 67, "Clave errada");
  MUSI();
  c.set_colour(s.COLOA);
  c.clear(21, 67, 21, 78);
}

// Asks for a key at (row, 37) until one matches a record of `t`, searched
// from the top in its order; the seventh wrong one is the last: at start-up
// the next entry ends the program, in a change (`change`) the seventh ends
// the change. In a change, Esc abandons it. True when one matched.
bool sign_in(table::Table& t, int row, bool (*matches)(const table::Table&, std::string_view),
             bool change = false) {
  for (int wrong = 0;; ++wrong) {
    TypedKey typed = read_typed_key(row, 37, change);
    if (typed.abandoned()) return false;
    if (wrong >= kWrongEntries) SALIDOS();
    t.go_top();
    while (!t.eof() && !matches(t, typed.text())) t.skip();
    if (!t.eof()) return true;
    wrong_entry();
    if (change && wrong + 1 >= kWrongEntries) return false;
  }
}

bool user_matches(const table::Table& t, std::string_view typed) {
  return secret::verify_password(t.c("VEKCLAV"), typed);
}

bool company_matches(const table::Table& t, std::string_view typed) {
  return secret::verify_company_key(t.c("VEKECLAV"), typed);
}

// Opens a sign-in table shared; a table that is not there ends the program.
// A refused open shows the lock message; with nobody signed in yet there is
// no menu to go back to, so the program ends there too.
table::Table* open_sign_in_table(std::string_view alias, const std::string& data,
                                 const std::string& index, bool signed_in) {
  if (!data_file_exists(data)) missing_file_stop(data, true);
  if (db().use(alias, resolve(data), table::OpenMode::Shared, {resolve(index + ".NTX")}))
    return &db().current();
  BLOQUEO();
  db().close_all();
  if (!signed_in) con().quit(1);
  return nullptr;
}

void say_at_15(int row, std::string_view text) { con().say(row, 15, L(text)); }

}  // namespace

// ---- the typed key ------------------------------------------------------------
TypedKey::~TypedKey() { explicit_bzero(buf_, sizeof buf_); }

TypedKey::TypedKey(TypedKey&& o) noexcept : len_(o.len_) {
  memcpy(buf_, o.buf_, sizeof buf_);
  explicit_bzero(o.buf_, sizeof o.buf_);
  o.len_ = 0;
}

TypedKey read_typed_key(int row, int col, bool esc_abandons) {
  Console& c = con();
  c.set_colour(st().COLOJ);
  c.say(row, col, L("▓▓▓▓▓▓"));
  TypedKey typed;
  while (typed.len_ < static_cast<size_t>(secret::kTypedLength)) {
    int k = c.wait_key();
    if (k == key::Esc && esc_abandons) {
      typed.abandoned_ = true;
      break;
    }
    if (k < 32 || k > 121) continue;
    typed.buf_[typed.len_++] = static_cast<char>(k);
    c.say(row, col - 1 + static_cast<int>(typed.len_), "\x08");
  }
  return typed;
}

// ---- files the program cannot run without -----------------------------------------
bool data_file_exists(std::string_view dos_path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path real = resolve(dos_path);
  if (fs::is_regular_file(real, ec)) return true;
  // Names are created upper case but found in any case: walk the path.
  fs::path at = real.has_root_path() ? real.root_path() : fs::path(".");
  for (const fs::path& part : real.relative_path()) {
    fs::path next = at / part;
    if (!fs::exists(next, ec)) {
      const std::string want = upper(part.string());
      bool found = false;
      for (const auto& e : fs::directory_iterator(at, ec)) {
        if (upper(e.path().filename().string()) == want) {
          next = e.path();
          found = true;
          break;
        }
      }
      if (!found) return false;
    }
    at = next;
  }
  return fs::is_regular_file(at, ec);
}

void missing_file_stop(const std::string& name, bool network) {
  missing_file_notice(name, network);
  con().quit(1);
}

void missing_file_notice(const std::string& name, bool network) {
  Console& c = con();
  State& s = st();
  c.set_colour(s.COLOP);
  helpers::say_centred(11, " El archivo de trabajo      ");
  helpers::say_centred(12, std::string(28, ' '));
  helpers::say_centred(13, " no se encuentra...         ");
  if (network) {
    helpers::say_centred(15, "Verifique la ruta de RED    ");
    helpers::say_centred(17, s.DIRRED);
  }
  c.set_colour(s.COLOF);
  helpers::say_centred(12, name);
  MUSI();
}

// ---- the chain ----------------------------------------------------------------------
void USUARIO() {
  State& s = st();
  Console& c = con();
  table::Table* users = open_sign_in_table("HETR", s.HMUSUA2, s.HMUSUA, !s.USUACOD.empty());
  if (!users) return;
  shadowed_box(4, 30, 8, 49);
  c.set_colour(s.COLOA);
  helpers::say_centred(5, "CLAVE  USUARIO");
  c.tone(100, 100.0 / 18);
  sign_in(*users, 7, user_matches);

  s.USUACOD = users->c("VEKCODI");
  s.USUANOM = users->c("VEKUSUA");
  s.USUAAUT = users->c("VEKNIVE");
  const std::string printer = users->c("VEKPRIN");
  s.LPT = trim(printer.substr(0, 4)).empty() ? "LPT1." : rtrim(printer);
  c.poll_key();  // a stray seventh key (the Enter after the six)
  helpers::back_to_caseo();
  if (s.PROSIGUE == 1) EMPRESA();
}

namespace {

// The company key: false when abandoned or refused (change only).
bool company_key(bool change) {
  State& s = st();
  Console& c = con();
  shadowed_box(10, 30, 14, 49);
  table::Table* companies =
      open_sign_in_table("HEMP", s.HMEMPR2, s.HMEMPR, !s.CODEMP.empty());
  if (!companies) return false;
  c.set_colour(s.COLOA);
  helpers::say_centred(11, "CLAVE  EMPRESA");
  c.tone(100, 5.0 / 18);
  if (!sign_in(*companies, 13, company_matches, change)) return false;

  table::Table& e = *companies;
  s.CODEMP = trim(e.c("VEKECODI"));
  s.NOMEMP = e.c("VEKEEMPR");
  s.DIRARCEMP = trim(s.DIRRED) + trim(e.c("VEKERAIZ"));
  s.NITC = e.c("VEKENITC");
  DIGITOEMP();
  s.DOMI = trim(e.c("VEKEDOMI"));
  s.PUCA = std::to_string(e.n("VEKCAMP1").whole());
  s.FORDOC = std::to_string(e.n("VEKCAMP2").whole());
  s.FORREC = std::to_string(e.n("VEKCAMP3").whole());
  s.NATU = std::to_string(e.n("VEKCAMP4").whole());
  c.set_colour(s.COLOO);
  c.say(1, 8, std::string(72, ' '));
  c.say(1, 9, s.NOMEMP);
  helpers::back_to_caseo();
  return true;
}

}  // namespace

void EMPRESA() {
  if (company_key(false)) PERIODO();
}

bool change_company() {
  const State before = st();
  Console& c = con();
  const ScreenArea frame_row = c.save(1, 0, 1, kCols - 1);
  const ScreenArea work = c.save(2, 0, kRows - 1, kCols - 1);
  if (company_key(true) && period_for_change()) return true;
  st() = before;
  c.restore(frame_row);
  c.restore(work);
  return false;
}

void V96USU3() {
  PANTALLA();
  SINO();
  if (st().OPCION == "N") return;
  st().PROSIGUE = 0;
  USUARIO();
}

// ---- the security stop --------------------------------------------------------------
void SALIDOS() {
  State& s = st();
  Console& c = con();
  PANTALLA();
  draw_security_frames();
  c.set_colour(s.COLOI);
  say_at_15(10, "! SEGURIDAD    SEGURIDAD    SEGURIDAD   SEGURIDAD !");
  c.set_colour(s.CASEO);
  say_at_15(12, "     La clave digitada no tiene autorización.      ");
  say_at_15(14, "Consulte con personal  a cargo del Sistema VEK TORA");
  say_at_15(15, "módulo de USUARIOS y pida su respectiva clave.     ");
  ERROR();
}

void ERROR() {
  Console& c = con();
  c.set_cursor(false);
  static constexpr struct {
    double hz, ticks;
  } kTune[] = {{10, 20.0 / 18}, {20, 40.0 / 18}, {30, 60.0 / 18}, {40, 80.0 / 18}, {50, 100.0 / 18},
               {40, 80.0 / 18}, {30, 60.0 / 18}, {20, 40.0 / 18}, {10, 30.0 / 18}};
  for (const auto& t : kTune) c.tone(t.hz, t.ticks);
  c.wait_key(7);
  c.set_cursor(true);
  c.say(21, 62, repl(L("░")[0], 17));
  c.clear_screen();
  c.quit(1);
}

namespace {
const RoutineRegistrar reg_v96usu3("V96USU3", V96USU3);
}  // namespace

}  // namespace vek
