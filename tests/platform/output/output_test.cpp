/*
 * Tests the printer list, program launching, file lookup and replacement, and page rendering,
 * using real files and real child processes. A test that needs the disk makes its own TempDir,
 * writes inputs or shell scripts through file() and reads results back with read(). The launched
 * scripts record what they received in files, so the checks compare what the child saw with what
 * the parent meant to pass. The attached-program test also reads links under /proc, so it needs a
 * system that has them.
 */
#include "platform/output/output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace vek::output;

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    std::string t = (fs::temp_directory_path() / "vekoutXXXXXX").string();
    // mkdtemp overwrites the six X's inside t, which is why t must be a writable string and not a
    // literal; the result is copied into path before t goes away.
    path = ::mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name, const std::string& bytes) const {
    std::string p = path + "/" + name;
    // Lets name carry folders of its own, as "VEKTORA/VekTxt/cons03.txt" does.
    fs::create_directories(fs::path(p).parent_path());
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // path is handed out. Binary mode keeps CR, LF and NUL as given.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string read(const std::string& name) const {
    std::string b;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string cannot do.
    EXPECT_TRUE(read_file(path + "/" + name, b)) << name;
    return b;
  }
};

using Argv = std::vector<std::string>;

}  // namespace

TEST(Printers, ReadsNamesAndArgumentVectors) {
  auto ps = Printers::parse(
      "# printers of this office\n"
      "LPT1. = lp -o raw {archivo}\r\n"
      "\n"
      "; another comment\n"
      "Oficina=lp -d \"Sala 2\" -o raw\n"
      "lpt1.  =  lp -d Contab {archivo}\n");
  EXPECT_TRUE(ps.errors().empty());
  ASSERT_EQ(ps.entries().size(), 2u);
  // Later lines replace earlier ones, names match without regard to case.
  ASSERT_NE(ps.find("LPT1."), nullptr);
  EXPECT_EQ(*ps.find("LPT1."), (Argv{"lp", "-d", "Contab", "{archivo}"}));
  // Lookup ignores blanks around the name as well as its case.
  ASSERT_NE(ps.find(" oficina "), nullptr);
  EXPECT_EQ(*ps.find("OFICINA"), (Argv{"lp", "-d", "Sala 2", "-o", "raw"}));
  EXPECT_EQ(ps.find("LPT2"), nullptr);
  EXPECT_EQ(ps.find(""), nullptr);
}

TEST(Printers, BadLinesAreReportedAndSkipped) {
  auto ps = Printers::parse("sin igual\n= lp\nVACIA =   \nQ = lp \"abierta\nBUENA = lp\n");
  // Lines count from 1 and errors come in input order. Four bad lines do not stop the fifth from
  // being taken.
  EXPECT_EQ(ps.errors(), (Argv{"line 1: no '='", "line 2: no printer name", "line 3: no command",
                                "line 4: unclosed quote"}));
  ASSERT_EQ(ps.entries().size(), 1u);
  EXPECT_EQ(ps.entries()[0].name, "BUENA");
}

TEST(Printers, DefaultsAndFiles) {
  ASSERT_NE(Printers::defaults().find("LPT1."), nullptr);
  EXPECT_EQ(*Printers::defaults().find("LPT1."), (Argv{"lp", "-o", "raw", "{archivo}"}));
  TempDir d;
  // No settings file: the defaults; a settings file replaces them whole.
  EXPECT_NE(Printers::load(d.path + "/none.txt").find("LPT1."), nullptr);
  auto ps = Printers::load(d.file("IMPRESORAS.TXT", "CAJA = lp -d caja\n"));
  EXPECT_EQ(ps.find("LPT1."), nullptr);
  EXPECT_NE(ps.find("CAJA"), nullptr);
  // An empty file that exists gives an empty list. Only a missing file brings the defaults back.
  EXPECT_TRUE(Printers::load(d.file("VACIO.TXT", "")).entries().empty());
}

