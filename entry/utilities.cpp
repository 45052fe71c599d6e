// UTILITA, the utilities of the capture browse: mark a zero line deleted,
// recall a line another workstation marked, recount the month's control
// totals from the movement.
//
// Each key changes the movement and the totals it touches together or not
// at all, under the posting's group (entry/grabmvto.h): the tables' locks
// are taken first, in the posting's order, so a posting from another
// workstation is either wholly before the key or wholly after it. A
// refused lock changes nothing and shows the lock message.
#include <string>

#include "catalog/codes.h"
#include "entry/frame.h"
#include "entry/posting.h"
#include "entry/screen_bits.h"
#include "platform/console/console.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/state.h"

namespace vek::entry {
namespace {

table::Table& mov() { return db().at("HMOV"); }

void key_bar() {
  show_key_bar("Utilitarios:",
               {{12, "F6", "=Borrar"}, {22, "F7", "=Habilitar"}, {35, "F8", "=Totalizar"}, {48, "F10", L("=Menú")}});
}

// Adds `step` to the month counter of the current line's third party.
void count_third_party(int step) {
  table::Table& ter = db().at("HTER");
  const std::string third = catalog::third_party_of(mov().c("HOCODIGO"));
  if (!ter.seek_exact(third)) return;
  const std::string column = catalog::counter_column(st().MES);
  ter.put(column, ter.n(column) + Amount::of(step));
}

void cannot_delete(const Amount& debit, const Amount& credit) {
  State& s = st();
  Console& c = con();
  attention(12, 15, 19, 61, 13, [&] {
    c.say(15, 17, "No se puede marcar el registro para borrar.");
    const bool is_debit = !debit.is_zero();
    c.say(17, 17, std::string("Tiene un valor ") + (is_debit ? L("Débito de ") : L("Crédito de")));
    c.say(17, 42, is_debit ? debit : credit, s.DIGM);
  });
}

// Changes the current line and its third party's counter under the group
// of the movement and the third parties, then moves past the line. `change`
// sees the line as it is under the locks (another workstation may have
// changed it since it was read) and returns false to change nothing.
template <class Change>
void change_line(Change change) {
  table::Table& m = mov();
  const uint32_t line = m.recno();
  PostingGroup group({"HMOV", "HTER"});
  if (!group.lock()) {
    lock_notice();
    return;
  }
  m.go_to(line);
  if (!change(m)) {
    group.rollback();
    return;
  }
  group.commit();
  m.go_to(line);
  m.skip(1);
}

bool zero_line(const table::Table& m) { return m.n("HODEBIT").abs() == m.n("HOCREDI").abs(); }

// F6: a line of value zero adds nothing to any total, so marking it
// changes only the line and its third party's counter.
void delete_line() {
  table::Table& m = mov();
  if (m.eof() || m.deleted()) return;
  if (!zero_line(m)) {
    cannot_delete(m.n("HODEBIT"), m.n("HOCREDI"));
    return;
  }
  change_line([](table::Table& line) {
    if (line.deleted() || !zero_line(line)) return false;
    con().set_colour(st().COLOI);
    con().say(st().CURS1, 1, " Borrar ");
    line.delete_record();
    count_third_party(-1);
    return true;
  });
}

// F7: only a line marked while the cursor stood on it can be current and
// deleted; any other line is left as it is.
void recall_line() {
  table::Table& m = mov();
  if (m.eof() || !m.deleted()) return;
  change_line([](table::Table& line) {
    if (!line.deleted()) return false;
    line.recall();
    count_third_party(+1);
    return true;
  });
}

// F8: the month's control totals from the visible lines. The movement's
// lock keeps other workstations' postings out between the sum and the
// write.
void recount() {
  State& s = st();
  Console& c = con();
  ScreenArea under = c.save(10, 15, 16, 64);
  dialog_box(10, 15, 16, 64);
  c.set_colour(s.COLOD);
  say_centred(11, "Totalizando movimiento");
  say_centred(13, "VEK esta verificando cuadre del movimiento");
  say_centred(14, "contra el archivo control");
  PostingGroup group({"HMOV", "HVRF"});
  if (!group.lock()) {
    c.restore(under);
    lock_notice();
    return;
  }
  table::Table& m = mov();
  Amount debits, credits;
  m.for_each({}, [&](table::Table& line) {
    debits += line.n("HODEBIT");
    credits += line.n("HOCREDI");
  });
  table::Table& totals = db().at("HVRF");
  if (!totals.seek_exact(s.VEKM)) {
    // Without the period's row there is nothing to correct.
    group.rollback();
    c.restore(under);
    m.go_top();
    return;
  }
  totals.put("HDEBITO", debits);
  totals.put("HCREDIT", credits);
  group.commit();
  s.DEBITOS = debits;
  s.CREDITO = credits;
  c.restore(under);
  m.go_top();
}

}  // namespace
}  // namespace vek::entry

namespace vek {

void UTILITA() {
  Console& c = con();
  ScreenArea bar = c.save(24, 0, 24, 68);
  entry::key_bar();
  for (;;) {
    const int k = c.wait_key();
    if (k == key::F6) entry::delete_line();
    else if (k == key::F7) entry::recall_line();
    else if (k == key::F8) entry::recount();
    else if (k != key::F10) continue;
    break;
  }
  c.restore(bar);
  db().select("HMOV");
}

}  // namespace vek
