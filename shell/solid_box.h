// The solid box of the notices that stop a step (a closed period, a refused
// right): the rectangle cleared in `colour` inside a frame of full blocks.
#pragma once
#include <string_view>

namespace vek {

void solid_box(int top, int left, int bottom, int right, std::string_view colour);

}  // namespace vek
