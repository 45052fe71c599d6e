// The movement listing's text, byte for byte, against files recorded from
// the listing as it was before it ran on the report pipeline: the whole
// month from the menu, and a query's filtered view with its descriptions.
#include <gtest/gtest.h>

#include "movement_fixture.h"
#include "reports/consimpre.h"
#include "shell/report_output.h"
#include "shell/registry.h"

namespace vek::test {
namespace {

std::string recorded(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(output::read_file(std::string(VEK_SOURCE_DIR) + "/tests/reports/data/" + name, bytes)) << name;
  return bytes;
}

// The first line where two listings part, for a readable failure.
std::string first_difference(const std::string& want, const std::string& got) {
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const size_t line = want.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t from = line == std::string::npos ? 0 : line + 1;
  return "at byte " + std::to_string(at) + "\nwant: " + to_utf8(want.substr(from, 140)) +
         "\ngot:  " + to_utf8(got.substr(from, 140));
}

class ListingBytes : public MovementTest {
 protected:
  std::string listing() const { return read("VEKTORA/VEKTXT/CONS03.TXT"); }
};

TEST_F(ListingBytes, WholeMonthFromTheMenu) {
  movement(fixture_month(), 20);
  // From the menu the print kind comes first ("Matriz"), then the report
  // date; after the listing, no printer.
  mc.keys("M{Enter}{wait:1}C");
  run_routine("CONSIMPRE");
  EXPECT_EQ(mc.keys_pending(), 0u);
  const std::string want = recorded("cons03_month.txt"), got = listing();
  EXPECT_EQ(want.size(), got.size());
  EXPECT_TRUE(want == got) << first_difference(want, got);
}

TEST_F(ListingBytes, AQueryViewWithItsDescriptions) {
  movement(fixture_month(), 20);
  table::Table& t = select_month();
  t.set_filter([](const table::Table& r) { return !r.c("HOCOMPR").starts_with("01"); });
  t.go_bottom();
  st().CONOPC = "  Comp.Diario No.04 - EGRESOS ";
  st().CONOPC1 = L("SEGUNDA LÍNEA");
  mc.keys("{Enter}{wait:1}C");
  CONSIMPRE();
  const std::string want = recorded("cons03_query.txt"), got = listing();
  EXPECT_EQ(want.size(), got.size());
  EXPECT_TRUE(want == got) << first_difference(want, got);
}

}  // namespace
}  // namespace vek::test
