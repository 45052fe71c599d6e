// A worked month of the bank account 11100501 (BANCO DE BOGOTA, third
// party 800123456) in the demo company's March 2026, for the tests of the
// bank reconciliation:
//
//   letter doc    num  side  value   what                       bank view
//   E      0101   1    C     200.00  cheque                     E
//   E      0102   2    C     150.00  cheque                     E
//   I      R.C.   3    D     500.00  cash receipt deposited     C
//   D      BCOS   4    C      20.00  bank debit note            D
//   C      CONS   5    D     300.00  deposit                    C
//
// each with its counterpart on 220505. Pending from February: cheque 0099
// for 80.00 on this account and cheque 0777 for 40.00 on 11100502 (another
// bank account). The opening balance is 1,000.00, on the account's title
// row and on its posting row.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/layouts.h"
#include "documents/bank_reconciliation.h"
#include "entry/posting.h"
#include "ledgers/query.h"
#include "shell/paths.h"
#include "tests/entry/screens_fixture.h"

namespace vek::test {

inline const std::string kBank = "11100501*- 800123456";
inline const std::string kOtherBank = "11100502*- 800123456";

struct BankLine {
  std::string letter, document;
  int number;
  std::string side, value;
  std::string account = kBank;
  std::string detail = "DETALLE";
};

class BankTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    State& s = st();
    s.USUAAUT = "1";
    {
      auto m = master();
      add(*m, {{"HMCODIGO", "11100502*"}, {"HMCUENTA", "BANCO POPULAR"}});
      change(*m, "11100501*", {{"HMSALDOS", "1000.00"}});
    }
    post({{"E", "0101", 1, "C", "200.00"}, {"E", "0102", 2, "C", "150.00"}, {"I", "R.C.", 3, "D", "500.00"},
          {"D", "BCOS", 4, "C", "20.00"}, {"C", "CONS", 5, "D", "300.00"}});
    {
      auto m = master();
      change(*m, kBank, {{"HMSALDOS", "1000.00"}});
    }
    pend({{"HOCODIGO", kBank}, {"HOC1", "E"}, {"HOC2", "0099"}, {"HOC3", "   77"}, {"HOC4", "ARRENDAMIENTO"},
          {"HOCREDI", "80.00"}, {"HOTIPO", "1"}, {"HOANOME", "0226"}});
    pend({{"HOCODIGO", kOtherBank}, {"HOC1", "E"}, {"HOC2", "0777"}, {"HOCREDI", "40.00"}, {"HOTIPO", "1"},
          {"HOANOME", "0226"}});
  }

  // Posts each line with its counterpart on 220505, one voucher each.
  void post(const std::vector<BankLine>& lines) {
    ASSERT_TRUE(ledgers::open_query_tables()) << mc.dump();
    for (const BankLine& b : lines) {
      entry::JournalLine l;
      l.code = b.account;
      l.class_letter = b.letter;
      l.document = b.document;
      l.number = padl(std::to_string(b.number), 5);
      l.prefix = "  ";
      l.detail = b.detail;
      l.date = Date::ymd(2026, 3, 10);
      l.type = "08";
      l.period = "03";
      entry::JournalLine other = l;
      other.code = "220505*-   800123456";
      (b.side == "D" ? l.debit : l.credit) = Amount::parse(b.value);
      (b.side == "D" ? other.credit : other.debit) = Amount::parse(b.value);
      const entry::PostOutcome r = entry::post(std::vector<entry::JournalLine>{l, other});
      ASSERT_TRUE(r) << r.message;
    }
    db().close_all();
  }

  std::unique_ptr<table::Table> pending() { return open("HA012603"); }
  std::unique_ptr<table::Table> items() { return open("HB012603"); }
  std::string items_path() const { return tree.path(tree.company_folder() + "HB012603.DBF"); }

  void pend(const Row& values) {
    auto t = pending();
    add(*t, values);
  }
  void item(const Row& values) {
    auto t = items();
    add(*t, values);
  }

  // The rows of a bank-item table, one text each: code, letter, cheque,
  // book debit/credit, statement debit/credit, type, period.
  static std::vector<std::string> item_rows(table::Table& t) {
    std::vector<std::string> out;
    t.set_order(0);
    for (t.go_top(); !t.eof(); t.skip())
      out.push_back(rtrim(t.c("HOCODIGO")) + "|" + t.c("HOC1") + "|" + rtrim(t.c("HOC2")) + "|" +
                    t.n("HODEBIT").str() + "|" + t.n("HOCREDI").str() + "|" + t.n("HBDEBIT").str() + "|" +
                    t.n("HBCREDI").str() + "|" + t.c("HOTIPO") + "|" + rtrim(t.c("HOANOME")));
    return out;
  }
  std::vector<std::string> stored_items() {
    auto t = items();
    return item_rows(*t);
  }

  // A reconciliation of `code` built as a workstation would, with its own
  // shared opens of the three tables.
  struct Run {
    std::unique_ptr<table::Table> movement, pending, items;
    documents::bank::Reconciliation rec;
    Run(BankTest& f, const std::string& code, const std::string& work)
        : movement(f.movement()), pending(f.pending()), items(f.items()), rec(code, "0326", work) {
      rec.build(*movement, *pending, *items);
    }
    documents::bank::TickResult tick(const std::string& letter, const std::string& cheque,
                                     const std::string& value, bool add = false) {
      return rec.tick(*items, {letter, cheque, Amount::parse(value)}, add);
    }
  };
  std::unique_ptr<Run> run(const std::string& code = kBank, const std::string& work = "VEKBANC") {
    return std::make_unique<Run>(*this, code, work_path(work + ".DBF"));
  }
};

}  // namespace vek::test
