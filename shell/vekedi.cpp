// The text viewer PE: one editing pass after another over the file's text,
// each ended by a key the viewer acts on (search, write, leave), with a
// status row under the window.
#include "shell/vekedi.h"

#include "platform/console/console.h"
#include "platform/output/output.h"
#include "shell/paths.h"
#include "shell/state.h"

namespace vek {
namespace {

// The window ends two rows above the status row; the row between them holds the rule drawn by
// run().
constexpr int kTop = 2, kBottom = kRows - 3, kStatus = kRows - 1;
constexpr std::string_view kDefaultExtension = ".txt";
constexpr std::string_view kReportFolder = "\\VEKTORA\\VEKTXT\\";

// Extensions of tables, memos and indexes: a report can never be renamed
// onto one.
constexpr std::string_view kTableExtensions[] = {".dbf", ".dbt", ".ntx", ".vek", ".arc",
                                                 ".cdx", ".fpt", ".mem"};

// Only the part after the last slash counts, so a dot in a folder name is not taken for an
// extension: "\A.B\VENTAS" has none.
bool has_extension(std::string_view name) {
  size_t slash = name.find_last_of("\\/");
  return name.find('.', slash == std::string_view::npos ? 0 : slash + 1) != std::string_view::npos;
}

// The result keeps its dot and is in lower case, counted from the last dot: "A.TXT.DBF" gives
// ".dbf".
std::string extension(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : lower(name.substr(dot));
}

// A new name for the text: a plain file name, optionally written with the
// report folder in front (as the name shown by default is). "" when it
// names anything else.
std::string plain_report_name(std::string_view answer) {
  // A drive and the report folder are each taken off once; any slash or colon still left then
  // fails the character test. "c:\vektora\vektxt\ventas" comes down to "ventas", while
  // "c:\temp\ventas" leaves "\temp\ventas" and is refused.
  std::string a(answer);
  if (a.size() >= 2 && a[1] == ':') a.erase(0, 2);
  if (lower(a).starts_with(lower(kReportFolder))) a.erase(0, kReportFolder.size());
  // The leading dot is refused so that "..", or an extension with no name before it, is not
  // accepted.
  if (a.empty() || a.size() > 64 || a[0] == '.') return {};
  for (char ch : a)
    if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
          ch == '_' || ch == '-' || ch == '.'))
      return {};
  // The default extension goes on before the table test, so the test sees the name as it will be
  // used.
  if (!has_extension(a)) a += kDefaultExtension;
  for (std::string_view ext : kTableExtensions)
    if (extension(a) == ext) return {};
  return lower(a);
}

// Pairs of key text and action, shown in this order by help_text(). The list is only text: a
// change to the keys in UFUNC has to be made here as well.
const char* const kHelp[][2] = {
    {"Flecha arriba/Ctrl-E", "Mueve el cursor una línea arriba"},
    {"Flecha abajo/Ctrl-X", "Mueve el cursor una línea abajo"},
    {"Flecha izquierda/Ctrl-S", "Mueve el cursor un carácter a la izquierda"},
    {"Flecha derecha/Ctrl-D", "Mueve el cursor un carácter a la derecha"},
    {"Ctrl-Flecha izquierda/Ctrl-A", "Mueve el cursor una palabra a la izquierda"},
    {"Ctrl-Flecha derecha/Ctrl-F", "Mueve el cursor una palabra a la derecha"},
    {"Inicio", "Mueve el cursor al principio de línea"},
    {"Fin", "Mueve el cursor al final de la línea"},
    {"Ctrl-Inicio", "Mueve el cursor al inicio de la ventana"},
    {"Ctrl-Fin", "Mueve el cursor al final de la ventana"},
    {"RePag", "Retroceso de página"},
    {"AvPag", "Avance de página"},
    {"Ctrl-RePag", "Mueve el cursor al principio de fichero"},
    {"Ctrl-AvPag", "Mueve el cursor al fin de fichero"},
    {"Intro", "Nueva línea"},
    {"Supr", "Eliminar carácter sobre el cursor"},
    {"Retroceso", "Eliminar carácter a la izquierda"},
    {"Tab", "Inserta tabulador o espacios"},
    {"Ctrl-Y", "Borrar línea"},
    {"Ctrl-T", "Elimina la palabra a la derecha"},
    {"Alt-H, F1", "Visualiza la pantalla de ayuda"},
    {"Ctrl-W", "Grabar y salir"},
    {"Alt-W", "Grabar y continuar"},
    {"Alt-O", "Cambiar nombre del fichero"},
    {"Alt-X, Esc", "Salir"},
    {"Alt-F", "Visualizar el nombre del fichero"},
    {"Alt-S", "Buscar"},
    {"Alt-A", "Repetir la búsqueda"},
    {"Alt-I, Ins", "Modo inserción/sobreescritura"},
};

