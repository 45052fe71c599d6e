// Sales invoices end to end on the in-memory console over the demo
// company's March: the invoice typed, its three lines posted as one unit
// with every total in step, then printed on the user's own printer; the
// totals and VAT; the layout checked at the opening; a held table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "catalog/codes.h"
#include "documents/invoice.h"
#include "entry/check_month.h"
#include "platform/output/output.h"
#include "tests/documents/documents_fixture.h"
#include "tests/support/run_keys.h"

namespace vek {
namespace {

using documents::Invoice;
using testing::DocumentsTest;

constexpr const char* kCustomer = "900456789";  // COMERCIALIZADORA EL DORADO S.A.S.

struct Item {
  std::string code, description, quantity, unit;
};

class InvoiceTest : public DocumentsTest {
 protected:
  Amount demo_rate;
  documents::InvoiceLayout demo_layout;

  void SetUp() override {
    DocumentsTest::SetUp();
    demo_rate = documents::vat_rate("01");
    {
      auto t = shared("HF");
      demo_layout = documents::invoice_layout_of(*t);
    }
    // The demo company's rate is today's; these invoices use the default.
    std::filesystem::remove(output::find_nocase(resolve("\\VEKTORA\\SYS\\DOCUMENTOS.TXT")));
    layout({{"HFINGCTA", "413505"}, {"HFIVACTA", "240805"}, {"HFCXCCTA", "130505"}, {"HFCIUDAD", "BOGOTA"},
            {"HFINGTER", "0"}, {"HFIVATER", "0"}, {"HFCXCTER", "0"}});
  }

  // The invoice layout's first row.
  static void layout(const std::vector<std::pair<std::string, std::string>>& fields) {
    auto t = shared("HF");
    t->go_to(1);
    ASSERT_FALSE(t->eof());
    ASSERT_TRUE(t->lock_record());
    put_fields(*t, fields);
  }

  // The keys of one invoice: proposed number, day 15, the customer
  // confirmed, no terms, the items, "Si" to the totals; `print` answers
  // "Imprimir".
  static std::string invoice(const std::vector<Item>& items, const std::string& print = "S",
                             const std::string& customer = kCustomer) {
    std::string k = "{F2}FV{Enter}{Enter}15{Enter}" + customer + "{Enter}S{Enter}{Enter}{Enter}";
    for (size_t i = 0; i < 10; ++i) {
      if (i < items.size())
        k += items[i].code + "{Enter}" + items[i].description + "{Enter}" + items[i].quantity + "{Enter}" +
             items[i].unit + "{Enter}";
      else
        k += "{Enter}{Enter}{Enter}{Enter}";
    }
    return k + "S" + print;
  }
  // The end of F2 (number 0) and F10.
  static std::string done() { return "{Enter}0{Enter}{F10}"; }

  void run_invoices(const std::string& keys) {
    testing::run_routine_keys(mc, "V96DOC1", "S" + keys, testing::Areas::Closed);
  }

