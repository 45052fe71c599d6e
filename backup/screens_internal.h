// What the screens of VEKBAKUP share among themselves: the settings object
// (TPUBLICA) and the routines and dialogs of the program. Not for use
// outside backup/.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "catalog/year_hold.h"
#include "platform/console/console.h"

namespace vek::backup {

// The settings object every routine reads, created at start-up (Rutas).
struct Publica {
  std::string DIRDBF = "\\VEKTORA\\HCOPIA\\";  // the hand-over folder of VEKTORA's screens
  std::string DIRARCEMP = "\\VEKTORA\\VEK";    // company folders: this + the code
  std::string CODEMP;                          // chosen company
  std::string ANO;                             // chosen year, two digits
  int year = 0;                                // the same, four digits
  std::string NOMEMP;                          // the company's name (CP850)
  std::string key_hash;                        // its stored key (never shown)
  std::vector<int> years;                      // years found for the company
  bool from_vektora = false;
  std::string VACEP = "Aceptar", VSALI = "Salir ";
  // Colours of the lists: the company list's background and the year list.
  std::string CLR_1 = "N/BG,W+/B", CGETS = "N/GR+,W+/B";
};
Publica& publica();
void Rutas(bool from_vektora);

// The company-year chosen, as the services take it.
catalog::YearSet chosen_set();
// The company folder's real path.
std::string company_dir();
// Where an archive is proposed: the hand-over folder when VEKTORA started
// the program, else the current folder; with the archive's name.
std::string proposed_archive();

// ---- routines -------------------------------------------------------------------
void PANTALLA();     // the main screen, until the person leaves
int MENUDW();        // the pull-down menu: 1..4 its items, 0 closed
bool USUA();         // company choice with its key and its year; false: leave
bool company_by_code(const std::string& code);  // the company named on the command line
bool USUACLA();      // the key of the chosen company; false: not given right
bool VERIFICA();     // the years of the chosen company into publica().years
bool PERIODO();      // the year choice; false: back to the company list
bool NOPASA();       // "Aceptar" with no year: the message; always false
void ZIPDATOS();     // backup
void UNZIPDATOS();   // restore, asking for the archive and a confirmation
// The restore itself, with its meter and its closing message; the exit
// status of vekbakup.h that says how it went.
int SILOHAGO(const std::string& archive);
void title_bar();    // row 0: the product, the company and the year
void about_box();
void help();         // F1
// Settles a restore of the chosen year left unfinished; false when it
// could not be (the year must not be used then).
bool settle_unfinished();

// ---- dialogs --------------------------------------------------------------------
// A double-framed box in COLOD over the rectangle; returns what it covered.
ScreenArea dialog_box(int top, int left, int bottom, int right);
// A list in a box: `rows` (CP850) shown `height` at a time at (top, left),
// `width` wide; Up, Down, PgUp, PgDn, Home and End move; the answer is the
// index taken with Enter, or -1 on Esc.
int pick(const std::vector<std::string>& rows, int top, int left, int height, int width, int start,
         std::string_view colours);
// A path prompt with its proposed name: "" when left with Esc or empty.
std::string ask_path(std::string_view title, const std::string& proposed);
// A message box with "Aceptar"; lines in CP850.
void message(const std::vector<std::string>& lines);
// The yes/no box; true for "Si".
bool ask_yes_no(const std::vector<std::string>& lines, bool yes_first);

// The progress box: a title and a bar from 0 to 100.
class Meter {
 public:
  explicit Meter(std::string_view title);
  ~Meter();
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;
  void show(double fraction);

 private:
  struct Under;
  Under* under_;
  int shown_ = -1;
};

// A path of this machine as the screen shows it (CP850), and back.
std::string shown_path(const std::string& path);
std::string typed_path(const std::string& cp850);

}  // namespace vek::backup
