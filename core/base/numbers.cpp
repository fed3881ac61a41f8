#include "core/base/numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace kova {

double roundHalfAway(double x) { return std::round(x); }

namespace {
// 2^63 is exactly representable; every double below it in magnitude fits in int64 once
// truncated.
constexpr double kTwo63 = 9223372036854775808.0;
}  // namespace

std::optional<int64_t> exactInt64(double x) {
  if (!std::isfinite(x) || x != std::trunc(x)) return std::nullopt;
  if (x < -kTwo63 || x >= kTwo63) return std::nullopt;
  return static_cast<int64_t>(x);
}

std::optional<int64_t> toInt64(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  double t = std::trunc(x);
  if (t < -kTwo63 || t >= kTwo63) return std::nullopt;
  return static_cast<int64_t>(t);
}

int64_t clampToInt64(double x, int64_t lo, int64_t hi, int64_t nanValue) {
  if (std::isnan(x)) return nanValue;
  if (x <= static_cast<double>(lo)) return lo;
  if (x >= static_cast<double>(hi)) return hi;
  auto v = toInt64(x);
  if (!v) return x < 0 ? lo : hi;
  if (*v < lo) return lo;
  if (*v > hi) return hi;
  return *v;
}

std::optional<double> parseDouble(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned char first = static_cast<unsigned char>(text.front());
  // strtod skips leading white space; the readers of the system do not.
  if (first == ' ' || (first >= '\t' && first <= '\r')) return std::nullopt;
  std::string copy(text);
  if (copy.find('\0') != std::string::npos) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  // Overflow gives ±HUGE_VAL with ERANGE, which strtod treats as a reading; so do we.
  return value;
}

std::optional<int64_t> parseInt64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t start = 0;
  if (text.front() == '+') {
    start = 1;
    if (text.size() == 1 || text[1] == '-') return std::nullopt;
  }
  int64_t value = 0;
  const char* b = text.data() + start;
  const char* e = text.data() + text.size();
  auto [p, ec] = std::from_chars(b, e, value);
  if (ec != std::errc() || p != e) return std::nullopt;
  return value;
}

std::string grouped(int64_t value) {
  // Work on the magnitude as unsigned so INT64_MIN has one.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (value < 0) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

void appendPadded(std::string& out, int64_t value, std::size_t width) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const char* begin = digits;
  if (value < 0) out += *begin++;
  const std::size_t length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, '0');
  out.append(begin, end);
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  // Most texts are short: written once into room on the stack, and printed a second time only
  // when they do not fit.
  char room[256];
  int n = std::vsnprintf(room, sizeof room, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0 && static_cast<std::size_t>(n) < sizeof room) {
    out.assign(room, static_cast<std::size_t>(n));
  } else if (n > 0) {
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(args);
  return out;
}

}  // namespace kova
