// VEKBAKUP, the backup utility: a console program of its own beside
// VEKTORA, on the same console layer. Its main screen offers three actions
// (Copias: a backup of a company-year into a ZIP archive; Restaurar: a
// restore with its safety archive; Salir) and a menu (the same actions, the
// change of year, the about box).
//
// How it starts (argument vector, no shell ever):
//
//   vekbakup                          alone: company list, company key, year list
//   vekbakup -RP <co> <yy>            company and year given; the main screen
//   vekbakup -DO <co> <yy> <archive>  restores that archive at once and ends
//
// VEKTORA starts it with -RP for its backup screen (the archive proposed in
// the hand-over folder \VEKTORA\HCOPIA\) and with -DO for its restore
// screen, after its own sign-in has verified the company key. Run on its
// own, with or without arguments, the company key is asked (and checked
// against the stored hash) before anything else. Company codes are two
// upper-case letters or digits and years two digits, checked before any
// name is built from them.
//
// Exit status: 0 when the person left normally (-DO: the archive was
// restored), 1 when the program could not start, 2 when a -DO restore was
// refused or failed with the books as they were (the message told why), 3
// when it failed and the books could not be put back (the next start with
// this company and year puts them back).
#pragma once
#include <string>
#include <vector>

namespace vek::backup {

struct Start {
  enum class Mode { Alone, Backup, Restore };
  Mode mode = Mode::Alone;
  std::string company, year, archive;
  // VEKTORA started this run: the company key was verified there.
  bool from_vektora = false;
};

// The arguments after the program's name. false with `error` (for the
// terminal, in Spanish) when they are not one of the three forms.
bool parse_arguments(const std::vector<std::string>& args, Start& start, std::string& error);

// The program, on the current console: returns the exit status.
int VEKBAKUP(const Start& start);

inline constexpr int kExitRestored = 0, kExitNotStarted = 1, kExitUnchanged = 2, kExitBroken = 3;

}  // namespace vek::backup