  // The month's lines of invoice `number`.
  static std::vector<std::string> lines_of(const std::string& number) {
    auto t = shared("HO", "03");
    std::vector<std::string> out;
    t->for_each({}, [&](table::Table& r) {
      if (r.c("HOCOMPR") == "0103" && r.c("HOC3") == number)
        out.push_back(rtrim(r.c("HOCODIGO")) + " " + r.n("HODEBIT").str() + " " + r.n("HOCREDI").str() + " " +
                      r.c("HOC1") + r.c("HOC2") + r.c("HOC31"));
    });
    return out;
  }
  static int64_t last_invoice() { return last_number("HUFACTU"); }
  static int64_t month_count(const std::string& number) {
    auto t = thirds();
    return t->seek_exact(catalog::third_party_key(number)) ? t->n("HTNUM03").whole() : -1;
  }
};

TEST_F(InvoiceTest, AnInvoiceIsPostedWholeThenPrintedOnTheUsersPrinter) {
  const int64_t before = last_invoice();
  const int64_t counted = month_count(kCustomer);
  const std::string number = str_int(before + 1, 5);
  st().IMPARC = 2;  // the last report went to the screen: the invoice still goes to the printer
  run_invoices(invoice({{"A-1", "ESCRITORIO", "2", "617.25"}, {"", "SILLA", "3", "1000"}}) + done());
  // 1,234.50 + 3,000 = 4,234.50; VAT 16 % = 677.52 -> 678; total 4,912.50.
  const std::string customer = catalog::third_party_key(kCustomer);
  EXPECT_EQ(lines_of(number), (std::vector<std::string>{"413505*-  " + customer + " 0.00 4234.50 FFRA.FV",
                                                        "240805*-  " + customer + " 0.00 678.00 FFRA.FV",
                                                        "130505*-  " + customer + " 4912.50 0.00 FFRA.FV"}));
  EXPECT_EQ(last_invoice(), before + 1);
  EXPECT_EQ(month_count(kCustomer), counted + 3);  // all three lines count on the customer
  EXPECT_TRUE(books_agree());
  {
    auto numbers = shared("HN");
    EXPECT_TRUE(numbers->locate([&](const table::Table& t) { return t.c("HNFACTUR") == number + "FV"; }));
  }
  ASSERT_EQ(jobs(), 1);
  EXPECT_EQ(printed().substr(0, 5), " \x0F\x12\r\n");  // row 0: condensed on, then off
  EXPECT_NE(printed_row(5).find("COMERCIALIZADORA EL DORADO"), std::string::npos) << printed();
  EXPECT_EQ(printed_row(5).substr(45), "BOGOTA MARZO 15 DE 2026");
  EXPECT_EQ(printed_row(6).substr(9), "900456789");
  EXPECT_EQ(printed_row(11).substr(11, 10), "ESCRITORIO");
  EXPECT_EQ(printed_row(11).substr(43, 5), "    2");  // the quantity right-aligned in five
  EXPECT_EQ(printed_row(11).substr(64), "     1,234.50");  // cents end where whole pesos do
  EXPECT_EQ(printed_row(12).substr(67), "     3,000");
  EXPECT_EQ(printed_row(13), "");
  EXPECT_EQ(printed_row(24).substr(64), "     4,234.50");
  EXPECT_EQ(printed_row(25).substr(67), "       678");
  EXPECT_EQ(printed_row(27).substr(64), "     4,912.50");
  EXPECT_EQ(st().IMPARC, 2);
}

TEST_F(InvoiceTest, TheDemoIssuesInvoicesOnItsOwnAccountsAtTodaysRate) {
  EXPECT_EQ(demo_rate.str(), "19");
  EXPECT_EQ(demo_layout.income_account, "413505  ");
  EXPECT_EQ(demo_layout.vat_account, "240805  ");
  EXPECT_EQ(demo_layout.receivable_account, "130505  ");
  EXPECT_EQ(rtrim(demo_layout.city), "BOGOTA");
  auto cheques = table::Table::open(resolve(base("HH") + ".DBF"), table::OpenMode::Shared);
  ASSERT_TRUE(cheques);
  EXPECT_TRUE(documents::find_cheque_layout(*cheques, "860000001"));
}

TEST_F(InvoiceTest, NoAtImprimirStoresNothingAndTheSameNumberIsProposedAgain) {
  const int64_t before = last_invoice();
  run_invoices(invoice({{"", "ESCRITORIO", "1", "100"}}, "N") + done());
  EXPECT_TRUE(lines_of(str_int(before + 1, 5)).empty());
  EXPECT_EQ(last_invoice(), before);
  EXPECT_EQ(jobs(), 0);
}

TEST_F(InvoiceTest, AHeldMovementPostsAndPrintsNothingAndKeepsTheInvoice) {
  const int64_t before = last_invoice();
  auto other = shared("HO", "03");
  ASSERT_TRUE(other->lock_file());
  // Refused: the lock message, then "Imprimir" again; "No" leaves it.
  run_invoices(invoice({{"", "ESCRITORIO", "1", "100"}}) + "{Enter}N" + done());
  EXPECT_TRUE(lines_of(str_int(before + 1, 5)).empty());
  EXPECT_EQ(jobs(), 0);
  other->unlock();
}

TEST_F(InvoiceTest, AFixedVatThirdPartyCountsTheVatLineOnItsOwnRow) {
  layout({{"HFIVATER", "830112233"}});
  const int64_t customer = month_count(kCustomer), fixed = month_count("830112233");
  const int64_t before = last_invoice();
  run_invoices(invoice({{"", "ESCRITORIO", "1", "100"}}) + done());
  const auto lines = lines_of(str_int(before + 1, 5));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 20), "240805*-  " + catalog::third_party_key("830112233"));
  EXPECT_EQ(month_count(kCustomer), customer + 2);
  EXPECT_EQ(month_count("830112233"), fixed + 1);
  EXPECT_TRUE(books_agree());
}

