// The text viewer PE on the in-memory console: keys in, screen and files out.
#include "shell/vekedi.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "output_fixture.h"

namespace vek::test {
namespace {

namespace fs = std::filesystem;

// Drives the viewer PE with scripted keys and compares console cells and file contents with what
// the keys should produce. A script that leaves the viewer waiting goes through run_until_waiting,
// directly or by show; one that must end the viewer queues its keys and calls open, which then
// returns. Each run reads the file again, so edits not written in one run are gone in the next.
// This text has "alfa" on three of its four lines, which the search cases rely on.
const std::string kText = "linea uno alfa\r\nlinea dos beta alfa\r\nlinea tres\r\nalfa final\r\n";
const std::string kFile = "VEKTORA/VEKTXT/CONS03.TXT";

class ViewerTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    write(kFile, kText);
  }
  // Static, so that it can be handed to run_until_waiting as a plain function. The mixed case
  // differs from the name on disk on purpose.
  static void open() { PE("\\vektora\\VEKTXT\\Cons03.txt"); }
  // Runs the viewer over `keys` and leaves it waiting for the next key.
  void show(const std::string& keys) {
    mc.keys(keys);
    run_until_waiting(open);
  }
  std::string status() const { return mc.row_text(24); }
  std::string place() const { return to_utf8(at(24, 54, 24)); }
  static std::string place(int line, int col) {
    // Builds the 24 cells expected on the status row: place(2, 15) gives "Fila: 2     Columna: 15
    // ". The padding makes a digit left over from a longer number fail the comparison.
    return padr("Fila: " + padr(std::to_string(line), 6) + "Columna: " + std::to_string(col), 24);
  }
  size_t files() const {
    size_t n = 0;
    // Folders are counted as well as files, so a stray folder also changes the total.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) ++n;
    return n;
  }
};

TEST_F(ViewerTest, ShowsTheFileFoundWithoutRegardToCase) {
  show("");
  EXPECT_EQ(at(2, 0, 14), "linea uno alfa") << screen();
  EXPECT_EQ(at(5, 0, 10), "alfa final");
  EXPECT_EQ(at(23, 0, 3), L("───"));
  EXPECT_EQ(status().substr(0, 35), "Fichero: \\vektora\\vektxt\\cons03.txt");
  EXPECT_EQ(place(), place(1, 0));
  EXPECT_EQ(mc.row(), 2);
  EXPECT_EQ(mc.col(), 0);
}

TEST_F(ViewerTest, SearchAndSearchAgain) {
  // Lines count from 1 and columns from 0: "alfa" in "linea uno alfa" is at 1, 10. Each repeat
  // moves past the current match, and after the last one the search does not wrap but leaves the
  // cursor at 4, 0.
  struct Case {
    std::string keys;
    int line, col;
    std::string message;
  } cases[] = {
      {"{AltS}alfa{Enter}", 1, 10, L("Búsqueda acabada.")},
      {"{AltS}alfa{Enter}{AltA}", 2, 15, L("Búsqueda acabada.")},
      {"{AltS}alfa{Enter}{AltA}{AltA}", 4, 0, L("Búsqueda acabada.")},
      {"{AltS}alfa{Enter}{AltA}{AltA}{AltA}", 4, 0, "Cadena no hallada."},
      {"{AltS}ALFA{Enter}", 1, 0, "Cadena no hallada."},  // exact case
      {"{Down}{AltS}tres{Enter}", 3, 6, L("Búsqueda acabada.")},
      {"{AltS}{Enter}", 1, 0, ""},  // nothing to look for: the status row is cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    show(c.keys);
    // Compares one cell beyond the message, so the tail of a longer earlier text is noticed.
    EXPECT_EQ(at(24, 0, c.message.size() + 1), c.message + " ") << screen();
    EXPECT_EQ(place(), place(c.line, c.col));
  }
}

TEST_F(ViewerTest, EditWriteAndLeave) {
  fill_screen();
  // Typing overwrites: X replaces the "l" of "linea", while "!" at the end of line two lengthens
  // it.
  mc.keys("X{Down}{End}!{CtrlW}");
  open();
  EXPECT_EQ(read(kFile), "Xinea uno alfa\r\nlinea dos beta alfa!\r\nlinea tres\r\nalfa final\r\n");
  // The caller's screen comes back, the cursor at the bottom right.
  EXPECT_EQ(at(2, 0, 3), "ccc");
  EXPECT_EQ(at(24, 0, 3), "yyy");
  EXPECT_EQ(mc.row(), 24);
  EXPECT_EQ(mc.col(), 79);
}

TEST_F(ViewerTest, WritingAnUnchangedTextSaysSo) {
  show("{AltW}");
  EXPECT_EQ(at(24, 0, 31), "El fichero no se ha modificado.") << screen();
  // Ctrl+W on an unchanged text leaves at once.
  mc.keys("{CtrlW}");
  open();
  EXPECT_EQ(mc.keys_pending(), 0u);
  EXPECT_EQ(read(kFile), kText);
}

