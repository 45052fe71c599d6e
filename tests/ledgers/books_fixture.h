// The official books run from their menu routines on the in-memory console,
// over the small master of the statements (tests/statements/small_books.h)
// or a master a test writes, on March 2026 of the demo company's tree.
// Reports go to their files in \VEKTORA\VEKTXT\, to a test printer that keeps
// the bytes it was given, and the text-printing program (NODOSIMP) is a
// script that records its arguments.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "catalog/codes.h"
#include "platform/table/table.h"
#include "tests/statements/statement_fixture.h"

namespace vek::test {

class BooksTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    const std::string root = tree.root();
    write(root + "/nodosimp.sh", "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$@\" >> \"$d/nodosimp\"\n");
    ::chmod((root + "/nodosimp.sh").c_str(), 0755);
    write(root + "/printers.txt", "LPT1. = " + root + "/printer.sh {archivo}\nNODOSIMP = " + root +
                                      "/nodosimp.sh {archivo} {ancho} {modo}\n");
  }
  // The arguments the text-printing program was started with, one run a line.
  std::string nodosimp_runs() const {
    const std::string f = tree.root() + "/nodosimp";
    return std::filesystem::exists(f) ? read(f) : "";
  }
  // March's movement: lines with their sub-account or auxiliary, third
  // party, voucher type and amounts, in record order.
  struct MonthLine {
    std::string account, third, type;
    const char *debit, *credit;
  };
  void write_month(const std::vector<MonthLine>& lines) {
    auto mov = table::Table::open(resolve(st().HMOV + ".DBF"));
    ASSERT_TRUE(mov);
    for (const MonthLine& l : lines) {
      ASSERT_TRUE(mov->append_blank());
      mov->put("HOCODIGO", catalog::posting_code(l.account, l.third));
      mov->put("HOCOMPR", l.type + st().MES);
      mov->put("HODEBIT", Amount::parse(l.debit));
      mov->put("HOCREDI", Amount::parse(l.credit));
    }
    mov->commit();
  }
  // The period's voucher types, replacing the catalogue's: 01 with a
  // one-piece concept, 05 with two pieces.
  void write_types() {
    auto types = table::Table::open(resolve(st().HCPD + ".DBF"));
    ASSERT_TRUE(types);
    types->zap();
    for (const auto& [code, title, text] :
         {std::tuple{"01", "INGRESOS", std::string("RECIBOS DE CAJA DEL MES")},
          {"05", "NOTAS", padr("NOTAS DE CONTABILIDAD", 65) + "SEGUNDA PARTE"}}) {
      ASSERT_TRUE(types->append_blank());
      types->put("HCCODIGO", code);
      types->put("HCNOMBRE", title);
      types->put("HCCONCEP", text);
    }
    types->index_on("HCCODIGO", resolve(st().HCPD + ".NTX"));
  }
  bool report_exists(const std::string& name) const {
    return std::filesystem::exists(resolve("\\VEKTORA\\VEKTXT\\" + name + ".TXT"));
  }
};

// A line of the report: the text at each page column (one column of margin
// added), later text over earlier.
using Cells = std::initializer_list<std::pair<size_t, std::string>>;

}  // namespace vek::test
