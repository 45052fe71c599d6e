// The dialogs of VEKBAKUP's screens, on the screen kit: the lists, the path
// prompt, message boxes, the yes/no box and the progress meter.
#include <cmath>
#include <memory>

#include "backup/screens_internal.h"
#include "platform/console/console.h"
#include "platform/text/text.h"
#include "shell/state.h"

namespace vek::backup {

// Moves within 0..rows_.size(), where the upper end is the end-of-file position. With 5 rows and
// pos_ at 3, skip(-4) stops at 0 and sets bof_, while skip(4) stops at 5, which is end of file.
// Going back exactly to the first row does not set bof_.
void ListRows::skip(long n) {
  bof_ = false;
  if (n < 0 && static_cast<size_t>(-n) > pos_) {
    pos_ = 0;
    bof_ = true;
    return;
  }
  pos_ = std::min(rows_.size(), static_cast<size_t>(static_cast<long>(pos_) + n));
}

std::string ListRows::c(std::string_view field) const {
  if (eof()) return {};
  auto it = rows_[pos_].find(field);
  return it == rows_[pos_].end() ? std::string() : it->second;
}

// Returns the chosen row counted from 0, or -1 when the list is left without Enter. Enter on an
// empty list gives 0, so a caller whose list can be empty must test that before indexing.
int pick(ListRows& rows, const kit::Rect& page, int caption_row, std::vector<kit::Column> columns, int start,
         std::string_view colours) {
  // go_to() counts records from 1 and start counts from 0; a start beyond the list falls back to
  // the first row.
  rows.go_to(static_cast<uint32_t>(start + 1));
  if (rows.eof()) rows.go_top();
  bool taken = false;
  kit::Browse b(rows, page);
  b.paging = kit::Paging::Lookup;
  // A page from row 11 to row 17 gives a step of 7, the number of lines shown.
  b.step = page.bottom - page.top + 1;
  b.caption_row = caption_row;
  b.columns = std::move(columns);
  b.row_colour = std::string(colours);
  b.markers.right = {page.left - 1};
  b.keys[key::Enter] = [&] {
    taken = true;
    return kit::After::Leave;
  };
  b.keys[key::Esc] = [] { return kit::After::Leave; };
  b.run();
  if (!taken) return -1;
  return rows.eof() ? 0 : static_cast<int>(rows.position());
}

std::string shown_path(const std::string& path) { return from_utf8(path); }
std::string typed_path(const std::string& cp850) { return to_utf8(trim(cp850)); }

// Returns the typed path in UTF-8 without surrounding blanks, or an empty string when the person
// cancels; an emptied line accepted with Enter gives the same result.
std::string ask_path(std::string_view title, const std::string& proposed) {
  Console& c = con();
  const State& s = st();
  kit::Dialog box({9, 4, 14, 75});
  c.set_colour(s.COLOD);
  c.say(10, 6, title);
  c.say(13, 6, "Enter=Aceptar  Esc=Cancelar  Ctrl+Y=Borrar");
  // One line of the text editor: it scrolls a long path and ends on Esc;
  // Enter ends it too instead of opening a new line.
  Editor line(11, 6, 11, 73);
  line.set_line_length(250);
  line.set_text(shown_path(proposed));
  // The cursor starts after the last character, ready to extend the proposed path.
  line.go_to(0, static_cast<int>(line.line_at(0).size()));
  c.set_colour(s.COLOJ);
  int k = line.edit(c, [](Editor&, Editor::Event e, int key) {
    return e == Editor::Event::Key && key == key::Enter ? Editor::Action::Exit : Editor::Action::Default;
  });
  box.close();
  c.set_colour(s.CASEO);
  return k == key::Enter ? typed_path(line.line_at(0)) : std::string();
}

void message(const std::vector<std::string>& lines) { con().alert(lines, {"Aceptar"}, st().COLOD + ",N/W"); }

// Asks again until one of the two buttons is chosen. yes_first only changes which button comes
// first, not the meaning of the result.
bool ask_yes_no(const std::vector<std::string>& lines, bool yes_first) {
  for (;;) {
    int k = yes_first ? con().alert(lines, {"Si", "No"}, st().COLOD + ",N/W")
                      : con().alert(lines, {"No", "Si"}, st().COLOD + ",N/W");
    if (k == 0) continue;  // only an answer leaves
    return yes_first ? k == 1 : k == 2;
  }
}

// Keeps the dialog type out of the class: the box opens when this is created and goes when the
// destructor deletes it.
struct Meter::Under {
  kit::Dialog box{{9, 10, 14, 69}};
};

Meter::Meter(std::string_view title) : under_(new Under) {
  Console& c = con();
  c.set_colour(st().COLOD);
  c.say(10, 12, title);
  c.set_cursor(false);
  show(0);
}

Meter::~Meter() {
  Console& c = con();
  delete under_;
  c.set_cursor(true);
  c.set_colour(st().CASEO);
}

void Meter::show(double fraction) {
  // The small addition makes up for binary rounding: 0.29 * 100 comes out just under 29 and would
  // otherwise be shown as 28. Fractions outside 0..1 are clamped, so the bar cannot overrun its
  // width.
  int pct = static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100 + 1e-9));
  if (pct == shown_) return;
  shown_ = pct;
  Console& c = con();
  const int width = 50;
  // Whole cells only, rounded down: 33 percent of 50 cells fills 16 and leaves 17 percent of
  // nothing more than shading, 34 cells in all.
  int full = pct * width / 100;
  c.set_colour(st().COLOD);
  c.say(12, 12, repl(L("█")[0], static_cast<size_t>(full)) + repl(L("░")[0], static_cast<size_t>(width - full)));
  c.say(12, 63, padl(std::to_string(pct), 3) + "%");
  c.refresh();
}

}  // namespace vek::backup
