// A signed-in program on the demo company's March 2026, with a scripted
// capture screen of voucher type "08" on the entry engine, for the tests of
// the frame, the voucher and line entry and the utilities.
//
// The catalogue adds to the demo chart: cost centres on account 5135,
// auxiliaries under 111005 (11100501 exists), sub-account 236801, third
// parties 800123456 and 12, cost centre 01.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "entry/frame.h"
#include "entry/check_month.h"
#include "entry/voucher_entry.h"
#include "entry/withholding.h"
#include "platform/table/table.h"
#include "shell/areas.h"
#include "shell/helpers.h"
#include "shell/period.h"
#include "shell/state.h"
#include "tests/shell/signin_fixture.h"

namespace vek::test {

// A capture screen as a voucher type would write it: its kind, and a value
// box that asks detail, value and side and runs the withholding check.
class TestScreen : public entry::VoucherScreen {
 public:
  explicit TestScreen(entry::CheckScreen checks = entry::CheckScreen::Various,
                      entry::Registry registry = entry::Registry::None)
      : checks_(checks) {
    voucher = {"08", "N", "Dcto", "HUVARIO", L("Documento Interno Nº.12345"), registry, "Dcto Interno"};
    if (registry == entry::Registry::Invoices)
      voucher = {"01", "F", "FRA.", "HUFACTU", L("Factura (Vta/Servic) Nº.12345"), registry, "Factura"};
  }
  std::string title() const override { return "CAPTURAR DATOS - PRUEBA"; }
  void place_browse() override { entry::place_on_type(voucher.type); }
  void value_box() override {
    State& s = st();
    Console& c = con();
    s.FIL1 = 12, s.COL1 = 15, s.FIL2 = 20, s.COL2 = 61;
    CUADRO();
    c.say(13, 17, voucher.header_label + " " + s.OC3);
    c.say(15, 17, "Detalle");
    c.say(17, 17, "Valor  ");
    Fields f;
    f.add(15, 25, s.OC4, "@K");
    f.add(17, 25, s.VALOR, s.DIGM).range(Amount(), Amount::parse("99999999999.99"));
    c.read(f);
    s.VALDC = s.VALOR;
    int side = 0;
    while (side == 0) side = c.menu({{17, 45, L("Déb")}, {17, 53, L("Cré")}});
    s.DECR = side == 1 ? "D" : "C";
    withholding_check(checks_);
  }

