// The tables a posting writes (company 01, year 26, March), made from the
// company-year layouts in a temporary folder and open shared under their
// aliases as a capture screen has them, on the in-memory screen; and a
// journal line set up in the program-wide variables.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "entry/grabmvto.h"
#include "entry/posting.h"
#include "entry/check_month.h"
#include "platform/table/table.h"
#include "tests/shell/screen_fixture.h"

namespace vek::test {

inline const std::vector<std::pair<std::string, std::string>>& posting_tables() {
  // alias, prefix
  static const std::vector<std::pair<std::string, std::string>> t{
      {"HMOV", "HO"}, {"HTER", "HT"}, {"HNUM", "HN"}, {"HCOU", "HU"},
      {"HVRF", "HV"}, {"HMAE", "HM"}, {"HCTO", "HS"}};
  return t;
}

inline std::string base_of(const std::string& prefix) {
  return catalog::table_base(prefix, "01", "26", prefix == "HO" ? "03" : "");
}

// Index files of a table, in its order (the third parties: H1, H2).
inline std::vector<std::string> indexes_of(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& ix : catalog::find_year_file(prefix)->indexes)
    out.push_back(dir + catalog::table_base(ix.prefix, "01", "26", prefix == "HO" ? "03" : ""));
  return out;
}

inline void make_books(const std::string& dir) {
  for (const auto& [alias, prefix] : posting_tables()) {
    const catalog::YearFile& yf = *catalog::find_year_file(prefix);
    const std::string path = dir + base_of(prefix);
    table::Table::create(path, yf.fields());
    auto t = table::Table::open(path);
    if (prefix == "HU") {
      EXPECT_TRUE(t->append_blank());
    }
    if (prefix == "HV")
      for (int m = 0; m <= 13; ++m) {
        EXPECT_TRUE(t->append_blank());
        t->put("HMES", strzero(m, 2));
      }
    std::vector<std::string> ix = indexes_of(dir, prefix);
    for (size_t i = 0; i < ix.size(); ++i) t->index_on(yf.indexes[i].key, ix[i]);
  }
}

inline void open_books(const std::string& dir) {
  for (const auto& [alias, prefix] : posting_tables())
    if (!db().use(alias, dir + base_of(prefix), table::OpenMode::Shared, indexes_of(dir, prefix)))
      throw std::runtime_error("cannot open " + alias);
  db().select("HMOV");
}

// One journal line, as the capture screens leave it in the variables.
struct LineSpec {
  std::string account = "";  // "110505", "11050501" or already "110505*-"
  std::string third = "800123456";
  std::string side = "D";
  std::string value = "1000.00";
  std::string type = "08";
  int number = 1;
  std::string prefix = "  ";
  std::string centre = "";       // "" none
  std::string auxiliaries = "";  // NISBAUXI
  std::string detail = "DETALLE";
};

// The same line, typed.
inline entry::JournalLine journal_line(const LineSpec& l) {
  entry::JournalLine j;
  j.code = padr(l.account, 10) + padl(l.third, 10);
  j.class_letter = "N";
  j.document = "Dcto";
  j.number = padl(std::to_string(l.number), 5);
  j.prefix = l.prefix;
  j.detail = l.detail;
  j.date = Date::ymd(2026, 3, 10);
  j.type = l.type;
  j.period = "03";
  (upper(l.side) == "D" ? j.debit : j.credit) = Amount::parse(l.value);
  j.centre = l.centre;
  return j;
}

// What the capture screens pass for the centre's auxiliary level.
inline std::optional<bool> auxiliary_centre(const LineSpec& l) {
  if (l.auxiliaries.empty()) return std::nullopt;
  return l.auxiliaries == "S";
}

inline void set_line(const LineSpec& l) {
  State& s = st();
  s.CODIGO = padr(l.account, 10) + padl(l.third, 10);
  s.OC1 = "N";
  s.OC2 = "Dcto";
  s.OC3 = padl(std::to_string(l.number), 5);
  s.PFJ = l.prefix;
  s.OC4 = l.detail;
  s.OFECHA = Date::ymd(2026, 3, 10);
  s.NCO = l.type;
  s.MES = "03";
  s.OREF = "";
  s.PFJC = "";
  s.DECR = l.side;
  s.VALOR = Amount::parse(l.value);
  s.DOC3 = 0;
  s.RTE = Amount();
  s.RTEP = "     ";
  s.CTOS = l.centre.empty() ? "N" : "S";
  s.COSTOS = l.centre;
  s.NISBAUXI = l.auxiliaries;
  s.FRAS = l.number;
}

class PostingTest : public ScreenTest {
 protected:
  std::string dir;

  void SetUp() override {
    ScreenTest::SetUp();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vek_posting_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl + "/";
    make_books(dir);
    open_books(dir);
  }
  void TearDown() override {
    ScreenTest::TearDown();
    std::filesystem::remove_all(dir);
  }

  table::Table& t(const std::string& alias) { return *db().find(alias); }

  // Appends a row under the file lock.
  void row(const std::string& alias, const std::vector<std::pair<std::string, std::string>>& fields) {
    table::Table& tb = t(alias);
    ASSERT_TRUE(tb.lock_file());
    ASSERT_TRUE(tb.append_blank());
    for (const auto& [f, v] : fields) tb.put(f, v);
    tb.unlock();
  }
  void account(const std::string& code, const std::string& name = "", const std::string& hmn = "") {
    row("HMAE", {{"HMCODIGO", code}, {"HMCUENTA", name.empty() ? "CUENTA " + code : name}, {"HMN", hmn}});
  }
  // 1*, 11*, 1105*, 110505* for a 6-digit sub-account (and its 8 digits).
  void chart(const std::string& digits, const std::string& hmn = "") {
    for (size_t n : {1u, 2u, 4u, 6u, 8u})
      if (n <= digits.size() && !t("HMAE").seek_exact(digits.substr(0, n) + "*"))
        account(digits.substr(0, n) + "*", "", n == 6 ? hmn : "");
  }
  void third(const std::string& number, const std::string& name) {
    row("HTER", {{"HTCODIGO", padl(number, 10)}, {"HTNOMBRE", name}});
  }
  void centre(const std::string& code, const std::string& name = "CENTRO") {
    row("HCTO", {{"HSCODIGO", code}, {"HSCUENTA", name}});
  }

  // Posts through the typed call, echoed on the screen as a capture
  // screen asks.
  entry::PostOutcome post(const LineSpec& l, bool message = false) {
    entry::PostingOptions o{.echo = true, .message = message};
    o.auxiliary_centre = auxiliary_centre(l);
    return entry::post(journal_line(l), o);
  }
  // Posts through GRABMVTO, from the program-wide variables.
  entry::PostOutcome grab(const LineSpec& l, bool message = false) {
    set_line(l);
    return entry::GRABMVTO({.echo = true, .message = message});
  }

  bool has(const std::string& alias, const std::string& code) {
    table::Table& tb = t(alias);
    tb.set_order(1);
    return tb.seek_exact(code);
  }
  // A numeric field of the row of `code` (nullopt when the row is missing).
  std::optional<Amount> val(const std::string& alias, const std::string& code, const std::string& field) {
    if (!has(alias, code)) return std::nullopt;
    return t(alias).n(field);
  }
  Amount total(const std::string& field) { return *val("HVRF", "03", field); }
  static Amount A(const char* s) { return Amount::parse(s); }

  std::vector<std::string> differences() {
    std::vector<std::string> out;
    for (auto& d : entry::check_month(db(), "03")) out.push_back(entry::describe(d));
    return out;
  }
};

}  // namespace vek::test
