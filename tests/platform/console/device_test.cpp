// The output device switch and the printer stream.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/platform/console/fixture.h"

namespace vek {
namespace {

struct Device : testing::ConsoleTest {
  // Each test process has its own file: ctest runs these cases side by side.
  std::string path = ::testing::TempDir() + "vek_console_printer_" +
                     std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                     ".txt";
  // Removes the file after a failing test too. Where none was created, the removal fails without
  // effect and its result is ignored.
  void TearDown() override { std::remove(path.c_str()); }
  // Closes the printer before reading, so what was printed has reached the file. A test that
  // prints again afterwards must set the printer file anew. The binary read keeps each \r\n as two
  // bytes.
  std::string printed() {
    mc.close_printer();
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The printer only moves forward. From row 0 column 4, going to row 2 column 1 takes two line ends
// and one blank. D at column 5 needs three blanks after C.
TEST_F(Device, PositionedWritesBecomeLineEndsReturnsAndFormFeeds) {
  ASSERT_TRUE(mc.set_printer_file(path, false));
  mc.set_device(vek::Device::Printer);
  mc.say(0, 2, "AB");
  mc.say(2, 1, "C");
  mc.say(2, 5, "D");
  mc.say(2, 0, "__");  // left of the carriage: printed over the line
  EXPECT_EQ(mc.prow(), 2);
  EXPECT_EQ(mc.pcol(), 2);
  // Row 1 lies above row 2, so a form feed restarts at row 0 and one line end leads down to row 1.
  mc.say(1, 0, "E");  // above: a new page
  mc.set_device(vek::Device::Screen);
  mc.say(0, 0, "screen");
  EXPECT_EQ(printed(), "  AB\r\n\r\n C   D\r__\f\r\nE");
  EXPECT_EQ(row(0), "screen");
}

// The margin goes into the output, not the requested column: column 3 with margin 1 gives four
// blanks.
TEST_F(Device, MarginShiftsEveryColumn) {
  ASSERT_TRUE(mc.set_printer_file(path, false));
  mc.set_margin(1);
  mc.set_device(vek::Device::Printer);
  mc.say(0, 0, "\x0E" "T");
  mc.say(1, 3, "x");
  mc.eject();
  EXPECT_EQ(mc.prow(), 0);
  EXPECT_EQ(mc.pcol(), 0);
  EXPECT_EQ(printed(), " \x0ET\r\n    x\f");
}

TEST_F(Device, AppendKeepsWhatWasThereAndReplaceDoesNot) {
  ASSERT_TRUE(mc.set_printer_file(path, false));
  mc.print_raw("one");
  ASSERT_TRUE(mc.set_printer_file(path, true));
  mc.print_raw("two");
  EXPECT_EQ(printed(), "onetwo");
  // The printed() call above closed the file, so it is opened again here. Without append, "three"
  // replaces "onetwo".
  ASSERT_TRUE(mc.set_printer_file(path, false));
  mc.print_raw("three");
  EXPECT_EQ(printed(), "three");
}

TEST_F(Device, AFileThatCannotBeOpenedIsReported) {
  EXPECT_FALSE(mc.set_printer_file(::testing::TempDir() + "no/such/folder/x.txt", false));
  EXPECT_FALSE(mc.printer_open());
  EXPECT_TRUE(mc.set_printer_file(path, false));
  EXPECT_TRUE(mc.printer_open());
  mc.close_printer();
  EXPECT_FALSE(mc.printer_open());
}

}  // namespace
}  // namespace vek