// If no word mentions {archivo}, the path is added as the last word. A word that is nothing but an
// empty placeholder disappears, while "-t{titulo}" keeps its "-t".
TEST(Printers, ExpandFillsTheFileWidthAndMode) {
  Substitutions s{{"archivo", "/r/CONS03.TXT"}, {"ancho", "80"}, {"modo", "SEL"}, {"titulo", ""}};
  struct Case {
    Argv in, out;
  } cases[] = {
      {{"lp", "{archivo}"}, {"lp", "/r/CONS03.TXT"}},
      {{"lp", "-o", "raw"}, {"lp", "-o", "raw", "/r/CONS03.TXT"}},  // appended
      {{"imp", "--file={archivo}", "-w{ancho}", "{modo}"}, {"imp", "--file=/r/CONS03.TXT", "-w80", "SEL"}},
      {{"cp", "{archivo}", "{archivo}.bak"}, {"cp", "/r/CONS03.TXT", "/r/CONS03.TXT.bak"}},
      {{"imp", "{titulo}", "-t{titulo}", "{archivo}"}, {"imp", "-t", "/r/CONS03.TXT"}},  // empty value
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.in, s), c.out);
  // A value that looks like a placeholder or shell syntax stays a plain word.
  EXPECT_EQ(expand({"lp", "{archivo}"}, {{"archivo", "a b;rm -rf {ancho}"}, {"ancho", "80"}}),
            (Argv{"lp", "a b;rm -rf {ancho}"}));
}

TEST(Run, StartsTheProgramWithItsArgumentsAndWaits) {
  TempDir d;
  // Writes its arguments one to a line into "args" and copies the file named by the first into
  // "bytes", both beside the script.
  std::string script = d.file("printer.sh",
                              "#!/bin/sh\n"
                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
                              "cat \"$1\" > \"$(dirname \"$0\")/bytes\"\n"
                              "exit 3\n");
  ::chmod(script.c_str(), 0755);
  // The blank, $ and ; in the name would be split or expanded if a shell handled the command line.
  // The contents are printer control bytes that must arrive unchanged.
  std::string report = d.file("rep $x;.txt", std::string("A\x0F\r\nB\xA4\f", 7));
  RunResult r = run({script, report, "two words", "$HOME"});
  EXPECT_TRUE(r.started) << r.error;
  // A program that ran and exited with 3 counts as started but not as ok.
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(d.read("args"), report + "\ntwo words\n$HOME\n");
  EXPECT_EQ(d.read("bytes"), std::string("A\x0F\r\nB\xA4\f", 7));
}

TEST(Run, AProgramThatIsNotThereDoesNotStart) {
  RunResult r = run({"/nonexistent/vek-printer", "x"});
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(run({}).ok());
  EXPECT_TRUE(run({"true"}).ok());  // found on PATH
}

// A program the person works in: it gets our standard streams (the
// terminal), only an absolute path runs, and our interrupt key is its own
// while it runs.
TEST(Run, AnAttachedProgramSharesOurStreamsAndOnlyByAbsolutePath) {
  TempDir d;
  // Inside $( ) standard output is a pipe, but $$ still names the main shell, so readlink reports
  // the stream the script was given. The kill sends SIGINT to this test process while it waits.
  std::string script = d.file("vekbakup",
                              "#!/bin/sh\n"
                              "out=$(readlink /proc/$$/fd/1)\n"
                              "printf '%s\\n' \"$out\" > \"$(dirname \"$0\")/stdout\"\n"
                              "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                              "kill -INT $PPID\n"
                              "exit 7\n");
  ::chmod(script.c_str(), 0755);
  RunResult r = run_attached({script, "-RP", "01", "26"});
  EXPECT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.status, 7);  // and we are still here after its interrupt
  EXPECT_EQ(d.read("args"), "-RP|01|26|");
  // readlink adds no terminating zero, so the buffer starts zeroed and its last byte is held back.
  char ours[256] = {};
  ASSERT_GT(::readlink("/proc/self/fd/1", ours, sizeof ours - 1), 0);
  EXPECT_EQ(d.read("stdout"), std::string(ours) + "\n");

  // sh would be found on PATH, so a start here would mean the bare name had been searched for.
  EXPECT_FALSE(run_attached({"sh", "-c", "true"}).started);  // no PATH search
  EXPECT_FALSE(run_attached({}).started);
  EXPECT_FALSE(run_attached({d.path + "/none"}).ok());
}

