// The dialogs of VEKBAKUP's screens: lists, the path prompt, message
// boxes, the yes/no box and the progress meter.
#include <algorithm>
#include <cmath>
#include <memory>

#include "backup/screens_internal.h"
#include "platform/console/console.h"
#include "platform/text/text.h"
#include "shell/state.h"

namespace vek::backup {
ScreenArea dialog_box(int top, int left, int bottom, int right) {
  Console& c = con();
  ScreenArea under = c.save(top, left, bottom, right);
  c.set_colour(st().COLOD);
  c.clear(top, left, bottom, right);
  c.frame(top, left, bottom, right, Frame::Double);
  return under;
}

int pick(const std::vector<std::string>& rows, int top, int left, int height, int width, int start,
         std::string_view colours) {
  Console& c = con();
  const std::string old = c.set_colour(colours);
  const Attr normal = c.standard_attr(), bar = c.enhanced_attr();
  const int n = static_cast<int>(rows.size());
  int cur = std::clamp(start, 0, std::max(0, n - 1)), first = 0;
  c.set_cursor(false);
  for (;;) {
    if (cur < first) first = cur;
    if (cur >= first + height) first = cur - height + 1;
    for (int r = 0; r < height; ++r) {
      int i = first + r;
      std::string text = i < n ? padr(rows[i], static_cast<size_t>(width)) : std::string(width, ' ');
      c.put(top + r, left, text, i == cur && n > 0 ? bar : normal);
    }
    int k = c.wait_key_hot();
    if (k == key::Esc) {
      cur = -1;
      break;
    }
    if (k == key::Enter) break;
    if (k == key::Up) cur = std::max(0, cur - 1);
    if (k == key::Down) cur = std::min(n - 1, cur + 1);
    if (k == key::PgUp) cur = std::max(0, cur - height);
    if (k == key::PgDn) cur = std::min(n - 1, cur + height);
    if (k == key::Home) cur = 0;
    if (k == key::End) cur = n - 1;
    if (n == 0) cur = 0;
  }
  if (n == 0 && cur > 0) cur = 0;
  c.set_cursor(true);
  c.set_colour(old);
  return cur;
}

std::string shown_path(const std::string& path) { return from_utf8(path); }
std::string typed_path(const std::string& cp850) { return to_utf8(trim(cp850)); }

std::string ask_path(std::string_view title, const std::string& proposed) {
  Console& c = con();
  const State& s = st();
  ScreenArea under = dialog_box(9, 4, 14, 75);
  c.say(10, 6, title);
  c.say(13, 6, "Enter=Aceptar  Esc=Cancelar  Ctrl+Y=Borrar");
  // One line of the text editor: it scrolls a long path and ends on Esc;
  // Enter ends it too instead of opening a new line.
  Editor line(11, 6, 11, 73);
  line.set_line_length(250);
  line.set_text(shown_path(proposed));
  line.go_to(0, static_cast<int>(line.line_at(0).size()));
  c.set_colour(s.COLOJ);
  int k = line.edit(c, [](Editor&, Editor::Event e, int key) {
    return e == Editor::Event::Key && key == key::Enter ? Editor::Action::Exit : Editor::Action::Default;
  });
  c.restore(under);
  c.set_colour(s.CASEO);
  return k == key::Enter ? typed_path(line.line_at(0)) : std::string();
}

void message(const std::vector<std::string>& lines) { con().alert(lines, {"Aceptar"}, st().COLOD + ",N/W"); }

bool ask_yes_no(const std::vector<std::string>& lines, bool yes_first) {
  for (;;) {
    int k = yes_first ? con().alert(lines, {"Si", "No"}, st().COLOD + ",N/W")
                      : con().alert(lines, {"No", "Si"}, st().COLOD + ",N/W");
    if (k == 0) continue;  // only an answer leaves
    return yes_first ? k == 1 : k == 2;
  }
}

struct Meter::Under {
  ScreenArea area;
};

Meter::Meter(std::string_view title) : under_(new Under{dialog_box(9, 10, 14, 69)}) {
  Console& c = con();
  c.say(10, 12, title);
  c.set_cursor(false);
  show(0);
}

Meter::~Meter() {
  Console& c = con();
  c.restore(under_->area);
  c.set_cursor(true);
  c.set_colour(st().CASEO);
  delete under_;
}

void Meter::show(double fraction) {
  int pct = static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100 + 1e-9));
  if (pct == shown_) return;
  shown_ = pct;
  Console& c = con();
  const int width = 50;
  int full = pct * width / 100;
  c.set_colour(st().COLOD);
  c.say(12, 12, repl(L("█")[0], static_cast<size_t>(full)) + repl(L("░")[0], static_cast<size_t>(width - full)));
  c.say(12, 63, padl(std::to_string(pct), 3) + "%");
  c.refresh();
}

}  // namespace vek::backup