TEST_F(ViewerTest, LeavingAChangedTextAsks) {
  show("X{Esc}");
  EXPECT_EQ(status().substr(0, 43), "Abandonar \\vektora\\vektxt\\cons03.txt [sne]?") << screen();

  struct Case {
    std::string answer;
    bool leaves;
    std::string file;
  } cases[] = {
      {"S", true, kText},
      {"s", true, kText},
      {"E", true, "X" + kText.substr(1)},
      {"N", false, kText},
      {"{Esc}", false, kText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Restored for each answer, because "E" writes the changed text before leaving.
    write(kFile, kText);
    mc.keys("X{Esc}" + c.answer);
    // Answers that leave let PE return. After "N" or Esc it goes on reading keys, so those runs
    // must stop at the wait.
    if (c.leaves) {
      open();
    } else {
      run_until_waiting(open);
      // Still in the viewer, text and cursor as they were.
      EXPECT_EQ(at(2, 0, 14), "Xinea uno alfa") << screen();
      EXPECT_EQ(place(), place(1, 1));
      EXPECT_EQ(at(24, 0, 10), std::string(10, ' '));
    }
    EXPECT_EQ(read(kFile), c.file);
  }
  // Alt+X is Esc.
  mc.keys("X{AltX}S");
  open();
  EXPECT_EQ(mc.keys_pending(), 0u);
}

TEST_F(ViewerTest, ANewNameWritesThereAndLeavesTheOldFile) {
  struct Case {
    std::string answer, file, shown;
  } cases[] = {
      {"nuevo", "VEKTORA/VEKTXT/NUEVO.TXT", "nuevo.txt"},
      {"Otro.Lst", "VEKTORA/VEKTXT/OTRO.LST", "otro.lst"},
      {"\\VEKTORA\\VEKTXT\\tercero", "VEKTORA/VEKTXT/TERCERO.TXT", "tercero.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    show("{AltO}" + c.answer + "{Enter}");
    EXPECT_EQ(status().substr(0, 9 + c.shown.size()), "Fichero: " + c.shown) << screen();
    // The first run stopped before writing, so the new name is given again. The text is unchanged,
    // yet Ctrl+W writes it because the name is new.
    mc.keys("{AltO}" + c.answer + "{Enter}{CtrlW}");
    open();
    EXPECT_EQ(read(c.file), kText);
    EXPECT_EQ(read(kFile), kText);
  }
}

TEST_F(ViewerTest, ANewNameOutsideTheReportFolderOrOntoATableIsRefused) {
  write("VEKTORA/VEK01/HM0126.DBF", "table");
  const size_t before = files();
  for (std::string answer : {"..\\x", "../x", "\\vektora\\sys\\vekusua.vek", "hm0126.dbf",
                             "\\vektora\\vek01\\hm0126", "/etc/passwd", "c:\\autoexec.bat",
                             "\\VEKTORA\\VEKTXT\\..\\SYS\\X", ".oculto"}) {
    SCOPED_TRACE(answer);
    show("{AltO}" + answer + "{Enter}");
    EXPECT_EQ(status().substr(0, 19), "Nombre no permitido") << screen();
    // Alt+F redraws the status row over the refusal, which shows that the old name is still in
    // force.
    mc.keys("{AltO}" + answer + "{Enter}{AltF}");
    run_until_waiting(open);
    EXPECT_EQ(status().substr(0, 35), "Fichero: \\vektora\\vektxt\\cons03.txt");
    // Nothing was renamed, so there is nothing to write.
    mc.keys("{AltO}" + answer + "{Enter}{CtrlW}");
    open();
    EXPECT_EQ(files(), before);
  }
  EXPECT_EQ(read("VEKTORA/VEK01/HM0126.DBF"), "table");
}

TEST_F(ViewerTest, AFailedWriteKeepsTheViewerOpen) {
  // A folder already bearing the completed name, CARPETA.TXT, makes the write fail.
  fs::create_directories(root + "/VEKTORA/VEKTXT/CARPETA.TXT");
  show("{AltO}carpeta{Enter}{CtrlW}");
  EXPECT_EQ(at(24, 0, 19), "Error de escritura.") << screen();
  EXPECT_EQ(at(2, 0, 5), "linea");
}

TEST_F(ViewerTest, EscReachesTheViewerAndTheHotKeysComeBack) {
  int saver = 0, help = 0;
  mc.set_key(key::Esc, [&] { ++saver; });
  mc.set_key(key::F1, [&] { ++help; });
  mc.keys("{Esc}");
  open();
  EXPECT_EQ(saver, 0);
  // set_key returns the handler it replaces. Calling that one proves the viewer put the caller's
  // handlers back, while the zero above shows that Esc did not reach the caller during the run.
  mc.set_key(key::Esc, {})();
  mc.set_key(key::F1, {})();
  EXPECT_EQ(saver, 1);
  EXPECT_EQ(help, 1);
}

TEST_F(ViewerTest, HelpScreen) {
  show("{F1}");
  EXPECT_NE(mc.row_text(5).find("Ayuda Editor"), std::string::npos) << screen();
  EXPECT_EQ(to_utf8(at(8, 2, 63)),
            padr("Flecha arriba/Ctrl-E", 31) + to_utf8(L("Mueve el cursor una línea arriba")));
  EXPECT_EQ(at(20, 5, 27), std::string(" \x19\x18") + "Movimiento. ESC acabar. ");
  show("{AltH}{Esc}");
  EXPECT_EQ(at(2, 0, 14), "linea uno alfa") << screen();
}

TEST_F(ViewerTest, LongLinesAreNotWrapped) {
  write(kFile, std::string(200, 'a') + "\r\nb\r\n");
  show("");
  EXPECT_EQ(at(2, 0, 80), std::string(80, 'a'));
  // A wrapped first line would fill this row with "a"; finding "b" here shows that the rest of the
  // 200 characters stays off screen.
  EXPECT_EQ(at(3, 0, 2), "b ");
}

TEST_F(ViewerTest, NoNameIsSinNombInTheWorkFolder) {
  // An empty name opens an empty text, and the file takes its default name when written.
  mc.keys("hola{CtrlW}");
  PE("");
  EXPECT_EQ(read("trabajo/Sin_Nomb.txt"), "hola");
}

}  // namespace
}  // namespace vek::test
