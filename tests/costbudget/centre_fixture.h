// The demo company's March 2026 with cost centres, for the cost-centre
// reports and ledgers run from their menu routines. The chart is the
// statements' small master (titles only, plus a sub-account with
// auxiliaries); the cost-centre rows are what postings through the typed
// call leave:
//
//   centres   group 1 "ADMINISTRACION" (opening 5.00, nothing posted)
//             centre 10 "GERENCIA" and centre 20 "VENTAS" (group 2 has no row)
//   01  c10   salaries of A 300.00: 510506/A D against 233505/A C (no centre)
//   02  c20   auxiliary 51059501/B 200.00 D against cash 110505/B C
//   03  c10   510506/B 50.00 D and 50.00 C (they cancel); 510506/A 100.00 D
//             against cash 110505/A
//   13  c20   51059501/B 20.00 C against cash 110505/B D
//
// At March: 10 510506/A 400.00, 10 510506/B 0.00 (with activity), 20
// 51059501/B 200.00; at 13, 20 51059501/B 180.00.
#pragma once
#include <string>
#include <vector>

#include "entry/posting.h"
#include "ledgers/query.h"
#include "shell/period.h"
#include "tests/statements/statement_fixture.h"

namespace vek::test {

struct CentreLine {
  std::string account, third, side, value, centre;
  std::string detail = "DETALLE";
  int number = 1;
  int day = 10;
};

class CentreTest : public StatementTest {
 protected:
  void write_books() override {
    Books b = small_books_titles();
    b.write(resolve(st().HMAE));
    add_third_parties();
    reset_centres();
    post_in("01", {{"510506", kA, "D", "300.00", "10", "SUELDOS ENERO", 1, 31},
                   {"233505", kA, "C", "300.00", "", "SUELDOS ENERO", 1, 31}});
    post_in("02", {{"51059501", kB, "D", "200.00", "20", "GASTOS VARIOS", 2, 14},
                   {"110505", kB, "C", "200.00", "", "GASTOS VARIOS", 2, 14}});
    post_in("03", {{"510506", kB, "D", "50.00", "10", "ANTICIPO", 3, 5},
                   {"510506", kB, "C", "50.00", "10", "ANTICIPO ANULADO", 3, 5}});
    post_in("03", {{"510506", kA, "D", "100.00", "10", "SUELDOS MARZO", 4, 20},
                   {"110505", kA, "C", "100.00", "", "SUELDOS MARZO", 4, 20}});
    post_in("13", {{"51059501", kB, "C", "20.00", "20", "AJUSTE CIERRE", 5, 31},
                   {"110505", kB, "D", "20.00", "", "AJUSTE CIERRE", 5, 31}});
  }

  // The statements' chart, titles only, and a sub-account with auxiliaries.
  static Books small_books_titles() {
    Books b;
    b.title("1", "ACTIVO");
    b.title("11", "DISPONIBLE");
    b.title("1105", "CAJA");
    b.title("110505", "CAJA GENERAL", 'N', 'S', 'S');
    b.title("2", "PASIVO");
    b.title("23", "CUENTAS POR PAGAR");
    b.title("2335", "COSTOS Y GASTOS POR PAGAR");
    b.title("233505", "GASTOS FINANCIEROS", 'N', 'S', 'S');
    b.title("5", "GASTOS");
    b.title("51", "OPERACIONALES DE ADMINISTRACION");
    b.title("5105", "GASTOS DE PERSONAL");
    b.title("510506", "SUELDOS", 'N', 'S', 'S');
    b.title("510595", "OTROS", 'S', 'S', 'S');
    b.title("51059501", "GASTOS VARIOS", 'N', 'S', 'S');
    return b;
  }

  void add_third_parties() {
    auto t = table::Table::open(resolve(st().HTER + ".DBF"));
    ASSERT_TRUE(t);
    t->set_index({resolve(st().HTE1 + ".NTX"), resolve(st().HTE2 + ".NTX")});
    for (auto [code, name] : {std::pair{kA, "ZAPATA LTDA"}, {kB, "ALVAREZ S.A."}}) {
      t->set_order(1);
      if (t->seek_exact(padl(code, 10))) continue;
      ASSERT_TRUE(t->append_blank());
      t->put("HTCODIGO", padl(code, 10));
      t->put("HTNOMBRE", name);
    }
  }

  // The centre rows the catalogue makes; nothing else.
  void reset_centres() {
    auto t = table::Table::open(resolve(st().HCTO + ".DBF"));
    ASSERT_TRUE(t);
    t->zap();
    for (auto [code, name, opening] : {std::tuple{"1*", "ADMINISTRACION", "5.00"}, {"10*", "GERENCIA", "0"},
                                       {"20*", "VENTAS", "0"}}) {
      ASSERT_TRUE(t->append_blank());
      t->put("HSCODIGO", code);
      t->put("HSCUENTA", name);
      t->put("HMSALDOS", Amount::parse(opening));
    }
    t->index_on("HSCODIGO", resolve(st().HCTO + ".NTX"));
  }

  // Posts lines into period `mes` as one voucher, the books' period put back.
  void post_in(const char* mes, const std::vector<CentreLine>& lines) {
    set_period(mes, 26);
    build_file_names();
    std::vector<entry::JournalLine> typed;
    for (const CentreLine& l : lines) {
      entry::JournalLine j;
      j.code = padr(l.account, 10) + padl(l.third, 10);
      j.centre = l.centre;
      j.class_letter = "N";
      j.document = "Dcto";
      j.number = padl(std::to_string(l.number), 5);
      j.prefix = "  ";
      j.detail = l.detail;
      const int month = std::atoi(mes) > 12 ? 12 : std::atoi(mes);
      j.date = Date::ymd(2026, month, l.day);
      j.type = "08";
      j.period = mes;
      (l.side == "D" ? j.debit : j.credit) = Amount::parse(l.value);
      typed.push_back(j);
    }
    ASSERT_TRUE(ledgers::open_query_tables()) << mc.dump();
    const entry::PostOutcome r = entry::post(typed);
    db().close_all();
    at_period("03");
    ASSERT_TRUE(r) << r.message;
  }

  // The period of the program, as the sign-in sets it.
  void at_period(const char* mes) {
    set_period(mes, 26);
    build_file_names();
    st().VEKM = st().MES;
    st().VEKA = "2026";  // as DIREC leaves it
  }

  // The report file's lines with text, numbered.
  std::string report(const std::string& name) { return numbered(page(name)); }
};

// "Continuar", the printer-ready prompt, the title and date, the destination.
inline std::string opening_keys(const std::string& destination = "P") { return "S{Enter}{Enter}{Enter}" + destination; }

}  // namespace vek::test
