// The NIT check digit: the DIAN modulus-11 digit that follows a Colombian
// tax number after a hyphen ("890903938-8"). The digits of the NIT, from
// the right, are weighted 3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59,
// 67, 71; r = the sum of the products modulo 11; the digit is r when r is 0
// or 1, else 11 - r.
//
//   nit_check_digit("890903938") == '8'
//   nit_check_digit("")          == '0'   // a blank NIT
#pragma once
#include <string_view>

namespace vek {

// The NIT is read as a whole number: leading blanks, then the run of digits
// up to the first other character (so "890903938-8" checks 890903938).
char nit_check_digit(std::string_view nit);

// NITC := trimmed NITC + "-" + digit; DIGV := the digit.
void DIGITOEMP();

}  // namespace vek
