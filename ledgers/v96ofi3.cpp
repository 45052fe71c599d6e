// The inventory and balances book (V96OFI3, "Libro de Inventarios y
// Balances"): the balance at the closing period 13 of every class, group,
// account, sub-account, auxiliary and, where the chart asks for it, third
// party of the balance-sheet classes, then the totals of assets,
// liabilities plus equity and the result of the year. Only in period 13.
//
//   1   ACTIVO                                                  1,000.00
//   11  DISPONIBLE                                              1,000.00
//   1105 CAJA                                      1,000.00
//   110505 CAJA GENERAL            1,000.00
//   110505-   800123456 ZAPATA     1,000.00
//
// The check figure CUADRE is ACTIVO + PASIVO + PATRIMO plus the balances
// of the class rows 0 and 4 to 9: 0.00 when the chart balances and its
// accounts add up to their classes (the printed form was 0 by construction).
#include <string>

#include "catalog/codes.h"
#include "ledgers/official_books.h"
#include "platform/console/console.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/kit.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "shell/report_output.h"
#include "shell/solid_box.h"
#include "shell/state.h"
#include "shell/sumctas.h"

namespace vek::ledgers {
namespace {

using table::Table;

bool has_third_party(const std::string& code) { return code.size() >= 20 && !trim(code.substr(10, 10)).empty(); }

// Every master row with an opening balance or movement in the year, into
// VEKB13; the class rows 0 and 4-9 summed for the check figure.
bool fill_year(Amount& other_classes) {
  return book_from_master([&other_classes](Table& master, Table& book) {
    for (master.go_top(); !master.eof(); master.skip()) {
      Amount weight = master.n("HMSALDOS").abs();
      for (int p = 1; p <= 13; ++p) {
        const std::string mm = catalog::period_text(p);
        weight = weight + master.n(catalog::debit_column(mm)) + master.n(catalog::credit_column(mm));
      }
      if (weight.is_zero()) continue;
      copy_row(master, book);
      const std::string code = master.c("HMCODIGO");
      if (code[1] == '*' && (code[0] == '0' || (code[0] >= '4' && code[0] <= '9'))) {
        SUMCTAS();
        other_classes += st().SUM[13];
      }
    }
  });
}

// The orders asked for, then the copy VEKTRAB in the final order, open as
// TRAB at its first row.
bool order_rows() {
  State& s = st();
  Console& c = con();
  Table& book = db().current();
  const std::string name = "VEKB" + s.MES;
  if (s.ORDE == "S") {
    c.say(15, 16, "Ctas Orden..");
    for (book.go_top(); !book.eof(); book.skip()) {
      const char k = book.c("HMCODIGO")[0];
      book.put("HMCORDEN", k == '1' || k == '8' ? "1" : k == '2' || k == '3' || k == '9' ? "2" : "9");
    }
    book.index_on("HMCORDEN+HMCODIGO", work_path(name + "O.NTX"));
  }
  if (s.ALFA == "S") {
    c.say(16, 16, "Ordenando...");
    for (book.go_top(); !book.eof(); book.skip())
      if (!has_third_party(book.c("HMCODIGO"))) book.put("HMCUENTA", " " + book.c("HMCUENTA"));
    book.index_on("HMCORDEN+SUBS(HMCODIGO,1,8)+HMCUENTA", work_path(name + "A.NTX"));
  }
  book.commit();
  const std::string trab = work_path("VEKTRAB.DBF");
  try {
    book.copy_to(trab);
  } catch (const table::TableError&) {
    return false;  // VEKTRAB open in another session of this workstation
  }
  db().close_all();
  if (!db().use("TRAB", trab, table::OpenMode::Exclusive)) return false;
  db().current().index_on(s.ORDE == "S" ? "HMCORDEN+SUBS(HMCODIGO,1,8)" : "SUBS(HMCODIGO,1,8)",
                          work_path("VEKTRAB.NTX"));
  db().current().go_top();
  return true;
}

class Inventory {
 public:
  Inventory(BookPage& page, Table& rows, const Amount& other_classes)
      : p_(page), t_(rows), win_(windows_destination()), other_(other_classes) {
    class_name_ = t_.c("HMCUENTA");
  }

  bool in_loop() const {
    if (t_.eof()) return false;
    return st().ORDE == "S" ? t_.c("HMCORDEN") < "4" : t_.c("HMCODIGO") < "4";
  }

