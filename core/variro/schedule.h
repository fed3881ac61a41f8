// A weekly schedule that blocks one list during a window of the day, and the concrete windows of
// real time it gives.
//
// A schedule names a clock time to start and one to end, in minutes after midnight, and the
// weekdays on which a window begins (1 = Sunday … 7 = Saturday). An end not after the start runs
// into the next day; equal times block a whole day. A window belongs to the day it begins on: an
// overnight window from Monday 22:00 to Tuesday 06:00 exists only for Monday.
//
// Windows are placed on the caller's calendar, so a day may last 23 or 25 hours. A clock time a
// day does not have (clocks moved forward) moves to the first moment after the gap; a clock time
// a day has twice (clocks moved back) means its first occurrence. Every window is half-open: in
// force from its start (inclusive) to its end (exclusive).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/json.h"
#include "core/variro/mode.h"

namespace kova {

// One concrete stretch of blocking time, [start, end). It has no JSON form.
struct VariroWindow {
  Date start;
  Date end;

  // start − lead ≤ moment < end. The lead time moves only the start.
  bool contains(Date moment, double lead = 0) const;
  // The share of the window already past at `moment`, in 0 … 1: 1 for a window whose length is
  // not positive, 0 before the start, 1 from the end on.
  double progress(Date moment) const;

  friend bool operator==(const VariroWindow&, const VariroWindow&) = default;
};

struct BlockSchedule {
  // The shortest schedule, in minutes, that the edit rules accept.
  static constexpr int shortestMinutes = 15;

  std::string id;
  std::string name;
  VariroMode mode = VariroMode::soft;
  std::string listID;        // id of the block list the schedule blocks
  int start = 0;             // minutes after midnight, 0 … 1439
  int end = 0;               // minutes after midnight, 0 … 1439; not after `start`: next day
  std::vector<int> weekdays;  // 1 = Sunday … 7 = Saturday, ascending, no repeats
  Date modifiedAt;

  // An empty schedule; nothing is normalized.
  BlockSchedule() = default;
  // A schedule from a value for each member, normalized: `start` and `end` brought into 0 … 1439
  // (−30 becomes 1410, 1500 becomes 60), `weekdays` reduced to distinct values 1 … 7 in
  // ascending order. Setting a member afterwards, or reading JSON, normalizes nothing.
  BlockSchedule(std::string id, std::string name, VariroMode mode, std::string listID,
                int64_t start, int64_t end, std::vector<int> weekdays, Date modifiedAt);

  // A minute count brought into 0 … 1439: the remainder after division by 1440, made
  // non-negative.
  static int normalizedMinute(int64_t minute);
  // The values 1 … 7 among `weekdays`, each once, ascending.
  static std::vector<int> normalizedWeekdays(const std::vector<int>& weekdays);

  // `start` ≥ `end`: the window runs past midnight (equal times count too).
  bool isOvernight() const { return start >= end; }
  // The window's length in minutes: end − start, plus 1440 when the window is overnight, so
  // equal times give 1440. Computed in 64 bits, so stored values of any size give a result.
  int64_t minutes() const;

  // The window that begins on the calendar day containing `day`; none when that weekday is not
  // among `weekdays` or the calendar cannot place the times (a clock time outside the day, as a
  // start read from JSON as 1500 is) or the end would not come after the start.
  std::optional<VariroWindow> window(Date day, const Calendar& calendar) const;
  // The window in force at `moment`, counting `lead` seconds before its start: the first among
  // the windows of the day before, the same day and the next day that contains the moment.
  std::optional<VariroWindow> currentWindow(Date moment, const Calendar& calendar,
                                            double lead = 0) const;
  // The first window that begins strictly after `moment`, looking at the day of the moment and
  // the eight days after it; a window that has already begun is never the next one.
  std::optional<VariroWindow> nextWindow(Date moment, const Calendar& calendar) const;

  friend bool operator==(const BlockSchedule&, const BlockSchedule&) = default;

  // Every member required; values are taken as they stand, without normalizing. A mode
  // other than "soft" or "hard" is a DecodeError.
  static BlockSchedule fromJSON(const json::Value& v);
  // Members in the order id, name, mode, listID, start, end, weekdays, modifiedAt.
  void writeJSON(json::Writer& w) const;
};

}  // namespace kova
