/*
 * Turns what the user says about a night into fields of one day record and a sentence that
 * confirms it. Both changes first resolve the date to a day key inside their window, so a
 * malformed, future or too old date is refused before anything is written. `logSleep` also
 * finishes its other checks before its single write, collecting the message parts on the way, so
 * its refusals leave the document as it was.
 */
#include "core/assistant/sleep_changes.h"

#include <vector>

#include "core/assistant/change_days.h"
#include "core/base/clock_text.h"
#include "core/base/numbers.h"
#include "core/daily/goals.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/training/number_text.h"

namespace kova::Changes {

namespace {

constexpr int64_t kMinutesPerDay = 1440;
constexpr int64_t kLastMorningMinute = 719;    // 11:59: a bedtime up to it lies after midnight
constexpr int64_t kFirstEveningMinute = 1080;  // 18:00
// `Date` arithmetic is in seconds, so this is five minutes: a bedtime of 22:30 can be logged from
// 22:25 on.
constexpr double kBedtimeLeeway = 300;         // seconds after now
constexpr double kShortestNight = 0.5;         // hours
constexpr double kLongestNight = 20;           // hours

}  // namespace

ChangeOutcome confirmSleep(const std::optional<std::string>& date, bool onTime, AppData& data, Date now,
                           const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  const std::string key = pastDayKey(date.value_or(today), today, sleepConfirmDays, now, calendar);
  data.updateDay(key, [&](DayRecord& r) {
    r.sleepConfirmed = onTime;
    // Assigned in both cases, so a time left by an earlier confirmation is cleared when the answer
    // changes to not met or the day is not today.
    r.sleepConfirmedAt = onTime && key == today ? std::optional<Date>(now) : std::nullopt;
  });
  // Asked for the day itself and not read from the settings, because a day can have its own
  // bedtime goal or plan.
  const int64_t sleepBy = Goals::dayGoals(key, data, calendar).sleepBy;
  return ChangeOutcome::made("\"Sleep by " + Describe::clock(sleepBy) + "\" is marked as " +
                             (onTime ? "met" : "not met") + " for " + (key == today ? "today" : key) + ".");
}

ChangeOutcome logSleep(std::string_view date, std::optional<double> asleepHours, std::optional<int64_t> bedtime,
                       AppData& data, Date now, const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  const std::string day = pastDayKey(date, today, sleepLogDays, now, calendar);
  const Date start = dayStart(day, calendar);

  std::vector<std::string> parts;
  std::optional<int64_t> bed;
  if (bedtime) {
    int64_t b = *bedtime;
    // 30 is below 1080 and not above 719, so it becomes 30 + 1440 = 1470, half past midnight after
    // that evening. 900 falls into the gap between the two limits and is refused.
    if (b < kFirstEveningMinute) {
      if (b > kLastMorningMinute) throw Refusal("A bedtime lies between 18:00 and noon of the next day.");
      b += kMinutesPerDay;
    }
    // Minutes after the day's first moment, not a wall-clock time, also on a day of 23 or 25
    // hours: the record keeps bedtimes so.
    if (start + static_cast<double>(b) * 60 > now + kBedtimeLeeway) {
      throw Refusal(Describe::clockOfDouble(static_cast<double>(b)) + " of that night has not come yet.");
    }
    bed = b;
  }
  if (asleepHours) {
    const double h = *asleepHours;
    // Phrased as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(h >= kShortestNight && h <= kLongestNight)) {
      throw Refusal("A night's sleep is between half an hour and 20 hours.");
    }
    // Day keys sort as text in date order. `pastDayKey` has already refused later days, so this
    // catches today, whose night is still to come or running.
    if (!(day < today)) {
      throw Refusal("The night of " + day + " is not over. Last night is the night of the day before.");
    }
    // Rounds to one decimal with halves going up: 7.25 gives 72.5, then 73, then 7.3.
    parts.push_back(formatNumber(roundHalfAway(h * 10) / 10) + " hours of sleep");
  }
  if (bed) {
    // A bedtime alone is enough. The refusal is reached when neither value was given, since hours
    // would already have added a part.
    parts.push_back("asleep from " + Describe::clockOfDouble(static_cast<double>(*bed)));
  } else if (parts.empty()) {
    throw Refusal("Nothing about the night was given.");
  }

  // The minutes asleep come from the hours as given, not from the rounded hours of the message.
  data.logNight(day, asleepHours, bed ? std::optional<double>(static_cast<double>(*bed)) : std::nullopt);

  const std::string yesterday = DayKey::key(DayKey::adding(-1, now, calendar), calendar);
  const std::string night = day == today       ? "Tonight"
                            : day == yesterday ? "Last night"
                                               : "The night of " + Describe::dayWord(day, today, calendar);
  return ChangeOutcome::made(night + ": " + Describe::joined(parts, ", ") + ".");
}

}  // namespace kova::Changes
