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
#include <vector>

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
  bool report_exists(const std::string& name) const {
    return std::filesystem::exists(resolve("\\VEKTORA\\VEKTXT\\" + name + ".TXT"));
  }
};

// A line of the report: the text at each page column (one column of margin
// added), later text over earlier.
using Cells = std::initializer_list<std::pair<size_t, std::string>>;

}  // namespace vek::test
