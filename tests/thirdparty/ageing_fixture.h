// The ageing over the demo company's 2026 (tests/entry/screens_fixture.h):
// a receivable 130505 and the suppliers' 220505, two third parties with
// addresses and groups, and lines written straight into the month files
// and the opening items (the ageing reads nothing else of the books).
//
//   third party  name          group  address
//   800123456    PROVEEDOR SA  A1     CALLE 1 # 2-3, tel 5551234
//   12           DOCE LTDA     B2     (none)
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/codes.h"
#include "catalog/layouts.h"
#include "entry/journal_line.h"
#include "platform/output/output.h"
#include "platform/table/table.h"
#include "shell/paths.h"
#include "shell/registry.h"
#include "tests/entry/screens_fixture.h"
#include "tests/support/run_keys.h"
#include "thirdparty/ageing_engine.h"

namespace vek::test {

// A line: account, third party, voucher type and period, document type,
// number and prefix, cross reference and its prefix, date, debit, credit;
// class letter, detail and cost centre.
struct Ln {
  std::string account, third, type;
  int period;
  std::string document, number, prefix, reference, ref_prefix;
  Date date;
  const char* debit = "0";
  const char* credit = "0";
  std::string class_letter = "N";
  std::string detail = "DETALLE";
  std::string centre = "";
};

class AgeingTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    st().USUAAUT = "1";
    auto m = master();
    for (auto [code, name] : {std::pair{"1305*", "CLIENTES"}, {"130505*", "CLIENTES NACIONALES"},
                              {"130505*-   800123456", "PROVEEDOR SA"}, {"130505*-          12", "DOCE LTDA"},
                              {"220505*-   800123456", "PROVEEDOR SA"}})
      add(*m, {{"HMCODIGO", code}, {"HMCUENTA", name}});
    auto t = third_parties();
    change(*t, " 800123456", {{"HTDIRECC", "CALLE 1 # 2-3"}, {"HTTELEFO", "5551234"}, {"HTGRUPOS", "A1"}});
    change(*t, "        12", {{"HTGRUPOS", "B2"}});
    const std::string root = tree.root();
    write_file(root + "/nodosimp.sh", "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$@\" >> \"$d/nodosimp\"\n");
    std::filesystem::permissions(root + "/nodosimp.sh", std::filesystem::perms::owner_all);
    write_file(root + "/printers.txt", "LPT1. = /bin/true {archivo}\nNODOSIMP = " + root +
                                           "/nodosimp.sh {archivo} {ancho} {modo}\n");
    ::setenv("VEKTORA_IMPRESORAS", (root + "/printers.txt").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("VEKTORA_IMPRESORAS");
    ScreensTest::TearDown();
  }

  static void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  std::string nodosimp_runs() const { return read_file(tree.root() + "/nodosimp"); }

  static entry::JournalLine typed(const Ln& l) {
    entry::JournalLine j;
    j.code = catalog::posting_code(l.account, l.third);
    j.centre = l.centre;
    j.class_letter = l.class_letter;
    j.document = l.document;
    j.number = padl(l.number, 5);
    j.prefix = l.prefix;
    j.reference = l.reference.empty() ? "" : padl(l.reference, 5);
    j.ref_prefix = l.ref_prefix;
    j.detail = l.detail;
    j.date = l.date;
    j.type = l.type;
    j.period = catalog::period_text(l.period);
    j.debit = Amount::parse(l.debit);
    j.credit = Amount::parse(l.credit);
    return j;
  }

  // Appends lines to a table of the movement's layout, its index kept.
  void append_to(const std::string& base, const std::vector<Ln>& lines, int period_override = 0) {
    auto t = table::Table::open(resolve(base + ".DBF"), table::OpenMode::Shared);
    ASSERT_TRUE(t) << base;
    t->set_index({resolve(base + ".NTX")});
    ASSERT_TRUE(t->lock_file());
    for (const Ln& l : lines) {
      entry::JournalLine j = typed(l);
      if (period_override) j.period = catalog::period_text(period_override);
      ASSERT_TRUE(t->append_blank());
      j.record = t->recno();
      j.write(*t);
    }
    t->commit();
    t->unlock();
  }
  // Lines into their periods' month files.
  void write_lines(const std::vector<Ln>& lines) {
    for (const Ln& l : lines) append_to(month_base(l.period), {l});
  }
  // Opening items of the year (HI).
  void write_opening(const std::vector<Ln>& lines) { append_to(st().HINI, lines); }

  static std::string month_base(int period) {
    const std::string& h = st().HMOV;
    return h.substr(0, h.size() - 2) + catalog::period_text(period);
  }

  // The next year's opening items, empty (as the year-end close leaves them).
  void make_next_year_items() {
    const std::string base = thirdparty::next_opening_items();
    table::Table::create(resolve(base + ".DBF"), catalog::movement_fields());
    auto t = table::Table::open(resolve(base + ".DBF"));
    ASSERT_TRUE(t);
    t->index_on("HOCOMPR+HOC31+HOC3", resolve(base + ".NTX"));
  }

  // Every live row of a table of the movement's layout, in record order.
  static std::vector<entry::JournalLine> rows_of(const std::string& base) {
    std::vector<entry::JournalLine> out;
    auto t = table::Table::open(resolve(base + ".DBF"), table::OpenMode::Shared);
    if (!t) return out;
    for (t->go_top(); !t->eof(); t->skip()) out.push_back(entry::JournalLine::read(*t));
    return out;
  }

  // Runs a routine by name to its end; every key must be used.
  void run_by_name(const char* routine, std::string_view keys) { vek::testing::run_routine_keys(mc, routine, keys); }
  // Runs it until it waits for one more key (the viewer), then closes.
  void run_by_name_to_wait(const char* routine, std::string_view keys) {
    vek::testing::run_routine_to_wait(mc, routine, keys);
  }

  static std::string report(const char* name) {
    return read_file(output::find_nocase(resolve(std::string("\\VEKTORA\\VEKTXT\\") + name + ".TXT")));
  }
  // The report's lines as a printer puts them (a carriage return prints
  // over the line, a form feed starts a page: "\f" kept as a line of its
  // own), trailing blanks off.
  static std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    size_t at = 0;
    for (char ch : text) {
      if (ch == '\n') {
        out.push_back(rtrim(line));
        line.clear();
        at = 0;
      } else if (ch == '\r') {
        at = 0;
      } else if (ch == '\f') {
        if (!rtrim(line).empty()) out.push_back(rtrim(line));
        out.push_back("\f");
        line.clear();
        at = 0;
      } else {
        if (at >= line.size()) line.resize(at + 1, ' ');
        if (line[at] == ' ' || ch != ' ') line[at] = ch;
        ++at;
      }
    }
    if (!line.empty()) out.push_back(rtrim(line));
    return out;
  }
  static std::string line_with(const std::string& text, const std::string& what) {
    for (const std::string& l : lines_of(text))
      if (l.find(what) != std::string::npos) return l;
    return "";
  }
};

}  // namespace vek::test
