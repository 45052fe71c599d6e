// The text editor: text in and out, editing keys, the window, the hook.
#include "tests/platform/console/fixture.h"

namespace vek {
namespace {

using TextEditor = testing::ConsoleTest;

struct EditCase {
  const char* name;
  const char* text;
  const char* keys;  // the pass ends with Esc
  const char* expected;  // lines joined with |
};

std::string joined(const Editor& e) { return e.text("|"); }

// Text and expectation write line ends as |, so "ab|cd" is two lines. Some traces: with "uno dos
// tres", Ctrl+Right goes to column 4 and Ctrl+T takes "dos " with its blank, leaving "uno tres".
// Tab from column 2 goes on to column 4, hence two blanks before the x.
TEST_F(TextEditor, EditsWithItsKeys) {
  const EditCase cases[] = {
      {"typing inserts in insert mode", "abc", "{Ins}XY{Ins}{Esc}", "XYabc"},
      {"typing overwrites otherwise", "abc", "XY{Esc}", "XYc"},
      {"past the end fills with blanks", "ab", "{Right}{Right}{Right}{Right}x{Esc}", "ab  x"},
      {"enter splits the line", "abcd", "{Right}{Right}{Enter}{Esc}", "ab|cd"},
      {"backspace at a line start joins", "ab|cd", "{Down}{Backspace}{Esc}", "abcd"},
      {"del at a line end joins", "ab|cd", "{End}{Del}{Esc}", "abcd"},
      {"ctrl+y deletes the line", "a|b|c", "{Down}{CtrlY}{Esc}", "a|c"},
      {"ctrl+t deletes the word to the right", "uno dos tres", "{CtrlRight}{CtrlT}{Esc}", "uno tres"},
      {"word left", "uno dos", "{End}{CtrlLeft}X{Esc}", "uno Xos"},
      {"tab puts blanks to the next stop", "ab", "{End}{Tab}x{Esc}", "ab  x"},
      {"ctrl+page down goes to the end of the text", "a|b|c", "{CtrlPgDn}!{Esc}", "a|b|c!"},
      {"up on the first line stays", "ab", "{Up}X{Esc}", "Xb"},
  };
  for (const auto& c : cases) {
    // Insert mode belongs to the console, which all cases share, while the editor is new for each.
    // Resetting it keeps a case that toggles {Ins} from changing how the next one types.
    mc.set_insert_mode(false);
    Editor e(2, 0, 22, 79);
    std::string text = c.text;
    for (char& ch : text)
      if (ch == '|') ch = '\n';
    e.set_text(text);
    mc.keys(c.keys);
    EXPECT_EQ(e.edit(mc), key::Esc) << c.name;
    EXPECT_EQ(joined(e), c.expected) << c.name;
    EXPECT_TRUE(e.modified()) << c.name;
  }
}

// Reading accepts both \r\n and a lone \n, but text() joins with \r\n by default. The tab becomes
// blanks up to column 4. The final line end opens a fourth, empty line, which is why it comes back
// at the end. Loading does not count as a modification, even with the tab expanded.
TEST_F(TextEditor, TextComesBackWithItsLineEnds) {
  Editor e(2, 0, 22, 79);
  e.set_text("uno\r\ndos\n\ttres\r\n");
  EXPECT_EQ(e.line_count(), 4);
  EXPECT_EQ(e.line_at(2), "    tres");
  EXPECT_EQ(e.text(), "uno\r\ndos\r\n    tres\r\n");
  EXPECT_FALSE(e.modified());
}

TEST_F(TextEditor, MovingDoesNotModify) {
  Editor e(2, 0, 22, 79);
  e.set_text("a\nb\nc");
  // The second {Ins} undoes the first, so insert mode ends as it began. Ctrl+W ends the pass as
  // Esc does, and edit() returns whichever key ended it.
  mc.keys("{Down}{End}{PgDn}{PgUp}{CtrlPgDn}{Ins}{Ins}{CtrlW}");
  EXPECT_EQ(e.edit(mc), key::CtrlW);
  EXPECT_FALSE(e.modified());
}

TEST_F(TextEditor, LinesLongerThanTheLimitStayWholeAndDoNotGrow) {
  Editor e(2, 0, 22, 79);
  e.set_line_length(10);
  e.set_text(std::string(12, 'x') + "\nabcdefghi");
  // Insert mode is on for both lines. The first has 12 characters against a limit of 10, so y is
  // refused but nothing is cut. The second has 9: j fills it to 10 and k is refused.
  mc.keys("{Ins}{Home}y{Down}{End}jk{Ins}{Esc}");
  e.edit(mc);
  EXPECT_EQ(e.line_at(0), std::string(12, 'x'));
  EXPECT_EQ(e.line_at(1), "abcdefghij");
}

TEST_F(TextEditor, WindowFollowsTheCursorBothWays) {
  Editor e(2, 0, 4, 9);  // three rows of ten columns
  std::string text;
  // Each line has 18 characters, six up to the dash and twelve letters, so End puts the cursor on
  // column 18, one past the text. A ten-column window must then begin at column 9.
  for (int i = 0; i < 10; ++i) text += "line" + std::to_string(i) + "-abcdefghijkl\n";
  e.set_text(text);
  mc.keys("{Down}{Down}{Down}{Down}{End}{Esc}");
  e.edit(mc);
  EXPECT_EQ(e.line(), 4);
  EXPECT_EQ(e.window_row(), 2);  // lines 2 to 4 in the window
  EXPECT_EQ(e.window_col(), 9);  // columns 9 to 18: the line end stays in view
  EXPECT_EQ(mc.text_at(2, 0, 10), "defghijkl ");
  EXPECT_EQ(mc.text_at(4, 0, 10), "defghijkl ");
  // The second pass starts where the first left the cursor, so the window has to scroll back both
  // up and left.
  mc.keys("{Home}{CtrlPgUp}{Esc}");
  e.edit(mc);
  EXPECT_EQ(mc.text_at(2, 0, 10), "line0-abcd");
}

TEST_F(TextEditor, GoToKeepsTheWindowOrPutsTheLineOnTheCursorsRow) {
  Editor e(2, 0, 11, 79);  // ten rows
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\n";
  e.set_text(text);
  e.go_to(3, 0);  // visible: the window stays
  EXPECT_EQ(e.window_row(), 3);
  e.go_to(30, 2);  // not visible: line 30 lands on window row 3
  EXPECT_EQ(e.line(), 30);
  EXPECT_EQ(e.column(), 2);
  EXPECT_EQ(e.window_row(), 3);
  e.go_to(1, 0);
  EXPECT_EQ(e.window_row(), 1);  // cannot scroll above the first line
  e.go_to(30, 0);  // from window row 1
  mc.keys("{Esc}");
  e.edit(mc);
  EXPECT_EQ(rtrim(mc.text_at(2, 0, 10)), "line 29");
  EXPECT_EQ(rtrim(mc.text_at(3, 0, 10)), "line 30");
}

TEST_F(TextEditor, HookSeesKeysAndMayEndThePass) {
  Editor e(2, 0, 22, 79);
  e.set_text("abc");
  std::vector<std::string> events;
  // Start comes once per pass and Idle before each key. Ignore drops the key, Default lets the
  // editor handle it, and Exit ends the pass with that key as the result.
  auto hook = [&](Editor& ed, Editor::Event ev, int k) {
    switch (ev) {
      case Editor::Event::Start: events.push_back("start"); break;
      case Editor::Event::Idle: events.push_back("idle " + std::to_string(ed.column())); break;
      case Editor::Event::Key:
        events.push_back("key " + std::to_string(k));
        if (k == key::AltS) return Editor::Action::Exit;
        if (k == 'q') return Editor::Action::Ignore;
        break;
    }
    return Editor::Action::Default;
  };
  mc.keys("q{Right}{Esc}x{AltS}");
  // Esc is the hook's too: with Default it ends the pass as usual.
  EXPECT_EQ(e.edit(mc, hook), key::Esc);
  // The first pass stopped at Esc and left "x{AltS}" in the script for this one. The cursor is
  // still on column 1, so x overwrites the b.
  EXPECT_EQ(e.edit(mc, hook), key::AltS);
  EXPECT_EQ(e.text(), "axc");
  const std::vector<std::string> expected = {
      "start", "idle 0", "key 113", "idle 0", "key 4", "idle 1", "key 27",
      "start", "idle 1", "key 120", "idle 2", "key 287"};
  EXPECT_EQ(events, expected);
}

TEST_F(TextEditor, ReadOnlyWindowMovesButDoesNotEdit) {
  Editor e(2, 0, 22, 79);
  // The flag stops the editing keys, not set_text(), which still loads the text below.
  e.set_editable(false);
  e.set_text("abc\ndef");
  mc.keys("x{Down}{Del}{Enter}{CtrlY}{Esc}");
  e.edit(mc);
  EXPECT_EQ(e.text("|"), "abc|def");
  EXPECT_EQ(e.line(), 1);
  EXPECT_FALSE(e.modified());
}

TEST_F(TextEditor, HotKeysRunWhileTheEditorWaits) {
  int calc = 0;
  mc.set_key(key::F12, [&] { ++calc; });
  Editor e(2, 0, 22, 79);
  e.set_text("abc");
  mc.keys("{F12}z{Esc}");
  e.edit(mc);
  EXPECT_EQ(calc, 1);
  EXPECT_EQ(e.text(), "zbc");
}

}  // namespace
}  // namespace vek
