// The shared English texts of numbers, durations, clock times, days, loads and names.
//
// Every part of the library writes these things the same way in its sentences: the assistant's
// outcome messages and snapshot, the daily summaries and coach texts, the progress board and the
// shield texts. All functions are pure; the calendar for day arithmetic comes from the caller.
// Rounding to a whole number always takes halves away from zero. The 24-hour clock texts
// (`clockOfDouble`, `clockText`) live in core/base/clock_text.h, in this same namespace.
//
// Values no real figure reaches: a number that is not finite is written "nan", "inf" or
// "-inf" by `number` and `whole`, and a whole number beyond the 64-bit range with all its
// digits; `minutes` counts NaN as 0 minutes and saturates at the end of the 64-bit range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/clock_text.h"
#include "core/base/date.h"
#include "core/training/exercise.h"
#include "core/training/muscle.h"

namespace kova::Describe {

// ---- Numbers and amounts ----

// At most two decimals: rounded to hundredths; a whole result as an integer ("80", "-20"),
// otherwise "%.2f" with one trailing "0" dropped ("82.5", "82.25", "0.13" for 0.125).
std::string number(double value);

// Rounded to a whole number, with "," between groups of three digits ("12,345").
std::string whole(double value);
// The same text under the names the daily, assistant and progress rules use.
inline std::string wholeNumber(double value) { return whole(value); }
inline std::string grouped(double value) { return whole(value); }
inline std::string groupedNumber(double value) { return whole(value); }

// n, one space, then the singular word when n is 1, otherwise the plural word when given, or
// the singular followed by "s" ("1 set", "3 sets", "0 sets", "2 people").
std::string count(int64_t n, std::string_view singular,
                  std::optional<std::string_view> plural = std::nullopt);

// The load of a set: "–" (U+2013) without a weight; the `number` of the weight without a
// definition or for a load mode that is not body weight; for a body-weight exercise "BW" below
// 0.01 kg in magnitude, else "+" or "−" (U+2212) and the `number` of the magnitude ("+10",
// "−22.5").
std::string load(std::optional<double> weight, const ExerciseDefinition* definition = nullptr);
// The same text under the name the daily rules use.
inline std::string shortLoad(std::optional<double> weight,
                             const ExerciseDefinition* definition = nullptr) {
  return load(weight, definition);
}

// `load`, " × " (U+00D7 between spaces), then the reps ("80 × 5", "BW × 12"). Not the set text
// of the workout rules, which adds " kg".
std::string setText(std::optional<double> weight, int64_t reps,
                    const ExerciseDefinition* definition = nullptr);

// ---- Durations and clock times ----

// A short duration of minutes (rounded; negative counts as 0): "45m" up to 59, whole hours as
// "2h", otherwise "1h 05m". 59.4 gives "59m", 59.5 gives "1h".
std::string minutes(double minutes);

// A timer text of seconds (negative counts as 0): "M:SS" below one hour ("4:05", "0:00"),
// "H:MM:SS" from one hour on ("1:02:03").
std::string duration(int64_t seconds);

// A 12-hour clock text of minutes after midnight, reduced into one day first (−30 gives
// "11:30pm"): "9:05am", "12:30am", "1:15pm"; on the hour without minutes ("12am", "10pm").
std::string clock(int64_t minutesAfterMidnight);

// "Sleep by " followed by `clock` ("Sleep by 10:30pm").
std::string sleepBy(int64_t minutesAfterMidnight);

// ---- Days ----

// "Sunday" … "Saturday": the weekday of the moment in the calendar.
std::string weekday(Date moment, const Calendar& calendar);
// "Sun" … "Sat".
std::string shortWeekday(Date moment, const Calendar& calendar);
// The day of the month and the month abbreviation ("5 Mar").
std::string dayMonth(Date moment, const Calendar& calendar);
// The short weekday and the day of the month ("Mon 5"); the key itself when it does not read
// as a date.
std::string dayLabel(std::string_view dayKey, const Calendar& calendar);
// The day against the reference day (today), counted in calendar days: "today", "tomorrow",
// "yesterday", otherwise "Mon 5 Mar". The key itself when either key does not read as a date.
std::string dayWord(std::string_view dayKey, std::string_view referenceKey, const Calendar& calendar);
// The same, capitalised: "Today", "Tomorrow", "Yesterday", otherwise "Mon, 5 Mar".
std::string dayTitle(std::string_view dayKey, std::string_view referenceKey, const Calendar& calendar);

// ---- Names ----

// The plain-language name of a muscle ("Upper back", "Front shoulders", "Inner thighs").
std::string muscleName(Muscle muscle);

// A name as it reads inside a sentence: words split at spaces (runs collapse), each word split
// at "-"; the very first piece keeps its letters, every other piece is lower-cased unless it is
// one of "EZ", "T", "RDL", "JM", "Romanian", "Bulgarian", "Smith", "Arnold", "Nordic"
// ("T-Bar Row" → "T-bar row", "Seated EZ-Bar Curl" → "Seated EZ-bar curl").
std::string sentenceCase(std::string_view name);

// `text` between straight double quotes, as it stands: how a sentence names what the user typed
// ("\"Run\"" for Run). Nothing inside is escaped; the sentence is for reading, not for parsing.
std::string quoted(std::string_view text);

// The parts in their order with `separator` between each two ("a, b, c" for ", ").
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace kova::Describe

namespace kova {

// "Barbell", "Dumbbell", "Cable", "Machine", "Smith machine", "Bodyweight": the name shown for
// equipment in sentences and summaries (not the training screens' `title`).
std::string displayName(Equipment equipment);
// `Describe::sentenceCase` of the definition's name.
std::string sentenceName(const ExerciseDefinition& definition);
// The body region of the primary muscle, ", ", and the equipment's display name ("Back,
// Barbell", "Legs, Smith machine").
std::string summary(const ExerciseDefinition& definition);

}  // namespace kova
