#include "shell/datocons.h"

#include <string>

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/state.h"

namespace vek {
namespace {

using table::Table;

constexpr int kValueCol = 22;
constexpr int kNameCol = 34;
constexpr size_t kNameWidth = 37;  // to the box's inner edge

// The account part of a posting code: 6 digits when "*" is in position 7,
// 8 when in position 9.
std::string account_part(const std::string& code) {
  if (code.size() > 6 && code[6] == '*') return code.substr(0, 6);
  return code.substr(0, 8);
}

// The name of `key` (exact) in the table of `alias`, or `missing`.
std::string name_in(const char* alias, const std::string& key, const char* field, const char* missing) {
  Table* t = db().find(alias);
  if (!t) return L(missing);
  const uint32_t here = t->recno();
  const bool found = t->seek_exact(key);
  std::string name = found ? rtrim(t->c(field)) : L(missing);
  t->go_to(here);
  return name;
}

void labels(bool withholding) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOD);
  const char* rows[] = {"Código.....", "Tercero....", "Costo......", "Detalle....",
                        "Fecha......", "Comp.Diario", "Débito.....", "Crédito...."};
  for (int i = 0; i < 8; ++i) c.say(13 + i, 10, L(rows[i]) + "\x10 ");
  c.say(22, 55, L("Registro Nº. "));
  if (withholding) {
    c.say(18, 36, "Retefuente: Base ");
    c.say(19, 48, "Porcentaje (%)....");
  }
}

// The names the catalogues give the line's codes, on rows 13 and 14.
void names(const std::string& code) {
  Table* master = db().find("HMAE");
  const std::string account = account_part(code);
  const std::string third = code.size() > 10 ? code.substr(10, 10) : std::string(10, ' ');
  Console& c = con();
  c.set_colour(st().COLOR);
  c.say(13, kNameCol, name_in("HMAE", account + "*", "HMCUENTA", "Inconsistencia en el Catálogo").substr(0, kNameWidth));
  if (!master) return;
  const uint32_t here = master->recno();
  const bool titled = master->seek_exact(account + "*");
  const bool detailed = titled && master->c("HMD") == "S";
  const bool in_balance = titled && master->c("HMB") == "S";
  master->go_to(here);
  if (detailed) {
    const std::string posting = account + (account.size() == 6 ? "*-  " : "*-") + third;
    c.say(14, kNameCol, name_in("HMAE", posting, "HMCUENTA", "Inconsistencia Catálogo Cuentas").substr(0, kNameWidth));
  }
  if (in_balance)
    c.say(14, kNameCol, name_in("HTER", third, "HTNOMBRE", "Inconsistencia Catálogo Terceros").substr(0, kNameWidth));
}

// The corrected number and detail, written under the line's lock.
void correct(Table& line, const std::string& number, const std::string& detail) {
  if (number == line.c("HOC3") && detail == line.c("HOC4")) return;
  if (!line.lock_record()) {
    kit::lock_notice();
    return;
  }
  line.put("HOC3", number);
  line.put("HOC4", detail);
  line.commit(true);
  line.unlock();
}

}  // namespace

void DATOCONS() {
  if (!db().has_current()) return;
  Table& line = db().current();
  const State& s = st();
  Console& c = con();
  kit::Saved under({12, 9, 23, 71});
  kit::draw_box({12, 9, 23, 71});
  const std::string code = line.c("HOCODIGO");
  labels(code.substr(0, 4) == "2365");
  if (line.eof()) return MUSI();

  c.set_colour(s.COLOR);
  c.say(13, kValueCol, account_part(code));
  c.say(14, kValueCol, code.size() > 10 ? code.substr(10, 10) : "");
  c.say(15, kValueCol, line.c("HOCTO"));
  c.say(16, kValueCol, line.c("HOC1"));
  c.say(16, 24, line.c("HOC2"));
  c.say(17, kValueCol, line.d("HOFECHA"));
  c.say(18, kValueCol, line.c("HOCOMPR").substr(0, 2));
  c.say(19, kValueCol, line.n("HODEBIT"), s.DIGM);
  c.say(20, kValueCol, line.n("HOCREDI"), s.DIGM);
  if (code.substr(0, 4) == "2365") {
    c.say(18, 53, line.n("HORTE"), s.DIGRTE);
    c.say(19, 67, line.c("HORTEP"));
  }
  c.say(22, 67, static_cast<int64_t>(line.recno()), "9999");
  names(code);

  std::string number = line.c("HOC3"), detail = line.c("HOC4");
  kit::Form form;
  form.text(16, 0, "", 29, number);
  form.text(16, 0, "", 35, detail);
  form.read();
  correct(line, number, detail);
}

void line_details() {
  Console& c = con();
  kit::Saved under({2, 0, 24, kCols - 1});
  c.set_colour(st().COLOD);
  for (int r = 2; r <= 24; ++r) c.say(r, 0, std::string(kCols, L("▒")[0]));
  kit::say_centred(24, "Datos");
  DATOCONS();
  db().commit_all();
}

}  // namespace vek