TEST_F(InvoiceTest, ALayoutThatTheBooksDoNotHoldStopsTheScreenAtItsOpening) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string shown;
  } cases[] = {
      {"an account of four digits", {{"HFINGCTA", "4135"}}, "debe tener 6 u 8"},
      {"an account not in the chart", {{"HFIVACTA", "24089999"}}, "Falta la cuenta 240899"},
      {"a third party that does not exist", {{"HFCXCTER", "123"}}, "No existe el tercero 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout(c.fields);
    mc.keys("S");
    EXPECT_THROW(run_routine("V96DOC1"), KeyScriptEnded);
    EXPECT_GE(row_showing(c.shown), 0) << screen();
    reset_db();
    mc.keys("S{Enter}");
    run_routine("V96DOC1");  // acknowledged: back to the menu, nothing open
    EXPECT_EQ(mc.keys_pending(), 0u);
    EXPECT_FALSE(db().has_current());
    layout({{"HFINGCTA", "413505"}, {"HFIVACTA", "240805"}, {"HFCXCTER", "0"}});
  }
}

TEST_F(InvoiceTest, TheVatRateIsASettingWithSixteenPercentByDefault) {
  const std::string file = resolve("\\VEKTORA\\SYS\\DOCUMENTOS.TXT");
  EXPECT_EQ(documents::vat_rate("01").str(), "16");
  write(file, "# impuestos\nIVA = 19\nIVA.07 = 5\n");
  EXPECT_EQ(documents::vat_rate("01").str(), "19");
  EXPECT_EQ(documents::vat_rate("07").str(), "5");
  write(file, "IVA = 12\r\n");  // lines ended as an editor of the office may end them
  EXPECT_EQ(documents::vat_rate("01").str(), "12");
  write(file, "IVA = diecinueve\n");
  EXPECT_EQ(documents::vat_rate("01").str(), "16");
  std::filesystem::remove(file);
}

TEST_F(InvoiceTest, TooLargeALineOrTotalIsRefusedBeforeAnythingIsStored) {
  const int64_t before = last_invoice();
  // 20 x 9,999,999.99 does not fit the form; the form again, then a line that does.
  std::string k = "{F2}FV{Enter}{Enter}15{Enter}" + std::string(kCustomer) + "{Enter}S{Enter}{Enter}{Enter}";
  k += "{Enter}CARO{Enter}20{Enter}9999999.99{Enter}";
  for (int i = 0; i < 9; ++i) k += "{Enter}{Enter}{Enter}{Enter}";
  k += "S{Enter}";  // "Correcto" Si, then the refusal acknowledged
  k += "{Enter}{Enter}1{Enter}{Enter}";
  for (int i = 0; i < 9; ++i) k += "{Enter}{Enter}{Enter}{Enter}";
  k += "SS";
  run_invoices(k + done());
  const auto lines = lines_of(str_int(before + 1, 5));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("9999999.99"), std::string::npos) << lines[0];
}

// ---- the figures alone ------------------------------------------------------------

TEST(InvoiceTotals, VatIsRoundedToWholePesosHalvesAwayFromZero) {
  struct Case {
    const char* unit;
    int quantity;
    const char* rate;
    const char* subtotal;
    const char* vat;
    const char* total;
  } cases[] = {
      {"1234.50", 1, "16", "1234.50", "198", "1432.50"},  // 197.52
      {"5", 1, "10", "5.00", "1", "6.00"},                // 0.50 up
      {"4.99", 1, "10", "4.99", "0", "4.99"},             // 0.499 down
      {"15", 1, "10", "15.00", "2", "17.00"},             // 1.50 up
      {"617.25", 2, "19", "1234.50", "235", "1469.50"},   // 234.555
      {"0", 0, "16", "0.00", "0", "0.00"},
  };
  for (const Case& c : cases) {
    Invoice inv;
    inv.lines[0] = {"", "X", c.quantity, Amount::parse(c.unit)};
    const documents::Totals t = documents::totals(inv, Amount::parse(c.rate));
    EXPECT_EQ(t.subtotal.round(2).str(), c.subtotal) << c.unit;
    EXPECT_EQ(t.vat.str(), c.vat) << c.unit;
    EXPECT_EQ(t.total.round(2).str(), c.total) << c.unit;
  }
}

TEST(InvoiceTotals, FormAmountsKeepTheirRightEdge) {
  for (const auto& [value, shown] : std::vector<std::pair<const char*, const char*>>{
           {"18500", "    18,500"}, {"18500.5", "    18,500.50"}, {"99999999", "99,999,999"}, {"0", "         0"}})
    EXPECT_EQ(documents::form_amount(Amount::parse(value)), shown) << value;
}

}  // namespace
}  // namespace vek
