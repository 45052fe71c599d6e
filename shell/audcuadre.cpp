#include "shell/audcuadre.h"

#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/state.h"

namespace vek {
namespace {

using table::Table;

struct Totals {
  Amount debit, credit;
  bool balanced() const { return debit.round(2) == credit.round(2); }
};

// What the walk found: the first document that does not balance (if any)
// and the line to leave the movement on.
struct Audit {
  bool unbalanced = false;
  std::string document;  // number and prefix of the unbalanced one
  Totals doc, type;
  uint32_t last = 0;
};

Audit walk(Table& mov, const std::string& type, uint32_t start) {
  Audit a;
  a.last = start;
  mov.set_filter([type](const Table& t) { return t.c("HOCOMPR").compare(0, type.size(), type) == 0; });
  mov.go_top();
  std::string current;
  bool any = false;
  for (; !mov.eof(); mov.skip()) {
    const std::string doc = mov.c("HOC3") + mov.c("HOC31");
    if (any && doc != current) {
      if (!a.doc.balanced()) break;
      a.doc = {};
    }
    current = doc;
    any = true;
    const Amount d = mov.n("HODEBIT"), c = mov.n("HOCREDI");
    a.doc.debit += d, a.doc.credit += c;
    a.type.debit += d, a.type.credit += c;
    a.last = mov.recno();
  }
  a.unbalanced = any && !a.doc.balanced();
  a.document = current;
  mov.set_filter({});
  mov.go_to(a.last);
  return a;
}

// A label and an amount after it at column 34; the amount first, so that
// its leading blanks do not cut the label.
void say_total(int row, const char* label, const Amount& v) {
  Console& c = con();
  c.say(row, 34, v, st().DIGS);
  c.say(row, 28, L(label));
}

void show_unbalanced(const Audit& a) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOD);
  say_total(12, "Débitos", a.doc.debit);
  say_total(13, "Créditos", a.doc.credit);
  c.say(14, 28, "Dcto No.");
  say_total(15, "Diferenc", a.doc.debit - a.doc.credit);
  c.set_colour(s.COLOA);
  c.say(14, 37, a.document);
  MUSI();
}

void show_type_totals(const Audit& a) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOS);
  helpers::say_centred(16, "Total Comprobante");
  c.set_colour(s.COLOD);
  say_total(18, "Débitos", a.type.debit);
  say_total(19, "Créditos", a.type.credit);
  MUSI();
}

}  // namespace

void AUDCUADRE() {
  State& s = st();
  Console& c = con();
  Table* mov = db().find("HMOV");
  if (!mov) return;
  ScreenArea under = c.save(10, 27, 20, 52);
  s.FIL1 = 10, s.COL1 = 27, s.FIL2 = 20, s.COL2 = 52;
  CUADRO();
  c.set_colour(s.COLOS);
  helpers::say_centred(10, "COMPROBANTE DE DIARIO");
  c.say(11, 29, "NUMERO:");
  std::string type = "  ";
  Fields f;
  f.add(11, 37, type);
  c.read(f);

  db().select("HMOV");
  const Audit a = walk(*mov, type, mov->recno());
  if (a.unbalanced)
    show_unbalanced(a);
  else
    show_type_totals(a);
  c.restore(under);
  helpers::back_to_caseo();
}

}  // namespace vek
