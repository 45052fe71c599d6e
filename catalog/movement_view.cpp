/*
 * Builds a browse over the journal lines in HMOV from a filter that the two entry points derive
 * from a catalogue code. Each entry point first stores the caption in CONOPC and then calls the
 * shared view, which draws that caption, so the order matters. While the browse runs, keys open a
 * line's detail, print, or swap the filter on the same row source. CONOPC is shared state: the F7
 * query rewrites it along with the filter, and the print dialog shows it.
 */
#include "catalog/movement_view.h"

#include <functional>
#include <string>

#include "catalog/centres.h"
#include "catalog/codes.h"
#include "platform/console/console.h"
#include "reports/consimpre.h"
#include "shell/areas.h"
#include "shell/datocons.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/report_output.h"
#include "shell/state.h"

namespace vek {
namespace catalog {
namespace {

using table::Table;
using kit::After;

// An empty prefix matches every string, and a string shorter than the prefix never matches.
bool begins_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The line's account as the view shows it: 6 or 8 digits, " Borrar " for a
// line marked while on screen.
std::string line_account(const kit::RowSource& r) {
  if (r.deleted()) return " Borrar ";
  const std::string code = r.c("HOCODIGO");
  // A '*' in the seventh place ends a six-digit account: "110505*" gives "110505". Otherwise the
  // first eight characters are shown, or fewer if the code is shorter.
  return code.size() > 6 && code[6] == '*' ? code.substr(0, 6) : code.substr(0, 8);
}

std::string line_concept(const kit::RowSource& r) {
  return r.c("HOC2") + " " + r.c("HOC3") + " " + r.c("HOC4").substr(0, 24);
}

std::string line_value(const kit::RowSource& r) {
  // A non-zero HODEBIT alone makes the line a debit; with both amounts zero it shows as "C ".
  const bool debit = !r.n("HODEBIT").is_zero();
  return std::string(debit ? "D " : "C ") + transform(debit ? r.n("HODEBIT") : r.n("HOCREDI"), st().DIGM);
}

void caption_bar() {
  const State& s = st();
  kit::key_bar("", {{0, "F2", "=Datos"}, {9, "F3", "=Imprimir"}, {21, "F7", "=Consulta"}, {33, "F9", "=Salir"}});
  con().set_colour(s.COLOC);
  // Padding to 27 columns lets a short caption overwrite the tail of a longer one.
  con().say(24, 42, padr(s.CONOPC, 27));
  con().set_colour(s.CASEO);
}

// F3: what is shown, printed after a "Si".
After print() {
  const State& s = st();
  Console& c = con();
  {
    kit::Saved under({8, 22, 17, 56});
    c.set_colour(s.COLOD);
    c.clear(8, 22, 17, 56);
    c.box(8, 22, 17, 56, L("▒"));
    kit::say_centred(17, "Imprimir");
    kit::say_centred(9, "Consulta Actual");
    kit::say_centred(11, s.CONOPC.substr(0, 33));
    const int answer = kit::ask(13, 30, "Desea Imprimir", {{13, 45, "Si"}, {13, 48, "No"}});
    if (answer != 1) return After::Return;
    st().CONOPC1 = "";
    db().select("HMOV");
    CONSIMPRE();
  }
  return After::Redraw;
}

// F7: the lines of one third party, or of the whole month.
After third_party_query(kit::TableRows& rows) {
  State& s = st();
  Console& c = con();
  Amount number;
  bool narrow = false;
  {
    kit::Dialog box({8, 5, 21, 74});
    c.set_colour(s.COLOD);
    kit::say_centred(8, "Consulta");
    kit::Form f;
    f.number(10, 8, "Tercero", 16, number, "9999999999");
    f.read();
    Table* third = db().find("HTER");
    const std::string key = str_int(number.whole(), kThirdPartyWidth);
    if (number.is_zero()) {
      // No third party: the question that follows widens to the whole month.
    } else if (third && !number.negative() && third->seek_exact(key)) {
      c.set_colour(s.COLOR);
      c.say(10, 28, rtrim(third->c("HTNOMBRE")).substr(0, 45));
      c.set_colour(s.COLOD);
      c.say(11, 8, "Movimiento ");
      const char* heads[] = {"Ene.      Feb.      Mar.      Abr.      May.      Jun.",
                             "Jul.      Ago.      Sep.      Oct.      Nov.      Dic.", "Cie.      Total"};
      // Thirteen counters are read: twelve months and the closing one, so the third pass stops
      // after its first. Part 1, i 2 is period 9, shown at row 15, column 30, under "Sep.".
      int64_t total = 0;
      for (int part = 0; part < 3; ++part) {
        c.set_colour(s.COLOD);
        c.say(12 + 2 * part, 10, heads[part]);
        c.set_colour(s.COLOR);
        for (int i = 0; i < 6 && part * 6 + i < 13; ++i) {
          const int64_t lines = third->n(counter_column(period_text(part * 6 + i + 1))).whole();
          total += lines;
          c.say(13 + 2 * part, 10 + 10 * i, lines, "9999");
        }
      }
      c.say(17, 20, total, "9999");
    } else {
      c.set_colour(s.COLOI);
      c.say(10, 28, "No existe");
      MUSI();
    }
    c.set_colour(s.COLOD);
    // The question is asked even when the number is zero, but only "Si" with a non-zero number
    // narrows. Every other combination clears the filter.
    narrow = kit::ask(19, 54, "Continuar", {{19, 64, "Si"}, {19, 67, "No"}}) == 1 && !number.is_zero();
    if (narrow) {
      // The key is captured by value because the filter is still used after this function returns.
      // It tests the third party only, not the account.
      rows.set_filter([key](const Table& t) { return third_party_of(t.c("HOCODIGO")) == key; });
      s.CONOPC = "Tercero " + key;
    } else {
      rows.set_filter({});
      s.CONOPC = "Ninguna";
    }
  }
  // The current line may not belong to the new filter, so the cursor restarts at the first line
  // that does.
  rows.go_top();
  caption_bar();
  return After::Redraw;
}

void view(table::Predicate filter, bool third_party_key) {
  Table* movement = db().find("HMOV");
  if (!movement) return;
  const State& s = st();
  // Row 24 is saved too, although the clearing below stops at 23, because caption_bar writes
  // there.
  kit::Saved under({3, 0, 24, kCols - 1});
  con().set_colour(s.COLOA);
  con().clear(3, 0, 23, kCols - 1);
  kit::TableRows rows(*movement, 1, std::move(filter));
  rows.go_top();
  kit::Browse b(rows, {7, 0, 22, 79});
  b.caption_row = 6;
  // Sixteen is the number of rows from 7 to 22, so one step is a full page.
  b.step = 16;
  b.columns = {
      {0, " CUENTA ", [](const kit::RowSource& r) { return " " + line_account(r); }},
      {10, "TERCERO   ", kit::text("HOCODIGO", 10, 10)},
      {21, "CONCEPTO DEL ASIENTO               ", line_concept},
      {56, "CD", kit::text("HOCOMPR", 2)},
      {59, " VALOR DEL ASIENTO ", line_value},
  };
  b.markers.right = {0};
  b.markers.left = 79;
  b.counter = true;
  b.on_cursor = kit::line_third_party;
  b.keys[key::F2] = [] {
    db().select("HMOV");
    line_details();
    return After::Redraw;
  };
  b.keys[key::F3] = print;
  // The handler holds a reference to the local rows, which is valid because b.run() finishes
  // before rows is destroyed.
  if (third_party_key) b.keys[key::F7] = [&rows] { return third_party_query(rows); };
  b.keys[key::F9] = [] { return After::Leave; };
  caption_bar();
  b.run();
}

}  // namespace

// A code with a third party, or a posting row, is padded to the full code width and must equal
// HOCODIGO exactly. Any other code is cut to its level's digits and used as a prefix: "1105" takes
// "110505" but not "1110". When level_of gives 0, the trimmed code itself is the prefix.
table::Predicate lines_of_account(std::string_view code) {
  const std::string key(code);
  if (!trim(third_party_of(key)).empty() || is_posting_row(key)) {
    const std::string whole = padr(key, kCodeWidth);
    return [whole](const Table& t) { return t.c("HOCODIGO") == whole; };
  }
  const int level = level_of(key);
  const std::string digits = level ? key.substr(0, level_digits(level)) : trim(key);
  return [digits](const Table& t) { return begins_with(t.c("HOCODIGO"), digits); };
}

// The row's code is first turned into a centre key, and the predicate is built from that key
// rather than from the raw code.
table::Predicate lines_of_centre_row(std::string_view code) {
  return lines_under_centre_key(centre_deletion_key(code));
}

}  // namespace catalog

void CATCONS(std::string_view code) {
  st().CONOPC = L("Código ") + rtrim(code);
  // True enables F7, which the cost-centre view leaves out.
  catalog::view(catalog::lines_of_account(code), true);
}

void CATCONSCTO(std::string_view code) {
  st().CONOPC = L("Código ") + rtrim(code);
  catalog::view(catalog::lines_of_centre_row(code), false);
}

}  // namespace vek