std::string help_text() {
  std::string t = L("┌──────────────┐\r\n│ Ayuda Editor │\r\n└──────────────┘\r\n\r\n");
  // The longest key text has 28 characters, so a column of 31 leaves at least three blanks before
  // the action.
  for (const auto& [keys, action] : kHelp) t += padr(L(keys), 31) + L(action) + "\r\n";
  return t;
}

// The editor state of one call (AEDIT) and its routines.
class Viewer {
 public:
  Viewer(std::string real, std::string name) : real_(std::move(real)), name_(std::move(name)) {
    ed_.set_line_length(140);
    ed_.set_tab_size(4);
    std::string text;
    if (output::read_file(real_, text)) ed_.set_text(text);  // a missing file is an empty text
  }

  void run();

 private:
  int DOEDITING();
  Editor::Action UFUNC(Editor::Event ev, int k);
  bool EDITWRITE();
  bool PEXIT();
  void NEWNAME();
  std::string PROMPT(std::string_view text, const std::string& value);
  void SEARCH();
  void XSEARCH(int offset);
  void MSG(std::string_view text);
  void STATMSG();
  void DISPLAYHELP();
  // Clears the whole row, the position at its right end included; STATMSG writes that part again
  // at the next idle event. With last_msg_ at 0 the next message has nothing to blank.
  void clear_status() { con().clear(kStatus, 0, kStatus, kCols - 1); last_msg_ = 0; }
  void toggle_insert();
  void follow_insert_shape();

  // real_ is the path that is read and written, name_ the lower-case name shown in messages.
  // NEWNAME changes the two together, or the viewer would write to one file while naming another.
  std::string real_, name_;
  Editor ed_{kTop, 0, kBottom, kCols - 1};
  // The last text searched for: the default of the next SEARCH and what Alt-A looks for again.
  std::string search_;
  // How many columns, from column 0 of the status row, the next MSG has to blank. Whatever writes
  // there without MSG must keep it up to date, as PROMPT and clear_status do.
  size_t last_msg_ = 0;
};

// Keeps the hot keys, colour, cursor shape and screen rows it is about to change, then repeats
// editing passes until PEXIT agrees to leave, and puts everything back. Each pass returns the key
// that ended it; the text, cursor and modified mark live on in ed_ between passes.
void Viewer::run() {
  Console& c = con();
  // The editor reads F1 itself, and Esc must reach it to leave: both hot
  // keys are set aside while the viewer runs.
  auto f1 = c.set_key(key::F1, {});
  auto esc = c.set_key(key::Esc, {});
  const std::string colour = c.set_colour("N/BG");
  const CursorShape shape = c.cursor_shape();
  ScreenArea under = c.save(kTop, 0, kStatus, kCols - 1);
  c.clear(kTop, 0, kStatus, kCols - 1);
  c.say(kStatus - 1, 0, std::string(kCols, L("─")[0]));
  MSG("Fichero: " + name_);
  c.set_colour(st().COLOS);
  c.say(kBottom, 38, "Salir=Control+W");
  c.set_colour(st().COLOV);

  for (bool leave = false; !leave;) {
    switch (DOEDITING()) {
      case key::AltS: SEARCH(); break;
      // Starting one column further on keeps the search from finding again the match the cursor
      // already stands on.
      case key::AltA: XSEARCH(1); break;  // SEARCHAGAIN
      case key::AltW: EDITWRITE(); break;
      case key::Esc: leave = PEXIT(); break;
      // UFUNC has no case for Ctrl-W, so the editor handles the key itself. After a good write the
      // modified mark is off and PEXIT returns true without asking.
      case key::CtrlW:
        // A failed write keeps the viewer open with its message.
        if (EDITWRITE()) leave = PEXIT();
        break;
      default: break;
    }
  }

  c.restore(under);
  c.set_colour(colour);
  c.set_cursor_shape(shape);
  c.set_key(key::Esc, esc);
  c.set_key(key::F1, f1);
  c.set_pos(kRows - 1, kCols - 1);
}

// Alt-X is turned into Esc here so that run() has a single case for leaving.
int Viewer::DOEDITING() {
  int k = ed_.edit(con(), [this](Editor&, Editor::Event ev, int key) { return UFUNC(ev, key); });
  return k == key::AltX ? key::Esc : k;
}

