// The print layouts of cheques and invoices end to end on the in-memory
// console over the demo company: a bank's cheque layout created, refused,
// changed, marked and removed for good; the invoice layout's two forms;
// and other workstations holding the tables meanwhile.
#include <gtest/gtest.h>

#include "catalog/codes.h"
#include "documents/print_layouts.h"
#include "tests/catalog/catalogue_fixture.h"
#include "tests/support/run_keys.h"

namespace vek {
namespace {

using testing::CatalogueTest;

constexpr const char* kBank = "860000001";  // BANCO DE LA SABANA S.A.

class PrintLayouts : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    // Without the demo's own cheque layout.
    auto t = table::Table::open(resolve(base("HH") + ".DBF"), table::OpenMode::Exclusive);
    ASSERT_TRUE(t);
    t->zap();
  }
  // Every row of the cheque layouts, deleted ones included: bank, kind,
  // the fourteen positions, and "*" when marked.
  static std::vector<std::string> cheque_rows() {
    auto t = table::Table::open(resolve(base("HH") + ".DBF"), table::OpenMode::Shared);
    if (!t) throw std::runtime_error("HH is held");
    std::vector<std::string> rows;
    for (uint32_t r = 1; r <= t->reccount(); ++r) {
      t->go_to(r);
      std::string row = t->c("HCHCOD1") + "|" + t->c("HCHCONT") + "|";
      for (const char* f : documents::kChequePositions) row += std::to_string(t->n(f).whole()) + ",";
      rows.push_back(row + (t->deleted() ? "*" : ""));
    }
    return rows;
  }
  static std::string positions(const std::vector<int>& at) {
    std::string keys;
    for (int v : at) keys += std::to_string(v) + "{Enter}";
    return keys;
  }
  static std::string row_of(const std::string& bank, const std::string& kind, const std::vector<int>& at) {
    std::string row = catalog::third_party_key(bank) + "|" + kind + "|";
    for (int v : at) row += std::to_string(v) + ",";
    return row;
  }
  // The screen run with `keys`, then F10 and what leaving asks answered
  // with `answer`.
  void run_and_leave(const std::string& keys, const std::string& answer) {
    testing::run_routine_keys(mc, "V96FOR1", "S" + keys + "{F10}" + answer, testing::Areas::Closed);
  }
  void add_layout(const std::string& bank, const std::string& kind) {
    add_row("HH", {{"HCHCOD1", catalog::third_party_key(bank)}, {"HCHCONT", kind}, {"HCHDIAF", "2"}});
  }
};

const std::vector<int> kAt = {1, 60, 1, 65, 1, 70, 2, 100, 4, 10, 6, 12, 7, 2};

