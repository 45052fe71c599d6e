// What the screens of VEKBAKUP share among themselves: the settings object
// (TPUBLICA) and the routines and dialogs of the program. Not for use
// outside backup/.
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/year_hold.h"
#include "platform/console/console.h"
#include "shell/kit.h"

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
  // Captions of the buttons (Mensajes).
  std::string VACEP, VSALI;
  // Colours of the lists (Colores): the company list's background and the
  // year list (black text on yellow).
  std::string CLR_1, CGETS;

  void Colores() {
    CLR_1 = "N/BG,W+/B";
    CGETS = "N/GR+,W+/B";
  }
  void Mensajes() {
    VACEP = "Aceptar";
    VSALI = "Salir ";
  }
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
// Rows read into memory before anyone types (the company and year lists),
// for the screen kit's browse: each row its fields by name.
class ListRows : public kit::RowSource {
 public:
  using Row = std::map<std::string, std::string, std::less<>>;
  explicit ListRows(std::vector<Row> rows) : rows_(std::move(rows)) {}
  size_t position() const { return pos_; }  // rows().size() at the end

  void go_top() override { at(0); }
  void go_bottom() override { at(rows_.empty() ? 0 : rows_.size() - 1); }
  void skip(long n) override;
  void go_to(uint32_t recno) override { at(recno == 0 ? rows_.size() : recno - 1); }
  bool bof() const override { return bof_; }
  bool eof() const override { return pos_ >= rows_.size(); }
  uint32_t recno() const override { return static_cast<uint32_t>(pos_ + 1); }
  uint32_t reccount() const override { return static_cast<uint32_t>(rows_.size()); }
  bool deleted() const override { return false; }
  bool visible() const override { return !eof(); }
  std::string c(std::string_view field) const override;
  Amount n(std::string_view) const override { return {}; }
  Date d(std::string_view) const override { return {}; }

 private:
  void at(size_t p) {
    pos_ = std::min(p, rows_.size());
    bof_ = false;
  }
  std::vector<Row> rows_;
  size_t pos_ = 0;
  bool bof_ = false;
};

// A lookup of `rows` on the page rows of `page` in the colours `colours`
// (normal, then the cursor's), with `columns`; the index taken with Enter,
// or -1 on Esc.
int pick(ListRows& rows, const kit::Rect& page, int caption_row, std::vector<kit::Column> columns, int start,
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
