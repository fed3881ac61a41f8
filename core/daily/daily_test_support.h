// Shared fixtures of the daily tests: fixed ids and the Berlin calendar's moments.
#pragma once

#include <cstdio>
#include <string>

#include "core/base/calendar_test_support.h"
#include "core/base/date.h"
#include "core/base/uuid.h"

namespace kova::testing {

// Hands out UUIDs whose short ids are "00000001", "00000002", … in order.
class CountingIDs {
 public:
  CountingIDs()
      : source_([this] {
          char text[40];
          std::snprintf(text, sizeof text, "%08X-0000-4000-8000-000000000000", ++count_);
          return std::string(text);
        }) {}

 private:
  unsigned count_ = 0;
  ScopedUUIDSource source_;
};

// The short id the n-th draw of `CountingIDs` gives.
inline std::string countedID(unsigned n) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", n);
  return text;
}

// A wall-clock time in Berlin.
inline Date at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return *berlin().date(year, month, day, hour, minute, second);
}

}  // namespace kova::testing
