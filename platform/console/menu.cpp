// Light-bar menus (MENU TO) and the message box built on them.
#include <algorithm>

#include "platform/console/internal.h"

namespace vek {

namespace {
// Shows prompts and moves a highlighted bar among them until a key chooses one, giving its number
// from 1, or 0 for Esc or an empty list. alert() sizes and centres a framed box, lets menu() run
// its buttons, then puts back the cursor, colour and screen it had saved.
char first_upper(std::string_view s) {
  if (s.empty()) return 0;
  char c = s[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
}  // namespace

int Console::menu(const std::vector<Prompt>& prompts, int start) {
  if (prompts.empty()) return 0;
  const int n = static_cast<int>(prompts.size());
  const Attr normal = pairs_[0], bar = pairs_[1];
  auto draw = [&](int i, Attr a) {
    const Prompt& p = prompts[i];
    put(p.row, static_cast<int>(p.col), p.text, a);
  };
  for (int i = 0; i < n; ++i) draw(i, normal);
  // start counts from 1 and cur from 0; with four prompts, 0 starts on the first and 9 on the
  // last.
  int cur = std::clamp(start, 1, n) - 1;
  for (;;) {
    draw(cur, bar);
    set_pos(prompts[cur].row, static_cast<int>(prompts[cur].col));
    int k = wait_key_hot();
    int to = cur;
    switch (k) {
      // Adding n before the remainder keeps it from going negative: with four prompts, up from 0
      // gives 3.
      case key::Up: case key::Left: to = (cur + n - 1) % n; break;
      case key::Down: case key::Right: to = (cur + 1) % n; break;
      case key::Home: to = 0; break;
      case key::End: to = n - 1; break;
      case key::Enter: case key::PgUp: case key::PgDn: return cur + 1;
      case key::Esc: return 0;  // Esc reaches here only when no routine is bound to it
      default:
        if (k >= 32 && k <= 255) {
          char want = first_upper(std::string(1, static_cast<char>(k)));
          // A matching first letter chooses at once, without Enter, and the earliest prompt wins
          // when several share it. An empty prompt yields 0, which no typed key equals.
          for (int i = 0; i < n; ++i)
            if (first_upper(prompts[i].text) == want) {
              draw(cur, normal);
              draw(i, bar);
              return i + 1;
            }
        }
        break;
    }
    if (to != cur) {
      draw(cur, normal);
      cur = to;
    }
  }
}

int Console::alert(const std::vector<std::string>& lines, const std::vector<std::string>& buttons,
                   std::string_view colour) {
  constexpr int kMaxWidth = kCols - 4, kMaxLines = kRows - 4;
  std::vector<std::string> text(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), kMaxLines));
  std::vector<std::string> labels = buttons.empty() ? std::vector<std::string>{"Ok"} : buttons;
  constexpr int kGap = 3;  // between buttons
  // Starting one gap below zero cancels the gap after the last button: two labels of 2 give -3 + 5
  // + 5 = 7.
  int bar_width = -kGap;
  for (auto& b : labels) bar_width += static_cast<int>(b.size()) + kGap;
  int inner = bar_width;
  for (auto& l : text) inner = std::max(inner, static_cast<int>(l.size()));
  inner = std::min(inner, kMaxWidth - 2);
  // The four extra rows are two borders, a blank row and the button row; the limit on lines keeps
  // the box within the screen.
  const int height = static_cast<int>(text.size()) + 4;
  const int top = (kRows - height) / 2, left = (kCols - inner - 4) / 2;
  const int bottom = top + height - 1, right = left + inner + 3;

  // The area must be saved before it is cleared, and the colour set before pairs_ is used below.
  ScreenArea under = save(top, left, bottom, right);
  std::string old_colour = set_colour(colour);
  CursorShape old_shape = shape_;
  clear(top, left, bottom, right);
  frame(top, left, bottom, right, Frame::Double);
  for (size_t i = 0; i < text.size(); ++i) {
    std::string l = text[i].substr(0, static_cast<size_t>(inner));
    put(top + 1 + static_cast<int>(i), left + 2 + (inner - static_cast<int>(l.size())) / 2, l, pairs_[0]);
  }
  std::vector<Prompt> prompts;
  int col = left + 2 + std::max(0, (inner - bar_width) / 2);
  for (auto& b : labels) {
    prompts.push_back(Prompt{bottom - 1, static_cast<double>(col), b});
    col += static_cast<int>(b.size()) + kGap;
  }
  set_cursor(false);
  int choice = menu(prompts);
  set_cursor_shape(old_shape);
  set_colour(old_colour);
  restore(under);
  return choice;
}

}  // namespace vek