// Called by the editor at the start of a pass, when idle and for keys. Default leaves the event to
// the editor, Ignore means the key has been dealt with here, and Exit ends the pass so that run()
// can act on the key.
Editor::Action Viewer::UFUNC(Editor::Event ev, int k) {
  using A = Editor::Action;
  switch (ev) {
    case Editor::Event::Start:
      // Word wrap is never on here: lines longer than the window stay whole.
      follow_insert_shape();
      return A::Default;
    case Editor::Event::Idle:
      // The position is refreshed only when idle, so it catches up once typing pauses.
      STATMSG();
      return A::Default;
    case Editor::Event::Key: break;
  }
  switch (k) {
    case key::F1:
    case key::AltH: DISPLAYHELP(); return A::Ignore;
    case key::AltF: MSG("Fichero: " + name_); return A::Ignore;
    case key::AltO: NEWNAME(); return A::Ignore;
    case key::AltI: toggle_insert(); return A::Ignore;
    // These keys search, write or ask about leaving, which run() does between passes rather than
    // from inside the editor's callback.
    case key::AltS:
    case key::AltA:
    case key::AltW:
    case key::Esc:
    case key::AltX: return A::Exit;
    default: return A::Default;
  }
}

// The insert mode belongs to the console and not to this viewer, so the shape is set from it at
// the start of each pass and after each toggle.
void Viewer::follow_insert_shape() {
  con().set_cursor_shape(con().insert_mode() ? CursorShape::Insert : CursorShape::Normal);
}

void Viewer::toggle_insert() {
  con().set_insert_mode(!con().insert_mode());
  follow_insert_shape();
}

// True means the text needs no more writing, which includes an unmodified text; false comes only
// from a failed write.
bool Viewer::EDITWRITE() {
  if (!ed_.modified()) {
    MSG("El fichero no se ha modificado.");
    return true;
  }
  MSG("Escribiendo " + name_);
  if (!output::replace_file(real_, ed_.text("\r\n"))) {
    MSG("Error de escritura.");
    return false;
  }
  MSG("Escritura correcta.");
  // Cleared only after the write succeeded: after a failure the text still counts as modified, and
  // PEXIT will ask before it is lost.
  ed_.set_modified(false);
  return true;
}

// True when the viewer may close. With changes pending, S leaves without writing, N or Esc stays,
// and E writes and leaves only if the write succeeds; other keys are ignored and the question
// stands.
bool Viewer::PEXIT() {
  if (!ed_.modified()) return true;
  Console& c = con();
  c.set_cursor(true);
  MSG("Abandonar " + name_ + " [sne]?");
  bool leave = false;
  for (bool asked = true; asked;) {
    switch (c.wait_key()) {
      case 'S': case 's': leave = true; asked = false; break;
      case 'N': case 'n': case key::Esc: asked = false; break;
      case 'E': case 'e': leave = EDITWRITE(); asked = false; break;
      default: break;
    }
  }
  clear_status();
  return leave;
}

// Only changes where the next write will go: nothing is written here and the earlier file is left
// as it is. An empty answer or the same name just shows the current one.
void Viewer::NEWNAME() {
  std::string answer = lower(trim(PROMPT("Nuevo nombre del Archivo  :", padr(name_, 64))));
  if (!answer.empty() && answer != name_) {
    std::string plain = plain_report_name(answer);
    if (plain.empty()) {
      MSG(L("Nombre no permitido: solo un nombre en la carpeta de reportes."));
      return;
    }
    // Compared again after cleaning: with "ventas.txt" open, the answer "ventas" becomes the same
    // name and changes nothing.
    if (plain != name_) {
      name_ = plain;
      real_ = output::find_nocase(resolve(std::string(kReportFolder) + upper(plain)));
      // The text may be unchanged, but EDITWRITE skips an unmodified text; without this mark the
      // file would not be written under its new name.
      ed_.set_modified(true);
    }
  }
  MSG("Fichero: " + name_);
}

std::string Viewer::PROMPT(std::string_view text, const std::string& value) {
  Console& c = con();
  // Stops at column 53 because STATMSG's position starts at 54.
  c.clear(kStatus, 0, kStatus, 53);
  last_msg_ = 0;
  c.say(kStatus, 0, text);
  std::string field = value;
  // The field starts one column after the prompt and ends at column 52. "   Buscar :" has 11
  // characters, so 41 columns from column 12 show a value of 64, which scrolls inside them.
  const int shown = 54 - (static_cast<int>(text.size()) + 2);
  Fields f;
  f.add(kStatus, static_cast<double>(text.size()) + 1, field, "@KS" + std::to_string(shown));
  // UFUNC is not called while the field is read, so Alt-I needs a hot key of its own for that
  // time; the earlier handler is put back afterwards.
  auto alt_i = c.set_key(key::AltI, [this] { toggle_insert(); });
  c.read(f);
  c.set_key(key::AltI, alt_i);
  last_msg_ = 54;  // the next message clears the prompt and the answer
  return field;
}

