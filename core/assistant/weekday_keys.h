// The short keys of the weekdays, as the assistant reads and writes them.
//
// Weekday number n (1 = Sunday … 7 = Saturday) has the key at position n − 1. The tool-call
// parser reads training days through this list and the snapshot writes weekdays with it.
#pragma once

#include <array>
#include <string_view>

namespace kova::Snapshot {

inline constexpr std::array<std::string_view, 7> weekdayKeys{"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

}  // namespace kova::Snapshot
