// The kit's boxes, text, choices, notices and key bar.
#include <algorithm>
#include <exception>
#include <string>

#include "shell/helpers.h"
#include "shell/helpers_internal.h"
#include "shell/kit.h"
#include "shell/state.h"

namespace vek::kit {

void say_centred(int row, std::string_view cp850) { helpers::say_centred(row, cp850); }

void clear(const Rect& r, std::string_view colour) {
  Console& c = con();
  // An empty colour leaves the console's current one in force for the clear.
  if (!colour.empty()) c.set_colour(colour);
  c.clear(r.top, r.left, r.bottom, r.right);
}

void draw_box(const Rect& r, BoxStyle style) {
  const State& s = st();
  if (style == BoxStyle::Alert)
    helpers::shadow_box(r.top, r.left, r.bottom, r.right, s.COLOS, s.COLAA);
  else
    helpers::shadow_box(r.top, r.left, r.bottom, r.right, s.COLOD, s.COLAB);
  helpers::back_to_caseo();
}

Saved::Saved(const Rect& r)
    : area_(con().save(r.top, r.left, r.bottom, r.right)), unwinding_(std::uncaught_exceptions()) {}

Saved::~Saved() {
  // Restores only when no further exception has begun unwinding since construction, so a failure
  // that passes through leaves the screen as it stood.
  if (std::uncaught_exceptions() == unwinding_) restore();
}

void Saved::restore() {
  // The area is put back once: after an explicit restore() the destructor must not paint over what
  // was drawn since.
  if (!kept_) return;
  kept_ = false;
  con().restore(area_);
}

// The area under the box is saved in the initialisers, before the body draws over it; drawing
// first would save the box itself.
Dialog::Dialog(const Rect& r, BoxStyle style) : rect_(r), under_(r) { draw_box(r, style); }

int choose(const std::vector<Prompt>& prompts, int start) {
  for (;;) {
    const int k = con().menu(prompts, start);
    // A result of 0 or less opens the menu again at the same start, so callers only ever get a
    // positive choice.
    if (k > 0) return k;
  }
}

int ask(int row, int label_col, std::string_view label, const std::vector<Prompt>& answers, int start) {
  con().say(row, label_col, label);
  return choose(answers, start);
}

void attention(const Rect& r, int title_row, const std::function<void()>& body) {
  Dialog box(r);
  con().set_colour(st().COLOD);
  say_centred(title_row, L("¡ ATENCION !"));
  body();
  MUSI();
}

void lock_notice() {
  // BLOQUEO leaves its box for a caller that goes back to the menu; a
  // screen that goes on gets back what the box covered.
  Saved under({10, 10, 14, 70});
  BLOQUEO();
}

void tell(const std::vector<std::string>& lines, int top) {
  size_t width = 20;
  for (const std::string& l : lines) width = std::max(width, std::min<size_t>(l.size(), 70));
  // The box is centred on the screen: a longest line of 31 gives half 18 and columns 22 to 57. At
  // the limit of 70 it spans columns 2 to 77, which is why longer lines are cut below.
  const int half = static_cast<int>(width) / 2 + 3;
  Dialog box({top, 40 - half, top + static_cast<int>(lines.size()) + 1, 39 + half});
  con().set_colour(st().COLOD);
  for (size_t i = 0; i < lines.size(); ++i) say_centred(top + 1 + static_cast<int>(i), lines[i].substr(0, 70));
  MUSI();
}

void blank_name_warning(std::string_view what) {
  Saved under({6, 52, 10, 70});
  Console& c = con();
  c.set_colour(st().COLOA);
  const std::string lines[] = {L("   ¡ A V I S O !   "), L("Imposible  dejar el"), std::string(what),
                               L("en blanco.         "), L("           VEK     ")};
  // Five lines padded to 19 columns cover rows 6 to 10 and columns 52 to 70, exactly the area
  // saved above.
  for (int i = 0; i < 5; ++i) c.say(6 + i, 52, padr(lines[i], 19));
  MUSI();
}

void Form::add_label(int row, int col, std::string_view text) {
  if (!text.empty()) labels_.push_back({row, col, std::string(text)});
}

Fields::Field& Form::text(int row, int label_col, std::string_view label, int col, std::string& copy,
                          std::string_view picture) {
  // The label is only queued here; read() draws it. The field is bound to the caller's variable by
  // reference, so that variable must outlive the form's reads.
  add_label(row, label_col, label);
  con().set_colour(st().COLOR);
  return fields_.add(row, col, copy, picture);
}

Fields::Field& Form::number(int row, int label_col, std::string_view label, int col, Amount& copy,
                            std::string_view picture) {
  add_label(row, label_col, label);
  con().set_colour(st().COLOR);
  return fields_.add(row, col, copy, picture);
}

void Form::read() {
  Console& c = con();
  c.set_colour(st().COLOD);
  // The labels stay queued, so a repeated read() draws them again.
  for (const Label& l : labels_) c.say(l.row, l.col, l.text);
  c.read(fields_);
  c.set_colour(st().CASEO);
}

void Form::read_until(const std::function<bool()>& ok, const std::function<void()>& refused) {
  // Reads at least once, then repeats until ok() holds; refused, which may be empty, runs between
  // a rejected read and the next one. There is no other normal way out, so ok() must accept some
  // input the operator can give.
  for (read(); !ok(); read())
    if (refused) refused();
}

void key_bar(std::string_view title, const std::vector<KeyLabel>& keys) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOC);
  // Stops at column 68 because record_counter() writes from column 69 on the same row.
  c.clear(24, 0, 24, 68);
  c.say(24, 0, title);
  for (const KeyLabel& k : keys) {
    c.set_colour(s.COLOC);
    // Key and label are written together so that the label starts right after the key, then the
    // key alone is written again in its own colour.
    c.say(24, k.col, k.key + k.label);
    c.set_colour(s.COLOB);
    c.say(24, k.col, k.key);
  }
  c.set_colour(s.CASEO);
}

bool opening(std::string_view title) { return helpers::titled_screen(title); }

void screen_title(std::string_view cp850) {
  const State& s = st();
  Console& c = con();
  c.set_colour(s.COLOS);
  c.clear(0, 0, 0, kCols - 1);
  say_centred(0, cp850);
  c.set_colour(s.CASEO);
}

}  // namespace vek::kit
