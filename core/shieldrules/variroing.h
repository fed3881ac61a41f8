// The rules for editing the shield in the app's document.
//
// The user may loosen the shield only in the ways it provides, a break or a vacation, never while
// a hard block runs and only within the limits set in the settings. Other edits that would loosen
// a block in force are refused; edits that only tighten the shield are accepted at any time.
//
// Every rule either succeeds and changes the document it was given, or throws a
// `Variroing::Refusal` holding one English sentence for the user and leaves the document exactly
// as it was. Rules get `now`, the calendar and the holds the caller knows of (the hard blocks the
// helper keeps to their end, as its status reports them), so that a held block counts even after
// its schedule was edited. They read no clock; only `newSchedule` and `newList` stamp the fresh
// record with the current time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/model/focus_session.h"
#include "core/model/settings.h"
#include "core/variro/block_list.h"
#include "core/variro/input.h"
#include "core/variro/schedule.h"

namespace kova {

struct AppData;

namespace Variroing {

// The refusal of an edit; its message is the whole sentence the user reads.
class Refusal : public kova::Refusal {
 public:
  using kova::Refusal::Refusal;

  // Equal when the messages are equal.
  friend bool operator==(const Refusal& a, const Refusal& b) { return a.message() == b.message(); }
};

// The most characters a list or schedule name keeps.
inline constexpr std::size_t nameLimit = 40;

// ---- Limits ----

// The three limits the user sets in `Settings`. Loosening a limit means a shorter wait before a
// break, a longer longest break or a longer longest vacation; the opposite is tightening.
enum class Limit {
  breakWait,        // `Settings::breakWaitSeconds`, 0 … 300 seconds, step 5
  longestBreak,     // `Settings::longestBreakMinutes`, 1 … 60 minutes, step 5
  longestVacation,  // `Settings::longestVacationDays`, 1 … 30 days, step 1
};

// Every limit, in order: breakWait, longestBreak, longestVacation.
inline constexpr std::array<Limit, 3> allLimits{Limit::breakWait, Limit::longestBreak,
                                                Limit::longestVacation};

// The raw text of a limit: "breakWait", "longestBreak" or "longestVacation".
std::string_view text(Limit limit);
// The limit whose raw text is `raw` (exact, case-sensitive); none for any other text.
std::optional<Limit> limitFromText(std::string_view raw);

// "Wait before a break", "Longest break" or "Longest vacation".
std::string_view title(Limit limit);

// A closed range of values; both ends are allowed.
struct LimitRange {
  int64_t lowest = 0;
  int64_t highest = 0;
  friend bool operator==(const LimitRange&, const LimitRange&) = default;
};

// 0 … 300, 1 … 60 and 1 … 30.
LimitRange range(Limit limit);
// 5, 5 and 1: the step of the app's controls. `setLimit` does not check it.
int64_t step(Limit limit);
// The limit's current value in the settings.
int64_t value(Limit limit, const Settings& settings);
// A value with the limit's unit, as `VariroText::limitValue` writes it: "20 s", "2 min",
// "15 min", "1 day", "7 days".
std::string text(Limit limit, int64_t value);

// ---- The state the rules consult ----

// The end of the deep work a focus session stands for: its start, plus its finished pauses, plus
// the wall-clock time it needs for 4 hours of work (the rests of its pomodoro included).
Date variroUntil(const FocusSession& session);

// The helper's input built from the app's document, the input the app sends the helper: the
// document's shield, the given holds, and the running focus session (`Focusing::running`) as
// deep work while it is not paused and its `variroUntil` lies after `now`.
VariroInput inputFromAppData(const AppData& data, const std::vector<VariroHold>& holds, Date now);

// `VariroEngine::state` at `now`, with no lead time, of `inputFromAppData(data, holds, now)`.
VariroState state(const AppData& data, const std::vector<VariroHold>& holds, Date now,
                  const Calendar& calendar);

// "No breaks or vacation until " followed by the clock text of `until`, e.g.
// "No breaks or vacation until 17:30".
std::string lockText(Date until, const Calendar& calendar);

// ---- Breaks and vacations ----

// The minute counts to offer for a break: of the presets 1, 2, 5, 10, 15, 20, 30, 45 and 60
// those not above the longest break (taken as at least 1), with the longest break itself
// appended when it is not the last; at most the last three. 15 gives 5, 10, 15; 7 gives 2, 5, 7.
std::vector<int64_t> breakChoices(const Settings& settings);
// The day counts to offer for a vacation: 1, 2, … up to the longest vacation, taken as at least
// 1 and at most the top of its range (30), so a stored value beyond the range cannot ask for an
// endless list.
std::vector<int64_t> vacationChoices(const Settings& settings);

// Starts a break of `minutes` from `now`, replacing any earlier break. Refused while a hard block
// runs, when nothing is in force (blocks a running break or vacation lifts do not count), and
// when `minutes` is not in 1 … the longest break. The wait before a break is up to the caller.
void startBreak(int64_t minutes, AppData& data, const std::vector<VariroHold>& holds, Date now,
                const Calendar& calendar);
// Removes the current break, if any.
void endBreak(AppData& data);

// Starts a vacation of `days` calendar days from `now` (1 ends at the coming midnight),
// replacing any earlier vacation and removing the break. Its end grows to the end of every
// schedule window that begins before the planned end. Refused while a hard block runs and when
// `days` is not in 1 … the longest vacation; unlike a break, it may start when nothing is
// blocked.
void startVacation(int64_t days, AppData& data, const std::vector<VariroHold>& holds, Date now,
                   const Calendar& calendar);
// Removes the vacation, if any.
void endVacation(AppData& data);

// Removes a break and a vacation whose end is not after `now`; true when either was removed.
bool expire(AppData& data, Date now);

// Stores `value` as the limit's setting. Refused when the value is outside the limit's range;
// a value equal to the current one changes nothing; a loosening change is refused while
// anything is blocked; a tightening change is stored whatever is blocked.
void setLimit(Limit limit, int64_t value, AppData& data, const std::vector<VariroHold>& holds,
              Date now, const Calendar& calendar);

// ---- Block lists and schedules ----

// A fresh soft schedule to edit, not stored: a new short id no schedule of the shield has, no
// name, the shield's first list (or "" when it has none), 9:00 to 12:00, Monday to Friday,
// stamped with the current time of the system clock.
BlockSchedule newSchedule(const AppData& data);
// A fresh empty list to edit, not stored: a new short id no list of the shield has, no name,
// stamped with the current time of the system clock.
BlockList newList(const AppData& data);

// Cleans the schedule (name, minutes, weekdays; stamp `now`) and stores it: appended when its id
// is new, whatever is blocked; in place of the first schedule with its id otherwise, only while
// nothing is blocked (`checkScheduleChange`). A save that changes nothing but the stamp returns
// the stored schedule and changes nothing. Refused first for an empty name, no weekdays, a
// window shorter than `BlockSchedule::shortestMinutes` and a list the shield does not have.
BlockSchedule saveSchedule(BlockSchedule schedule, AppData& data,
                           const std::vector<VariroHold>& holds, Date now,
                           const Calendar& calendar);
// Removes the first schedule with this id, only while nothing is blocked, and records the
// tombstone "schedule:" + id at `now`. An id the shield does not have changes nothing.
void deleteSchedule(std::string_view id, AppData& data, const std::vector<VariroHold>& holds,
                    Date now, const Calendar& calendar);

// Cleans the list (name, domains through `VariroSites::parse`, apps without empty or repeated
// bundle identifiers; stamp `now`) and stores it: appended when its id is new; in place of the
// first list with its id otherwise. A change that keeps every stored domain and app, when the
// caller says by `grows` that it removes none of the phone's picks, is stored whatever is
// blocked; any other change is refused while the list is in force, and while a hard block runs
// also while a running hold holds it. A save that changes nothing but the stamp returns the
// stored list and changes nothing. Refused first for an empty name.
BlockList saveList(BlockList list, bool grows, AppData& data, const std::vector<VariroHold>& holds,
                   Date now, const Calendar& calendar);
// Removes the first list with this id and records the tombstone "blocklist:" + id at `now`.
// Refused while a schedule uses the list or a block in force names it; a list only a running
// hold still holds may go (the hold keeps its own copy). An id the shield does not have changes
// nothing.
void deleteList(std::string_view id, AppData& data, const std::vector<VariroHold>& holds, Date now,
                const Calendar& calendar);

}  // namespace Variroing

namespace json {
// A limit is its raw text; any other text is a DecodeError.
template <>
struct Codec<Variroing::Limit> {
  static Variroing::Limit read(const Value& v);
  static void write(Writer& w, Variroing::Limit limit);
};
}  // namespace json

}  // namespace kova
