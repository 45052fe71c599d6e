// The repairs of third-party codes over the small year of company 01
// (tests/yearend/year_end_fixture.h: third parties 1, 800123456 and
// 900111222 with a few lines a month), with the repair data set written by
// the test and what the routines leave read back as another workstation
// would.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "catalog/layouts.h"
#include "tests/yearend/year_end_fixture.h"
#include "yearend/repair_set.h"

namespace vek::testing {

class RepairTest : public YearEndTest {
 protected:
  // \VEKTORA\SYS\REPARA.TXT with these lines.
  void data_set(const std::string& text) {
    std::ofstream(tree.path(yearend::kRepairSet), std::ios::binary) << text;
  }

  // Every third party, in record order: "code|name|class" and " *" after a
  // deleted one.
  static std::vector<std::string> third_rows() {
    auto t = shared("HT");
    t->set_order(0);
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= t->reccount(); ++r) {
      t->go_to(r);
      out.push_back(t->c("HTCODIGO") + "|" + rtrim(t->c("HTNOMBRE")) + "|" + t->c("HTCLASES") +
                    (t->deleted() ? " *" : ""));
    }
    return out;
  }

  // The third-party parts of a period's lines, every line in record order.
  static std::vector<std::string> line_thirds(const std::string& mes) {
    auto t = shared("HO", mes);
    t->set_order(0);
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= t->reccount(); ++r) {
      t->go_to(r);
      out.push_back(t->c("HOCODIGO"));
    }
    return out;
  }

  // Every live row of a table reached through each of its indexes, and
  // each third party found by its number (H1) and its name (H2): what the
  // screens' searches rely on after a routine rewrote codes.
  static void expect_indexes_reach_every_row(const std::string& prefix, const std::string& mes = "") {
    auto t = shared(prefix, mes);
    t->set_order(0);
    long live = 0;
    for (t->go_top(); !t->eof(); t->skip()) ++live;
    for (size_t i = 1; i <= catalog::find_year_file(prefix)->indexes.size(); ++i) {
      t->set_order(static_cast<int>(i));
      long seen = 0;
      for (t->go_top(); !t->eof(); t->skip()) ++seen;
      EXPECT_EQ(seen, live) << prefix << mes << " index " << i;
    }
    if (prefix != "HT") return;
    t->set_order(0);
    std::vector<std::pair<std::string, std::string>> keys;
    for (t->go_top(); !t->eof(); t->skip()) keys.emplace_back(t->c("HTCODIGO"), t->c("HTNOMBRE"));
    for (const auto& [code, name] : keys) {
      t->set_order(1);
      EXPECT_TRUE(t->seek_exact(code)) << "H1 misses \"" << code << "\"";
      t->set_order(2);
      EXPECT_TRUE(t->seek_exact(name)) << "H2 misses \"" << name << "\"";
    }
  }

  // Runs a routine up to the message it waits on; the screen stays there.
  std::string message_of(const std::string& routine) {
    mc.clear_screen();
    return run_routine_to_wait(mc, routine, "");
  }
};

}  // namespace vek::testing
