// The calendar days the board's day-by-day tiles walk, each walk made once per board.
//
// A walk begins at a moment and goes from day to day: each next day is the calendar's next day
// after the start of the day before (86,400 seconds later only where the calendar gives no
// date), up to and including a last moment, and it stops after 20,000 days. The tiles of one
// board walk the same days (the range's window and the period before it, or for `max` every day
// from the first record on), so a walk asked for again is handed out as it was made.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"

namespace kova::ProgressBoard {

// One day of a walk.
struct WalkedDay {
  Date date;       // the moment the walk stands at: the start of the day, or where it began
  int number = 0;  // the day's number (day_values.h) in the walk's calendar
};

// The walks of one calendar.
class DayWalks {
 public:
  explicit DayWalks(const Calendar& calendar) : calendar_(calendar) {}

  const Calendar& calendar() const { return calendar_; }

  // The days of the walk from `from` up to `until`, in walk order; empty when `from` is later
  // than `until`. The list stays valid and unchanged for the life of this object.
  const std::vector<WalkedDay>& days(Date from, Date until);

 private:
  Calendar calendar_;
  // Keyed by the bits of the two moments, so that every moment, a NaN too, is its own key.
  std::map<std::pair<uint64_t, uint64_t>, std::vector<WalkedDay>> walks_;
};

}  // namespace kova::ProgressBoard