  // One call: a page heading, or one row.
  void write() {
    if (st().CL > 58) {
      heading();
      return;
    }
    row();
    t_.skip();
  }

  void totals() {
    State& s = st();
    const int under = s.CL - 1;
    for (int col : {57, 76, 95}) p_.say(under, col, std::string(18, '_'));
    const Amount pyg = -(pasivo_ + patrimo_);
    const Amount res = -(activo_ - pyg);
    const Amount cuadre = activo_ + pasivo_ + patrimo_ + other_;
    const int row = under + 1;
    p_.say(row, 29, "ACTIVO ");
    p_.amount(row, 76, activo_, s.DIGS);
    p_.say(row + 1, 29, "PASIVO Y PATRIMONIO");
    p_.amount(row + 1, 76, pasivo_ + patrimo_, s.DIGS);
    p_.say(row + 2, 29, "RESULTADO DEL EJERCICIO");
    p_.amount(row + 2, 76, res, s.DIGS);
    p_.amount(row + 2, 95, cuadre, s.DIGS);
    if (row + 2 < 62) p_.cancel_rest(row + 4, 60, row + 2);
  }

 private:
  Amount balance() {
    SUMCTAS();
    return st().SUM[13];
  }

  void heading() {
    State& s = st();
    if (win_) {
      p_.say(1, 0, "\x0F");
      p_.centred(1, 140, s.NOMEMP);
      p_.centred(2, 140, s.DETA);
      p_.centred(3, 140, s.DETA1);
    } else {
      p_.say(0, 0, s.L15);
      for (int r = 1; r <= 3; ++r) p_.say(r, 1, s.L14), p_.centred(r, 69, r == 1 ? s.NOMEMP : r == 2 ? s.DETA : s.DETA1);
      p_.say(3, 10, s.L);
    }
    p_.say(5, 1, " CODIGO ");
    p_.say(5, 10, L("Nit/Céd/Có"));
    p_.say(5, 29, "NOMBRE DE LA CUENTA");
    p_.say(5, 67, "P A R C I A L E S");
    p_.say(5, 98, "S A L D O S");
    p_.say(5, 125, L("Pág ") + padl(std::to_string(page_), 4));
    const std::pair<int, int> runs[] = {{1, 8}, {10, 10}, {21, 35}, {57, 18}, {76, 18}, {95, 18}, {125, 8}};
    for (const auto& [col, n] : runs) p_.say(5, col, std::string(static_cast<size_t>(n), '_'));
    const std::string code = t_.c("HMCODIGO");
    p_.say(6, 0, s.L71);
    p_.say(6, 1, code.substr(0, 1));
    p_.say(6, 21, class_name_);
    if (page_ == 1) p_.amount(6, 95, balance(), s.DIGS);
    p_.say(6, 120, s.L72);
    s.CL = 7;
    if (page_ == 1) {
      class_name_ = t_.c("HMCUENTA");
      t_.skip();  // the first class row stands on the heading
    }
    ++page_;
  }

  // A title row: one blank row before it, double strike when `strong`,
  // switched off at `off` after the row.
  void title(const std::string& code, const std::string& name, int col, const Amount& a, bool strong,
             int off = 120) {
    State& s = st();
    const int row = s.CL + 1;
    if (strong) p_.say(row, 0, s.L71);
    p_.say(row, 1, code);
    p_.say(row, 21, name);
    p_.amount(row, col, a, s.DIGS);
    if (strong) p_.say(row, off, s.L72);
    s.CL = row + 1;
  }
  void direct(const std::string& code, const std::string& name, const Amount& a) {
    const int row = st().CL;
    p_.say(row, 1, code);
    p_.say(row, 21, name);
    p_.amount(row, 57, a, st().DIGS);
    st().CL = row + 1;
  }
  bool third_party_shown(char flag, const Amount& a) const {
    return flag == 'S' && (st().CERO == "S" || !a.round(0).is_zero());
  }

