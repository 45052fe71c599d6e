// The screen: writing, pictures, colours, frames, saved areas, scrolling.
#include "tests/platform/console/fixture.h"

namespace vek {
namespace {

using Screen = testing::ConsoleTest;

struct WriteCase {
  const char* name;
  int row;
  double col;
  const char* text;  // UTF-8
  int check_row;
  std::string expected;  // the row, trailing blanks dropped
};

// Rows run from 0 to 24 and columns to 79. Text at column 76 has room for four characters, so
// "ABCDEFG" is cut to "ABCD" and does not wrap. For rows outside the screen, the nearest edge row
// is checked to be still empty.
TEST_F(Screen, WritesAtRowAndColumnCuttingWhatFallsOutside) {
  const WriteCase cases[] = {
      {"plain", 3, 10, "Hola", 3, "          Hola"},
      {"fractional column is cut", 3, 10.9, "Hola", 3, "          Hola"},
      {"code page text", 5, 0, "Año ñandú ┌─┐ ▒", 5, "Año ñandú ┌─┐ ▒"},
      {"past column 79 is cut", 7, 76, "ABCDEFG", 7, std::string(76, ' ') + "ABCD"},
      {"row below the screen is ignored", 25, 0, "X", 24, ""},
      {"row above the screen is ignored", -1, 0, "X", 0, ""},
  };
  for (const auto& c : cases) {
    mc.clear_screen();
    mc.say(c.row, c.col, L(c.text));
    EXPECT_EQ(row(c.check_row), c.expected) << c.name << "\n" << mc.dump();
  }
}

TEST_F(Screen, CursorEndsAfterTheWrittenText) {
  mc.say(4, 10, "abc");
  EXPECT_EQ(mc.row(), 4);
  EXPECT_EQ(mc.col(), 13);
}

// The picture sets the width: 42 under five nines is padded with three blanks on the left. 123456
// does not fit "9,999", so all five columns of the picture are filled with asterisks.
TEST_F(Screen, WritesValuesThroughDisplayPictures) {
  mc.say(1, 0, Amount::parse("1234567.891"), "9,999,999.99");
  mc.say(2, 0, "abc", "@!");
  mc.say(3, 0, int64_t{42}, "99999");
  mc.say(4, 0, Date::ymd(2026, 3, 9));
  mc.say(5, 0, Amount::parse("123456"), "9,999");  // too wide: asterisks, as shown
  EXPECT_EQ(row(1), "1,234,567.89");
  EXPECT_EQ(row(2), "ABC");
  EXPECT_EQ(row(3), "   42");
  EXPECT_EQ(row(4), "09/03/2026");
  EXPECT_EQ(row(5), "*****");
}

// Letter case, the order of the letters and blanks do not matter, so "gb/r" is BG/R. A + or * may
// follow either colour: + on the first makes it bright, while + on the second counts as *, so
// "W+/B+" reads as W*+/B. A missing second colour is N.
TEST(Colour, StringsReadAsTheRuntimeDid) {
  const std::pair<const char*, const char*> cases[] = {
      {"W+/B", "W+/B"},     {"N/W", "N/W"},     {"W*+/R", "W*+/R"},  {"W+/R*", "W*+/R"},
      {"W+/B+", "W*+/B"},   {"GR+/GR", "GR+/GR"}, {"N/R", "N/R"},      {"N/BG", "N/BG"},
      {"W/BG+", "W*/BG"},   {"RB/G", "RB/G"},   {"B+", "B+/N"},      {"W+", "W+/N"},
      {"gb/r", "BG/R"},     {"I", "N/W"},       {"X/B", "B/B"},      {"", "N/N"},
      {" W / B ", "W/B"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(colour_name(parse_colour_pair(in)), out) << in;
}

TEST_F(Screen, WritesInTheStandardColourAndKeepsPairsLeftOut) {
  mc.set_colour("W+/B,N/W");
  mc.say(0, 0, "a");
  mc.set_colour("GR+/GR");  // only the standard pair changes
  mc.say(0, 1, "b");
  mc.set_colour(",W*+/R");  // only the enhanced pair changes
  mc.say(0, 2, "c");
  EXPECT_EQ(mc.colour_at(0, 0), "W+/B");
  EXPECT_EQ(mc.colour_at(0, 1), "GR+/GR");
  EXPECT_EQ(mc.colour_at(0, 2), "GR+/GR");
  EXPECT_EQ(mc.colour(), "GR+/GR,W*+/R,N/N,N/N,N/W");
  // set_colour() returns the full list as it was before, ready to be passed back later. In
  // "N,W,G+" each part names only a first colour, so W in second place becomes W/N.
  std::string previous = mc.set_colour("N,W,G+");
  EXPECT_EQ(previous, "GR+/GR,W*+/R,N/N,N/N,N/W");
  EXPECT_EQ(mc.colour(), "N/N,W/N,G+/N,N/N,N/W");
  mc.set_colour("");  // back to the start-up colours
  EXPECT_EQ(mc.colour(), "W/N,N/W,N/N,N/N,N/W");
}

TEST_F(Screen, ClearsARectangleInTheCurrentColour) {
  mc.say(5, 0, std::string(80, 'x'));
  mc.set_colour("N/W");
  // Both corners are included: columns 10 to 19 are ten blanks. The cleared cells take the current
  // colour, while column 9 keeps the one it was written in.
  mc.clear(5, 10, 6, 19);
  EXPECT_EQ(row(5), std::string(10, 'x') + std::string(10, ' ') + std::string(60, 'x'));
  EXPECT_EQ(mc.colour_at(5, 10), "N/W");
  EXPECT_EQ(mc.colour_at(5, 9), "W/N");
  EXPECT_EQ(mc.colour_at(6, 19), "N/W");
}

// The frame characters go clockwise from the top left corner, eight in all, and a ninth fills the
// inside. Without it the inside is left alone, so the x's at columns 2 and 3 still show. A single
// character is used for the whole border.
TEST_F(Screen, DrawsFramesWithoutTouchingTheInside) {
  struct Case {
    const char* name;
    std::string chars;
    const char* top;
    const char* middle;
    const char* bottom;
  };
  const Case cases[] = {
      {"single", frame_chars(Frame::Single), "┌──┐", "│xx│", "└──┘"},
      {"double", frame_chars(Frame::Double), "╔══╗", "║xx║", "╚══╝"},
      {"shade", L("▒"), "▒▒▒▒", "▒xx▒", "▒▒▒▒"},
      {"eight and a fill", L("┌─┐│┘─└│░"), "┌──┐", "│░░│", "└──┘"},
  };
  for (const auto& c : cases) {
    mc.clear_screen();
    mc.say(3, 0, "xxxxxx");
    mc.box(2, 1, 4, 4, c.chars);
    EXPECT_EQ(mc.text_at(2, 1, 4), c.top) << c.name;
    EXPECT_EQ(mc.text_at(3, 1, 4), c.middle) << c.name;
    EXPECT_EQ(mc.text_at(4, 1, 4), c.bottom) << c.name;
    // Column 0 is just outside the box, so the x there must survive.
    EXPECT_EQ(mc.text_at(3, 0, 1), "x") << c.name;
  }
  mc.clear_screen();
  mc.frame(0, 0, 2, 3, Frame::Double);
  EXPECT_EQ(row(0), "╔══╗");
}

// The saved area keeps its position, text and colours. Plain restore() puts it back in place, so
// column 16, just outside it, stays N/W. Given a new corner at column 77, only three of its six
// columns fit.
TEST_F(Screen, SavesAndRestoresAnAreaWithItsColours) {
  mc.set_colour("W+/R");
  mc.say(10, 10, "abcdef");
  ScreenArea a = mc.save(10, 10, 11, 15);
  mc.set_colour("N/W");
  mc.clear(0, 0, 24, 79);
  mc.restore(a);
  EXPECT_EQ(row(10), "          abcdef");
  EXPECT_EQ(mc.colour_at(10, 12), "W+/R");
  EXPECT_EQ(mc.colour_at(10, 16), "N/W");
  mc.restore(20, 70, a);  // put back elsewhere, cut at the edge
  EXPECT_EQ(mc.text_at(20, 70, 6), "abcdef");
  mc.restore(20, 77, a);
  EXPECT_EQ(mc.text_at(20, 77, 3), "abc");
}

TEST_F(Screen, ScrollsARectangle) {
  mc.say(12, 0, "A1a.");
  mc.say(13, 0, "B2b.");
  mc.say(14, 0, "C3c.");
  // A positive count moves the text up: "2b" and "3c" rise one row between untouched outer
  // columns, and the last row is filled with blanks.
  mc.scroll(12, 1, 14, 2, 1);  // columns 1-2 only
  EXPECT_EQ(row(12), "A2b.");
  EXPECT_EQ(row(13), "B3c.");
  EXPECT_EQ(row(14), "C  .");
  // A negative count moves it down. In column 0, A and B drop one row, C falls out at the bottom
  // and a blank comes in at the top.
  mc.scroll(12, 0, 14, 0, -1);
  EXPECT_EQ(mc.text_at(12, 0, 1) + mc.text_at(13, 0, 1) + mc.text_at(14, 0, 1), " AB");
}

TEST_F(Screen, ShowsControlBytesAsThePcScreenDid) {
  // Each byte takes one cell and shows as a glyph, so \x08 draws ◘ and does not step back.
  mc.say(0, 0, std::string("\x10\x11\x18\x19\x08", 5));
  EXPECT_EQ(row(0), "►◄↑↓◘");
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// The terminal lent to another program comes back with our screen as it
// was, even when the lending step fails.
TEST(HandOver, LendsTheTerminalAndTakesItBack) {
  MemoryConsole mc;
  ConScope scope(mc);
  mc.say(3, 5, "antes");
  bool ran = false;
  // handed_over() is true only while the step runs.
  mc.hand_over([&] {
    ran = true;
    EXPECT_TRUE(mc.handed_over());
  });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(mc.handed_over());
  EXPECT_EQ(mc.hand_overs(), 1);
  // The exception reaches the caller, but the terminal is taken back first. The failed attempt
  // still counts, so hand_overs() goes to 2.
  EXPECT_THROW(mc.hand_over([] { throw std::runtime_error("no program"); }), std::runtime_error);
  EXPECT_FALSE(mc.handed_over());
  EXPECT_EQ(mc.hand_overs(), 2);
  EXPECT_EQ(rtrim(mc.row_text(3)), "     antes");
}

}  // namespace
}  // namespace vek
