// The queries' March 2026 (tests/ledgers/query_fixture.h) with withholding
// lines, for the withholding auxiliaries and certificates:
//
//   account  third      side  value       base        rate    what it shows
//   236540   800123456  C     35,000.00   1,000,000   03.50   withheld right
//   236540   12         C     34,000.00   1,000,000   03.50   1,000 short
//   236540   800123456  D     35,000.00   1,000,000   03.50   a reversal
//   236540   800123456  C        500.00      20,000   *****   left out
//   236540   12         C        700.00      20,000   blank   posted unchecked
//   236540   12         C     35,000.60   1,000,000   03.50   0.60 over
//   236540   12         C     35,001.00   1,000,000   03.50   1.00 over
//   236540   12         C     34,999.60   1,000,000   03.50   0.40 short
//   236805   12         C      6,900.00   1,000,000   06.90   per mille, right
//
// each against 220505; 2365's opening balance is a credit of 10,000.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output/output.h"
#include "shell/paths.h"
#include "shell/period.h"
#include "tests/ledgers/query_fixture.h"

namespace vek::test {

struct Withheld {
  std::string account, third, side, value, base, rate;
};

class WithholdingTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    {
      auto m = master();
      for (auto [code, name] : {std::pair{"236540*", "COMPRAS"}, {"236805*", "ICA BOGOTA"}}) add(*m, {{"HMCODIGO", code}, {"HMCUENTA", name}});
      change(*m, "2365*", {{"HMSALDOS", "-10000.00"}});
    }
    post_withheld(kLines);
    // A test printer that keeps the bytes of its last job, and a
    // text-printing program that records its arguments.
    const std::string root = tree.root();
    write(root + "/printer.sh", "#!/bin/sh\nd=$(dirname \"$0\")\ncat \"$1\" > \"$d/printed\"\necho job >> \"$d/jobs\"\n");
    write(root + "/nodosimp.sh", "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$@\" >> \"$d/nodosimp\"\n");
    for (const char* f : {"/printer.sh", "/nodosimp.sh"}) ::chmod((root + f).c_str(), 0755);
    write(root + "/printers.txt", "LPT1. = " + root + "/printer.sh {archivo}\nNODOSIMP = " + root +
                                      "/nodosimp.sh {archivo} {ancho} {modo}\n");
    ::setenv("VEKTORA_IMPRESORAS", (root + "/printers.txt").c_str(), 1);
    st().LPT = "LPT1.";
  }
  void TearDown() override {
    ::unsetenv("VEKTORA_IMPRESORAS");
    con().set_device(Device::Screen);
    con().close_printer();
    QueryTest::TearDown();
  }
  static void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  std::string file_at_root(const std::string& name) const {
    std::string bytes;
    return output::read_file(tree.root() + "/" + name, bytes) ? bytes : std::string();
  }
  static inline const std::vector<Withheld> kLines = {
      {"236540", "800123456", "C", "35000.00", "1000000", "03.50"},
      {"236540", "12", "C", "34000.00", "1000000", "03.50"},
      {"236540", "800123456", "D", "35000.00", "1000000", "03.50"},
      {"236540", "800123456", "C", "500.00", "20000", "*****"},
      {"236540", "12", "C", "700.00", "20000", "     "},
      {"236540", "12", "C", "35000.60", "1000000", "03.50"},
      {"236540", "12", "C", "35001.00", "1000000", "03.50"},
      {"236540", "12", "C", "34999.60", "1000000", "03.50"},
      {"236805", "12", "C", "6900.00", "1000000", "06.90"},
  };

  // The same into period `mes`, the books' period put back afterwards.
  void post_withheld_in(const char* mes, const std::vector<Withheld>& lines, int first_number) {
    State& s = st();
    set_period(mes, 26);
    build_file_names();
    s.VEKM = s.MES;
    post_withheld(lines, first_number);
    set_period("03", 26);
    build_file_names();
    s.VEKM = s.MES;
  }

  // Each line as one voucher of type 03 against the suppliers' account.
  void post_withheld(const std::vector<Withheld>& lines, int first_number = 20) {
    int number = first_number;
    for (const Withheld& w : lines) {
      const std::string other = w.side == "C" ? "D" : "C";
      const std::string mes = st().MES;
      entry::JournalLine held = journal_line({w.account, w.third, w.side, w.value, "03", number, "  ", 15, "RTE", "RETENCION"}, mes);
      held.base = Amount::parse(w.base);
      held.rate = w.rate;
      const entry::JournalLine against =
          journal_line({"220505", w.third, other, w.value, "03", number, "  ", 15, "RTE", "RETENCION"}, mes);
      ASSERT_TRUE(ledgers::open_query_tables()) << mc.dump();
      const entry::PostOutcome r = entry::post({held, against});
      db().close_all();
      ASSERT_TRUE(r) << r.message;
      ++number;
    }
  }

  // A report file of \VEKTORA\VEKTXT\ as printed: one string a line.
  static std::vector<std::string> report(const std::string& name) {
    std::string bytes;
    if (!output::read_file(output::find_nocase(resolve("\\VEKTORA\\VEKTXT\\" + name)), bytes)) return {};
    std::vector<std::string> rows;
    const std::string p = output::as_printed(bytes);
    for (size_t at = 0, e; (e = p.find("\r\n", at)) != std::string::npos; at = e + 2) rows.push_back(rtrim(p.substr(at, e - at)));
    return rows;
  }
  // The first line holding `text`, or "".
  static std::string line_with(const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& r : rows)
      if (r.find(text) != std::string::npos) return r;
    return "";
  }
  static std::string joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
  }
};

}  // namespace vek::test
