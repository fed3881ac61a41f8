/*
 * Checks the day a logging change names and words days for messages. A day that fails is refused
 * by throwing a Refusal with the sentence to show, so callers get back only usable days.
 */
#include "core/assistant/change_days.h"

#include <optional>

#include "core/assistant/change_lookups.h"
#include "core/assistant/change_outcome.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"

namespace kova::Changes {

std::string pastDayKey(std::string_view text, std::string_view today, int64_t days, Date now,
                       const Calendar& calendar) {
  std::string day = dayKey(text, calendar);
  // Text order is date order only for zero-padded keys, so dayKey has to refuse forms such as
  // "2026-12-5" first.
  if (today < day) throw Refusal(day + " has not happened yet.");
  // Counts from now, so today must be now's own key.
  const std::string earliest = DayKey::key(DayKey::adding(-days, now, calendar), calendar);
  if (day < earliest) throw Refusal(day + " is more than " + std::to_string(days) + " days back.");
  return day;
}

Date dayStart(std::string_view key, const Calendar& calendar) {
  if (std::optional<Date> start = DayKey::date(key, calendar)) return *start;
  throw Refusal("\"" + std::string(key) + "\" is not a date.");
}

std::string openingDayWord(std::string_view day, std::string_view today, const Calendar& calendar) {
  std::string word = Describe::dayWord(day, today, calendar);
  // Every day word begins with an ASCII letter; a key that does not read comes back as it is.
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

}  // namespace kova::Changes