  void row() {
    State& s = st();
    const std::string code = t_.c("HMCODIGO"), name = t_.c("HMCUENTA");
    const std::string tn = trim(name);
    // Posting rows ("*-") are a third party's, its number blank or not.
    const bool third = code.size() > 9 && (code[7] == '-' || code[9] == '-');
    const Amount a = balance();
    if (code[1] == '*') {
      class_name_ = name;
      title(code.substr(0, 1), name, 95, a, true);
    } else if (code[2] == '*') {
      title(code.substr(0, 2), tn, 95, a, true);
    } else if (code[4] == '*') {
      if (code[0] == '1') activo_ += a;
      if (code[0] == '2') pasivo_ += a;
      if (code[0] == '3') patrimo_ += a;
      title(code.substr(0, 4), tn, 76, a, true);
    } else if (code[6] == '*' && !third) {
      sub_flag_ = t_.c("HMD")[0];
      title(code.substr(0, 6), tn, 57, a, !(t_.c("HMN") == "N" && t_.c("HMD") == "N"));
    } else if (code[6] == '*') {
      if (third_party_shown(sub_flag_, a)) direct(code.substr(0, 6) + "-  " + code.substr(10, 10), tn, a);
    } else if (code[8] == '*' && !third) {
      aux_flag_ = t_.c("HMD")[0];
      if (t_.c("HMB") == "S" && t_.c("HMD") == "S") {
        title(code.substr(0, 8), tn, 57, a, true, 0);
      } else {
        direct(code.substr(0, 8), tn, a);
      }
    } else if (code[8] == '*') {
      if (third_party_shown(aux_flag_, a)) direct(code.substr(0, 8) + "-" + code.substr(10, 10), tn, a);
    } else {
      ++s.CL;
    }
  }

  BookPage& p_;
  Table& t_;
  bool win_;
  Amount other_;
  int page_ = 1;
  std::string class_name_;
  char sub_flag_ = 'N', aux_flag_ = 'N';
  Amount activo_, pasivo_, patrimo_;
};

void not_closing_period() {
  const State& s = st();
  Console& c = con();
  c.clear(8, 16, 11, 63);
  solid_box(8, 6, 11, 73, s.COLOF);
  c.set_colour(s.COLOF);
  kit::say_centred(9, "El Libro Inventario y Balance oficial solamente se imprime una");
  kit::say_centred(10, L("vez al año el mes Diciembre Cierre 13"));
  MUSI();
}

}  // namespace

void V96OFI3() {
  State& s = st();
  Console& c = con();
  PANTALLA();
  if (!kit::opening(L("REPORTE LIBRO OFICIAL - INVENTARIOS Y BALANCES"))) return;
  if (s.MES != "13") {
    not_closing_period();
    return;
  }
  NOIMPRIME();
  if (s.OPCION == "N") return;
  IMPRIMIR();
  s.FECHA = c.today();
  kit::draw_box({3, 14, 10, 64});
  c.set_colour(s.COLOR);
  kit::say_centred(5, trim(s.NOMEMP));
  kit::say_centred(6, "INVENTARIOS Y BALANCES");
  kit::say_centred(7, "DICIEMBRE DE " + s.VEKA);
  c.set_colour(s.COLOA);
  c.clear(11, 30, 19, 75);
  s.NDEVICE = 0;  // an earlier report's kit destination must not ask "Comparativo"
  REPORDE();
  REPCERO();
  REPALFA();
  kit::draw_box({11, 15, 18, 28});
  s.NOMARC = "LIBINVEN";
  s.DETA = padr("INVENTARIOS Y BALANCES", 45);
  FORMAWIN();
  book_destination();
  c.set_colour(s.COLOD);
  c.say(12, 16, "Procesando..");
  c.say(14, 16, "Balance.....");
  Amount other_classes;
  if (!fill_year(other_classes) || !order_rows()) {
    BLOQUEO();
    db().close_all();
    return;
  }
  CONTINUAR();
  if (s.IMP == "N") {
    db().close_all();
    return;
  }
  INTERRUMPIR();
  auto out = book_sink();
  if (!out->open()) {
    db().close_all();
    return;
  }
  BookPage page(*out);
  Inventory book(page, db().current(), other_classes);
  s.CL = 59;
  while (book.in_loop()) {
    if (out->cancelled()) {
      db().close_all();
      return;
    }
    book.write();
  }
  book.totals();
  db().close_all();
  (void)finish_book(*out);
}

namespace {
const RoutineRegistrar reg("V96OFI3", V96OFI3);
}  // namespace

}  // namespace vek::ledgers
