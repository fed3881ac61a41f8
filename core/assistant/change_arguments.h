// The readers of a tool call's arguments.
//
// The arguments of a call are one JSON object. Each reader takes one value (or one key of the
// object) and answers the typed value when it is of the reader's kind, or none when it is not.
// Readers never throw and never turn one kind into another: a boolean is never a number (only
// `yesOrNo` takes 1 and 0), a number is never a text, and a text is never trimmed. A key is in
// one of three states: absent, null, or given (present with any other value); the tool-call
// parser tells them apart with `argument` and `isGiven`.
//
// Whole numbers are read as numbers first and then checked: 2.0 is whole, 2.5 is not.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/change.h"
#include "core/base/json.h"
#include "core/training/engine_records.h"

namespace kova::Changes {

// ---- One key of the arguments ----

// The value under the key, null included; none when the key is absent.
std::optional<json::Value> argument(std::string_view key, const json::Object& arguments);
// True when the key is present with a value other than null (false, 0 and "" are given).
bool isGiven(std::string_view key, const json::Object& arguments);
// The value under the key read as `text`, `number`, `wholeNumber` or `flag` below; none when the
// key is absent, null or of another kind.
std::optional<std::string> text(std::string_view key, const json::Object& arguments);
std::optional<double> number(std::string_view key, const json::Object& arguments);
std::optional<int64_t> wholeNumber(std::string_view key, const json::Object& arguments);
std::optional<bool> flag(std::string_view key, const json::Object& arguments);

// ---- The kinds of a value ----

// A JSON text of at least one character, as it stands (" " is a text).
std::optional<std::string> text(const json::Value& value);
// Any JSON text, the empty text included.
std::optional<std::string> anyText(const json::Value& value);
// A finite JSON number (a boolean is not one).
std::optional<double> number(const json::Value& value);
// A number equal to its nearest integer with magnitude below 1,000,000 (2.0 gives 2; 2.5 and
// 1000000 give none; −0.0 gives 0).
std::optional<int64_t> wholeNumber(const json::Value& value);
// The JSON booleans only (the numbers 0 and 1 are not flags).
std::optional<bool> flag(const json::Value& value);
// A JSON boolean, or a number equal to 1 (true) or 0 (false).
std::optional<bool> yesOrNo(const json::Value& value);
// A text that `clockMinutes` reads: minutes after midnight, 0 … 1439.
std::optional<int64_t> clockTime(const json::Value& value);
// A list whose every element is any JSON text; the empty list and empty texts are accepted.
std::optional<std::vector<std::string>> textList(const json::Value& value);
// A number from 0 up to but not including 100,000, then taken to the nearest integer, halves
// away from zero (the bound applies first, so 99,999.5 gives 100,000).
std::optional<int64_t> mealAmount(const json::Value& value);

// The task entry and the workout naming are read by `NewTask::fromArgument` and
// `ProgramNaming::Workout::fromArgument` (change.h).
// A lift of a past workout: an object with "exercise" a text of at least one character and
// "sets" a non-empty list of set entries, kept in order. Other keys are ignored.
std::optional<WorkoutLog::Lift> liftEntry(const json::Value& value);
// A set of a past workout: an object with "weight" a number and "reps" a number equal to its
// nearest integer with magnitude below 100,000, neither null; no reserve, not all out. Other
// keys are ignored.
std::optional<LoggedSet> setEntry(const json::Value& value);

// A list whose every element `entry` reads, in order; none when the value is not a list or any
// element does not read.
template <class T>
std::optional<std::vector<T>> listOf(const json::Value& value, std::optional<T> (*entry)(const json::Value&)) {
  if (value.kind() != json::Kind::array) return std::nullopt;
  json::Array list = value.array();
  std::vector<T> out;
  out.reserve(list.size());
  for (json::Value element : list) {
    std::optional<T> read = entry(element);
    if (!read) return std::nullopt;
    out.push_back(std::move(*read));
  }
  return out;
}

// ---- Times of day and fixed lists ----

// The minutes after midnight of a time written hours ":" minutes. The text is split at every
// ":" and empty pieces are dropped; exactly two must remain, each an optional sign and decimal
// digits within the 64-bit range, the hour 0 … 23 and the minute 0 … 59. "7:30", "+7:30",
// "7::30" and "7:30:" give 450; "7:5" gives 425; "7:30:00", "730", "24:00", "-1:30" and
// " 7:30" give none.
std::optional<int64_t> clockMinutes(std::string_view text);

// The parts of a day plan that can be taken back from the usual goals, in this order.
inline constexpr std::array<std::string_view, 3> usualEntries{"deep_work", "training", "sleep_by"};

}  // namespace kova::Changes
