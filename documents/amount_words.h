// The amount in words that cheques, disbursement vouchers and the
// alternative invoice print carry: Colombian pesos and cents in upper-case
// Spanish without accents, laid on two lines of a given width and filled
// out with "*." so nothing can be written after it.
//
//   VALORES(Amount::parse("35250.75"), 52)
//     text  "TREINTA Y CINCO MIL DOSCIENTOS CINCUENTA PESOS MCTE Y SETENTA Y CINCO CENTS"
//     lin1  "TREINTA  Y  CINCO  MIL  DOSCIENTOS  CINCUENTA  PESOS  MCTE"
//     lin2  "Y SETENTA Y CINCO CENTS" and 17 pairs "*."
//
// The blanks are part of what is printed and are kept as the words have
// always come out: a group of exactly one hundred leaves two ("CIEN  MIL"),
// cents below twenty begin with one (" CINCO CENTS"), and a split first
// line has every blank doubled, so it can be longer than the width.
// cheque_lines() brings such a line back to the width for the cheque.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace vek {

struct AmountInWords {
  std::string text;  // the whole amount on one line, before splitting
  std::string lin1;  // first printed line
  std::string lin2;  // second printed line
};

// One group of three digits ("007", "120") in words followed by one blank;
// a zero group is a single blank and one hundred is "CIEN" and two blanks.
// AmountSyntax when `digits` is not exactly three digits.
std::string EXTCEM(std::string_view digits);

// `amount` (rounded to cents) in words, split at `width`. Zero or less
// gives an empty text and two lines of fill. AmountOverflow from 10^15 on,
// which the fifteen integer digits cannot hold.
AmountInWords VALORES(const Amount& amount, size_t width);

// The two lines as a cheque prints them, never wider than `width`: a first
// line that doubling made longer is re-justified to exactly `width` (the
// extra blanks one per gap from the left) and the second line's fill is
// cut to end within `width`. Lines that fit come back unchanged.
AmountInWords cheque_lines(const AmountInWords& words, size_t width);

}  // namespace vek
