#include "core/base/clock_text.h"

#include <cmath>

#include "core/base/numbers.h"

namespace kova::Describe {

std::string clockOfDouble(double minutes) {
  if (!std::isfinite(minutes)) return "0:00";
  // Rounded first, then reduced, so 1439.5 is midnight; std::fmod of a whole number is exact.
  double m = std::fmod(std::round(minutes), 1440.0);
  if (m < 0) m += 1440.0;
  int64_t whole = clampToInt64(m, 0, 1439);
  // "%d:%02d" of hour and minute, without formatted printing.
  std::string out;
  appendPadded(out, whole / 60, 1);
  out += ':';
  appendPadded(out, whole % 60, 2);
  return out;
}

std::string clockText(Date moment, const Calendar& calendar) {
  DateComponents c = calendar.components(moment);
  return clockOfDouble(static_cast<double>(c.hour * 60 + c.minute));
}

}  // namespace kova::Describe
