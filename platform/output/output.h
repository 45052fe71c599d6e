// Where reports go once they are text: the printer control codes, the
// printers setting (a printer's name mapped to the argument vector of the
// command that prints a file), starting such a command without a shell,
// report files found without regard to case and replaced whole, and the
// page as a printer would put it on paper.
//
//   auto ps = output::Printers::parse("LPT1. = lp -o raw {archivo}\n");
//   if (const auto* argv = ps.find("lpt1."))
//     output::run(output::expand(*argv, {{"archivo", "/tmp/x.txt"}}));
//
// Knows nothing of accounting or of the console.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vek::output {

// ---- printer control codes (Epson ESC/P) ---------------------------------
// Reports put these bytes in their text; they are what the printers the
// reports were laid out for understand, so they never change.
inline constexpr std::string_view kCondensed = "\x0F";      // SI: condensed print
inline constexpr std::string_view kCondensedOff = "\x12";   // DC2
inline constexpr std::string_view kExpanded = "\x0E";       // SO: wide for the rest of the line
inline constexpr std::string_view kDoubleOn = "\x1B" "G";   // double strike on
inline constexpr std::string_view kDoubleOff = "\x1B" "H";  // double strike off
inline constexpr std::string_view kReset = "\x1B" "@";      // printer back to its defaults
inline constexpr char kFormFeed = '\f';

// ---- settings files ------------------------------------------------------------
// The lines of a settings file written by hand, one setting a line:
// "NAME = value", the name and value trimmed of blanks. Blank lines and
// lines starting with # or ; are comments. A line without '=' is not a
// setting: its number is kept in `unreadable`. A name left empty is passed
// on for the reader to judge. The printers setting and the repair data set
// are read through it.
struct SettingLine {
  int line = 0;  // 1-based
  std::string name, value;
};
struct SettingLines {
  std::vector<SettingLine> lines;
  std::vector<int> unreadable;  // lines without '='
};
SettingLines setting_lines(std::string_view text);

// ---- the printers setting --------------------------------------------------
// One printer a line, "NAME = program arg arg ...": the name as the user
// table holds it ("LPT1."), the command that prints one file. Words are
// separated by blanks; double quotes keep blanks inside a word. "{archivo}"
// stands for the file (appended as the last word when no word names it),
// "{ancho}" and "{modo}" for the width and mode given by the text-printing
// program. Lines starting with # or ; are comments. Names are matched
// without regard to case; a later line for a name replaces an earlier one.
class Printers {
 public:
  struct Entry {
    std::string name;
    std::vector<std::string> argv;
  };
  static Printers parse(std::string_view text);
  // The setting in force when there is no settings file at all.
  static Printers defaults();
  // Reads a settings file; a missing file gives defaults(); an unreadable
  // one gives no printer and an error.
  static Printers load(const std::string& path);

  const std::vector<std::string>* find(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }
  // Lines that could not be read ("line 3: no '='"); they are skipped.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::vector<Entry> entries_;
  std::vector<std::string> errors_;
};

using Substitutions = std::vector<std::pair<std::string, std::string>>;  // {"archivo", path}
// The argument vector with each "{key}" replaced inside every word; the
// value of "archivo" is appended when no word mentions it; a word made only
// of marks whose values are empty is left out.
std::vector<std::string> expand(const std::vector<std::string>& argv, const Substitutions& subs);

// ---- outside programs --------------------------------------------------------
// Starts argv[0] (looked up on PATH) with the arguments as they are: no shell,
// so nothing in a file name or a setting is ever read as shell syntax. Its
// input and output are /dev/null (the console owns the terminal), or its
// standard output goes to `output_file` when one is named. Waits.
struct RunResult {
  bool started = false;
  int status = -1;    // exit status; 128 + signal when killed
  std::string error;  // why it did not start
  bool ok() const { return started && status == 0; }
};
RunResult run(const std::vector<std::string>& argv, const std::string& output_file = "");
// Starts the program at the absolute path argv[0] (no PATH search: what runs
// is exactly that file) with this process's standard input, output and
// error, for a program the person works in; the caller lends it the
// terminal (Console::hand_over). Interrupt and quit keys reach only that
// program while this one waits. Waits. With `folder` it starts there
// (not found: not started, the reason in `error`).
RunResult run_attached(const std::vector<std::string>& argv, const std::string& folder = "");

// ---- report files -------------------------------------------------------------
// Every call that can fail here may say why in `why`: a few words for the
// screen ("permiso denegado", "disco lleno"), from the system's error.
// The existing path that equals `path` when each part is compared without
// regard to case; `path` itself when there is none.
std::string find_nocase(const std::string& path);
// A new empty file in `dir` named prefix + six random characters; "" on
// failure. Two workstations never get the same one.
std::string make_temp(const std::string& dir, std::string_view prefix, std::string* why = nullptr);
// Replaces `path` whole: written beside it, synced, renamed over it, so a
// reader sees the old file or the new one, never half of one. On failure
// the old file is as it was and nothing is left beside it.
[[nodiscard]] bool replace_file(const std::string& path, std::string_view bytes,
                                std::string* why = nullptr);
// Moves a finished temporary file over `path` (same folder), its bytes
// synced first; on failure the temporary file is removed.
[[nodiscard]] bool move_over(const std::string& temp, const std::string& path,
                             std::string* why = nullptr);
// Reads a whole file; false when it cannot be read.
[[nodiscard]] bool read_file(const std::string& path, std::string& bytes);
// The words for a system error number (errno).
std::string cause(int err);

// ---- the printed page -----------------------------------------------------------
// The text as a printer puts it on paper: CR LF and LF end a line, a lone
// CR goes back to column 0 and what follows is printed over the line (a
// blank leaves the mark under it; letters win over underscores), a form
// feed starts a new line, and control codes and ESC sequences leave no
// mark. Lines end in CR LF.
std::string as_printed(std::string_view bytes);

}  // namespace vek::output
