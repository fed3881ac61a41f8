// The snapshot: the whole state of the app as one JSON object, which the outside assistant
// reads before it answers the user or asks for changes through tool calls.
//
// The object is a `Tree` (snapshot_tree): all of its values in one arena, built with few
// allocations and freed at once; it converts to a nlohmann::json for readers that want one.
//
// `build` only reads the document; every call makes a new object and nothing is cached between
// calls. Every day key, weekday, clock and date-time text in it is taken in the calendar given.
// Integers and reals are distinct kinds in it: a value the snapshot calls real stays a real even
// when it is whole, and `json` writes it so ("80.0"), so that a reader reads back the same kinds.
// The sections are built in snapshot_days, snapshot_records, snapshot_sessions,
// snapshot_exercises, snapshot_training and snapshot_variro; the list orders are those of
// snapshot_orders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/assistant/snapshot_inputs.h"
#include "core/assistant/snapshot_tree.h"
#include "core/assistant/weekday_keys.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Snapshot {

// The value of "schema".
inline constexpr int64_t schema = 6;
// "upcoming" holds today and the 13 days after it.
inline constexpr int64_t upcomingDays = 14;
// "focus_sessions", "meals" and the tasks of "days" reach back this many days before today.
inline constexpr int64_t historyDays = 45;
// At most this many entries of "days" (the newest) and of "later_tasks" (the first).
inline constexpr std::size_t dayLimit = 500;
inline constexpr std::size_t laterTaskLimit = 200;

// The snapshot of the document at `now`: "schema", "generated_at", "timezone", "settings"
// (with "nutrition_targets"), "focus" (when given), "today" (with the streaks, the next workout,
// its tasks and meals), "focus_session" (while one runs), "active_workout" (while a workout is
// in progress, with the rest timer), "variro", "program", "days" (today and each earlier day with
// data, newest first, at most 500, with their tasks inside the history), "upcoming" (14 days
// with their tasks), "later_tasks" (after the 14 days, in day order, the first 200),
// "focus_sessions" and "meals" (inside the history, newest first), "favorite_meals",
// "sessions" (every finished workout, newest first), "exercises" (each catalogue lift of the
// program, the workout in progress and the sessions, in that order of first appearance) and
// "library" (the whole catalogue). Never fails.
Tree build(const AppData& data, const std::optional<Focus>& focus, const std::optional<RestState>& rest, Date now,
           const Calendar& calendar);

// The snapshot's JSON text: compact, object keys in ascending order at every level, whole reals
// with a fraction ("80.0") and integers without, texts as UTF-8 with any ill-formed byte sequence
// written as U+FFFD. An object the writer cannot write gives "{}"; no text can cause that, only
// a number that is not finite.
std::string json(const Tree& snapshot);
// The same text of a nlohmann tree.
std::string json(const nlohmann::json& snapshot);

}  // namespace kova::Snapshot