TEST_F(PrintLayouts, ABankLayoutIsCreatedWholeAndShownInBankOrder) {
  add_layout("900456789", "D");
  // The number typed short is stored right-aligned as the third party's code.
  run_catalogue("V96FOR1", "{F2}" + std::string(kBank) + "{Enter}" + positions(kAt) + "C");
  EXPECT_EQ(cheque_rows(), (std::vector<std::string>{row_of("900456789", "D", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                                                     row_of(kBank, "C", kAt)}));
  run_to_wait("V96FOR1", "");
  EXPECT_NE(row(0).find("CATALOGO FORMATO CHEQUES"), std::string::npos);
  EXPECT_EQ(row(3).substr(1, 10), " CODIGO O ");
  EXPECT_EQ(row(4).substr(52, 16), "FI1-CO1  FI2-CO2");
  EXPECT_EQ(row(24).substr(0, 47), "F2=Crear F3=Modificar F5=Borrar F6=Activar F10=");
  // Bank order: 860000001 before 900456789.
  EXPECT_EQ(mc.text_at(5, 1, 10), " 860000001") << screen();
  EXPECT_EQ(mc.text_at(5, 12, 3), "  1");
  EXPECT_EQ(mc.text_at(5, 40, 3), "100");
  EXPECT_EQ(mc.text_at(5, 65, 3), "  2");
  EXPECT_EQ(mc.text_at(5, 69, 10), "Condensada");
  EXPECT_EQ(mc.text_at(6, 69, 10), "Draft     ");
}

TEST_F(PrintLayouts, WhatCannotBeCreatedIsRefusedAndNothingIsWritten) {
  add_layout(kBank, "D");
  const std::vector<std::string> before = cheque_rows();
  struct Case {
    const char* what;
    std::string keys, shown;
  } cases[] = {
      {"an empty number cancels", "{F2}{Enter}", ""},
      {"a bank that has its layout", "{F2}" + std::string(kBank) + "{Enter}{Enter}", "Banco ya existe"},
      {"a number that is no third party", "{F2}123{Enter}{Enter}", "Tercero No existe en el Cat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.shown.empty()) {
      run_to_wait("V96FOR1", c.keys.substr(0, c.keys.size() - 7));
      EXPECT_GE(row_showing(c.shown), 0) << screen();
    }
    run_catalogue("V96FOR1", c.keys);
    EXPECT_EQ(cheque_rows(), before);
  }
  // A position below the cheque part or past the condensed line is refused
  // and asked again with what was typed.
  std::vector<int> low = kAt;
  low[0] = 15;
  run_to_wait("V96FOR1", "{F2}900456789{Enter}" + positions(low));
  EXPECT_GE(row_showing("La fila debe estar entre 0 y 14"), 0) << screen();
  std::vector<int> wide = kAt;
  wide[3] = 132;
  run_to_wait("V96FOR1", "{F2}900456789{Enter}" + positions(wide));
  EXPECT_GE(row_showing("La columna debe estar entre 0 y 131"), 0) << screen();
  EXPECT_EQ(cheque_rows(), before);
  run_catalogue("V96FOR1", "{F2}900456789{Enter}" + positions(low) + "{Enter}" + positions(kAt) + "D");
  EXPECT_EQ(cheque_rows().back(), row_of("900456789", "D", kAt));
}

TEST_F(PrintLayouts, F3ChangesThePositionsOnTheRowAndTheKindStartsOnItsOwn) {
  add_layout(kBank, "D");
  run_to_wait("V96FOR1", "{F3}");
  EXPECT_EQ(mc.text_at(5, 12, 3), "  2") << screen();  // edited where it is shown
  run_catalogue("V96FOR1", "{F3}" + positions(kAt) + "{Enter}");
  EXPECT_EQ(cheque_rows(), (std::vector<std::string>{row_of(kBank, "D", kAt)}));
  std::string keep;  // every position as it stands
  for (int i = 0; i < 14; ++i) keep += "{Enter}";
  run_catalogue("V96FOR1", "{F3}" + keep + "C");
  EXPECT_EQ(cheque_rows(), (std::vector<std::string>{row_of(kBank, "C", kAt)}));
  // Out of bounds: refused, asked again.
  std::vector<int> low = kAt;
  low[12] = 99;
  run_catalogue("V96FOR1", "{F3}" + positions(low) + "{Enter}" + positions(kAt) + "{Enter}");
  EXPECT_EQ(cheque_rows(), (std::vector<std::string>{row_of(kBank, "C", kAt)}));
}

TEST_F(PrintLayouts, MarkedRowsAreRemovedOnLeavingOnlyWhenTheOperatorSaysSo) {
  add_row("HH", {{"HCHCOD1", catalog::third_party_key("800111222")}, {"HCHCONT", "C"}});
  add_layout(kBank, "D");
  add_layout("900456789", "C");
  auto marks = [this] {
    std::string m;
    for (const std::string& r : cheque_rows()) m += r.back() == '*' ? '*' : '.';
    return m;
  };
  run_catalogue("V96FOR1", "");  // nothing marked on this visit: nothing asked
  // F5 marks, F6 takes the mark off; leaving asks all the same, "No" keeps all.
  run_and_leave("{F5}{F6}", "N");
  EXPECT_EQ(marks(), "...");
  run_and_leave("{F5}", "N");
  EXPECT_EQ(marks(), "*..");
  // The marked row is no longer shown; "Si" removes every marked row for good.
  run_to_wait("V96FOR1", "{F5}");
  EXPECT_EQ(mc.text_at(5, 1, 10), " 860000001") << screen();
  EXPECT_EQ(mc.text_at(5, 69, 10), "Borrar    ");
  EXPECT_EQ(marks(), "**.");
  run_and_leave("{F5}{F6}", "S");
  EXPECT_EQ(cheque_rows(), (std::vector<std::string>{row_of("900456789", "C", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}));
}

TEST_F(PrintLayouts, AVoucherScreenElsewhereBlocksNeitherTheScreenNorAChangeButThePack) {
  add_layout(kBank, "D");
  // Another workstation has the layouts open, as a voucher screen does.
  auto other = table::Table::open(resolve(base("HH") + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(other);
  run_catalogue("V96FOR1", "{F2}900456789{Enter}" + positions(kAt) + "D");
  EXPECT_EQ(cheque_rows().size(), 2u);
  // The pack needs the table alone: refused with the lock message, the row stays marked.
  run_and_leave("{F5}", "S{Enter}");
  ASSERT_EQ(cheque_rows().size(), 2u);
  EXPECT_EQ(cheque_rows()[0].back(), '*');
  // A held file lock refuses a new layout: said, nothing written.
  ASSERT_TRUE(other->lock_file());
  run_catalogue("V96FOR1", "{F2}830112233{Enter}" + positions(kAt) + "D{Enter}");
  other->unlock();
  EXPECT_EQ(cheque_rows().size(), 2u);
}

TEST_F(PrintLayouts, TheInvoiceLayoutsTwoFormsWriteItsRow) {
  std::string keys;
  for (int i = 1; i <= 28; ++i) keys += std::to_string(i) + "{Enter}";
  keys += "MEDELLIN{Enter}";
  keys += "41350501{Enter}0{Enter}24080101{Enter}800111222{Enter}13050501{Enter}0{Enter}";
  mc.keys("S" + keys);
  run_routine("V96FOR2");
  EXPECT_EQ(mc.keys_pending(), 0u) << screen();
  EXPECT_FALSE(db().has_current());
  auto t = shared("HF");
  t->go_to(1);
  const documents::InvoiceLayout l = documents::invoice_layout_of(*t);
  for (int i = 0; i < 28; ++i) EXPECT_EQ(l.at[i], i + 1) << i;
  EXPECT_EQ(rtrim(l.city), "MEDELLIN");
  EXPECT_EQ(l.income_account, "41350501");
  EXPECT_EQ(l.vat_account, "24080101");
  EXPECT_EQ(l.vat_third, 800111222);
  EXPECT_EQ(l.receivable_account, "13050501");
  EXPECT_EQ(l.receivable_third, 0);
  EXPECT_EQ(t->reccount(), 1u);
}

TEST_F(PrintLayouts, AnEmptyInvoiceLayoutGetsItsRow) {
  {
    auto t = table::Table::open(resolve(base("HF") + ".DBF"), table::OpenMode::Exclusive);
    ASSERT_TRUE(t);
    t->zap();
  }
  std::string keys = "S";
  for (int i = 0; i < 28; ++i) keys += "{Enter}";
  keys += "CALI{Enter}";
  for (int i = 0; i < 6; ++i) keys += "{Enter}";
  mc.keys(keys);
  run_routine("V96FOR2");
  EXPECT_EQ(mc.keys_pending(), 0u) << screen();
  auto t = shared("HF");
  ASSERT_EQ(t->reccount(), 1u);
  t->go_to(1);
  EXPECT_EQ(rtrim(t->c("HFCIUDAD")), "CALI");
}

}  // namespace
}  // namespace vek
