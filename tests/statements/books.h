// A small accounts master for the statement tests, built the way postings
// leave it: a line adds its amount to its posting row and to every title
// above it that the chart holds.
//
//   Books b;
//   b.title("1", "ACTIVO");  b.title("11", "DISPONIBLE");  ...
//   b.post("110505", "800123456", 3, "100.00", "0");   // March, a debit
//   b.post("310505", "", 0, "0", "1000.00");           // opening, a credit
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/codes.h"
#include "catalog/layouts.h"
#include "platform/table/table.h"
#include "statements/engine.h"
#include "statements/worktable.h"

namespace vek::test {

class Books {
 public:
  void title(const std::string& digits, const std::string& name, char n = 'N', char d = 'N',
             char b = 'N') {
    statements::MasterRow& r = fresh(catalog::level_code(digits));
    r.name = L(name);
    r.n = n;
    r.d = d;
    r.b = b;
  }
  // Period 0 is the opening balance (debit positive, credit negative).
  void post(const std::string& account, const std::string& third, int period,
            const std::string& debit, const std::string& credit, const std::string& name = "") {
    const Amount d = Amount::parse(debit), c = Amount::parse(credit);
    const std::string code = catalog::posting_code(account, third);
    const bool is_new = !rows_.count(code);
    statements::MasterRow& p = is_new ? fresh(code) : rows_[code];
    if (is_new) p.name = name.empty() ? "TERCERO " + third : L(name);
    add(p, period, d, c);
    for (int level = 1; level <= 5; ++level) {
      if (catalog::level_digits(level) > static_cast<int>(account.size())) break;
      auto it = rows_.find(catalog::level_code(account.substr(0, catalog::level_digits(level))));
      if (it != rows_.end()) add(it->second, period, d, c);
    }
  }
  // A row set as given (for sums the chart could not hold).
  void raw(const std::string& code, const std::string& name, const std::string& opening) {
    statements::MasterRow& r = fresh(padr(code, 20));
    r.name = L(name);
    r.opening = Amount::parse(opening);
  }

  statements::MasterSource source() const {
    auto it = std::make_shared<std::map<std::string, statements::MasterRow>::const_iterator>(
        rows_.begin());
    return [this, it](statements::MasterRow& r) {
      if (*it == rows_.end()) return false;
      r = (*it)->second;
      ++*it;
      return true;
    };
  }

  // Writes the master as the accounts master of a company-year: a table in
  // the master's layout at `base` + ".DBF" (a real path), with its code
  // index in `base` + ".NTX".
  void write(const std::string& base) const {
    table::Table::create(base + ".DBF", catalog::accounts_master_fields());
    auto t = table::Table::open(base + ".DBF");
    for (const auto& [code, r] : rows_) {
      if (!t->append_blank()) throw std::runtime_error("append refused");
      t->put("HMCODIGO", r.code);
      t->put("HMCUENTA", r.name);
      t->put("HMN", std::string(1, r.n));
      t->put("HMD", std::string(1, r.d));
      t->put("HMB", std::string(1, r.b));
      t->put("HMSALDOS", r.opening);
      for (int m = 1; m <= 13; ++m) {
        t->put(catalog::debit_column(catalog::period_text(m)), r.debit[m]);
        t->put(catalog::credit_column(catalog::period_text(m)), r.credit[m]);
      }
    }
    t->index_on("HMCODIGO", base + ".NTX");
  }

 private:
  // A new row as the table reads it: every amount at two decimals.
  statements::MasterRow& fresh(const std::string& code) {
    statements::MasterRow& r = rows_[code];
    r.code = code;
    r.opening = Amount::of(0, 2);
    for (int m = 1; m <= 13; ++m) r.debit[m] = r.credit[m] = Amount::of(0, 2);
    return r;
  }
  static void add(statements::MasterRow& r, int period, const Amount& d, const Amount& c) {
    if (period == 0) {
      r.opening += d - c;
    } else {
      r.debit[period] += d;
      r.credit[period] += c;
    }
  }
  std::map<std::string, statements::MasterRow> rows_;
};

}  // namespace vek::test