void Viewer::SEARCH() {
  std::string answer = trim(PROMPT("   Buscar :", padr(search_, 64)));
  // A blank answer cancels and keeps search_, so Alt-A can still repeat the earlier search.
  if (answer.empty()) {
    clear_status();
    return;
  }
  search_ = answer;
  XSEARCH(0);
}

// Looks from the cursor to the end of the text, without going round to the top; offset moves the
// starting column on the first line only. The comparison is case-sensitive and a match cannot span
// two lines. When nothing is found the cursor stays where it was.
void Viewer::XSEARCH(int offset) {
  if (search_.empty()) {
    clear_status();
    return;
  }
  size_t from = static_cast<size_t>(ed_.column() + offset);
  for (int i = ed_.line(); i < ed_.line_count(); ++i, from = 0) {
    const std::string& s = ed_.line_at(i);
    // The cursor can stand beyond the end of a short line; such a line has no match and the search
    // goes on at column 0 of the next.
    size_t at = from <= s.size() ? s.find(search_, from) : std::string::npos;
    if (at != std::string::npos) {
      ed_.go_to(i, static_cast<int>(at));
      MSG(L("Búsqueda acabada."));
      return;
    }
  }
  MSG("Cadena no hallada.");
}

void Viewer::MSG(std::string_view text) {
  Console& c = con();
  // Blanks the previous message first, since a shorter one would leave its tail: "Escribiendo
  // ventas.txt" takes 22 columns and "Escritura correcta." only 19.
  c.say(kStatus, 0, std::string(last_msg_, ' '));
  c.say(kStatus, 0, text);
  last_msg_ = std::min(text.size(), static_cast<size_t>(kCols));
}

void Viewer::STATMSG() {
  Console& c = con();
  // The editor is waiting for a key with its cursor in the text, so the cursor must be put back
  // after the status is written.
  const int row = c.row(), col = c.col();
  // Lines are shown from 1 and columns from 0. The two blanks at the end wipe old digits when the
  // column drops, say, from 100 to 9.
  c.say(kStatus, 54, "Fila: " + padr(std::to_string(ed_.line() + 1), 6) + "Columna: " +
                         std::to_string(ed_.column()) + "  ");
  c.set_pos(row, col);
}

void Viewer::DISPLAYHELP() {
  Console& c = con();
  ScreenArea under = c.save(3, 1, 20, 78);
  const CursorShape shape = c.cursor_shape();
  c.set_cursor(false);
  const std::string colour = c.set_colour("W/R");
  c.clear(3, 1, 20, 78);
  c.frame(3, 1, 20, 78, Frame::Double);
  c.set_colour("R/W");
  c.say(20, 5, std::string(" \x19\x18") + "Movimiento. ESC acabar. ");
  c.set_colour("W/R");
  Editor help(4, 2, 19, 77);
  help.set_text(help_text());
  help.set_editable(false);
  // Other keys may end a pass too, so the read-only editor is entered again until Esc. Esc reaches
  // it because run() has set its hot key aside.
  while (help.edit(c) != key::Esc) {
  }
  c.restore(under);
  c.set_colour(colour);
  c.set_cursor_shape(shape);
}

}  // namespace

void PE(std::string_view file) {
  std::string name = file.empty() ? std::string("Sin_Nomb") : std::string(file);
  // Done before the path is worked out: an empty argument becomes "Sin_Nomb.txt", looked up in the
  // work folder and shown as "sin_nomb.txt".
  if (!has_extension(name)) name += kDefaultExtension;
  // A bare name lives in "the current folder": this workstation's own.
  const bool bare = name.find_first_of("\\/:") == std::string::npos;
  std::string real = output::find_nocase(bare ? work_path(name) : resolve(name));
  // The shown name is put in lower case because NEWNAME compares it with an answer in lower case.
  Viewer(real, lower(name)).run();
}

// The path is used just as given, with no resolving, search by case or default extension.
void view_file(const std::string& real_path, std::string_view shown_name) {
  Viewer(real_path, lower(shown_name)).run();
}

}  // namespace vek
