// Number helpers with defined results for every input.
//
// C++ makes converting a NaN, an infinity or an out-of-range double to an integer undefined
// behaviour, so every such conversion in the system goes through `toInt64` or `clampToInt64`.
// Rounding "halves away from zero" is `roundHalfAway` (std::round). Texts that printf formats
// ("%.1f") use `format`, which always runs in the C locale's number form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

// Rounds to the nearest whole number, halves away from zero (2.5 → 3, −2.5 → −3).
double roundHalfAway(double x);

// The integer value of x when x is finite, integral and within the int64 range; none otherwise.
std::optional<int64_t> exactInt64(double x);

// x truncated toward zero when finite and within the int64 range; none otherwise.
std::optional<int64_t> toInt64(double x);

// x truncated toward zero and clamped into [lo, hi]; NaN gives `nanValue`.
int64_t clampToInt64(double x, int64_t lo, int64_t hi, int64_t nanValue = 0);

// Reads a whole text as a decimal floating-point number in the C locale, as strtod does
// ("82.5", "-3", "1e3", "inf", "nan", "0x52"), but the whole text must be consumed and a
// leading blank is refused. None when the text does not read.
std::optional<double> parseDouble(std::string_view text);

// Reads a whole text as a decimal integer ("-12", "+3"); no blanks, no fraction. None otherwise.
std::optional<int64_t> parseInt64(std::string_view text);

// A whole number with a comma between groups of three digits: 1234 → "1,234", −1234567 →
// "-1,234,567", 12 → "12".
std::string grouped(int64_t value);

// Appends the integer as printf's "%0*d" writes it: the sign, then the digits zero-padded so
// that sign and digits take at least `width` characters ("%04d" of 7 is "0007", of -5 "-005").
// For the texts written for every day or minute, where formatted printing costs the most.
void appendPadded(std::string& out, int64_t value, std::size_t width);

// snprintf into a std::string. The project never changes the C locale, so "%.1f" always writes
// a point.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kova
