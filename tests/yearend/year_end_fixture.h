// A small year of company 01 (2026) built by postings on the installed
// chart, for the cancellation of result accounts and the year-end close:
//
//   01  sale to A        110505/A D 1,500.00   413505/A C 1,500.00
//   02  salaries of B    510506/B D   400.00   233505/B C   400.00
//   03  cost of sales    613505/A D   300.25   143505/A C   300.25
//   03  memorandum       010505/A D    25.00   010510   C    25.00  (class 0)
//   12  cash from B      110505/B D    50.00   233505/B C    50.00
//   13  paid back to B   233505/B D    50.00   110505/B C    50.00
//
// Income, expenses and costs are cancelled into 590505 and that into
// 360505 (the chart's destinations); third party 1 closes the year; the
// bank items of period 13 hold one pending item (HOTIPO "1") and one
// cleared. Signed in as the administrator, period 13.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/check_month.h"
#include "shell/period.h"
#include "tests/catalog/catalogue_fixture.h"
#include "tests/support/run_keys.h"

namespace vek::testing {

class YearEndTest : public CatalogueTest {
 protected:
  static constexpr const char* kA = "800123456";
  static constexpr const char* kB = "900111222";

  void SetUp() override {
    StartedProgram::SetUp();  // the installed chart, no demo vouchers
    mc.keys(sign_in_keys());
    USUARIO();
    reset_db();
    for (auto [code, name] : {std::pair{"413505*", "VENTA DE MERCANCIAS"}, {"613505*", "COSTO DE VENTAS"},
                              {"143505*", "INVENTARIO"}, {"0*", "CUENTAS DE CONTROL"}, {"01*", "CONTROL"},
                              {"0105*", "BIENES EN CUSTODIA"}, {"010505*", "BIENES RECIBIDOS"},
                              {"010510*", "CONTRAPARTIDA"}})
      add_row("HM", {{"HMCODIGO", code}, {"HMCUENTA", name}});
    set_row("HM", "413505*", {{"HMAJUST2", "590505"}});
    set_row("HM", "613505*", {{"HMAJUST2", "590505"}});
    for (auto [number, name, kind] : {std::tuple{"1", "CIERRE DEL EJERCICIO", "I"}, {kA, "ZAPATA LTDA", "C"},
                                      {kB, "ALVAREZ S.A.", "P"}})
      add_row("HT", {{"HTCODIGO", catalog::third_party_key(number)}, {"HTNOMBRE", name}, {"HTCLASES", kind}});
    const struct {
      const char* mes;
      const char *account, *third, *debit, *credit;
    } lines[] = {
        {"01", "110505", kA, "1500.00", "0"}, {"01", "413505", kA, "0", "1500.00"},
        {"02", "510506", kB, "400.00", "0"},  {"02", "233505", kB, "0", "400.00"},
        {"03", "613505", kA, "300.25", "0"},  {"03", "143505", kA, "0", "300.25"},
        {"03", "010505", kA, "25.00", "0"},   {"03", "010510", "", "0", "25.00"},
        {"12", "110505", kB, "50.00", "0"},   {"12", "233505", kB, "0", "50.00"},
        {"13", "233505", kB, "50.00", "0"},   {"13", "110505", kB, "0", "50.00"},
    };
    for (const auto& l : lines) ASSERT_TRUE(post_here(l.mes, l.account, l.third, l.debit, l.credit)) << l.account;
    add_row("HB", {{"HOCODIGO", "111005*-   860000001"}, {"HOC3", "  501"}, {"HOCREDI", "275.00"},
                   {"HOC4", "CHEQUE PENDIENTE"}, {"HOTIPO", "1"}}, "13");
    add_row("HB", {{"HOCODIGO", "111005*-   860000001"}, {"HOC3", "  502"}, {"HOCREDI", "80.00"},
                   {"HOC4", "CHEQUE COBRADO"}, {"HOTIPO", "2"}}, "13");
    in_period("13");
  }

  // The program-wide period, as the period change leaves it.
  static void in_period(const std::string& mes) {
    set_period(mes, 26);
    build_file_names();
    st().VEKA = st().VEKA.substr(0, 2) + st().ANO;  // the sign-in completes the year
  }

  // Runs a routine with the keys; every key used, every table closed.
  void run_keys(const std::string& routine, const std::string& keys) {
    run_routine_keys(mc, routine, keys, Areas::Closed);
  }

  // The live lines of a period's movement, one text each:
  // "HOCOMPR HOC1 HOC2 HOC3 code D debit C credit".
  static std::vector<std::string> lines_of(const std::string& mes, const std::string& voucher = "") {
    auto t = shared("HO", mes);
    t->set_order(0);
    std::vector<std::string> out;
    for (t->go_top(); !t->eof(); t->skip()) {
      if (!voucher.empty() && t->c("HOCOMPR") != voucher) continue;
      out.push_back(t->c("HOCOMPR") + " " + t->c("HOC1") + " " + t->c("HOC2") + " " + t->c("HOC3") + " " +
                    t->c("HOCODIGO") + " D " + t->n("HODEBIT").str() + " C " + t->n("HOCREDI").str());
    }
    return out;
  }

  // A row's balance through period `m` (debit-positive).
  static Amount balance(const std::string& code, int m = 13) {
    auto t = account(code);
    if (!t) return Amount::parse("-999999999");
    Amount b = t->n("HMSALDOS");
    for (int p = 1; p <= m; ++p)
      b += t->n(catalog::debit_column(catalog::period_text(p))) - t->n(catalog::credit_column(catalog::period_text(p)));
    return b;
  }

  // What the month check finds between the stored totals and the movement.
  static std::vector<std::string> month_differences(const std::string& mes) {
    open_books(mes);
    std::vector<std::string> out;
    for (auto& d : entry::check_month(db(), mes)) out.push_back(entry::describe(d));
    reset_db();
    return out;
  }

  // The keys of V96CIE1 up to its end: Continuar, RECALCULAR Si, the
  // closing third party, Correcto Si, the final acknowledge.
  static std::string cancel_keys(const std::string& third = "1") { return "SS" + third + "{Enter}S{Enter}"; }
};

}  // namespace vek::testing