// Started in a folder given: it works there; a folder that is not there
// starts nothing.
TEST(Run, AnAttachedProgramStartsInTheFolderGiven) {
  TempDir d;
  std::filesystem::create_directories(d.path + "/HCOPIA");
  // "where" is a relative name, so the file lands in whichever folder the script was started in.
  std::string script = d.file("pwd.sh", "#!/bin/sh\npwd -P > where\n");
  ::chmod(script.c_str(), 0755);
  RunResult r = run_attached({script}, d.path + "/HCOPIA");
  ASSERT_TRUE(r.ok()) << r.error;
  // pwd -P prints the path with links resolved, so the expected path is resolved too, in case the
  // temporary folder lies behind a link.
  EXPECT_EQ(d.read("HCOPIA/where"), std::filesystem::canonical(d.path + "/HCOPIA").string() + "\n");
  r = run_attached({script}, d.path + "/none");
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.error, "");
}

TEST(Files, FoundWithoutRegardToCase) {
  TempDir d;
  d.file("VEKTORA/VekTxt/cons03.txt", "x");
  EXPECT_EQ(find_nocase(d.path + "/vektora/VEKTXT/CONS03.TXT"), d.path + "/VEKTORA/VekTxt/cons03.txt");
  // Not there: the name as given, so it is created in the given case.
  EXPECT_EQ(find_nocase(d.path + "/vektora/VEKTXT/OTRO.TXT"), d.path + "/vektora/VEKTXT/OTRO.TXT");
}

TEST(Files, ReplaceWritesWholeAndLeavesNoScratch) {
  TempDir d;
  std::string p = d.file("R.TXT", "old contents that are longer");
  // The length of 5 keeps the NUL and the x after it; a plain literal would end at "new".
  ASSERT_TRUE(replace_file(p, std::string("new\0x", 5)));
  EXPECT_EQ(d.read("R.TXT"), std::string("new\0x", 5));
  // R.TXT must be the only entry left, so a scratch file left behind would make the count 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
  EXPECT_FALSE(replace_file(d.path + "/no/such/dir/R.TXT", "x"));
  std::string t1 = make_temp(d.path, "IMP"), t2 = make_temp(d.path, "IMP");
  EXPECT_FALSE(t1.empty());
  EXPECT_NE(t1, t2);
}

// In the TOTAL case, "123" follows seven blanks and lands on columns 8 to 10, so TOTAL stays and
// the trailing blank is dropped. Underscores fill blanks but do not replace letters. ESC ! takes
// the next byte with it, here a blank, while ESC G, H and @ stand alone. A last line without an
// ending gets one, but empty input stays empty.
TEST(Page, AsPrinted) {
  struct Case {
    std::string bytes, page;
  } cases[] = {
      {"ab\r\ncd", "ab\r\ncd\r\n"},
      {"ab\ncd\n", "ab\r\ncd\r\n"},
      // A lone CR prints over the line: blanks leave what is under them.
      {"TOTAL      \r       123", "TOTAL  123\r\n"},
      {"  CODIGO\r________", "__CODIGO\r\n"},
      {"\x0E" "TITULO\x0F" "x\x1BGy\x1BHz\x1B@", "TITULOxyz\r\n"},
      {"\x1B!\x20wide", "wide\r\n"},
      {"page1\r\n\fpage2", "page1\r\n\r\npage2\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(as_printed(c.bytes), c.page) << c.bytes;
}
