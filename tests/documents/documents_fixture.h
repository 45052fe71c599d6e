// The documents' screens on the demo company's March 2026 (company 01, a
// first quarter of vouchers posted), printing through a recording printer
// command: the bytes of every job are kept in order with a count of the
// jobs, and the text-printing program's calls (file, width, mode) are
// written down instead of run.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/codes.h"
#include "catalog/fileset.h"
#include "entry/check_month.h"
#include "platform/output/output.h"
#include "tests/catalog/catalogue_fixture.h"

namespace vek::testing {

class DocumentsTest : public CatalogueTest {
 protected:
  std::string spool;

  void SetUp() override {
    CatalogueTest::SetUp();
    spool = resolve("\\VEKTORA\\IMPRESO");
    std::filesystem::create_directories(spool);
    write(spool + "/printer.sh", "#!/bin/sh\nd=$(dirname \"$0\")\ncat \"$1\" >> \"$d/bytes\"\necho job >> \"$d/jobs\"\n");
    write(spool + "/nodosimp.sh", "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$@\" >> \"$d/nodosimp\"\n");
    ::chmod((spool + "/printer.sh").c_str(), 0755);
    ::chmod((spool + "/nodosimp.sh").c_str(), 0755);
    write(spool + "/IMPRESORAS.TXT", "LPT1. = " + spool + "/printer.sh {archivo}\nNODOSIMP = " + spool +
                                         "/nodosimp.sh {archivo} {ancho} {modo}\n");
    ::setenv("VEKTORA_IMPRESORAS", (spool + "/IMPRESORAS.TXT").c_str(), 1);
    st().LPT = "LPT1.";
  }
  void TearDown() override {
    ::unsetenv("VEKTORA_IMPRESORAS");
    CatalogueTest::TearDown();
  }

  static void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // What the recording commands kept: "bytes", "jobs", "nodosimp".
  std::string spooled(const char* name) const {
    std::string b;
    return output::read_file(spool + "/" + name, b) ? b : "";
  }
  std::string printed() const { return spooled("bytes"); }
  int jobs() const { return static_cast<int>(spooled("jobs").size() / 4); }
  // The printed text's line `row` of its first page, codes left out.
  std::string printed_row(int row) const {
    const std::string text = output::as_printed(printed());
    size_t at = 0;
    for (int r = 0; r < row && at != std::string::npos; ++r) at = text.find("\r\n", at) + 2;
    if (at == std::string::npos) return "";
    const size_t end = text.find("\r\n", at);
    return text.substr(at, end - at);
  }
  // `n` characters of it from column `col` of the form (the printed margin
  // is one column).
  std::string printed_at(int row, int col, size_t n) const {
    const std::string r = printed_row(row);
    return static_cast<size_t>(col + 1) < r.size() ? r.substr(static_cast<size_t>(col + 1), n) : "";
  }

  // The month's stored totals agree with its movement.
  ::testing::AssertionResult books_agree() {
    table::Workspace ws;
    auto use = [&](const char* alias, const char* prefix, const std::string& mes) {
      std::vector<std::string> ix;
      for (const auto& i : catalog::find_year_file(prefix)->indexes)
        ix.push_back(resolve(catalog::company_folder(DataTree::kCompany) +
                             catalog::table_base(i.prefix, DataTree::kCompany, "26", i.prefix == "HO" ? mes : "") +
                             ".NTX"));
      if (!ws.use(alias, resolve(base(prefix, mes) + ".DBF"), table::OpenMode::Shared, ix))
        throw std::runtime_error(std::string(prefix) + " is held");
    };
    use("HMOV", "HO", "03");
    use("HMAE", "HM", "");
    use("HCTO", "HS", "");
    use("HTER", "HT", "");
    use("HVRF", "HV", "");
    const auto diffs = entry::check_month(ws, "03");
    if (diffs.empty()) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    for (const auto& d : diffs) r << entry::describe(d) << "\n";
    return r;
  }

  static int64_t last_number(const char* field) {
    auto t = shared("HU");
    t->go_top();
    return t->n(field).whole();
  }
};

}  // namespace vek::testing
