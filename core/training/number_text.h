// The text of a number as the user reads it.
//
// Every load, body weight and other figure shown to the user is written by `formatNumber`: the
// number rounded to two decimals, halves away from zero, written without a fraction when whole
// and otherwise with at most two decimals.
#pragma once

#include <string>

namespace kova {

// x × 100 rounded to the nearest integer (halves away from zero), divided by 100; a whole result
// is written as an integer ("100", "-20"), any other with two decimals ("%.2f") and one trailing
// "0" dropped ("62.5", "2.25"). A negative value that rounds to 0 is written "0". Rounding works
// on the floating-point value: 1.255 × 100 is just below 125.5, so 1.255 gives "1.25", and from
// 2^52 on the steps can move a whole number to a neighbour (6908798567879349 gives
// "6908798567879348"). Values no real figure reaches: a value whose × 100 overflows is taken as
// it is, a whole number beyond the 64-bit range is written with all its digits and no fraction,
// a NaN as "nan" and an infinity as "inf" or "-inf".
std::string formatNumber(double x);

}  // namespace kova
