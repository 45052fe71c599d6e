// Field prompts: editing one field, and the rules of moving and leaving.
#include "tests/platform/console/fixture.h"

namespace vek {
namespace {

using FieldPrompt = testing::ConsoleTest;

struct TextCase {
  const char* name;
  const char* initial;
  const char* picture;
  const char* keys;
  const char* expected;
};

// The length of the initial value is the width of the field: "abc" takes only three of the five
// digits typed. Characters a picture refuses are dropped without moving on, so "1a2b" under 9999
// gives "12". A picture shorter than the value leaves the rest alone, as the sixth column under
// 99-99 shows. The upper-case picture changes a and b but leaves ñ as it is.
TEST_F(FieldPrompt, EditsTextFields) {
  const TextCase cases[] = {
      {"typing replaces from the start", "abcdef", "", "XY{Enter}", "XYcdef"},
      {"typing past the end stays in the field", "abc", "", "12345{Enter}", "123"},
      {"upper-case picture", "      ", "@!", "añb{Enter}", "AñB   "},
      {"digits only", "    ", "9999", "1a2b{Enter}", "12  "},
      {"upper-case template", "    ", "!!!!", "ab1c{Enter}", "AB1C"},
      {"any character", "      ", "XXXXXX", "a-1 Z{Enter}", "a-1 Z "},
      {"template literals are skipped", "      ", "99-99", "1234{Enter}", "12-34 "},
      {"backspace removes to the left", "abcd", "", "{End}{Backspace}{Backspace}x{Enter}", "abx "},
      {"del pulls the rest left", "abcd", "", "{Right}{Del}{Enter}", "acd "},
      {"home and end", "ab  ", "", "{End}c{Home}X{Enter}", "Xbc "},
      {"insert mode pushes right", "abcd", "", "{Ins}X{Ins}{Enter}", "Xabc"},
      {"clear on first key", "abcd", "@K", "z{Enter}", "z   "},
      {"a movement first keeps the text", "abcd", "@K", "{Right}z{Enter}", "azcd"},
      {"scrolling field keeps its width", "          ", "@S4", "abcdefgh{Enter}", "abcdefgh  "},
  };
  for (const auto& c : cases) {
    // The case is written in UTF-8, but the field edits code page text with one byte per column.
    // L() converts on the way in and to_utf8() on the way out.
    std::string v = L(c.initial);
    Fields f;
    f.add(5, 10, v, c.picture);
    mc.keys(c.keys);
    mc.read(f);
    // The cases share one console, so insert mode is put back for the next one.
    mc.set_insert_mode(false);
    EXPECT_EQ(to_utf8(v), c.expected) << c.name << "\n" << mc.dump();
    // No key may be left over, which shows the read ended on the last Enter and not before.
    EXPECT_EQ(mc.keys_pending(), 0u) << c.name;
  }
}

// The value holds all six letters, but the field covers four columns and shows the value from its
// start again once the read is over.
TEST_F(FieldPrompt, ScrollingFieldShowsOnlyItsColumns) {
  std::string v(10, ' ');
  Fields f;
  f.add(5, 10, v, "@S4");
  mc.keys("abcdef{Enter}");
  mc.read(f);
  EXPECT_EQ(row(5), "          abcd");
}

struct NumberCase {
  const char* name;
  const char* initial;
  const char* keys;
  const char* expected;  // value after the read
  const char* shown;     // the field on the screen afterwards
};

// The picture is twelve columns wide, with seven digits before the point and two after. Enter is
// refused while the text does not fit: 1.234 loses its last digit and passes as 1.23, and
// 123456789 needs three backspaces to become 123456. "1-2" is no number until Home and two Dels
// leave "2". Twelve Dels empty the whole field, which reads as zero.
TEST_F(FieldPrompt, EditsNumbersExactly) {
  const NumberCase cases[] = {
      {"first key clears", "1234.5", "1500.5{Enter}", "1500.50", "    1,500.50"},
      {"thousands marks may be typed", "0", "1,234,567.89{Enter}", "1234567.89", "1,234,567.89"},
      {"negative", "0", "-12.3{Enter}", "-12.30", "      -12.30"},
      {"left unchanged", "77.1", "{Enter}", "77.10", "       77.10"},
      {"blanked is zero", "5", "{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}",
       "0", "        0.00"},
      {"too many decimals stay until mended", "0", "1.234{Enter}{Backspace}{Enter}", "1.23", "        1.23"},
      {"too wide stays until mended", "0", "123456789{Enter}{Backspace}{Backspace}{Backspace}{Enter}",
       "123456", "  123,456.00"},
      {"not a number stays until mended", "0", "1-2{Enter}{Home}{Del}{Del}{Enter}", "2", "        2.00"},
  };
  for (const auto& c : cases) {
    Amount v = Amount::parse(c.initial);
    Fields f;
    f.add(6, 0, v, "9,999,999.99");
    mc.keys(c.keys);
    mc.read(f);
    // Compares amounts, not their text, so the expected "0" matches a field that shows 0.00.
    EXPECT_EQ(v, Amount::parse(c.expected)) << c.name << ": " << v.str();
    EXPECT_EQ(row(6), c.shown) << c.name;
    EXPECT_EQ(mc.keys_pending(), 0u) << c.name;
  }
}

TEST_F(FieldPrompt, EditsDatesAndFlags) {
  Date d = Date::ymd(2026, 1, 15);
  Date empty;
  bool flag = false;
  Fields f;
  f.add(1, 0, d);
  f.add(2, 0, empty);
  f.add(3, 0, flag);
  // 31/02 is no date: the cursor stays until it is mended.
  mc.keys("3102{Enter}{Home}{Right}{Right}12{Enter}{Enter}s{Enter}");
  // read() returns true because values changed. The empty date is passed with a plain Enter and
  // stays empty.
  EXPECT_TRUE(mc.read(f));
  EXPECT_EQ(d, Date::ymd(2026, 12, 31));
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(flag);
  EXPECT_EQ(row(1), "31/12/2026");
  EXPECT_EQ(row(2), "  /  /");
  EXPECT_EQ(row(3), "S");
}

// Three fields a, b, c; the keys move between them and type one letter each time.
struct MoveCase {
  const char* name;
  const char* keys;
  const char* expected;  // a b c after the read
  size_t keys_left;      // keys the read did not take
  // Counts from 0, unlike the start of a menu. A start of 7 with three fields is taken as index 2.
  size_t start = 0;      // the field the cursor starts in
};

// Each field is one column wide and starts as "-", so a dash in the result marks a field nothing
// was typed into. Up on the first field stays there and the next letter replaces the value, which
// is how "a" ends up over "A". A second letter typed into a full field is dropped, as the Z in
// "AZ" shows.
TEST_F(FieldPrompt, MovesBetweenFieldsAndEndsByTheRules) {
  const MoveCase cases[] = {
      {"enter leaves each field and ends on the last", "A{Enter}B{Enter}C{Enter}", "A B C", 0},
      {"page down ends from any field", "A{PgDn}", "A - -", 0},
      {"up and down move", "{Down}{Down}C{Up}B{Up}A{Up}a{PgDn}", "a B C", 0},
      {"down on the last field stays there", "{Down}{Down}{Down}C{PgDn}", "- - C", 0},
      {"esc does not end the read", "{Esc}A{Esc}{Enter}{Enter}{Enter}", "A - -", 0},
      {"typing a full field does not leave it", "AZ{Enter}{Enter}{PgDn}", "A - -", 0},
      {"the read ends before later keys", "{PgDn}xyz", "- - -", 3},
      {"a read may start in a later field", "B{Enter}C{Enter}", "- B C", 0, 1},
      {"and move up from there", "{Up}A{Enter}B{Enter}C{Enter}", "A B C", 0, 1},
      {"a start past the last is the last", "C{Enter}", "- - C", 0, 7},
  };
  for (const auto& c : cases) {
    std::string a = "-", b = "-", cc = "-";
    Fields f;
    f.add(1, 0, a);
    f.add(2, 0, b);
    f.add(3, 0, cc);
    mc.keys(c.keys);
    mc.read(f, c.start);
    EXPECT_EQ(a + " " + b + " " + cc, c.expected) << c.name;
    EXPECT_EQ(mc.keys_pending(), c.keys_left) << c.name;
    // Takes the keys the read left behind, such as "xyz" after Page Down. Otherwise they would be
    // typed into the next case's fields.
    while (mc.poll_key() != 0) {
    }
  }
}

TEST_F(FieldPrompt, FailingCheckKeepsTheCursorInTheField) {
  std::string code = "  ", name = "    ";
  int checks = 0;
  Fields f;
  // The check looks at the variable itself, so the typed text must already be stored there when
  // the check runs. The variable must also outlive the field list.
  f.add(1, 0, code).valid([&] {
    ++checks;
    return code != "XX";
  });
  f.add(2, 0, name);
  // XX is refused twice (Enter, then Page Down); the name typed next lands in the code.
  mc.keys("XX{Enter}{PgDn}AB{Enter}N{Enter}");
  EXPECT_TRUE(mc.read(f));
  EXPECT_EQ(code, "AB");
  EXPECT_EQ(name, "N   ");
  EXPECT_EQ(checks, 3);
}

// The check would refuse "XX", yet it never runs, because the value is compared with what it was
// on entry and not by whether keys were typed. For the same reason read() returns false.
TEST_F(FieldPrompt, ValueLeftUnchangedPassesItsCheck) {
  std::string code = "XX";
  int checks = 0;
  Fields f;
  f.add(1, 0, code).valid([&] {
    ++checks;
    return code != "XX";
  });
  mc.keys("Y{Left}X{Enter}");  // typed over, but back to what it was
  EXPECT_FALSE(mc.read(f));
  EXPECT_EQ(checks, 0);
}

TEST_F(FieldPrompt, RangeCheckOnNumbersAndDates) {
  Amount level = Amount::of(3);
  Date when = Date::ymd(2026, 1, 1);
  Fields f;
  f.add(1, 0, level, "9").range(Amount::of(1), Amount::of(5));
  f.add(2, 0, when).range(Date::ymd(2026, 1, 1), Date::ymd(2026, 12, 31));
  // 7 and 0 fall outside 1 to 5 and keep the cursor in the field, where the next digit replaces
  // them until 4 passes. In the same way 01/01/2027 is refused and 31/12/2026 accepted.
  mc.keys("7{Enter}0{Enter}4{Enter}01012027{Enter}31122026{Enter}");
  EXPECT_TRUE(mc.read(f));
  EXPECT_EQ(level, Amount::of(4));
  EXPECT_EQ(when, Date::ymd(2026, 12, 31));
  std::string s;
  Fields g;
  // Amount limits on a text field are a programming error and throw when the field is set up, not
  // during the read.
  EXPECT_THROW(g.add(0, 0, s).range(Amount::of(1), Amount::of(2)), std::logic_error);
}

TEST_F(FieldPrompt, HotKeyRunsInsideAPromptAndTheFieldGoesOn) {
  std::string name = "     ";
  int runs = 0;
  mc.set_key(key::F12, [&] {
    ++runs;
    ScreenArea under = mc.save_all();
    mc.set_colour("N/R");
    mc.clear_screen();
    mc.say(0, 0, "calculadora");
    EXPECT_EQ(mc.wait_key_hot(), key::F12);  // its own key is not hot while it runs
    mc.restore(under);
  });
  Fields f;
  f.add(4, 20, name);
  // The first F12 starts the routine and the second is taken by the wait inside it, so only one
  // run is counted. The c then lands in column 2, right after "ab".
  mc.keys("ab{F12}{F12}c{Enter}");
  EXPECT_TRUE(mc.read(f));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(name, "abc  ");
  EXPECT_EQ(row(4), std::string(20, ' ') + "abc");
}

TEST_F(FieldPrompt, EscBoundToARoutineRunsItAndThePromptGoesOn) {
  std::string a = "x", b = "y";
  int savers = 0;
  mc.set_key(key::Esc, [&] { ++savers; });
  Fields f;
  f.add(1, 0, a);
  f.add(2, 0, b);
  // Esc runs the routine once in each field without moving the cursor or ending the read, so 1
  // goes to the first field and 2 to the second.
  mc.keys("1{Esc}{Enter}{Esc}2{Enter}");
  mc.read(f);
  EXPECT_EQ(savers, 2);
  EXPECT_EQ(a + b, "12");
}

TEST_F(FieldPrompt, FieldsShowInTheEnhancedColourWhileEditedAndUnselectedAfter) {
  std::string a = "ab", b = "cd";
  // The second pair colours the field being edited and the fifth the fields that are not. The
  // pairs between are left out.
  mc.set_colour("W/B,N/W,,,W+/R");
  Fields f;
  f.add(1, 0, a);
  mc.set_colour("W/B,GR+/B,,,W/RB");  // the colour at add time is the field's
  f.add(2, 0, b);
  std::vector<std::string> seen;
  // A hot key is the way to look at the screen in the middle of a read: its routine runs while the
  // first field is being edited.
  mc.set_key(key::F2, [&] { seen = {mc.colour_at(1, 0), mc.colour_at(2, 0)}; });
  mc.keys("{F2}{Enter}{Enter}");
  mc.read(f);
  EXPECT_EQ(seen, (std::vector<std::string>{"N/W", "W/RB"}));
  EXPECT_EQ(mc.colour_at(1, 0), "W+/R");
  EXPECT_EQ(mc.colour_at(2, 0), "W/RB");
}

TEST_F(FieldPrompt, EmptyListReturnsAtOnce) {
  Fields f;
  // No keys are scripted, so waiting for one would throw KeyScriptEnded instead of returning
  // false.
  EXPECT_FALSE(mc.read(f));
}

}  // namespace
}  // namespace vek