 private:
  entry::CheckScreen checks_;
};

using Row = std::map<std::string, std::string>;

class CaptureTest : public vek::testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    State& s = st();
    s.USUACOD = "HM ";
    s.CODEMP = "01";
    s.DIRARCEMP = tree.company_folder();
    s.PUCA = "1";
    s.MODU = "PRUEBA";
    set_period("03", 26);
    names_for_period();  // as DIREC sets them
    lay_out_catalogue();
  }

  // A company-year table opened as another workstation would (shared), or
  // exclusively for setting up.
  std::unique_ptr<table::Table> open(const std::string& base, std::vector<std::string> indexes = {},
                                     table::OpenMode mode = table::OpenMode::Shared) {
    const std::string dir = tree.company_folder();
    auto t = table::Table::open(tree.path(dir + base + ".DBF"), mode);
    if (!t) throw std::runtime_error(base + " is held open");
    std::vector<std::string> ntx;
    for (const std::string& i : indexes) ntx.push_back(tree.path(dir + i + ".NTX"));
    if (!ntx.empty()) t->set_index(ntx);
    return t;
  }
  std::unique_ptr<table::Table> master() { return open("HM0126", {"HM0126"}); }
  std::unique_ptr<table::Table> third_parties() { return open("HT0126", {"H10126", "H20126"}); }
  std::unique_ptr<table::Table> centres() { return open("HS0126", {"HS0126"}); }
  std::unique_ptr<table::Table> movement() { return open("HO012603", {"HO012603"}); }
  std::unique_ptr<table::Table> totals() { return open("HV0126", {"HV0126"}); }
  std::unique_ptr<table::Table> counters() { return open("HU0126"); }

  static void put(table::Table& t, const Row& values) {
    for (const auto& [field, value] : values) {
      for (const auto& f : t.structure())
        if (f.name == field) {
          if (f.type == 'N')
            t.put(field, Amount::parse(value));
          else
            t.put(field, value);
        }
    }
  }
  static void add(table::Table& t, const Row& values) {
    if (!t.lock_file() || !t.append_blank()) throw std::runtime_error("append refused");
    put(t, values);
    t.commit();
    t.unlock();
  }
  static void change(table::Table& t, const std::string& key, const Row& values) {
    if (!t.seek_exact(key)) throw std::runtime_error("no row " + key);
    if (!t.lock_file()) throw std::runtime_error("lock refused");
    put(t, values);
    t.commit();
    t.unlock();
  }

  void lay_out_catalogue() {
    auto m = master();
    change(*m, "5135*", {{"HMC", "S"}});
    change(*m, "111005*", {{"HMN", "S"}});
    add(*m, {{"HMCODIGO", "11100501*"}, {"HMCUENTA", "BANCO DE BOGOTA"}});
    add(*m, {{"HMCODIGO", "236801*"}, {"HMCUENTA", "RETENIDO ICA"}});
    auto t = third_parties();
    add(*t, {{"HTCODIGO", " 800123456"}, {"HTNOMBRE", "PROVEEDOR SA"}, {"HTCLASES", "I"}});
    add(*t, {{"HTCODIGO", "        12"}, {"HTNOMBRE", "DOCE LTDA"}, {"HTCLASES", "C"}});
    auto c = centres();
    add(*c, {{"HSCODIGO", "01*"}, {"HSCUENTA", "ADMINISTRACION"}});
  }

  // The value of `field` in the row of `key` (exact), trimmed; numbers as
  // their amount text.
  static std::string value(table::Table& t, const std::string& key, const std::string& field) {
    if (!t.seek_exact(key)) return "<no row " + key + ">";
    for (const auto& f : t.structure())
      if (f.name == field) return f.type == 'N' ? t.n(field).str() : rtrim(t.c(field));
    return "<no field " + field + ">";
  }

  // Whether the month's stored totals agree with its movement, as another
  // workstation reads them; the differences otherwise.
  ::testing::AssertionResult books_agree() {
    const State& s = st();
    table::Workspace ws;
    const auto use = [&](const char* alias, const std::string& base, std::vector<std::string> ntx) {
      std::vector<std::string> paths;
      for (const std::string& n : ntx) paths.push_back(tree.path(n + ".NTX"));
      if (!ws.use(alias, tree.path(base + ".DBF"), table::OpenMode::Shared, paths))
        throw std::runtime_error(base + " is held open");
    };
    use("HMOV", s.HMOV, {s.HMOV});
    use("HMAE", s.HMAE, {s.HMAE});
    use("HCTO", s.HCTO, {s.HCTO});
    use("HTER", s.HTER, {s.HTE1, s.HTE2});
    use("HVRF", s.HVRF, {s.HVRF});
    const std::vector<entry::Difference> diffs = entry::check_month(ws, s.MES);
    if (diffs.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const entry::Difference& d : diffs) failure << entry::describe(d) << "\n";
    return failure;
  }

  // Runs the screen with the keys; a wait for a key the script lacks fails
  // the test with the screen.
  void run(entry::CaptureScreen& screen, std::string_view keys) {
    mc.keys(keys);
    try {
      entry::run_capture(screen);
    } catch (const KeyScriptEnded& e) {
      ADD_FAILURE() << "waited for a key the script does not have:\n" << e.what();
      reset_db();
      return;
    }
    EXPECT_EQ(mc.keys_pending(), 0u) << "keys left over\n" << mc.dump();
  }
  bool shows(const std::string& text) const {
    for (int r = 0; r < kRows; ++r)
      if (mc.row_text(r).find(text) != std::string::npos) return true;
    return false;
  }

  // Runs until the screen waits for one more key, to look at it there.
  void run_to_wait(entry::CaptureScreen& screen, std::string_view keys) {
    mc.keys(keys);
    EXPECT_THROW(entry::run_capture(screen), KeyScriptEnded) << mc.dump();
  }

 public:
  // Keys of one line: code (and auxiliary), third party ("" keeps the
  // proposal), centre ("" when the account asks none), detail, value, side
  // letter, withholding keys, and the confirmation.
  struct Line {
    std::string code, third, centre, detail, value, side, withholding;
  };
  static std::string keys(const Line& l) {
    std::string k = l.code + "{Enter}" + l.third + "{Enter}";
    if (!l.centre.empty()) k += l.centre + "{Enter}";
    k += l.detail + "{Enter}" + l.value + "{Enter}" + l.side + l.withholding + "S";
    return k;
  }

 protected:
};

}  // namespace vek::test
