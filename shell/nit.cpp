/*
 * Works out the modulus-11 check digit of a NIT and appends it to NITC in the shared state.
 */
#include "shell/nit.h"

#include <array>
#include <string>

#include "platform/text/text.h"
#include "shell/state.h"

namespace vek {

char nit_check_digit(std::string_view nit) {
  static constexpr std::array<int, 15> kWeights{3,  7,  13, 17, 19, 23, 29, 37,
                                                41, 43, 47, 53, 59, 67, 71};
  size_t start = nit.find_first_not_of(' ');
  if (start == std::string_view::npos) start = nit.size();
  size_t end = start;
  while (end < nit.size() && nit[end] >= '0' && nit[end] <= '9') ++end;
  std::string_view digits = nit.substr(start, end - start);
  // Only 15 positions are weighted: a longer number keeps its last 15.
  int sum = 0;
  for (size_t i = 0; i < digits.size() && i < kWeights.size(); ++i)
    sum += (digits[digits.size() - 1 - i] - '0') * kWeights[i];
  // For 890903938 the products from the right are 24+21+117+51+0+207+0+333+328 = 1081; 1081 % 11 =
  // 3, so the digit is 11 - 3 = 8.
  int r = sum % 11;
  return static_cast<char>('0' + (r <= 1 ? r : 11 - r));
}

void DIGITOEMP() {
  auto& s = st();
  s.DIGV = std::string(1, nit_check_digit(s.NITC));
  // The suffix is added on each call, so NITC must arrive without one.
  s.NITC = trim(s.NITC) + "-" + s.DIGV;
}

}  // namespace vek
