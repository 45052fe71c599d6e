/*
 * Clears a rectangle, then draws the frame over its edge, and leaves the colour set for the
 * caller's text.
 */
#include "shell/solid_box.h"

#include "platform/console/console.h"
#include "platform/text/text.h"

namespace vek {

void solid_box(int top, int left, int bottom, int right, std::string_view colour) {
  Console& c = con();
  c.set_colour(colour);
  c.clear(top, left, bottom, right);
  c.box(top, left, bottom, right, L("█"));
}

}  // namespace vek
