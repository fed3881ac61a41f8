/*
 * Turns the JSON arguments of a tool call into typed values, giving none for a value of the wrong
 * kind or out of bounds. Readers of a single value hold the rules; readers that take a key look it
 * up and hand the value on to them. The readers for tasks, workout names, lifts and sets are built
 * from the same pieces and give up the whole entry when a required part is missing or a checked
 * part is bad. No state is kept between calls.
 */
#include "core/assistant/change_arguments.h"

#include <cmath>
#include <utility>

#include "core/base/numbers.h"

namespace kova::Changes {

namespace {

// Task minutes and set reps are held to a smaller bound than other whole numbers.
constexpr double kWholeBound = 1'000'000;
// The bound is exclusive: 99,999 passes and 100,000 does not. It also keeps a set's reps small
// enough for the cast to `int` in `setEntry`.
constexpr double kEntryBound = 100'000;
// Compared before rounding, so 99,999.6 is accepted and becomes 100,000.
constexpr double kMealAmountBound = 100'000;

// A number equal to its nearest integer with magnitude below `bound`.
std::optional<int64_t> wholeBelow(const json::Value& value, double bound) {
  std::optional<double> d = number(value);
  // 12.0 passes, while 12.5 rounds to 13, differs from itself and gives none. The bound is on the
  // magnitude, so negative whole numbers pass here.
  if (!d || roundHalfAway(*d) != *d || std::fabs(*d) >= bound) return std::nullopt;
  // Within ±bound, so the conversion is exact; −0.0 becomes 0.
  return static_cast<int64_t>(*d);
}

// Absent or null gives an absent value (true); a given value must read, else false.
template <class T>
bool readOptional(const json::Object& object, std::string_view key, std::optional<T> (*kind)(const json::Value&),
                  std::optional<T>& out) {
  std::optional<json::Value> v = object.find(key);
  if (!v || v->isNull()) return true;
  // A bad value leaves `out` empty just as an absent one does, so callers must go by the returned
  // bool.
  out = kind(*v);
  return out.has_value();
}

}  // namespace

// ---- One key of the arguments ----

std::optional<json::Value> argument(std::string_view key, const json::Object& arguments) {
  return arguments.find(key);
}

// Null counts as not given. Since the keyed readers give none both for a missing key and for a bad
// value, this is what tells the two apart.
bool isGiven(std::string_view key, const json::Object& arguments) {
  std::optional<json::Value> v = arguments.find(key);
  return v && !v->isNull();
}

std::optional<std::string> text(std::string_view key, const json::Object& arguments) {
  std::optional<json::Value> v = arguments.find(key);
  return v ? text(*v) : std::nullopt;
}

std::optional<double> number(std::string_view key, const json::Object& arguments) {
  std::optional<json::Value> v = arguments.find(key);
  return v ? number(*v) : std::nullopt;
}

std::optional<int64_t> wholeNumber(std::string_view key, const json::Object& arguments) {
  std::optional<json::Value> v = arguments.find(key);
  return v ? wholeNumber(*v) : std::nullopt;
}

std::optional<bool> flag(std::string_view key, const json::Object& arguments) {
  std::optional<json::Value> v = arguments.find(key);
  return v ? flag(*v) : std::nullopt;
}

// ---- The kinds of a value ----

std::optional<std::string> text(const json::Value& value) {
  if (value.kind() != json::Kind::string) return std::nullopt;
  std::string_view s = value.string();
  // An empty text is refused here; `anyText` is the variant that keeps it.
  if (s.empty()) return std::nullopt;
  return std::string(s);
}

std::optional<std::string> anyText(const json::Value& value) {
  if (value.kind() != json::Kind::string) return std::nullopt;
  return std::string(value.string());
}

std::optional<double> number(const json::Value& value) {
  if (value.kind() != json::Kind::number) return std::nullopt;
  double d = value.number();
  // Keeps NaN and infinities away from the range checks and integer casts built on this reader.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<int64_t> wholeNumber(const json::Value& value) { return wholeBelow(value, kWholeBound); }

std::optional<bool> flag(const json::Value& value) {
  if (value.kind() != json::Kind::boolean) return std::nullopt;
  return value.boolean();
}

// Takes true and false, or the numbers 1 and 0. Any other number gives none, and so does a text
// such as "yes".
std::optional<bool> yesOrNo(const json::Value& value) {
  if (std::optional<bool> b = flag(value)) return b;
  std::optional<double> d = number(value);
  if (d && *d == 1) return true;
  if (d && *d == 0) return false;
  return std::nullopt;
}

// Times are read from text alone; a number such as 730 gives none.
std::optional<int64_t> clockTime(const json::Value& value) {
  if (value.kind() != json::Kind::string) return std::nullopt;
  return clockMinutes(value.string());
}

std::optional<std::vector<std::string>> textList(const json::Value& value) { return listOf(value, anyText); }

std::optional<int64_t> mealAmount(const json::Value& value) {
  std::optional<double> d = number(value);
  // The sign is tested before rounding, so -0.4 is refused although it would round to 0.
  if (!d || !(*d >= 0 && *d < kMealAmountBound)) return std::nullopt;
  // At most 100,000 after rounding, so the conversion is exact; −0.0 becomes 0.
  return static_cast<int64_t>(roundHalfAway(*d));
}

}  // namespace kova::Changes

namespace kova {

// The two records read from a tool call's entries; their readers share the kinds above.

std::optional<NewTask> NewTask::fromArgument(const json::Value& value) {
  switch (value.kind()) {
    case json::Kind::string:
      // A bare text is a title without minutes; an empty one is no task at all.
      if (std::optional<std::string> title = Changes::text(value)) return NewTask(std::move(*title), std::nullopt);
      return std::nullopt;
    case json::Kind::object:
      return fromArgument(value.object());
    default:
      return std::nullopt;
  }
}

std::optional<NewTask> NewTask::fromArgument(const json::Object& object) {
  std::optional<json::Value> title = object.find("title");
  std::optional<std::string> read = title ? Changes::text(*title) : std::nullopt;
  if (!read) return std::nullopt;
  std::optional<int64_t> minutes;
  std::optional<json::Value> m = object.find("minutes");
  if (m && !m->isNull()) {
    minutes = Changes::wholeBelow(*m, Changes::kEntryBound);
    // Minutes that are given but unreadable reject the whole task instead of being dropped: 30.5
    // gives none, while null or a missing key gives a task without minutes.
    if (!minutes) return std::nullopt;
  }
  return NewTask(std::move(*read), minutes);
}

std::optional<ProgramNaming::Workout> ProgramNaming::Workout::fromArgument(const json::Value& value) {
  if (value.kind() != json::Kind::object) return std::nullopt;
  json::Object object = value.object();
  std::optional<json::Value> id = object.find("workout");
  std::optional<std::string> workout = id ? Changes::text(*id) : std::nullopt;
  if (!workout) return std::nullopt;
  ProgramNaming::Workout out{std::move(*workout), std::nullopt, std::nullopt};
  // The parameter type of `readOptional` selects the `text` overload that takes a value, not the
  // one that takes a key.
  if (!Changes::readOptional(object, "name", Changes::text, out.name) ||
      !Changes::readOptional(object, "focus", Changes::text, out.focus)) {
    return std::nullopt;
  }
  // An entry that renames nothing is not taken.
  if (!out.name && !out.focus) return std::nullopt;
  return out;
}

}  // namespace kova

namespace kova::Changes {

std::optional<WorkoutLog::Lift> liftEntry(const json::Value& value) {
  if (value.kind() != json::Kind::object) return std::nullopt;
  json::Object object = value.object();
  std::optional<json::Value> id = object.find("exercise");
  std::optional<std::string> exercise = id ? text(*id) : std::nullopt;
  if (!exercise) return std::nullopt;
  std::optional<json::Value> list = object.find("sets");
  std::optional<std::vector<LoggedSet>> sets = list ? listOf(*list, setEntry) : std::nullopt;
  // A lift without sets is refused, so a returned lift has at least one.
  if (!sets || sets->empty()) return std::nullopt;
  return WorkoutLog::Lift{std::move(*exercise), std::move(*sets)};
}

std::optional<LoggedSet> setEntry(const json::Value& value) {
  if (value.kind() != json::Kind::object) return std::nullopt;
  json::Object object = value.object();
  std::optional<json::Value> w = object.find("weight");
  std::optional<json::Value> r = object.find("reps");
  std::optional<double> weight = w ? number(*w) : std::nullopt;
  std::optional<int64_t> reps = r ? wholeBelow(*r, kEntryBound) : std::nullopt;
  // Both parts are required, so a weight without reps is no set. A weight of 0 is accepted.
  if (!weight || !reps) return std::nullopt;
  return LoggedSet{*weight, static_cast<int>(*reps), std::nullopt, false};
}

// ---- Times of day ----

std::optional<int64_t> clockMinutes(std::string_view text) {
  std::string_view pieces[2];
  std::size_t count = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t colon = text.find(':', start);
    std::size_t end = colon == std::string_view::npos ? text.size() : colon;
    if (end > start) {
      // Must come before the write below, since `pieces` has room for two; "7:30:00" ends here.
      if (count == 2) return std::nullopt;
      pieces[count++] = text.substr(start, end - start);
    }
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (count != 2) return std::nullopt;
  std::optional<int64_t> hour = parseInt64(pieces[0]);
  std::optional<int64_t> minute = parseInt64(pieces[1]);
  // These ranges keep the result within 0 … 1439: "23:59" gives 1439 and "24:00" gives none.
  if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) return std::nullopt;
  return *hour * 60 + *minute;
}

}  // namespace kova::Changes
