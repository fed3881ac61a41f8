// The calendar the tests reckon wall-clock times in.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/base/calendar.h"

namespace kova::testing {

// Europe/Berlin, whose clocks move forward on 29 March 2026 and back on 25 October 2026. The
// time-zone database comes with the build's dependencies; without the zone the tests stop at
// once rather than reckon in another one.
inline const Calendar& berlin() {
  static const Calendar calendar = [] {
    std::optional<Calendar> named = Calendar::named("Europe/Berlin");
    if (!named) {
      std::fputs("the time-zone database has no Europe/Berlin\n", stderr);
      std::abort();
    }
    return *named;
  }();
  return calendar;
}

}  // namespace kova::testing
